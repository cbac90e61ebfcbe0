/*
 * Edits a chain of anchors and keeps, beside it, a sampled polyline for the segments between
 * neighbours. Inserting, removing, moving or reversing anchors changes the list first and then
 * resamples the touched segments through updateSegment(), which relies on calculateCurve(). Code
 * that changes an anchor through its pointer has to call updatePathAt() with its index afterwards,
 * or the polylines on both sides stay stale. The path owns its anchors and polylines through raw
 * pointers. It is stored either as an object with a list of points or as compact number arrays for
 * export.
 */
#include "model/elements/mubezierpath.h"

#include "model/elements/muanchorpoint.h"
#include "model/io/mujson.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

// Turns rounding noise into a plain zero: 0.000004 and -0.000004 both become 0.0, while 0.00002 is
// kept.
double snapTiny(double dValue)
{
    return std::fabs(dValue) <= 0.00001 ? 0.0 : dValue;
}

// Gives 0 for an entry that is absent, not a number or not finite, so a short array still yields a
// complete anchor. The finite check comes before snapTiny(), whose comparison would let NaN
// through.
double readArrayDouble(const QJsonArray &ja, int nIndex)
{
    if (nIndex >= ja.size())
        return 0.0;
    const double d = ja.at(nIndex).toDouble(0.0);
    if (!std::isfinite(d))
        return 0.0;
    return snapTiny(d);
}

} // namespace

// Deep copy: anchors and polylines are duplicated because each path deletes its own. Sharing the
// pointers would free them twice.
MUBezierPath::MUBezierPath(const MUBezierPath &other)
{
    for (MUAnchorPoint *pAnchor : other.m_lsAnchorPoints)
        m_lsAnchorPoints.append(new MUAnchorPoint(*pAnchor));
    for (QList<QPointF> *pCurve : other.m_lsCurves)
        m_lsCurves.append(new QList<QPointF>(*pCurve));
}

MUBezierPath::~MUBezierPath()
{
    clear();
}

MUBezierPath *MUBezierPath::clone() const
{
    return new MUBezierPath(*this);
}

// Deletes the objects before emptying the lists. Pointers obtained earlier from getAnchorPoints()
// or getKeyPoints() dangle afterwards.
void MUBezierPath::clear()
{
    qDeleteAll(m_lsAnchorPoints);
    m_lsAnchorPoints.clear();
    qDeleteAll(m_lsCurves);
    m_lsCurves.clear();
}

MUAnchorPoint *MUBezierPath::getAnchorPointAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_lsAnchorPoints.size())
        return nullptr;
    return m_lsAnchorPoints.at(nIndex);
}

// An anchor that is not in this path still gets the new data, but no polyline is resampled.
void MUBezierPath::setAnchorPointData(MUAnchorPoint *pAnchor, const QPointF &ptPosition,
                                      const QPointF &ptControl1, const QPointF &ptControl2)
{
    if (!pAnchor)
        return;
    pAnchor->setPosition(ptPosition);
    pAnchor->setControlPoint1(ptControl1);
    pAnchor->setControlPoint2(ptControl2);
    const int nIndex = m_lsAnchorPoints.indexOf(pAnchor);
    if (nIndex >= 0)
        updatePathAt(nIndex);
}

// The last anchor starts no segment, so its index falls out at the first check and its entry is
// left alone.
void MUBezierPath::updateSegment(int nIndex)
{
    if (nIndex < 0 || nIndex + 1 >= m_lsAnchorPoints.size() || nIndex >= m_lsCurves.size())
        return;
    calculateCurve(m_lsAnchorPoints.at(nIndex), m_lsAnchorPoints.at(nIndex + 1), m_lsCurves.at(nIndex));
}

