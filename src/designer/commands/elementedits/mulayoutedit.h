#pragma once

#include <functional>

class MUElement;
class MUElementCommandAction;

namespace MUElementEdits {

// Where a layout-bound row keeps its layout key and inherit map.
struct LayoutParamIndexes
{
    int nHorizontal = -1; // int: horizontal breakpoint id
    int nVertical = -1;   // int: vertical breakpoint id
    int nInherits = -1;   // inherit map, written; -1 when the row has none
};

// The value swap of one row, run while the element shows the action's
// layout: reads the old values through the element's current-layout
// accessors, writes the values of the parameters and stores the old values
// in the same parameters (with the row's kinds). It returns false when it
// changed nothing (a missing style object, a refused value): then it must
// have left model and parameters as they were.
using LayoutSwap = std::function<bool(MUElement *pElement)>;

// Drives every layout-bound id:
//  1. remembers the element's current layout key;
//  2. makes the action's layout (the two int parameters of indexes) the
//     element's current layout, with all its descendants;
//  3. calls fnSwap;
//  4. when fnSwap returned true and the row has an inherit map, applies it
//     to the current layout's record (MUElement::addInherits) and stores
//     the returned previous flags in the same parameter;
//  5. makes the remembered layout current again, with all descendants.
// Returns what fnSwap returned. The caller checks the parameter count and
// the element before; a null element does nothing and returns false.
//
// Use:
//     MUElement *pElement = action.param(0)->getAsElement();
//     runLayoutEdit(action, pElement, {5, 6, 4}, [&](MUElement *pCurrent) {
//         MUBorder *pBorder = pCurrent->getBorder();
//         if (!pBorder)
//             return false;
//         ... read old, write new, store old in action.param(1..3) ...
//         return true;
//     });
bool runLayoutEdit(MUElementCommandAction &action, MUElement *pElement, const LayoutParamIndexes &indexes,
                   const LayoutSwap &fnSwap);

} // namespace MUElementEdits
