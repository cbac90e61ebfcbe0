/*
 * Checks how animation keys, the segments between them, whole keyframes and motion paths are
 * written to JSON and read back. Most tests build an object or parse a literal, then compare the
 * resulting JSON or the parsed state with exact expected values. The others feed in missing,
 * mistyped or surplus data and pin the fallback each reader must give. Keyframes here stand
 * outside an animation, so they are written through serializeForElement() with an explicit element
 * id. The tests share no state, so they can run in any order.
 */
#include "testregistry.h"

#include "animtestobject.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Returns an empty object when the text does not parse or its top level is not an object. The
// warning is the only sign of a typing error in a literal, because the test itself carries on with
// the empty object.
QJsonObject parseJson(const char* pszJson)
{
    QJsonParseError error;
    QJsonDocument const doc = QJsonDocument::fromJson(QByteArray(pszJson), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "bad test JSON" << error.errorString();
    return doc.object();
}

} // namespace

// QtTest finds the tests through the meta-object, so each must stay a private slot. Target objects
// are declared before the keyframes that point to them and so are destroyed after them.
class TestKeyframeJson : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs this with keyValueEncodings() by the _data suffix and runs that test once per
    // row.
    void keyValueEncodings_data();
    void keyValueEncodings();
    void keyValueMalformed();
    void segment();
    void segmentSplineTypes();
    void emptyAndSingle();
    void notInAnimation();
    void keyframeExample();
    void roundTrip();
    void keysAtOneTimeKeepFileOrder();
    void fewerSegmentObjects();
    void malformedKeyframe();
    void motionPath();
};

void TestKeyframeJson::keyValueEncodings_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("json");
    // A separate expected result is needed because reading is not always the exact inverse of
    // writing: an int is stored with type 2 but comes back as a double.
    QTest::addColumn<QVariant>("readBack");
    QTest::newRow("double") << QVariant(0.25)
                            << R"({"time":40,"type":6,"value":{"val":0.25},"value_minus":{"val":0.25}})"
                            << QVariant(0.25);
    QTest::newRow("int") << QVariant(3) << R"({"time":40,"type":2,"value":{"val":3},"value_minus":{"val":3}})"
                         << QVariant(3.0);
    // The colour is its 32-bit ARGB word written as a signed number: opaque red is 0xFFFF0000,
    // which is -65536. An alpha of 128 in the next row gives 0x800000FF, or -2147483393.
    QTest::newRow("red") << QVariant(QColor(255, 0, 0))
                         << R"({"time":40,"type":67,"value":{"rgba":-65536},"value_minus":{"rgba":-65536}})"
                         << QVariant(QColor(255, 0, 0));
    QTest::newRow("half transparent blue")
        << QVariant(QColor(0, 0, 255, 128))
        << R"({"time":40,"type":67,"value":{"rgba":-2147483393},"value_minus":{"rgba":-2147483393}})"
        << QVariant(QColor(0, 0, 255, 128));
    QTest::newRow("pointf") << QVariant(QPointF(1.5, -2))
                            << R"({"time":40,"type":26,"value":{"x":1.5,"y":-2},"value_minus":{"x":1.5,"y":-2}})"
                            << QVariant(QPointF(1.5, -2));
    QTest::newRow("point") << QVariant(QPoint(3, 4))
                           << R"({"time":40,"type":25,"value":{"x":3,"y":4},"value_minus":{"x":3,"y":4}})"
                           << QVariant(QPoint(3, 4));
}

void TestKeyframeJson::keyValueEncodings()
{
    QFETCH(QVariant, value);
    QFETCH(QString, json);
    QFETCH(QVariant, readBack);
    MUKeyValue keyValue(40, value);
    QJsonObject joKeyValue;
    keyValue.serialize(joKeyValue);
    QCOMPARE(joKeyValue, QJsonDocument::fromJson(json.toUtf8()).object());

    // Starts with another time and another value type, so the checks below pass only if parse()
    // replaces everything.
    MUKeyValue parsed(7, QString("x"));
    parsed.parse(joKeyValue);
    QCOMPARE(parsed.getTime(), 40);
    QCOMPARE(parsed.getValue(), readBack);
    // QVariant treats 3 and 3.0 as equal, so the comparison above would not notice an int where a
    // double is expected. The type id has to be checked on its own.
    QCOMPARE(parsed.getValue().userType(), readBack.userType());
    QCOMPARE(parsed.getValueMinus(), readBack);
}

