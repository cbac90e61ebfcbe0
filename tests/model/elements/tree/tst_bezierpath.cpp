/*
 * Checks a path made of anchor points together with the curve cache that runs beside it. The cache
 * holds one list of sampled points per anchor: list i leads from anchor i to anchor i + 1, and the
 * last list is empty. Adding, removing, inverting and moving anchors through the path must keep
 * the lists in step, so the tests change a path and then compare both. Further tests cover the
 * project format, which rebuilds the cache on reading, and the export array, which leaves it
 * empty.
 */
#include "testregistry.h"

#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"

#include <QtTest>

namespace {

// Puts both control points on the position, so the segment between two such anchors is a straight
// line. The default time -1 means that the anchor has no key time.
MUAnchorPoint *straight(double dX, double dY, int nTime = -1)
{
    return new MUAnchorPoint(QPointF(dX, dY), QPointF(dX, dY), QPointF(dX, dY), nTime);
}

} // namespace

class TestBezierPath : public QObject
{
    Q_OBJECT
private slots:
    void curveDensity();
    void sameKeyTimeHasNoSegment_data();
    void sameKeyTimeHasNoSegment();
    void addClampsIndex();
    void removeUnknownAnchor();
    void removeKeepsCacheInStep();
    void invertStretch();
    void invertNeedsKeyTimes();
    void closedPath_data();
    void closedPath();
    void projectRoundTrip();
    void exportRoundTrip();
    void parseFromJsArrayMalformed();
    void moveOffsetZeroKeepsCache();
    void copyIsDeep();
    void curvePassesThroughBezier();
};

void TestBezierPath::curveDensity()
{
    MUAnchorPoint a(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0));
    MUAnchorPoint b(QPointF(40, 0), QPointF(40, 0), QPointF(40, 0));
    QList<QPointF> ls;
    MUBezierPath::calculateCurve(&a, &b, &ls);
    // A length of 40 gives 10 interior points plus the two ends.
    QCOMPARE(ls.size(), 12);
    QCOMPARE(ls.first(), QPointF(0, 0));
    QCOMPARE(ls.last(), QPointF(40, 0));
    // Interior points lie on the segment at t = i / 11, in order.
    for (int i = 1; i <= 10; ++i) {
        // The comparison is absolute because the relative tolerance QCOMPARE uses for doubles is
        // of no help near 0.
        QVERIFY(qAbs(ls.at(i).y()) < 1e-9);
        // The points are not evenly spaced, as the control points sit on the anchors: at t = 1/11
        // x is 40 * (3t² - 2t³), about 0.93, and not 40 / 11 = 3.64. That is why the expected
        // value comes from the Bezier formula.
        QVERIFY(qAbs(ls.at(i).x() - MUBezierPath::calculateBezierAt(&a, &b, i / 11.0).x()) < 1e-9);
        QVERIFY(ls.at(i).x() > ls.at(i - 1).x());
    }
}

void TestBezierPath::sameKeyTimeHasNoSegment_data()
{
    QTest::addColumn<int>("nTimeA");
    QTest::addColumn<int>("nTimeB");
    QTest::addColumn<bool>("bEmpty");
    QTest::newRow("same key time") << 500 << 500 << true;
    QTest::newRow("different key times") << 500 << 1000 << false;
    // Both times are equal here too, but -1 stands for no time, so the segment is still drawn.
    QTest::newRow("no key times") << -1 << -1 << false;
}

void TestBezierPath::sameKeyTimeHasNoSegment()
{
    QFETCH(int, nTimeA);
    QFETCH(int, nTimeB);
    QFETCH(bool, bEmpty);
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0, nTimeA));
    path.addAnchorPoint(1, straight(1, 0, nTimeB));
    // There are as many lists as anchors, even when a segment has no points; the last anchor has
    // no successor, so its list is empty in each row.
    QCOMPARE(path.getCubicBezierCurves().size(), 2);
    QCOMPARE(path.getCubicBezierCurves().at(0)->isEmpty(), bEmpty);
    if (!bEmpty)
        QVERIFY(path.getCubicBezierCurves().at(0)->size() >= 2);
    QVERIFY(path.getCubicBezierCurves().at(1)->isEmpty());
}

