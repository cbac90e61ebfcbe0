/*
 * Checks where a keyframe that follows a path puts its target, where it would insert a new anchor,
 * and how shifting and copying treat the path. Timing and easing come from the keys, positions
 * from the anchors; the tests fill the two separately, so matching anchors and keys must be given
 * the same times. An anchor with key time -1 only shapes the path. Most checks ask getValue()
 * directly, and one also seeks the group and reads the target.
 */
#include "testregistry.h"

#include "animtestobject.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"

#include <QtTest>

namespace {

// A straight anchor (handles on the point) with a key time, -1 for a plain one.
void addAnchor(MUMotionPath* pPath, QPointF pt, int nKeyTime)
{
    // Appends at the end, so the order of calls is the order along the path.
    pPath->addAnchorPoint(pPath->getAnchorPoints().size(), new MUAnchorPoint(pt, pt, pt, nKeyTime));
}

void addKey(MUMotionPathKeyframe& keyframe, int nTime, QPointF pt, QEasingCurve::Type easing = QEasingCurve::Linear)
{
    keyframe.addKeyValue(new MUKeyValue(nTime, pt), easing, true);
}

// For points found part of the way along a path; where the target rests on an anchor, the tests
// compare with QCOMPARE instead.
bool near(QPointF a, QPointF b)
{
    return qAbs(a.x() - b.x()) < 0.5 && qAbs(a.y() - b.y()) < 0.5;
}

} // namespace

class TestMotionPathKeyframe : public QObject
{
    Q_OBJECT

private slots:
    void straightStretch();
    void withoutTransition();
    void emptyPath();
    void jumpAtSharedTime();
    void plainAnchorsTakeNoTime();
    void overshootStaysOnPath();
    void newAnchorIndex();
    void shiftAllTimes();
    void pathCopy();
};

void TestMotionPathKeyframe::straightStretch()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    addAnchor(keyframe.getMotionPath(), QPointF(100, 100), 0);
    addAnchor(keyframe.getMotionPath(), QPointF(300, 100), 1000);
    addKey(keyframe, 0, QPointF(100, 100));
    addKey(keyframe, 1000, QPointF(300, 100));
    QVERIFY(near(keyframe.getValue(500).toPointF(), QPointF(200, 100)));
    QVERIFY(near(keyframe.getValue(250).toPointF(), QPointF(150, 100)));
    // Times outside the keys hold the first or the last position.
    QCOMPARE(keyframe.getValue(-10).toPointF(), QPointF(100, 100));
    QCOMPARE(keyframe.getValue(1000).toPointF(), QPointF(300, 100));
    QCOMPARE(keyframe.getValue(5000).toPointF(), QPointF(300, 100));

    keyframe.start();
    keyframe.pause();
    keyframe.setCurrentTime(750);
    QVERIFY(near(target.m_ptTranslateXY, QPointF(250, 100)));
}

void TestMotionPathKeyframe::withoutTransition()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    addAnchor(keyframe.getMotionPath(), QPointF(100, 100), 0);
    addAnchor(keyframe.getMotionPath(), QPointF(300, 100), 1000);
    addKey(keyframe, 0, QPointF(100, 100));
    addKey(keyframe, 1000, QPointF(300, 100));
    // Without a transition the target waits at the first anchor through 999 and jumps at 1000.
    keyframe.getKeyframeSegments().first()->setTransition(false);
    QCOMPARE(keyframe.getValue(500).toPointF(), QPointF(100, 100));
    QCOMPARE(keyframe.getValue(999).toPointF(), QPointF(100, 100));
    QCOMPARE(keyframe.getValue(1000).toPointF(), QPointF(300, 100));
}

void TestMotionPathKeyframe::emptyPath()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    // With neither anchors nor keys the position is the origin, and index 0 is the one place where
    // an anchor can go.
    for (int nTime : {-5, 0, 300})
        QCOMPARE(keyframe.getValue(nTime).toPointF(), QPointF(0, 0));
    QCOMPARE(keyframe.getNewAnchorPointIndex(300), 0);
}

