/*
 * Fills timelines with keyframed animations, labels and triggers, then checks the length they add
 * up to, the element values a seek sets and the JSON that is saved or exported. AnimatedScene
 * supplies three divs whose expected values are recomputed with base() and linear(). Animations
 * are kept in one list for each layout, and only the current layout's list plays and counts
 * towards the duration. The manager tests at the end cover ids, order and the choice of the
 * current timeline. Whatever a test detaches or removes from a timeline it has to free itself.
 */
#include "testregistry.h"

#include "timelinefixture.h"

#include "model/animation/muplayback.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/io/mujsonwriter.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace TimelineFixture;

namespace {

// All listeners of the list share one time. The "extra" entry is there to be lost: the triggers
// test checks that changing the time replaces the whole event data. A test that detaches the list
// again deletes it.
MUEventListenerList* makeTrigger(int nTime, int nListeners = 1)
{
    auto* pList = new MUEventListenerList();
    for (int i = 0; i < nListeners; ++i) {
        auto* pListener = new MUEventListener();
        pListener->setEventType(MUEventListener::EventTrigger);
        pListener->setActionType(MUEventListener::ActionGoToUrl);
        pListener->setEventData(QJsonObject{{"action_time", nTime}, {"extra", 1}});
        pListener->setActionData(QJsonObject{{"url", "https://example.org"}});
        pList->addEventListener(pListener, -1);
    }
    return pList;
}

// A scene with three animated divs: left, opacity, rotation and scale X
// with different key times in the base layout, and another motion in kWide.
struct AnimatedScene {
    // The scene has id 0 and the divs get 1 to 3, so the element at index i has id i + 1.
    KindElement scene{MU::ElementScene, 0};
    QList<KindElement*> lsElements;

    AnimatedScene()
    {
        for (int i = 0; i < 3; ++i) {
            auto* pElement = new KindElement(MU::ElementDiv, i + 1);
            scene.addChild(pElement, -1);
            lsElements.append(pElement);
        }
    }

    // Gives each element its own start value, so a value set on the wrong element shows up: left
    // starts at 0, 10 and 20.
    static double base(int nElement, int nProp) { return 10.0 * nElement + nProp; }

    // nIndex picks the numbers and pElement the target, and callers may combine them freely. For
    // index 1 the base layout moves left from 10 to 110 in 2000 ms, while any other layout moves
    // it from 1010 to 1110 in 500 ms. The result belongs to the caller until a timeline takes it.
    MUAnimation* animationFor(KindElement* pElement, LayoutKey layout, int nIndex) const
    {
        int const nEnd = layout == kBase ? 1000 * (nIndex + 1) : 500;
        double const dShift = layout == kBase ? 0.0 : 1000.0;
        auto* pAnimation = new MUAnimation(pElement);
        pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropLeft, layout,
                                             {{0, dShift + base(nIndex, 0)}, {nEnd, dShift + base(nIndex, 0) + 100.0}}));
        pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropOpacity, layout, {{0, 0.0}, {nEnd, 1.0}}));
        // The first key lies halfway instead of at 0, which covers the stretch before a keyframe
        // begins; there the value stays 0.
        pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropRotateZ, layout, {{nEnd / 2, 0.0}, {nEnd, 90.0}}));
        pAnimation->addKeyframe(makeKeyframe(pElement, MU::PropScaleX, layout, {{0, 1.0}, {nEnd, 2.0}}));
        return pAnimation;
    }

    // The base animations end at 1000, 2000 and 3000, so the timeline lasts 3000 there, but only
    // 500 in kWide.
    void fill(MUTimeline& timeline) const
    {
        for (int i = 0; i < lsElements.size(); ++i) {
            timeline.addAnimation(animationFor(lsElements.at(i), kBase, i), kBase);
            timeline.addAnimation(animationFor(lsElements.at(i), kWide, i), kWide);
        }
    }

    // Moves the elements only. The timeline has a layout of its own, which the tests set right
    // after this.
    void setLayout(LayoutKey layout)
    {
        for (KindElement* pElement : lsElements)
            pElement->setCurrentLayoutID(layout);
    }
};

// The value a linear keyframe from (t0, v0) to (t1, v1) has at t.
double linear(int t, int t0, double v0, int t1, double v1)
{
    // The two clamps also keep the division below from meeting t0 == t1, since one of them returns
    // first in that case.
    if (t <= t0)
        return v0;
    if (t >= t1)
        return v1;
    // The second element's rotation at 1500, with keys at 1000 and 2000, is 0 + 90 * 500 / 1000 =
    // 45.
    return v0 + (v1 - v0) * (t - t0) / double(t1 - t0);
}

} // namespace

class TestTimeline : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void readAnimationsFindTheirElementsInTreeOrder();
    void gridTable_data();
    void gridTable();
    void seekSetsEveryProperty_data();
    void seekSetsEveryProperty();
    void seekBeyondEnd();
    void layoutSwitchReseeks();
    void layoutVectors();
    void animationLookupFollowsEveryChange();
    void inheritQueries();
    void labels();
    void triggers();
    void emptyTriggerCountsAsZero();
    void projectJsonRoundTrip();
    void projectJsonEdgeCases();
    void layoutEmptiedAgainSavesAsBefore();
    void runtimeExport();
    void managerDefaults();
    void managerIdsAndOrder();
    void managerRemoveAndParse();
};

