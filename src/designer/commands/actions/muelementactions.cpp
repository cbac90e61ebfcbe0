// Element tree and scene actions: add, remove, move, reorder and select
// elements; add, remove, select and move scenes.
#include "commands/muactiontable.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/musymbolelement.h"

namespace MUActionGroups {

namespace {

// The element's parent for the add and remove of ids 1 and 2: parameter 3
// in the four-parameter form, the scene of parameter 2 otherwise.
MUElement *treeParent(const MUCommandAction &action)
{
    if (action.m_lsParams.size() >= 4)
        return action.m_lsParams.at(3)->getAsElement();
    return action.m_lsParams.at(2)->getAsScene();
}

// Puts the element of parameter 0 into the tree (id 1 forwards, id 2
// backwards). The parameter gives up the element only when the scene took it,
// so an element refused by the tree still has an owner.
void attachElement(MUCommandAction &action, bool bNewlyInserted)
{
    MUCmdParam *pElementParam = action.m_lsParams.at(0);
    MUElement *pElement = pElementParam->getAsElement();
    MUScene *pScene = action.m_lsParams.at(2)->getAsScene();
    const bool bLongForm = action.m_lsParams.size() >= 4;
    MUElement *pParent = bLongForm ? action.m_lsParams.at(3)->getAsElement() : nullptr;
    if (!pElement || !pScene || (bLongForm && !pParent))
        return;
    // An element still hanging in a tree would end up with two parents and be
    // deleted twice.
    if (pElement->getParent())
        return;
    const int nIndex = action.m_lsParams.at(1)->getAsInt();
    const bool bSelectFirst = bNewlyInserted && !bLongForm;
    const bool bWasSelected = pElement->isSelected();
    if (bSelectFirst)
        pElement->setSelected(true);
    if (pScene->addElement(pElement, nIndex, pParent) < 0) {
        pElement->setSelected(bWasSelected);
        return;
    }
    pElementParam->setOwnsObject(false);
    if (bSelectFirst)
        pScene->updateLockAndVisibility();
    pElement->attachResources();
    if (bNewlyInserted && pElement->getType() == MU::ElementSymbol) {
        if (auto *pSymbolElement = dynamic_cast<MUSymbolElement *>(pElement))
            pSymbolElement->askSymbolLayout();
    }
}

// Takes the element of parameter 0 out of the tree (id 2 forwards, id 1
// backwards). When the element is not a child of the named parent nothing
// leaves the tree, so neither ownership nor the stored index changes.
void detachElement(MUCommandAction &action, bool bKeepSelected)
{
    MUCmdParam *pElementParam = action.m_lsParams.at(0);
    MUElement *pElement = pElementParam->getAsElement();
    MUElement *pParent = treeParent(action);
    if (!pElement || !pParent)
        return;
    const int nIndex = pParent->detachChild(pElement);
    if (nIndex < 0)
        return;
    if (bKeepSelected)
        pElement->setSelected(true);
    pElementParam->setOwnsObject(true);
    action.m_lsParams.at(1)->setValue(nIndex);
    pElement->detachResources();
}

// 3: moves the element from one parent to another; the index it left goes
// into nOutIndex, the index it took into nInIndex.
void moveToParent(MUCommandAction &action, int nFrom, int nOutIndex, int nTo, int nInIndex)
{
    MUElement *pElement = action.m_lsParams.at(0)->getAsElement();
    if (!pElement || !pElement->getScene())
        return;
    MUElement *pOldParent = action.m_lsParams.at(nFrom)->getAsElement();
    MUElement *pNewParent = action.m_lsParams.at(nTo)->getAsElement();
    if (!pOldParent || !pNewParent)
        return;
    const int nNewIndex = action.m_lsParams.at(nInIndex)->getAsInt();
    const int nOldIndex = pOldParent->detachChild(pElement);
    // Adding a child that stayed under another parent would give it two.
    if (nOldIndex < 0)
        return;
    const int nAt = pNewParent->addChild(pElement, nNewIndex);
    if (nAt < 0) {
        // Refused (it would close a cycle): back where it was, still owned
        // by the tree.
        pOldParent->addChild(pElement, nOldIndex);
        return;
    }
    action.m_lsParams.at(nOutIndex)->setValue(nOldIndex);
    action.m_lsParams.at(nInIndex)->setValue(nAt);
}

// 4: moves the element among its siblings to the index of parameter nIndexParam.
void reorder(MUCommandAction &action, int nIndexParam)
{
    MUElement *pElement = action.m_lsParams.at(0)->getAsElement();
    MUElement *pParent = pElement ? pElement->getParent() : nullptr;
    if (!pParent)
        return;
    if (pParent->detachChild(pElement) < 0)
        return;
    pParent->addChild(pElement, action.m_lsParams.at(nIndexParam)->getAsInt());
}

// Id 5 forwards, id 6 backwards.
void attachScene(MUCommandAction &action)
{
    MUCmdParam *pSceneParam = action.m_lsParams.at(0);
    MUScene *pScene = pSceneParam->getAsScene();
    MUSceneManager *pManager = action.m_lsParams.at(2)->getAsSceneManager();
    if (!pScene || !pManager)
        return;
    if (pManager->addScene(pScene, action.m_lsParams.at(1)->getAsInt()) < 0)
        return;
    pSceneParam->setOwnsObject(false);
    pScene->attachResources();
}

// Id 6 forwards, id 5 backwards.
void detachScene(MUCommandAction &action)
{
    MUCmdParam *pSceneParam = action.m_lsParams.at(0);
    MUScene *pScene = pSceneParam->getAsScene();
    MUSceneManager *pManager = action.m_lsParams.at(2)->getAsSceneManager();
    if (!pScene || !pManager)
        return;
    const int nIndex = pManager->detachScene(pScene);
    if (nIndex < 0)
        return;
    pSceneParam->setOwnsObject(true);
    action.m_lsParams.at(1)->setValue(nIndex);
    pScene->detachResources();
}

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

// 8: the stored pair is the move that brings the scene back.
void moveScene(MUCommandAction &action)
{
    MUSceneManager *pManager = action.m_lsParams.at(0)->getAsSceneManager();
    if (!pManager)
        return;
    const int nFrom = action.m_lsParams.at(1)->getAsInt();
    const int nTo = action.m_lsParams.at(2)->getAsInt();
    if (!pManager->moveSceneToIndex(nFrom, nTo))
        return;
    action.m_lsParams.at(1)->setValue(nTo > nFrom ? nTo - 1 : nTo);
    action.m_lsParams.at(2)->setValue(nTo < nFrom ? nFrom + 1 : nFrom);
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
    switch (action.m_nActionId) {
    case MUCommandAction::AddElement:
        if (bForward)
            attachElement(action, true);
        else
            detachElement(action, action.m_lsParams.size() < 4);
        break;
    case MUCommandAction::RemoveElement:
        if (bForward)
            detachElement(action, false);
        else
            attachElement(action, false);
        break;
    case MUCommandAction::MoveElementToParent:
        if (bForward)
            moveToParent(action, 1, 2, 3, 4);
        else
            moveToParent(action, 3, 4, 1, 2);
        break;
    case MUCommandAction::ChangeElementOrder:
        reorder(action, bForward ? 2 : 1);
        break;
    case MUCommandAction::AddScene:
        if (bForward)
            attachScene(action);
        else
            detachScene(action);
        break;
    case MUCommandAction::RemoveScene:
        if (bForward)
            detachScene(action);
        else
            attachScene(action);
        break;
    case MUCommandAction::SelectScene:
        selectScene(action);
        break;
    case MUCommandAction::MoveScene:
        moveScene(action);
        break;
    case MUCommandAction::SelectElement:
        selectElement(action);
        break;
    default:
        break;
    }
}

} // namespace MUActionGroups
