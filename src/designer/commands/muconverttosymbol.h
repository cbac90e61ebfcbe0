#pragma once

#include <QString>

class MUDocument;
class MUResourceManager;
class QObject;

// Turning the selection of the current scene into a symbol: the copies go
// into a new symbol resource of the project, and one instance of it takes
// their place, as one undoable command. The instance covers its parent's
// content box in every layout and the symbol keeps the project's
// breakpoints, so that the symbol shows the layout its stage shows; the
// copies keep their own records and key values in every layout, measured
// from that same box, so the scene shows and plays as before.
namespace MUConvertToSymbol {

enum class NameCheck { Usable, Empty, Taken };

// A typed name as the symbol's resource name: a trailing ".murelsym"
// (exactly so written) is dropped. Empty names and names of live resources
// cannot be used.
struct Name {
    NameCheck eCheck;
    QString strName;
};
Name checkName(MUResourceManager *pResources, const QString &strTyped);

// "symbol", made valid and unique among the project's resources.
QString proposedName(MUDocument *pDocument);

// Whether the current scene has a selection to convert.
bool hasSelection(MUDocument *pDocument);

// Builds the symbol and submits the command; with bPlayback the instance
// starts the symbol at time 0. False when there is nothing to convert or
// the resource could not be registered (nothing changes then).
bool convert(MUDocument *pDocument, const QString &strName, bool bPlayback, QObject *pSender);

} // namespace MUConvertToSymbol
