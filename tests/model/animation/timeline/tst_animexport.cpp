/*
 * Checks the JSON that keyframes, playbacks and whole animations write, together with their timing
 * and the way saved animations are read back. Most tests create an element, attach keyframes or
 * playback listeners to an animation, call an append or serialize method and compare the result
 * with literal JSON. Playback has two separate paths: appendPlaybacksData produces export entries,
 * while updatePlayback stores durations in the listeners and sets the end time that a timeline
 * sees. Elements are declared before the animations that point to them, so they are destroyed
 * after them.
 */
#include "testregistry.h"

#include "timelinefixture.h"

#include "model/animation/mukeyframesegment.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"

#include <QColor>
#include <QJsonArray>
#include <QtTest>

using namespace TimelineFixture;

namespace {

// The time goes into the event data, while speed and target position go into the action data. Both
// are filled before the listener is returned, because addEventListener places it by its time. The
// action is a plain int so that the JSON tables can hold it.
MUEventListener* playbackAction(int nAction, int nTime, QJsonObject const& joData)
{
    auto* pListener = new MUEventListener();
    pListener->setEventType(MUEventListener::EventPlayback);
    pListener->setActionType(static_cast<MUEventListener::ActionType>(nAction));
    pListener->setEventData(QJsonObject{{"action_time", nTime}});
    pListener->setActionData(joData);
    return pListener;
}

} // namespace

class TestAnimExport : public QObject
{
    Q_OBJECT

private slots:
    void transitionAndHeldEntries();
    void arrivingTransitionThenJump();
    void valueEncoding_data();
    void valueEncoding();
    void sceneKeyframeWritesZero();
    void locationControlPoints();
    void keyframeObjectWithoutKeys();
    void segmentTakesTimelineEasing();
    void playbackEntries_data();
    void playbackEntries();
    void playbackDurations();
    void mediaPlaybackLength();
    void playbackTinySpeedClamps();
    void playbackOrderAndRetime();
    void animationJson();
    void inheritMerge();
    void legacyMotionPath();
    void factory();
};

void TestAnimExport::transitionAndHeldEntries()
{
    KindElement element(MU::ElementDiv, 5);
    for (bool bTransition : {true, false}) {
        // Created inside the loop so that each pass starts with no keyframes from the previous
        // one.
        MUAnimation animation(&element);
        MUKeyframe* pKeyframe = makeKeyframe(&element, MU::PropOpacity, kBase, {{0, 0.0}, {1000, 1.0}}, bTransition);
        pKeyframe->setUnitSign("%");
        animation.addKeyframe(pKeyframe);
        QJsonArray jaAnims;
        pKeyframe->appendAnimData(jaAnims, false);
        if (bTransition) {
            QCOMPARE(jaAnims.size(), 1);
            QJsonObject const joEntry = jaAnims.at(0).toObject();
            // One entry covers the whole segment: d is 1000 - 0, and the opacity values 0.0 and
            // 1.0 are written as 0 and 100. Comparing the complete object also rejects unexpected
            // extra keys.
            QCOMPARE(joEntry, (QJsonObject{{"el", 5}, {"p", "o"}, {"t", 0}, {"d", 1000}, {"s", 0}, {"e", 100},
                                           {"es", int(QEasingCurve::Linear)}}));
        } else {
            // Without transitions each key writes its own entry. The one at 1000 has zero length
            // and no "es", since there is no curve to follow.
            QCOMPARE(jaAnims.size(), 2);
            QCOMPARE(jaAnims.at(0).toObject().value("t").toInt(), 0);
            QCOMPARE(jaAnims.at(1).toObject().value("t").toInt(), 1000);
            QCOMPARE(jaAnims.at(1).toObject().value("d").toInt(), 0);
            QVERIFY(!jaAnims.at(1).toObject().contains("es"));
        }
    }
}