// An anchor shapes two segments, the one leaving it and the one arriving from its predecessor, so
// both are resampled. The first and last anchors have just one.
void MUBezierPath::updatePathAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_lsAnchorPoints.size())
        return;
    if (nIndex < m_lsAnchorPoints.size() - 1)
        updateSegment(nIndex);
    if (nIndex > 0)
        updateSegment(nIndex - 1);
}

// Takes ownership of the anchor and returns the index really used, since nIndex is clamped: with 3
// anchors, 9 becomes 3 and appends. Null gives -1.
int MUBezierPath::addAnchorPoint(int nIndex, MUAnchorPoint *pAnchor)
{
    if (!pAnchor)
        return -1;
    const int nCount = m_lsAnchorPoints.size();
    const int nAt = std::clamp(nIndex, 0, nCount);
    m_lsAnchorPoints.insert(nAt, pAnchor);
    // The empty entry shifts later polylines along with their anchors. updatePathAt() then fills
    // it and replaces the predecessor's polyline, which still ran to the old neighbour.
    m_lsCurves.insert(std::min(nAt, m_lsCurves.size()), new QList<QPointF>());
    updatePathAt(nAt);
    return nAt;
}

// Hands the anchor back to the caller without deleting it, and returns its former index, or -1 if
// it was not in the path.
int MUBezierPath::removeAnchorPoint(MUAnchorPoint *pAnchor)
{
    const int nIndex = m_lsAnchorPoints.indexOf(pAnchor);
    if (nIndex < 0)
        return -1;
    m_lsAnchorPoints.removeAt(nIndex);
    // Of the two segments that met at the anchor one must go. Removing anchor 2 of 0..4 drops
    // entry 1, so the old entry 2 moves to place 1 and is resampled from anchor 1 to the former
    // anchor 3. Dropping the earlier entry also keeps the empty one at the end when the last
    // anchor is removed.
    const int nCurve = nIndex > 0 ? nIndex - 1 : 0;
    if (nCurve < m_lsCurves.size())
        delete m_lsCurves.takeAt(nCurve);
    // The anchors now at nIndex-1 and nIndex border the gap.
    updateSegment(nIndex > 0 ? nIndex - 1 : 0);
    return nIndex;
}

QList<int> MUBezierPath::getKeyPointIndexes(int nTime) const
{
    QList<int> lsIndexes;
    for (int i = 0; i < m_lsAnchorPoints.size(); ++i) {
        if (m_lsAnchorPoints.at(i)->getKeyTime() == nTime)
            lsIndexes.append(i);
    }
    return lsIndexes;
}

QList<MUAnchorPoint *> MUBezierPath::getKeyPoints() const
{
    QList<MUAnchorPoint *> lsKeys;
    for (MUAnchorPoint *pAnchor : m_lsAnchorPoints) {
        if (pAnchor->getKeyTime() >= 0)
            lsKeys.append(pAnchor);
    }
    return lsKeys;
}

// Reverses the anchors nFirst to nLast while the range keeps its start and end times. Both end
// anchors need a key time, otherwise nothing changes.
void MUBezierPath::invertAnchorPoints(int nFirst, int nLast)
{
    const int nCount = m_lsAnchorPoints.size();
    if (nFirst < 0 || nFirst >= nLast || nLast >= nCount)
        return;
    MUAnchorPoint *pFirst = m_lsAnchorPoints.at(nFirst);
    MUAnchorPoint *pLast = m_lsAnchorPoints.at(nLast);
    if (pFirst->getKeyTime() < 0 || pLast->getKeyTime() < 0)
        return;
    // Mirroring a time t to nSum - t keeps times ascending once the order is reversed: 0, 10, 40
    // become 40, 30, 0 and, after the swap, 0, 30, 40.
    const int nSum = pFirst->getKeyTime() + pLast->getKeyTime();
    for (int i = nFirst; i <= nLast; ++i) {
        MUAnchorPoint *pAnchor = m_lsAnchorPoints.at(i);
        // Travelled backwards, the handle that led out of an anchor leads into it, so the two
        // change places.
        pAnchor->swapControlPoints();
        if (pAnchor->getKeyTime() >= 0)
            pAnchor->setKeyTime(nSum - pAnchor->getKeyTime());
    }
    for (int i = nFirst, j = nLast; i < j; ++i, --j)
        m_lsAnchorPoints.swapItemsAt(i, j);
    // The segments entering and leaving the range have a new anchor at one end, so they are
    // resampled too. The upper bound stops at the last index that still has a successor.
    const int nFrom = nFirst > 0 ? nFirst - 1 : nFirst;
    const int nTo = std::min(nLast, nCount - 2);
    for (int i = nFrom; i <= nTo; ++i)
        updateSegment(i);
}

