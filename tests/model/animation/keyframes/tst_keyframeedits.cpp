/*
 * Exercises the edits of MUKeyframe: adding, detaching, changing, moving and inverting keys,
 * converting units, and looking keys up by time. A typical slot fills a keyframe bound to a local
 * AnimTestObject, edits it, and compares the keys with worked values. checkStructure() then
 * confirms that the child segments still mirror the key list, since an edit has to update both.
 */
#include "testregistry.h"

#include "animtestobject.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"

#include <QtTest>

namespace {

// Keys are allocated on the heap because they are handed to addKeyValue(); the tests delete one
// themselves only after detachKeyValue() has taken it out of the keyframe.
MUKeyValue* key(int nTime, QVariant const& value)
{
    return new MUKeyValue(nTime, value);
}

// Times in list order, so a comparison with a literal list checks both the order and the values.
QList<int> timesOf(MUKeyframe const& keyframe)
{
    QList<int> lsTimes;
    for (MUKeyValue* pKey : keyframe.getKeyValues())
        lsTimes.append(pKey->getTime());
    return lsTimes;
}

// Every child is a segment between list neighbours, framed by head and tail.
void checkStructure(MUKeyframe const& keyframe)
{
    QList<MUKeyValue*> const& keys = keyframe.getKeyValues();
    // Without keys there must be no head or tail either. The return also keeps first() and last()
    // below from running on an empty list. A failed QCOMPARE leaves only this helper, so the
    // calling slot carries on.
    if (keys.isEmpty()) {
        QCOMPARE(keyframe.animationCount(), 0);
        return;
    }
    // n keys give n - 1 segments between neighbours plus head and tail. With three keys, child 0
    // is the head, 1 and 2 lie between keys, and 3 is the tail.
    QCOMPARE(keyframe.animationCount(), keys.size() + 1);
    auto* pHead = qobject_cast<MUKeyframeSegment*>(keyframe.animationAt(0));
    auto* pTail = qobject_cast<MUKeyframeSegment*>(keyframe.animationAt(keys.size()));
    QCOMPARE(pHead, keyframe.getHeadSegment());
    QCOMPARE(pTail, keyframe.getTailSegment());
    QCOMPARE(pHead->getEndKeyValue(), keys.first());
    // Before the first key the property rests at the value that arrives at that key, not the one
    // that leaves it.
    QCOMPARE(pHead->getStartValue(), keys.first()->getValueMinus());
    // The head fills the time from 0 to the first key, so later segments start at their keys' own
    // times.
    QCOMPARE(pHead->duration(), keys.first()->getTime());
    QVERIFY(!pHead->hasTransition());
    QCOMPARE(pTail->getStartKeyValue(), keys.last());
    // The tail adds no time; it carries the value that leaves the last key.
    QCOMPARE(pTail->duration(), 0);
    QCOMPARE(pTail->getStartValue(), keys.last()->getValue());
    for (int i = 1; i < keys.size(); ++i) {
        auto* pSegment = qobject_cast<MUKeyframeSegment*>(keyframe.animationAt(i));
        QCOMPARE(pSegment->getStartKeyValue(), keys.at(i - 1));
        QCOMPARE(pSegment->getEndKeyValue(), keys.at(i));
        // Equal times are allowed and give a segment of duration 0.
        QVERIFY(keys.at(i - 1)->getTime() <= keys.at(i)->getTime());
        QCOMPARE(pSegment->duration(), keys.at(i)->getTime() - keys.at(i - 1)->getTime());
        QCOMPARE(pSegment->keyValueAt(0.0), keys.at(i - 1)->getValue());
        // A segment with a transition ends at the right key's arriving value, and the step to its
        // leaving value falls on the key itself. Without a transition the left value holds to the
        // end.
        QCOMPARE(pSegment->keyValueAt(1.0),
                 pSegment->hasTransition() ? keys.at(i)->getValueMinus() : keys.at(i - 1)->getValue());
    }
    // The durations telescope: keys at 300 and 1000 give 300 + 700 + 0 = 1000.
    QCOMPARE(keyframe.duration(), keys.last()->getTime());
}

} // namespace