void TestAnimExport::arrivingTransitionThenJump()
{
    KindElement element(MU::ElementDiv, 3);
    MUAnimation animation(&element);
    MUKeyframe* pKeyframe = makeKeyframe(&element, MU::PropLeft, kBase, {{0, 0.0}, {1000, 100.0}});
    pKeyframe->setUnitSign("px");
    animation.addKeyframe(pKeyframe);
    // Key at 1000 arrives at 100 and jumps to 300; nothing leaves it.
    pKeyframe->changeKeyValue(pKeyframe->getKeyValues().at(1), 300.0, 100.0);
    QJsonArray jaAnims;
    pKeyframe->appendAnimData(jaAnims, false);
    // changeKeyValue takes the leaving value first and the arriving value second. The segment from
    // 0 therefore ends at 100, and a second entry of zero length at 1000 carries the jump from 100
    // to 300. Without it the exported animation would stop at 100.
    QCOMPARE(jaAnims.size(), 2);
    QCOMPARE(jaAnims.at(0).toObject().value("e").toString(), QString("100px"));
    QJsonObject const joJump = jaAnims.at(1).toObject();
    QCOMPARE(joJump.value("t").toInt(), 1000);
    QCOMPARE(joJump.value("d").toInt(), 0);
    QCOMPARE(joJump.value("s").toString(), QString("100px"));
    QCOMPARE(joJump.value("e").toString(), QString("300px"));
}

void TestAnimExport::valueEncoding_data()
{
    QTest::addColumn<int>("prop");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QJsonValue>("entry");
    QTest::addColumn<QJsonValue>("saved");
    // Opacity is written as a bare number, 0.5 becoming 50, even though its unit is "%". Width
    // with the same unit keeps the sign, so 0.25 becomes the string "25%".
    QTest::newRow("opacity") << int(MU::PropOpacity) << "%" << QVariant(0.5) << QJsonValue(50) << QJsonValue(50);
    QTest::newRow("width %") << int(MU::PropWidth) << "%" << QVariant(0.25) << QJsonValue("25%")
                             << QJsonValue("25%");
    // The two formats differ in precision: an animation entry rounds 12.6 to "13px", while a saved
    // value keeps "12.6px".
    QTest::newRow("left px") << int(MU::PropLeft) << "px" << QVariant(12.6) << QJsonValue("13px")
                             << QJsonValue("12.6px");
    QTest::newRow("rotate deg") << int(MU::PropRotateZ) << "deg" << QVariant(45.0) << QJsonValue("45deg")
                                << QJsonValue("45deg");
    // Colors become [red, green, blue, alpha] in both formats; QColor fills in alpha 255 when none
    // is given.
    QTest::newRow("colour") << int(MU::PropBackgroundColor) << "color" << QVariant(QColor(0, 0, 255))
                            << QJsonValue(QJsonArray{0, 0, 255, 255}) << QJsonValue(QJsonArray{0, 0, 255, 255});
    // The angle is a plain number without "deg", unlike rotation, but follows the same rounding
    // rule: 90 in the entry, 90.4 when saved.
    QTest::newRow("gradient angle") << int(MU::PropGradientAngle) << "deg" << QVariant(90.4) << QJsonValue(90)
                                    << QJsonValue(90.4);
}

void TestAnimExport::valueEncoding()
{
    QFETCH(int, prop);
    QFETCH(QString, unit);
    QFETCH(QVariant, value);
    QFETCH(QJsonValue, entry);
    QFETCH(QJsonValue, saved);
    auto const eProp = static_cast<MU::ElementProperty>(prop);
    // The target is a plain QObject rather than an element, so there is no id to write and "el"
    // must be absent. It is declared before the keyframe and therefore outlives it.
    QObject target;
    MUKeyframe keyframe(eProp, &target, unit);
    auto* pKey = new MUKeyValue(500, value);
    keyframe.addKeyValue(pKey, QEasingCurve::Linear, true);
    QJsonArray jaAnims;
    keyframe.appendAnimData(jaAnims, false);
    // A lone key has no segment to describe, so it gives one entry of zero length with equal "s"
    // and "e", even though it was added with a transition. No arriving value is set on the key
    // here.
    QCOMPARE(jaAnims.size(), 1);
    QJsonObject const joEntry = jaAnims.at(0).toObject();
    QVERIFY(!joEntry.contains("el"));
    QCOMPARE(joEntry.value("t").toInt(), 500);
    QCOMPARE(joEntry.value("d").toInt(), 0);
    QCOMPARE(joEntry.value("s"), entry);
    QCOMPARE(joEntry.value("e"), entry);

    QJsonObject joSaved;
    // The static serializer needs only property, unit and value, so it works without a keyframe;
    // its result goes under "v" instead of "s" and "e".
    MUKeyframe::serializeSavedValueToExport(joSaved, eProp, unit, value);
    QCOMPARE(joSaved.value("p").toString(), MUKeyframe::getExportedPropertyNameByType(eProp));
    QCOMPARE(joSaved.value("v"), saved);
}