void TestTimeline::defaults()
{
    MUTimeline timeline;
    QCOMPARE(timeline.duration(), 0);
    // -1 stands for no id yet; a manager hands one out when the timeline is added.
    QCOMPARE(timeline.getId(), -1);
    QCOMPARE(timeline.getName(), QString("Timeline"));
    QCOMPARE(timeline.getGridSize(), 1);
    QCOMPARE(timeline.getPixelPerSec(), 50.0);
    QVERIFY(timeline.isShowSnapping() && timeline.isSnapToGrid() && timeline.isSnapToPlayhead()
            && timeline.isSnapToKeyframes());
    QVERIFY(!timeline.isLoopTimeline() && !timeline.isShowGrid() && !timeline.isOnlyShowAnimElements());
    // The group already holds two span animations before anything is added. Code that walks it by
    // index has to start at 2 or filter by type.
    QCOMPARE(timeline.animationCount(), 2);
    QCOMPARE(timeline.getEndTime(), 0);
    QVERIFY(!timeline.hasPropsAnimData());
}

void TestTimeline::gridTable_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("0") << 0 << "1 / second" << 1;
    QTest::newRow("1") << 1 << "2 / second" << 2;
    QTest::newRow("3") << 3 << "10 / second" << 10;
    QTest::newRow("6") << 6 << "30 / second" << 30;
    // A size outside the table, on either side, falls back to the first entry instead of reading
    // past it.
    QTest::newRow("out of range") << 7 << "1 / second" << 1;
    QTest::newRow("negative") << -1 << "1 / second" << 1;
}

void TestTimeline::gridTable()
{
    QFETCH(int, size);
    QFETCH(QString, name);
    QFETCH(int, value);
    QCOMPARE(MUTimeline::getGridName(static_cast<MUTimeline::Grid_Size>(size)), name);
    QCOMPARE(MUTimeline::getGridValue(static_cast<MUTimeline::Grid_Size>(size)), value);
}

void TestTimeline::seekSetsEveryProperty_data()
{
    QTest::addColumn<int>("time");
    QTest::newRow("250") << 250;
    QTest::newRow("1500") << 1500;
    QTest::newRow("2999") << 2999;
    QTest::newRow("back to 100") << 100;
}

void TestTimeline::seekSetsEveryProperty()
{
    QFETCH(int, time);
    AnimatedScene fixture;
    MUTimeline timeline;
    fixture.fill(timeline);
    QCOMPARE(timeline.duration(), 3000);
    // Starts each row from an already moved state, so three of the rows seek backwards and one
    // forwards. At 1500 the first element has finished with opacity 1, the second is at 0.75 and
    // the third at 0.5 with its rotation just starting.
    timeline.setCurrentTime(2000);
    timeline.setCurrentTime(time);
    QCOMPARE(timeline.getCurrentTime(), time);
    for (int i = 0; i < fixture.lsElements.size(); ++i) {
        KindElement* pElement = fixture.lsElements.at(i);
        int const nEnd = 1000 * (i + 1);
        QCOMPARE(pElement->getPositionX(), linear(time, 0, AnimatedScene::base(i, 0), nEnd, AnimatedScene::base(i, 0) + 100));
        QCOMPARE(pElement->getOpacity(), linear(time, 0, 0.0, nEnd, 1.0));
        QCOMPARE(pElement->getRotationZ(), linear(time, nEnd / 2, 0.0, nEnd, 90.0));
        QCOMPARE(pElement->getScaleX(), linear(time, 0, 1.0, nEnd, 2.0));
        // The other layout's record is untouched.
        QCOMPARE(pElement->getOpacity(kWide), 1.0);
    }
}

void TestTimeline::seekBeyondEnd()
{
    AnimatedScene fixture;
    MUTimeline timeline;
    fixture.fill(timeline);
    QSignalSpy spy(&timeline, &MUTimeline::timeChanged);
    // The time isn't clamped: 5000 is kept although the timeline lasts 3000, and the elements hold
    // their end values.
    timeline.setCurrentTime(5000);
    QCOMPARE(timeline.getCurrentTime(), 5000);
    QVERIFY(spy.count() >= 1);
    QCOMPARE(timeline.state(), QAbstractAnimation::Stopped);
    QCOMPARE(fixture.lsElements.at(0)->getOpacity(), 1.0);
    QCOMPARE(fixture.lsElements.at(2)->getRotationZ(), 90.0);
    // Seeking back inside the range leaves the stopped timeline paused, not running.
    timeline.setCurrentTime(700);
    QCOMPARE(timeline.state(), QAbstractAnimation::Paused);
    QCOMPARE(fixture.lsElements.at(0)->getOpacity(), 0.7);
    spy.clear();
    // A seek to the time already set must stay silent.
    timeline.setCurrentTime(700);
    QCOMPARE(spy.count(), 0);
}

