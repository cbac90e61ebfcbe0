#pragma once

#include <QJsonArray>
#include <QList>

class MUCmdParam;
class MUJsonWriter;

// The "params" arrays that the canvas page receives for the element and
// scene property actions (1000 to 1046). The page redraws the changed group
// from the element as the run left it, so most forms carry the element id
// and the group in its runtime form, read from the current layout.
namespace MUElementViewForms {

// Whether the element property id has a computed form; the others (name,
// scene settings, media duration and the like) are written parameter by
// parameter.
bool hasOwnForm(int nActionId);

// Fills jaParams with the computed form of the id; false (and jaParams
// untouched) for an id without one.
bool write(int nActionId, const QList<MUCmdParam *> &lsParams, QJsonArray &jaParams);

// The geometry form appended to the writer without building it, byte for
// byte as write() gives it; false (and nothing written) for the other forms.
bool write(int nActionId, const QList<MUCmdParam *> &lsParams, MUJsonWriter &writer);

} // namespace MUElementViewForms