void TestBezierPath::addClampsIndex()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0));
    path.addAnchorPoint(1, straight(10, 0));
    path.addAnchorPoint(2, straight(20, 0));
    MUAnchorPoint *pFront = straight(-10, 0);
    // The return value is the index really used: -5 is raised to 0, and 99 below is lowered to 3,
    // the number of anchors before the call.
    QCOMPARE(path.addAnchorPoint(-5, pFront), 0);
    QCOMPARE(path.getAnchorPointAt(0), pFront);
    MUBezierPath path3;
    for (int i = 0; i < 3; ++i)
        path3.addAnchorPoint(i, straight(i * 10, 0));
    MUAnchorPoint *pBack = straight(100, 0);
    QCOMPARE(path3.addAnchorPoint(99, pBack), 3);
    QCOMPARE(path3.getAnchorPointAt(3), pBack);
    QCOMPARE(path3.getCubicBezierCurves().size(), 4);
    // The former last segment now leads to the appended anchor.
    QCOMPARE(path3.getCubicBezierCurves().at(2)->last(), QPointF(100, 0));
    QVERIFY(path3.getCubicBezierCurves().at(3)->isEmpty());
    // An index outside 0 to 3 gives a null pointer.
    QVERIFY(!path3.getAnchorPointAt(4));
    QVERIFY(!path3.getAnchorPointAt(-1));
}

void TestBezierPath::removeUnknownAnchor()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0));
    path.addAnchorPoint(1, straight(40, 0));
    // Copies the points by value, so that the check after the failed removal compares contents and
    // not a list with itself.
    const QList<QPointF> lsBefore = *path.getCubicBezierCurves().at(0);
    MUAnchorPoint stranger;
    QCOMPARE(path.removeAnchorPoint(&stranger), -1);
    QCOMPARE(path.getAnchorPoints().size(), 2);
    QCOMPARE(path.getCubicBezierCurves().size(), 2);
    QCOMPARE(*path.getCubicBezierCurves().at(0), lsBefore);
}

void TestBezierPath::removeKeepsCacheInStep()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0));
    MUAnchorPoint *pMiddle = straight(20, 20);
    path.addAnchorPoint(1, pMiddle);
    path.addAnchorPoint(2, straight(40, 0));
    QCOMPARE(path.removeAnchorPoint(pMiddle), 1);
    // Removal takes the anchor out of the path without freeing it, so the caller deletes it.
    delete pMiddle;
    QCOMPARE(path.getAnchorPoints().size(), 2);
    QCOMPARE(path.getCubicBezierCurves().size(), 2);
    const QList<QPointF> *pCurve = path.getCubicBezierCurves().at(0);
    QCOMPARE(pCurve->first(), QPointF(0, 0));
    QCOMPARE(pCurve->last(), QPointF(40, 0));
    // The neighbours are now joined directly over a length of 40, which gives 12 points as in
    // curveDensity; a leftover of the two old segments would pass through (20, 20).
    QCOMPARE(pCurve->size(), 12);
    QVERIFY(path.getCubicBezierCurves().at(1)->isEmpty());
}

void TestBezierPath::invertStretch()
{
    MUBezierPath path;
    path.addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), 0));
    // An anchor without a time may lie inside the stretch; it stays untimed when the stretch is
    // inverted.
    path.addAnchorPoint(1, new MUAnchorPoint(QPointF(10, 0), QPointF(11, 1), QPointF(12, 2), -1));
    path.addAnchorPoint(2, new MUAnchorPoint(QPointF(20, 0), QPointF(21, 1), QPointF(22, 2), 1000));
    path.invertAnchorPoints(0, 2);
    // The former last anchor now comes first with time 1000 - 1000 = 0.
    QCOMPARE(path.getAnchorPointAt(0)->getPosition(), QPointF(20, 0));
    QCOMPARE(path.getAnchorPointAt(0)->getKeyTime(), 0);
    // The path now runs through each anchor the other way, so its two control points change
    // places.
    QCOMPARE(path.getAnchorPointAt(0)->getControlPoint1(), QPointF(22, 2));
    QCOMPARE(path.getAnchorPointAt(0)->getControlPoint2(), QPointF(21, 1));
    QCOMPARE(path.getAnchorPointAt(1)->getKeyTime(), -1);
    QCOMPARE(path.getAnchorPointAt(1)->getControlPoint1(), QPointF(12, 2));
    // Times are mirrored within the stretch: the anchor that had time 0 gets 1000 - 0 = 1000, so
    // times still rise along the path.
    QCOMPARE(path.getAnchorPointAt(2)->getKeyTime(), 1000);
    QCOMPARE(path.getAnchorPointAt(2)->getPosition(), QPointF(0, 0));
    QCOMPARE(path.getCubicBezierCurves().at(0)->first(), QPointF(20, 0));
    QCOMPARE(path.getCubicBezierCurves().at(1)->last(), QPointF(0, 0));
}

