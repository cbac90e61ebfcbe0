/*
 * Compares two ways of filling a keyframe: parse() on a JSON object, and addKeyValue() for each
 * key followed by parse() on each segment. The helpers flatten both results into string lists, so
 * one comparison covers keys, child animations, sampled values and saved JSON. Two further tests
 * look at what such text can't show: the order of the segments in the QObject child list, and what
 * the target receives once the group is started.
 */
#include "testregistry.h"

#include "animtestobject.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Returns an empty object when the text does not parse or holds no object at its top; the warning
// only tells why, so a caller that needs content has to check for it.
QJsonObject readingJson(const QByteArray& baJson)
{
    QJsonParseError error;
    QJsonDocument const doc = QJsonDocument::fromJson(baJson, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "bad test JSON" << error.errorString();
    return doc.object();
}

// The type id goes before the text, so that an int 1 and a double 1, which both print as "1",
// still count as different. An invalid QVariant gives "0:".
QString readingValueText(QVariant const& value)
{
    return QStringLiteral("%1:%2").arg(value.userType()).arg(value.toString());
}

// Null becomes a word, so that a segment without a key at one end can be compared like the others.
// Otherwise the leaving value comes before the arriving one.
QString readingKeyText(MUKeyValue const* pKey)
{
    if (!pKey)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2/%3")
        .arg(pKey->getTime())
        .arg(readingValueText(pKey->getValue()), readingValueText(pKey->getValueMinus()));
}

// Everything of a keyframe that a seek, a play, a save or an edit reads:
// keys, and per child its keys, flag, curve, Qt values and duration.
QStringList readingKeyframeText(MUKeyframe* pKeyframe)
{
    QStringList lsText;
    for (MUKeyValue const* pKey : pKeyframe->getKeyValues())
        lsText << QStringLiteral("key ") + readingKeyText(pKey);
    // Walks the group's own animations, since getKeyframeSegments() leaves out the head and the
    // tail. The index is part of the text, so the same segments in another order do not compare
    // equal.
    for (int i = 0; i < pKeyframe->animationCount(); ++i) {
        auto* pSegment = qobject_cast<MUKeyframeSegment*>(pKeyframe->animationAt(i));
        if (!pSegment) {
            lsText << QStringLiteral("child %1 is no segment").arg(i);
            continue;
        }
        QString strRole = pSegment == pKeyframe->getHeadSegment()   ? QStringLiteral("head")
                          : pSegment == pKeyframe->getTailSegment() ? QStringLiteral("tail")
                                                                    : QStringLiteral("inner");
        // No pointer is printed, as two separate keyframes can't share any: role, keys and the
        // parent test stand in for them.
        lsText << QStringLiteral("%1 %2 [%3 -> %4] transition %5 easing %6 values %7 .. %8 duration %9 parent %10")
                      .arg(i)
                      .arg(strRole, readingKeyText(pSegment->getStartKeyValue()),
                           readingKeyText(pSegment->getEndKeyValue()))
                      .arg(pSegment->hasTransition())
                      .arg(int(pSegment->easingCurve().type()))
                      .arg(readingValueText(pSegment->keyValueAt(0.0)), readingValueText(pSegment->keyValueAt(1.0)))
                      .arg(pSegment->duration())
                      .arg(pSegment->parent() == pKeyframe);
    }
    lsText << QStringLiteral("duration %1").arg(pKeyframe->duration());
    // The times cover key positions of the rows below, such as 250, 400 and 600, the last moment
    // before a key at 1000, and 1500, which lies past every row's last key.
    for (int nTime : {0, 100, 250, 400, 600, 999, 1000, 1500}) {
        QVariant value;
        bool const bWrites = pKeyframe->valueAt(nTime, value);
        lsText << QStringLiteral("at %1: %2 %3").arg(nTime).arg(bWrites).arg(readingValueText(value));
    }
    // QJsonObject keeps its names sorted, so the compact text depends on the content and not on
    // the order of writing.
    QJsonObject joSaved;
    pKeyframe->serializeForElement(joSaved, 1);
    lsText << QString::fromUtf8(QJsonDocument(joSaved).toJson(QJsonDocument::Compact));
    return lsText;
}

} // namespace