class TestKeyframeEdits : public QObject
{
    Q_OBJECT

private slots:
    void segmentUpdate();
    void firstKey();
    void insertOrder();
    void transitionNeedsDifferentValues();
    void detach();
    void changeKeyValue();
    void moveKeyValue();
    void moveAllKeyValues();
    void changeAllNumbers();
    void changeAllColours();
    void changeAllPoints();
    void changeUnit();
    void invert();
    void invertOutOfRange();
    void lookups();
};

void TestKeyframeEdits::segmentUpdate()
{
    AnimTestObject target;
    MUKeyValue start(1000, 1.0);
    MUKeyValue end(1500, 5.0);
    // Arriving value 3 differs from leaving value 5, so the checks below can tell which of them
    // the segment runs to.
    end.setValueMinus(3.0);
    MUKeyframeSegment segment(&target, "m_dPositionX", nullptr, &start, &end);
    QVERIFY(segment.hasTransition());
    QCOMPARE(segment.easingCurve().type(), QEasingCurve::Linear);
    QVERIFY(!segment.getParentTimeline());
    // Brings duration and end values in line with the keys: 1500 - 1000 = 500, running from 1.0 to
    // 3.0.
    segment.updateAnimation();
    QCOMPARE(segment.duration(), 500);
    QCOMPARE(segment.keyValueAt(0.0), QVariant(1.0));
    QCOMPARE(segment.keyValueAt(1.0), QVariant(3.0));
    QCOMPARE(segment.getEndValue(), QVariant(3.0));
    QVERIFY(segment.canHaveTransition());
    // Takes effect at once: the end value falls back to the start value without another
    // updateAnimation().
    segment.setTransition(false);
    QCOMPARE(segment.keyValueAt(1.0), QVariant(1.0));

    // The arriving value now equals the start value 1.0, which leaves nothing to interpolate, even
    // though the key's leaving value is still 5.0.
    end.setValueMinus(1.0);
    QVERIFY(!segment.canHaveTransition());
    end.setTime(1000);
    segment.updateAnimation();
    QCOMPARE(segment.duration(), 0);

    // A segment may lack its start key, as a head does; updating it must cope with the null
    // pointer.
    MUKeyframeSegment orphan(&target, "m_dPositionX", nullptr, nullptr, &end);
    orphan.updateAnimation();
    QVERIFY(!orphan.canHaveTransition());
}

void TestKeyframeEdits::firstKey()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    QCOMPARE(keyframe.animationCount(), 0);
    MUKeyValue* pKey = key(500, 7.0);
    // One key already produces both framing segments: a head of 500 holding 7.0 and a tail of 0.
    keyframe.addKeyValue(pKey, QEasingCurve::OutQuad, true);
    QCOMPARE(keyframe.animationCount(), 2);
    QCOMPARE(keyframe.duration(), 500);
    QCOMPARE(keyframe.getHeadSegment()->duration(), 500);
    QCOMPARE(keyframe.getHeadSegment()->getStartValue(), QVariant(7.0));
    QCOMPARE(keyframe.getTailSegment()->duration(), 0);
    QCOMPARE(keyframe.getStartTime(), 500);
    QCOMPARE(keyframe.getEndTime(), 500);
    checkStructure(keyframe);

    // Adding a key that is already in the list changes nothing; a second entry would break the
    // pairing of keys and segments.
    keyframe.addKeyValue(pKey, QEasingCurve::OutQuad, true);
    QCOMPARE(keyframe.getKeyValues().size(), 1);
    QCOMPARE(keyframe.animationCount(), 2);
}

void TestKeyframeEdits::insertOrder()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(1000, 1.0);
    MUKeyValue* pB = key(0, 2.0);
    MUKeyValue* pC = key(3000, 3.0);
    MUKeyValue* pD = key(1000, 4.0);
    // The keys go in out of time order on purpose: after the first one come an insert at the
    // front, an append, and an insert at a time already taken.
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pC, QEasingCurve::OutCubic, true);
    keyframe.addKeyValue(pD, QEasingCurve::InQuad, true);
    // A new key goes before an existing key of the same time, so pD precedes pA at 1000.
    QCOMPARE(keyframe.getKeyValues(), (QList<MUKeyValue*>{pB, pD, pA, pC}));
    checkStructure(keyframe);
    // The new segment starts at the new key and takes the requested easing.
    QCOMPARE(keyframe.getAdjacentSegments(pD).second->easingCurve().type(), QEasingCurve::InQuad);
    // An appended key has no later neighbour, so the requested easing goes to the segment that
    // arrives at it instead.
    QCOMPARE(keyframe.getAdjacentSegments(pC).first->easingCurve().type(), QEasingCurve::OutCubic);
}

