// Element tree and scene actions: add, remove, move, reorder and select
// elements; add, remove, select and move scenes.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"

namespace MUActionGroups {

namespace {

// 7: the scene's selected flag takes the parameter's value and the
// parameter keeps the negation, so the same run flips it back.
void selectScene(MUCommandAction &action)
{
    MUScene *pScene = action.m_lsParams.at(0)->getAsScene();
    if (!pScene)
        return;
    MUCmdParam *pFlag = action.m_lsParams.at(1);
    const bool bSelected = pFlag->getAsBool();
    pScene->setSelected(bSelected);
    pFlag->setValue(!bSelected);
}

// 33: as 7 for an element (the flag only). The element parameter keeps its
// ownership flag: an element held by the undo history stays its property.
void selectElement(MUCommandAction &action)
{
    MUElement *pElement = action.m_lsParams.at(0)->getAsElement();
    if (!pElement)
        return;
    MUCmdParam *pFlag = action.m_lsParams.at(1);
    const bool bSelected = pFlag->getAsBool();
    pElement->setSelected(bSelected);
    pFlag->setValue(!bSelected);
}

} // namespace

void runElementAction(MUCommandAction &action, bool bForward)
{
    Q_UNUSED(bForward)
    switch (action.m_nActionId) {
    case 7:
        selectScene(action);
        break;
    case 33:
        selectElement(action);
        break;
    default:
        // Not carried out here yet: the model stays as it is.
        break;
    }
}

} // namespace MUActionGroups