void TestKeyframeJson::keyValueMalformed()
{
    // Starts from non-default contents to show that absent fields are reset, not left as they
    // were: the time becomes 0 and both values become 0.0.
    MUKeyValue keyValue(5, 1.0);
    keyValue.parse(QJsonObject());
    QCOMPARE(keyValue.getTime(), 0);
    QCOMPARE(keyValue.getValue(), QVariant(0.0));
    QCOMPARE(keyValue.getValueMinus(), QVariant(0.0));

    // Every field is present but has the wrong JSON type. The declared type 67 still decides the
    // result, so the value falls back to a transparent colour and not to the number 0.0.
    keyValue.parse(parseJson(R"({"time":"soon","type":67,"value":[1],"value_minus":{"rgba":"red"}})"));
    QCOMPARE(keyValue.getTime(), 0);
    QCOMPARE(keyValue.getValue().value<QColor>(), QColor::fromRgba(0));

    // A colour word written unsigned reads the same as the signed form.
    keyValue.parse(parseJson(R"({"type":67,"value":{"rgba":4294901760},"value_minus":{"rgba":1e30}})"));
    QCOMPARE(keyValue.getValue().value<QColor>(), QColor(255, 0, 0));
    // 1e30 does not fit a 32-bit colour word and reads as fully transparent, with no wrapping or
    // clamping.
    QCOMPARE(keyValue.getValueMinus().value<QColor>(), QColor::fromRgba(0));

    // An arriving value that differs from the leaving one survives.
    keyValue.parse(parseJson(R"({"time":9,"type":26,"value":{"x":1},"value_minus":{"y":2}})"));
    // Coordinates fall back one at a time: the missing y becomes 0 while the given x is kept, and
    // the other way round for the arriving value.
    QCOMPARE(keyValue.getValue(), QVariant(QPointF(1, 0)));
    QCOMPARE(keyValue.getValueMinus(), QVariant(QPointF(0, 2)));
}

void TestKeyframeJson::segment()
{
    AnimTestObject target;
    MUKeyValue start(0, 1.0);
    MUKeyValue end(300, 4.0);
    MUKeyframeSegment segment(&target, "m_dPositionX", nullptr, &start, &end);
    segment.setEasingCurve(QEasingCurve(QEasingCurve::OutInBack));
    segment.setTransition(false);
    QJsonObject joSegment;
    segment.serialize(joSegment);
    // Only the curve number and the transition flag belong to a segment's JSON. Times and values
    // come from the two keys, so parsing cannot change them. The numbers are those of
    // QEasingCurve::Type, where OutInBack is 36.
    QCOMPARE(joSegment, parseJson(R"({"easing_curve":36,"has_transition":false})"));

    segment.parse(parseJson(R"({"easing_curve":7,"has_transition":true})"));
    QCOMPARE(segment.easingCurve().type(), QEasingCurve::InOutCubic);
    QVERIFY(segment.hasTransition());
    QCOMPARE(segment.duration(), 300);
    // With a transition the segment reaches its end key's value, 4.0. Without one, as checked
    // below, it still holds the start value 1.0 at full progress.
    QCOMPARE(segment.keyValueAt(1.0), QVariant(4.0));

    // An empty object gives a linear curve without transition, overwriting the InOutCubic curve
    // and the flag set just before.
    segment.parse(QJsonObject());
    QCOMPARE(segment.easingCurve().type(), QEasingCurve::Linear);
    QVERIFY(!segment.hasTransition());
    QCOMPARE(segment.keyValueAt(1.0), QVariant(1.0));

    // Numbers without a curve of their own read as linear.
    for (int nType : {47, 48, -3, 1000}) {
        // In QEasingCurve::Type, 47 is Custom, which needs a function that JSON cannot carry, and
        // 48 is only the count of types. The other two lie outside the enum.
        segment.parse(QJsonObject{{"easing_curve", nType}, {"has_transition", true}});
        QCOMPARE(segment.easingCurve().type(), QEasingCurve::Linear);
        QVERIFY(qAbs(segment.easingCurve().valueForProgress(0.5) - 0.5) < 1e-9);
    }
}