void MUBezierPath::moveOffset(const QPointF &ptOffset)
{
    if (ptOffset.isNull())
        return;
    for (MUAnchorPoint *pAnchor : m_lsAnchorPoints)
        pAnchor->moveOffset(ptOffset);
    for (int i = 0; i + 1 < m_lsAnchorPoints.size(); ++i)
        updateSegment(i);
}

// Evaluates the cubic directly at dT, from 0 at pA to 1 at pB. The inner control points are the
// second of pA and the first of pB, the same pairing calculateCurve() uses.
QPointF MUBezierPath::calculateBezierAt(MUAnchorPoint *pA, MUAnchorPoint *pB, double dT)
{
    if (!pA || !pB)
        return QPointF();
    const QPointF p0 = pA->getPosition();
    const QPointF p1 = pA->getControlPoint2();
    const QPointF p2 = pB->getControlPoint1();
    const QPointF p3 = pB->getPosition();
    const double u = 1.0 - dT;
    return u * u * u * p0 + 3 * u * u * dT * p1 + 3 * u * dT * dT * p2 + dT * dT * dT * p3;
}

void MUBezierPath::calculateCurve(MUAnchorPoint *pA, MUAnchorPoint *pB, QList<QPointF> *pOut)
{
    if (!pOut)
        return;
    pOut->clear();
    if (!pA || !pB)
        return;
    // Two anchors that share a key time get an empty polyline. Anchors without a key time are
    // negative and do not count as sharing one.
    if (pA->getKeyTime() >= 0 && pA->getKeyTime() == pB->getKeyTime())
        return;
    const QPointF p0 = pA->getPosition();
    const QPointF p1 = pA->getControlPoint2();
    const QPointF p2 = pB->getControlPoint1();
    const QPointF p3 = pB->getPosition();
    auto len = [](const QPointF &pt) { return std::hypot(pt.x(), pt.y()); };
    // The control polygon's length sets the number of inner points, about one per 4 units. A
    // length of 30 gives 7.5, rounded to 8, so 10 points with both ends.
    const double dL = (len(p1 - p0) + len(p2 - p1) + len(p3 - p2)) / 4.0;
    // A non-finite or absurd length would ask for an unbounded polyline.
    const double dMaxPoints = 1000000.0;
    const int n = std::isfinite(dL) ? static_cast<int>(std::floor(std::min(dL, dMaxPoints) + 0.5)) : 0;
    pOut->reserve(n + 2);
    pOut->append(p0);
    const double h = 1.0 / (n + 1);
    const QPointF a = p0 - 2 * p1 + p2;
    const QPointF c = p3 - 3 * p2 + 3 * p1 - p0;
    QPointF pt = p0;
    // Forward differences: d1, d2 and d3 are the first, second and third differences of the cubic
    // for step h. The third is constant, so each further point costs only additions. The updates
    // must run in this order, as each uses the next difference's old value.
    QPointF d1 = 3 * h * (p1 - p0) + 3 * h * h * a + h * h * h * c;
    QPointF d2 = 6 * h * h * a + 6 * h * h * h * c;
    const QPointF d3 = 6 * h * h * h * c;
    for (int i = 0; i < n; ++i) {
        pt += d1;
        d1 += d2;
        d2 += d3;
        pOut->append(pt);
    }
    // The end point is appended exactly, not summed up, so rounding errors cannot open a gap to
    // the next segment.
    pOut->append(p3);
}

