/*
 * Checks the easing curves that MUTimeline builds and the current curve it stores. Plain types are
 * compared with Qt's own curve of the same type, while the Bezier and TCB types, which need points
 * of their own, are checked by those points and by sampled values. cubicBezierAt() supplies a
 * reference for the Bezier samples that does not go through QEasingCurve.
 */
#include "testregistry.h"

#include "model/animation/mutimeline.h"

#include <QtTest>

#include <cmath>

namespace {

// y of the cubic bezier (0,0) (x1,y1) (x2,y2) (1,1) at the x given, found by
// bisection on the curve parameter.
double cubicBezierAt(double dX, QPointF c1, QPointF c2)
{
    // One coordinate of the curve at parameter s. The fixed ends 0 and 1 are folded in: the first
    // term vanishes and the last has factor 1. With a = 0.4, b = 0.6 and s = 0.5 it gives 0.15 +
    // 0.225 + 0.125 = 0.5.
    auto coord = [](double s, double a, double b) {
        double const u = 1.0 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    double lo = 0.0;
    double hi = 1.0;
    // Bisection needs x to rise with s, which holds while both control x values lie in 0..1.
    for (int i = 0; i < 80; ++i) {
        double const mid = (lo + hi) / 2;
        if (coord(mid, c1.x(), c2.x()) < dX)
            lo = mid;
        else
            hi = mid;
    }
    return coord((lo + hi) / 2, c1.y(), c2.y());
}

} // namespace

class TestEasingCurves : public QObject
{
    Q_OBJECT

private slots:
    void plainTypes();
    void bezierSpline();
    void tcbSpline();
    void currentEasingCurve();
};

void TestEasingCurves::plainTypes()
{
    // Relies on the enum running without gaps from Linear to CosineCurve; the spline types come
    // after that.
    for (int nType = QEasingCurve::Linear; nType <= QEasingCurve::CosineCurve; ++nType) {
        auto const type = static_cast<QEasingCurve::Type>(nType);
        QEasingCurve const curve = MUTimeline::createEasingCurve(type);
        QCOMPARE(curve.type(), type);
        QEasingCurve const reference(type);
        for (int i = 0; i <= 20; ++i) {
            double const dProgress = i / 20.0;
            QVERIFY2(qAbs(curve.valueForProgress(dProgress) - reference.valueForProgress(dProgress)) < 1e-9,
                     qPrintable(QString("type %1 at %2").arg(nType).arg(dProgress)));
        }
    }
    // A few shapes that tell the types apart.
    QVERIFY(qAbs(MUTimeline::createEasingCurve(QEasingCurve::Linear).valueForProgress(0.3) - 0.3) < 1e-9);
    // 0.5 squared is 0.25, and OutQuad is the mirror image, 1 - 0.25.
    QVERIFY(qAbs(MUTimeline::createEasingCurve(QEasingCurve::InQuad).valueForProgress(0.5) - 0.25) < 1e-9);
    QVERIFY(qAbs(MUTimeline::createEasingCurve(QEasingCurve::OutQuad).valueForProgress(0.5) - 0.75) < 1e-9);
    QVERIFY(MUTimeline::createEasingCurve(QEasingCurve::OutBack).valueForProgress(0.8) > 1.0);
}

void TestEasingCurves::bezierSpline()
{
    QEasingCurve const curve = MUTimeline::createEasingCurve(QEasingCurve::BezierSpline);
    QCOMPARE(curve.type(), QEasingCurve::BezierSpline);
    QVector<QPointF> const points = curve.toCubicSpline();
    // Qt lists three points per cubic segment, two controls and the end, with the start (0,0)
    // implied.
    QCOMPARE(points.size(), 3);
    QCOMPARE(points.at(0), QPointF(0.4, 0.1));
    QCOMPARE(points.at(1), QPointF(0.6, 0.9));
    QCOMPARE(points.at(2), QPointF(1.0, 1.0));
    QVERIFY(qAbs(curve.valueForProgress(0.5) - 0.5) < 1e-6);
    for (int i = 1; i < 20; ++i) {
        double const dX = i / 20.0;
        double const dExpected = cubicBezierAt(dX, QPointF(0.4, 0.1), QPointF(0.6, 0.9));
        QVERIFY2(qAbs(curve.valueForProgress(dX) - dExpected) < 1e-4, qPrintable(QString::number(dX)));
        // Symmetric about the middle.
        QVERIFY(qAbs(curve.valueForProgress(dX) + curve.valueForProgress(1.0 - dX) - 1.0) < 1e-4);
    }
}

void TestEasingCurves::tcbSpline()
{
    QEasingCurve const curve = MUTimeline::createEasingCurve(QEasingCurve::TCBSpline);
    QCOMPARE(curve.type(), QEasingCurve::TCBSpline);
    // Nine points are three cubic segments, so the curve has four TCB points.
    QCOMPARE(curve.toCubicSpline().size(), 9);
    QVERIFY(qAbs(curve.valueForProgress(0.0)) < 1e-6);
    QVERIFY(qAbs(curve.valueForProgress(0.3) - 0.4) < 1e-3);
    QVERIFY(qAbs(curve.valueForProgress(0.7) - 0.6) < 1e-3);
    QVERIFY(qAbs(curve.valueForProgress(1.0) - 1.0) < 1e-6);
    // Differs from a plain spline through the same points: the tension,
    // continuity and bias shape it.
    QEasingCurve plain(QEasingCurve::TCBSpline);
    // The same four points with tension, continuity and bias all zero.
    plain.addTCBSegment(QPointF(0, 0), 0, 0, 0);
    plain.addTCBSegment(QPointF(0.3, 0.4), 0, 0, 0);
    plain.addTCBSegment(QPointF(0.7, 0.6), 0, 0, 0);
    plain.addTCBSegment(QPointF(1, 1), 0, 0, 0);
    // A difference at either sample is enough.
    QVERIFY(qAbs(curve.valueForProgress(0.5) - plain.valueForProgress(0.5)) > 1e-4
            || qAbs(curve.valueForProgress(0.2) - plain.valueForProgress(0.2)) > 1e-4);
}

void TestEasingCurves::currentEasingCurve()
{
    MUTimeline timeline;
    QCOMPARE(timeline.getCurrentEasingCurve().type(), QEasingCurve::Linear);
    timeline.setCurrentEasingCurve(QEasingCurve(QEasingCurve::OutCubic));
    QCOMPARE(timeline.getCurrentEasingCurve().type(), QEasingCurve::OutCubic);
}

MUREL_TEST(TestEasingCurves)
#include "tst_easingcurves.moc"