void TestKeyframeJson::segmentSplineTypes()
{
    MUKeyValue start(0, 1.0);
    MUKeyValue end(300, 4.0);
    MUKeyframeSegment segment(nullptr, "m_dPositionX", nullptr, &start, &end);
    QEasingCurve edited(QEasingCurve::BezierSpline);
    // These control points differ on purpose from the ones expected after reading, to show that
    // they are not stored.
    edited.addCubicBezierSegment(QPointF(0.1, 0.9), QPointF(0.2, 0.8), QPointF(1, 1));
    segment.setEasingCurve(edited);
    QJsonObject joSegment;
    segment.serialize(joSegment);
    QCOMPARE(joSegment.value("easing_curve").toInt(), 45);
    segment.parse(joSegment);
    QVector<QPointF> const points = segment.easingCurve().toCubicSpline();
    // Only the number 45 is written, so parse() must supply a fixed set of control points.
    // Changing that set would alter the motion of every saved BezierSpline segment.
    QCOMPARE(points, (QVector<QPointF>{QPointF(0.4, 0.1), QPointF(0.6, 0.9), QPointF(1, 1)}));

    segment.parse(parseJson(R"({"easing_curve":46,"has_transition":true})"));
    QCOMPARE(segment.easingCurve().type(), QEasingCurve::TCBSpline);
    // The type alone does not show that the spline has usable points, so one value of the curve is
    // sampled: progress 0.3 must give about 0.4.
    QVERIFY(qAbs(segment.easingCurve().valueForProgress(0.3) - 0.4) < 1e-3);
}

void TestKeyframeJson::emptyAndSingle()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropOpacity, &target, "%");
    QJsonObject joEmpty;
    // Takes the element id as an argument, so it works without a parent animation. With no keys
    // the duration is 0 and both arrays are still written, empty.
    keyframe.serializeForElement(joEmpty, 12);
    QCOMPARE(joEmpty, parseJson(R"({"elementId":12,"duration":0,"type":14,"unit":"%","keyValues":[],
                                    "keyframeSegments":[]})"));

    // A segment needs two keys, so the curve passed with this first key appears nowhere in the
    // output. The duration is the time of the last key, 250, and not the distance between keys.
    keyframe.addKeyValue(new MUKeyValue(250, 0.5), QEasingCurve::Linear, true);
    QJsonObject joSingle;
    keyframe.serializeForElement(joSingle, 12);
    QCOMPARE(joSingle, parseJson(R"({"elementId":12,"duration":250,"type":14,"unit":"%",
        "keyValues":[{"time":250,"type":6,"value":{"val":0.5},"value_minus":{"val":0.5}}],
        "keyframeSegments":[]})"));
}

void TestKeyframeJson::notInAnimation()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropOpacity, &target, "%");
    keyframe.addKeyValue(new MUKeyValue(0, 0.5), QEasingCurve::Linear, true);
    QJsonObject joKeyframe;
    keyframe.serialize(joKeyframe);
    // Without an animation as parent, serialize() leaves the passed object untouched instead of
    // writing a partial entry.
    QVERIFY(joKeyframe.isEmpty());
    QVERIFY(!keyframe.getParent());

    // A QObject parent of another class is no animation either.
    QObject holder;
    keyframe.setParent(&holder);
    keyframe.serialize(joKeyframe);
    QVERIFY(joKeyframe.isEmpty());
    // The keyframe must be detached before the holder is destroyed. The holder was declared later,
    // so it goes first, and a QObject deletes its children, which here would be an object on the
    // stack.
    keyframe.setParent(nullptr);

    MUMotionPathKeyframe location(&target);
    location.serialize(joKeyframe);
    QVERIFY(joKeyframe.isEmpty());
}