void TestKeyframeEdits::transitionNeedsDifferentValues()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    // Segment by segment: 5 to 5 gets no transition although one was asked for, 5 to 6 gets one,
    // and 6 to 7 has none because the last argument is false.
    keyframe.addKeyValue(key(0, 5.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(key(1000, 5.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(key(2000, 6.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(key(3000, 7.0), QEasingCurve::Linear, false);
    QList<MUKeyframeSegment*> const segments = keyframe.getKeyframeSegments();
    // Head and tail are left out of this list, so four keys give three segments.
    QCOMPARE(segments.size(), 3);
    QVERIFY(!segments.at(0)->hasTransition());
    QVERIFY(segments.at(1)->hasTransition());
    QVERIFY(!segments.at(2)->hasTransition());

    // Display values never get a transition, even where they differ (1 to 0). The key at 200 also
    // splits an existing segment, so both halves are covered.
    MUKeyframe display(MU::PropDisplay, &target, "");
    display.addKeyValue(key(0, 1.0), QEasingCurve::Linear, true);
    display.addKeyValue(key(500, 0.0), QEasingCurve::Linear, true);
    display.addKeyValue(key(200, 0.0), QEasingCurve::Linear, true);
    for (MUKeyframeSegment* pSegment : display.getKeyframeSegments())
        QVERIFY(!pSegment->hasTransition());
}

void TestKeyframeEdits::detach()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(0, 1.0);
    MUKeyValue* pB = key(1000, 2.0);
    MUKeyValue* pC = key(2000, 3.0);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pC, QEasingCurve::OutBack, true);

    MUKeyValue stranger(10, 1.0);
    // A key that is not in the list yields null and is left alone.
    QVERIFY(!keyframe.detachKeyValue(&stranger));

    // Detaching a middle key hands back the segment that leaves it, here pB to pC with OutBack.
    // The segment from pA stays and is stretched to end at pC. The caller owns the result, which
    // no longer has a parent.
    QScopedPointer<MUKeyframeSegment> pTaken(keyframe.detachKeyValue(pB));
    QVERIFY(pTaken);
    QCOMPARE(pTaken->getStartKeyValue(), pB);
    QCOMPARE(pTaken->easingCurve().type(), QEasingCurve::OutBack);
    QVERIFY(!pTaken->parent());
    QCOMPARE(keyframe.getKeyframeSegments().first()->getEndKeyValue(), pC);
    checkStructure(keyframe);
    // The detached segment still points at pB, so the checks on it come before this delete.
    delete pB;

    // The last key has no segment leaving it, so the one arriving at it comes back instead.
    QScopedPointer<MUKeyframeSegment> pLast(keyframe.detachKeyValue(pC));
    QCOMPARE(pLast->getEndKeyValue(), pC);
    checkStructure(keyframe);
    delete pC;

    // The first key of several: the head ends at the next key.
    MUKeyValue* pD = key(700, 9.0);
    keyframe.addKeyValue(pD, QEasingCurve::Linear, true);
    // Keys are now pA at 0 and pD at 700. Removing pA hands back the segment between them, and the
    // head grows from 0 to 700.
    QScopedPointer<MUKeyframeSegment> pFirst(keyframe.detachKeyValue(pA));
    QCOMPARE(pFirst->getStartKeyValue(), pA);
    checkStructure(keyframe);
    delete pA;

    // A sole key has no segment between keys to hand back, so null is returned although the key is
    // detached. Null alone therefore does not tell success from an unknown key; the checks below
    // show that head and tail are gone.
    QVERIFY(!keyframe.detachKeyValue(pD));
    QCOMPARE(keyframe.animationCount(), 0);
    QVERIFY(!keyframe.getHeadSegment());
    QVERIFY(!keyframe.getTailSegment());
    QCOMPARE(keyframe.duration(), 0);
    delete pD;
}

void TestKeyframeEdits::changeKeyValue()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(100, 1.0);
    MUKeyValue* pB = key(1000, 2.0);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);

    // An invalid QVariant means that no arriving value is given. pA arrived and left with the same
    // value, so both become 4.0.
    keyframe.changeKeyValue(pA, 4.0, QVariant());
    QCOMPARE(pA->getValue(), QVariant(4.0));
    QCOMPARE(pA->getValueMinus(), QVariant(4.0));
    checkStructure(keyframe);

    // A key that jumps keeps its arriving value when none is given.
    keyframe.changeKeyValue(pB, 1.0, 0.0);
    // pB now arrives with 0.0 and leaves with 1.0, so only the leaving value follows the edit.
    keyframe.changeKeyValue(pB, 6.0, QVariant());
    QCOMPARE(pB->getValue(), QVariant(6.0));
    QCOMPARE(pB->getValueMinus(), QVariant(0.0));
    checkStructure(keyframe);

    MUKeyValue stranger(0, 1.0);
    // A key outside the list must stay untouched.
    keyframe.changeKeyValue(&stranger, 8.0, 8.0);
    QCOMPARE(stranger.getValue(), QVariant(1.0));
}

void TestKeyframeEdits::moveKeyValue()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(0, 1.0);
    MUKeyValue* pB = key(1000, 2.0);
    MUKeyValue* pC = key(2000, 3.0);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pC, QEasingCurve::Linear, true);

    // A key cannot pass its neighbours: 2500 is cut to pC's 2000. Equal times are fine, and the
    // list order stays as it was.
    keyframe.moveKeyValue(pB, 2500);
    QCOMPARE(pB->getTime(), 2000);
    checkStructure(keyframe);
    keyframe.moveKeyValue(pB, 600);
    QCOMPARE(pB->getTime(), 600);
    // The first key has no left neighbour, so its lower bound is time 0.
    keyframe.moveKeyValue(pA, -100);
    QCOMPARE(pA->getTime(), 0);
    // The last key has no upper bound.
    keyframe.moveKeyValue(pC, 4000);
    QCOMPARE(pC->getTime(), 4000);
    checkStructure(keyframe);
    // Moving left stops at pB, which now sits at 600.
    keyframe.moveKeyValue(pC, 10);
    QCOMPARE(pC->getTime(), 600);
    checkStructure(keyframe);
}

