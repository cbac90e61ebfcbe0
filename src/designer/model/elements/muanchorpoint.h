#pragma once

#include <QJsonObject>
#include <QPointF>

// One anchor of a bezier path: the point itself, its incoming handle
// (control point 1) and its outgoing handle (control point 2), all in
// absolute coordinates. On a motion path a key point carries a key time.
class MUAnchorPoint
{
public:
    MUAnchorPoint() = default;
    MUAnchorPoint(const QPointF &ptPosition, const QPointF &ptControl1, const QPointF &ptControl2,
                  int nKeyTime = -1);

    QPointF getPosition() const { return m_ptPosition; }
    void setPosition(const QPointF &pt) { m_ptPosition = pt; }
    QPointF getControlPoint1() const { return m_ptControl1; }
    void setControlPoint1(const QPointF &pt) { m_ptControl1 = pt; }
    QPointF getControlPoint2() const { return m_ptControl2; }
    void setControlPoint2(const QPointF &pt) { m_ptControl2 = pt; }
    int getKeyTime() const { return m_nKeyTime; }
    void setKeyTime(int nTime) { m_nKeyTime = nTime; }
    bool isStartPoint() const { return m_bStartPoint; }
    void setStartPoint(bool bStart) { m_bStartPoint = bStart; }

    void swapControlPoints();
    void moveOffset(const QPointF &ptOffset);

    void serialize(QJsonObject &joAnchor) const;
    void parse(const QJsonObject &joAnchor);

private:
    QPointF m_ptPosition;
    QPointF m_ptControl1;
    QPointF m_ptControl2;
    int m_nKeyTime = -1;
    bool m_bStartPoint = false;
};