// Closed means that the ends coincide, or that the first anchor does not carry the start-point
// flag. Fewer than two anchors are never closed.
bool MUBezierPath::isClosedPath() const
{
    if (m_lsAnchorPoints.size() < 2)
        return false;
    const QPointF ptFirst = m_lsAnchorPoints.first()->getPosition();
    const QPointF ptLast = m_lsAnchorPoints.last()->getPosition();
    if (std::fabs(ptFirst.x() - ptLast.x()) <= 1e-12 && std::fabs(ptFirst.y() - ptLast.y()) <= 1e-12)
        return true;
    return !m_lsAnchorPoints.first()->isStartPoint();
}

void MUBezierPath::rebuildCurves()
{
    qDeleteAll(m_lsCurves);
    m_lsCurves.clear();
    for (int i = 0; i < m_lsAnchorPoints.size(); ++i) {
        auto *pCurve = new QList<QPointF>();
        if (i + 1 < m_lsAnchorPoints.size())
            calculateCurve(m_lsAnchorPoints.at(i), m_lsAnchorPoints.at(i + 1), pCurve);
        m_lsCurves.append(pCurve);
    }
}

// Stores the anchors alone, since parse() samples the polylines again.
void MUBezierPath::serialize(QJsonObject &joPath) const
{
    joPath.insert("points", MUJson::serializedEach(m_lsAnchorPoints));
}

void MUBezierPath::parse(const QJsonObject &joPath)
{
    clear();
    const QJsonArray jaPoints = joPath.value("points").toArray();
    for (const QJsonValue &jvPoint : jaPoints) {
        auto *pAnchor = new MUAnchorPoint();
        pAnchor->parse(jvPoint.toObject());
        m_lsAnchorPoints.append(pAnchor);
    }
    rebuildCurves();
}

void MUBezierPath::serializeToExport(QJsonArray &jaPath) const
{
    for (int i = 0; i < m_lsAnchorPoints.size(); ++i) {
        const MUAnchorPoint *pAnchor = m_lsAnchorPoints.at(i);
        QJsonArray jaAnchor;
        jaAnchor.append(snapTiny(pAnchor->getPosition().x()));
        jaAnchor.append(snapTiny(pAnchor->getPosition().y()));
        jaAnchor.append(snapTiny(pAnchor->getControlPoint1().x()));
        jaAnchor.append(snapTiny(pAnchor->getControlPoint1().y()));
        jaAnchor.append(snapTiny(pAnchor->getControlPoint2().x()));
        jaAnchor.append(snapTiny(pAnchor->getControlPoint2().y()));
        // A seventh entry of 1 marks an open start and is written for the first anchor only.
        // parseFromJsArray() takes just the number 1 as that mark, not true or a string.
        if (i == 0 && pAnchor->isStartPoint())
            jaAnchor.append(1);
        jaPath.append(jaAnchor);
    }
}

void MUBezierPath::parseFromJsArray(const QJsonArray &jaPath)
{
    clear();
    for (const QJsonValue &jvAnchor : jaPath) {
        if (!jvAnchor.isArray())
            continue;
        const QJsonArray ja = jvAnchor.toArray();
        auto *pAnchor = new MUAnchorPoint(QPointF(readArrayDouble(ja, 0), readArrayDouble(ja, 1)),
                                          QPointF(readArrayDouble(ja, 2), readArrayDouble(ja, 3)),
                                          QPointF(readArrayDouble(ja, 4), readArrayDouble(ja, 5)));
        if (ja.size() > 6 && ja.at(6).isDouble() && ja.at(6).toDouble() == 1.0)
            pAnchor->setStartPoint(true);
        m_lsAnchorPoints.append(pAnchor);
    }
}