void TestBezierPath::invertNeedsKeyTimes()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0, 0));
    path.addAnchorPoint(1, straight(10, 0, -1));
    path.addAnchorPoint(2, straight(20, 0, -1));
    // The last anchor of the stretch has no key time to mirror against, so the call changes
    // nothing.
    path.invertAnchorPoints(0, 2);
    QCOMPARE(path.getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
    QCOMPARE(path.getAnchorPointAt(0)->getKeyTime(), 0);
    // Index 5 is past the last anchor, and the path again stays as it was.
    path.invertAnchorPoints(0, 5);
    QCOMPARE(path.getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
}

void TestBezierPath::closedPath_data()
{
    QTest::addColumn<bool>("bStartFlag");
    QTest::addColumn<bool>("bSameEnds");
    QTest::addColumn<bool>("bClosed");
    // Without the start flag on its first anchor a path of two anchors counts as closed wherever
    // its ends lie. With the flag it is closed only if both ends share a position.
    QTest::newRow("distinct ends, no flag") << false << false << true;
    QTest::newRow("distinct ends, flag") << true << false << false;
    QTest::newRow("equal ends, flag") << true << true << true;
}

void TestBezierPath::closedPath()
{
    QFETCH(bool, bStartFlag);
    QFETCH(bool, bSameEnds);
    QFETCH(bool, bClosed);
    MUBezierPath path;
    MUAnchorPoint *pFirst = straight(0, 0);
    pFirst->setStartPoint(bStartFlag);
    path.addAnchorPoint(0, pFirst);
    path.addAnchorPoint(1, straight(bSameEnds ? 0 : 30, 0));
    QCOMPARE(path.isClosedPath(), bClosed);
    MUBezierPath single;
    single.addAnchorPoint(0, straight(0, 0));
    // A single anchor is never closed, although it has no start flag.
    QVERIFY(!single.isClosedPath());
}

void TestBezierPath::projectRoundTrip()
{
    MUBezierPath path;
    MUAnchorPoint *pFirst = new MUAnchorPoint(QPointF(1.5, 2), QPointF(3, 4), QPointF(5, 6), 250);
    pFirst->setStartPoint(true);
    path.addAnchorPoint(0, pFirst);
    path.addAnchorPoint(1, new MUAnchorPoint(QPointF(100, 50), QPointF(90, 40), QPointF(110, 60)));
    QJsonObject jo;
    path.serialize(jo);
    const QJsonArray jaPoints = jo.value("points").toArray();
    QCOMPARE(jaPoints.size(), 2);
    QCOMPARE(jaPoints.at(0).toObject().value("time").toInt(), 250);
    // A missing key time is left out of the object rather than written as -1; parse turns the
    // absence back into -1.
    QVERIFY(!jaPoints.at(1).toObject().contains("time"));
    QCOMPARE(jaPoints.at(0).toObject().value("startpoint").toBool(), true);
    MUBezierPath back;
    back.parse(jo);
    QJsonObject jo2;
    back.serialize(jo2);
    // Comparing the two written objects covers the fields that are not checked one by one.
    QCOMPARE(jo2, jo);
    QCOMPARE(back.getCubicBezierCurves().size(), 2);
    QCOMPARE(*back.getCubicBezierCurves().at(0), *path.getCubicBezierCurves().at(0));
    QCOMPARE(back.getAnchorPointAt(1)->getKeyTime(), -1);
}

void TestBezierPath::exportRoundTrip()
{
    MUBezierPath path;
    MUAnchorPoint *pFirst = new MUAnchorPoint(QPointF(1e-6, 2), QPointF(-0.000005, 4), QPointF(5, 6), 250);
    pFirst->setStartPoint(true);
    path.addAnchorPoint(0, pFirst);
    path.addAnchorPoint(1, new MUAnchorPoint(QPointF(100, 50), QPointF(90, 40), QPointF(110, 60), 500));
    QJsonArray ja;
    path.serializeToExport(ja);
    QCOMPARE(ja.size(), 2);
    // An export entry holds position, first and second control point as six numbers, then a 1 only
    // for a start point. Tiny values such as 1e-6 and -0.000005 come out as 0, and the key time
    // 250 is not written.
    QCOMPARE(ja.at(0).toArray(), (QJsonArray{0.0, 2.0, 0.0, 4.0, 5.0, 6.0, 1}));
    QCOMPARE(ja.at(1).toArray(), (QJsonArray{100.0, 50.0, 90.0, 40.0, 110.0, 60.0}));
    MUBezierPath back;
    back.parseFromJsArray(ja);
    QCOMPARE(back.getAnchorPoints().size(), 2);
    QVERIFY(back.getAnchorPointAt(0)->isStartPoint());
    QVERIFY(!back.getAnchorPointAt(1)->isStartPoint());
    QCOMPARE(back.getAnchorPointAt(0)->getKeyTime(), -1);
    QCOMPARE(back.getAnchorPointAt(1)->getControlPoint2(), QPointF(110, 60));
    // Reading the export array fills the anchors but builds no curves, unlike parse.
    QVERIFY(back.getCubicBezierCurves().isEmpty());
    QJsonArray ja2;
    back.serializeToExport(ja2);
    QCOMPARE(ja2, ja);
}

void TestBezierPath::parseFromJsArrayMalformed()
{
    // The product 1e300 * 1e300 overflows to infinity. Of the five entries the 7 and the text are
    // skipped, and the three arrays become anchors, even the empty one.
    const QJsonArray ja{QJsonArray{"x", QJsonValue(), 3.0, 1e300 * 1e300}, 7, "text",
                        QJsonArray{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 2, 99, 100}, QJsonArray{}};
    MUBezierPath path;
    path.parseFromJsArray(ja);
    QCOMPARE(path.getAnchorPoints().size(), 3);
    QCOMPARE(path.getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
    // The text, the null and the infinite number each read as 0, while the valid 3.0 keeps its
    // place.
    QCOMPARE(path.getAnchorPointAt(0)->getControlPoint1(), QPointF(3, 0));
    // The seventh value is 2 here, and only a 1 marks a start point.
    QVERIFY(!path.getAnchorPointAt(1)->isStartPoint());
    QCOMPARE(path.getAnchorPointAt(2)->getPosition(), QPointF(0, 0));
    // Operations that touch the cache tolerate its absence.
    path.moveOffset(QPointF(1, 1));
    path.updatePathAt(1);
    // The fourth entry became anchor 1 at (1, 2), moved by (1, 1).
    QCOMPARE(path.getAnchorPointAt(1)->getPosition(), QPointF(2, 3));
}

void TestBezierPath::moveOffsetZeroKeepsCache()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0));
    path.addAnchorPoint(1, straight(40, 0));
    const QList<QPointF> *pCurve = path.getCubicBezierCurves().at(0);
    const QList<QPointF> lsBefore = *pCurve;
    path.moveOffset(QPointF(0, 0));
    QCOMPARE(*path.getCubicBezierCurves().at(0), lsBefore);
    path.moveOffset(QPointF(5, 1));
    // A real offset must reach the cached points as well as the anchors: 0 + 5 = 5 and 40 + 5 =
    // 45.
    QCOMPARE(path.getCubicBezierCurves().at(0)->first(), QPointF(5, 1));
    QCOMPARE(path.getCubicBezierCurves().at(0)->last(), QPointF(45, 1));
}

