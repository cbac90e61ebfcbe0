/*
 * Moves an element along a bezier path by turning a time into a position. locate() finds the key
 * anchors around the time, easedFraction() applies the segment's transition and curve, and
 * getValue() follows the path between the anchors by length. Playback through updateCurrentTime()
 * and seeking through valueAt() both end in getValue(). Anchors with a negative key time only
 * shape the path. Segments are found by counting distinct key times, so the path and the keys must
 * keep the same times.
 */
#include "model/animation/mumotionpathkeyframe.h"

#include "model/animation/mukeyframesegment.h"
#include "model/animation/mumotionpath.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"

#include <QPainterPath>

MUMotionPathKeyframe::MUMotionPathKeyframe(MUElement* pElement, QPair<int, int> layout)
    : MUKeyframe(MU::PropLocation, pElement, layout)
    , m_pMotionPath(new MUMotionPath(this))
{
}

MUMotionPathKeyframe::MUMotionPathKeyframe(QObject* pTarget)
    : MUKeyframe(MU::PropLocation, pTarget, QString())
    , m_pMotionPath(new MUMotionPath(this))
{
}

MUMotionPathKeyframe::~MUMotionPathKeyframe()
{
    // The path holds the keyframe only as a back pointer, so it has to be freed here.
    delete m_pMotionPath;
}

MUMotionPathKeyframe::Stretch MUMotionPathKeyframe::locate(int nTime) const
{
    // For key times 0, -1, 100, 300 and time 200 the result is nA 2, nB 3 and nCounter 2. The
    // counter starts at -1, so it ends as a zero-based index among the distinct key times.
    Stretch stretch;
    QList<MUAnchorPoint*> const& lsAnchors = m_pMotionPath->getAnchorPoints();
    bool bHavePrevious = false;
    int nPreviousTime = 0;
    for (int i = 0; i < lsAnchors.size(); ++i) {
        int const nKeyTime = lsAnchors.at(i)->getKeyTime();
        if (nKeyTime < 0)
            continue;
        // Neighbouring key anchors that share a time count as one key.
        if (!bHavePrevious || nKeyTime != nPreviousTime)
            ++stretch.nCounter;
        bHavePrevious = true;
        nPreviousTime = nKeyTime;
        if (nKeyTime == nTime) {
            int j = i;
            // At a jump several anchors share the time; the last of them gives the position from
            // then on.
            while (j + 1 < lsAnchors.size() && lsAnchors.at(j + 1)->getKeyTime() == nTime)
                ++j;
            stretch.nEqual = j + 1;
            return stretch;
        }
        if (nKeyTime < nTime) {
            stretch.nA = i;
        } else {
            stretch.nB = i;
            return stretch;
        }
    }
    return stretch;
}

double MUMotionPathKeyframe::easedFraction(Stretch const& stretch, int nTime) const
{
    // Needs both nA and nB set. The result -1 cannot be confused with an eased value, which is at
    // least 0.
    MUKeyframeSegment* pSegment = segmentAt(stretch.nCounter);
    if (!pSegment || !pSegment->hasTransition())
        return -1.0;
    QList<MUAnchorPoint*> const& lsAnchors = m_pMotionPath->getAnchorPoints();
    int const nTimeA = lsAnchors.at(stretch.nA)->getKeyTime();
    int const nTimeB = lsAnchors.at(stretch.nB)->getKeyTime();
    double const dFraction = double(nTime - nTimeA) / double(nTimeB - nTimeA);
    // Overshooting easings (back, elastic) would leave the path, where a
    // painter path answers (0,0): the element stops at the path's ends.
    return qBound(0.0, pSegment->easingCurve().valueForProgress(dFraction), 1.0);
}

QVariant MUMotionPathKeyframe::getValue(int nTime) const
{
    QList<MUAnchorPoint*> const& lsAnchors = m_pMotionPath->getAnchorPoints();
    if (lsAnchors.isEmpty())
        return QPointF(0, 0);
    if (nTime < lsAnchors.first()->getKeyTime())
        return lsAnchors.first()->getPosition();
    if (nTime >= lsAnchors.last()->getKeyTime())
        return lsAnchors.last()->getPosition();

    Stretch const stretch = locate(nTime);
    if (stretch.nEqual >= 0)
        return lsAnchors.at(stretch.nEqual - 1)->getPosition();
    // Reached when the path begins with anchors that have no key time and nTime lies before the
    // first key.
    if (stretch.nA < 0)
        return lsAnchors.first()->getPosition();
    if (stretch.nB < 0)
        return lsAnchors.last()->getPosition();

    double const dEased = easedFraction(stretch, nTime);
    if (dEased < 0)
        return lsAnchors.at(stretch.nA)->getPosition();

    QList<QList<QPointF>*> const& lsCurves = m_pMotionPath->getCubicBezierCurves();
    QPainterPath path(lsAnchors.at(stretch.nA)->getPosition());
    // Curve j leads from anchor j to anchor j + 1, so a stretch from 2 to 5 takes curves 2, 3 and
    // 4.
    for (int j = stretch.nA; j < stretch.nB && j < lsCurves.size(); ++j) {
        if (!lsCurves.at(j))
            continue;
        for (QPointF const& pt : *lsCurves.at(j))
            path.lineTo(pt);
    }
    // The path has only straight pieces, so the percentage is a true share of its length.
    return path.pointAtPercent(dEased);
}