void TestTimeline::layoutSwitchReseeks()
{
    AnimatedScene fixture;
    MUTimeline timeline;
    fixture.fill(timeline);
    timeline.setCurrentTime(250);
    // Created after the seek, so it would catch only signals from the layout switch, and none are
    // expected: the time itself doesn't change.
    QSignalSpy spy(&timeline, &MUTimeline::timeChanged);

    fixture.setLayout(kWide);
    timeline.setLayoutID(kWide);
    QCOMPARE(timeline.getLayoutID(), kWide);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(timeline.getCurrentTime(), 250);
    QCOMPARE(timeline.duration(), 500);
    for (int i = 0; i < fixture.lsElements.size(); ++i) {
        KindElement* pElement = fixture.lsElements.at(i);
        // 250 is half of 500, so left is 1050, 1060 and 1070.
        QCOMPARE(pElement->getPositionX(kWide), linear(250, 0, 1000 + AnimatedScene::base(i, 0), 500,
                                                       1100 + AnimatedScene::base(i, 0)));
        QCOMPARE(pElement->getOpacity(kWide), 0.5);
        // In this layout the rotation's first key is at 250, the very time shown, so it is still
        // 0.
        QCOMPARE(pElement->getRotationZ(kWide), 0.0);
        // The base record keeps what the earlier seek wrote, for example 25 for the first element.
        QCOMPARE(pElement->getPositionX(kBase), linear(250, 0, AnimatedScene::base(i, 0), 1000 * (i + 1),
                                                       AnimatedScene::base(i, 0) + 100));
    }

    // A layout without animations keeps only the two spans.
    timeline.setLayoutID(LayoutKey(3, 3));
    QCOMPARE(timeline.animationCount(), 2);
    fixture.setLayout(kBase);
    timeline.setLayoutID(kBase);
    // The two spans and the three base animations, in the same order as the layout's list.
    QCOMPARE(timeline.animationCount(), 5);
    QVector<MUAnimation*> const vBase = timeline.getLayoutAnimations(kBase);
    for (int i = 0; i < vBase.size(); ++i)
        QCOMPARE(timeline.animationAt(i + 2), vBase.at(i));
}

void TestTimeline::layoutVectors()
{
    AnimatedScene fixture;
    MUTimeline timeline;
    KindElement* pFirst = fixture.lsElements.at(0);
    MUAnimation* pWide = fixture.animationFor(pFirst, kWide, 0);
    // The timeline is in the base layout, so an animation for kWide is stored without adding to
    // the duration.
    timeline.addAnimation(pWide, kWide);
    QCOMPARE(timeline.duration(), 0);
    QCOMPARE(timeline.getAnimation(pFirst, kWide), pWide);
    QCOMPARE(timeline.getAnimation(nullptr, kWide), nullptr);
    QCOMPARE(timeline.getAnimation(pFirst, kBase), nullptr);

    QVector<MUAnimation*> vNew{fixture.animationFor(pFirst, kBase, 1)};
    // Returns the animations that were replaced, here none. The new one is built with index 1, so
    // it ends at 2000.
    QVERIFY(timeline.updateLayoutAnimations(vNew, kBase).isEmpty());
    QCOMPARE(timeline.duration(), 2000);
    QCOMPARE(timeline.getLayoutID(), kBase);

    // Detaching clears the parent, updates the duration and leaves the animation to the caller,
    // who deletes it.
    MUAnimation* pDetached = timeline.detachAnimation(pFirst, kBase);
    QCOMPARE(pDetached, vNew.first());
    QCOMPARE(timeline.duration(), 0);
    QCOMPARE(pDetached->parent(), nullptr);
    delete pDetached;

    // Removing a layout hands its animations back and drops the layout's entry altogether, rather
    // than leaving an empty list.
    QVector<MUAnimation*> const vRemoved = timeline.removeLayoutAnimations(kWide);
    QCOMPARE(vRemoved, QVector<MUAnimation*>{pWide});
    QVERIFY(!timeline.getAllLayoutAnimations().contains(kWide));
    qDeleteAll(vRemoved);
}