void TestKeyframeEdits::moveAllKeyValues()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    keyframe.addKeyValue(key(300, 1.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(key(1000, 2.0), QEasingCurve::Linear, true);
    keyframe.moveAllKeyValues(200);
    QCOMPARE(timesOf(keyframe), (QList<int>{500, 1200}));
    checkStructure(keyframe);
    // A shift past time 0 stops with the first key at 0.
    QCOMPARE(keyframe.getClampedTimeShift(-800), -500);
    // The whole shift is cut to -500 rather than each key being clamped on its own, so the gap of
    // 700 between the keys survives.
    keyframe.moveAllKeyValues(-800);
    QCOMPARE(timesOf(keyframe), (QList<int>{0, 700}));
    checkStructure(keyframe);
}

void TestKeyframeEdits::changeAllNumbers()
{
    AnimTestObject target;
    MUKeyframe opacity(MU::PropOpacity, &target, "%");
    MUKeyValue* pA = key(0, 0.8);
    MUKeyValue* pB = key(1000, 0.2);
    // Starts outside the range on purpose: the shift has to be added before bounding, because -0.1
    // + 0.5 = 0.4, whereas bounding first would give 0.5.
    pB->setValueMinus(-0.1);
    opacity.addKeyValue(pA, QEasingCurve::Linear, true);
    opacity.addKeyValue(pB, QEasingCurve::Linear, true);
    // The two arguments define a shift, here 0.7 - 0.2 = +0.5, that is added to every value. pA
    // would reach 1.3 and stops at 1.0; pB becomes 0.7.
    opacity.changeAllKeyValues(0.2, 0.7);
    QCOMPARE(pA->getValue().toDouble(), 1.0);
    QVERIFY(qAbs(pB->getValue().toDouble() - 0.7) < 1e-12);
    QVERIFY(qAbs(pB->getValueMinus().toDouble() - 0.4) < 1e-12);
    checkStructure(opacity);
    // A shift of -5.7 drives the values below the range, so they stop at 0.
    opacity.changeAllKeyValues(0.7, -5.0);
    QCOMPARE(pA->getValue().toDouble(), 0.0);

    // Scale X with "%" is bounded to -100.0 .. 100.0.
    MUKeyframe scale(MU::PropScaleX, static_cast<QObject*>(nullptr), "%");
    MUKeyValue* pS = key(0, 1.0);
    scale.addKeyValue(pS, QEasingCurve::Linear, true);
    // 1.0 + 500.0 = 501.0, cut to the upper bound 100.0.
    scale.changeAllKeyValues(0.0, 500.0);
    QCOMPARE(pS->getValue().toDouble(), 100.0);

    // Display has no range: values are not bounded.
    MUKeyframe display(MU::PropDisplay, &target, "");
    MUKeyValue* pD = key(0, 1.0);
    display.addKeyValue(pD, QEasingCurve::Linear, true);
    display.changeAllKeyValues(1.0, 0.0);
    QCOMPARE(pD->getValue().toDouble(), 0.0);
}

void TestKeyframeEdits::changeAllColours()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropBackgroundColor, &target, "color");
    MUKeyValue* pA = key(0, QColor(10, 20, 30, 255));
    MUKeyValue* pB = key(1000, QColor(100, 200, 250, 128));
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);

    QColor const from(10, 20, 30, 255);
    QColor const to(40, 10, 60, 200);
    // The shift per channel is red +30, green -10, blue +30, alpha -55. For pB that gives 130,
    // 190, 280 cut to 255, and 73.
    keyframe.changeAllKeyValues(from, to);
    // A key equal to the first colour becomes the second, alpha included.
    QCOMPARE(pA->getValue().value<QColor>(), to);
    QCOMPARE(pA->getValueMinus().value<QColor>(), to);
    // Each channel moves on its own and stops at 0 or 255 instead of
    // carrying into the next one (blue 250 + 30 stays 255, green untouched
    // by it).
    QCOMPARE(pB->getValue().value<QColor>(), QColor(130, 190, 255, 73));
    checkStructure(keyframe);
    // The tail keeps a start value of its own, so it has to be refreshed along with the keys.
    QCOMPARE(keyframe.getTailSegment()->getStartValue().value<QColor>(), QColor(130, 190, 255, 73));
}

