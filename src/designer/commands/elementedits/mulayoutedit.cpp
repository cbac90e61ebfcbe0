#include "commands/elementedits/mulayoutedit.h"

#include "commands/mucmdparam.h"
#include "commands/muelementcommandaction.h"
#include "model/elements/muelement.h"

namespace MUElementEdits {

bool runLayoutEdit(MUElementCommandAction &action, MUElement *pElement, const LayoutParamIndexes &indexes,
                   const LayoutSwap &fnSwap)
{
    if (!pElement || !fnSwap)
        return false;
    MUCmdParam *pHorizontal = action.param(indexes.nHorizontal);
    MUCmdParam *pVertical = action.param(indexes.nVertical);
    const QPair<int, int> target(pHorizontal ? pHorizontal->getAsInt() : 0, pVertical ? pVertical->getAsInt() : 0);

    const QPair<int, int> previous = pElement->getCurrentLayoutID();
    pElement->setCurrentLayoutID(target);

    const bool bChanged = fnSwap(pElement);
    if (bChanged) {
        if (MUCmdParam *pInherits = action.param(indexes.nInherits)) {
            // The record answers the flags it had for the same ids; that
            // map takes the parameter's place so the next run puts them back.
            pInherits->setValue(pElement->addInherits(pInherits->getAsMapInherits()));
        }
    }

    pElement->setCurrentLayoutID(previous);
    return bChanged;
}

} // namespace MUElementEdits