// An element's animation is its first one in the layout's list, whatever
// order the list was changed in between lookups.
void TestTimeline::animationLookupFollowsEveryChange()
{
    AnimatedScene fixture;
    MUTimeline timeline;
    KindElement* pA = fixture.lsElements.at(0);
    KindElement* pB = fixture.lsElements.at(1);
    // Collects every animation made, because removing one from the timeline doesn't free it.
    QList<MUAnimation*> lsOwned;
    auto make = [&](KindElement* pElement, LayoutKey layout) {
        lsOwned.append(fixture.animationFor(pElement, layout, 0));
        return lsOwned.last();
    };
    // Finds the expected answer by a plain walk through the layout's list and compares it with
    // getAnimation for each element in both layouts. It returns the step's name on a mismatch and
    // an empty array otherwise, so a failed comparison names the step.
    auto check = [&](const char* pszStep) {
        for (LayoutKey layout : {kBase, kWide}) {
            for (KindElement* pElement : fixture.lsElements) {
                MUAnimation* pFirst = nullptr;
                for (MUAnimation* pAnimation : timeline.getLayoutAnimations(layout)) {
                    if (pAnimation->getElement() == pElement) {
                        pFirst = pAnimation;
                        break;
                    }
                }
                if (timeline.getAnimation(pElement, layout) != pFirst)
                    return QByteArray(pszStep);
            }
        }
        return QByteArray();
    };
    MUAnimation* pA1 = make(pA, kBase);
    timeline.addAnimation(pA1, kBase);
    timeline.addAnimation(make(pB, kBase), kBase);
    QCOMPARE(check("appended"), QByteArray());
    // Inserted at index 0, ahead of pA1, so it must take over as the element's animation even if
    // pA1 had been looked up before.
    MUAnimation* pA0 = make(pA, kBase);
    timeline.addAnimation(pA0, kBase, 0);
    QCOMPARE(timeline.getAnimation(pA, kBase), pA0);
    QCOMPARE(check("a second one inserted ahead"), QByteArray());
    MUAnimation* pA2 = make(pA, kBase);
    timeline.addAnimation(pA2, kBase);
    QCOMPARE(check("a third one appended"), QByteArray());
    // With the first one gone the lookup must fall back to pA1, not to null and not to the later
    // pA2.
    timeline.removeAnimation(pA0, kBase);
    QCOMPARE(timeline.getAnimation(pA, kBase), pA1);
    QCOMPARE(check("the first removed"), QByteArray());
    timeline.removeAnimation(pA2, kBase);
    QCOMPARE(check("a later one removed"), QByteArray());
    timeline.removeAnimation(pA1, kBase);
    QCOMPARE(timeline.getAnimation(pA, kBase), nullptr);
    QCOMPARE(check("the last removed"), QByteArray());
    timeline.addAnimation(make(pA, kWide), kWide);
    QCOMPARE(check("another layout"), QByteArray());
    // The replaced list comes back, holding the animation of pA, and is added again below next to
    // the one of pB.
    const QVector<MUAnimation*> vWide = timeline.updateLayoutAnimations({make(pB, kWide)}, kWide);
    QCOMPARE(check("layout replaced"), QByteArray());
    timeline.addLayoutAnimations(vWide, kWide);
    QCOMPARE(check("layout put back"), QByteArray());
    timeline.removeLayoutAnimations(kWide);
    QCOMPARE(check("layout removed"), QByteArray());
    timeline.removeLayoutAnimations(kBase);
    // Each animation stands in this list once, wherever it was last used, so a single delete pass
    // covers them all. Clearing the parent first means none is still a child of the timeline when
    // it goes.
    for (MUAnimation* pAnimation : lsOwned)
        pAnimation->setParent(nullptr);
    qDeleteAll(lsOwned);
}

void TestTimeline::inheritQueries()
{
    AnimatedScene fixture;
    MUTimeline timeline;
    fixture.fill(timeline);
    KindElement* pElement = fixture.lsElements.at(1);
    // A new animation inherits all its properties until one is changed.
    QVERIFY(timeline.isAnimInherit(pElement, kWide));
    QVERIFY(timeline.isAllAnimPropsInheritFromBase(pElement));
    // One property that stops inheriting is enough to make the answers for the whole animation
    // false, while those for a single property change for opacity alone.
    timeline.getAnimation(pElement, kWide)->setPropInherit(MU::PropOpacity, false);
    QVERIFY(!timeline.isAnimInherit(pElement, kWide));
    QVERIFY(!timeline.isAnimPropInherit(pElement, MU::PropOpacity, kWide));
    QVERIFY(timeline.isAnimPropInherit(pElement, MU::PropLeft, kWide));
    QVERIFY(!timeline.isAllAnimPropsInheritFromBase(pElement));
    QVERIFY(!timeline.isAllAnimPropInheritFromBase(pElement, MU::PropOpacity));
    QVERIFY(timeline.isAllAnimPropInheritFromBase(pElement, MU::PropLeft));
    // An element with no animation in a layout counts as inheriting there.
    QVERIFY(timeline.isAnimInherit(pElement, LayoutKey(9, 9)));
}

void TestTimeline::labels()
{
    MUTimeline timeline;
    timeline.addLabel("A", 1000);
    timeline.addLabel("B", 4000);
    QCOMPARE(timeline.duration(), 4000);
    QCOMPARE(timeline.getLabelValue("C"), -1);
    // Adding a name that exists changes nothing, or the duration would drop to 2000 here. Only
    // setLabelValue moves a label.
    timeline.addLabel("B", 2000);
    QCOMPARE(timeline.duration(), 4000);
    timeline.setLabelValue("B", 2000);
    QCOMPARE(timeline.duration(), 2000);
    // An unknown name isn't created, so 9000 has no effect on the duration.
    timeline.setLabelValue("C", 9000);
    QCOMPARE(timeline.duration(), 2000);
    // Renaming onto an existing name replaces it: B had 2000 and now has A's 1000, and a single
    // label is left.
    timeline.renameLabel("A", "B");
    QCOMPARE(timeline.getMapLabel2TS(), (QMap<QString, int>{{"B", 1000}}));
    timeline.removeLabel("B");
    QCOMPARE(timeline.duration(), 0);
}

