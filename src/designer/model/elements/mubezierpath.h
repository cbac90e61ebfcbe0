#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointF>

class MUAnchorPoint;

// An editable chain of cubic bezier segments. Entry i of the curve cache is
// the polyline of the segment from anchor i to anchor i+1, so the cache has
// one entry per anchor and the last one stays empty.
class MUBezierPath
{
public:
    MUBezierPath() = default;
    MUBezierPath(const MUBezierPath &other);
    MUBezierPath &operator=(const MUBezierPath &) = delete;
    virtual ~MUBezierPath();

    virtual MUBezierPath *clone() const;

    const QList<MUAnchorPoint *> &getAnchorPoints() const { return m_lsAnchorPoints; }
    MUAnchorPoint *getAnchorPointAt(int nIndex) const;
    const QList<QList<QPointF> *> &getCubicBezierCurves() const { return m_lsCurves; }

    void setAnchorPointData(MUAnchorPoint *pAnchor, const QPointF &ptPosition, const QPointF &ptControl1,
                            const QPointF &ptControl2);
    void updatePathAt(int nIndex);
    int addAnchorPoint(int nIndex, MUAnchorPoint *pAnchor);
    int removeAnchorPoint(MUAnchorPoint *pAnchor);

    QList<int> getKeyPointIndexes(int nTime) const;
    QList<MUAnchorPoint *> getKeyPoints() const;
    void invertAnchorPoints(int nFirst, int nLast);
    void moveOffset(const QPointF &ptOffset);

    static QPointF calculateBezierAt(MUAnchorPoint *pA, MUAnchorPoint *pB, double dT);
    static void calculateCurve(MUAnchorPoint *pA, MUAnchorPoint *pB, QList<QPointF> *pOut);

    bool isClosedPath() const;

    virtual void serialize(QJsonObject &joPath) const;
    virtual void parse(const QJsonObject &joPath);
    void serializeToExport(QJsonArray &jaPath) const;
    void parseFromJsArray(const QJsonArray &jaPath);

protected:
    void clear();
    void rebuildCurves();
    // Recomputes the cache entry of segment nIndex (anchor nIndex to nIndex+1)
    // when both anchors and the entry exist.
    void updateSegment(int nIndex);

    QList<MUAnchorPoint *> m_lsAnchorPoints;
    QList<QList<QPointF> *> m_lsCurves;
};
