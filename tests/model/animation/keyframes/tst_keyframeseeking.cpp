/*
 * Checks what a seek writes to its target against an independent calculation. A plain Model of
 * keys, easings and transitions is fed to the keyframe by buildKeyframe, and an edit made on the
 * keyframe is repeated by hand on the Model; expectedAt then computes the value for a time and
 * closeTo compares it with the property found on the target. Three smaller tests use fixed
 * numbers: a keyframe of no duration, a property that never eases, and keys that share a time.
 */
#include "testregistry.h"

#include "animtestobject.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"

#include <QtTest>

namespace {

// What the keyframe should hold: keys (time, leaving value, arriving value)
// and, between consecutive keys, the easing type and transition flag.
struct Model {
    struct Key {
        int nTime;
        QVariant value;
        QVariant valueMinus;
    };
    // Must not be empty and must ascend in time. The two lists below have one entry fewer: entry i
    // describes the segment from key i to key i + 1.
    QList<Key> keys;
    QList<QEasingCurve::Type> easings;
    QList<bool> transitions;
};

// Calls with the same value twice and p = 0 are not idle: they turn a held colour into the channel
// list by which closeTo recognises colours. Red from 255 to 0 at p = 0.25 gives 191.25, which is
// kept unrounded. p is not clamped.
QVariant lerp(QVariant const& from, QVariant const& to, double p)
{
    if (from.userType() == QMetaType::QColor) {
        QColor const a = from.value<QColor>();
        QColor const b = to.value<QColor>();
        auto ch = [p](int x, int y) { return x + (y - x) * p; };
        // Channels as reals; compared with a tolerance of one step.
        return QVariantList{ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()),
                            ch(a.alpha(), b.alpha())};
    }
    if (from.userType() == QMetaType::QPointF)
        return from.toPointF() + (to.toPointF() - from.toPointF()) * p;
    return from.toDouble() + (to.toDouble() - from.toDouble()) * p;
}

// Before the first key its arriving value holds, after the last key its leaving value. In between,
// the value runs from what one key leaves with to what the next arrives at.
QVariant expectedAt(Model const& model, int nTime)
{
    QList<Model::Key> const& keys = model.keys;
    if (nTime < keys.first().nTime)
        return lerp(keys.first().valueMinus, keys.first().valueMinus, 0);
    for (int i = 0; i + 1 < keys.size(); ++i) {
        // The range includes its start and excludes its end, so at a key's own time the value it
        // leaves with counts. Keys at equal times give an empty range that never matches, which
        // also keeps the divisor below from being zero.
        if (nTime >= keys.at(i).nTime && nTime < keys.at(i + 1).nTime) {
            if (!model.transitions.at(i))
                return lerp(keys.at(i).value, keys.at(i).value, 0);
            // For the unedited "number" row at 1200, between the keys at 1000 and 2500, progress
            // is 200 / 1500 = 0.133; the curve turns that into the share of the way from 250 to
            // 90.
            double const dProgress =
                double(nTime - keys.at(i).nTime) / double(keys.at(i + 1).nTime - keys.at(i).nTime);
            double const dEased = QEasingCurve(model.easings.at(i)).valueForProgress(dProgress);
            return lerp(keys.at(i).value, keys.at(i + 1).valueMinus, dEased);
        }
    }
    return lerp(keys.last().value, keys.last().value, 0);
}

// The type of `expected` picks the comparison, and `actual` is converted to suit. Colour channels
// may be one step off, because they are read back as whole numbers; points and numbers must agree
// within 1e-6. `pstrWhy` must not be null.
bool closeTo(QVariant const& actual, QVariant const& expected, QString* pstrWhy)
{
    if (expected.userType() == QMetaType::QVariantList) {
        QColor const cl = actual.value<QColor>();
        QVariantList const ch = expected.toList();
        int const channels[] = {cl.red(), cl.green(), cl.blue(), cl.alpha()};
        for (int i = 0; i < 4; ++i) {
            if (qAbs(channels[i] - ch.at(i).toDouble()) > 1.0) {
                *pstrWhy = QString("channel %1: %2 vs %3").arg(i).arg(channels[i]).arg(ch.at(i).toDouble());
                return false;
            }
        }
        return true;
    }
    if (expected.userType() == QMetaType::QPointF) {
        QPointF const d = actual.toPointF() - expected.toPointF();
        *pstrWhy = QString("(%1,%2) vs (%3,%4)")
                       .arg(actual.toPointF().x())
                       .arg(actual.toPointF().y())
                       .arg(expected.toPointF().x())
                       .arg(expected.toPointF().y());
        return qAbs(d.x()) < 1e-6 && qAbs(d.y()) < 1e-6;
    }
    *pstrWhy = QString("%1 vs %2").arg(actual.toDouble(), 0, 'g', 12).arg(expected.toDouble(), 0, 'g', 12);
    return qAbs(actual.toDouble() - expected.toDouble()) < 1e-6;
}