void TestMotionPathKeyframe::jumpAtSharedTime()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    MUMotionPath* pPath = keyframe.getMotionPath();
    addAnchor(pPath, QPointF(0, 0), 0);
    // Two anchors share 500 but only one key does. The first ends one stretch, the second starts
    // the next, and at 500 itself the second wins although the key holds (100, 0). Were the next
    // stretch to start at the first anchor, it would be 200 long and 750 would give (100, 100).
    addAnchor(pPath, QPointF(100, 0), 500);
    addAnchor(pPath, QPointF(100, 100), 500);
    addAnchor(pPath, QPointF(200, 100), 1000);
    addKey(keyframe, 0, QPointF(0, 0));
    addKey(keyframe, 500, QPointF(100, 0));
    addKey(keyframe, 1000, QPointF(200, 100));
    QCOMPARE(keyframe.getValue(500).toPointF(), QPointF(100, 100));
    QVERIFY(near(keyframe.getValue(250).toPointF(), QPointF(50, 0)));
    // The stretch after the jump starts at the second anchor of the pair.
    QVERIFY(near(keyframe.getValue(750).toPointF(), QPointF(150, 100)));
    // A new anchor at the shared time goes after both of the pair.
    QCOMPARE(keyframe.getNewAnchorPointIndex(500), 3);
}

void TestMotionPathKeyframe::plainAnchorsTakeNoTime()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    MUMotionPath* pPath = keyframe.getMotionPath();
    addAnchor(pPath, QPointF(0, 0), 0);
    addAnchor(pPath, QPointF(100, 0), -1);
    addAnchor(pPath, QPointF(100, 300), 1000);
    addKey(keyframe, 0, QPointF(0, 0));
    addKey(keyframe, 1000, QPointF(100, 300), QEasingCurve::InQuad);
    // Length 400 in all; InQuad at 0.5 gives 0.25 of it.
    QVERIFY(near(keyframe.getValue(500).toPointF(), QPointF(100, 0)));
    // InQuad at 0.8 gives 0.64, which is 256 of the 400 units: 100 along the first piece, then 156
    // along the second.
    double const dEased = QEasingCurve(QEasingCurve::InQuad).valueForProgress(0.8);
    QVERIFY(near(keyframe.getValue(800).toPointF(), QPointF(100, dEased * 400 - 100)));
}

void TestMotionPathKeyframe::overshootStaysOnPath()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    addAnchor(keyframe.getMotionPath(), QPointF(100, 100), 0);
    addAnchor(keyframe.getMotionPath(), QPointF(300, 100), 1000);
    addAnchor(keyframe.getMotionPath(), QPointF(300, 300), 2000);
    addKey(keyframe, 0, QPointF(100, 100));
    addKey(keyframe, 1000, QPointF(300, 100), QEasingCurve::OutBack);
    addKey(keyframe, 2000, QPointF(300, 300), QEasingCurve::InBack);
    // The checks on the bare curves make sure that these times really overshoot; without that, the
    // positions would prove nothing. At 800 the target must not run on into the second stretch,
    // nor at 1200 back into the first.
    QVERIFY(QEasingCurve(QEasingCurve::OutBack).valueForProgress(0.8) > 1.0);
    QCOMPARE(keyframe.getValue(800).toPointF(), QPointF(300, 100));
    QVERIFY(QEasingCurve(QEasingCurve::InBack).valueForProgress(0.2) < 0.0);
    QCOMPARE(keyframe.getValue(1200).toPointF(), QPointF(300, 100));
    // The target already rests on the second anchor, but 800 is before that anchor's time, so a
    // new one still goes in front of it.
    QCOMPARE(keyframe.getNewAnchorPointIndex(800), 1);
}