void TestAnimExport::sceneKeyframeWritesZero()
{
    KindElement scene(MU::ElementScene, 42);
    MUAnimation animation(&scene);
    MUKeyframe* pKeyframe = new MUKeyframe(MU::PropPerspectiveOriginX, &scene, QString("%"));
    pKeyframe->addKeyValue(new MUKeyValue(0, 0.5), QEasingCurve::Linear, true);
    animation.addKeyframe(pKeyframe);
    QJsonObject joKeyframe;
    pKeyframe->getKeyframesData(joKeyframe, true);
    // The scene is exported as element 0, whatever its own id, here 42. The default of -1 matters:
    // a plain toInt() would return 0 for a missing "el" and the check would pass by mistake.
    QCOMPARE(joKeyframe.value("el").toInt(-1), 0);
    QCOMPARE(joKeyframe.value("anims").toArray().at(0).toObject().value("el").toInt(-1), 0);
}

void TestAnimExport::locationControlPoints()
{
    KindElement element(MU::ElementDiv, 6);
    MUAnimation animation(&element);
    animation.setAutoOrient(true);
    auto* pKeyframe = new MUMotionPathKeyframe(&element, kBase);
    MUMotionPath* pPath = pKeyframe->getMotionPath();
    // The middle anchor has time -1 because no key belongs to it; it only shapes the path. Three
    // anchors thus go with two key values, and a single segment from 0 to 1000 must pick up all
    // three.
    int const nTimes[] = {0, -1, 1000};
    QPointF const pts[] = {QPointF(0, 0), QPointF(50, 20), QPointF(100, 0)};
    for (int i = 0; i < 3; ++i)
        pPath->addAnchorPoint(i, new MUAnchorPoint(pts[i], pts[i], pts[i], nTimes[i]));
    pKeyframe->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(100, 0)), QEasingCurve::Linear, true);
    pKeyframe->setUnitSign("px");
    animation.addKeyframe(pKeyframe);

    QJsonArray jaAnims;
    pKeyframe->appendAnimData(jaAnims, true);
    QCOMPARE(jaAnims.size(), 1);
    QJsonObject const joEntry = jaAnims.at(0).toObject();
    // Points are written as bare [x, y] arrays, so the "px" unit set above does not appear in
    // them.
    QCOMPARE(joEntry.value("s").toArray(), (QJsonArray{0, 0}));
    QCOMPARE(joEntry.value("e").toArray(), (QJsonArray{100, 0}));
    QVERIFY(joEntry.value("ao").toBool());
    QJsonArray const jaCp = joEntry.value("cp").toArray();
    QCOMPARE(jaCp.size(), 3);
    // With the flag set, a control point has eight numbers that begin with three coordinate pairs.
    // Here all three pairs are (50, 20), because the anchor was built from the same point three
    // times.
    QCOMPARE(jaCp.at(1).toArray(), (QJsonArray{50, 20, 50, 20, 50, 20, 1, -1}));

    // appendAnimData adds to the array it is given. Without this reset, index 0 would still be the
    // entry with eight numbers, not the shorter form with only the three pairs.
    jaAnims = QJsonArray();
    pKeyframe->appendAnimData(jaAnims, false);
    QCOMPARE(jaAnims.at(0).toObject().value("cp").toArray().at(0).toArray().size(), 6);

    // Keys whose times match no anchor carry no control points.
    MUKeyValue a(300, QPointF(1, 1)), b(600, QPointF(2, 2));
    QJsonObject joNoMatch;
    pKeyframe->getSegmentData(&a, &b, joNoMatch, true);
    // toArray() returns an empty array for a missing key as well, so this accepts either no "cp"
    // or an empty one.
    QCOMPARE(joNoMatch.value("cp").toArray(), QJsonArray());
}

