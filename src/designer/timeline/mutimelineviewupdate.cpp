// How the timeline view follows the document: items change at once, the
// costly rebuilds wait for the closing message of the command.
#include "timeline/mutimelineview.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/muupdateviewinfo.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muelement.h"
#include "commands/muelementcommandaction.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "timeline/muelementgraphicsitem.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinelabelpanel.h"
#include "timeline/mutimelineplaybackpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelinetriggerpanel.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "ui/muviewinfoparam.h"

#include <QScrollBar>

// Brings the view in line with changed items. Positions and the scene rect are settled first; the
// update() calls only queue repaints, so painting happens after this method has returned and sees
// the finished layout. The layer list is a widget of its own, outside the scene, so it needs a
// separate update.
void MUTimelineView::relayout()
{
    m_pScene->updateItemPos();
    refreshSceneRect();
    viewport()->update();
    m_pScene->resetSnapping();
    m_pScene->update();
    if (MUTimelineScenePanel *pList = getScenePanel())
        pList->update();
}

// Works in three stages. The first switch changes single items at once and records larger work in
// three pending flags, the second repaints the layer list for messages it draws from, and the last
// part spends the flags when CommandFinished arrives. The flags are members because they must
// survive from one message to the next: a command that sends three AddKeyframe messages creates
// three items but gets a single relayout.
void MUTimelineView::handleDocumentChanged(QObject *pUpdateInfo)
{
    // Any other object, or null, leaves the cast empty and the message is ignored.
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo)
        return;
    const bool bUndo = pInfo->isUndoCmd;
    // Parameters are found by position and their meaning differs per command: the timeline is
    // param(1) for AddAnimation but param(2) for AddKeyframe. Each result is tested for null
    // before it is read.
    auto param = [pInfo](int i) { return paramAt(pInfo, i); };
    MUTimeline *pCurrent = m_pCurrentTimeline;
    // Without a current timeline this is the pair (0, 0), which could equal a real id, so the
    // branches that compare it test pCurrent as well.
    const QPair<int, int> currentLayout = pCurrent ? pCurrent->getLayoutID() : QPair<int, int>();

    switch (pInfo->cmd) {
    case MUCommandAction::AddElement:
    case MUCommandAction::RemoveElement:
    case MUCommandAction::MoveElementToParent:
    case MUCommandAction::ChangeElementOrder:
        m_bRowsRebuildPending = true;
        break;
    case MUCommandAction::AddScene:
    case MUCommandAction::RemoveScene:
    case MUCommandAction::SelectScene:
    case MUCommandAction::SetCurrentTimeline:
    case MUCommandAction::EditedSymbolStackChanged:
    case MUCommandAction::AddLayoutAnimations:
    case MUCommandAction::RemoveLayoutAnimations:
    case MUCommandAction::ReplaceLayoutAnimations:
    case MUCommandAction::ChangeCurrentLayout:
        m_bReloadPending = true;
        break;
    case MUCommandAction::AddTimeline:
    // Undo turns a command into its opposite, and comparing the command test with bUndo using !=
    // settles the direction. RemoveTimeline when run gives true != false, so the timeline leaves;
    // AddTimeline when undone gives false != true, so it leaves too. The other two combinations
    // give false. The add and remove pairs below use the same scheme, mostly with the test on the
    // adding command.
    case MUCommandAction::RemoveTimeline: {
        // A timeline that leaves its manager leaves the toolbar's list; one
        // that comes (back) joins it when the view reloads.
        const bool bLeaves = (pInfo->cmd == MUCommandAction::RemoveTimeline) != bUndo;
        MUTimeline *pTimeline = param(1) ? param(1)->getAsTimeline() : nullptr;
        if (bLeaves && pTimeline && getCaptionPanel())
            getCaptionPanel()->removeTimeline(pTimeline);
        m_bReloadPending = true;
        break;
    }
    case MUCommandAction::RenameTimeline:
        // Renaming touches only the toolbar, so no pending flag is set and the scene stays as it
        // is.
        if (getCaptionPanel())
            getCaptionPanel()->changeTimelineName(param(0) ? param(0)->getAsTimeline() : nullptr);
        break;
    case MUCommandAction::ChangeMainTimeline:
        if (getCaptionPanel())
            getCaptionPanel()->loadTimelineList();
        break;
    case MUCommandAction::AddAnimation:
    case MUCommandAction::RemoveAnimation: {
        // Set ahead of the checks, so the closing message still brings a relayout when the
        // animation belongs to another timeline or layout and no item is touched.
        m_bRelayoutPending = true;
        MUAnimation *pAnimation = param(0) ? param(0)->getAsAnimation() : nullptr;
        MUTimeline *pTimeline = param(1) ? param(1)->getAsTimeline() : nullptr;
        // Items exist for the shown timeline and layout only. With (1, 2) on display, an animation
        // reported for (1, 3) must not add keyframe items here.
        if (!pAnimation || !pCurrent || pTimeline != pCurrent || !param(2) ||
            param(2)->getAsIntPair() != currentLayout)
            break;
        const bool bAdded = (pInfo->cmd == MUCommandAction::AddAnimation) != bUndo;
        for (MUKeyframe *pKeyframe : pAnimation->getKeyframes()) {
            if (bAdded)
                m_pScene->createKeyframeItem(pKeyframe, pAnimation->getElement());
            else
                m_pScene->removeKeyframeItem(pKeyframe, pAnimation->getElement());
        }
        // A playback animation also has a pane on its element's row. For other kinds of animation
        // the cast gives null, pRow stays null and the block is skipped, as it is when the element
        // has no row.
        auto *pPlayback = qobject_cast<MUPlaybackAnimation *>(pAnimation);
        if (MUElementGraphicsItem *pRow = pPlayback ? m_pScene->getElementItem(pAnimation->getElement()) : nullptr) {
            if (bAdded)
                pRow->createPlaybackPane(pPlayback);
            else
                pRow->clearPlaybackPane();
        }
        break;
    }
    case MUCommandAction::AddKeyframe:
    case MUCommandAction::RemoveKeyframe: {
        m_bRelayoutPending = true;
        MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr;
        MUElement *pElement = param(1) ? param(1)->getAsElement() : nullptr;
        MUTimeline *pTimeline = param(2) ? param(2)->getAsTimeline() : nullptr;
        if (!pKeyframe || !pElement || !pCurrent || pTimeline != pCurrent || !param(3) ||
            param(3)->getAsIntPair() != currentLayout)
            break;
        // Adding when run and removing when undone both create the item; the other two cases
        // remove it.
        if ((pInfo->cmd == MUCommandAction::AddKeyframe) != bUndo)
            m_pScene->createKeyframeItem(pKeyframe, pElement);
        else
            m_pScene->removeKeyframeItem(pKeyframe, pElement);
        // Comes after the item was created or removed, so that the element row's visibility is
        // worked out from the new state.
        m_pScene->updateElementItemVisible(pElement);
        break;
    }
    case MUCommandAction::ShiftKeyValues:
        // The item is moved at once, while the relayout is flagged even if the message carries no
        // keyframe.
        if (MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr)
            m_pScene->moveKeyframeItem(pKeyframe);
        m_bRelayoutPending = true;
        break;
    // These commands create, remove or move no item here; one relayout at the end of the command
    // is enough for them.
    case MUCommandAction::SetSegmentTransition:
    case MUCommandAction::ChangeKeyValue:
    case MUCommandAction::AddAnchorPoint:
    case MUCommandAction::ChangeAnchorPoint:
    case MUCommandAction::ChangeAutoOrient:
    case MUCommandAction::OffsetKeyValues:
    case MUCommandAction::InvertAnchorPoints:
    case MUCommandAction::ChangeKeyframeUnit:
    case MUCommandAction::ChangeAnimationInherits:
        m_bRelayoutPending = true;
        break;
    case MUCommandAction::InvertKeyValues:
        if (MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr)
            m_pScene->updateChildKeyframeItemTimes(pKeyframe, param(1) ? param(1)->getAsInt() : 0,
                                                   param(2) ? param(2)->getAsInt() : -1);
        m_bRelayoutPending = true;
        break;
    case MUCommandAction::AddKeyValue:
    case MUCommandAction::RemoveKeyValue: {
        m_bRelayoutPending = true;
        MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr;
        MUKeyValue *pKeyValue = param(1) ? param(1)->getAsKeyValueAnimation() : nullptr;
        MUAnimation *pAnimation = pKeyframe ? pKeyframe->getParent() : nullptr;
        // The message carries no timeline, so it is reached through the key value's keyframe and
        // that keyframe's animation, whose QObject parent is compared with the current timeline.
        if (!pAnimation || !pCurrent || pAnimation->parent() != pCurrent)
            break;
        if ((pInfo->cmd == MUCommandAction::AddKeyValue) != bUndo)
            m_pScene->createChildKeyframeItem(pKeyframe, pKeyValue);
        else
            m_pScene->removeChildKeyframeItem(pKeyframe, pKeyValue);
        break;
    }
    case MUCommandAction::MoveKeyValue: {
        MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr;
        MUKeyValue *pKeyValue = param(1) ? param(1)->getAsKeyValueAnimation() : nullptr;
        if (pKeyframe && pKeyValue)
            m_pScene->moveChildKeyframeItem(pKeyframe, pKeyValue);
        m_bRelayoutPending = true;
        break;
    }
    case MUCommandAction::SelectElement: {
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        // Handles only the loss of a selection: the message is sent for both directions, and the
        // element's own state tells which one it was. A selected element gets just the repaint.
        if (pElement && !pElement->isSelected())
            m_pScene->deselectElementItem(pElement);
        m_pScene->update();
        break;
    }
    case MUCommandAction::Pause:
        if (pCurrent)
            m_bRelayoutPending = true;
        break;
    case MUCommandAction::CurrentTime:
        // The relayout is flagged only when the second parameter is present and false and the
        // timeline has property animation data. Other time changes pass without one, which matters
        // because this message can come often.
        if (param(1) && !param(1)->getAsBool() && pCurrent && pCurrent->hasPropsAnimData())
            m_bRelayoutPending = true;
        break;
    case MUElementCommandAction::ChangeLocked: {
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        if (!pElement || !param(1))
            break;
        // The parameter holds the state from before this run.
        const bool bWasLocked = param(1)->getAsBool();
        // The new state is the reverse of the parameter. If it says false, the element has just
        // become locked: its item is locked and then deselected. If it says true, the item is
        // unlocked and its selection is left alone.
        m_pScene->lockElementItem(pElement, !bWasLocked);
        if (!bWasLocked)
            m_pScene->deselectElementItem(pElement);
        m_pScene->update();
        break;
    }
    case MUElementCommandAction::ChangeVisible: {
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        if (pElement && param(1) && param(1)->getAsBool())
            m_pScene->deselectElementItem(pElement);
        break;
    }
    case MUCommandAction::AddLabel:
    case MUCommandAction::RemoveLabel: {
        MUTimelineLabelPanel *pLane = m_pScene->getLabelPane();
        MUTimeline *pTimeline = param(0) ? param(0)->getAsTimeline() : nullptr;
        // A missing timeline parameter counts as the current one; only a timeline that is given
        // and differs ends the case.
        if (!pLane || !param(1) || (pTimeline && pTimeline != pCurrent))
            break;
        if ((pInfo->cmd == MUCommandAction::AddLabel) != bUndo)
            pLane->createLabelItem(param(1)->getAsString(), param(2) ? param(2)->getAsInt() : 0);
        else
            pLane->removeLabelItem(param(1)->getAsString());
        m_bRelayoutPending = true;
        break;
    }
    case MUCommandAction::RenameLabel: {
        MUTimelineLabelPanel *pLane = m_pScene->getLabelPane();
        MUTimeline *pTimeline = param(0) ? param(0)->getAsTimeline() : nullptr;
        if (!pLane || !param(1) || !param(2) || (pTimeline && pTimeline != pCurrent))
            break;
        // The action swaps its two names when it runs.
        pLane->renameLabelItem(param(2)->getAsString(), param(1)->getAsString());
        m_pScene->update();
        break;
    }
    case MUCommandAction::MoveLabel: {
        MUTimelineLabelPanel *pLane = m_pScene->getLabelPane();
        if (!pLane || !pCurrent || !param(1))
            break;
        const QString strName = param(1)->getAsString();
        // The time is read from the timeline instead of the message, so the same line serves run
        // and undo, provided the model has changed before the message is sent.
        pLane->moveLabelItem(strName, pCurrent->getLabelValue(strName));
        m_bRelayoutPending = true;
        break;
    }
    case MUCommandAction::AddEvent:
    case MUCommandAction::RemoveEvent: {
        MUEventListenerList *pList = param(0) ? param(0)->getAsEventListenerList() : nullptr;
        MUEventListener *pListener = param(2) ? param(2)->getAsEventListener() : nullptr;
        // The layer list's event icon shows whether a list has listeners.
        const bool bAdded = (pInfo->cmd == MUCommandAction::AddEvent) != bUndo;
        // The count is taken after the change, so 1 after an addition means the first listener
        // came and 0 after a removal means the last one went. Going from 2 to 3 leaves the icon
        // alone. A missing list gives -1, which matches neither test.
        const int nCount = pList ? pList->getEventListeners().size() : -1;
        if ((bAdded && nCount == 1) || (!bAdded && nCount == 0)) {
            if (MUTimelineScenePanel *pPanel = getScenePanel())
                pPanel->update();
        }
        MUTimelineTriggerPanel *pLane = m_pScene->getTriggerPane();
        if (!pList || !pListener || !pLane || pListener->getEventType() != MUEventListener::EventTrigger)
            break;
        // A list that the current timeline does not hold is skipped, unless the lane still has an
        // item for it. That exception lets a removal through when the model has already dropped
        // the trigger.
        if (pCurrent && !pCurrent->hasTrigger(pList) && !pLane->getTriggerItem(pList))
            break;
        if ((pInfo->cmd == MUCommandAction::AddEvent) != bUndo)
            pLane->createTriggerItem(pList);
        else
            pLane->removeTriggerItem(pList);
        m_bRelayoutPending = true;
        break;
    }
    case MUCommandAction::MoveTrigger: {
        MUEventListenerList *pList = param(1) ? param(1)->getAsEventListenerList() : nullptr;
        MUTimelineTriggerPanel *pLane = m_pScene->getTriggerPane();
        // The new time comes from the list itself, so run and undo share this path. Without a
        // list, a lane or an item nothing moves, yet the relayout is still flagged.
        if (MUTriggerGraphicsItem *pItem = pList && pLane ? pLane->getTriggerItem(pList) : nullptr)
            pItem->setActionTime(MUTimeline::getTriggerTime(pList));
        m_bRelayoutPending = true;
        break;
    }
    case MUCommandAction::AddPlaybackEvent:
    case MUCommandAction::RemovePlaybackEvent:
    case MUCommandAction::ChangePlaybackEvent: {
        auto *pAnimation = param(0) ? qobject_cast<MUPlaybackAnimation *>(param(0)->getAsAnimation()) : nullptr;
        MUEventListener *pListener = param(1) ? param(1)->getAsEventListener() : nullptr;
        MUTimelinePlaybackPanel *pLane = pAnimation ? m_pScene->getPlaybackPane(pAnimation->getElement()) : nullptr;
        // An action leaving the model may be freed with the command later.
        if (pListener && pInfo->cmd != MUCommandAction::ChangePlaybackEvent
            && (pInfo->cmd == MUCommandAction::AddPlaybackEvent) == bUndo)
            m_pScene->releasePlaybackEditor(pListener);
        // Stands after the editor release above on purpose: the editor must let go of the listener
        // even when the element has no pane on display.
        if (!pLane || !pListener || pLane->getPlaybackAnimation() != pAnimation)
            break;
        if (pInfo->cmd == MUCommandAction::ChangePlaybackEvent) {
            // Compares the listener's present time with the one in the message's data; a missing
            // or non-integer value counts as 0. With 500 on both sides the change concerned
            // something else, and the case ends without moving an item or flagging a relayout.
            // With 500 against 800 the item moves to 500.
            const int nTime = pListener->getEventData().value("action_time").toInt(0);
            const int nOther = param(3) ? param(3)->getAsJsonObject().value("action_time").toInt(0) : 0;
            if (nTime == nOther)
                break;
            pLane->changePlaybackTime(pListener, nTime);
        } else if ((pInfo->cmd == MUCommandAction::AddPlaybackEvent) != bUndo) {
            pLane->createPlaybackItem(pListener);
        } else {
            pLane->removePlaybackItem(pListener);
        }
        m_bRelayoutPending = true;
        break;
    }
    case MUElementCommandAction::ChangeGeometry: {
        // A symbol's size picks its layout, and with it its play length.
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        // Elements of other types get no pane here, so resizing them costs nothing. For a symbol
        // the pane is brought up to date at once, without waiting for the closing message.
        MUTimelinePlaybackPanel *pLane = pElement && pElement->getType() == MU::ElementSymbol
                                             ? m_pScene->getPlaybackPane(pElement)
                                             : nullptr;
        if (pLane) {
            pLane->syncExtent();
            pLane->update();
        }
        break;
    }
    case MUElementCommandAction::ChangeMediaDuration: {
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        MUTimelinePlaybackPanel *pLane = pElement ? m_pScene->getPlaybackPane(pElement) : nullptr;
        // A pane without items has nothing that depends on the duration, so the relayout is saved.
        if (pLane && !pLane->getPlaybackItems().isEmpty())
            m_bRelayoutPending = true;
        break;
    }
    default:
        // The caption toolbar and the layer list take their messages with
        // their own classes.
        break;
    }

    // A separate switch, because the cases above leave theirs early when a parameter is missing
    // and the list must be repainted even then. ChangeName has no case above and is handled only
    // here.
    switch (pInfo->cmd) {
    case MUCommandAction::SelectElement:
    case MUElementCommandAction::ChangeLocked:
    case MUElementCommandAction::ChangeVisible:
    case MUElementCommandAction::ChangeName:
        // Highlights, eye and lock icons and names of the layer list.
        if (MUTimelineScenePanel *pList = getScenePanel())
            pList->update();
        break;
    default:
        break;
    }

    // Messages within a command end here and leave their flags set for the closing one.
    if (pInfo->cmd != MUCommandAction::CommandFinished)
        return;
    // At most one branch runs per closing message, with the reload taking precedence over the rows
    // rebuild and that over a plain relayout.
    if (m_bReloadPending) {
        m_bReloadPending = false;
        reloadTimeline();
    } else if (m_bRowsRebuildPending) {
        m_bRowsRebuildPending = false;
        // Rebuilding the rows replaces items, so the positions have to be worked out again
        // afterwards.
        m_pScene->reload();
        relayout();
    } else if (m_bRelayoutPending) {
        m_bRelayoutPending = false;
        relayout();
    }
    // Runs for each closing message, even when no flag was set.
    updateActions();
}
