/*
 * Runs single undoable actions, picked by the ids 17 to 32, on animations, keyframes, key values
 * and motion path anchors, and checks the model after redo and undo. Most tests build a Fixture,
 * wrap its pointers and new values in parameters, hand these to an action and step it by hand,
 * without an undo stack. The add and remove tests follow one object between the model and the
 * parameter that owns it while it is out. The tests that change a value expect a swap: after redo
 * the parameter holds the old value, after undo the new one. The anchor tests use a bare path and
 * no document.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mudocument.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QEasingCurve>
#include <QtTest>

#include <memory>

namespace {

// The animations and keyframes here are both filed under and looked up by this one key, so a
// failed lookup means that the object is gone and not that it sits under another layout.
const LayoutKey kLayout(0, 0);

// A document with one scene holding element A, whose animation on the main
// timeline has an opacity keyframe with keys 0 ms (1.0), 1000 ms (0.0) and
// 2000 ms (0.5); the segment from 1000 to 2000 ms bounces.
struct Fixture {
    // The pointers below are shortcuts to objects handed on to this document; the fixture deletes
    // none of them. Tests declare the fixture before the action, so that at the end of the scope
    // the action goes first, while the document it was given still exists.
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pElement = nullptr;
    MUTimeline *pTimeline = nullptr;
    MUAnimation *pAnimation = nullptr;
    MUKeyframe *pKeyframe = nullptr;

    // The order matters: newKeyframe() needs pElement, and the animation has to be on the timeline
    // before the keyframe, because addPropAnimation() is told only the element and the layout and
    // the keyframe must end up in pAnimation, where animationHolds() looks for it.
    Fixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(QStringLiteral("A"));
        pScene->addElement(pElement, -1, nullptr);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
        pAnimation = new MUAnimation(pElement);
        pTimeline->addAnimation(pAnimation, kLayout);
        pKeyframe = newKeyframe();
        pTimeline->addPropAnimation(pElement, pKeyframe, kLayout);
    }

    // Returns a keyframe that is attached to nothing, so the caller has to place it on the
    // timeline or give it to a parameter that owns it. The tests also use it to get a second
    // keyframe equal to the fixture's own.
    MUKeyframe *newKeyframe() const
    {
        auto *pNew = new MUKeyframe(MU::PropOpacity, pElement, kLayout);
        pNew->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
        pNew->addKeyValue(new MUKeyValue(1000, 0.0), QEasingCurve::Linear, false);
        // The easing given with a key shapes the segment that arrives at it.
        pNew->addKeyValue(new MUKeyValue(2000, 0.5), QEasingCurve::OutBounce, false);
        return pNew;
    }

    // Parameters are found by their position in the list, so the order at each call is part of
    // what is tested. The result is a bare pointer; the callers put it in a unique_ptr, whose
    // reset() plays the part of a command being dropped.
    MUCommandAction *action(int nId, QList<MUCmdParam *> lsParams)
    {
        auto *pAction = new MUCommandAction(nId, &document, lsParams.size(), false);
        pAction->m_lsParams = lsParams;
        return pAction;
    }

    // Only the pointer is compared, so this can also be asked about an animation that has just
    // been taken off the timeline.
    bool timelineHolds(MUAnimation *pWhich) const { return pTimeline->getLayoutAnimations(kLayout).contains(pWhich); }
    bool animationHolds(MUKeyframe *pWhich) const { return pAnimation->getKeyframes().contains(pWhich); }
};

// Key times in the order the keyframe stores them; comparing the list therefore checks count and
// sorting together with the times.
QList<int> times(const MUKeyframe *pKeyframe)
{
    QList<int> ls;
    for (MUKeyValue *pKeyValue : pKeyframe->getKeyValues())
        ls << pKeyValue->getTime();
    return ls;
}

QList<MUAnchorPoint *> anchors(const MUMotionPath &path) { return path.getAnchorPoints(); }

} // namespace

class TestAnimationActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the rows for a slot by its name with _data appended and runs the slot once per
    // row, so both names must be changed together. A slot without such a partner runs once.
    void addRemoveAnimation_data();
    void addRemoveAnimation();
    void animationHeldAlreadyIsNotAddedTwice();
    void addRemoveKeyframe_data();
    void addRemoveKeyframe();
    void keyframeWithoutAnimationStaysWithParameter();
    void aKeyframeComesBackToItsPlaceBesideAPlayback_data();
    void aKeyframeComesBackToItsPlaceBesideAPlayback();
    void missingObjectsDoNothing_data();
    void missingObjectsDoNothing();
    void shiftKeyValues();
    void segmentEasingAndTransition_data();
    void segmentEasingAndTransition();
    void invertKeyValues();
    void addKeyValue();
    void removeKeyValue_data();
    void removeKeyValue();
    void changeKeyValue_data();
    void changeKeyValue();
    void moveKeyValue();
    void addRemoveAnchorPoint_data();
    void addRemoveAnchorPoint();
    void anchorKeyTimeAndData();
};

// Each action is destroyed once after an undo and once after a second redo. Undoing 17 leaves the
// animation off the timeline while undoing 18 puts it back, so the same flag stands for opposite
// places in the two pairs of rows.
void TestAnimationActions::addRemoveAnimation_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroy in model") << 17 << false;
    QTest::newRow("add, destroy out") << 17 << true;
    QTest::newRow("remove, destroy out") << 18 << false;
    QTest::newRow("remove, destroy in model") << 18 << true;
}

void TestAnimationActions::addRemoveAnimation()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    Fixture f;
    const bool bAdd = nId == 17;
    MUAnimation *pAnimation = f.pAnimation;
    // Adding has to start from a timeline without the animation. Detaching does not delete it,
    // which is why the parameter is created as its owner further down.
    if (bAdd) {
        f.pTimeline->detachAnimation(pAnimation, kLayout);
        QVERIFY(!f.timelineHolds(pAnimation));
    }
    // The count is read straight after the action is reset and while the fixture still lives, so a
    // deletion seen there comes from the action and not from the document.
    DestroyCounter counter;
    counter.watch(pAnimation);
    std::unique_ptr<MUCommandAction> pAction(f.action(
        nId, {new MUCmdParam(pAnimation, bAdd), new MUCmdParam(f.pTimeline, false), new MUCmdParam(kLayout)}));
    // Kept for the ownership checks; it belongs to the action and must not be used once pAction
    // has been reset.
    MUCmdParam *pParam = pAction->m_lsParams.at(0);

    // The invariant after each step: either the timeline holds the animation or the parameter owns
    // it. If both did, it would be deleted twice; if neither did, it would leak.
    auto check = [&](bool bIn) {
        QCOMPARE(f.timelineHolds(pAnimation), bIn);
        QCOMPARE(pParam->ownsObject(), !bIn);
    };
    pAction->redo();
    check(bAdd);
    pAction->undo();
    check(!bAdd);
    if (bDestroyAfterUndo) {
        pAction.reset();
        // An undone add has left the animation with the parameter, so it dies with the action: 1.
        // An undone removal has returned it to the timeline, and the action must let it live: 0.
        QCOMPARE(counter.nCount, bAdd ? 1 : 0);
        return;
    }
    pAction->redo();
    check(bAdd);
    pAction.reset();
    // The mirror image after a second redo: an added animation stays in the model, a removed one
    // is deleted together with the action.
    QCOMPARE(counter.nCount, bAdd ? 0 : 1);
}

void TestAnimationActions::animationHeldAlreadyIsNotAddedTwice()
{
    Fixture f;
    DestroyCounter counter;
    counter.watch(f.pAnimation);
    // A parameter that claims the animation although the timeline holds it.
    std::unique_ptr<MUCommandAction> pAction(f.action(
        17, {new MUCmdParam(f.pAnimation, false), new MUCmdParam(f.pTimeline, false), new MUCmdParam(kLayout)}));
    pAction->redo();
    // Counts instead of asking contains(), which would be just as true if redo had entered the
    // same pointer a second time.
    QCOMPARE(f.pTimeline->getLayoutAnimations(kLayout).count(f.pAnimation), 1);
    pAction.reset();
    // The parameter must not delete an animation that the timeline still lists.
    QCOMPARE(counter.nCount, 0);
}

// Same scheme as for animations, with 19 adding and 20 removing a keyframe: the flag ends the test
// after the undo, and the row name tells where the keyframe is at that moment.
void TestAnimationActions::addRemoveKeyframe_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroy in model") << 19 << false;
    QTest::newRow("add, destroy out") << 19 << true;
    QTest::newRow("remove, destroy out") << 20 << false;
    QTest::newRow("remove, destroy in model") << 20 << true;
}

void TestAnimationActions::addRemoveKeyframe()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    Fixture f;
    const bool bAdd = nId == 19;
    MUKeyframe *pKeyframe = bAdd ? f.newKeyframe() : f.pKeyframe;
    // The fixture already has an opacity keyframe. It is taken out first so that the new one is
    // the only one for this property. From here on f.pKeyframe dangles in the add rows, and the
    // test goes on with the local pKeyframe.
    if (bAdd) {
        f.pTimeline->detachPropAnimation(f.pElement, f.pKeyframe, kLayout);
        delete f.pKeyframe;
    }
    DestroyCounter counter;
    counter.watch(pKeyframe);
    QList<MUCmdParam *> lsParams {new MUCmdParam(pKeyframe, bAdd), new MUCmdParam(f.pElement, false),
                                  new MUCmdParam(f.pTimeline, false), new MUCmdParam(kLayout)};
    // Removal takes a fifth parameter, the value the property gets afterwards. 0.25 is none of the
    // key values 1.0, 0.0 and 0.5, so finding it on the element shows that it came from here and
    // not from the keyframe.
    if (!bAdd)
        lsParams << new MUCmdParam(QVariant(0.25));
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, lsParams));
    MUCmdParam *pParam = pAction->m_lsParams.at(0);

    auto check = [&](bool bIn) {
        QCOMPARE(f.animationHolds(pKeyframe), bIn);
        QCOMPARE(pParam->ownsObject(), !bIn);
    };
    pAction->redo();
    check(bAdd);
    if (!bAdd) {
        // The property keeps the stored value once its keyframe is gone.
        QCOMPARE(f.pElement->getOpacity(kLayout), 0.25);
        QCOMPARE(f.pElement->getCurrentLayoutID(), kLayout);
    }
    pAction->undo();
    check(!bAdd);
    if (bDestroyAfterUndo) {
        pAction.reset();
        // The animation itself stays on the timeline in all rows; only the keyframe changes hands,
        // so a count of 1 means that the parameter still had it.
        QCOMPARE(counter.nCount, bAdd ? 1 : 0);
        return;
    }
    pAction->redo();
    check(bAdd);
    pAction.reset();
    QCOMPARE(counter.nCount, bAdd ? 0 : 1);
}

// Action 19 needs an animation of the element on the timeline to put the keyframe into. When there
// is none, redo does not create one, and the keyframe must remain with its parameter, or nobody
// would delete it.
void TestAnimationActions::keyframeWithoutAnimationStaysWithParameter()
{
    Fixture f;
    f.pTimeline->detachAnimation(f.pAnimation, kLayout);
    // Once detached, the animation is no longer the timeline's, so the test takes it over. It is
    // declared before the action and therefore outlives it.
    std::unique_ptr<MUAnimation> pDetached(f.pAnimation);
    MUKeyframe *pKeyframe = f.newKeyframe();
    DestroyCounter counter;
    counter.watch(pKeyframe);
    std::unique_ptr<MUCommandAction> pAction(f.action(19, {new MUCmdParam(pKeyframe, true), new MUCmdParam(f.pElement, false),
                                                           new MUCmdParam(f.pTimeline, false), new MUCmdParam(kLayout)}));
    pAction->redo();
    QVERIFY(pAction->m_lsParams.at(0)->ownsObject());
    pAction.reset();
    // Exactly one deletion, by the parameter, proves that redo did not pass the keyframe on to
    // some other owner.
    QCOMPARE(counter.nCount, 1);
}

void TestAnimationActions::aKeyframeComesBackToItsPlaceBesideAPlayback_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("added") << 19;
    QTest::newRow("removed") << 20;
}

// An audio element's animation holds its playback lane besides its
// keyframes: a keyframe taken out and put back is where it was among the
// keyframes, so that the saved project is the same bytes.
void TestAnimationActions::aKeyframeComesBackToItsPlaceBesideAPlayback()
{
    // The fixture's element A plays no part here; the test adds an audio element with its own
    // animation to the same scene and timeline.
    QFETCH(int, nId);
    Fixture f;
    MUElement *pAudio = MUElementFactory::createElement(MU::ElementAudio);
    f.pScene->addElement(pAudio, -1, nullptr);
    // The factory chooses the kind of animation from the element. The check after it guards the
    // premise of the test: without a playback in the animation, the place of a keyframe would not
    // be put to the test.
    MUAnimation *pAnimation = MUAnimationFactory::createAnimation(pAudio);
    QVERIFY(pAnimation->isPlayback());
    f.pTimeline->addAnimation(pAnimation, kLayout);
    auto *pOpacity = new MUKeyframe(MU::PropOpacity, pAudio, kLayout);
    pOpacity->addKeyValue(new MUKeyValue(0, 1.0), QEasingCurve::Linear, false);
    pAnimation->addKeyframe(pOpacity);
    auto *pLeft = new MUKeyframe(MU::PropLeft, pAudio, kLayout);
    pLeft->addKeyValue(new MUKeyValue(0, 10.0), QEasingCurve::Linear, false);
    const bool bAdd = nId == 19;
    // An add runs first as its command was built: the keyframe is there.
    pAnimation->addKeyframe(pLeft);
    // Lists the properties in the order of the keyframes. A keyframe put back in the wrong place
    // gives the same set in another order, for instance left before opacity, and the comparison
    // fails.
    const auto kinds = [pAnimation] {
        QList<int> ls;
        for (MUKeyframe *pKeyframe : pAnimation->getKeyframes())
            ls << int(pKeyframe->getType());
        return ls;
    };
    const QList<int> lsBoth{int(MU::PropOpacity), int(MU::PropLeft)};
    QCOMPARE(kinds(), lsBoth);
    // The keyframe is already in the animation, so the parameter starts without owning it, for the
    // add as well as for the removal.
    QList<MUCmdParam *> lsParams{new MUCmdParam(pLeft, false), new MUCmdParam(pAudio, false),
                                 new MUCmdParam(f.pTimeline, false), new MUCmdParam(kLayout)};
    if (!bAdd)
        lsParams << new MUCmdParam(QVariant(10.0));
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, lsParams));
    // Each round takes the left keyframe out and puts it back: undo then redo for 19, redo then
    // undo for 20. The second round starts from what the first restored, so the place must be
    // found again and not just once.
    for (int nRound = 0; nRound < 2; ++nRound) {
        if (bAdd)
            pAction->undo();
        else
            pAction->redo();
        QCOMPARE(kinds(), QList<int>{int(MU::PropOpacity)});
        if (bAdd)
            pAction->redo();
        else
            pAction->undo();
        QCOMPARE(kinds(), lsBoth);
    }
}

// Each row leaves out one object that the step needs. The third row runs backwards because undoing
// 19 takes the keyframe out, so all three rows are removals that cannot be carried out.
void TestAnimationActions::missingObjectsDoNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bForward");
    QTest::newRow("remove animation, no timeline") << 18 << true;
    QTest::newRow("remove keyframe, no element") << 20 << true;
    QTest::newRow("add keyframe back, no timeline") << 19 << false;
}

void TestAnimationActions::missingObjectsDoNothing()
{
    QFETCH(int, nId);
    QFETCH(bool, bForward);
    Fixture f;
    QList<MUCmdParam *> lsParams;
    // A parameter built without arguments takes the place of the missing object, so the others
    // keep the positions at which the action looks for them.
    if (nId == 18)
        lsParams = {new MUCmdParam(f.pAnimation, false), new MUCmdParam(), new MUCmdParam(kLayout)};
    else if (nId == 20)
        lsParams = {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(), new MUCmdParam(f.pTimeline, false),
                    new MUCmdParam(kLayout), new MUCmdParam(QVariant(0.25))};
    else
        lsParams = {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(f.pElement, false), new MUCmdParam(),
                    new MUCmdParam(kLayout)};
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, lsParams));
    if (bForward)
        pAction->redo();
    else
        pAction->undo();
    QVERIFY(f.timelineHolds(f.pAnimation));
    QVERIFY(f.animationHolds(f.pKeyframe));
    // Ownership must not move when nothing was removed. A parameter that took the object while the
    // model still holds it would delete it with the action.
    QVERIFY(!pAction->m_lsParams.at(0)->ownsObject());
}

void TestAnimationActions::shiftKeyValues()
{
    Fixture f;
    std::unique_ptr<MUCommandAction> pAction(f.action(21, {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(500)}));
    pAction->redo();
    QCOMPARE(times(f.pKeyframe), QList<int>({500, 1500, 2500}));
    // The offset is stored with its sign turned after each run, so undo can be the same addition
    // again: 0 + 500 = 500, then 500 - 500 = 0, after which the parameter is back at 500.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), -500);
    pAction->undo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1000, 2000}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 500);
}

// 22 sets the easing and 23 the transition of the segment that leaves a key. Keys 0 and 1 of the
// three have such a segment; key 2, at 2000 ms, has none and covers the case without a target.
void TestAnimationActions::segmentEasingAndTransition_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nKey");
    QTest::newRow("easing, first key") << 22 << 0;
    QTest::newRow("easing, last key") << 22 << 2;
    QTest::newRow("transition, middle key") << 23 << 1;
    QTest::newRow("transition, last key") << 23 << 2;
}

void TestAnimationActions::segmentEasingAndTransition()
{
    QFETCH(int, nId);
    QFETCH(int, nKey);
    Fixture f;
    MUKeyValue *pKeyValue = f.pKeyframe->getKeyValues().at(nKey);
    // The second of the pair is the segment after the key, null for the last one. The pointer is
    // fetched before the action runs and read after redo and undo, so the action has to change the
    // segment in place and not replace it.
    MUKeyframeSegment *pSegment = f.pKeyframe->getAdjacentSegments(pKeyValue).second;
    const bool bEasing = nId == 22;
    // The type of the parameter follows the id: an int for the easing, a bool for the transition.
    // The action owns it through its list; the pointer is kept to see what gets swapped into it.
    MUCmdParam *pValue = bEasing ? new MUCmdParam(int(QEasingCurve::InCubic)) : new MUCmdParam(true);
    std::unique_ptr<MUCommandAction> pAction(
        f.action(nId, {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(pKeyValue, false), pValue}));
    pAction->redo();
    if (!pSegment) {
        // No segment leaves the last key: nothing changes, nothing is stored.
        QCOMPARE(pValue->getType(), bEasing ? int(MUCmdParam::Int) : int(MUCmdParam::Bool));
        if (bEasing)
            QCOMPARE(pValue->getAsInt(), int(QEasingCurve::InCubic));
        else
            QCOMPARE(pValue->getAsBool(), true);
        return;
    }
    if (bEasing) {
        QCOMPARE(pSegment->easingCurve().type(), QEasingCurve::InCubic);
        // The segment from 0 to 1000 ms was linear, and that is what the parameter must hold now.
        // Undo swaps again, which puts InCubic back into the parameter, ready for another redo.
        QCOMPARE(pValue->getAsInt(), int(QEasingCurve::Linear));
        pAction->undo();
        QCOMPARE(pSegment->easingCurve().type(), QEasingCurve::Linear);
        QCOMPARE(pValue->getAsInt(), int(QEasingCurve::InCubic));
    } else {
        QCOMPARE(pSegment->hasTransition(), true);
        // The fixture creates its keys without transitions, so false is the old value that has to
        // be kept for undo.
        QCOMPARE(pValue->getAsBool(), false);
        pAction->undo();
        QCOMPARE(pSegment->hasTransition(), false);
        QCOMPARE(pValue->getAsBool(), true);
    }
}

// Action 24 reverses the values between two key indexes, both included: 1.0, 0.0, 0.5 becomes 0.5,
// 0.0, 1.0. The middle value of an odd count stays where it is, and reversing a second time gives
// the start again.
void TestAnimationActions::invertKeyValues()
{
    Fixture f;
    auto values = [&] {
        QList<double> ls;
        for (MUKeyValue *pKeyValue : f.pKeyframe->getKeyValues())
            ls << pKeyValue->getValue().toDouble();
        return ls;
    };
    const QList<double> lsBefore = values();
    std::unique_ptr<MUCommandAction> pAction(
        f.action(24, {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(0), new MUCmdParam(2)}));
    pAction->redo();
    QCOMPARE(values(), QList<double>({0.5, 0.0, 1.0}));
    pAction->undo();
    QCOMPARE(values(), lsBefore);
}

// The key value is new and in no keyframe yet, so its parameter starts as the owner. Redo passes
// it to the keyframe and undo takes the same object back, which lets the second redo insert it
// once more.
void TestAnimationActions::addKeyValue()
{
    Fixture f;
    auto *pKeyValue = new MUKeyValue(1500, 0.75);
    std::unique_ptr<MUCommandAction> pAction(
        f.action(25, {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(pKeyValue, true),
                      new MUCmdParam(int(QEasingCurve::OutQuad)), new MUCmdParam(false)}));
    MUCmdParam *pParam = pAction->m_lsParams.at(1);
    pAction->redo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1000, 1500, 2000}));
    // The easing parameter belongs to the segment leaving the new key, 1500 to 2000 ms. This
    // differs from addKeyValue() as used in newKeyframe(), where the easing goes to the segment
    // arriving at the key.
    QCOMPARE(f.pKeyframe->getAdjacentSegments(pKeyValue).second->easingCurve().type(), QEasingCurve::OutQuad);
    QVERIFY(!pParam->ownsObject());
    pAction->undo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1000, 2000}));
    QVERIFY(pParam->ownsObject());
    pAction->redo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1000, 1500, 2000}));
    QVERIFY(!pParam->ownsObject());
}

// The expected easing and transition are those that redo saves for undo. The middle key has a
// segment after it, which bounces and has no transition. A single key has no segment, and fixed
// values, InOutQuad and true, are saved instead.
void TestAnimationActions::removeKeyValue_data()
{
    QTest::addColumn<bool>("bOnlyKey");
    QTest::addColumn<int>("nEasing");
    QTest::addColumn<bool>("bTransition");
    QTest::newRow("middle key") << false << int(QEasingCurve::OutBounce) << false;
    QTest::newRow("only key") << true << int(QEasingCurve::InOutQuad) << true;
}

void TestAnimationActions::removeKeyValue()
{
    QFETCH(bool, bOnlyKey);
    QFETCH(int, nEasing);
    QFETCH(bool, bTransition);
    Fixture f;
    MUKeyframe *pKeyframe = f.pKeyframe;
    // Owns the keyframe of the single key case, which is never put on the timeline. Being declared
    // before the action, it is still alive when the action is destroyed.
    std::unique_ptr<MUKeyframe> pSingle;
    if (bOnlyKey) {
        pSingle.reset(new MUKeyframe(MU::PropOpacity, f.pElement, kLayout));
        pSingle->addKeyValue(new MUKeyValue(400, 0.3), QEasingCurve::Linear, false);
        pKeyframe = pSingle.get();
    }
    MUKeyValue *pKeyValue = pKeyframe->getKeyValues().at(bOnlyKey ? 0 : 1);
    const QList<int> lsTimes = times(pKeyframe);
    std::unique_ptr<MUCommandAction> pAction(
        f.action(26, {new MUCmdParam(pKeyframe, false), new MUCmdParam(pKeyValue, false)}));
    MUCmdParam *pParam = pAction->m_lsParams.at(1);

    for (int nRound = 0; nRound < 2; ++nRound) {
        pAction->redo();
        QVERIFY(!pKeyframe->getKeyValues().contains(pKeyValue));
        QVERIFY(pParam->ownsObject());
        // Redo appends the easing and the transition of the lost segment to the two parameters
        // given, and undo drops them again. The second round would find more than four if undo
        // left them behind.
        QCOMPARE(pAction->m_lsParams.size(), 4);
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), nEasing);
        QCOMPARE(pAction->m_lsParams.at(3)->getAsBool(), bTransition);
        pAction->undo();
        QCOMPARE(times(pKeyframe), lsTimes);
        QVERIFY(!pParam->ownsObject());
        QCOMPARE(pAction->m_lsParams.size(), 2);
        // Bringing the key back also has to bring back the look of the segment after it. A single
        // key has no such segment, so there is nothing to read in that row.
        if (!bOnlyKey) {
            MUKeyframeSegment *pSegment = pKeyframe->getAdjacentSegments(pKeyValue).second;
            QCOMPARE(int(pSegment->easingCurve().type()), nEasing);
            QCOMPARE(pSegment->hasTransition(), bTransition);
        }
    }
    pAction->redo();
    pAction.reset(); // the removed key value goes with the action
    // Three keys become two, and the single key leaves an empty list. This runs after the key
    // value was deleted, so the keyframe must no longer refer to it.
    QCOMPARE(times(pKeyframe).size(), lsTimes.size() - 1);
}

// The fourth parameter, the value on arrival at the key, is optional, and the number of parameters
// tells the action whether it was given.
void TestAnimationActions::changeKeyValue_data()
{
    QTest::addColumn<bool>("bWithArrival");
    QTest::newRow("value only") << false;
    QTest::newRow("value and arrival") << true;
}

void TestAnimationActions::changeKeyValue()
{
    QFETCH(bool, bWithArrival);
    Fixture f;
    MUKeyValue *pKeyValue = f.pKeyframe->getKeyValues().at(1);
    // A premise for the first row: the value and the value on arrival start out equal, and this
    // equality is what makes the second follow the first to 0.2.
    QCOMPARE(pKeyValue->getValueMinus().toDouble(), 0.0);
    QList<MUCmdParam *> lsParams {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(pKeyValue, false),
                                  new MUCmdParam(QVariant(0.2))};
    if (bWithArrival)
        lsParams << new MUCmdParam(QVariant(0.9));
    std::unique_ptr<MUCommandAction> pAction(f.action(27, lsParams));
    pAction->redo();
    QCOMPARE(pKeyValue->getValue().toDouble(), 0.2);
    // Equal values stay equal when no value on arrival is given.
    QCOMPARE(pKeyValue->getValueMinus().toDouble(), bWithArrival ? 0.9 : 0.2);
    QCOMPARE(pAction->m_lsParams.at(2)->getType(), int(MUCmdParam::Variant));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsVariant().toDouble(), 0.0);
    pAction->undo();
    QCOMPARE(pKeyValue->getValue().toDouble(), 0.0);
    // Both rows must end here. In one, 0.9 has to be undone; in the other, the arrival value moved
    // to 0.2 without a parameter of its own and has to return all the same.
    QCOMPARE(pKeyValue->getValueMinus().toDouble(), 0.0);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsVariant().toDouble(), 0.2);
}

void TestAnimationActions::moveKeyValue()
{
    Fixture f;
    MUKeyValue *pKeyValue = f.pKeyframe->getKeyValues().at(1);
    // 1200 lies between the neighbours at 0 and 2000, so the key keeps its index and only its time
    // changes. The parameter takes 1000 in exchange, and undo swaps the two back.
    std::unique_ptr<MUCommandAction> pAction(
        f.action(28, {new MUCmdParam(f.pKeyframe, false), new MUCmdParam(pKeyValue, false), new MUCmdParam(1200)}));
    pAction->redo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1200, 2000}));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1000);
    pAction->undo();
    QCOMPARE(times(f.pKeyframe), QList<int>({0, 1000, 2000}));
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1200);
}

void TestAnimationActions::addRemoveAnchorPoint_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroy on path") << 29 << false;
    QTest::newRow("add, destroy off path") << 29 << true;
    QTest::newRow("remove, destroy off path") << 30 << false;
    QTest::newRow("remove, destroy on path") << 30 << true;
}

void TestAnimationActions::addRemoveAnchorPoint()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    const bool bAdd = nId == 29;
    // Lives on the stack, so the parameter that refers to it must not own it. The action is
    // declared later and is gone before the path is.
    MUMotionPath path;
    auto *pFirst = new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), 0);
    auto *pLast = new MUAnchorPoint(QPointF(100, 0), QPointF(100, 0), QPointF(100, 0), 1000);
    auto *pMiddle = new MUAnchorPoint(QPointF(50, 20), QPointF(40, 20), QPointF(60, 20));
    path.addAnchorPoint(0, pFirst);
    path.addAnchorPoint(1, pLast);
    if (!bAdd)
        path.addAnchorPoint(1, pMiddle);
    const QList<MUAnchorPoint *> lsWith {pFirst, pMiddle, pLast};
    const QList<MUAnchorPoint *> lsWithout {pFirst, pLast};

    // Built directly, with no document: ids 29 and 30 get all they need from the path, the point
    // and the index in their parameters.
    std::unique_ptr<MUCommandAction> pAction(new MUCommandAction(nId, nullptr, 3, false));
    // The index for the removal is wrong on purpose. Redo has to look up where the point really is
    // and store that, 1 instead of 7, because undo uses it to put the point back between the other
    // two.
    pAction->m_lsParams = {new MUCmdParam(&path, false), new MUCmdParam(pMiddle, bAdd), new MUCmdParam(bAdd ? 1 : 7)};
    MUCmdParam *pParam = pAction->m_lsParams.at(1);
    // The whole list is compared, so a point that returns at the wrong index fails as well as one
    // that is missing.
    auto check = [&](bool bOn) {
        QCOMPARE(anchors(path), bOn ? lsWith : lsWithout);
        QCOMPARE(pParam->ownsObject(), !bOn);
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1);
    };
    pAction->redo();
    check(bAdd);
    pAction->undo();
    check(!bAdd);
    if (!bDestroyAfterUndo) {
        pAction->redo();
        check(bAdd);
    }
    // Whichever state it is in, the point has exactly one owner.
    pAction.reset();
}

void TestAnimationActions::anchorKeyTimeAndData()
{
    MUMotionPath path;
    auto *pFirst = new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), 0);
    auto *pLast = new MUAnchorPoint(QPointF(100, 0), QPointF(90, 0), QPointF(110, 0), 1000);
    path.addAnchorPoint(0, pFirst);
    path.addAnchorPoint(1, pLast);

    std::unique_ptr<MUCommandAction> pTime(new MUCommandAction(31, nullptr, 3, false));
    // The path is left empty here: the time is changed on the anchor in parameter 1 alone and
    // swapped with parameter 2, 1000 against 1500.
    pTime->m_lsParams = {new MUCmdParam(), new MUCmdParam(pLast, false), new MUCmdParam(1500)};
    pTime->redo();
    QCOMPARE(pLast->getKeyTime(), 1500);
    QCOMPARE(pTime->m_lsParams.at(2)->getAsInt(), 1000);
    pTime->undo();
    QCOMPARE(pLast->getKeyTime(), 1000);
    QCOMPARE(pTime->m_lsParams.at(2)->getAsInt(), 1500);

    std::unique_ptr<MUCommandAction> pData(new MUCommandAction(32, nullptr, 5, false));
    // Position, incoming handle and outgoing handle follow the path and the anchor, and all three
    // are swapped in one step.
    pData->m_lsParams = {new MUCmdParam(&path, false), new MUCmdParam(pLast, false), new MUCmdParam(QPointF(80, 40)),
                         new MUCmdParam(QPointF(70, 40)), new MUCmdParam(QPointF(90, 40))};
    // A copy of the points of the only curve, the one between the two anchors. It has to be a
    // copy, since the path computes its curves anew when an anchor changes and the old points are
    // needed for both comparisons below.
    const QList<QPointF> lsCurveBefore = *path.getCubicBezierCurves().at(0);
    pData->redo();
    QCOMPARE(pLast->getPosition(), QPointF(80, 40));
    QCOMPARE(pLast->getControlPoint1(), QPointF(70, 40));
    QCOMPARE(pLast->getControlPoint2(), QPointF(90, 40));
    QCOMPARE(pData->m_lsParams.at(2)->getAsPointF(), QPointF(100, 0));
    QVERIFY(*path.getCubicBezierCurves().at(0) != lsCurveBefore);
    pData->undo();
    QCOMPARE(pLast->getPosition(), QPointF(100, 0));
    QCOMPARE(pLast->getControlPoint1(), QPointF(90, 0));
    QCOMPARE(pLast->getControlPoint2(), QPointF(110, 0));
    QCOMPARE(*path.getCubicBezierCurves().at(0), lsCurveBefore);
    QCOMPARE(pData->m_lsParams.at(2)->getAsPointF(), QPointF(80, 40));
}

// The class is declared in a source file and uses Q_OBJECT, so the moc output has to be included
// after it, or its meta-object would be missing when linking.
MUREL_TEST(TestAnimationActions)
#include "tst_animationactions.moc"