void TestBezierPath::copyIsDeep()
{
    MUBezierPath path;
    path.addAnchorPoint(0, straight(0, 0));
    path.addAnchorPoint(1, straight(40, 0));
    MUBezierPath *pCopy = path.clone();
    // Writing to an anchor directly goes past the path, so the copy's curves are not rebuilt and
    // still equal the original's below.
    pCopy->getAnchorPointAt(0)->setPosition(QPointF(9, 9));
    QCOMPARE(path.getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
    QVERIFY(pCopy->getAnchorPointAt(0) != path.getAnchorPointAt(0));
    QVERIFY(pCopy->getCubicBezierCurves().at(0) != path.getCubicBezierCurves().at(0));
    QCOMPARE(*pCopy->getCubicBezierCurves().at(0), *path.getCubicBezierCurves().at(0));
    delete pCopy;
}

void TestBezierPath::curvePassesThroughBezier()
{
    MUAnchorPoint a(QPointF(0, 0), QPointF(0, 0), QPointF(0, 100));
    MUAnchorPoint b(QPointF(100, 100), QPointF(100, 0), QPointF(100, 100));
    QList<QPointF> ls;
    MUBezierPath::calculateCurve(&a, &b, &ls);
    // The first and last entries are the anchors themselves, so n counts the interior points,
    // which lie at t = i / (n + 1).
    const int n = ls.size() - 2;
    QVERIFY(n > 0);
    for (int i = 1; i <= n; ++i) {
        const QPointF ptExpected = MUBezierPath::calculateBezierAt(&a, &b, double(i) / (n + 1));
        QVERIFY(qAbs(ls.at(i).x() - ptExpected.x()) < 1e-6);
        QVERIFY(qAbs(ls.at(i).y() - ptExpected.y()) < 1e-6);
    }
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so x is (0 + 3 * 0 + 3 * 100 + 100) / 8 =
    // 50.
    QCOMPARE(MUBezierPath::calculateBezierAt(&a, &b, 0.5), QPointF(50, 50));
}

MUREL_TEST(TestBezierPath)
#include "tst_bezierpath.moc"