void TestAnimExport::keyframeObjectWithoutKeys()
{
    KindElement element(MU::ElementDiv, 9);
    MUAnimation animation(&element);
    MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(MU::PropOpacity, &element, kBase);
    animation.addKeyframe(pKeyframe);
    QJsonObject joKeyframe;
    pKeyframe->getKeyframesData(joKeyframe, false);
    // A keyframe without keys still writes its element, property and an empty "anims" array, so
    // readers can rely on all three being present.
    QCOMPARE(joKeyframe, (QJsonObject{{"el", 9}, {"p", "o"}, {"anims", QJsonArray()}}));
}

void TestAnimExport::segmentTakesTimelineEasing()
{
    KindElement element(MU::ElementDiv, 1);
    MUTimeline timeline;
    // The curve is set before the segment is built, because the segment picks it up from the
    // timeline on construction. The animation must already belong to the timeline and the keyframe
    // to the animation, or the segment cannot find its way up to it.
    timeline.setCurrentEasingCurve(QEasingCurve(QEasingCurve::OutBounce));
    auto* pAnimation = new MUAnimation(&element);
    timeline.addAnimation(pAnimation, kBase);
    MUKeyframe* pKeyframe = MUKeyframe::createKeyframe(MU::PropOpacity, &element, kBase);
    pAnimation->addKeyframe(pKeyframe);
    // The keys live on the stack and are passed by address, so they have to be declared before the
    // segments that refer to them.
    MUKeyValue a(0, 0.0), b(100, 1.0);
    MUKeyframeSegment inTimeline(&element, "m_dOpacity", pKeyframe, &a, &b);
    QCOMPARE(inTimeline.getParentTimeline(), &timeline);
    QCOMPARE(inTimeline.easingCurve().type(), QEasingCurve::OutBounce);

    // Outside a timeline (animation of another layout) the default stays.
    MUAnimation loose(&element);
    MUKeyframe* pLoose = MUKeyframe::createKeyframe(MU::PropOpacity, &element, kBase);
    loose.addKeyframe(pLoose);
    MUKeyframeSegment outside(&element, "m_dOpacity", pLoose, &a, &b);
    QCOMPARE(outside.getParentTimeline(), nullptr);
    QCOMPARE(outside.easingCurve().type(), QEasingCurve::Linear);
}

void TestAnimExport::playbackEntries_data()
{
    QTest::addColumn<QJsonArray>("actions"); // [action, time, speed, position or null]
    QTest::addColumn<QJsonArray>("entries"); // [t, d, a]
    QTest::addColumn<QList<int>>("durations");
    // Speed is a percentage and the media length is 10000 in these rows, so speed 100 from time
    // 1000 runs for 10000 and is written as factor 1. The lone inner array is wrapped in
    // QJsonValue because braces around a single QJsonArray may copy it instead of nesting it.
    QTest::newRow("start forward") << QJsonArray{QJsonValue(QJsonArray{40, 1000, 100, QJsonValue()})}
                                   << QJsonArray{QJsonValue(QJsonArray{1000, 10000, QJsonArray{1, 0, 1}})}
                                   << QList<int>{10000};
    // Backward play begins at the end of the media: position 10000 with factor -1, for the same
    // length of time.
    QTest::newRow("start backward") << QJsonArray{QJsonValue(QJsonArray{40, 1000, -100, QJsonValue()})}
                                    << QJsonArray{QJsonValue(QJsonArray{1000, 10000, QJsonArray{1, 10000, -1}})}
                                    << QList<int>{10000};
    // The length is divided by the factor: 10000 / 0.5 = 20000.
    QTest::newRow("start half speed") << QJsonArray{QJsonValue(QJsonArray{40, 0, 50, QJsonValue()})}
                                      << QJsonArray{QJsonValue(QJsonArray{0, 20000, QJsonArray{1, 0, 0.5}})}
                                      << QList<int>{20000};
    // The next action cuts the running one short, so the start lasts 4000 instead of 10000. The
    // pause has no length and records the position reached.
    QTest::newRow("start then pause")
        << QJsonArray{QJsonArray{40, 0, 100, QJsonValue()}, QJsonArray{43, 4000, 100, QJsonValue()}}
        << QJsonArray{QJsonArray{0, 4000, QJsonArray{1, 0, 1}}, QJsonArray{4000, 0, QJsonArray{4, 4000}}}
        << QList<int>{4000, 0};
    // The pause position counts media time, not timeline time: 4000 at half speed reaches 2000.
    QTest::newRow("half speed then pause")
        << QJsonArray{QJsonArray{40, 0, 50, QJsonValue()}, QJsonArray{43, 4000, 50, QJsonValue()}}
        << QJsonArray{QJsonArray{0, 4000, QJsonArray{1, 0, 0.5}}, QJsonArray{4000, 0, QJsonArray{4, 2000}}}
        << QList<int>{4000, 0};
    // The first run ends by itself at 10000, which leaves a gap until 12000. A play action after
    // the end starts again from 0 and is written with the same code as a start.
    QTest::newRow("play after the end restarts")
        << QJsonArray{QJsonArray{40, 0, 100, QJsonValue()}, QJsonArray{41, 12000, 100, QJsonValue()}}
        << QJsonArray{QJsonArray{0, 10000, QJsonArray{1, 0, 1}}, QJsonArray{12000, 10000, QJsonArray{1, 0, 1}}}
        << QList<int>{10000, 10000};
    // The requested position 15000 is limited to the media length of 10000.
    QTest::newRow("pause at beyond the end")
        << QJsonArray{QJsonValue(QJsonArray{44, 500, 100, 15000})} << QJsonArray{QJsonValue(QJsonArray{500, 0, QJsonArray{5, 10000}})}
        << QList<int>{0};
    // Only the remainder is played, at double speed: (10000 - 4000) / 2 = 3000.
    QTest::newRow("play from")
        << QJsonArray{QJsonValue(QJsonArray{42, 0, 200, 4000})} << QJsonArray{QJsonValue(QJsonArray{0, 3000, QJsonArray{3, 4000, 2}})}
        << QList<int>{3000};
}

