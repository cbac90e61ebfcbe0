// Showing, hiding, locking, unlocking, selecting and deselecting elements
// and scenes, with the rules the views share: a hidden or locked element
// cannot stay selected, showing or unlocking an element does the same for
// the ancestors that would keep it hidden or locked, a group takes its
// descendants along, and selecting inside a group selects the group too.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muelementcommandaction.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"

namespace {

bool isScene(const MUElement *pElement)
{
    return pElement->getType() == MU::ElementScene;
}

MUCommandAction *selectElementAction(MUDocument *pDocument, MUElement *pElement, bool bSelect, int nReserve)
{
    auto *pAction = new MUCommandAction(MUCommandAction::SelectElement, pDocument, nReserve, false);
    pAction->m_lsParams.append(new MUCmdParam(pElement, false));
    pAction->m_lsParams.append(new MUCmdParam(bSelect));
    return pAction;
}

MUCommandAction *flagAction(MUElementCommandAction::ElementActionId eId, MUDocument *pDocument, MUElement *pElement,
                            bool bFlag)
{
    auto *pAction = new MUElementCommandAction(eId, pDocument, 2, false);
    pAction->m_lsParams.append(new MUCmdParam(pElement, false));
    pAction->m_lsParams.append(new MUCmdParam(bFlag));
    return pAction;
}

} // namespace

void MUCommand::createActionsForVisibleCmd(MUElement *pElement, bool bVisible, bool bParents)
{
    if (!pElement)
        return;
    if (!isScene(pElement) && pElement->isVisible() && pElement->isSelected())
        addAction(selectElementAction(m_pDocument, pElement, false, 2));
    addAction(flagAction(MUElementCommandAction::ChangeVisible, m_pDocument, pElement, bVisible));
    const QList<MUElement *> lsChildren = pElement->getChildren();
    for (MUElement *pChild : lsChildren) {
        if (pChild->isVisible() != bVisible)
            createActionsForVisibleCmd(pChild, bVisible, false);
    }
    MUElement *pParent = pElement->getParent();
    if (bParents && bVisible && pParent && !pParent->isVisible())
        createActionsForVisibleParentCmd(pParent, true);
}

void MUCommand::createActionsForVisibleParentCmd(MUElement *pElement, bool bVisible)
{
    if (!pElement)
        return;
    addAction(flagAction(MUElementCommandAction::ChangeVisible, m_pDocument, pElement, bVisible));
    MUElement *pParent = pElement->getParent();
    if (bVisible && pParent && !pParent->isVisible())
        createActionsForVisibleParentCmd(pParent, true);
}

void MUCommand::createActionsForLockCmd(MUElement *pElement, bool bLock, bool bParents)
{
    if (!pElement)
        return;
    if (!isScene(pElement) && pElement->isSelected() && bLock)
        addAction(selectElementAction(m_pDocument, pElement, false, 2));
    addAction(flagAction(MUElementCommandAction::ChangeLocked, m_pDocument, pElement, bLock));
    const QList<MUElement *> lsChildren = pElement->getChildren();
    for (MUElement *pChild : lsChildren) {
        if (pChild->isLocked() != bLock)
            createActionsForLockCmd(pChild, bLock, false);
    }
    MUElement *pParent = pElement->getParent();
    if (bParents && !bLock && pParent && pParent->isLocked())
        createActionsForLockParentCmd(pParent, false);
}

void MUCommand::createActionsForLockParentCmd(MUElement *pElement, bool bLock)
{
    if (!pElement)
        return;
    addAction(flagAction(MUElementCommandAction::ChangeLocked, m_pDocument, pElement, bLock));
    MUElement *pParent = pElement->getParent();
    if (!bLock && pParent && pParent->isLocked())
        createActionsForLockParentCmd(pParent, bLock);
}

void MUCommand::createActionForDeselectAllSceneButCurrent()
{
    // The document's own scenes, whichever symbol is being edited.
    MUSceneManager *pManager = m_pDocument ? m_pDocument->getSceneManager() : nullptr;
    if (!pManager)
        return;
    MUScene *pCurrent = pManager->getCurrentScene();
    const QList<MUScene *> lsSelected = pManager->getSelectedScenes();
    if (lsSelected.size() < 2)
        return;
    for (MUScene *pScene : lsSelected) {
        if (pScene == pCurrent)
            continue;
        pScene->setSelected(false);
        // Already done: the first run only announces it. The flag is the
        // state the next run applies, so undo selects the scene again.
        auto *pAction = new MUCommandAction(MUCommandAction::SelectScene, m_pDocument, 2, true);
        pAction->m_lsParams.append(new MUCmdParam(pScene, false));
        pAction->m_lsParams.append(new MUCmdParam(true));
        addAction(pAction);
    }
}

void MUCommand::createActionsForDeselectAll(const QList<MUElement *> &lsElements, MUElement *pKeep)
{
    for (MUElement *pElement : lsElements) {
        if (!pElement)
            continue;
        createActionsForDeselectAll(pElement->getSelectedElements(true), pKeep);
        if (pElement == pKeep || (pKeep && pElement->isParentOf(pKeep)))
            continue;
        addAction(selectElementAction(m_pDocument, pElement, false, 1));
    }
}

void MUCommand::createActionsForSelectElement(MUElement *pElement, bool bSelect)
{
    if (!pElement || pElement->isLocked() || pElement->isSelected() == bSelect)
        return;
    MUElement *pParent = pElement->getParent();
    if (bSelect && pParent && !isScene(pParent) && !pParent->isSelected())
        createActionsForSelectElement(pParent, true);
    if (isScene(pElement))
        return;
    createActionForDeselectAllSceneButCurrent();
    addAction(selectElementAction(m_pDocument, pElement, bSelect, 2));
}