void TestKeyframeJson::keyframeExample()
{
    QJsonObject const joSource = parseJson(R"({"elementId":3,"duration":1500,"type":0,"unit":"px",
        "keyValues":[
          {"time":0,"type":6,"value":{"val":10},"value_minus":{"val":10}},
          {"time":1000,"type":6,"value":{"val":50},"value_minus":{"val":40}},
          {"time":1500,"type":2,"value":{"val":7},"value_minus":{"val":7}}],
        "keyframeSegments":[
          {"easing_curve":3,"has_transition":true},
          {"easing_curve":0,"has_transition":false}]})");
    AnimTestObject target;
    // Built with an empty unit, so the "px" checked below can only come from the JSON.
    MUKeyframe keyframe(MU::PropLeft, &target, "");
    keyframe.parse(joSource);
    QCOMPARE(keyframe.getUnitSign(), QString("px"));
    QCOMPARE(keyframe.getKeyValues().size(), 3);
    QCOMPARE(keyframe.getKeyValues().at(1)->getValueMinus(), QVariant(40.0));
    QList<MUKeyframeSegment*> const segments = keyframe.getKeyframeSegments();
    QCOMPARE(segments.at(0)->easingCurve().type(), QEasingCurve::InOutQuad);
    QVERIFY(segments.at(0)->hasTransition());
    QCOMPARE(segments.at(1)->easingCurve().type(), QEasingCurve::Linear);
    QVERIFY(!segments.at(1)->hasTransition());
    QCOMPARE(keyframe.duration(), 1500);

    QJsonObject joWritten;
    keyframe.serializeForElement(joWritten, 3);
    // The integer key comes back as a floating-point number.
    QJsonObject joExpected = joSource;
    // QJsonObject and QJsonArray hand out copies, so the changed key must be put back into the
    // array and the array back into the object.
    QJsonArray jaKeys = joExpected.value("keyValues").toArray();
    QJsonObject joLast = jaKeys.at(2).toObject();
    joLast.insert("type", 6);
    jaKeys.replace(2, joLast);
    joExpected.insert("keyValues", jaKeys);
    QCOMPARE(joWritten, joExpected);
}

void TestKeyframeJson::roundTrip()
{
    AnimTestObject target;
    MUKeyframe colours(MU::PropBackgroundColor, &target, "color");
    colours.addKeyValue(new MUKeyValue(100, QColor(1, 2, 3, 4)), QEasingCurve::Linear, true);
    // The curve passed with a key belongs to the segment that ends at it: OutElastic goes to
    // segment 0 (100 to 900) and BezierSpline to segment 1 (900 to 1200).
    colours.addKeyValue(new MUKeyValue(900, QColor(200, 100, 50)), QEasingCurve::OutElastic, true);
    MUKeyValue* pJump = new MUKeyValue(1200, QColor(0, 0, 0));
    // An arriving value unlike the leaving one reveals a writer or reader that uses one of them
    // for both.
    pJump->setValueMinus(QColor(255, 255, 255, 0));
    colours.addKeyValue(pJump, QEasingCurve::BezierSpline, true);
    colours.getKeyframeSegments().at(0)->setTransition(false);

    QJsonObject joFirst;
    colours.serializeForElement(joFirst, 1);
    MUKeyframe copy(MU::PropBackgroundColor, &target, "");
    copy.parse(joFirst);
    QJsonObject joSecond;
    copy.serializeForElement(joSecond, 1);
    QCOMPARE(joSecond, joFirst);
    QCOMPARE(copy.getKeyValues().at(2)->getValueMinus().value<QColor>(), QColor(255, 255, 255, 0));
    QCOMPARE(copy.getKeyframeSegments().at(1)->easingCurve().type(), QEasingCurve::BezierSpline);
    QCOMPARE(copy.getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::OutElastic);
    // Round trip through text as the project file does.
    QJsonObject const joText = QJsonDocument::fromJson(QJsonDocument(joFirst).toJson(QJsonDocument::Compact)).object();
    QCOMPARE(joText, joFirst);
}

