#pragma once

#include <QJsonArray>
#include <QList>

class MUCmdParam;

// The "params" arrays that the canvas page receives for the element and
// scene property actions (1000 to 1045). The page redraws the changed group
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

} // namespace MUElementViewForms
