// Inserting a key anchor into a motion path without changing the path's
// shape: the curve the anchor lands on is split where the element is at the
// anchor's key time.
#include "commands/mucommand.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"

#include <QEasingCurve>
#include <QLineF>
#include <QtMath>

namespace {

MUCommandAction *newInsertAction(MUMotionPath *pPath, MUAnchorPoint *pAnchor, int nIndex)
{
    auto *pAction = new MUCommandAction(MUCommandAction::AddAnchorPoint, nullptr, 3, false);
    // The point belongs to the action until the path takes it.
    pAction->m_lsParams << new MUCmdParam(pPath, false) << new MUCmdParam(pAnchor, true) << new MUCmdParam(nIndex);
    return pAction;
}

MUCommandAction *newChangeAction(MUMotionPath *pPath, MUAnchorPoint *pAnchor, const QPointF &ptPosition,
                                 const QPointF &ptControl1, const QPointF &ptControl2)
{
    auto *pAction = new MUCommandAction(MUCommandAction::ChangeAnchorPoint, nullptr, 5, false);
    pAction->m_lsParams << new MUCmdParam(pPath, false) << new MUCmdParam(pAnchor, false)
                        << new MUCmdParam(ptPosition) << new MUCmdParam(ptControl1) << new MUCmdParam(ptControl2);
    return pAction;
}

bool isFinitePoint(const QPointF &pt)
{
    return qIsFinite(pt.x()) && qIsFinite(pt.y());
}

// Length of the polyline from the anchor through the cached points of the
// stretch that starts at it.
double stretchLength(const MUMotionPath *pPath, int nIndex)
{
    const QList<MUAnchorPoint *> &lsAnchors = pPath->getAnchorPoints();
    const QList<QList<QPointF> *> &lsCurves = pPath->getCubicBezierCurves();
    if (nIndex < 0 || nIndex >= lsAnchors.size() || nIndex >= lsCurves.size() || !lsCurves.at(nIndex))
        return 0.0;
    double dLength = 0.0;
    QPointF ptLast = lsAnchors.at(nIndex)->getPosition();
    for (const QPointF &pt : *lsCurves.at(nIndex)) {
        dLength += QLineF(ptLast, pt).length();
        ptLast = pt;
    }
    return dLength;
}

// The keyframe's segment that runs from key time nTimeA: the segments
// follow the distinct key times of the path's key anchors, after the head.
MUKeyframeSegment *segmentFrom(const MUMotionPathKeyframe *pKeyframe, const QList<MUAnchorPoint *> &lsAnchors,
                               int nTimeA)
{
    int nDistinct = 0;
    bool bHavePrevious = false;
    int nPrevious = 0;
    for (MUAnchorPoint *pAnchor : lsAnchors) {
        const int nTime = pAnchor->getKeyTime();
        if (nTime < 0)
            continue;
        if (!bHavePrevious || nTime != nPrevious)
            ++nDistinct;
        bHavePrevious = true;
        nPrevious = nTime;
        if (nTime == nTimeA)
            break;
    }
    // Child 0 is the head; the segment after the k-th distinct time is child k.
    const int nChild = nDistinct;
    if (nChild < 1 || nChild >= pKeyframe->animationCount())
        return nullptr;
    return qobject_cast<MUKeyframeSegment *>(pKeyframe->animationAt(nChild));
}

} // namespace

