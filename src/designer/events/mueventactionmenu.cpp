// The add-action menu with its target submenus, the default data of each
// action type, adding or changing an action, and the command states.
#include "events/mueventactiondialog.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "events/mueventeditinghelpers.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mutext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kGroupFirst[] = {1, 20, 40, 70, 100};
constexpr int kGroupLast[] = {7, 26, 51, 72, 103};

bool isMediaKind(const MUElement *pElement)
{
    return pElement->getType() == MU::ElementAudio || pElement->getType() == MU::ElementVideo;
}

int firstId(MUScene *pScene, const std::function<bool(const MUElement *)> &fnFits)
{
    for (MUElement *pElement : descendants(pScene)) {
        if (fnFits(pElement))
            return pElement->getId();
    }
    return -20;
}

QAction *targetEntry(QMenu *pMenu, const QString &strText, int nAction, int nTarget)
{
    auto *pEntry = new QAction(strText, pMenu);
    pEntry->setData(QVariantList{nAction, nTarget});
    pMenu->addAction(pEntry);
    return pEntry;
}

} // namespace

QString MUEventActionDialog::getNameActionGroup(ActionGroup eGroup)
{
    switch (eGroup) {
    case ActionGroupTimeline:
        return trd("Timeline");
    case ActionGroupSymbol:
        return trd("Symbol");
    case ActionGroupMedia:
        return trd("Media");
    case ActionGroupHideShow:
        return trd("Hide/Show");
    case ActionGroupOther:
        return trd("Other Actions");
    default:
        return QString();
    }
}