void TestAnimExport::playbackEntries()
{
    QFETCH(QJsonArray, actions);
    QFETCH(QJsonArray, entries);
    QFETCH(QList<int>, durations);
    KindElement video(MU::ElementVideo, 12);
    MUPlaybackAnimation animation(&video);
    for (QJsonValue const& jv : actions) {
        QJsonArray const ja = jv.toArray();
        QJsonObject joData{{"speed", ja.at(2)}};
        // A null in the table means the action has no position. The key is then left out
        // altogether, which differs from storing position 0.
        if (!ja.at(3).isNull())
            joData.insert("time", ja.at(3));
        animation.addEventListener(playbackAction(ja.at(0).toInt(), ja.at(1).toInt(), joData));
    }
    // The length is passed in directly; mediaPlaybackLength() covers the calls that take it from
    // the element.
    QJsonArray jaAnims;
    animation.appendPlaybacksData(jaAnims, 10000);
    QCOMPARE(jaAnims.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        QJsonArray const jaWant = entries.at(i).toArray();
        QJsonObject const joWant{{"el", 12}, {"p", "pb"}, {"t", jaWant.at(0)}, {"d", jaWant.at(1)},
                                 {"a", jaWant.at(2)}};
        QCOMPARE(jaAnims.at(i).toObject(), joWant);
    }
    // Runs after the export, so the entries above cannot have depended on durations stored by this
    // call.
    animation.updatePlayback(10000);
    QList<MUEventListener*> const& lsActions = animation.getPlayback()->getEventListenerList()->getEventListeners();
    for (int i = 0; i < durations.size(); ++i)
        QCOMPARE(lsActions.at(i)->getActionData().value("duration").toInt(-1), durations.at(i));
}

void TestAnimExport::playbackDurations()
{
    KindElement video(MU::ElementVideo, 2);
    MUPlaybackAnimation animation(&video);
    // With no actions the duration is 0 and nothing is appended, even though a media length is
    // supplied.
    animation.updatePlayback(10000);
    QCOMPARE(animation.getPlayback()->duration(), 0);
    QJsonArray jaEmpty;
    animation.appendPlaybacksData(jaEmpty, 10000);
    QVERIFY(jaEmpty.isEmpty());

    animation.addEventListener(playbackAction(40, 1000, {{"speed", 100}}));
    animation.updatePlayback(10000);
    // This duration is measured from time 0, not from the first action: 1000 + 10000.
    QCOMPARE(animation.getPlayback()->duration(), 11000);

    // The playback stretches the timeline past the element's last key.
    MUTimeline timeline;
    auto* pAnimation = new MUPlaybackAnimation(&video);
    pAnimation->addKeyframe(makeKeyframe(&video, MU::PropOpacity, kBase, {{0, 0.0}, {2000, 1.0}}));
    pAnimation->addEventListener(playbackAction(40, 1000, {{"speed", 100}}));
    // The duration is worked out before the timeline is asked for its end. The last key is at
    // 2000, so 11000 can only come from the playback.
    pAnimation->updatePlayback(10000);
    timeline.addAnimation(pAnimation, kBase);
    QCOMPARE(timeline.getEndTime(), 11000);
    QVERIFY(timeline.hasPropsAnimData());
}

