// Deleting key values of a keyframe and anchor points of a motion path. On
// a motion path every key value is carried by one key anchor (or by two
// with the same key time), so the anchors and the key values go together.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "commands/munewaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"

namespace {

// The index is stored next to the anchor. Where several anchors are removed in one command, it
// refers to the path before the command, so the callers work from high indexes down to keep the
// lower ones valid.
MUCommandAction *removeAnchorAction(MUDocument *pDocument, MUMotionPath *pPath, MUAnchorPoint *pAnchor, int nIndex)
{
    MUCommandAction *pAction = newEmptyAction(MUCommandAction::RemoveAnchorPoint, pDocument, 3);
    pAction->m_lsParams.append(new MUCmdParam(pPath, false));
    pAction->m_lsParams.append(new MUCmdParam(pAnchor, false));
    pAction->m_lsParams.append(new MUCmdParam(nIndex));
    return pAction;
}

// A negative time turns the anchor into a plain point, and a time of zero or more makes it a key
// anchor.
MUCommandAction *anchorKeyTimeAction(MUDocument *pDocument, MUMotionPath *pPath, MUAnchorPoint *pAnchor, int nTime)
{
    MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeAnchorKeyTime, pDocument, 1);
    pAction->m_lsParams.append(new MUCmdParam(pPath, false));
    pAction->m_lsParams.append(new MUCmdParam(pAnchor, false));
    pAction->m_lsParams.append(new MUCmdParam(nTime));
    return pAction;
}

// Sets the position and both control points together, so a caller that changes one control point
// must pass the other values as they are.
MUCommandAction *anchorDataAction(MUDocument *pDocument, MUMotionPath *pPath, MUAnchorPoint *pAnchor,
                                  const QPointF &ptPosition, const QPointF &ptControl1, const QPointF &ptControl2)
{
    MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeAnchorPoint, pDocument, 1);
    pAction->m_lsParams.append(new MUCmdParam(pPath, false));
    pAction->m_lsParams.append(new MUCmdParam(pAnchor, false));
    pAction->addParam(ptPosition)->addParam(ptControl1)->addParam(ptControl2);
    return pAction;
}

// A key value has two sides, which differ where two anchors share its key time. Passing the same
// value twice joins them.
MUCommandAction *changeKeyValueAction(MUDocument *pDocument, MUKeyframe *pKeyframe, MUKeyValue *pKeyValue,
                                      const QVariant &vValue, const QVariant &vValueMinus)
{
    MUCommandAction *pAction = newEmptyAction(MUCommandAction::ChangeKeyValue, pDocument, 1);
    pAction->m_lsParams.append(new MUCmdParam(pKeyframe, false));
    pAction->m_lsParams.append(new MUCmdParam(pKeyValue, false));
    pAction->m_lsParams.append(new MUCmdParam(vValue));
    pAction->m_lsParams.append(new MUCmdParam(vValueMinus));
    return pAction;
}

MUCommandAction *removeKeyValueAction(MUDocument *pDocument, MUKeyframe *pKeyframe, MUKeyValue *pKeyValue)
{
    MUCommandAction *pAction = newEmptyAction(MUCommandAction::RemoveKeyValue, pDocument, 1);
    pAction->m_lsParams.append(new MUCmdParam(pKeyframe, false));
    pAction->m_lsParams.append(new MUCmdParam(pKeyValue, false));
    return pAction;
}

} // namespace

// Adds nothing when the keyframe, its path or the anchor at that index is missing.
void MUCommand::prepairToDeleteAnchorPoint(MUMotionPathKeyframe *pKeyframe, int nIndex)
{
    MUMotionPath *pPath = pKeyframe ? pKeyframe->getMotionPath() : nullptr;
    MUAnchorPoint *pAnchor = pPath ? pPath->getAnchorPointAt(nIndex) : nullptr;
    if (!pAnchor)
        return;
    addAction(removeAnchorAction(m_pDocument, pPath, pAnchor, nIndex));
}

