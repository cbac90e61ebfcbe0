/*
 * Moves, reverses and stores a single path anchor. serialize() and parse() must keep to the same
 * keys, or saved paths lose values on reading.
 */
#include "model/elements/muanchorpoint.h"

#include <utility>

MUAnchorPoint::MUAnchorPoint(const QPointF &ptPosition, const QPointF &ptControl1,
                             const QPointF &ptControl2, int nKeyTime)
    : m_ptPosition(ptPosition), m_ptControl1(ptControl1), m_ptControl2(ptControl2),
      m_nKeyTime(nKeyTime)
{
}

// For a path run the other way: the incoming handle becomes the outgoing one, while the point
// stays.
void MUAnchorPoint::swapControlPoints()
{
    std::swap(m_ptControl1, m_ptControl2);
}

// The handles are absolute, so they shift with the point; otherwise the curve would change shape.
void MUAnchorPoint::moveOffset(const QPointF &ptOffset)
{
    m_ptPosition += ptOffset;
    m_ptControl1 += ptOffset;
    m_ptControl2 += ptOffset;
}

void MUAnchorPoint::serialize(QJsonObject &joAnchor) const
{
    joAnchor.insert("x", m_ptPosition.x());
    joAnchor.insert("y", m_ptPosition.y());
    joAnchor.insert("x1", m_ptControl1.x());
    joAnchor.insert("y1", m_ptControl1.y());
    joAnchor.insert("x2", m_ptControl2.x());
    joAnchor.insert("y2", m_ptControl2.y());
    // A negative time means none and is left out; parse() turns the absent key back into -1.
    if (m_nKeyTime >= 0)
        joAnchor.insert("time", m_nKeyTime);
    joAnchor.insert("startpoint", m_bStartPoint);
}

void MUAnchorPoint::parse(const QJsonObject &joAnchor)
{
    m_ptPosition = QPointF(joAnchor.value("x").toDouble(0), joAnchor.value("y").toDouble(0));
    m_ptControl1 = QPointF(joAnchor.value("x1").toDouble(0), joAnchor.value("y1").toDouble(0));
    m_ptControl2 = QPointF(joAnchor.value("x2").toDouble(0), joAnchor.value("y2").toDouble(0));
    m_nKeyTime = joAnchor.value("time").toInt(-1);
    m_bStartPoint = joAnchor.value("startpoint").toBool(false);
}