void TestTimeline::triggers()
{
    MUTimeline timeline;
    MUEventListenerList* p300 = makeTrigger(300);
    MUEventListenerList* p100 = makeTrigger(100);
    MUEventListenerList* p300b = makeTrigger(300, 2);
    QVERIFY(timeline.addTrigger(p300));
    // The same list can't be added twice, but another list with the same time can, as p300b shows.
    QVERIFY(!timeline.addTrigger(p300));
    QVERIFY(timeline.addTrigger(p100));
    QVERIFY(timeline.addTrigger(p300b));
    QCOMPARE(timeline.getTriggers().size(), 3);
    // Sorted by time, with equal times in the order they were added: p300 stays ahead of p300b.
    QCOMPARE(timeline.getTriggersSorted(), (QList<MUEventListenerList*>{p100, p300, p300b}));
    QCOMPARE(timeline.duration(), 300);

    // Moves both listeners of the list and replaces their event data, so "extra" is gone
    // afterwards.
    timeline.changeActionTime(p300b, 3000);
    QCOMPARE(timeline.duration(), 3000);
    for (MUEventListener* pListener : p300b->getEventListeners())
        QCOMPARE(pListener->getEventData(), (QJsonObject{{"action_time", 3000}}));

    // A detached list keeps its two listeners and belongs to the caller, while the duration falls
    // back to 300. A second detach reports false.
    QVERIFY(timeline.detachTrigger(p300b));
    QVERIFY(!timeline.detachTrigger(p300b));
    QCOMPARE(timeline.duration(), 300);
    QCOMPARE(p300b->getEventListeners().size(), 2);
    delete p300b;
}

void TestTimeline::emptyTriggerCountsAsZero()
{
    MUTimeline timeline;
    auto* pEmpty = new MUEventListenerList();
    // A list without listeners has nothing to carry a time. It is still accepted and can be
    // detached, but it is left out of the sorted list, and changing its time has no effect.
    QVERIFY(timeline.addTrigger(pEmpty));
    QCOMPARE(timeline.duration(), 0);
    QVERIFY(timeline.getTriggersSorted().isEmpty());
    timeline.changeActionTime(pEmpty, 500);
    QCOMPARE(timeline.duration(), 0);
    QVERIFY(timeline.detachTrigger(pEmpty));
    delete pEmpty;
}

void TestTimeline::projectJsonRoundTrip()
{
    AnimatedScene fixture;
    MUTimelineManager manager(nullptr, &fixture.scene);
    MUTimeline* pTimeline = manager.getMainTimeline();
    fixture.fill(*pTimeline);
    // An animation of the scene itself is saved apart from the others, under "scene_animation".
    // That is why "animations" holds 3 entries below, while the list read back holds 4.
    auto* pSceneAnimation = new MUAnimation(&fixture.scene);
    pTimeline->addAnimation(pSceneAnimation, kBase);
    pTimeline->addLabel("intro", 1200);
    pTimeline->addTrigger(makeTrigger(800));
    pTimeline->setLoopTimeline(true);
    pTimeline->showGrid(true);
    pTimeline->setGridSize(4);
    pTimeline->setPixelPerSec(120.5);
    pTimeline->setCurrentTime(600);
    auto* pSecond = new MUTimeline();
    pSecond->setName("Second");
    manager.addTimeline(pSecond, -1);
    manager.setCurrentTimeline(pSecond);

    QJsonObject joManager;
    manager.serialize(joManager);
    // The id of the current timeline is stored, not its index, which would be 1.
    QCOMPARE(joManager.value("current_timeline").toInt(), 2);
    QJsonObject const joFirst = joManager.value("timelines").toArray().at(0).toObject();
    QJsonArray const jaLayouts = joFirst.value("respAnims").toArray();
    QCOMPARE(jaLayouts.size(), 2);
    QCOMPARE(jaLayouts.at(0).toObject().value("hLayoutId").toInt(), 0);
    QCOMPARE(jaLayouts.at(1).toObject().value("hLayoutId").toInt(), 1);
    QCOMPARE(jaLayouts.at(0).toObject().value("animations").toArray().size(), 3);
    QVERIFY(jaLayouts.at(0).toObject().contains("scene_animation"));
    QVERIFY(!jaLayouts.at(1).toObject().contains("scene_animation"));
    // These names are the saved format, so changing one here means that projects written with the
    // old name no longer match.
    for (char const* pszKey : {"id", "name", "duration", "current_time", "loop_timeline", "only_show_anim_element",
                               "show_snapping", "snap_to_grid", "snap_to_playhead", "snap_to_keyframes", "show_grid",
                               "grid_size", "pixel_per_second", "map_label_to_ts", "triggers", "events", "respAnims"})
        QVERIFY2(joFirst.contains(pszKey), pszKey);
    QCOMPARE(joFirst.value("duration").toInt(), 3000);

    // Reads into the same scene, because animations are saved with an element id and find their
    // element through it.
    MUTimelineManager copy(nullptr, &fixture.scene);
    copy.parse(joManager);
    QCOMPARE(copy.getTimelines().size(), 2);
    QCOMPARE(copy.getCurrentTimeline()->getName(), QString("Second"));
    MUTimeline* pRead = copy.getMainTimeline();
    QCOMPARE(pRead->getLayoutAnimations(kBase).size(), 4);
    // The scene's animation comes back last. It was also added last, so the order survives the
    // round trip.
    QCOMPARE(pRead->getLayoutAnimations(kBase).last()->getElement(), &fixture.scene);
    QCOMPARE(pRead->getPixelPerSec(), 120.5);
    QCOMPARE(pRead->getCurrentTime(), 600);
    QCOMPARE(pRead->getLabelValue("intro"), 1200);
    QCOMPARE(pRead->getTriggers().size(), 1);
    QJsonObject joAgain;
    copy.serialize(joAgain);
    // Comparing the whole object also catches fields that the single checks above pass over.
    QCOMPARE(joAgain, joManager);
}