// Handles one anchor in order of cases: a plain point, one of two carriers of a key value, then
// the only carrier, inside the path or at an end. Just the last case can also remove the key
// value, and with it the whole keyframe when no other key value is left.
void MUCommand::createActionsToDeleteAnchorPoint(MUTimeline *pTimeline, MUMotionPathKeyframe *pKeyframe, int nIndex,
                                                 QPair<int, int> layout)
{
    MUMotionPath *pPath = pKeyframe ? pKeyframe->getMotionPath() : nullptr;
    MUAnchorPoint *pAnchor = pPath ? pPath->getAnchorPointAt(nIndex) : nullptr;
    if (!pAnchor)
        return;
    // A plain point of the path carries no key value.
    MUKeyValue *pKeyValue = pAnchor->getKeyTime() >= 0 ? pKeyframe->getKeyValue(pAnchor->getKeyTime()) : nullptr;
    // Also reached by an anchor whose key time has no key value in the keyframe. In both cases
    // only the anchor goes.
    if (!pKeyValue) {
        prepairToDeleteAnchorPoint(pKeyframe, nIndex);
        return;
    }

    const QList<int> lsCarriers = pPath->getKeyPointIndexes(pKeyValue->getTime());
    if (lsCarriers.size() == 2) {
        // The other anchor keeps the key value; its two sides become one.
        prepairToDeleteAnchorPoint(pKeyframe, nIndex);
        // The first anchor of the pair stands for the minus side and the second for the plain
        // value, and the side of the anchor that stays is kept. With carriers 3 and 4, deleting 3
        // keeps getValue() and deleting 4 keeps getValueMinus().
        const QVariant vKept = lsCarriers.first() == nIndex ? pKeyValue->getValue() : pKeyValue->getValueMinus();
        addAction(changeKeyValueAction(m_pDocument, pKeyframe, pKeyValue, vKept, vKept));
        return;
    }

    const QList<MUAnchorPoint *> &lsAnchors = pPath->getAnchorPoints();
    const int nLast = lsAnchors.size() - 1;
    if (lsAnchors.size() == 1) {
        prepairToDeleteAnchorPoint(pKeyframe, 0);
    } else if (nIndex != 0 && nIndex != nLast) {
        prepairToDeleteAnchorPoint(pKeyframe, nIndex);
    } else {
        prepairToDeleteAnchorPoint(pKeyframe, nIndex);
        // The neighbour towards the inside of the path. With five anchors, deleting index 4 gives
        // 3 and deleting index 0 gives 1. The size test above guarantees that there is a second
        // anchor.
        MUAnchorPoint *pNext = lsAnchors.at(nIndex != 0 ? nIndex - 1 : 1);
        // If the neighbour is a key anchor, it already has a key value of its own and can be the
        // end as it stands. The deleted anchor's key value is then removed below.
        if (pNext->getKeyTime() < 0) {
            // The end of the path moves to the plain point next to it, which
            // becomes the key anchor of the same key value.
            addAction(anchorKeyTimeAction(m_pDocument, pPath, pNext, pAnchor->getKeyTime()));
            const QPointF ptPosition = pNext->getPosition();
            // The new end has a segment on one side only. The control point facing the path is
            // kept, and the one facing outwards collapses onto the position.
            if (nIndex != 0)
                addAction(anchorDataAction(m_pDocument, pPath, pNext, ptPosition, pNext->getControlPoint1(),
                                           ptPosition));
            else
                addAction(anchorDataAction(m_pDocument, pPath, pNext, ptPosition, ptPosition,
                                           pNext->getControlPoint2()));
            // The key value keeps its time but takes the new end position on both sides. The
            // return matters, as the code below would remove this key value.
            addAction(changeKeyValueAction(m_pDocument, pKeyframe, pKeyValue, ptPosition, ptPosition));
            return;
        }
    }

    addAction(removeKeyValueAction(m_pDocument, pKeyframe, pKeyValue));
    // The count still includes the key value whose removal was just recorded, so 1 means that it
    // was the last one.
    if (pKeyframe->getKeyValues().size() != 1)
        return;
    MUAnimation *pAnimation = pKeyframe->getParent();
    MUElement *pElement = pAnimation ? pAnimation->getElement() : nullptr;
    QObject *pTarget = pKeyframe->getTargetObject();
    // The static value is what the animated property holds at this moment, or an invalid value
    // without a target object.
    const QVariant vCurrent = pTarget ? pTarget->property(pKeyframe->getPropertyName().constData()) : QVariant();
    MUCommandAction *pRemove = newEmptyAction(MUCommandAction::RemoveKeyframe, m_pDocument, 1);
    pRemove->m_lsParams.append(new MUCmdParam(static_cast<MUKeyframe *>(pKeyframe), false));
    pRemove->m_lsParams.append(new MUCmdParam(pElement, false));
    pRemove->m_lsParams.append(new MUCmdParam(pTimeline, false));
    pRemove->m_lsParams.append(new MUCmdParam(layout));
    pRemove->m_lsParams.append(new MUCmdParam(vCurrent));
    addAction(pRemove);
}

