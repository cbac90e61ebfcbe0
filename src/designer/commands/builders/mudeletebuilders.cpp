// Deleting elements together with their animations on every timeline of
// the scene, in every layout, so that undo brings both back together.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/elements/muelement.h"

namespace {

// Every layout key of the symbol being edited, the base layout first.
QVector<QPair<int, int>> editedLayouts(MUDocument *pDocument)
{
    MUSymbol *pSymbol = pDocument ? pDocument->getCurrentSymbol() : nullptr;
    MUBreakpointManager *pBreakpoints = pSymbol ? pSymbol->getBreakpointManager() : nullptr;
    if (!pBreakpoints)
        return QVector<QPair<int, int>>{qMakePair(0, 0)};
    return pBreakpoints->getAllBreakpointIds(true);
}

} // namespace

void MUCommand::createActionsForDeleteElements(const QList<MUElement *> &lsElements, MUScene *pScene,
                                               bool bMergeIntoGroups, bool bRemoveAnimationsAsTree)
{
    if (!pScene)
        return;
    QList<MUElement *> lsToDelete = lsElements;
    if (bMergeIntoGroups)
        replaceElementsByGroupParent(lsToDelete);
    MUTimelineManager *pTimelines = pScene->getTimelineManager();
    const QList<MUTimeline *> lsTimelines = pTimelines ? pTimelines->getTimelines() : QList<MUTimeline *>();
    const QVector<QPair<int, int>> vLayouts = editedLayouts(m_pDocument);
    for (MUElement *pElement : qAsConst(lsToDelete)) {
        if (!pElement)
            continue;
        auto *pDeselect = new MUCommandAction(MUCommandAction::SelectElement, m_pDocument, 2, false);
        pDeselect->m_lsParams.append(new MUCmdParam(pElement, false));
        pDeselect->m_lsParams.append(new MUCmdParam(false));
        addAction(pDeselect);

        for (MUTimeline *pTimeline : lsTimelines) {
            if (bRemoveAnimationsAsTree) {
                createActionsForDeleteAnimationGroup(pElement, pTimeline);
                continue;
            }
            for (const QPair<int, int> &layout : vLayouts)
                createActionsForDeleteAnimation(pTimeline->getAnimation(pElement, layout), pTimeline, layout);
        }

        auto *pRemove = new MUCommandAction(MUCommandAction::RemoveElement, m_pDocument, 4, false);
        pRemove->m_lsParams.append(new MUCmdParam(pElement, false));
        // Replaced by the element's index when the action runs.
        pRemove->m_lsParams.append(new MUCmdParam(-1));
        pRemove->m_lsParams.append(new MUCmdParam(pScene, false));
        if (MUElement *pParent = pElement->getParent())
            pRemove->m_lsParams.append(new MUCmdParam(pParent, false));
        addAction(pRemove);
    }
}

void MUCommand::createActionsForDeleteElement(MUElement *pElement, MUScene *pScene, bool bMergeIntoGroups,
                                              bool bRemoveAnimationsAsTree)
{
    createActionsForDeleteElements(QList<MUElement *>{pElement}, pScene, bMergeIntoGroups,
                                   bRemoveAnimationsAsTree);
}

void MUCommand::replaceElementsByGroupParent(QList<MUElement *> &lsElements)
{
    bool bChanged = true;
    while (bChanged) {
        bChanged = false;
        QList<MUElement *> lsGroups;
        for (MUElement *pElement : qAsConst(lsElements)) {
            MUElement *pParent = pElement ? pElement->getParent() : nullptr;
            if (pParent && pParent->getType() == MU::ElementGroup && !lsGroups.contains(pParent))
                lsGroups.append(pParent);
        }
        for (MUElement *pGroup : qAsConst(lsGroups)) {
            const QList<MUElement *> lsChildren = pGroup->getChildren();
            bool bComplete = true;
            for (MUElement *pChild : lsChildren) {
                if (!lsElements.contains(pChild)) {
                    bComplete = false;
                    break;
                }
            }
            if (!bComplete)
                continue;
            for (MUElement *pChild : lsChildren)
                lsElements.removeOne(pChild);
            lsElements.append(pGroup);
            bChanged = true;
        }
    }
}

void MUCommand::createActionsForDeleteAnimationGroup(MUElement *pElement, MUTimeline *pTimeline)
{
    if (!pElement || !pTimeline)
        return;
    if (pElement->getType() == MU::ElementGroup) {
        const QList<MUElement *> lsChildren = pElement->getChildren();
        for (MUElement *pChild : lsChildren)
            createActionsForDeleteAnimationGroup(pChild, pTimeline);
    }
    const QVector<QPair<int, int>> vLayouts = editedLayouts(m_pDocument);
    for (const QPair<int, int> &layout : vLayouts)
        createActionsForDeleteAnimation(pTimeline->getAnimation(pElement, layout), pTimeline, layout);
}

void MUCommand::createActionsForDeleteAnimation(MUAnimation *pAnimation, MUTimeline *pTimeline,
                                                QPair<int, int> layout)
{
    if (!pAnimation)
        return;
    auto *pAction = new MUCommandAction(MUCommandAction::RemoveAnimation, m_pDocument, 3, false);
    pAction->m_lsParams.append(new MUCmdParam(pAnimation, false));
    pAction->m_lsParams.append(new MUCmdParam(pTimeline, false));
    pAction->m_lsParams.append(new MUCmdParam(layout));
    addAction(pAction);
}
