// Copy, cut, paste, move and remove of the selected actions; each change is
// one command.
#include "events/mueventactiondialog.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "events/mueventeditinghelpers.h"
#include "model/animation/mutimeline.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStandardItemModel>

#include <algorithm>

// Distinct rows of the selected cells, in the order of their first
// appearance: a row with three selected cells counts once.
QList<int> MUEventActionDialog::selectedRows() const
{
    QList<int> lsRows;
    QItemSelectionModel *pSelection = m_pActionsTableView->selectionModel();
    if (!pSelection)
        return lsRows;
    for (const QModelIndex &index : pSelection->selectedIndexes()) {
        if (!lsRows.contains(index.row()))
            lsRows << index.row();
    }
    return lsRows;
}

// Whether an action fits is asked of the owner, together with the scene it was copied from. For
// the preloader and the document it is enough that one scene of the current symbol accepts it.
bool MUEventActionDialog::acceptsAction(MUEventListener *&pListener) const
{
    if (!pListener)
        return false;
    MUScene *pSource = MUClipBoard::getInstance()->getClipboardSourceScene();
    switch (m_eDlgType) {
    case EventActionDlgPreloader:
    case EventActionDlgDocument: {
        MUSymbol *pSymbol = m_pDocument ? m_pDocument->getCurrentSymbol() : nullptr;
        MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
        if (!pScenes)
            return false;
        for (MUScene *pScene : pScenes->getScenes()) {
            if (pScene->isAcceptEventAction(pListener, pSource, m_pDocument))
                return true;
        }
        return false;
    }
    case EventActionDlgScene:
    case EventActionDlgElement:
        return m_pEventListenerList && m_pEventListenerList->isAcceptEventAction(pListener, pSource, m_pDocument);
    // The scene is asked here rather than the list, because a trigger without actions has no list
    // yet.
    case EventActionDlgTimeline:
    case EventActionDlgTrigger:
        return m_pCurrentScene && m_pCurrentScene->isAcceptEventAction(pListener, pSource, m_pDocument);
    }
    return false;
}

// An entry holds the action's type and data but not its event, so a copied action can be pasted
// under another event. The entries follow selectedRows(), which is the order of selection and not
// necessarily top to bottom.
void MUEventActionDialog::onCopyEventAction()
{
    if (!m_pDocument)
        return;
    QJsonArray jaActions;
    for (int nRow : selectedRows()) {
        MUEventListener *pListener = listenerAtRow(nRow);
        if (!pListener)
            continue;
        jaActions.append(QJsonObject{{QStringLiteral("actionType"), int(pListener->getActionType())},
                                     {QStringLiteral("actionData"), pListener->getActionData()}});
    }
    MUClipBoard::copyActionData(jaActions);
    // Pasting depends on both: onPasteEventAction() gives up without a source document, and
    // acceptsAction() hands the source scene to the owner.
    MUClipBoard::getInstance()->setClipboardSourceDocument(m_pDocument);
    MUClipBoard::getInstance()->setClipboardSourceScene(m_pCurrentScene);
    updateActions();
}

void MUEventActionDialog::onCutEventAction()
{
    // Copying has to come first, as it reads the rows that the removal takes away. The removal
    // alone is a command.
    onCopyEventAction();
    onRemoveEventAction();
    updateActions();
}

