#pragma once

#include <QList>
#include <QString>

class MUCommandAction;
class MUDocument;

// The web fonts of a project: turning a finished download batch into font
// resources, and the style-sheet link that makes an exported page load the
// web fonts its texts use.
namespace MUDocumentWebFonts {

// Adds a font resource for every downloaded web font the project lacks and
// deletes the live font resources that are not among the downloaded ones.
// The changes are made at once; the returned actions (owned by the caller,
// each skipping its first redo) record them: 39 per new resource, 48 when
// its name had to be made unique, then one 40 for the deleted ones.
QList<MUCommandAction *> getListActionAddGoogleFontRes(MUDocument *pDocument);

// The link element for the exported page; empty when the project has no
// live font resource, its texts use no font, or no style-sheet service is
// configured.
QString getStringIncludeHeaderGoogleFont(const MUDocument *pDocument);

} // namespace MUDocumentWebFonts
