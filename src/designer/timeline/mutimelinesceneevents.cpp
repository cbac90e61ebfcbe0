// The scene's label, trigger and events-and-actions operations, and the
// playback markers' part of a drag.
#include "timeline/mutimelineviewgraphicsscene.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "events/mueventactiondialog.h"
#include "model/animation/mutimeline.h"
#include "model/document/muclipboard.h"
#include "model/document/mudocument.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"
#include "ui/mudesignerconstants.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinetriggerpanel.h"
#include "timeline/mutimelineview.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

// Null both for an element that has no row and for a row that has no playback lane, so callers
// need a single check.
MUTimelinePlaybackPanel *MUTimelineViewGraphicsScene::getPlaybackPane(MUElement *pElement) const
{
    MUElementGraphicsItem *pRow = getElementItem(pElement);
    return pRow ? pRow->getPlaybackPane() : nullptr;
}

void MUTimelineViewGraphicsScene::insertLabel()
{
    if (m_pLabelPane)
        m_pLabelPane->prepareAddLabel();
}

// Opens the dialog on the trigger standing exactly at the playhead. When several share that time,
// a selected one wins, otherwise the last in the list: with three at 500 ms and the second
// selected, the first is found, the second replaces it and the third is skipped.
void MUTimelineViewGraphicsScene::insertTrigger()
{
    MUTimeline *pTimeline = getTimeline();
    const int nNow = pTimeline ? pTimeline->getCurrentTime() : 0;
    MUTriggerGraphicsItem *pFound = nullptr;
    if (m_pTriggerPane) {
        for (MUTriggerGraphicsItem *pItem : m_pTriggerPane->getTriggerItems()) {
            if (pItem->getActionTime() != nNow)
                continue;
            if (pFound && pFound->isSelected())
                continue;
            pFound = pItem;
        }
    }
    // With no trigger at this time the dialog still opens in trigger mode, on null; nothing is
    // created here.
    MUEventActionDialog::getInstance()->showEventActions(pFound ? pFound->getEventActions() : nullptr,
                                                         MUEventActionDialog::EventActionDlgTrigger);
}

void MUTimelineViewGraphicsScene::openTimelineActions()
{
    MUTimeline *pTimeline = getTimeline();
    if (!pTimeline || !pTimeline->getEventListenerList())
        return;
    MUEventActionDialog::getInstance()->showEventActions(pTimeline->getEventListenerList(),
                                                         MUEventActionDialog::EventActionDlgTimeline);
}

void MUTimelineViewGraphicsScene::openElementEventActions()
{
    MUScene *pScene = m_pView ? m_pView->getCurrentScene() : nullptr;
    if (!pScene)
        return;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    // With several elements selected, as with none, the scene itself becomes the target.
    MUElement *pTarget = lsSelected.size() == 1 ? lsSelected.first() : pScene;
    MUEventActionDialog::getInstance()->showEventActions(pTarget, pTarget->getType() == MU::ElementScene
                                                                      ? MUEventActionDialog::EventActionDlgScene
                                                                      : MUEventActionDialog::EventActionDlgElement);
}

void MUTimelineViewGraphicsScene::openRowEventActions(MUElement *pElement)
{
    // Locked elements and HTML widgets are turned away silently, before the dialog is touched.
    if (!pElement || pElement->isLocked() || pElement->getType() == MU::ElementHTMLWidget)
        return;
    MUEventActionDialog::getInstance()->showEventActions(pElement, pElement->getType() == MU::ElementScene
                                                                       ? MUEventActionDialog::EventActionDlgScene
                                                                       : MUEventActionDialog::EventActionDlgElement);
}

void MUTimelineViewGraphicsScene::onCopyEventActions()
{
    // The document is asked for only while the view has an editor; without one the clipboard gets
    // null.
    MUDocument *pDocument = m_pView && m_pView->getEditor() ? m_pView->getDocument() : nullptr;
    if (!MUClipBoard::getInstance()->copyAllEventActionsOfElement(pDocument))
        return;
    // Paste is enabled only once the copy has reported success.
    ContextAction *pPaste = ActionManager::getAction(QLatin1String(Designer::Constants::MU_PASTE_EVENT_ACTIONS));
    if (pPaste && pPaste->getAction())
        pPaste->getAction()->setEnabled(true);
}