void TestAnimExport::mediaPlaybackLength()
{
    MUMedia video(MU::ElementVideo);
    video.setId(21);
    video.setDuration(10000);
    MUPlaybackAnimation animation(&video);
    // Here the length comes from the media element itself, so the following calls leave the
    // argument out and must give the same 11000 as an explicit length of 10000.
    QCOMPARE(animation.getPlaybackDuration(), 10000);
    animation.addEventListener(playbackAction(40, 1000, {{"speed", 100}}));
    animation.updatePlayback();
    QCOMPARE(animation.getPlayback()->duration(), 11000);
    QJsonArray jaAnims;
    animation.appendPlaybacksData(jaAnims);
    QCOMPARE(jaAnims, (QJsonArray{QJsonObject{{"el", 21}, {"p", "pb"}, {"t", 1000}, {"d", 10000},
                                              {"a", QJsonArray{1, 0, 1}}}}));

    // Without a scene a symbol element has no symbol: length 0, labels -1.
    KindElement symbol(MU::ElementSymbol, 5);
    MUPlaybackAnimation symbolAnimation(&symbol);
    QCOMPARE(symbolAnimation.getPlaybackDuration(), 0);
    symbolAnimation.addEventListener(playbackAction(22, 0, {{"speed", -100}, {"time", "missing"}}));
    QJsonArray jaSymbol;
    symbolAnimation.appendPlaybacksData(jaSymbol, 3000);
    // The label "missing" cannot be resolved, so backward play falls back to the end of the length
    // passed in, 3000. The final -1 is the speed factor from -100, not a failed label lookup.
    QCOMPARE(jaSymbol.at(0).toObject().value("a").toArray(), (QJsonArray{3, 3000, -1}));
}

void TestAnimExport::playbackTinySpeedClamps()
{
    KindElement video(MU::ElementVideo, 2);
    MUPlaybackAnimation animation(&video);
    // Speed 1 is a factor of 0.01, so the true length would be 2000000000 / 0.01 = 200000000000,
    // far above INT_MAX.
    animation.addEventListener(playbackAction(40, 1000, {{"speed", 1}}));
    animation.updatePlayback(2000000000);
    // The stored duration is INT_MAX - 1000, which leaves room for the start at 1000, so start
    // plus duration lands exactly on INT_MAX without overflowing.
    QCOMPARE(animation.getPlayback()->duration(), INT_MAX);
    QCOMPARE(animation.getPlayback()->getEventListenerList()->getEventListeners().first()->getActionData()
                 .value("duration").toInt(), INT_MAX - 1000);
    QJsonArray jaAnims;
    animation.appendPlaybacksData(jaAnims, 2000000000);
    // The exported length is limited by itself, without taking off the start time, so it differs
    // by 1000 from the stored one.
    QCOMPARE(jaAnims.at(0).toObject().value("d").toInt(), INT_MAX);
}