void TestTimeline::projectJsonEdgeCases()
{
    AnimatedScene fixture;
    // A new timeline saves empty lists, and reading it back makes no layout entry.
    MUTimeline empty;
    empty.setSceneElement(&fixture.scene);
    QJsonObject joEmpty;
    empty.serialize(joEmpty);
    QCOMPARE(joEmpty.value("respAnims").toArray(), QJsonArray());
    QCOMPARE(joEmpty.value("map_label_to_ts").toArray(), QJsonArray());
    QCOMPARE(joEmpty.value("triggers").toArray(), QJsonArray());
    QCOMPARE(joEmpty.value("events").toArray(), QJsonArray());
    MUTimeline readEmpty;
    readEmpty.parse(joEmpty);
    QVERIFY(readEmpty.getAllLayoutAnimations().isEmpty());

    // Old files: animations at the top level go to the base layout; an
    // animation of a deleted element is dropped; a missing zoom reads as 50.
    MUAnimation* pAnimation = fixture.animationFor(fixture.lsElements.at(0), kBase, 0);
    // Only the JSON is needed as input, so the animation itself is freed at once.
    QJsonObject joAnimation;
    pAnimation->serialize(joAnimation);
    delete pAnimation;
    // A copy with its own value: changing the id here leaves joAnimation as it was. No element of
    // the fixture has id 77.
    QJsonObject joGone = joAnimation;
    joGone.insert("element_id", 77);
    QJsonObject joOld{{"id", 3}, {"name", "Old"}, {"animations", QJsonArray{joAnimation, joGone}}};
    MUTimeline old;
    old.setSceneElement(&fixture.scene);
    old.parse(joOld);
    QCOMPARE(old.getLayoutAnimations(kBase).size(), 1);
    // Of the two animations only the first is kept, and it ends at 1000.
    QCOMPARE(old.duration(), 1000);
    QCOMPARE(old.getPixelPerSec(), 50.0);
    // A negative zoom is treated like a missing one.
    joOld.insert("pixel_per_second", -4.0);
    MUTimeline negative;
    negative.parse(joOld);
    QCOMPARE(negative.getPixelPerSec(), 50.0);

    // A layout whose animations all refer to deleted elements leaves no entry.
    QJsonObject joResp{{"respAnims", QJsonArray{QJsonObject{{"hLayoutId", 1}, {"vLayoutId", 0},
                                                            {"animations", QJsonArray{joGone}}}}}};
    MUTimeline resp;
    resp.setSceneElement(&fixture.scene);
    resp.parse(joResp);
    QVERIFY(resp.getAllLayoutAnimations().isEmpty());
}

void TestTimeline::readAnimationsFindTheirElementsInTreeOrder()
{
    // An id that a nested element repeats belongs to the first element in
    // tree order, as the scene's own lookup by id finds it; the group plays
    // the animations in the file's order and lists them last first among
    // its children, so that freeing many of them is linear.
    AnimatedScene fixture;
    // Repeats the id of the third div. It sits below the first div, so a walk in tree order meets
    // it before the third.
    auto* pNested = new KindElement(MU::ElementDiv, 3);
    fixture.lsElements.at(0)->addChild(pNested, -1);
    QJsonArray jaAnimations;
    // Reverse of the tree order, so playing in the file's order can't be confused with playing in
    // the scene's order.
    for (int nId : {3, 2, 1}) {
        MUAnimation* pAnimation = fixture.animationFor(fixture.lsElements.at(nId - 1), kBase, 0);
        QJsonObject joAnimation;
        pAnimation->serialize(joAnimation);
        delete pAnimation;
        jaAnimations.append(joAnimation);
    }
    MUTimeline timeline;
    timeline.setSceneElement(&fixture.scene);
    timeline.parse(QJsonObject{{"id", 1}, {"name", "Main"}, {"animations", jaAnimations}});
    QList<MUElement*> lsElements;
    for (MUAnimation* pAnimation : timeline.getLayoutAnimations(kBase))
        lsElements.append(pAnimation->getElement());
    // The JSON was written from the third div, but id 3 now leads to the nested element, and the
    // third div ends up without an animation.
    QCOMPARE(lsElements, (QList<MUElement*>{pNested, fixture.lsElements.at(1), fixture.lsElements.at(0)}));
    QCOMPARE(fixture.scene.getElementById(3, false), static_cast<MUElement*>(pNested));
    QList<QAbstractAnimation*> lsPlayed;
    // The cast skips the two spans that the group also holds.
    for (int i = 0; i < timeline.animationCount(); ++i) {
        if (qobject_cast<MUAnimation*>(timeline.animationAt(i)))
            lsPlayed.append(timeline.animationAt(i));
    }
    QCOMPARE(lsPlayed.size(), 3);
    QList<QAbstractAnimation*> lsListed;
    // Prepending turns the children round, so the comparison holds only if they are listed last
    // first.
    for (QObject* pChild : timeline.children()) {
        if (auto* pAnimation = qobject_cast<MUAnimation*>(pChild))
            lsListed.prepend(pAnimation);
    }
    QCOMPARE(lsListed, lsPlayed);
}