// Pastes the copied listeners onto the single selected element, or onto the scene when nothing is
// selected; a larger selection is left alone. All accepted listeners go into one command.
void MUTimelineViewGraphicsScene::onPasteEventActions()
{
    MUDocument *pDocument = m_pView && m_pView->getEditor() ? m_pView->getDocument() : nullptr;
    MUScene *pScene = m_pView ? m_pView->getCurrentScene() : nullptr;
    if (!pDocument || !pDocument->getCurrentSymbol() || !pScene)
        return;
    const QList<MUElement *> lsSelected = pScene->getSelectedElements(false);
    if (lsSelected.size() > 1)
        return;
    MUClipBoard *pClipBoard = MUClipBoard::getInstance();
    if (!pClipBoard->getClipboardSourceDocument())
        return;
    MUScene *pSource = pClipBoard->getClipboardSourceScene();
    QJsonArray jaListeners;
    if (!MUClipBoard::readEventActionData(QGuiApplication::clipboard()->mimeData(), jaListeners) ||
        jaListeners.isEmpty())
        return;
    // The parsed listeners belong to this local list until they are detached, and the list ends
    // with this function.
    MUEventListenerList temporary;
    temporary.parse(jaListeners);
    MUElement *pTarget = lsSelected.isEmpty() ? pScene : lsSelected.first();
    std::unique_ptr<MUCommand> pCommand(new MUCommand(
        pDocument, QCoreApplication::translate("MUTimelineViewGraphicsScene", "Paste Event Actions"), nullptr, nullptr));
    // A copy of the list, because detaching below changes the original while the loop runs.
    const QList<MUEventListener *> lsListeners = temporary.getEventListeners();
    for (MUEventListener *pListener : lsListeners) {
        if (!pTarget->isSupportedEventType(pListener->getEventType()))
            continue;
        // The scene's check can put another listener into pAccepted. It is asked only when the
        // copy comes from a different scene.
        MUEventListener *pAccepted = pListener;
        if (pScene != pSource && !pScene->isAcceptEventAction(pAccepted, pSource, pDocument))
            continue;
        // Detached before it goes into the command, so that the local list no longer holds it. If
        // a replacement was accepted, the parsed listener now has no owner and is deleted here.
        temporary.detachEventListener(pListener);
        if (pAccepted != pListener)
            delete pListener;
        auto *pAdd = new MUCommandAction(MUCommandAction::AddEvent, pDocument, 3, false);
        // The cast stores the target as its listener list base, not as an MUElement.
        pAdd->m_lsParams << new MUCmdParam(static_cast<MUEventListenerList *>(pTarget), false) << new MUCmdParam(-1)
                         << new MUCmdParam(pAccepted, true);
        pCommand->addAction(pAdd);
    }
    // A command to which no listener was added is not submitted; the unique_ptr frees it.
    if (!pCommand->getActions().isEmpty())
        pDocument->submitCommand(pCommand.release(), false);
}

// A selected row brings all of its playback markers into the drag, an unselected row only the
// markers selected themselves. Each marker is listed once even when both it and its row are
// selected.
QList<MUPlaybackGraphicsItem *> MUTimelineViewGraphicsScene::draggedPlaybackItems() const
{
    QList<MUPlaybackGraphicsItem *> ls;
    for (MUElementGraphicsItem *pRow : m_lsElementItems) {
        MUTimelinePlaybackPanel *pLane = pRow->getPlaybackPane();
        if (!pLane)
            continue;
        for (MUPlaybackGraphicsItem *pItem : pLane->getPlaybackItems()) {
            if (pRow->isSelected() || pItem->isSelected())
                ls << pItem;
        }
    }
    return ls;
}

// Looks at the format and the source document without parsing the data, so a paste can still find
// an empty listener list and do nothing.
bool MUTimelineView::canPasteEventActions()
{
    const QMimeData *pData = QGuiApplication::clipboard()->mimeData();
    return pData && pData->hasFormat(QLatin1String(MUClipBoard::kEventActionMimeType)) &&
           MUClipBoard::getInstance()->getClipboardSourceDocument();
}