void TestKeyframeEdits::changeAllPoints()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLocation, &target, "");
    MUKeyValue* pA = key(0, QPointF(1, 2));
    // The large negative coordinate shows that points are shifted without being bounded.
    MUKeyValue* pB = key(500, QPointF(-20000, 30));
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);
    // The shift (5, -5) is added to each coordinate: (1, 2) becomes (6, -3).
    keyframe.changeAllKeyValues(QPointF(0, 0), QPointF(5, -5));
    QCOMPARE(pA->getValue().toPointF(), QPointF(6, -3));
    QCOMPARE(pB->getValueMinus().toPointF(), QPointF(-19995, 25));
    checkStructure(keyframe);
}

void TestKeyframeEdits::changeUnit()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "%");
    MUKeyValue* pA = key(0, 0.25);
    MUKeyValue* pB = key(1000, 0.5);
    pB->setValueMinus(0.75);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);

    // Equal units leave the values alone, whatever the reference length.
    keyframe.changeUnit("%", "%", 400.0);
    QCOMPARE(pA->getValue().toDouble(), 0.25);
    // Percent values are stored as fractions of the reference length: 0.25 * 400 = 100, and the
    // arriving value 0.75 becomes 300.
    keyframe.changeUnit("%", "px", 400.0);
    QCOMPARE(pA->getValue().toDouble(), 100.0);
    QCOMPARE(pB->getValue().toDouble(), 200.0);
    QCOMPARE(pB->getValueMinus().toDouble(), 300.0);
    // changeUnit() converts the values only. The keyframe's own sign stays as it was created,
    // which is why both units are passed in each time.
    QCOMPARE(keyframe.getUnitSign(), QString("%"));
    checkStructure(keyframe);
    // The way back divides: 100 / 200 = 0.5 and 300 / 200 = 1.5.
    keyframe.changeUnit("px", "%", 200.0);
    QCOMPARE(pA->getValue().toDouble(), 0.5);
    QCOMPARE(pB->getValueMinus().toDouble(), 1.5);
    keyframe.changeUnit("%", "px", 1.0);
    // A reference length of 0 would mean a division by zero; the values become 0 instead.
    keyframe.changeUnit("px", "%", 0.0);
    QCOMPARE(pA->getValue().toDouble(), 0.0);
    QCOMPARE(pB->getValueMinus().toDouble(), 0.0);
}

