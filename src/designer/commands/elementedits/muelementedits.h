#pragma once

class MUElement;
class MUElementCommandAction;

// The runs of the element property ids 1000 to 1046, one source file per
// group (the group of an id is its row in MUActionTable). Each is handed an
// action whose id belongs to its group and whose parameter count has passed
// the row's rule with no null entry among the positions the rule requires;
// it returns after doing nothing for an id it does not carry out.
namespace MUElementEdits {
void runGeometryEdit(MUElementCommandAction &action);
void runStyleEdit(MUElementCommandAction &action);
void runTextShapeEdit(MUElementCommandAction &action);
void runPropertyEdit(MUElementCommandAction &action);
void runMediaEdit(MUElementCommandAction &action);
void runSceneEdit(MUElementCommandAction &action);
void runSavedValueEdit(MUElementCommandAction &action);

// The element's value of a double property of the geometry action, in the
// layout it shows; 0 for any other property id.
double readGeometryValue(const MUElement *pElement, int nProperty);
} // namespace MUElementEdits