void TestTimeline::layoutEmptiedAgainSavesAsBefore()
{
    // An insertion adds an animation to a layout that had none; undoing it
    // takes the animation out again. Both the tree and the streamed form of
    // the saved timeline must then read as before the insertion.
    AnimatedScene fixture;
    MUTimeline timeline;
    timeline.setSceneElement(&fixture.scene);
    timeline.addAnimation(fixture.animationFor(fixture.lsElements.at(0), kBase, 0), kBase);
    // Captures the timeline by reference, so each call gives its present state, once as a JSON
    // tree and once as streamed bytes.
    auto saved = [&timeline]() {
        QJsonObject joTree;
        timeline.serialize(joTree);
        QByteArray baStreamed;
        MUJsonWriter writer(baStreamed);
        timeline.writeJson(writer);
        return qMakePair(joTree, baStreamed);
    };
    auto const before = saved();
    QCOMPARE(before.first.value("respAnims").toArray().size(), 1);

    // kWide has no entry beforehand, so its entry must vanish again; kBase has one animation,
    // which must stay when the added one goes.
    for (LayoutKey const layout : {kWide, kBase}) {
        MUAnimation* pAdded = fixture.animationFor(fixture.lsElements.at(1), layout, 1);
        timeline.addAnimation(pAdded, layout);
        // Makes sure that the addition shows up in the saved form at all; without it the
        // comparisons below could pass for nothing.
        QVERIFY(saved().first != before.first);
        timeline.removeAnimation(pAdded, layout);
        delete pAdded;
        QCOMPARE(saved().first, before.first);
        QCOMPARE(saved().second, before.second);
    }

    // The base layout's last animation going too leaves an empty list.
    MUAnimation* pLast = timeline.detachAnimation(fixture.lsElements.at(0), kBase);
    QVERIFY(pLast);
    delete pLast;
    QCOMPARE(saved().first.value("respAnims").toArray(), QJsonArray());
    // Searched as text, so this relies on the writer putting no space after the colon.
    QVERIFY(saved().second.contains("\"respAnims\":[]"));
}

void TestTimeline::runtimeExport()
{
    // With nothing but a label the export holds four entries, and the label alone sets the
    // duration of 2000. Empty lists for animations and triggers aren't written.
    MUTimeline labelOnly;
    labelOnly.setId(4);
    labelOnly.addLabel("A", 2000);
    QJsonObject joLabel;
    labelOnly.serializeToExport(joLabel, false, true);
    QCOMPARE(joLabel, (QJsonObject{{"id", 4}, {"n", "Timeline"}, {"dur", 2000}, {"l", QJsonObject{{"A", 2000}}}}));

    AnimatedScene fixture;
    MUTimeline timeline;
    timeline.setId(1);
    fixture.fill(timeline);
    timeline.addTrigger(makeTrigger(800));
    QJsonObject joExport;
    timeline.serializeToExport(joExport, false, true);
    // Each entry is an array with the horizontal layout id first and the list of transitions at
    // index 2.
    QJsonArray const jaResp = joExport.value("ra").toArray();
    QCOMPARE(jaResp.size(), 2);
    QCOMPARE(jaResp.at(0).toArray().at(0).toInt(), 0);
    QCOMPARE(jaResp.at(1).toArray().at(0).toInt(), 1);
    // 3 elements x 4 keyframes, each one transition (the rotation adds the
    // instant change at its first key, which is left by a transition and
    // arrived at without one: not written since its values are equal).
    QCOMPARE(jaResp.at(0).toArray().at(2).toArray().size(), 12);
    QCOMPARE(joExport.value("t").toArray().size(), 1);
    // A trigger is exported as an array that starts with its time.
    QCOMPARE(joExport.value("t").toArray().at(0).toArray().at(0).toInt(), 800);
    QVERIFY(!joExport.contains("anims"));

    QJsonObject joCanvas;
    // With the second argument true the base layout's transitions stand directly under "anims",
    // and the list of layouts, the triggers and the events are left out.
    timeline.serializeToExport(joCanvas, true, true);
    QCOMPARE(joCanvas.value("anims").toArray(), jaResp.at(0).toArray().at(2).toArray());
    QVERIFY(!joCanvas.contains("ra") && !joCanvas.contains("t") && !joCanvas.contains("e"));
    QVERIFY(!joCanvas.contains("motionElems"));
}

