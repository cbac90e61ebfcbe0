#pragma once

#include <QList>

class MUCommandAction;
class MUDocument;

namespace MUWebFontActions {

// Font resources for the finished web-font downloads
// (MUDocumentWebFonts::addDownloadedFonts). The changes are made at once;
// the returned actions (owned by the caller, each skipping its first redo)
// record them: 39 per new resource, 48 when its name had to be made unique,
// then one 40 for the deleted ones.
QList<MUCommandAction *> addDownloadedFonts(MUDocument *pDocument);

} // namespace MUWebFontActions