void MUEventActionDialog::onPasteEventAction()
{
    if (!canAddActions())
        return;
    QClipboard *pClipboard = QGuiApplication::clipboard();
    const QMimeData *pData = pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!pData || !pData->hasFormat(QString::fromLatin1(MUClipBoard::kActionDataMimeType))
        || !MUClipBoard::getInstance()->getClipboardSourceDocument())
        return;
    QJsonArray jaActions;
    if (!MUClipBoard::readActionData(pData, jaActions) || jaActions.isEmpty())
        return;

    // Two positions are tracked, because the list holds the actions of different events while the
    // table has rows of its own. After table row 1, found at list index 4, pasting starts at list
    // index 5 and table row 2. Without a selection, -1 stands for the end.
    int nIndex = -1;
    int nBaseRow = m_pActionsModel->rowCount();
    const QModelIndexList lsSelected = m_pActionsTableView->selectionModel()->selectedIndexes();
    if (!lsSelected.isEmpty() && m_pEventListenerList) {
        const int nRow = lsSelected.last().row();
        nIndex = m_pEventListenerList->getEventListenerIndex(listenerAtRow(nRow)) + 1;
        nBaseRow = nRow + 1;
    }

    const auto eEvent = MUEventListener::EventType(selectedEventType());
    MUTimeline *pTimeline = currentTimeline();
    auto *pCommand = new MUCommand(m_pDocument, trd("Paste Action"), nullptr, nullptr);
    QList<int> lsRows;
    // A trigger without actions gets one new list, shared by every pasted
    // action; the first action owns it until the command runs.
    bool bNewListMade = false;
    for (const QJsonValue &jvAction : qAsConst(jaActions)) {
        const QJsonObject joAction = jvAction.toObject();
        // The event is the one selected now, not the one the action was copied from.
        MUEventListener *pListener =
            createEventListener(eEvent, MUEventListener::ActionType(joAction.value(QStringLiteral("actionType")).toInt()),
                                joAction.value(QStringLiteral("actionData")).toObject());
        if (!pListener)
            continue;
        // No command owns the listener yet, so a refused one is deleted here. It does not count in
        // lsRows either, so the accepted ones leave no gap.
        if (!acceptsAction(pListener)) {
            delete pListener;
            continue;
        }
        bool bOwnsList = false;
        if (m_eDlgType == EventActionDlgTrigger && !bNewListMade
            && (!m_pEventListenerList || m_pEventListenerList->getEventListeners().isEmpty())) {
            m_pEventListenerList = new MUEventListenerList();
            bOwnsList = true;
            bNewListMade = true;
        }
        // Counts the actions accepted so far. Three of them, starting from index 5 and row 2, go
        // to indexes 5, 6 and 7 and are selected as rows 2, 3 and 4.
        const int k = lsRows.size();
        // Each entry goes one place after the one before, so the pasted
        // actions keep their clipboard order.
        auto *pAdd = new MUCommandAction(MUCommandAction::AddEvent, m_pDocument, 4, false);
        pAdd->m_lsParams << new MUCmdParam(m_pEventListenerList, bOwnsList) << new MUCmdParam(nIndex < 0 ? -1 : nIndex + k)
                         << new MUCmdParam(pListener, true);
        // Triggers belong to a timeline, so for them the command gets it as one more parameter;
        // onRemoveEventAction() does the same.
        if (eEvent == MUEventListener::EventTrigger && pTimeline)
            pAdd->m_lsParams << new MUCmdParam(pTimeline, false);
        pCommand->addAction(pAdd);
        lsRows << nBaseRow + k;
    }
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pDocument->submitCommand(pCommand, false);
    selectEventListenerRow(lsRows, true);
}

void MUEventActionDialog::onMoveUp()
{
    moveRows(true);
}

void MUEventActionDialog::onMoveDown()
{
    moveRows(false);
}