void TestMotionPathKeyframe::newAnchorIndex()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    MUMotionPath* pPath = keyframe.getMotionPath();
    addAnchor(pPath, QPointF(0, 0), 100);
    addAnchor(pPath, QPointF(100, 0), -1);
    addAnchor(pPath, QPointF(200, 0), -1);
    addAnchor(pPath, QPointF(300, 0), 1100);
    addAnchor(pPath, QPointF(300, 100), 2100);
    addKey(keyframe, 100, QPointF(0, 0));
    addKey(keyframe, 1100, QPointF(300, 0));
    addKey(keyframe, 2100, QPointF(300, 100));
    keyframe.getKeyframeSegments().at(1)->setTransition(false);

    // The result is the index at which to insert. The first stretch is 300 long with plain anchors
    // at 100 and 200, so 600 ms, at 150, falls between them. On a keyed anchor's own time the new
    // one goes after it, and past the end the index equals the number of anchors, 5.
    QCOMPARE(keyframe.getNewAnchorPointIndex(50), 0);
    QCOMPARE(keyframe.getNewAnchorPointIndex(100), 1);
    QCOMPARE(keyframe.getNewAnchorPointIndex(200), 1);  // 10 % of the way: before the first plain anchor
    QCOMPARE(keyframe.getNewAnchorPointIndex(600), 2);  // half way: past one plain anchor
    QCOMPARE(keyframe.getNewAnchorPointIndex(1000), 3); // past both
    QCOMPARE(keyframe.getNewAnchorPointIndex(1100), 4);
    QCOMPARE(keyframe.getNewAnchorPointIndex(1500), 4); // waits at the anchor of 1100 ms
    QCOMPARE(keyframe.getNewAnchorPointIndex(2100), 5);
    QCOMPARE(keyframe.getNewAnchorPointIndex(9000), 5);
}

void TestMotionPathKeyframe::shiftAllTimes()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    MUMotionPath* pPath = keyframe.getMotionPath();
    addAnchor(pPath, QPointF(0, 0), 300);
    addAnchor(pPath, QPointF(50, 0), -1);
    addAnchor(pPath, QPointF(100, 0), 1000);
    addKey(keyframe, 300, QPointF(0, 0));
    addKey(keyframe, 1000, QPointF(100, 0));
    // The plain anchor has to keep its -1: adding the shift would make it 199 and turn it into an
    // anchor with a time.
    keyframe.moveAllKeyValues(200);
    QCOMPARE(pPath->getAnchorPoints().at(0)->getKeyTime(), 500);
    QCOMPARE(pPath->getAnchorPoints().at(1)->getKeyTime(), -1);
    QCOMPARE(pPath->getAnchorPoints().at(2)->getKeyTime(), 1200);
    QCOMPARE(keyframe.getKeyValues().at(0)->getTime(), 500);
    QCOMPARE(keyframe.getKeyValues().at(1)->getTime(), 1200);
    // Path and keys stop together at time 0.
    keyframe.moveAllKeyValues(-10000);
    // The shift is cut to -500, as far as the first key can go, and applies to all alike, so the
    // gap of 700 stays.
    QCOMPARE(pPath->getAnchorPoints().at(0)->getKeyTime(), 0);
    QCOMPARE(pPath->getAnchorPoints().at(2)->getKeyTime(), 700);
    QCOMPARE(keyframe.getKeyValues().at(0)->getTime(), 0);
    QCOMPARE(keyframe.getKeyValues().at(1)->getTime(), 700);
}

void TestMotionPathKeyframe::pathCopy()
{
    // Declared first, so that it outlives both paths that refer to it.
    QObject owner;
    MUMotionPath path(&owner);
    addAnchor(&path, QPointF(1, 1), 0);
    MUMotionPath copy(path);
    QCOMPARE(copy.getParent(), &owner);
    QCOMPARE(copy.getAnchorPoints().size(), 1);
    // The copy needs anchors of its own; with shared ones, a change made through one path would
    // show up in the other.
    QVERIFY(copy.getAnchorPoints().first() != path.getAnchorPoints().first());
}

MUREL_TEST(TestMotionPathKeyframe)
#include "tst_motionpathkeyframe.moc"