void TestTimeline::managerDefaults()
{
    // A manager starts with one timeline, which is both main and current, so callers can rely on
    // getMainTimeline from the beginning.
    MUTimelineManager manager(nullptr);
    QCOMPARE(manager.getTimelines().size(), 1);
    MUTimeline* pTimeline = manager.getMainTimeline();
    QCOMPARE(pTimeline->getId(), 1);
    QCOMPARE(pTimeline->getName(), QString("Timeline"));
    QCOMPARE(pTimeline->getGridSize(), 1);
    QCOMPARE(pTimeline->getPixelPerSec(), 50.0);
    QVERIFY(pTimeline->isShowSnapping());
    QCOMPARE(manager.getCurrentTimeline(), pTimeline);
    QVERIFY(manager.isMainTimeline(pTimeline));
    QCOMPARE(manager.getFPS(), 60);
    auto* pNext = new MUTimeline();
    manager.addTimeline(pNext, -1);
    QCOMPARE(pNext->getId(), 2);
}

void TestTimeline::managerIdsAndOrder()
{
    MUTimelineManager manager(nullptr);
    auto* pSeven = new MUTimeline();
    pSeven->setId(7);
    // The return value is the index in the list. An id set beforehand is kept.
    QCOMPARE(manager.addTimeline(pSeven, -1), 1);
    auto* pNew = new MUTimeline();
    // Index 5 lies beyond the two timelines present, so the new one is appended at 2.
    QCOMPARE(manager.addTimeline(pNew, 5), 2);
    QCOMPARE(pSeven->getId(), 7);
    // One more than the highest id in use, not the lowest free one: 2 would have been available.
    QCOMPARE(pNew->getId(), 8);
    QCOMPARE(manager.findTimelineById(7), pSeven);
    QCOMPARE(manager.findTimelineById(99), nullptr);
    MUTimeline* pFirst = manager.getMainTimeline();
    // The main timeline is the first in the list, so the chosen one moves to the front while the
    // others keep their order.
    manager.changeMainTimeline(pNew);
    QCOMPARE(manager.getTimelines(), (QList<MUTimeline*>{pNew, pFirst, pSeven}));
    // Not in the manager, so both calls leave the list alone, and detaching reports -1.
    MUTimeline outside;
    manager.changeMainTimeline(&outside);
    QCOMPARE(manager.getTimelines(), (QList<MUTimeline*>{pNew, pFirst, pSeven}));
    QCOMPARE(manager.detachTimeline(&outside), -1);
    // Returns the index it had and gives the timeline back to the caller.
    QCOMPARE(manager.detachTimeline(pSeven), 2);
    delete pSeven;
}

void TestTimeline::managerRemoveAndParse()
{
    AnimatedScene fixture;
    MUTimelineManager manager(nullptr, &fixture.scene);
    MUTimeline* pFirst = manager.getMainTimeline();
    // The last timeline can't be removed, so the scene keeps a main timeline.
    QVERIFY(!manager.removeTimeline(pFirst));
    QCOMPARE(manager.getTimelines().size(), 1);

    auto* pSecond = new MUTimeline();
    manager.addTimeline(pSecond, -1);
    fixture.fill(*pFirst);
    pFirst->setCurrentTime(500);
    manager.setCurrentTimeline(pSecond);
    // Overwrites the value that the seek to 500 had set. The 0.5 checked below can then only come
    // from pFirst being applied again when it becomes current.
    fixture.lsElements.at(0)->setProperty("m_dOpacity", 0.0);
    QVERIFY(manager.removeTimeline(pSecond));
    QCOMPARE(manager.getCurrentTimeline(), pFirst);
    QCOMPARE(fixture.lsElements.at(0)->getOpacity(), 0.5);

    // A file without timelines still gives the scene its main timeline.
    manager.parse(QJsonObject{{"timelines", QJsonArray()}});
    // Reading replaces the timelines held before, so a single one here is the new default, not an
    // addition.
    QCOMPARE(manager.getTimelines().size(), 1);
    QVERIFY(manager.getMainTimeline()->getId() >= 1);
    QCOMPARE(manager.getMainTimeline()->getName(), QString("Timeline"));
    QCOMPARE(manager.getCurrentTimeline(), manager.getMainTimeline());

    // An unknown current id makes the first timeline current.
    manager.parse(QJsonObject{{"timelines", QJsonArray{QJsonObject{{"id", 4}, {"name", "A"}},
                                                       QJsonObject{{"id", 0}, {"name", "B"}}}},
                              {"current_timeline", 9}});
    QCOMPARE(manager.getTimelines().size(), 2);
    // Id 0 in the file isn't kept. The timeline gets the next id after 4, as a new one would.
    QCOMPARE(manager.getTimelines().at(1)->getId(), 5);
    QCOMPARE(manager.getCurrentTimeline()->getName(), QString("A"));
}

MUREL_TEST(TestTimeline)
#include "tst_timeline.moc"