void buildKeyframe(MUKeyframe& keyframe, Model const& model)
{
    for (int i = 0; i < model.keys.size(); ++i) {
        // The constructor's value stands for both sides of the key; setValue then replaces the
        // leaving side, which is how a jump gets its two values.
        auto* pKey = new MUKeyValue(model.keys.at(i).nTime, model.keys.at(i).valueMinus);
        pKey->setValue(model.keys.at(i).value);
        // The easing of the segment that ends at this key.
        keyframe.addKeyValue(pKey, i > 0 ? model.easings.at(i - 1) : QEasingCurve::Linear,
                             i > 0 ? model.transitions.at(i - 1) : true);
    }
}

} // namespace

class TestKeyframeSeeking : public QObject
{
    Q_OBJECT

private slots:
    void seek_data();
    void seek();
    void singleKeyAtZero();
    void displayHoldsValues();
    void keysSharingTimes();
};

void TestKeyframeSeeking::seek_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");
    for (QString const& strKind : {QString("number"), QString("point"), QString("colour"), QString("percent")}) {
        for (QString const& strOp : {QString("none"), QString("invert"), QString("move"), QString("unit")}) {
            // A unit change scales by a factor, which only the two numeric kinds can take. That
            // leaves 14 rows of the 16.
            if (strOp == "unit" && (strKind == "point" || strKind == "colour"))
                continue;
            QTest::newRow(qPrintable(strKind + " " + strOp)) << strKind << strOp;
        }
    }
}