void MUEventActionDialog::recreateEventActionMenu()
{
    m_pEventActionMenu->clear();
    for (QMenu *pOld : m_pEventActionMenu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        delete pOld;
    for (int nGroup = 0; nGroup < ActionGroupCount; ++nGroup) {
        auto *pGroupMenu = new QMenu(getNameActionGroup(ActionGroup(nGroup)), m_pEventActionMenu);
        for (int nType = kGroupFirst[nGroup]; nType <= kGroupLast[nGroup]; ++nType) {
            const auto eType = MUEventListener::ActionType(nType);
            if (QMenu *pSubmenu = processSubmenuAction(eType, pGroupMenu)) {
                pGroupMenu->addMenu(pSubmenu);
            } else {
                QAction *pEntry = pGroupMenu->addAction(MUEventListener::getActionName(eType));
                pEntry->setData(nType);
            }
        }
        m_pEventActionMenu->addMenu(pGroupMenu);
    }
}

QMenu *MUEventActionDialog::processSubmenuAction(MUEventListener::ActionType eAction, QWidget *pParent)
{
    if (!m_pDocument)
        return nullptr;
    const int nAction = int(eAction);
    const QString strTitle = MUEventListener::getActionName(eAction);
    using L = MUEventListener;
    if (nAction >= L::ActionStartTimeline && nAction <= L::ActionSeekTimeline) {
        MUTimelineManager *pManager = m_pCurrentScene ? m_pCurrentScene->getTimelineManager() : nullptr;
        if (!pManager || pManager->getTimelines().isEmpty())
            return nullptr;
        auto *pMenu = new QMenu(strTitle, pParent);
        targetEntry(pMenu, trd("Main Timeline"), nAction, -1);
        pMenu->addSeparator();
        for (MUTimeline *pTimeline : pManager->getTimelines())
            targetEntry(pMenu, pTimeline->getName(), nAction, pTimeline->getId());
        return pMenu;
    }
    if (nAction >= L::ActionStartSymbol && nAction <= L::ActionSeekSymbol) {
        auto *pMenu = new QMenu(strTitle, pParent);
        bool bAny = false;
        for (MUElement *pElement : descendants(m_pCurrentScene)) {
            if (pElement->getType() == MU::ElementSymbol) {
                targetEntry(pMenu, pElement->getName(), nAction, pElement->getId());
                bAny = true;
            }
        }
        if (bAny)
            pMenu->addSeparator();
        MUSymbol *pCurrent = m_pDocument->getCurrentSymbol();
        if (!pCurrent || pCurrent == static_cast<MUSymbol *>(m_pDocument)) {
            targetEntry(pMenu, getSpecialSymbolName(m_pDocument, -3), nAction, -1);
        } else {
            for (int nSpecial : {-1, -2, -3})
                targetEntry(pMenu, getSpecialSymbolName(m_pDocument, nSpecial), nAction, nSpecial);
        }
        return pMenu;
    }
    const bool bMedia = nAction >= L::ActionStartMedia && nAction <= L::ActionPlayVideoFullScreen
        && nAction != L::ActionMuteAllMedia;
    const bool bHideShow = nAction >= L::ActionHideElement && nAction <= L::ActionToggleHideShowElement;
    if (bMedia || bHideShow || nAction == L::ActionChangeText) {
        const QList<MUElement *> lsAll = descendants(m_pCurrentScene);
        if (lsAll.isEmpty())
            return nullptr;
        auto *pMenu = new QMenu(strTitle, pParent);
        bool bAny = false;
        for (MUElement *pElement : lsAll) {
            bool bFits = bHideShow;
            if (nAction == L::ActionPlayVideoFullScreen)
                bFits = pElement->getType() == MU::ElementVideo;
            else if (bMedia)
                bFits = isMediaKind(pElement);
            else if (nAction == L::ActionChangeText)
                bFits = dynamic_cast<MUText *>(pElement) != nullptr;
            if (bFits) {
                targetEntry(pMenu, pElement->getName(), nAction, pElement->getId());
                bAny = true;
            }
        }
        if (!bAny) {
            delete pMenu;
            return nullptr;
        }
        return pMenu;
    }
    if (nAction == L::ActionJumpToScene) {
        auto *pMenu = new QMenu(strTitle, pParent);
        targetEntry(pMenu, trd("Next Scene"), nAction, -2);
        targetEntry(pMenu, trd("Previous Scene"), nAction, -3);
        pMenu->addSeparator();
        targetEntry(pMenu, trd("Last Scene"), nAction, -4);
        targetEntry(pMenu, trd("First Scene"), nAction, -5);
        MUSymbol *pSymbol = m_pDocument->getCurrentSymbol();
        MUSceneManager *pScenes = pSymbol ? pSymbol->getSceneManager() : nullptr;
        if (pScenes && !pScenes->getScenes().isEmpty()) {
            pMenu->addSeparator();
            for (MUScene *pScene : pScenes->getScenes())
                targetEntry(pMenu, pScene->getName(), nAction, pScene->getId());
        }
        return pMenu;
    }
    return nullptr;
}

QJsonObject MUEventActionDialog::initActionData(MUEventListener::ActionType eAction, bool bHasTarget, int nTarget)
{
    auto target = [bHasTarget, nTarget](int nDefault) { return bHasTarget ? nTarget : nDefault; };
    auto firstOf = [this](const std::function<bool(const MUElement *)> &fnFits) {
        return firstId(m_pCurrentScene, fnFits);
    };
    auto symbolTarget = [&] {
        return target(firstOf([](const MUElement *p) { return p->getType() == MU::ElementSymbol; }));
    };
    auto mediaTarget = [&] { return target(firstOf(isMediaKind)); };
    using L = MUEventListener;
    switch (eAction) {
    case L::ActionStartTimeline:
    case L::ActionPlayTimeline:
        return {{"timeline_id", target(-1)}, {"speed", 100}};
    case L::ActionPlayTimelineFrom:
        return {{"timeline_id", target(-1)}, {"speed", 100}, {"time", 0}};
    case L::ActionPauseTimeline:
    case L::ActionTogglePlayPauseTimeline:
        return {{"timeline_id", target(-1)}};
    case L::ActionPauseTimelineAt:
    case L::ActionSeekTimeline:
        return {{"timeline_id", target(-1)}, {"time", 0}};
    case L::ActionStartSymbol:
    case L::ActionPlaySymbol:
        return {{"element_id", symbolTarget()}, {"speed", 100}};
    case L::ActionPlaySymbolFrom:
        return {{"element_id", symbolTarget()}, {"speed", 100}, {"time", 0}};
    case L::ActionPauseSymbol:
    case L::ActionTogglePlayPauseSymbol:
        return {{"element_id", symbolTarget()}};
    case L::ActionPauseSymbolAt:
    case L::ActionSeekSymbol:
        return {{"element_id", symbolTarget()}, {"time", 0}};
    case L::ActionStartMedia:
    case L::ActionPlayMedia:
        return {{"element_id", mediaTarget()}, {"speed", 100}};
    case L::ActionPlayMediaFrom:
        return {{"element_id", mediaTarget()}, {"time", 0}, {"speed", 100}};
    case L::ActionPauseMedia:
    case L::ActionMuteMedia:
    case L::ActionToggleMuteMedia:
    case L::ActionTogglePlayPauseMedia:
        return {{"element_id", mediaTarget()}};
    case L::ActionPauseMediaAt:
    case L::ActionSeekMedia:
        return {{"element_id", mediaTarget()}, {"time", 0}};
    case L::ActionMediaVolume:
        return {{"element_id", mediaTarget()}, {"volume", 100}};
    case L::ActionMuteAllMedia:
        return {};
    case L::ActionPlayVideoFullScreen:
        return {{"element_id",
                 target(firstOf([](const MUElement *p) { return p->getType() == MU::ElementVideo; }))}};
    case L::ActionHideElement:
    case L::ActionShowElement:
    case L::ActionToggleHideShowElement: {
        int nFirst = -20;
        if (m_pCurrentScene && !m_pCurrentScene->getChildren().isEmpty())
            nFirst = m_pCurrentScene->getChildren().first()->getId();
        return {{"element_id", target(nFirst)}};
    }
    case L::ActionJumpToScene:
        return {{"scene_id", target(-2)},  {"trans_default", true}, {"trans_type", 0},
                {"trans_duration", 0},     {"trans_easing", -1},    {"trans_direction", -1}};
    case L::ActionGoToUrl:
        return {{"url", "https://"}, {"new_window", true}};
    case L::ActionChangeText:
        return {{"element_id", target(firstOf([](const MUElement *p) {
                     return dynamic_cast<const MUText *>(p) != nullptr;
                 }))},
                {"text", ""}};
    case L::ActionRunJavaScript:
        return {{"function_id", -1}};
    }
    return {};
}

void MUEventActionDialog::onAddEventAction()
{
    m_bChangeAction = false;
    QWidget *pButton = m_pActionToolBar->widgetForAction(m_pAddAction);
    QPoint pt;
    if (pButton)
        pt = m_pActionToolBar->mapToGlobal(pButton->pos() + QPoint(0, pButton->height()));
    m_pEventActionMenu->exec(pt);
}

void MUEventActionDialog::showEventActionMenu(bool bChange, const QPoint &pt)
{
    m_bChangeAction = bChange;
    m_pEventActionMenu->exec(pt);
}

void MUEventActionDialog::displayContextMenu(const QPoint &pos)
{
    updateActions();
    m_pContextMenu->exec(m_pActionsTableView->viewport()->mapToGlobal(pos));
}

void MUEventActionDialog::onEventActionMenuTriggered(QAction *pAction)
{
    if (!pAction || !canAddActions())
        return;
    int nType = 0;
    int nTarget = -1;
    bool bHasTarget = false;
    const QVariant vData = pAction->data();
    if (vData.type() == QVariant::List) {
        const QVariantList lsData = vData.toList();
        if (lsData.size() < 2)
            return;
        nType = lsData.at(0).toInt();
        nTarget = lsData.at(1).toInt();
        bHasTarget = true;
    } else {
        nType = vData.toInt();
    }
    const auto eType = MUEventListener::ActionType(nType);

    if (m_bChangeAction) {
        MUEventListener *pListener = listenerAtRow(m_pActionsTableView->currentIndex().row());
        if (!pListener || pListener->getActionType() == eType)
            return;
        auto *pCommand = new MUCommand(m_pDocument, trd("Change Action"), nullptr, nullptr);
        auto *pChange = new MUCommandAction(MUCommandAction::ChangeEventAction, m_pDocument, 3, false);
        pChange->m_lsParams << new MUCmdParam(pListener, false) << new MUCmdParam(nType)
                            << new MUCmdParam(initActionData(eType, bHasTarget, nTarget));
        pCommand->addAction(pChange);
        m_pDocument->submitCommand(pCommand, false);
        return;
    }

    const auto eEvent = MUEventListener::EventType(selectedEventType());
    MUEventListener *pListener = createEventListener(eEvent, eType, initActionData(eType, bHasTarget, nTarget));
    if (!pListener)
        return;
    int nIndex = -1;
    int nRow = m_pActionsModel->rowCount();
    const QModelIndexList lsSelected = m_pActionsTableView->selectionModel()->selectedIndexes();
    if (!lsSelected.isEmpty() && m_pEventListenerList) {
        const int nSelected = lsSelected.first().row();
        nIndex = m_pEventListenerList->getEventListenerIndex(listenerAtRow(nSelected)) + 1;
        nRow = nSelected + 1;
    }
    bool bOwnsList = false;
    if (m_eDlgType == EventActionDlgTrigger
        && (!m_pEventListenerList || m_pEventListenerList->getEventListeners().isEmpty())) {
        m_pEventListenerList = new MUEventListenerList();
        bOwnsList = true;
    }
    auto *pCommand = new MUCommand(m_pDocument, trd("Add Action"), nullptr, nullptr);
    auto *pAdd = new MUCommandAction(MUCommandAction::AddEvent, m_pDocument, 4, false);
    pAdd->m_lsParams << new MUCmdParam(m_pEventListenerList, bOwnsList) << new MUCmdParam(nIndex)
                     << new MUCmdParam(pListener, true);
    MUTimeline *pTimeline = currentTimeline();
    if (eEvent == MUEventListener::EventTrigger && pTimeline)
        pAdd->m_lsParams << new MUCmdParam(pTimeline, false);
    pCommand->addAction(pAdd);
    m_pDocument->submitCommand(pCommand, false);
    selectEventListenerRow(nRow, true);
}

bool MUEventActionDialog::canAddActions() const
{
    return m_pDocument && (m_pEventListenerList || m_eDlgType == EventActionDlgTrigger);
}

void MUEventActionDialog::updateActions()
{
    const bool bCanAdd = canAddActions();
    m_pAddAction->setEnabled(bCanAdd);
    QItemSelectionModel *pSelection = m_pActionsTableView->selectionModel();
    const bool bSelection = pSelection && pSelection->hasSelection();
    m_pDeleteAction->setEnabled(bSelection);
    m_pCutAction->setEnabled(bSelection);
    m_pCopyAction->setEnabled(bSelection);
    m_pPasteAction->setEnabled(bCanAdd && clipboardHasFittingAction());
    const int nRows = m_pActionsModel->rowCount();
    m_pMoveUpAction->setEnabled(bSelection && !pSelection->rowIntersectsSelection(0, QModelIndex()));
    m_pMoveDownAction->setEnabled(bSelection && !pSelection->rowIntersectsSelection(nRows - 1, QModelIndex()));
}

bool MUEventActionDialog::clipboardHasFittingAction()
{
    QClipboard *pClipboard = QGuiApplication::clipboard();
    const QMimeData *pData = pClipboard ? pClipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!pData || !pData->hasFormat(QString::fromLatin1(MUClipBoard::kActionDataMimeType))
        || !MUClipBoard::getInstance()->getClipboardSourceDocument())
        return false;
    QJsonArray jaActions;
    if (!MUClipBoard::readActionData(pData, jaActions))
        return false;
    const auto eEvent = MUEventListener::EventType(selectedEventType());
    for (const QJsonValue &jvAction : qAsConst(jaActions)) {
        const QJsonObject joAction = jvAction.toObject();
        MUEventListener *pTrial =
            createEventListener(eEvent, MUEventListener::ActionType(joAction.value(QStringLiteral("actionType")).toInt()),
                                joAction.value(QStringLiteral("actionData")).toObject());
        if (!pTrial)
            return false;
        const bool bFits = acceptsAction(pTrial);
        delete pTrial;
        if (bFits)
            return true;
    }
    return false;
}