// Works in three steps: the anchors of a motion path, then the key values, then the keyframe
// itself if none of its key values is left. Other kinds of keyframe skip the first step.
void MUCommand::createActionsToDeleteKeyValues(MUTimeline *pTimeline, MUKeyframe *pKeyframe,
                                               const QList<MUKeyValue *> &lsKeyValues, QPair<int, int> layout)
{
    if (!pKeyframe)
        return;
    auto *pMotionKeyframe = qobject_cast<MUMotionPathKeyframe *>(pKeyframe);
    MUMotionPath *pPath = pMotionKeyframe ? pMotionKeyframe->getMotionPath() : nullptr;
    if (pKeyframe->getType() == MU::PropLocation && pPath) {
        const QList<MUAnchorPoint *> lsAnchors = pPath->getAnchorPoints();
        const QList<MUAnchorPoint *> lsKeys = pPath->getKeyPoints();

        // The anchors that carry the deleted key values.
        QList<MUAnchorPoint *> lsDeleted;
        // Matching by key time collects both anchors where two share the time, so a pair is
        // treated as a whole.
        for (MUKeyValue *pKeyValue : lsKeyValues) {
            if (!pKeyValue)
                continue;
            for (MUAnchorPoint *pAnchor : lsAnchors) {
                if (pAnchor->getKeyTime() == pKeyValue->getTime())
                    lsDeleted.append(pAnchor);
            }
        }

        // The deleted key anchors at the ends of the path: those anchors go
        // with the plain points up to the next key anchor that stays.
        QList<MUAnchorPoint *> lsEnds;
        // Counts back over the deleted key anchors at the end of the path, then forward over those
        // at the start. With key anchors A, B, C, D and all but B deleted, nFrom stops at 2, which
        // gives C and D, and the second walk adds A.
        int nFrom = lsKeys.size();
        while (nFrom > 0 && lsDeleted.contains(lsKeys.at(nFrom - 1)))
            --nFrom;
        lsEnds = lsKeys.mid(nFrom);
        // With nFrom at 0 every key anchor is deleted and already in the list, and a walk from the
        // start would add them all again.
        if (nFrom > 0) {
            int nTo = 0;
            while (nTo < lsKeys.size() && lsDeleted.contains(lsKeys.at(nTo)))
                ++nTo;
            lsEnds.append(lsKeys.mid(0, nTo));
        }

        // Goes backwards so that, with key values given in time order, anchors later in the path
        // are removed first and the stored indexes stay right for the rest.
        for (int d = lsDeleted.size() - 1; d >= 0; --d) {
            MUAnchorPoint *pAnchor = lsDeleted.at(d);
            if (!lsEnds.contains(pAnchor)) {
                // Inside the path the anchor stays as a plain point.
                addAction(anchorKeyTimeAction(m_pDocument, pPath, pAnchor, -1));
                continue;
            }
            const int nIndex = lsAnchors.indexOf(pAnchor);
            const int nKey = lsKeys.indexOf(pAnchor);
            // True only for the last anchor of the run at the start, because in the run at the end
            // each following key anchor is deleted too.
            if (nKey >= 0 && nKey + 1 < lsKeys.size() && !lsEnds.contains(lsKeys.at(nKey + 1))) {
                // The anchor ends the deleted run at the start of the path:
                // the next key anchor becomes the first anchor.
                MUAnchorPoint *pNextKey = lsKeys.at(nKey + 1);
                const int nNextIndex = lsAnchors.indexOf(pNextKey);
                // Nothing leads into the new first anchor any more, so its first control point
                // collapses onto its position.
                addAction(anchorDataAction(m_pDocument, pPath, pNextKey, pNextKey->getPosition(),
                                           pNextKey->getPosition(), pNextKey->getControlPoint2()));
                // Removes the plain points between the two key anchors from the far side. With the
                // deleted anchor at 2 and the next key anchor at 5, indexes 4 and 3 go here, and 2
                // goes after the loop.
                for (int i = nNextIndex - 1; i > nIndex; --i)
                    addAction(removeAnchorAction(m_pDocument, pPath, lsAnchors.at(i), i));
            }
            addAction(removeAnchorAction(m_pDocument, pPath, pAnchor, nIndex));
            // Back towards the start, the plain points go up to the key
            // anchor before, which becomes the last anchor when it stays.
            for (int i = nIndex - 1; i >= 0; --i) {
                MUAnchorPoint *pBefore = lsAnchors.at(i);
                // The walk stops at the previous key anchor. If that one is deleted as well, it is
                // dealt with on its own turn of the outer loop. With key anchors at 0, 3 and 6 and
                // the last deleted, 6, 5 and 4 are removed, and 3 loses its outgoing control
                // point.
                if (pBefore->getKeyTime() >= 0) {
                    if (!lsEnds.contains(pBefore))
                        addAction(anchorDataAction(m_pDocument, pPath, pBefore, pBefore->getPosition(),
                                                   pBefore->getControlPoint1(), pBefore->getPosition()));
                    break;
                }
                if (i == 0)
                    break;
                addAction(removeAnchorAction(m_pDocument, pPath, pBefore, i));
            }
        }
    }

    for (int k = lsKeyValues.size() - 1; k >= 0; --k) {
        if (lsKeyValues.at(k))
            addAction(removeKeyValueAction(m_pDocument, pKeyframe, lsKeyValues.at(k)));
    }
    // Compares lengths only, so the list should name each key value once and hold no nulls. If
    // three of three key values go, the keyframe goes too, and createActionsToRemoveKeyframe works
    // out the static value that remains.
    if (lsKeyValues.size() == pKeyframe->getKeyValues().size())
        createActionsToRemoveKeyframe(pTimeline, pKeyframe, layout);
}