void TestAnimExport::playbackOrderAndRetime()
{
    KindElement video(MU::ElementVideo, 2);
    MUPlaybackAnimation animation(&video);
    MUEventListener* pFirst = playbackAction(40, 500, {{"speed", 100}});
    MUEventListener* pSecond = playbackAction(43, 500, {{"speed", 100}});
    MUEventListener* pEarly = playbackAction(41, 100, {{"speed", 100}});
    animation.addEventListener(pFirst);
    animation.addEventListener(pSecond);
    animation.addEventListener(pEarly);
    // Kept as a reference on purpose: the order is checked again after the retiming below, and a
    // copy would still show the old one.
    auto const& lsActions = animation.getPlayback()->getEventListenerList()->getEventListeners();
    // The listeners were added as 500, 500, 100 and come out sorted by time. Equal times keep the
    // order of insertion, which also decides that the lookup at 500 finds pFirst.
    QCOMPARE(lsActions, (QList<MUEventListener*>{pEarly, pFirst, pSecond}));
    QCOMPARE(animation.getEventlistener(500), pFirst);
    QCOMPARE(animation.getStartTime(), 100);

    pEarly->setEventData(QJsonObject{{"action_time", 100}, {"other", 1}});
    animation.changeActionTime(pEarly, 900);
    // Retiming replaces the event data as a whole, so the extra "other" key is gone. It also moves
    // the listener to its new place, last at 900.
    QCOMPARE(pEarly->getEventData(), (QJsonObject{{"action_time", 900}}));
    QCOMPARE(lsActions.last(), pEarly);
    animation.getPlayback()->moveAllEvents(100);
    // Moving all events by 100 takes this one from 900 to 1000.
    QCOMPARE(animation.getEventlistener(1000), pEarly);
}

void TestAnimExport::animationJson()
{
    KindElement element(MU::ElementDiv, 4);
    MUTimeline timeline;
    MUAnimation animation(&element);
    QJsonObject joEmpty;
    animation.serialize(joEmpty);
    // Even an empty animation writes all four keys, with empty arrays instead of omissions.
    QCOMPARE(joEmpty, (QJsonObject{{"element_id", 4}, {"auto_orient", false}, {"keyframes", QJsonArray()},
                                   {"inherit", QJsonArray()}}));

    animation.setAutoOrient(true);
    animation.addKeyframe(makeKeyframe(&element, MU::PropOpacity, kBase, {{400, 0.0}, {900, 1.0}}));
    animation.addKeyframe(makeKeyframe(&element, MU::PropRotateZ, kBase, {{250, 0.0}, {1200, 90.0}}));
    animation.setPropInherit(MU::PropOpacity, false);
    // Start and end span all keyframes: the earliest key is at 250 and the latest at 1200, both
    // from the rotation.
    QCOMPARE(animation.getStartTime(), 250);
    QCOMPARE(animation.getEndTime(), 1200);
    QJsonObject joAnimation;
    animation.serialize(joAnimation);
    QCOMPARE(joAnimation.value("keyframes").toArray().size(), 2);
    // The saved list holds the ids that do not inherit; 14 is opacity, set to false above.
    QCOMPARE(joAnimation.value("inherit").toArray(), (QJsonArray{14}));

    // Adds entries that parsing must drop without failing: 40 has no catalogue entry, 999 is out
    // of range and "x" is not a number. Only 14 survives, and being listed means false.
    joAnimation.insert("inherit", QJsonArray{14, 40, 999, "x"});
    MUAnimation copy(&element);
    copy.parse(joAnimation, &timeline, kBase);
    QCOMPARE(copy.getMapPropsInherit(), (QMap<int, bool>{{14, false}}));
    QVERIFY(copy.isAutoOrient());
    QCOMPARE(copy.getKeyframes().size(), 2);
    QCOMPARE(copy.getKeyframe(MU::PropRotateZ)->getKeyValues().last()->getValue().toDouble(), 90.0);

    // Keyframes are copied only when there is a timeline to receive them. Auto orientation and the
    // inherit map do not need one and are copied anyway.
    std::unique_ptr<MUAnimation> pNoTimeline(animation.clone(nullptr, kBase));
    QVERIFY(pNoTimeline->getKeyframes().isEmpty());
    QVERIFY(pNoTimeline->isAutoOrient());
    QCOMPARE(pNoTimeline->getMapPropsInherit(), animation.getMapPropsInherit());

    MUAnimation bare(&element);
    bare.addKeyframe(MUKeyframe::createKeyframe(MU::PropOpacity, &element, kBase));
    // A keyframe without keys must not affect the start time, which stays at 0.
    QCOMPARE(bare.getStartTime(), 0);
}