// Reading a keyframe gives what adding its keys one by one and then reading
// its segments gives, the way a keyframe is built while the author works.
class TestKeyframeReading : public QObject
{
    Q_OBJECT

private slots:
    void readsAsAddingTheKeysDoes_data()
    {
        QTest::addColumn<int>("nProperty");
        QTest::addColumn<QByteArray>("baJson");
        // The key at 400 arrives at 0.5 and leaves with 0.75, so mixing up or dropping one of the
        // two sides is noticed.
        QByteArray const baKeys =
            R"("keyValues":[{"time":0,"type":6,"value":{"val":0.25},"value_minus":{"val":0.25}},
               {"time":400,"type":6,"value":{"val":0.75},"value_minus":{"val":0.5}},
               {"time":1000,"type":6,"value":{"val":1},"value_minus":{"val":1}}])";
        QTest::newRow("eased segments") << int(MU::PropOpacity)
                                        << R"({"unit":"%",)" + baKeys
                                               + R"(,"keyframeSegments":[{"easing_curve":28,"has_transition":true},
                                                  {"easing_curve":45,"has_transition":false}]})";
        // Three keys have two segments between them but only one object is given, so the second
        // must fall back to what the built keyframe gets from addKeyValue: InOutQuad with a
        // transition.
        QTest::newRow("fewer segment objects")
            << int(MU::PropOpacity)
            << R"({"unit":"%",)" + baKeys + R"(,"keyframeSegments":[{"easing_curve":3,"has_transition":true}]})";
        QTest::newRow("no segment objects") << int(MU::PropLeft) << R"({"unit":"px",)" + baKeys + "}";
        QTest::newRow("first key late, one key")
            << int(MU::PropLeft)
            << QByteArray(R"({"unit":"px","keyValues":[{"time":250,"type":6,"value":{"val":3},"value_minus":{"val":2}}]})");
        QTest::newRow("one key at 0")
            << int(MU::PropLeft)
            << QByteArray(R"({"unit":"px","keyValues":[{"time":0,"type":6,"value":{"val":3},"value_minus":{"val":3}}]})");
        // The two keys at 600 have a segment of no length between them, and their order matters: 5
        // first, then 9. Only the first of the three segments is described.
        QTest::newRow("keys sharing a time")
            << int(MU::PropLeft)
            << QByteArray(R"({"unit":"px","keyValues":[{"time":0,"type":6,"value":{"val":1},"value_minus":{"val":1}},
                 {"time":600,"type":6,"value":{"val":5},"value_minus":{"val":4}},
                 {"time":600,"type":6,"value":{"val":9},"value_minus":{"val":8}},
                 {"time":1000,"type":6,"value":{"val":9},"value_minus":{"val":9}}],
                 "keyframeSegments":[{"easing_curve":0,"has_transition":true}]})");
        QTest::newRow("display never eased")
            << int(MU::PropDisplay)
            << QByteArray(R"({"unit":"","keyValues":[{"time":0,"type":6,"value":{"val":1},"value_minus":{"val":1}},
                 {"time":600,"type":6,"value":{"val":0},"value_minus":{"val":0}}]})");
        QTest::newRow("colours")
            << int(MU::PropBackgroundColor)
            << QByteArray(R"({"unit":"color","keyValues":[{"time":100,"type":67,"value":{"rgba":-65536},"value_minus":{"rgba":-65536}},
                 {"time":900,"type":67,"value":{"rgba":-16776961},"value_minus":{"rgba":-16776961}}]})");
        // The key at 700 is listed before the one at 100; reading has to order them as addKeyValue
        // does.
        QTest::newRow("keys out of order")
            << int(MU::PropLeft)
            << QByteArray(R"({"unit":"px","keyValues":[{"time":700,"type":6,"value":{"val":7},"value_minus":{"val":7}},
                 {"time":100,"type":6,"value":{"val":1},"value_minus":{"val":1}}],
                 "keyframeSegments":[{"easing_curve":6,"has_transition":true}]})");
    }
    void readsAsAddingTheKeysDoes()
    {
        QFETCH(int, nProperty);
        QFETCH(QByteArray, baJson);
        QJsonObject const joKeyframe = readingJson(baJson);
        QVERIFY(!joKeyframe.isEmpty());
        auto const eProperty = MU::ElementProperty(nProperty);
        QString const strUnit = joKeyframe.value("unit").toString();

        // Targets are declared before the keyframes that point at them, so they are destroyed
        // after them. The constructor gets no unit, so the one compared at the end has to come
        // from the JSON.
        AnimTestObject readTarget;
        MUKeyframe read(eProperty, &readTarget, QString());
        read.parse(joKeyframe);

        AnimTestObject builtTarget;
        MUKeyframe built(eProperty, &builtTarget, QString());
        built.setUnitSign(strUnit);
        QJsonArray const jaKeys = joKeyframe.value("keyValues").toArray();
        // Adds from last to first, so that keys sharing a time end up in the order of the JSON.
        // The constructor's time and value are placeholders that parse() replaces.
        for (int i = jaKeys.size() - 1; i >= 0; --i) {
            auto* pKey = new MUKeyValue(0, 0.0);
            pKey->parse(jaKeys.at(i).toObject());
            built.addKeyValue(pKey, QEasingCurve::InOutQuad, true);
        }
        // Segments are parsed once all keys are in, because adding a key changes their number. The
        // loop stops at the shorter list, so segments without an object keep their defaults.
        QJsonArray const jaSegments = joKeyframe.value("keyframeSegments").toArray();
        QList<MUKeyframeSegment*> const lsSegments = built.getKeyframeSegments();
        for (int i = 0; i < lsSegments.size() && i < jaSegments.size(); ++i)
            lsSegments.at(i)->parse(jaSegments.at(i).toObject());

        QCOMPARE(read.getUnitSign(), strUnit);
        QCOMPARE(readingKeyframeText(&read), readingKeyframeText(&built));
    }

    // Qt's group lets its children go last first when it is destroyed and
    // looks each up from the front of its object's child list: a read
    // keyframe lists its segments last first there, so that freeing one of
    // many keys is linear, while the group plays them in time order from
    // the head, as a keyframe built key by key does.
    void aReadKeyframeListsItsSegmentsToBeFreedAtOnce()
    {
        // 50 keys give 49 segments between them, plus head and tail: 51 animations, at indexes 0
        // to 50.
        QJsonArray jaKeys;
        for (int i = 0; i < 50; ++i) {
            QJsonObject const joValue{{"val", double(i % 7)}};
            jaKeys.append(QJsonObject{{"time", i * 10}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
        }
        AnimTestObject target;
        MUKeyframe keyframe(MU::PropLeft, &target, QString());
        keyframe.parse(QJsonObject{{"unit", "px"}, {"keyValues", jaKeys}});
        QCOMPARE(keyframe.animationCount(), 51);
        QCOMPARE(keyframe.animationAt(0), keyframe.getHeadSegment());
        QCOMPARE(keyframe.animationAt(50), keyframe.getTailSegment());
        QCOMPARE(keyframe.currentAnimation(), keyframe.getHeadSegment());
        // Prepending reverses the child list, so children stored last to first come out in play
        // order and can be compared pointer by pointer.
        QList<QAbstractAnimation*> lsListed;
        for (QObject* pChild : keyframe.children()) {
            if (auto* pSegment = qobject_cast<MUKeyframeSegment*>(pChild))
                lsListed.prepend(pSegment);
        }
        QList<QAbstractAnimation*> lsPlayed;
        for (int i = 0; i < keyframe.animationCount(); ++i)
            lsPlayed.append(keyframe.animationAt(i));
        QCOMPARE(lsListed, lsPlayed);
    }

    // Played by the animation framework, a keyframe read from a file writes
    // what a seek computes for each time.
    void aReadKeyframePlaysOnItsTarget_data()
    {
        // The keys lie at 100, 400 and 1000. At 700 the second segment is half way in time between
        // leaving 70 and arriving at -20; at 50 the head holds -4, the value at which the first
        // key arrives.
        QTest::addColumn<int>("nTime");
        QTest::newRow("inside the first segment") << 150;
        QTest::newRow("inside the second segment") << 700;
        QTest::newRow("before the first key") << 50;
    }
    void aReadKeyframePlaysOnItsTarget()
    {
        QFETCH(int, nTime);
        QJsonObject const joKeyframe = readingJson(
            R"({"unit":"px","keyValues":[{"time":100,"type":6,"value":{"val":10},"value_minus":{"val":-4}},
                 {"time":400,"type":6,"value":{"val":70},"value_minus":{"val":40}},
                 {"time":1000,"type":6,"value":{"val":5},"value_minus":{"val":-20}}],
                 "keyframeSegments":[{"easing_curve":1,"has_transition":true},{"easing_curve":6,"has_transition":true}]})");
        AnimTestObject target;
        MUKeyframe keyframe(MU::PropLeft, &target, QString());
        keyframe.parse(joKeyframe);
        QVariant expected;
        QVERIFY(keyframe.valueAt(nTime, expected));

        keyframe.start();
        keyframe.setCurrentTime(nTime);
        keyframe.pause();
        QCOMPARE(target.m_dPositionX, expected.toDouble());
        QVERIFY(target.m_dPositionX != -1.0);
        keyframe.stop();
    }
};

MUREL_TEST(TestKeyframeReading)
#include "tst_keyframereading.moc"