// Works out the wanted order on a copy of the rows first, then writes that order back as one
// command. With fewer than two rows there is nothing to exchange.
void MUEventActionDialog::moveRows(bool bUp)
{
    const int n = m_pActionsModel ? m_pActionsModel->rowCount() : 0;
    if (!m_pDocument || !m_pEventListenerList || n < 2)
        return;
    QList<MUEventListener *> lsOrder;
    for (int nRow = 0; nRow < n; ++nRow)
        lsOrder << listenerAtRow(nRow);
    // Every row needs its listener, since the loop that builds the command copies each of them.
    if (lsOrder.contains(nullptr))
        return;
    QList<MUEventListener *> lsWork = lsOrder;
    // Taken top to bottom whatever order the author picked them in, so that
    // every selected row moves by one and adjacent rows move as a block.
    QList<int> lsSelected = selectedRows();
    std::sort(lsSelected.begin(), lsSelected.end());

    if (bUp) {
        // nCursor is the topmost row that may still move up. A selected row above it is stuck at
        // the top and pushes the limit down by one. In four rows with 0 and 2 selected, row 0
        // stays and raises nCursor to 2, then row 2 changes places with row 1.
        int nCursor = 1;
        for (int i = 0; i < lsSelected.size(); ++i) {
            const int r = lsSelected.at(i);
            if (r >= n)
                continue;
            if (r < nCursor) {
                if (nCursor >= n - 1)
                    break;
                ++nCursor;
                continue;
            }
            nCursor = r;
            lsWork.swapItemsAt(r, r - 1);
        }
    } else {
        // The same from the other end, with nCursor as the lowest row that may still move down. In
        // four rows with 1 and 3 selected, row 3 stays and lowers nCursor to 1, then row 1 changes
        // places with row 2.
        int nCursor = n - 2;
        for (int i = lsSelected.size() - 1; i >= 0; --i) {
            const int r = lsSelected.at(i);
            if (r < 0)
                continue;
            if (r > nCursor) {
                if (nCursor < 1)
                    break;
                --nCursor;
                continue;
            }
            nCursor = r;
            lsWork.swapItemsAt(r, r + 1);
        }
    }

    auto *pCommand = new MUCommand(m_pDocument, bUp ? trd("Move Action Up") : trd("Move Action Down"), nullptr,
                                   nullptr);
    // The rows' old list indexes are filled again in the new order, so actions of other events in
    // between keep their places. If rows A, B and C sit at indexes 2, 5 and 6 and C moves up,
    // index 2 gets A, 5 gets C and 6 gets B. Copies are put in because the puts run one after
    // another, and a moved original would stand in two places meanwhile.
    for (int i = 0; i < n; ++i) {
        auto *pPut = new MUCommandAction(MUCommandAction::PutEventAtIndex, m_pDocument, 3, false);
        // The copy belongs to its parameter until the command puts it in.
        pPut->m_lsParams << new MUCmdParam(m_pEventListenerList, false)
                         << new MUCmdParam(new MUEventListener(*lsWork.at(i)), true)
                         << new MUCmdParam(m_pEventListenerList->getEventListenerIndex(lsOrder.at(i)));
        pCommand->addAction(pPut);
    }
    m_pDocument->submitCommand(pCommand, false);
    QList<int> lsRows;
    for (int r : lsSelected)
        lsRows << (bUp ? r - 1 : r + 1);
    selectEventListenerRow(lsRows, true);
}

void MUEventActionDialog::onRemoveEventAction()
{
    // There is no list for a trigger that has no actions yet, and so nothing to remove.
    if (!m_pDocument || !m_pEventListenerList)
        return;
    const QList<int> lsRows = selectedRows();
    if (lsRows.isEmpty())
        return;
    MUTimeline *pTimeline = currentTimeline();
    auto *pCommand = new MUCommand(m_pDocument, trd("Remove Action"), nullptr, nullptr);
    // The selected rows go in one command, one action for each. The listeners are passed unowned
    // and are named by pointer, so the order of selection does not matter.
    for (int nRow : lsRows) {
        MUEventListener *pListener = listenerAtRow(nRow);
        if (!pListener)
            continue;
        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveEvent, m_pDocument, 4, false);
        pRemove->m_lsParams << new MUCmdParam(m_pEventListenerList, false) << new MUCmdParam(-1)
                            << new MUCmdParam(pListener, false);
        if (pListener->getEventType() == MUEventListener::EventTrigger && pTimeline)
            pRemove->m_lsParams << new MUCmdParam(pTimeline, false);
        pCommand->addAction(pRemove);
    }
    if (pCommand->getActions().isEmpty()) {
        delete pCommand;
        return;
    }
    m_pDocument->submitCommand(pCommand, false);
}