void TestAnimExport::inheritMerge()
{
    KindElement element(MU::ElementDiv, 4);
    MUAnimation animation(&element);
    animation.setPropInherit(MU::PropLeft, false);
    QMap<int, bool> const mapPrevious = animation.addPropsInherits({{14, false}, {0, true}});
    // Only false is stored. Merging true for id 0 removes the entry made for PropLeft, so absence
    // from the map means that the property inherits.
    QCOMPARE(animation.getMapPropsInherit(), (QMap<int, bool>{{14, false}}));
    // The returned map holds the former state of each id passed in, with true for 14 because it
    // had no entry. Merging that map back would restore the map as it was.
    QCOMPARE(mapPrevious, (QMap<int, bool>{{0, false}, {14, true}}));
    QVERIFY(!animation.isPropInherit(MU::PropOpacity));
    QVERIFY(animation.isPropInherit(MU::PropLeft));
}

void TestAnimExport::legacyMotionPath()
{
    KindElement element(MU::ElementDiv, 8);
    // The size matters for the conversion checked at the end, which works with half of it: 20 and
    // 10.
    element.setSizeW(40);
    element.setSizeH(20);
    MUTimeline timeline;
    MUAnimation source(&element);
    auto* pKeyframe = new MUMotionPathKeyframe(&element, kBase);
    pKeyframe->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(QPointF(100, 50), QPointF(100, 50),
                                                                    QPointF(100, 50), 0));
    pKeyframe->getMotionPath()->addAnchorPoint(1, new MUAnchorPoint(QPointF(200, 50), QPointF(200, 50),
                                                                    QPointF(200, 50), 1000));
    pKeyframe->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(100, 0)), QEasingCurve::Linear, true);
    source.addKeyframe(pKeyframe);
    source.setPropInherit(MU::PropLocation, false);
    QJsonObject joAnimation;
    source.serialize(joAnimation);
    QJsonArray jaKeyframes = joAnimation.value("keyframes").toArray();
    QJsonObject joKeyframe = jaKeyframes.at(0).toObject();
    QVERIFY(joKeyframe.contains("motionPath"));
    // Turns the saved form into the older one by renaming the key. take() removes the current
    // name, so the reader cannot find both. The JSON values are copies, so the changed object has
    // to be put back into the array and the array into the animation.
    joKeyframe.insert("motion_path", joKeyframe.take("motionPath"));
    jaKeyframes.replace(0, joKeyframe);
    joAnimation.insert("keyframes", jaKeyframes);

    MUAnimation read(&element);
    read.parse(joAnimation, &timeline, kBase);
    auto* pRead = qobject_cast<MUMotionPathKeyframe*>(read.getKeyframe(MU::PropLocation));
    // QVERIFY leaves the function on failure, so the pointer is not used when the cast gives null.
    QVERIFY(pRead);
    // Old paths hold absolute centre points. Reading shifts them so that the first anchor is the
    // origin, and the second goes from (200, 50) to (100, 0).
    QCOMPARE(pRead->getMotionPath()->getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
    QCOMPARE(pRead->getMotionPath()->getAnchorPointAt(1)->getPosition(), QPointF(100, 0));
    // The amount taken from the path moves into the element's position, less half its size: 100 -
    // 40 / 2 = 80 and 50 - 20 / 2 = 40.
    QCOMPARE(element.getPositionX(), 80.0);
    QCOMPARE(element.getPositionY(), 40.0);
    // Left and top now carry part of the location, so they must stop inheriting as the location
    // did. The default of true makes a missing entry fail.
    QVERIFY(!element.getInherits(kBase).value(MU::PropLeft, true));
    QVERIFY(!element.getInherits(kBase).value(MU::PropTop, true));
}

void TestAnimExport::factory()
{
    KindElement video(MU::ElementVideo);
    KindElement text(MU::ElementText);
    std::unique_ptr<MUAnimation> pVideo(MUAnimationFactory::createAnimation(&video));
    std::unique_ptr<MUAnimation> pText(MUAnimationFactory::createAnimation(&text));
    QVERIFY(pVideo->isPlayback());
    // Checks the real type as well as the flag, since callers may cast to reach the playback
    // methods.
    QVERIFY(qobject_cast<MUPlaybackAnimation*>(pVideo.get()));
    QVERIFY(!pText->isPlayback());
    // A null element gives a null animation, so callers have to test the result before using it.
    QCOMPARE(MUAnimationFactory::createAnimation(nullptr), nullptr);
}

MUREL_TEST(TestAnimExport)
#include "tst_animexport.moc"