// Finds where to insert an anchor for nTime so that key times stay in order and the anchor lands
// on the piece the element is crossing then.
int MUMotionPathKeyframe::getNewAnchorPointIndex(int nTime) const
{
    QList<MUAnchorPoint*> const& lsAnchors = m_pMotionPath->getAnchorPoints();
    int const n = lsAnchors.size();
    if (n == 0 || nTime < lsAnchors.first()->getKeyTime())
        return 0;
    if (nTime >= lsAnchors.last()->getKeyTime())
        return n;

    Stretch const stretch = locate(nTime);
    if (stretch.nEqual >= 0)
        return stretch.nEqual;
    if (stretch.nA < 0)
        return 0;
    if (stretch.nB < 0)
        return n;
    MUKeyframeSegment* pSegment = segmentAt(stretch.nCounter);
    if (!pSegment)
        return stretch.nA;
    if (!pSegment->hasTransition())
        return stretch.nA + 1;

    double const dEased = easedFraction(stretch, nTime);
    QList<QList<QPointF>*> const& lsCurves = m_pMotionPath->getCubicBezierCurves();
    QList<double> lsLengths;
    double dTotal = 0.0;
    for (int j = stretch.nA; j < stretch.nB; ++j) {
        QPainterPath piece(lsAnchors.at(j)->getPosition());
        if (j < lsCurves.size() && lsCurves.at(j)) {
            for (QPointF const& pt : *lsCurves.at(j))
                piece.lineTo(pt);
        }
        lsLengths.append(piece.length());
        dTotal += piece.length();
    }
    // Without length there is no share to compare, and the division below would fail.
    if (dTotal <= 0.0)
        return stretch.nB;
    double dRunning = 0.0;
    for (int k = 0; k < lsLengths.size(); ++k) {
        dRunning += lsLengths.at(k);
        // With pieces of 30 and 70 and an eased value of 0.5, the shares 0.3 and 1.0 select the
        // second piece, index nA + 2. At exactly 1.0 no share is greater, and the loop falls
        // through to nB.
        if (dRunning / dTotal > dEased)
            return stretch.nA + 1 + k;
    }
    return stretch.nB;
}

bool MUMotionPathKeyframe::valueAt(int nTime, QVariant& value) const
{
    if (!getTargetObject())
        return false;
    value = getValue(clampedTime(nTime));
    return true;
}

void MUMotionPathKeyframe::updateCurrentTime(int nCurrentTime)
{
    if (QObject* pTarget = getTargetObject())
        pTarget->setProperty(getPropertyName().constData(), getValue(nCurrentTime));
}

void MUMotionPathKeyframe::moveAllKeyValues(int nDelta)
{
    // The same clamped shift for the path and the keys, so both stay in step.
    nDelta = getClampedTimeShift(nDelta);
    for (MUAnchorPoint* pAnchor : m_pMotionPath->getAnchorPoints()) {
        // A negative time marks an anchor without a key; shifting -1 by 50 would turn it into a
        // key at 49.
        if (pAnchor->getKeyTime() >= 0)
            pAnchor->setKeyTime(pAnchor->getKeyTime() + nDelta);
    }
    MUKeyframe::moveAllKeyValues(nDelta);
}

void MUMotionPathKeyframe::serializeMotionPath(QJsonObject& joKeyframe) const
{
    QJsonObject joPath;
    m_pMotionPath->serialize(joPath);
    joKeyframe.insert("motionPath", joPath);
}

void MUMotionPathKeyframe::serialize(QJsonObject& joKeyframe) const
{
    int const nKeysBefore = joKeyframe.size();
    MUKeyframe::serialize(joKeyframe);
    // Nothing is written for a keyframe outside an animation.
    if (joKeyframe.size() != nKeysBefore)
        serializeMotionPath(joKeyframe);
}

void MUMotionPathKeyframe::parse(QJsonObject const& joKeyframe)
{
    // Both spellings are read, while serializeMotionPath() writes only the first.
    if (joKeyframe.contains("motionPath"))
        m_pMotionPath->parse(joKeyframe.value("motionPath").toObject());
    else
        m_pMotionPath->parse(joKeyframe.value("motion_path").toObject());
    MUKeyframe::parse(joKeyframe);
}
