#include "model/animation/mutimeline.h"

#include <QPointF>

MUTimeline::MUTimeline(MUScene* pScene, QObject* parent)
    : QParallelAnimationGroup(parent)
    , m_pScene(pScene)
    , m_ecCurrentEasingCurve(QEasingCurve::Linear)
{
}

MUTimeline::~MUTimeline() = default;

QEasingCurve MUTimeline::createEasingCurve(QEasingCurve::Type type)
{
    QEasingCurve curve(type);
    if (type == QEasingCurve::BezierSpline) {
        curve.addCubicBezierSegment(QPointF(0.4, 0.1), QPointF(0.6, 0.9), QPointF(1.0, 1.0));
    } else if (type == QEasingCurve::TCBSpline) {
        curve.addTCBSegment(QPointF(0.0, 0.0), 0.0, 0.0, 0.0);
        curve.addTCBSegment(QPointF(0.3, 0.4), 0.2, 1.0, -0.2);
        curve.addTCBSegment(QPointF(0.7, 0.6), -0.2, 1.0, 0.2);
        curve.addTCBSegment(QPointF(1.0, 1.0), 0.0, 0.0, 0.0);
    }
    return curve;
}

void MUTimeline::setCurrentEasingCurve(QEasingCurve const& curve)
{
    m_ecCurrentEasingCurve = curve;
}

QEasingCurve MUTimeline::getCurrentEasingCurve() const
{
    return m_ecCurrentEasingCurve;
}
