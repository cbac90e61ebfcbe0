/*
 * Exercises the command builders that key an edited value, drop a property's animation or convert
 * its keys to another unit. A fixture supplies a document with one box; a test places the
 * playhead, lets a command build its actions, then submits it or inspects the actions unrun.
 * Results are read mainly from the timeline's serialized JSON, so the checks cover what would be
 * saved, and undo has to bring the earlier state back. Building a command can itself change the
 * timeline, which is why some tests look at the state before anything is submitted.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubackground.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtWidgets/QUndoStack>
#include <QtTest>

namespace {

// Matches none of the fixture's layouts. A builder given this pair picks the layout itself: the
// tests below find the key in the base layout by default and in the current layout in responsive
// mode.
const LayoutKey kEvery(-1, -1);

// A div "Box", 100 px wide, in a scene of a document with the layouts
// (0,0), (1,0) and (2,0); keys go on the main timeline.
struct RecordFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pBox = nullptr;
    MUTimeline *pTimeline = nullptr;

    // The second argument of addHorizontal is the number that appears as the first half of a
    // layout key, so 1 belongs to kWide and 2 to kWider.
    RecordFixture()
    {
        document.getBreakpointManager()->addHorizontal(600, 1);
        document.getBreakpointManager()->addHorizontal(900, 2);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
        pBox = MUElementFactory::createElement(MU::ElementDiv);
        pBox->setName(QStringLiteral("Box"));
        pScene->addElement(pBox, -1, nullptr);
        pScene->prepareLayoutProperty({kBase, kWide, kWider}, true, kBase);
        // Written for all three layouts, so the present width is 100 wherever a test makes the
        // builder record it.
        for (const LayoutKey &key : {kBase, kWide, kWider})
            pBox->setSizeW(100, key);
    }

    void responsive(LayoutKey current)
    {
        document.getBreakpointManager()->setResponsiveMode(true);
        document.getBreakpointManager()->setCurrentId(current);
    }

    // Adds a keyframe with the given (time, value) pairs to the box. The keys go in before the
    // keyframe is attached to the timeline.
    MUKeyframe *keyframe(MU::ElementProperty eProperty, LayoutKey layout, QList<QPair<int, QVariant>> lsKeys)
    {
        MUAnimation *pAnimation = pTimeline->getAnimation(pBox, layout);
        // The box has one animation per layout, so a second property joins the animation that is
        // already there.
        if (!pAnimation) {
            pAnimation = new MUAnimation(pBox);
            pTimeline->addAnimation(pAnimation, layout);
        }
        auto *pKeyframe = new MUKeyframe(eProperty, pBox, layout);
        for (const auto &key : lsKeys)
            pKeyframe->addKeyValue(new MUKeyValue(key.first, key.second), QEasingCurve::Linear, true);
        pTimeline->addPropAnimation(pBox, pKeyframe, layout);
        return pKeyframe;
    }

    // Builds the command but does not submit it; the caller must pass it to run() or delete it.
    // With bSetValue false the builder ignores vValue and keys the value the box has now; with
    // true it records vValue.
    MUCommand *record(MU::ElementProperty eProperty, LayoutKey layout, const QVariant &vValue, bool bSetValue)
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("Edit"), nullptr, nullptr);
        pCommand->createActionsToRecordKeyframe(pTimeline, pBox, eProperty, layout, vValue, bSetValue);
        return pCommand;
    }

    // After this the command belongs to the document's undo stack, so callers don't delete it and
    // undo() can step back over it.
    void run(MUCommand *pCommand) { document.submitCommand(pCommand, true); }
    void undo() { document.getUndoStack()->undo(); }

    // The saved animations of one layout.
    QJsonArray animations(LayoutKey layout) const
    {
        QJsonObject joTimeline;
        pTimeline->serialize(joTimeline);
        // Both halves of the layout key must match. A layout without an entry gives an empty
        // array, the same result as an entry without animations, so a size of 0 covers both.
        for (const QJsonValue &jv : joTimeline.value("respAnims").toArray()) {
            const QJsonObject jo = jv.toObject();
            if (jo.value("hLayoutId").toInt() == layout.first && jo.value("vLayoutId").toInt() == layout.second)
                return jo.value("animations").toArray();
        }
        return {};
    }

    // Returns the first keyframe of the property in the layout without looking at the element,
    // which is enough while the box is the one thing animated. If there is none, the empty object
    // makes the callers below return empty lists.
    QJsonObject savedKeyframe(LayoutKey layout, MU::ElementProperty eProperty) const
    {
        for (const QJsonValue &jvAnimation : animations(layout)) {
            for (const QJsonValue &jv : jvAnimation.toObject().value("keyframes").toArray()) {
                if (jv.toObject().value("type").toInt() == eProperty)
                    return jv.toObject();
            }
        }
        return {};
    }

    // "time:value" of each saved key; colours as their ARGB.
    QStringList keys(LayoutKey layout, MU::ElementProperty eProperty) const
    {
        QStringList ls;
        for (const QJsonValue &jv : savedKeyframe(layout, eProperty).value("keyValues").toArray()) {
            const QJsonObject joValue = jv.toObject().value("value").toObject();
            // The kind of value is told by the fields present: "rgba" for a colour, "x" for a
            // point, otherwise a plain number. QString::number keeps six significant digits, so a
            // sum such as 0.2 + 0.2 with rounding noise still reads "0.4".
            const QString strValue = joValue.contains("rgba") ? QString::number(joValue.value("rgba").toInt())
                                     : joValue.contains("x")
                                         ? QStringLiteral("%1,%2").arg(joValue.value("x").toDouble()).arg(joValue.value("y").toDouble())
                                         : QString::number(joValue.value("val").toDouble());
            ls << QStringLiteral("%1:%2").arg(jv.toObject().value("time").toInt()).arg(strValue);
        }
        return ls;
    }

    // One flag for each saved segment, in saved order. Segments lie between neighbouring keys, so
    // three keys give two flags.
    QList<bool> transitions(LayoutKey layout, MU::ElementProperty eProperty) const
    {
        QList<bool> ls;
        for (const QJsonValue &jv : savedKeyframe(layout, eProperty).value("keyframeSegments").toArray())
            ls << jv.toObject().value("has_transition").toBool();
        return ls;
    }
};

// Gives a colour in the form that keys() produces. An opaque colour has its top bit set, so the
// cast to a signed number matters: red is 0xffff0000, which reads -65536 here and would be
// 4294901760 unsigned.
QString argb(const QColor &cl)
{
    return QString::number(static_cast<qint32>(cl.rgba()));
}

} // namespace

class TestInspectorKeyframes : public QObject
{
    Q_OBJECT

private slots:
    void addKeyframeKeysThePresentValueAtThePlayhead()
    {
        RecordFixture f;
        f.pTimeline->setCurrentTime(700);
        // The 555 must not show up: bSetValue is false, so the key takes the present width of 100.
        f.run(f.record(MU::PropWidth, kEvery, 555.0, false));
        QCOMPARE(f.keys(kBase, MU::PropWidth), QStringList{"700:100"});
        f.undo();
        // The command had to create the animation for its key, so undo must take away the
        // animation as well as the key.
        QCOMPARE(f.animations(kBase).size(), 0);
        QCOMPARE(f.pBox->getSizeW(kBase), 100.0);
    }

    void autoKeyframingKeysTheOldValueFirst_data()
    {
        // End of another animation on the same box, or -1 for none.
        QTest::addColumn<int>("nOtherEnd");
        QTest::addColumn<int>("nTime");
        QTest::addColumn<QStringList>("lsKeys");
        // The old value is keyed where the existing animation ends, or at 0 if there is none: 100
        // at 0 or at 400, then 250 at 700. At time 0 there is no earlier moment to hold the old
        // value, so one key with the new value is enough.
        QTest::newRow("at 700") << -1 << 700 << QStringList{"0:100", "700:250"};
        QTest::newRow("after an animation ending at 400") << 400 << 700 << QStringList{"400:100", "700:250"};
        QTest::newRow("at 0") << -1 << 0 << QStringList{"0:250"};
    }
    void autoKeyframingKeysTheOldValueFirst()
    {
        QFETCH(int, nOtherEnd);
        QFETCH(int, nTime);
        QFETCH(QStringList, lsKeys);
        RecordFixture f;
        f.document.setAutoKeyframeMode(true);
        // An opacity keyframe, so the width still starts without keys, but the layout's animation
        // now ends at nOtherEnd.
        if (nOtherEnd >= 0)
            f.keyframe(MU::PropOpacity, kBase, {{0, 1.0}, {nOtherEnd, 0.5}});
        f.pTimeline->setCurrentTime(nTime);
        f.run(f.record(MU::PropWidth, kBase, 250.0, true));
        QCOMPARE(f.keys(kBase, MU::PropWidth), lsKeys);
        f.undo();
        QVERIFY(f.keys(kBase, MU::PropWidth).isEmpty());
        QCOMPARE(f.pBox->getSizeW(kBase), 100.0);
    }

    void anEditBetweenKeysShiftsEveryKeyWithinTheRange()
    {
        RecordFixture f;
        f.keyframe(MU::PropOpacity, kBase, {{0, 0.2}, {1000, 0.9}});
        f.pTimeline->setCurrentTime(500);
        // Set after the playhead has moved, so that the edit is measured from 0.5 and not from the
        // interpolated value at 500.
        f.pBox->setOpacity(0.5, kBase);
        f.run(f.record(MU::PropOpacity, kBase, 0.7, true));
        QCOMPARE(f.savedKeyframe(kBase, MU::PropOpacity).value("unit").toString(), QStringLiteral("%"));
        // The edit from 0.5 to 0.7 is a shift of 0.2. The first key goes from 0.2 to 0.4; the
        // second would reach 1.1 and is capped at 1. No key is added at 500.
        QCOMPARE(f.keys(kBase, MU::PropOpacity), (QStringList{"0:0.4", "1000:1"}));
        f.undo();
        // Undo has to bring back the stored values: subtracting the shift from the capped key
        // would give 0.8, not 0.9.
        QCOMPARE(f.keys(kBase, MU::PropOpacity), (QStringList{"0:0.2", "1000:0.9"}));
    }

    void aColourBetweenKeysChangesOnlyTheKeyBefore()
    {
        RecordFixture f;
        f.keyframe(MU::PropBackgroundColor, kBase, {{0, QColor(Qt::red)}, {1000, QColor(Qt::blue)}});
        f.pTimeline->setCurrentTime(500);
        // A colour is not shifted like a number. The key at 0 takes the new colour as it stands,
        // the key at 1000 stays blue, and no key appears at 500.
        f.run(f.record(MU::PropBackgroundColor, kBase, QColor(Qt::green), true));
        QCOMPARE(f.keys(kBase, MU::PropBackgroundColor),
                 (QStringList{"0:" + argb(Qt::green), "1000:" + argb(Qt::blue)}));
        f.undo();
        QCOMPARE(f.keys(kBase, MU::PropBackgroundColor), (QStringList{"0:" + argb(Qt::red), "1000:" + argb(Qt::blue)}));
    }

    void anEditAtAKeySetsTheTransitionsByTheirValues_data()
    {
        // A segment has a transition when the values at its two ends differ. Editing the middle
        // key to 100 gives 100, 100, 300, so the first segment loses its transition and the second
        // keeps it.
        QTest::addColumn<double>("dValue");
        QTest::addColumn<QList<bool>>("lsTransitions");
        // Keys 0:100, 500:200, 1000:300; the middle one is edited.
        QTest::newRow("differs from both") << 250.0 << QList<bool>{true, true};
        QTest::newRow("equals the key before") << 100.0 << QList<bool>{false, true};
        QTest::newRow("equals the key after") << 300.0 << QList<bool>{true, false};
    }
    void anEditAtAKeySetsTheTransitionsByTheirValues()
    {
        QFETCH(double, dValue);
        QFETCH(QList<bool>, lsTransitions);
        RecordFixture f;
        MUKeyframe *pKeyframe = f.keyframe(MU::PropWidth, kBase, {{0, 100.0}, {500, 200.0}, {1000, 300.0}});
        // Switched on by hand, so a false flag afterwards can come from the edit alone, and undo
        // has a known state to return to.
        for (MUKeyframeSegment *pSegment : pKeyframe->getKeyframeSegments())
            pSegment->setTransition(true);
        f.pTimeline->setCurrentTime(500);
        f.run(f.record(MU::PropWidth, kBase, dValue, true));
        QCOMPARE(f.keys(kBase, MU::PropWidth).at(1), QStringLiteral("500:%1").arg(dValue));
        QCOMPARE(f.transitions(kBase, MU::PropWidth), lsTransitions);
        f.undo();
        QCOMPARE(f.transitions(kBase, MU::PropWidth), (QList<bool>{true, true}));
    }

    void locationAtAKeyMovesTheAnchorWithBothControlPoints()
    {
        RecordFixture f;
        // The animation is attached first because the fixture's keyframe() helper builds plain
        // keyframes, not ones with a motion path.
        f.pTimeline->addAnimation(new MUAnimation(f.pBox), kBase);
        auto *pKeyframe = new MUMotionPathKeyframe(f.pBox, kBase);
        MUMotionPath *pPath = pKeyframe->getMotionPath();
        // The arguments are position, first control point, second control point and key time. The
        // key time links an anchor to the key value of the same time, so 0 and 1000 must match the
        // key values added below.
        auto *pStart = new MUAnchorPoint(QPointF(0, 0), QPointF(-5, 0), QPointF(5, 0), 0);
        auto *pEnd = new MUAnchorPoint(QPointF(100, 0), QPointF(95, 0), QPointF(105, 0), 1000);
        pPath->addAnchorPoint(0, pStart);
        pPath->addAnchorPoint(1, pEnd);
        pKeyframe->addKeyValue(new MUKeyValue(0, QPointF(0, 0)), QEasingCurve::Linear, true);
        pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(100, 0)), QEasingCurve::Linear, true);
        f.pTimeline->addPropAnimation(f.pBox, pKeyframe, kBase);
        f.pTimeline->setCurrentTime(1000);
        // The end anchor moves from (100, 0) to (120, 30), an offset of (20, 30). Both control
        // points take the same offset, which keeps the shape of the curve at the anchor: (95, 0)
        // becomes (115, 30) and (105, 0) becomes (125, 30).
        f.run(f.record(MU::PropLocation, kBase, QPointF(120, 30), true));
        QCOMPARE(pEnd->getPosition(), QPointF(120, 30));
        QCOMPARE(pEnd->getControlPoint1(), QPointF(115, 30));
        QCOMPARE(pEnd->getControlPoint2(), QPointF(125, 30));
        QCOMPARE(pStart->getPosition(), QPointF(0, 0));
        f.undo();
        QCOMPARE(pEnd->getPosition(), QPointF(100, 0));
        QCOMPARE(pEnd->getControlPoint1(), QPointF(95, 0));
    }

    void aKeyWithoutAnchorLeavesThePathAlone()
    {
        RecordFixture f;
        f.pTimeline->addAnimation(new MUAnimation(f.pBox), kBase);
        auto *pKeyframe = new MUMotionPathKeyframe(f.pBox, kBase);
        // The key value has a time but the path has no anchor for it, so the builder finds nothing
        // to move.
        pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(100, 0)), QEasingCurve::Linear, true);
        f.pTimeline->addPropAnimation(f.pBox, pKeyframe, kBase);
        f.pTimeline->setCurrentTime(1000);
        // This command is never submitted, so the test has to delete it.
        QScopedPointer<MUCommand> pCommand(f.record(MU::PropLocation, kBase, QPointF(120, 30), true));
        QList<int> lsIds;
        for (MUCommandAction *pAction : pCommand->getActions())
            lsIds << pAction->m_nActionId;
        QCOMPARE(lsIds, QList<int>{MUCommandAction::ChangeKeyValue});
    }

    void aNonBaseResponsiveLayoutOwnsItsAnimation()
    {
        RecordFixture f;
        f.responsive(kWide);
        f.pTimeline->setCurrentTime(700);
        // The layout passed is kEvery, yet the key must land in the current responsive layout,
        // kWide, with the width that layout has now.
        f.run(f.record(MU::PropWidth, kEvery, 0.0, false));
        QCOMPARE(f.keys(kWide, MU::PropWidth), QStringList{"700:100"});
        // In a layout other than the base, the animation lists the width under "inherit", marking
        // the property as recorded for this layout; the next test shows the list staying empty in
        // the base.
        QCOMPARE(f.animations(kWide).at(0).toObject().value("inherit").toArray(), QJsonArray{int(MU::PropWidth)});
        // Only the edited layout gets an animation.
        QCOMPARE(f.animations(kBase).size(), 0);
        QCOMPARE(f.animations(kWider).size(), 0);
        f.undo();
        QCOMPARE(f.animations(kWide).size(), 0);
    }

    void theBaseLayoutKeepsItsInheritance()
    {
        RecordFixture f;
        f.responsive(kBase);
        f.pTimeline->setCurrentTime(700);
        // The same edit as in the test before, with the base layout current: the key goes to the
        // base and kWide gets no animation.
        f.run(f.record(MU::PropWidth, kEvery, 0.0, false));
        QCOMPARE(f.animations(kBase).at(0).toObject().value("inherit").toArray(), QJsonArray());
        QCOMPARE(f.animations(kWide).size(), 0);
    }

    void anEditThatRecordsNothingMakesNoAnimation()
    {
        RecordFixture f;
        f.pTimeline->setCurrentTime(700);
        // The box has no width keyframe and this test does not turn on auto-keyframe mode, so
        // setting a value has nothing to record.
        QScopedPointer<MUCommand> pCommand(f.record(MU::PropWidth, kEvery, 300.0, true));
        QVERIFY(pCommand->getActions().isEmpty());
        // Builders may create an animation while they build, so an empty command is not proof
        // enough; no empty animation may be left behind either.
        QCOMPARE(f.animations(kBase).size(), 0);
    }

    // Some actions make their change while the command is being built and are flagged
    // skipFirstRedo, so that the first run doesn't repeat it. If nothing else remains in the
    // command, it has to be reverted instead of submitted.
    void buildStepsAloneAreRevertedNotSubmitted()
    {
        RecordFixture f;
        f.pTimeline->setCurrentTime(700);
        QScopedPointer<MUCommand> pCommand(f.record(MU::PropWidth, kBase, 0.0, false));
        QVERIFY(!pCommand->holdsOnlyBuildSteps());
        // Keep only what was made while building.
        QList<MUCommandAction *> lsActions = pCommand->detachActions();
        QList<MUCommandAction *> lsKept;
        for (MUCommandAction *pAction : lsActions) {
            if (pAction->skipFirstRedo)
                lsKept << pAction;
            else
                delete pAction;
        }
        pCommand->addActions(lsKept);
        QVERIFY(pCommand->holdsOnlyBuildSteps());
        // The command has never run, but its build step has already added the animation to the
        // timeline.
        QCOMPARE(f.animations(kBase).size(), 1);
        pCommand->revertBuildSteps();
        QVERIFY(pCommand->getActions().isEmpty());
        QCOMPARE(f.animations(kBase).size(), 0);
    }

    void removingAPropertyAnimationKeepsThePresentValue()
    {
        RecordFixture f;
        f.keyframe(MU::PropWidth, kBase, {{0, 100.0}, {1000, 300.0}});
        // Neither 100 nor 300, so the check below can tell the element's own width from a value
        // left by a key.
        f.pBox->setSizeW(180, kBase);
        auto *pCommand = new MUCommand(&f.document, QStringLiteral("Remove"), nullptr, nullptr);
        pCommand->createActionsToRemovePropertyAnimation(f.pTimeline, f.pBox, kBase, MU::PropWidth);
        f.run(pCommand);
        QVERIFY(f.keys(kBase, MU::PropWidth).isEmpty());
        QCOMPARE(f.pBox->getSizeW(kBase), 180.0);
        f.undo();
        QCOMPARE(f.keys(kBase, MU::PropWidth), (QStringList{"0:100", "1000:300"}));
    }

    void aUnitChangeConvertsTheKeys_data()
    {
        QTest::addColumn<double>("dFactor");
        QTest::addColumn<QStringList>("lsKeys");
        // The keys are divided by the factor: 50 / 200 = 0.25 and 100 / 200 = 0.5. A factor of 0
        // must give 0 for each key, not a division by zero.
        QTest::newRow("factor 200") << 200.0 << QStringList{"0:0.25", "1000:0.5"};
        QTest::newRow("factor 0") << 0.0 << QStringList{"0:0", "1000:0"};
    }
    void aUnitChangeConvertsTheKeys()
    {
        QFETCH(double, dFactor);
        QFETCH(QStringList, lsKeys);
        RecordFixture f;
        f.keyframe(MU::PropWidth, kBase, {{0, 50.0}, {1000, 100.0}});
        auto *pCommand = new MUCommand(&f.document, QStringLiteral("Unit"), nullptr, nullptr);
        pCommand->createActionsToChangeAnimationUnit({f.pTimeline}, f.pBox, MU::PropWidth, MU::UnitPercent, dFactor,
                                                     kBase, false);
        f.run(pCommand);
        QCOMPARE(f.keys(kBase, MU::PropWidth), lsKeys);
        QCOMPARE(f.savedKeyframe(kBase, MU::PropWidth).value("unit").toString(), QStringLiteral("%"));
        f.undo();
        QCOMPARE(f.keys(kBase, MU::PropWidth), (QStringList{"0:50", "1000:100"}));
        // Undo has to restore the unit along with the numbers; 50 and 100 would mean something
        // else if they stayed in percent.
        QCOMPARE(f.savedKeyframe(kBase, MU::PropWidth).value("unit").toString(), QStringLiteral("px"));
    }

    void anAutoSizeRemovesTheAnimationInEveryTimeline()
    {
        RecordFixture f;
        // An automatic width is stored as the ratio of width to height, so the height must be
        // known.
        f.pBox->setSizeH(50, kBase);
        f.keyframe(MU::PropWidth, kBase, {{0, 50.0}, {1000, 100.0}});
        // The second timeline animates the same property, to show that the builder goes through
        // the whole list of timelines it is given.
        auto *pSecond = new MUTimeline(f.pScene);
        f.pScene->getTimelineManager()->addTimeline(pSecond, -1);
        auto *pAnimation = new MUAnimation(f.pBox);
        pSecond->addAnimation(pAnimation, kBase);
        auto *pKeyframe = new MUKeyframe(MU::PropWidth, f.pBox, kBase);
        pKeyframe->addKeyValue(new MUKeyValue(0, 20.0), QEasingCurve::Linear, true);
        pSecond->addPropAnimation(f.pBox, pKeyframe, kBase);
        auto *pCommand = new MUCommand(&f.document, QStringLiteral("Unit"), nullptr, nullptr);
        pCommand->createActionsToChangeAnimationUnit({f.pTimeline, pSecond}, f.pBox, MU::PropWidth, MU::UnitAuto, 0,
                                                     kBase, false);
        f.run(pCommand);
        // Just the keyframe goes. The animation object stays in the timeline, so it can still be
        // asked for its keyframes.
        QVERIFY(!f.pTimeline->getAnimation(f.pBox, kBase)->getKeyframe(MU::PropWidth));
        QVERIFY(!pAnimation->getKeyframe(MU::PropWidth));
        // 100 px by 50 px.
        QCOMPARE(f.pBox->getSizeW(kBase), 2.0);
    }
};

// The moc output is included below because a Q_OBJECT class defined in a source file, not a
// header, needs it there.
MUREL_TEST(TestInspectorKeyframes)
#include "tst_inspectorkeyframes.moc"
