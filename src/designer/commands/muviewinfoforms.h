#pragma once

#include <QJsonArray>
#include <QList>

class MUCmdParam;
class MUDocument;
class MUJsonWriter;
class MUResourceManager;

// The "params" arrays that the canvas page receives for the action ids it
// needs more of than the action's own parameters: computed from the
// parameters and from the model as the run left it.
namespace MUViewInfoForms {

// Whether the id has a computed form (otherwise each parameter writes
// itself).
bool hasOwnForm(int nActionId);

// Fills jaParams with the computed form of the id; false (and jaParams
// untouched) for an id without one.
bool write(int nActionId, bool bUndo, const QList<MUCmdParam *> &lsParams, QJsonArray &jaParams,
           MUDocument *pDocument, MUResourceManager *pResourceManager);

// The same array appended to the writer, byte for byte; false (and nothing
// written) for an id without a computed form. The forms a drag on the canvas
// announces are written without building them.
bool write(int nActionId, bool bUndo, const QList<MUCmdParam *> &lsParams, MUJsonWriter &writer,
           MUDocument *pDocument, MUResourceManager *pResourceManager);

// One entry as a parameter of that kind writes itself.
QJsonObject entry(int nType, const QJsonValue &jvValue);

} // namespace MUViewInfoForms