void TestKeyframeSeeking::seek()
{
    QFETCH(QString, kind);
    QFETCH(QString, operation);

    QList<int> const times = {0, 1000, 2500, 3000, 4200};
    QList<QVariant> values;
    MU::ElementProperty prop = MU::PropLeft;
    QString strUnit = "px";
    if (kind == "number") {
        values = {10.0, 250.0, -40.0, 90.0, 90.0};
    } else if (kind == "percent") {
        prop = MU::PropOpacity;
        strUnit = "%";
        values = {0.0, 1.0, 0.25, 0.8, 0.5};
    } else if (kind == "point") {
        prop = MU::PropLocation;
        strUnit = "";
        values = {QPointF(0, 0), QPointF(200, 50), QPointF(-30, 400), QPointF(10, 10), QPointF(70, -20)};
    } else {
        prop = MU::PropBackgroundColor;
        strUnit = "color";
        values = {QColor(255, 0, 0), QColor(0, 128, 255, 200), QColor(40, 40, 40), QColor(0, 255, 0, 0),
                  QColor(10, 20, 30)};
    }

    Model model;
    for (int i = 0; i < times.size(); ++i)
        model.keys.append({times.at(i), values.at(i), values.at(i)});
    // A jump at the third key: it arrives at one value and leaves with another.
    model.keys[2].valueMinus = values.at(4);
    // The third segment has no transition. With the jump before it, "number" nears 90 just before
    // 2500 and then stays at -40 until 3000.
    model.easings = {QEasingCurve::OutQuad, QEasingCurve::InOutCubic, QEasingCurve::OutBounce,
                     QEasingCurve::InOutSine};
    model.transitions = {true, true, false, true};
    if (kind == "number")
        model.keys[0].nTime = 300; // the head holds the first value before it

    AnimTestObject target;
    MUKeyframe keyframe(prop, &target, strUnit);
    QByteArray const property = MUKeyframe::getPropertyNameByType(prop);
    if (prop == MU::PropLocation) {
        // The segments of Location are checked on their own target here;
        // the motion path keyframe writes the same property.
        QCOMPARE(property, QByteArray("m_ptTranslateXY"));
    }
    buildKeyframe(keyframe, model);
    // Five keys make four segments between them, plus the head and the tail: six animations.
    QCOMPARE(keyframe.animationCount(), model.keys.size() + 1);
    QList<MUKeyframeSegment*> const segments = keyframe.getKeyframeSegments();
    for (int i = 0; i < segments.size(); ++i)
        segments.at(i)->setTransition(model.transitions.at(i));

    if (operation == "invert") {
        // Inverting mirrors the times within the range and swaps the two sides of each key. For
        // "number" the sum is 300 + 4200 = 4500, so the key at 2500 goes to 2000, arriving at -40
        // and leaving with 90. Easings move with their segments, but each curve keeps its type.
        // Copying from last to first keeps the model ascending.
        keyframe.invertKeyValues(0, model.keys.size() - 1);
        int const nSum = model.keys.first().nTime + model.keys.last().nTime;
        Model inverted;
        for (int i = model.keys.size() - 1; i >= 0; --i) {
            Model::Key const& key = model.keys.at(i);
            inverted.keys.append({nSum - key.nTime, key.valueMinus, key.value});
        }
        for (int i = model.easings.size() - 1; i >= 0; --i) {
            inverted.easings.append(model.easings.at(i));
            inverted.transitions.append(model.transitions.at(i));
        }
        model = inverted;
    } else if (operation == "move") {
        // A moved key can't pass its neighbour: 1800 lies between 1000 and 3000 and is taken as
        // given, while 99999 stops at the last key's 4200. Keys 3 and 4 then share a time.
        keyframe.moveKeyValue(keyframe.getKeyValues().at(2), 1800);
        model.keys[2].nTime = 1800;
        keyframe.moveKeyValue(keyframe.getKeyValues().at(3), 99999);
        model.keys[3].nTime = model.keys[4].nTime;
    } else if (operation == "unit") {
        // The factor is what 100 % amounts to in pixels: 0.25 becomes 0.25 * 400 = 100 px, and 250
        // px becomes 250 / 200 = 1.25.
        double const dFactor = kind == "percent" ? 400.0 : 200.0;
        QString const strTo = kind == "percent" ? "px" : "%";
        keyframe.changeUnit(strUnit, strTo, dFactor);
        for (Model::Key& key : model.keys) {
            key.value = strTo == "px" ? key.value.toDouble() * dFactor : key.value.toDouble() / dFactor;
            key.valueMinus = strTo == "px" ? key.valueMinus.toDouble() * dFactor : key.valueMinus.toDouble() / dFactor;
        }
    }

    // Seeking needs the group out of its stopped state, as a timeline
    // seeking a paused clock has it.
    keyframe.start();
    keyframe.pause();
    // Many of these lie close to a key, such as 299 and 310 or 2999 and 3001, where picking the
    // wrong segment would show. 5000 lies past the end, where the last value must stay.
    QList<int> sampleTimes = {0, 150, 299, 310, 420, 777, 999, 1200, 1800, 2499, 2600, 2750, 2999,
                              3001, 3333, 3900, 4100, 4199, 4200, 5000};
    for (int nTime : sampleTimes) {
        keyframe.setCurrentTime(nTime);
        QVariant const actual = target.property(property.constData());
        QVariant const expected = expectedAt(model, nTime);
        QString strWhy;
        QVERIFY2(closeTo(actual, expected, &strWhy), qPrintable(QString("t=%1: %2").arg(nTime).arg(strWhy)));
    }
}

// The second seek asks for the time at which the group already stands. Resetting the opacity to
// 1.0 in between shows that the value is written again and not skipped.
void TestKeyframeSeeking::singleKeyAtZero()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropOpacity, &target, "%");
    keyframe.addKeyValue(new MUKeyValue(0, 0.4), QEasingCurve::Linear, true);
    QCOMPARE(keyframe.duration(), 0);
    target.m_dOpacity = 1.0;
    keyframe.setCurrentTime(0);
    QCOMPARE(target.m_dOpacity, 0.4);
    target.m_dOpacity = 1.0;
    keyframe.setCurrentTime(0);
    QCOMPARE(target.m_dOpacity, 0.4);
}

// Each call asks for a transition, yet the segments of this property must not have one. A value
// holds until the next key, so 1500 gives 0 and not something half way.
void TestKeyframeSeeking::displayHoldsValues()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropDisplay, &target, "");
    keyframe.addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(new MUKeyValue(1000, 0.0), QEasingCurve::Linear, true);
    keyframe.addKeyValue(new MUKeyValue(2000, 1.0), QEasingCurve::Linear, true);
    for (MUKeyframeSegment* pSegment : keyframe.getKeyframeSegments())
        QVERIFY(!pSegment->hasTransition());
    keyframe.start();
    keyframe.pause();
    keyframe.setCurrentTime(999);
    QCOMPARE(target.m_nDisplay, 1);
    keyframe.setCurrentTime(1500);
    QCOMPARE(target.m_nDisplay, 0);
    keyframe.setCurrentTime(2000);
    QCOMPARE(target.m_nDisplay, 1);
}