QList<MUCommandAction *> MUCommand::createActionsToAddKeyAnchorPoint(MUMotionPathKeyframe *pKeyframe,
                                                                     MUAnchorPoint *pAnchor, int nIndex)
{
    QList<MUCommandAction *> lsActions;
    MUMotionPath *pPath = pKeyframe ? pKeyframe->getMotionPath() : nullptr;
    if (!pPath || !pAnchor)
        return lsActions;

    const QList<MUAnchorPoint *> &lsAnchors = pPath->getAnchorPoints();
    auto insertOnly = [&]() {
        lsActions << newInsertAction(pPath, pAnchor, nIndex);
        return lsActions;
    };
    if (nIndex < 1 || nIndex >= lsAnchors.size())
        return insertOnly();

    // The pair of consecutive key anchors whose times bracket the new time.
    const int nTime = pAnchor->getKeyTime();
    int nA = -1;
    int nB = -1;
    int nPreviousKey = -1;
    for (int j = 0; j < lsAnchors.size(); ++j) {
        const int nKeyTime = lsAnchors.at(j)->getKeyTime();
        if (nKeyTime < 0)
            continue;
        if (nPreviousKey >= 0 && lsAnchors.at(nPreviousKey)->getKeyTime() < nTime && nTime < nKeyTime) {
            nA = nPreviousKey;
            nB = j;
            break;
        }
        nPreviousKey = j;
    }
    if (nA < 0)
        return insertOnly();
    const int nTimeA = lsAnchors.at(nA)->getKeyTime();
    const int nTimeB = lsAnchors.at(nB)->getKeyTime();

    MUKeyframeSegment *pSegment = segmentFrom(pKeyframe, lsAnchors, nTimeA);
    if (!pSegment || !pSegment->hasTransition())
        return insertOnly();

    // Share of the path length between the two key anchors covered at nTime.
    const double dEased = pSegment->easingCurve().valueForProgress(double(nTime - nTimeA) / double(nTimeB - nTimeA));

    // The new anchor must go into one of the stretches between A and B, and
    // those must have a length, or there is no place on the curve to split.
    if (nIndex - 1 < nA || nIndex - 1 > nB - 1)
        return insertOnly();
    double dTotal = 0.0;
    double dBefore = 0.0;
    double dAfter = 0.0;
    for (int j = nA; j < nB; ++j) {
        if (j == nIndex - 1)
            dBefore = dTotal;
        dTotal += stretchLength(pPath, j);
        if (j == nIndex - 1)
            dAfter = dTotal;
    }
    if (dTotal <= 0.0 || dAfter - dBefore <= 0.0)
        return insertOnly();

    const double dStart = dBefore / dTotal;
    const double dEnd = dAfter / dTotal;
    const double dU = qBound(0.0, (dEased - dStart) / (dEnd - dStart), 1.0);
    if (!qIsFinite(dU))
        return insertOnly();

    // de Casteljau split of the cubic from A to B at u.
    MUAnchorPoint *pA = lsAnchors.at(nIndex - 1);
    MUAnchorPoint *pB = lsAnchors.at(nIndex);
    const QPointF pt0 = pA->getPosition();
    const QPointF pt1 = pA->getControlPoint2();
    const QPointF pt2 = pB->getControlPoint1();
    const QPointF pt3 = pB->getPosition();
    const double dV = 1.0 - dU;
    const QPointF ptQ0 = dV * pt0 + dU * pt1;
    const QPointF ptQ1 = dV * pt1 + dU * pt2;
    const QPointF ptQ2 = dV * pt2 + dU * pt3;
    const QPointF ptR0 = dV * ptQ0 + dU * ptQ1;
    const QPointF ptR1 = dV * ptQ1 + dU * ptQ2;
    const QPointF ptS = dV * ptR0 + dU * ptR1;

    // The new anchor keeps its given position; its handles are those of the
    // split point moved by the same offset.
    const QPointF ptOffset = pAnchor->getPosition() - ptS;
    const QPointF ptControl1 = ptR0 + ptOffset;
    const QPointF ptControl2 = ptR1 + ptOffset;
    if (!isFinitePoint(ptQ0) || !isFinitePoint(ptQ2) || !isFinitePoint(ptControl1) || !isFinitePoint(ptControl2))
        return insertOnly();
    pAnchor->setControlPoint1(ptControl1);
    pAnchor->setControlPoint2(ptControl2);

    lsActions << newChangeAction(pPath, pA, pA->getPosition(), pA->getControlPoint1(), ptQ0);
    lsActions << newChangeAction(pPath, pB, pB->getPosition(), ptQ2, pB->getControlPoint2());
    lsActions << newInsertAction(pPath, pAnchor, nIndex);
    return lsActions;
}