void TestKeyframeJson::keysAtOneTimeKeepFileOrder()
{
    // A file may hold several keys at one time; reading must not reorder
    // them, or every save and open swaps their values.
    QJsonObject const joSource = parseJson(R"({"unit":"%","keyValues":[
          {"time":0,"type":6,"value":{"val":1},"value_minus":{"val":1}},
          {"time":0,"type":6,"value":{"val":0.25},"value_minus":{"val":0.25}},
          {"time":500,"type":6,"value":{"val":0.5},"value_minus":{"val":0.5}}],
        "keyframeSegments":[{"easing_curve":3,"has_transition":false},{"easing_curve":0,"has_transition":true}]})");
    AnimTestObject target;
    MUKeyframe first(MU::PropOpacity, &target, "");
    // The source has no elementId, duration or type. parse() does without them, since the property
    // comes from the constructor and the duration from the keys.
    first.parse(joSource);
    QList<double> lsValues;
    for (MUKeyValue* pKeyValue : first.getKeyValues())
        lsValues << pKeyValue->getValue().toDouble();
    QCOMPARE(lsValues, (QList<double>{1.0, 0.25, 0.5}));
    // The segment between the two keys at time 0 has no length but keeps its place and its curve,
    // so later segments stay matched to their objects.
    QCOMPARE(first.getKeyframeSegments().at(0)->easingCurve().type(), QEasingCurve::InOutQuad);
    QJsonObject joFirst;
    first.serializeForElement(joFirst, 1);
    MUKeyframe second(MU::PropOpacity, &target, "");
    second.parse(joFirst);
    QJsonObject joSecond;
    second.serializeForElement(joSecond, 1);
    QCOMPARE(joSecond, joFirst);
}

void TestKeyframeJson::fewerSegmentObjects()
{
    QJsonObject const joSource = parseJson(R"({"unit":"deg","keyValues":[
          {"time":0,"type":6,"value":{"val":0},"value_minus":{"val":0}},
          {"time":100,"type":6,"value":{"val":1},"value_minus":{"val":1}},
          {"time":200,"type":6,"value":{"val":2},"value_minus":{"val":2}}],
        "keyframeSegments":[{"easing_curve":41,"has_transition":false},{"easing_curve":9},{"easing_curve":10}]})");
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropRotateZ, static_cast<QObject*>(nullptr), "");
    QJsonObject joShort = joSource;
    // Three keys make two segments, but only one object is supplied, so the second segment must
    // take defaults.
    joShort.insert("keyframeSegments", QJsonArray{joSource.value("keyframeSegments").toArray().at(0)});
    keyframe.parse(joShort);
    QList<MUKeyframeSegment*> const segments = keyframe.getKeyframeSegments();
    QCOMPARE(segments.size(), 2);
    QCOMPARE(segments.at(0)->easingCurve().type(), QEasingCurve::InCurve);
    QVERIFY(!segments.at(0)->hasTransition());
    // A segment with no object at all gets InOutQuad with a transition. This differs from an
    // object lacking has_transition, which reads as having none, as the last check of this test
    // shows.
    QCOMPARE(segments.at(1)->easingCurve().type(), QEasingCurve::InOutQuad);
    QVERIFY(segments.at(1)->hasTransition());

    // Extra objects are ignored.
    MUKeyframe other(MU::PropRotateZ, static_cast<QObject*>(nullptr), "");
    other.parse(joSource);
    QCOMPARE(other.getKeyframeSegments().size(), 2);
    QCOMPARE(other.getKeyframeSegments().at(1)->easingCurve().type(), QEasingCurve::InQuart);
    QVERIFY(!other.getKeyframeSegments().at(1)->hasTransition());
}

