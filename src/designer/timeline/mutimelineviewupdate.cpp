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
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinescenepanel.h"
#include "timeline/mutimelineviewgraphicsscene.h"

#include <QScrollBar>

namespace {

MUCmdParam *paramAt(const MUUpdateViewInfo *pInfo, int nIndex)
{
    return pInfo->params && nIndex < pInfo->params->size() ? pInfo->params->at(nIndex) : nullptr;
}

} // namespace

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

void MUTimelineView::handleDocumentChanged(QObject *pUpdateInfo)
{
    auto *pInfo = dynamic_cast<MUUpdateViewInfo *>(pUpdateInfo);
    if (!pInfo)
        return;
    const bool bUndo = pInfo->isUndoCmd;
    auto param = [pInfo](int i) { return paramAt(pInfo, i); };
    MUTimeline *pCurrent = m_pCurrentTimeline;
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
        if (getCaptionPanel())
            getCaptionPanel()->changeTimelineName(param(0) ? param(0)->getAsTimeline() : nullptr);
        break;
    case MUCommandAction::ChangeMainTimeline:
        if (getCaptionPanel())
            getCaptionPanel()->loadTimelineList();
        break;
    case MUCommandAction::AddAnimation:
    case MUCommandAction::RemoveAnimation: {
        m_bRelayoutPending = true;
        MUAnimation *pAnimation = param(0) ? param(0)->getAsAnimation() : nullptr;
        MUTimeline *pTimeline = param(1) ? param(1)->getAsTimeline() : nullptr;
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
        if ((pInfo->cmd == MUCommandAction::AddKeyframe) != bUndo)
            m_pScene->createKeyframeItem(pKeyframe, pElement);
        else
            m_pScene->removeKeyframeItem(pKeyframe, pElement);
        m_pScene->updateElementItemVisible(pElement);
        break;
    }
    case MUCommandAction::ShiftKeyValues:
        if (MUKeyframe *pKeyframe = param(0) ? param(0)->getAsKeyframeAnimation() : nullptr)
            m_pScene->moveKeyframeItem(pKeyframe);
        m_bRelayoutPending = true;
        break;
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
        if (param(1) && !param(1)->getAsBool() && pCurrent && pCurrent->hasPropsAnimData())
            m_bRelayoutPending = true;
        break;
    case MUElementCommandAction::ChangeLocked: {
        MUElement *pElement = param(0) ? param(0)->getAsElement() : nullptr;
        if (!pElement || !param(1))
            break;
        // The parameter holds the state from before this run.
        const bool bWasLocked = param(1)->getAsBool();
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
    default:
        // Labels, triggers, playback lanes, the caption toolbar and the
        // layer list take their messages with their own classes.
        break;
    }

    switch (pInfo->cmd) {
    case MUCommandAction::SelectElement:
    case MUCommandAction::AddEvent:
    case MUCommandAction::RemoveEvent:
    case MUElementCommandAction::ChangeLocked:
    case MUElementCommandAction::ChangeVisible:
    case MUElementCommandAction::ChangeName:
        // Highlights, event, eye and lock icons and names of the layer list.
        if (MUTimelineScenePanel *pList = getScenePanel())
            pList->update();
        break;
    default:
        break;
    }

    if (pInfo->cmd != MUCommandAction::CommandFinished)
        return;
    if (m_bReloadPending) {
        m_bReloadPending = false;
        reloadTimeline();
    } else if (m_bRowsRebuildPending) {
        m_bRowsRebuildPending = false;
        m_pScene->reload();
        relayout();
    } else if (m_bRelayoutPending) {
        m_bRelayoutPending = false;
        relayout();
    }
    updateActions();
}