void TestKeyframeEdits::invert()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(0, 1.0);
    MUKeyValue* pB = key(200, 2.0);
    MUKeyValue* pC = key(1000, 3.0);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::OutQuad, true);
    keyframe.addKeyValue(pC, QEasingCurve::InCubic, true);
    // Turns the transition off between pB and pC only, so that the flag can be followed through
    // the inversion.
    keyframe.getKeyframeSegments().at(1)->setTransition(false);

    // Mirrors the range in time: the gaps 200 and 800 swap, which puts the middle key at 0 + 1000
    // - 200 = 800. Easing and transition flag travel with their gap, so the first segment becomes
    // the one with InCubic and no transition.
    keyframe.invertKeyValues(0, 2);
    QCOMPARE(timesOf(keyframe), (QList<int>{0, 800, 1000}));
    QList<MUKeyframeSegment*> const segments = keyframe.getKeyframeSegments();
    QVERIFY(!segments.at(0)->hasTransition());
    QVERIFY(segments.at(1)->hasTransition());
    QCOMPARE(segments.at(0)->easingCurve().type(), QEasingCurve::InCubic);
    QCOMPARE(segments.at(1)->easingCurve().type(), QEasingCurve::OutQuad);
    // The key objects keep their places in the list while their values are exchanged from the
    // outside in; the middle one keeps its own.
    QCOMPARE(pA->getValue(), QVariant(3.0));
    QCOMPARE(pB->getValue(), QVariant(2.0));
    QCOMPARE(pC->getValue(), QVariant(1.0));
    checkStructure(keyframe);

    // Inverting twice restores the keys.
    keyframe.invertKeyValues(0, 2);
    QCOMPARE(timesOf(keyframe), (QList<int>{0, 200, 1000}));
    QCOMPARE(pA->getValue(), QVariant(1.0));
    QCOMPARE(keyframe.getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::OutQuad);
    checkStructure(keyframe);
}

void TestKeyframeEdits::invertOutOfRange()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    keyframe.addKeyValue(key(0, 1.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(key(200, 2.0), QEasingCurve::Linear, true);
    // An empty range, a reversed one, a negative start and an end past the last index (two keys,
    // so index 1) all have to leave the keys as they are.
    for (auto range : {qMakePair(1, 1), qMakePair(1, 0), qMakePair(-1, 1), qMakePair(0, 2)}) {
        keyframe.invertKeyValues(range.first, range.second);
        QCOMPARE(timesOf(keyframe), (QList<int>{0, 200}));
        QCOMPARE(keyframe.getKeyValues().first()->getValue(), QVariant(1.0));
    }
}

void TestKeyframeEdits::lookups()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    MUKeyValue* pA = key(100, 1.0);
    MUKeyValue* pB = key(500, 2.0);
    MUKeyValue* pC = key(900, 3.0);
    keyframe.addKeyValue(pA, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pB, QEasingCurve::Linear, true);
    keyframe.addKeyValue(pC, QEasingCurve::Linear, true);
    QCOMPARE(keyframe.getKeyValue(500), pB);
    QVERIFY(!keyframe.getKeyValue(501));
    // Segments are found only strictly between two keys, so a key's own time matches none. 50 and
    // 950 lie outside the keys, where the head and tail are not reported.
    QVERIFY(!keyframe.getKeyframeSegment(500));
    QVERIFY(!keyframe.getKeyframeSegment(50));
    QVERIFY(!keyframe.getKeyframeSegment(950));
    QCOMPARE(keyframe.getKeyframeSegment(501)->getStartKeyValue(), pB);
    QCOMPARE(keyframe.getKeyframeSegment(499)->getEndKeyValue(), pB);
    // At either end of the list the missing side is null; head and tail do not count as adjacent
    // segments.
    auto const adjacentA = keyframe.getAdjacentSegments(pA);
    QVERIFY(!adjacentA.first);
    QCOMPARE(adjacentA.second->getEndKeyValue(), pB);
    auto const adjacentC = keyframe.getAdjacentSegments(pC);
    QCOMPARE(adjacentC.first->getStartKeyValue(), pB);
    QVERIFY(!adjacentC.second);
    MUKeyValue stranger(0, 0.0);
    auto const adjacentNone = keyframe.getAdjacentSegments(&stranger);
    QVERIFY(!adjacentNone.first && !adjacentNone.second);
}

MUREL_TEST(TestKeyframeEdits)
#include "tst_keyframeedits.moc"