void TestKeyframeJson::malformedKeyframe()
{
    AnimTestObject target;
    MUKeyframe keyframe(MU::PropLeft, &target, "px");
    keyframe.parse(parseJson(R"({"unit":5,"keyValues":[3,"x",{"time":500,"type":6,"value":{"val":2}}],
                                 "keyframeSegments":"none"})"));
    QCOMPARE(keyframe.getUnitSign(), QString());
    // Entries that are not objects still count as keys, each at time 0 with value 0.0, so
    // positions in the list are preserved.
    QCOMPARE(keyframe.getKeyValues().size(), 3);
    QCOMPARE(keyframe.getKeyValues().at(0)->getTime(), 0);
    QCOMPARE(keyframe.getKeyValues().at(0)->getValue(), QVariant(0.0));
    // A missing value_minus becomes 0.0. It is not copied from value, which is 2 here.
    QCOMPARE(keyframe.getKeyValues().at(2)->getValueMinus(), QVariant(0.0));
    // This is not the number of segments: three keys make two segments but four animations, while
    // a keyframe without keys has none.
    QCOMPARE(keyframe.animationCount(), 4);

    MUKeyframe empty(MU::PropLeft, &target, "px");
    empty.parse(QJsonObject());
    QCOMPARE(empty.getKeyValues().size(), 0);
    QCOMPARE(empty.animationCount(), 0);
}

void TestKeyframeJson::motionPath()
{
    AnimTestObject target;
    MUMotionPathKeyframe keyframe(&target);
    QCOMPARE(keyframe.getType(), MU::PropLocation);
    QCOMPARE(keyframe.getMotionPath()->getParent(), &keyframe);
    // Anchor points and key values are added separately, so the test gives both the same times and
    // positions: (1, 2) at 0 and (9, 8) at 400.
    keyframe.getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(QPointF(1, 2), QPointF(1, 2), QPointF(1, 2), 0));
    keyframe.getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(QPointF(9, 8), QPointF(9, 8), QPointF(9, 8), 400));
    keyframe.addKeyValue(new MUKeyValue(0, QPointF(1, 2)), QEasingCurve::Linear, true);
    keyframe.addKeyValue(new MUKeyValue(400, QPointF(9, 8)), QEasingCurve::Linear, true);
    QJsonObject joWritten;
    keyframe.serializeForElement(joWritten, 4);
    // serializeForElement() writes the keys and this call adds the path to the same object. The
    // copy below needs both.
    keyframe.serializeMotionPath(joWritten);
    QJsonObject joPath;
    keyframe.getMotionPath()->serialize(joPath);
    QCOMPARE(joWritten.value("motionPath").toObject(), joPath);
    QCOMPARE(joPath.value("points").toArray().size(), 2);

    MUMotionPathKeyframe copy(&target);
    copy.parse(joWritten);
    QCOMPARE(copy.getMotionPath()->getAnchorPoints().size(), 2);
    QCOMPARE(copy.getMotionPath()->getAnchorPoints().at(1)->getKeyTime(), 400);
    QCOMPARE(copy.getKeyValues().size(), 2);
    // Time 200 is half of 400, so the linear segment gives the midpoint of (1, 2) and (9, 8),
    // which is (5, 5).
    QCOMPARE(copy.getValue(200).toPointF(), QPointF(5, 5));

    // The current key wins over the older one; the older one alone is read.
    QJsonObject joOld;
    // The older path has one point and the current one two, so the number of anchor points read
    // tells which key was used.
    joOld.insert("points", QJsonArray{QJsonObject{{"x", 3}, {"y", 3}, {"time", 0}}});
    QJsonObject joBoth = joWritten;
    joBoth.insert("motion_path", joOld);
    MUMotionPathKeyframe both(&target);
    both.parse(joBoth);
    QCOMPARE(both.getMotionPath()->getAnchorPoints().size(), 2);
    QJsonObject joOnlyOld = joWritten;
    joOnlyOld.remove("motionPath");
    joOnlyOld.insert("motion_path", joOld);
    MUMotionPathKeyframe older(&target);
    older.parse(joOnlyOld);
    QCOMPARE(older.getMotionPath()->getAnchorPoints().size(), 1);
    QCOMPARE(older.getMotionPath()->getAnchorPoints().at(0)->getPosition(), QPointF(3, 3));
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
MUREL_TEST(TestKeyframeJson)
#include "tst_keyframejson.moc"
