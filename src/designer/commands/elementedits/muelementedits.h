#pragma once

class MUElement;
class MUElementCommandAction;

// The runs of the element property ids 1000 to 1045, one source file per
// group. Each is handed an action whose id belongs to its group and returns
// after doing nothing for an id it does not carry out.
namespace MUElementEdits {
void runGeometryEdit(MUElementCommandAction &action);   // 1000
void runStyleEdit(MUElementCommandAction &action);      // 1001, 1002, 1031, 1042 to 1044
void runTextShapeEdit(MUElementCommandAction &action);  // 1008, 1009, 1037 to 1039
void runPropertyEdit(MUElementCommandAction &action);   // 1003, 1005 to 1007, 1010 to 1012, 1014 to 1016, 1035, 1036
void runMediaEdit(MUElementCommandAction &action);      // 1017 to 1026, 1032 to 1034
void runSceneEdit(MUElementCommandAction &action);      // 1013, 1027 to 1030, 1045
void runSavedValueEdit(MUElementCommandAction &action); // 1040, 1041

// The element's value of a double property of the geometry action, in the
// layout it shows; 0 for any other property id.
double readGeometryValue(const MUElement *pElement, int nProperty);
} // namespace MUElementEdits