// Keys found by halves: before the first key, on keys, between them, on
// three keys sharing a time and after the last, met forwards, backwards and
// out of order, as playing and scrubbing meet them.
void TestKeyframeSeeking::keysSharingTimes()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    // Added last to first, as a project is read: keys sharing a time keep
    // the order given, 20, 30, 40.
    QList<QPair<int, double>> const keys = {{200, 10}, {500, 20}, {500, 30}, {500, 40}, {900, 80}, {1400, 0}};
    for (int i = keys.size() - 1; i >= 0; --i)
        keyframe.addKeyValue(new MUKeyValue(keys.at(i).first, keys.at(i).second), QEasingCurve::Linear, true);
    QList<MUKeyValue*> const lsKeys = keyframe.getKeyValues();
    QCOMPARE(lsKeys.size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        QCOMPARE(lsKeys.at(i)->getValue().toDouble(), keys.at(i).second);

    struct Row {
        int nTime;
        double dValue;
        int nKey;     // getKeyValue's index, -1 for none
        int nSegment; // getKeyframeSegment's: the one from key n - 1 to key n, -1 for none
    };
    // At 500 getKeyValue finds the first of the three keys, index 1, while the target gets 40 from
    // the last of them. Segments 2 and 3 have no length, so no row names them. At 499 the value is
    // 10 + 10 * 299 / 300 = 19.9667.
    QList<Row> const rows = {
        {0, 10, -1, -1},   {199, 10, -1, -1}, {200, 10, 0, -1},  {350, 15, -1, 1},  {499, 19.9666666667, -1, 1},
        {500, 40, 1, -1},  {501, 40.1, -1, 4}, {700, 60, -1, 4}, {900, 80, 4, -1},  {1150, 40, -1, 5},
        {1399, 0.16, -1, 5}, {1400, 0, 5, -1}, {5000, 0, -1, -1},
    };
    QList<MUKeyframeSegment*> const lsSegments = keyframe.getKeyframeSegments();
    for (Row const& row : rows) {
        QCOMPARE(keyframe.getKeyValue(row.nTime), row.nKey < 0 ? nullptr : lsKeys.at(row.nKey));
        MUKeyframeSegment* pSegment = row.nSegment < 0 ? nullptr : lsSegments.at(row.nSegment - 1);
        QCOMPARE(keyframe.getKeyframeSegment(row.nTime), pSegment);
        if (pSegment)
            QCOMPARE(pSegment->getEndKeyValue(), lsKeys.at(row.nSegment));
    }

    QList<int> lsOrder;
    for (int i = 0; i < rows.size(); ++i)
        lsOrder << i;
    for (int i = rows.size() - 1; i >= 0; --i)
        lsOrder << i;
    // After both sweeps come long jumps over several keys, the first from time 0 to 5000 and
    // straight back to 0. At the turn of the sweeps the same time is sought twice running.
    lsOrder << 12 << 0 << 5 << 11 << 2 << 7 << 4 << 9 << 1 << 6;
    // Played: the group runs and its time moves; paused: a scrub.
    for (bool bRunning : {true, false}) {
        // start() does nothing on a running group and resumes a paused one, so stopping first lets
        // both rounds begin alike.
        keyframe.stop();
        keyframe.start();
        if (!bRunning)
            keyframe.pause();
        for (int i : lsOrder) {
            Row const& row = rows.at(i);
            // No row expects -999, so a seek that writes nothing fails here and can't pass on the
            // value left by the one before.
            target.m_dPositionX = -999;
            keyframe.setCurrentTime(row.nTime);
            QVERIFY2(qAbs(target.m_dPositionX - row.dValue) < 1e-6,
                     qPrintable(QString("%1 at %2: %3, not %4").arg(bRunning ? "played" : "scrubbed").arg(row.nTime)
                                    .arg(target.m_dPositionX).arg(row.dValue)));
        }
    }
    keyframe.stop();
}

MUREL_TEST(TestKeyframeSeeking)
#include "tst_keyframeseeking.moc"
