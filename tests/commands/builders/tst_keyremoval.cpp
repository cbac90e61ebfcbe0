/*
 * Checks how commands take keys, path anchors and whole keyframes away, and what the element is
 * left with afterwards. A test builds keyframes on the fixture's div, lets a builder append
 * actions to a command, and compares them with an expected list in which the order matters. Tests
 * that go further run the command, undo it, and hand it to a shared check that repeats the cycle.
 * Removing a keyframe from a layout that inherits the property first copies the base layout's
 * value there through an action for the property's group, so such removals give two kinds of
 * action.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"

#include "commands/muelementcommandaction.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mufiltereffect.h"

#include <QtTest>

namespace {


// One div "A" in a scene of a document with the layouts (0,0), (1,0) and
// (2,0); keyframes go on the main timeline.
struct KeyFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pElement = nullptr;
    MUTimeline *pTimeline = nullptr;
    // In order of creation, which gives the names a0, a1 and so on. The names hold even after an
    // anchor has left its path.
    QList<MUAnchorPoint *> lsAnchors;

    KeyFixture()
    {
        document.getBreakpointManager()->addHorizontal(600, 1);
        document.getBreakpointManager()->addHorizontal(900, 2);
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
        pElement = MUElementFactory::createElement(MU::ElementDiv);
        pElement->setName(QStringLiteral("A"));
        pScene->addElement(pElement, -1, nullptr);
        // Makes the layout-dependent properties exist for all three layouts; the tests write to
        // them one layout at a time.
        pScene->prepareLayoutProperty({kBase, kWide, kWider}, true, kBase);
    }

    // Returns the div's animation in the layout and creates it on first use, so several keyframes
    // can share one.
    MUAnimation *animation(LayoutKey layout)
    {
        MUAnimation *pAnimation = pTimeline->getAnimation(pElement, layout);
        if (!pAnimation) {
            pAnimation = new MUAnimation(pElement);
            pTimeline->addAnimation(pAnimation, layout);
        }
        return pAnimation;
    }

    // A keyframe of the property with keys at 0 and 1000 ms.
    MUKeyframe *keyframe(MU::ElementProperty eProperty, LayoutKey layout, const QVariant &vFrom, const QVariant &vTo)
    {
        // Called for its effect: the animation must be in the timeline before the keyframe is
        // added to it.
        animation(layout);
        auto *pKeyframe = new MUKeyframe(eProperty, pElement, layout);
        pKeyframe->addKeyValue(new MUKeyValue(0, vFrom), QEasingCurve::Linear, false);
        pKeyframe->addKeyValue(new MUKeyValue(1000, vTo), QEasingCurve::Linear, false);
        pTimeline->addPropAnimation(pElement, pKeyframe, layout);
        return pKeyframe;
    }

    // A Location keyframe in the base layout. Anchors are given as
    // (x, key time); a key value is made for each distinct key time, its
    // value and value on arrival the positions of its first and last anchor.
    MUMotionPathKeyframe *motionPath(const QList<QPair<int, int>> &lsPoints)
    {
        animation(kBase);
        auto *pKeyframe = new MUMotionPathKeyframe(pElement, kBase);
        MUMotionPath *pPath = pKeyframe->getMotionPath();
        QMap<int, QPair<QPointF, QPointF>> mapKeys;
        for (const QPair<int, int> &point : lsPoints) {
            const QPointF pt(point.first, 10);
            // Every anchor lies at y = 10 with control points 5 to the left and right, so an
            // expected position in the tests follows from x alone: x = 150 gives (145, 10) and
            // (155, 10).
            auto *pAnchor = new MUAnchorPoint(pt, pt - QPointF(5, 0), pt + QPointF(5, 0), point.second);
            pPath->addAnchorPoint(pPath->getAnchorPoints().size(), pAnchor);
            lsAnchors << pAnchor;
            // A negative key time marks a plain point, which shapes the path but has no key value.
            if (point.second < 0)
                continue;
            // The first anchor of a key time sets both halves of the pair and later ones replace
            // the second half. Anchors (100, 1000) and (120, 1000) give arrival at 100 and
            // departure at 120.
            if (!mapKeys.contains(point.second))
                mapKeys.insert(point.second, qMakePair(pt, pt));
            else
                mapKeys[point.second].second = pt;
        }
        for (auto it = mapKeys.cbegin(); it != mapKeys.cend(); ++it) {
            // The value of a key is where the path leaves it; setValueMinus stores where it
            // arrives. The two differ only when several anchors share the key time.
            auto *pKeyValue = new MUKeyValue(it.key(), it.value().second);
            pKeyValue->setValueMinus(it.value().first);
            pKeyframe->addKeyValue(pKeyValue, QEasingCurve::Linear, true);
        }
        pTimeline->addPropAnimation(pElement, pKeyframe, kBase);
        return pKeyframe;
    }

    // Lets every animated property take its value at the current time, as
    // the command does after each run.
    void settle()
    {
        // Goes past the end of the timeline and back, so the current time is set anew yet ends up
        // unchanged.
        const int nTime = pTimeline->getCurrentTime();
        pTimeline->setCurrentTime(pTimeline->totalDuration() + 1);
        pTimeline->setCurrentTime(nTime);
    }

    // The command starts empty. A test either holds it in a scoped pointer or passes it on to
    // checkRedoUndoRedo.
    MUCommand *command() { return new MUCommand(&document, QStringLiteral("Remove"), nullptr, nullptr); }

    // An anchor the fixture did not create shows up as "a-1".
    QString anchorName(MUAnchorPoint *pAnchor) const { return QStringLiteral("a%1").arg(lsAnchors.indexOf(pAnchor)); }

    // "30 a2", "31 a3 2000", "32 a3", "27 k2000", "26 k1000", "20", or the
    // id of an element action.
    QStringList describe(MUCommand &command) const
    {
        // Turns actions into short strings that can be compared as a list. As the tests use them,
        // 30 removes an anchor, 31 changes its key time, 32 moves it, 26 removes a key value, 27
        // changes one and 20 removes the keyframe. Parameter 1 is the anchor or key value
        // concerned.
        QStringList ls;
        for (MUCommandAction *pAction : command.getActions()) {
            const QList<MUCmdParam *> &lsParams = pAction->m_lsParams;
            const int nId = pAction->m_nActionId;
            if (nId == 30 || nId == 32)
                ls << QStringLiteral("%1 %2").arg(nId).arg(anchorName(lsParams.at(1)->getAsAnchorPoint()));
            else if (nId == 31)
                ls << QStringLiteral("31 %1 %2").arg(anchorName(lsParams.at(1)->getAsAnchorPoint()))
                          .arg(lsParams.at(2)->getAsInt());
            else if (nId == 26 || nId == 27)
                ls << QStringLiteral("%1 k%2").arg(nId).arg(lsParams.at(1)->getAsKeyValueAnimation()->getTime());
            else
                ls << QString::number(nId);
        }
        return ls;
    }
};

// Anchors of a test path as (x, key time).
using Points = QList<QPair<int, int>>;

// A braced list cannot be an operand of <<, so the data rows need this call to name the type.
Points points(std::initializer_list<QPair<int, int>> ls) { return Points(ls); }

// Null both for an index outside the list and for an action of another class, so callers check the
// result before using it.
MUElementCommandAction *elementAction(MUCommand &command, int nIndex)
{
    return dynamic_cast<MUElementCommandAction *>(command.getActions().value(nIndex));
}

} // namespace

// Slots ending in _data fill the table for the test of the same name, which then runs once per
// row.
class TestEditKeyRemoval : public QObject
{
    Q_OBJECT
private slots:
    void deleteAnchor_data();
    void deleteAnchor();
    void deleteAnchorValues_data();
    void deleteAnchorValues();
    void deleteAnchorOutOfRange();
    void deleteKeyValuesOnPath_data();
    void deleteKeyValuesOnPath();
    void deleteKeyValuesOfPropertyKeyframe();
    void deleteEveryKeyValueRemovesKeyframe();

    void removeWidthKeyframe_data();
    void removeWidthKeyframe();
    void removeStyleKeyframe_data();
    void removeStyleKeyframe();
    void removeTwoFiltersFillsOneAction();
    void removeDisplayAndPerspective();
    void removeOpacityInTwoLayouts();
    void removePosition_data();
    void removePosition();
    void removeLocationInheritingLayout();
    void removeKeyframeWithoutValueAppendsNothing();
    void elementActionLookup();
};

// Paths by (x, key time): P1 a0 k0, a1 plain, a2 k1000, a3 plain, a4 k2000;
// P2 with key 1000 carried by a1 and a2; P3 a single anchor.
void TestEditKeyRemoval::deleteAnchor_data()
{
    QTest::addColumn<Points>("lsPoints");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<QStringList>("lsExpected");
    const Points lsP1 = points({{0, 0}, {50, -1}, {100, 1000}, {150, -1}, {200, 2000}});
    const Points lsP2 = points({{0, 0}, {100, 1000}, {100, 1000}, {200, 2000}});
    // A plain point has no key value, so removing the anchor is the whole command.
    QTest::newRow("plain point") << lsP1 << 1 << QStringList{"30 a1"};
    // This anchor is the sole carrier of its key and lies inside the path, so its key value goes
    // with it.
    QTest::newRow("key anchor inside") << lsP1 << 2 << QStringList{"30 a2", "26 k1000"};
    // The animation must still end at 2000. The plain point a3 therefore takes over key time 2000,
    // is moved as the new end of the path, and the key value changes to its position instead of
    // being removed.
    QTest::newRow("last, plain point before")
        << lsP1 << 4 << QStringList{"30 a4", "31 a3 2000", "32 a3", "27 k2000"};
    QTest::newRow("first, plain point after") << lsP1 << 0 << QStringList{"30 a0", "31 a1 0", "32 a1", "27 k0"};
    // Another anchor still carries key 1000, so the key value is changed, not removed.
    QTest::newRow("first of a shared key") << lsP2 << 1 << QStringList{"30 a1", "27 k1000"};
    QTest::newRow("second of a shared key") << lsP2 << 2 << QStringList{"30 a2", "27 k1000"};
    // The neighbour already carries key 1000 and cannot take over 2000 as well, so key 2000 is
    // dropped and the animation becomes shorter.
    QTest::newRow("last, key anchor before") << lsP2 << 3 << QStringList{"30 a3", "26 k2000"};
    // With the last anchor and its key value gone the keyframe would be empty, so action 20
    // removes it too. The next row leaves one key, and there the keyframe stays.
    QTest::newRow("only anchor") << points({{0, 0}}) << 0 << QStringList{"30 a0", "26 k0", "20"};
    QTest::newRow("last of two keys")
        << points({{0, 0}, {100, 1000}}) << 1 << QStringList{"30 a1", "26 k1000"};
}

void TestEditKeyRemoval::deleteAnchor()
{
    QFETCH(Points, lsPoints);
    QFETCH(int, nIndex);
    QFETCH(QStringList, lsExpected);
    KeyFixture f;
    MUMotionPathKeyframe *pKeyframe = f.motionPath(lsPoints);
    // Puts the animated properties at their value for the current time before the command is
    // built, so its later runs start from the same state.
    f.settle();
    MUCommand *pCommand = f.command();
    pCommand->createActionsToDeleteAnchorPoint(f.pTimeline, pKeyframe, nIndex, kBase);
    // Compared before the command runs, so a wrong plan shows up separately from a wrong
    // execution.
    QCOMPARE(f.describe(*pCommand), lsExpected);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// The values the kept key value and the moved end take.
void TestEditKeyRemoval::deleteAnchorValues_data()
{
    QTest::addColumn<Points>("lsPoints");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<QPointF>("ptValue");
    // The two control point columns matter for the rows in which an end moves. The shared-key rows
    // give two actions and leave the test before these are compared.
    QTest::addColumn<QPointF>("ptControl1");
    QTest::addColumn<QPointF>("ptControl2");
    const Points lsShared = points({{0, 0}, {100, 1000}, {120, 1000}, {200, 2000}});
    const Points lsPlain = points({{0, 0}, {50, -1}, {100, 1000}, {150, -1}, {200, 2000}});
    // Deleting the first carrier keeps the value of the second (leaving).
    QTest::newRow("first of shared") << lsShared << 1 << QPointF(120, 10) << QPointF() << QPointF();
    // Deleting the second keeps the value on arrival at the first.
    QTest::newRow("second of shared") << lsShared << 2 << QPointF(100, 10) << QPointF() << QPointF();
    // Deleting a4 makes a3 at (150, 10) the end. Its control point towards the path stays at 145;
    // the one facing outwards falls back onto the anchor at 150, since no curve follows it. The
    // next row mirrors this at the start, where the first control point collapses to 50.
    QTest::newRow("last end moves") << lsPlain << 4 << QPointF(150, 10) << QPointF(145, 10) << QPointF(150, 10);
    QTest::newRow("first end moves") << lsPlain << 0 << QPointF(50, 10) << QPointF(50, 10) << QPointF(55, 10);
}

void TestEditKeyRemoval::deleteAnchorValues()
{
    QFETCH(Points, lsPoints);
    QFETCH(int, nIndex);
    QFETCH(QPointF, ptValue);
    QFETCH(QPointF, ptControl1);
    QFETCH(QPointF, ptControl2);
    KeyFixture f;
    MUMotionPathKeyframe *pKeyframe = f.motionPath(lsPoints);
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsToDeleteAnchorPoint(f.pTimeline, pKeyframe, nIndex, kBase);
    const QList<MUCommandAction *> &lsActions = pCommand->getActions();
    // In these rows the change of the key value comes last, after the path has its new shape.
    MUCommandAction *pChange = lsActions.last();
    QCOMPARE(pChange->m_nActionId, 27);
    QCOMPARE(pChange->m_lsParams.size(), 4);
    QCOMPARE(pChange->m_lsParams.at(2)->getType(), int(MUCmdParam::Variant));
    // The value and the value on arrival are equal here because a single anchor carries the key
    // after the deletion.
    QCOMPARE(pChange->m_lsParams.at(2)->getAsVariant().toPointF(), ptValue);
    QCOMPARE(pChange->m_lsParams.at(3)->getAsVariant().toPointF(), ptValue);
    // The removal keeps the index of the anchor, which undo needs to put it back in the same
    // place.
    QCOMPARE(lsActions.first()->m_lsParams.at(2)->getAsInt(), nIndex);
    if (lsActions.size() < 4)
        return;
    // With a moved end the four actions are 30, 31, 32 and 27, so the move is at index 2.
    MUCommandAction *pMove = lsActions.at(2);
    QCOMPARE(pMove->m_nActionId, 32);
    QCOMPARE(pMove->m_lsParams.at(2)->getAsPointF(), ptValue);
    QCOMPARE(pMove->m_lsParams.at(3)->getAsPointF(), ptControl1);
    QCOMPARE(pMove->m_lsParams.at(4)->getAsPointF(), ptControl2);
    // Run directly, not through the undo stack; the scoped pointer still deletes the command when
    // the test ends.
    pCommand->redo();
    // The key value stays, at the new end of the path.
    QCOMPARE(pKeyframe->getKeyValues().size(), 3);
    QCOMPARE(pKeyframe->getMotionPath()->getAnchorPoints().size(), 4);
    MUAnchorPoint *pEnd = nIndex == 0 ? pKeyframe->getMotionPath()->getAnchorPoints().first()
                                      : pKeyframe->getMotionPath()->getAnchorPoints().last();
    QCOMPARE(pEnd->getPosition(), ptValue);
    // The new end was a plain point with time -1 and must now carry the key time of the deleted
    // end.
    QCOMPARE(pEnd->getKeyTime(), nIndex == 0 ? 0 : 2000);
}

void TestEditKeyRemoval::deleteAnchorOutOfRange()
{
    KeyFixture f;
    MUMotionPathKeyframe *pKeyframe = f.motionPath(points({{0, 0}, {100, 1000}}));
    QScopedPointer<MUCommand> pCommand(f.command());
    // The path has two anchors, so 2 is the first index past its end. Such an index, a negative
    // one and a null keyframe must leave the command empty.
    pCommand->createActionsToDeleteAnchorPoint(f.pTimeline, pKeyframe, 2, kBase);
    pCommand->createActionsToDeleteAnchorPoint(f.pTimeline, pKeyframe, -1, kBase);
    pCommand->createActionsToDeleteAnchorPoint(f.pTimeline, nullptr, 0, kBase);
    pCommand->prepairToDeleteAnchorPoint(pKeyframe, 5);
    QVERIFY(pCommand->getActions().isEmpty());
}

// Path a0 k0, a1 plain, a2 k1000, a3 plain, a4 plain, a5 k2000.
void TestEditKeyRemoval::deleteKeyValuesOnPath_data()
{
    QTest::addColumn<QList<int>>("lsTimes");
    QTest::addColumn<QStringList>("lsExpected");
    // The anchor stays as a plain point, its key time set to -1, so the path keeps its shape and
    // only the timing at that place is lost.
    QTest::newRow("middle key") << QList<int>{1000} << QStringList{"31 a2 -1", "26 k1000"};
    // Key 0 is all that remains, so the path beyond a0 goes, including the plain points that no
    // key would follow. Anchors are removed from the back, which leaves the indices of the earlier
    // ones unchanged, and a0 is then adjusted as the new end.
    QTest::newRow("last two keys") << QList<int>{1000, 2000}
                                   << QStringList{"30 a5", "30 a4", "30 a3", "30 a2", "30 a1", "32 a0",
                                                  "26 k2000", "26 k1000"};
    // Here the front is cut: a2 is adjusted as the new start, then the anchors before it are
    // removed, again from the higher index to the lower.
    QTest::newRow("first key") << QList<int>{0} << QStringList{"32 a2", "30 a1", "30 a0", "26 k0"};
    // The end is cut before the start, and a2 is the one anchor left. It is therefore moved twice,
    // once as the new end and once as the new start.
    QTest::newRow("first and last") << QList<int>{0, 2000}
                                    << QStringList{"30 a5", "30 a4", "30 a3", "32 a2", "32 a2", "30 a1", "30 a0",
                                                   "26 k2000", "26 k0"};
}

void TestEditKeyRemoval::deleteKeyValuesOnPath()
{
    QFETCH(QList<int>, lsTimes);
    QFETCH(QStringList, lsExpected);
    KeyFixture f;
    MUMotionPathKeyframe *pKeyframe =
        f.motionPath(points({{0, 0}, {50, -1}, {100, 1000}, {150, -1}, {170, -1}, {200, 2000}}));
    f.settle();
    QList<MUKeyValue *> lsKeyValues;
    // The builder wants the key value objects, so they are looked up by time while they are still
    // part of the keyframe.
    for (int nTime : lsTimes)
        lsKeyValues << pKeyframe->getKeyValue(nTime);
    MUCommand *pCommand = f.command();
    pCommand->createActionsToDeleteKeyValues(f.pTimeline, pKeyframe, lsKeyValues, kBase);
    QCOMPARE(f.describe(*pCommand), lsExpected);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::deleteKeyValuesOfPropertyKeyframe()
{
    KeyFixture f;
    MUKeyframe *pKeyframe = f.keyframe(MU::PropOpacity, kBase, 1.0, 0.5);
    pKeyframe->addKeyValue(new MUKeyValue(2000, 0.25), QEasingCurve::Linear, false);
    pKeyframe->addKeyValue(new MUKeyValue(3000, 0.75), QEasingCurve::Linear, false);
    f.settle();
    MUCommand *pCommand = f.command();
    pCommand->createActionsToDeleteKeyValues(f.pTimeline, pKeyframe,
                                             {pKeyframe->getKeyValue(1000), pKeyframe->getKeyValue(3000)}, kBase);
    // The key values were passed in ascending order and are removed in descending order. A plain
    // keyframe has no path, so no anchor actions appear.
    QCOMPARE(f.describe(*pCommand), (QStringList{"26 k3000", "26 k1000"}));
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    // The keyframe has its four keys again once the check has finished, because the command ended
    // undone.
    QCOMPARE(pKeyframe->getKeyValues().size(), 4);
}

void TestEditKeyRemoval::deleteEveryKeyValueRemovesKeyframe()
{
    // Declared first so that it outlives the keyframe it watches.
    int nDestroyed = 0;
    KeyFixture f;
    MUMotionPathKeyframe *pKeyframe = f.motionPath(points({{0, 0}, {50, -1}, {100, 1000}}));
    f.pElement->setInherit(MU::PropTranslateX, false, kBase);
    f.pElement->setInherit(MU::PropTranslateY, false, kBase);
    f.settle();
    QObject::connect(pKeyframe, &QObject::destroyed, [&nDestroyed] { ++nDestroyed; });
    MUCommand *pCommand = f.command();
    pCommand->createActionsToDeleteKeyValues(f.pTimeline, pKeyframe, pKeyframe->getKeyValues(), kBase);
    // Anchors first, then key values, each from the end to the start, and the emptied keyframe
    // last. Undo runs in reverse, so the keyframe is back before its keys and anchors return.
    QCOMPARE(f.describe(*pCommand), (QStringList{"30 a2", "30 a1", "30 a0", "26 k1000", "26 k0", "20"}));
    // The element keeps its present place.
    QCOMPARE(pCommand->getActions().last()->m_lsParams.at(4)->getAsVariant().toPointF(),
             f.pElement->getTranslateXY());
    pCommand->redo();
    // Redo takes the keyframe out of the animation but does not destroy it: the same pointer is
    // used again after undo.
    QVERIFY(!f.animation(kBase)->getKeyframes().contains(pKeyframe));
    pCommand->undo();
    QVERIFY(f.animation(kBase)->getKeyframes().contains(pKeyframe));
    QCOMPARE(pKeyframe->getKeyValues().size(), 2);
    QCOMPARE(pKeyframe->getMotionPath()->getAnchorPoints().size(), 3);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    // The fixture is still alive at this point, so the removed keyframe was destroyed along with
    // the command, and not a second time by the timeline.
    QCOMPARE(nDestroyed, 1);
}

void TestEditKeyRemoval::removeWidthKeyframe_data()
{
    // Whether the layout has a width of its own decides what remains after the removal: its own
    // 222, or the 300 of the base layout.
    QTest::addColumn<bool>("bOwnValue");
    QTest::newRow("inherits the width") << false;
    QTest::newRow("own width") << true;
}

void TestEditKeyRemoval::removeWidthKeyframe()
{
    QFETCH(bool, bOwnValue);
    KeyFixture f;
    f.pElement->setSizeW(300, kBase);
    f.pElement->setUnitW(MU::UnitPx, kBase);
    // Writing a value does not end the inheritance. The layout holds 222 and still counts as
    // inheriting until setInherit makes the value its own.
    f.pElement->setSizeW(222, kWide);
    if (bOwnValue)
        f.pElement->setInherit(MU::PropWidth, false, kWide);
    MUKeyframe *pKeyframe = f.keyframe(MU::PropWidth, kWide, 100.0, 200.0);
    // Neither the base layout nor the one with the keyframe, so a builder that switches layouts
    // and fails to switch back is noticed.
    f.pElement->setCurrentLayoutID(kWider);

    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pKeyframe, kWide);
    QCOMPARE(f.pElement->getCurrentLayoutID(), kWider);
    const QList<MUCommandAction *> lsActions = pCommand->getActions();
    // An inheriting layout needs one action more, placed before the removal, to bring in the value
    // of the base layout.
    QCOMPARE(lsActions.size(), bOwnValue ? 1 : 2);
    MUCommandAction *pRemove = lsActions.last();
    QCOMPARE(pRemove->m_nActionId, 20);
    // The removal holds the keyframe, its element, the timeline, the layout and, last, the value
    // the property has once the animation is gone.
    QCOMPARE(pRemove->m_lsParams.size(), 5);
    QCOMPARE(pRemove->m_lsParams.at(0)->getAsKeyframeAnimation(), pKeyframe);
    QCOMPARE(pRemove->m_lsParams.at(1)->getAsElement(), f.pElement);
    QCOMPARE(pRemove->m_lsParams.at(2)->getAsTimeline(), f.pTimeline);
    QCOMPARE(pRemove->m_lsParams.at(3)->getAsIntPair(), kWide);
    QCOMPARE(pRemove->m_lsParams.at(4)->getType(), int(MUCmdParam::Variant));
    const double dKept = bOwnValue ? 222.0 : 300.0;
    QCOMPARE(pRemove->m_lsParams.at(4)->getAsVariant().toDouble(), dKept);
    if (!bOwnValue) {
        MUElementCommandAction *pGeometry = elementAction(*pCommand, 0);
        QVERIFY(pGeometry);
        QCOMPARE(pGeometry->m_nActionId, 1000);
        QCOMPARE(pGeometry->m_lsParams.at(1)->getAsInt(), 1);
        // The list at position 4 names the values that start at position 5, in the same order: 4
        // goes with the width of 300 and 92 with its unit. Values that are not listed are left
        // alone.
        QCOMPARE(pGeometry->m_lsParams.at(4)->getAsIntList(), (QList<int>{4, 92}));
        QCOMPARE(pGeometry->m_lsParams.at(5)->getType(), int(MUCmdParam::Double));
        QCOMPARE(pGeometry->m_lsParams.at(5)->getAsDouble(), 300.0);
        QCOMPARE(pGeometry->m_lsParams.at(6)->getType(), int(MUCmdParam::Int));
        QCOMPARE(pGeometry->m_lsParams.at(6)->getAsInt(), int(MU::UnitPx));
    }

    pCommand->redo();
    QVERIFY(!f.animation(kWide)->getKeyframes().contains(pKeyframe));
    QCOMPARE(f.pElement->getSizeW(kWide), dKept);
    // Receiving the base value must not turn the property into one of the layout's own; the
    // inherit flag stays as it was before.
    QCOMPARE(f.pElement->isInherit(MU::PropWidth, kWide), !bOwnValue);
    pCommand->undo();
    QVERIFY(f.animation(kWide)->getKeyframes().contains(pKeyframe));
    // In both rows undo brings back 222, the number the layout held even while it was inheriting.
    QCOMPARE(f.pElement->getSizeW(kWide), 222.0);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeStyleKeyframe_data()
{
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<QVariant>("vBase");
    // Id of the action for the property's group, the position of the property in that action's
    // parameters, and the type the parameter must have there.
    QTest::addColumn<int>("nAction");
    QTest::addColumn<int>("nPosition");
    QTest::addColumn<int>("nKind");
    // The alpha of 40 makes a conversion that loses the alpha channel show up as a different
    // number.
    const QVariant vColor = QColor(10, 20, 30, 40);
    // Plain int copies, because the column is declared as int and Qt Test checks the type of the
    // data streamed into a row.
    const int nInt = MUCmdParam::Int;
    const int nReal = MUCmdParam::Double;
    QTest::newRow("border width") << int(MU::PropBorderWidth) << QVariant(7) << 1001 << 1 << nInt;
    QTest::newRow("border colour") << int(MU::PropBorderColor) << vColor << 1001 << 3 << nInt;
    QTest::newRow("fill colour") << int(MU::PropBackgroundColor) << vColor << 1002 << 5 << nInt;
    QTest::newRow("gradient angle") << int(MU::PropGradientAngle) << QVariant(33) << 1002 << 6 << nInt;
    QTest::newRow("gradient origin x") << int(MU::PropGradientOriginX) << QVariant(0.25) << 1002 << 7 << nReal;
    QTest::newRow("gradient origin y") << int(MU::PropGradientOriginY) << QVariant(0.75) << 1002 << 8 << nReal;
    QTest::newRow("text colour") << int(MU::PropTextColor) << vColor << 1008 << 10 << nInt;
    QTest::newRow("highlight colour") << int(MU::PropHighlightColor) << vColor << 1008 << 11 << nInt;
    QTest::newRow("font size") << int(MU::PropFontSize) << QVariant(31) << 1008 << 3 << nInt;
    QTest::newRow("letter spacing") << int(MU::PropLetterSpacing) << QVariant(3) << 1008 << 5 << nInt;
    QTest::newRow("word spacing") << int(MU::PropWordSpacing) << QVariant(4) << 1008 << 6 << nInt;
    QTest::newRow("line height") << int(MU::PropLineHeight) << QVariant(1.75) << 1008 << 12 << nReal;
    QTest::newRow("text indent") << int(MU::PropTextIndent) << QVariant(12) << 1008 << 13 << nInt;
    QTest::newRow("top left radius") << int(MU::PropTopLeftRadius) << QVariant(9.5) << 1031 << 1 << nReal;
    QTest::newRow("bottom right radius") << int(MU::PropBottomRightRadius) << QVariant(2.5) << 1031 << 4 << nReal;
    QTest::newRow("clip top") << int(MU::PropClipRectTop) << QVariant(11.0) << 1042 << 2 << nReal;
    QTest::newRow("clip left") << int(MU::PropClipRectLeft) << QVariant(12.0) << 1042 << 5 << nReal;
    QTest::newRow("clip oval vertex") << int(MU::PropClipOvalVertex) << QVariant(13.0) << 1042 << 10 << nReal;
    QTest::newRow("clip oval co-vertex") << int(MU::PropClipOvalCoVertex) << QVariant(14.0) << 1042 << 11 << nReal;
    QTest::newRow("clip circle") << int(MU::PropClipCircleRadius) << QVariant(15.0) << 1042 << 14 << nReal;
    QTest::newRow("shadow blur") << int(MU::PropShadowBlurRadius) << QVariant(6) << 1043 << 2 << nInt;
    QTest::newRow("shadow angle") << int(MU::PropShadowAngle) << QVariant(60) << 1043 << 3 << nInt;
    QTest::newRow("shadow distance") << int(MU::PropShadowDistance) << QVariant(8) << 1043 << 4 << nInt;
    QTest::newRow("shadow colour") << int(MU::PropShadowColor) << vColor << 1043 << 5 << nInt;
    QTest::newRow("hue") << int(MU::PropHueFilter) << QVariant(90) << 1044 << 2 << nInt;
    QTest::newRow("grayscale") << int(MU::PropGrayscaleFilter) << QVariant(0.5) << 1044 << 7 << nReal;
}

// A layout that inherits the property gets the base layout's value through
// the group's action, written at the group's position.
void TestEditKeyRemoval::removeStyleKeyframe()
{
    QFETCH(int, nProperty);
    QFETCH(QVariant, vBase);
    QFETCH(int, nAction);
    QFETCH(int, nPosition);
    QFETCH(int, nKind);
    KeyFixture f;
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    // The property is read and written by name through Qt's property system, so one test body
    // serves all the groups in the table.
    const QByteArray baName = MUKeyframe::getPropertyNameByType(eProperty);
    QObject *pBaseTarget = MUKeyframe::getAnimTargetObject(f.pElement, eProperty, kBase);
    QVERIFY(pBaseTarget);
    // setProperty returns true only for a property the class declares, so a wrong name or target
    // stops the test here.
    QVERIFY(pBaseTarget->setProperty(baName.constData(), vBase));
    // The layout is made current before its target is read, here and after redo and undo, then the
    // base layout is made current again.
    f.pElement->setCurrentLayoutID(kWide);
    QObject *pTarget = MUKeyframe::getAnimTargetObject(f.pElement, eProperty, kWide);
    const QVariant vBefore = pTarget->property(baName.constData());
    f.pElement->setCurrentLayoutID(kBase);
    // If the layout already had the base value, the later checks would pass even if nothing was
    // carried over.
    QVERIFY(vBefore != pBaseTarget->property(baName.constData()));
    // Both keys hold the value the layout already has, so the animation cannot change it, wherever
    // the playhead is.
    MUKeyframe *pKeyframe = f.keyframe(eProperty, kWide, vBefore, vBefore);

    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pKeyframe, kWide);
    QCOMPARE(f.describe(*pCommand), (QStringList{QString::number(nAction), "20"}));
    MUCommandAction *pGroup = pCommand->getActions().first();
    QCOMPARE(pGroup->m_lsParams.at(0)->getAsElement(), f.pElement);
    // value() gives null when the action has too few parameters, which the next line reports
    // instead of reading past the list.
    MUCmdParam *pValue = pGroup->m_lsParams.value(nPosition);
    QVERIFY(pValue);
    QCOMPARE(pValue->getType(), nKind);
    // Colours travel in an integer parameter as ARGB, so they need their own comparison before the
    // split into whole and real numbers.
    if (vBase.userType() == QMetaType::QColor)
        QCOMPARE(pValue->getAsInt(), int(vBase.value<QColor>().rgba()));
    else if (nKind == MUCmdParam::Int)
        QCOMPARE(pValue->getAsInt(), vBase.toInt());
    else
        QCOMPARE(pValue->getAsDouble(), vBase.toDouble());
    // The keyframe leaves the base layout's value.
    QCOMPARE(pCommand->getActions().last()->m_lsParams.at(4)->getAsVariant(), pBaseTarget->property(baName.constData()));

    pCommand->redo();
    f.pElement->setCurrentLayoutID(kWide);
    QCOMPARE(pTarget->property(baName.constData()), vBase);
    f.pElement->setCurrentLayoutID(kBase);
    pCommand->undo();
    f.pElement->setCurrentLayoutID(kWide);
    // The layout gets back its own old value even though it inherits the property.
    QCOMPARE(pTarget->property(baName.constData()), vBefore);
    f.pElement->setCurrentLayoutID(kBase);
    QVERIFY(f.animation(kWide)->getKeyframes().contains(pKeyframe));
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeTwoFiltersFillsOneAction()
{
    KeyFixture f;
    // The two values are set in the base layout; kWide inherits them and gets them back when its
    // keyframes go.
    f.pElement->getFilter(kBase)->setInvert(0.3);
    f.pElement->getFilter(kBase)->setBlur(4);
    MUKeyframe *pInvert = f.keyframe(MU::PropInvertFilter, kWide, 0.0, 1.0);
    MUKeyframe *pBlur = f.keyframe(MU::PropBlurFilter, kWide, 0, 10);
    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pInvert, kWide);
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pBlur, kWide);
    // Both filters belong to one group, the same element and the same layout. The second removal
    // therefore fills its value into the 1044 action made by the first, and a second action would
    // be redundant.
    QCOMPARE(f.describe(*pCommand), (QStringList{"1044", "20", "20"}));
    MUElementCommandAction *pFilter = elementAction(*pCommand, 0);
    QVERIFY(pFilter);
    // Each filter has its own position in the shared action, 1 for invert and 8 for blur. Blur is
    // passed as a whole number, invert as a real one.
    QCOMPARE(pFilter->m_lsParams.at(1)->getAsDouble(), 0.3);
    QCOMPARE(pFilter->m_lsParams.at(8)->getType(), int(MUCmdParam::Int));
    QCOMPARE(pFilter->m_lsParams.at(8)->getAsInt(), 4);
    pCommand->redo();
    QCOMPARE(f.pElement->getFilter(kWide)->getInvert(), 0.3);
    QCOMPARE(f.pElement->getFilter(kWide)->getBlur(), 4);
    pCommand->undo();
    QCOMPARE(f.animation(kWide)->getKeyframes().size(), 2);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeOpacityInTwoLayouts()
{
    KeyFixture f;
    // Three different values, so the result shows whether a layout has the base value, its own, or
    // that of the other layout.
    f.pElement->setOpacity(0.8, kBase);
    f.pElement->setOpacity(0.4, kWide);
    f.pElement->setOpacity(0.2, kWider);
    MUKeyframe *pWide = f.keyframe(MU::PropOpacity, kWide, 0.0, 1.0);
    MUKeyframe *pWider = f.keyframe(MU::PropOpacity, kWider, 0.0, 1.0);
    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pWide, kWide);
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pWider, kWider);
    // The same group and element as one another, but two layouts, so this time the group actions
    // are not shared.
    QCOMPARE(f.describe(*pCommand), (QStringList{"1003", "20", "1003", "20"}));
    // Indices 0 and 2 are the two opacity actions; the removals lie between and after them.
    for (int i : {0, 2}) {
        const QList<MUCmdParam *> &lsParams = pCommand->getActions().at(i)->m_lsParams;
        QCOMPARE(lsParams.size(), 5);
        QCOMPARE(lsParams.at(0)->getAsElement(), f.pElement);
        QCOMPARE(lsParams.at(1)->getAsDouble(), 0.8);
        QCOMPARE(lsParams.at(2)->getType(), int(MUCmdParam::MapInherits));
        // Positions 3 and 4 hold the two halves of the layout key, so 1 and 0 stand for kWide, 2
        // and 0 for kWider.
        QCOMPARE(lsParams.at(3)->getAsInt(), i == 0 ? 1 : 2);
        QCOMPARE(lsParams.at(4)->getAsInt(), 0);
    }
    pCommand->redo();
    QCOMPARE(f.pElement->getOpacity(kWide), 0.8);
    QCOMPARE(f.pElement->getOpacity(kWider), 0.8);
    pCommand->undo();
    QCOMPARE(f.pElement->getOpacity(kWide), 0.4);
    QCOMPARE(f.pElement->getOpacity(kWider), 0.2);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeDisplayAndPerspective()
{
    KeyFixture f;
    f.pElement->setDisplay(0, kBase);
    MUKeyframe *pDisplay = f.keyframe(MU::PropDisplay, kWide, 1, 1);
    f.pScene->setPerspectiveY(0.25, kBase);
    f.pScene->setPerspectiveY(0.5, kWide);
    // The fixture's helpers work on the div, so the animation and keyframe of the scene are put
    // together by hand.
    auto *pSceneAnimation = new MUAnimation(f.pScene);
    f.pTimeline->addAnimation(pSceneAnimation, kWide);
    auto *pPerspective = new MUKeyframe(MU::PropPerspectiveOriginY, f.pScene, kWide);
    pPerspective->addKeyValue(new MUKeyValue(0, 0.5), QEasingCurve::Linear, false);
    f.pTimeline->addPropAnimation(f.pScene, pPerspective, kWide);
    // A keyframe that belongs to no animation would be skipped by the builder, so this makes sure
    // the setup has taken hold.
    QVERIFY(pSceneAnimation->getKeyframes().contains(pPerspective));

    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pDisplay, kWide);
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pPerspective, kWide);
    QCOMPARE(f.describe(*pCommand), (QStringList{"1011", "20", "1045", "20"}));
    const QList<MUCmdParam *> &lsDisplay = pCommand->getActions().at(0)->m_lsParams;
    QCOMPARE(lsDisplay.size(), 5);
    QCOMPARE(lsDisplay.at(0)->getAsElement(), f.pElement);
    QCOMPARE(lsDisplay.at(1)->getType(), int(MUCmdParam::Int));
    QCOMPARE(lsDisplay.at(1)->getAsInt(), 0);
    // The action carries the inherit flags the layout has now, so that they are applied together
    // with the value.
    QCOMPARE(lsDisplay.at(2)->getAsMapInherits(), f.pElement->getInherits(kWide));
    QCOMPARE(lsDisplay.at(3)->getAsInt(), 1);
    const QList<MUCmdParam *> &lsPerspective = pCommand->getActions().at(2)->m_lsParams;
    QCOMPARE(lsPerspective.size(), 6);
    // For the perspective the subject is the scene itself. The property is named at position 4
    // because the action writes just one value, at position 5.
    QCOMPARE(lsPerspective.at(0)->getAsScene(), f.pScene);
    QCOMPARE(lsPerspective.at(1)->getType(), int(MUCmdParam::MapInherits));
    QCOMPARE(lsPerspective.at(2)->getAsInt(), 1);
    QCOMPARE(lsPerspective.at(3)->getAsInt(), 0);
    QCOMPARE(lsPerspective.at(4)->getAsInt(), int(MU::PropPerspectiveOriginY));
    QCOMPARE(lsPerspective.at(5)->getType(), int(MUCmdParam::Double));
    QCOMPARE(lsPerspective.at(5)->getAsDouble(), 0.25);
    // The removal keeps the same 0.25 that the action before it writes; if the two differed, the
    // end result would depend on which ran last.
    QCOMPARE(pCommand->getActions().at(3)->m_lsParams.at(4)->getAsVariant().toDouble(), 0.25);
    pCommand->redo();
    QCOMPARE(f.pElement->getDisplay(kWide), 0);
    QCOMPARE(f.pScene->getPerspectiveY(kWide), 0.25);
    pCommand->undo();
    QCOMPARE(f.pElement->getDisplay(kWide), 1);
    // Undo returns the scene's own 0.5 for the layout, not the value of the base.
    QCOMPARE(f.pScene->getPerspectiveY(kWide), 0.5);
}

void TestEditKeyRemoval::removePosition_data()
{
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<int>("nLayoutType");
    // Whether the base position may be used in the layout. That depends on the two measuring from
    // the same side along the axis of the property; the other axis has no influence.
    QTest::addColumn<bool>("bCarried");
    // Base layout measured from the top left.
    QTest::newRow("left, same corner") << int(MU::PropLeft) << int(MU::TopLeft) << true;
    QTest::newRow("left, differs vertically") << int(MU::PropLeft) << int(MU::BottomLeft) << true;
    // A left value of 40 in the base counts from the left edge. A layout that measures from the
    // right would put the element somewhere else with the same number, so it keeps its own.
    QTest::newRow("left, differs horizontally") << int(MU::PropLeft) << int(MU::TopRight) << false;
    QTest::newRow("top, differs horizontally") << int(MU::PropTop) << int(MU::TopRight) << true;
    QTest::newRow("top, differs vertically") << int(MU::PropTop) << int(MU::BottomLeft) << false;
}

void TestEditKeyRemoval::removePosition()
{
    QFETCH(int, nProperty);
    QFETCH(int, nLayoutType);
    QFETCH(bool, bCarried);
    KeyFixture f;
    f.pElement->setPositionX(40, kBase);
    f.pElement->setPositionY(60, kBase);
    // Different from the base on both axes, so the kept value tells which layout it came from.
    f.pElement->setPositionX(15, kWide);
    f.pElement->setPositionY(25, kWide);
    f.pElement->setCoordinateType(static_cast<MU::CoordinateType>(nLayoutType), kWide);
    const auto eProperty = static_cast<MU::ElementProperty>(nProperty);
    MUKeyframe *pKeyframe = f.keyframe(eProperty, kWide, 0.0, 100.0);
    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pKeyframe, kWide);
    // The geometry action is there even when nothing is carried over; its list of values is then
    // empty, as the next check shows.
    QCOMPARE(f.describe(*pCommand), (QStringList{"1000", "20"}));
    MUElementCommandAction *pGeometry = elementAction(*pCommand, 0);
    const bool bLeft = eProperty == MU::PropLeft;
    // As with the width, two ids go together: 0 and 90 for the left position, 2 and 91 for the
    // top.
    const QList<int> lsIds = bCarried ? (bLeft ? QList<int>{0, 90} : QList<int>{2, 91}) : QList<int>();
    QCOMPARE(pGeometry->m_lsParams.at(4)->getAsIntList(), lsIds);
    // Carried over, the result is 40 or 60 from the base; otherwise it is 15 or 25 from the layout
    // itself.
    const double dKept = bCarried ? (bLeft ? 40.0 : 60.0) : (bLeft ? 15.0 : 25.0);
    QCOMPARE(pCommand->getActions().last()->m_lsParams.at(4)->getAsVariant().toDouble(), dKept);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeLocationInheritingLayout()
{
    KeyFixture f;
    f.pElement->setTranslateX(7, kBase);
    f.pElement->setTranslateY(9, kBase);
    // Both axes get a value in the layout, but the horizontal one still counts as inherited, so
    // the 70 is due to be replaced.
    f.pElement->setTranslateXY(QPointF(70, 90), kWide);
    // The layout has its own vertical translation only.
    f.pElement->setInherit(MU::PropTranslateY, false, kWide);
    f.animation(kWide);
    auto *pKeyframe = new MUMotionPathKeyframe(f.pElement, kWide);
    pKeyframe->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(QPointF(), QPointF(), QPointF(), 0));
    pKeyframe->addKeyValue(new MUKeyValue(0, QPointF()), QEasingCurve::Linear, true);
    f.pTimeline->addPropAnimation(f.pElement, pKeyframe, kWide);
    f.pElement->setCurrentLayoutID(kWide);
    MUCommand *pCommand = f.command();
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pKeyframe, kWide);
    QCOMPARE(f.describe(*pCommand), (QStringList{"1000", "20"}));
    MUElementCommandAction *pGeometry = elementAction(*pCommand, 0);
    // Location is one keyframe over two properties, and inheritance is decided for each axis. The
    // horizontal translation alone is carried over, so the list holds one id and the 7 from the
    // base follows it.
    QCOMPARE(pGeometry->m_lsParams.at(4)->getAsIntList(), (QList<int>{84}));
    QCOMPARE(pGeometry->m_lsParams.at(5)->getAsDouble(), 7.0);
    // The point is put together from both layouts: x = 7 from the base and y = 90 from the
    // layout's own translation.
    QCOMPARE(pCommand->getActions().last()->m_lsParams.at(4)->getAsVariant().toPointF(), QPointF(7, 90));
    QCOMPARE(f.pElement->getCurrentLayoutID(), kWide);
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditKeyRemoval::removeKeyframeWithoutValueAppendsNothing()
{
    KeyFixture f;
    // A div has no background picture to read the value from.
    MUKeyframe *pKeyframe = f.keyframe(MU::PropBackgroundX, kWide, 0.0, 1.0);
    // Set apart from the keyframe's layout, because the current layout must also be restored when
    // the builder gives up early.
    f.pElement->setCurrentLayoutID(kWider);
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, pKeyframe, kWide);
    QVERIFY(pCommand->getActions().isEmpty());
    // A builder that cannot tell which value would remain must leave the keyframe in place, not
    // remove it with no value to fall back on.
    QVERIFY(f.animation(kWide)->getKeyframes().contains(pKeyframe));
    QCOMPARE(f.pElement->getCurrentLayoutID(), kWider);
    // A keyframe outside any animation has no element.
    MUKeyframe loose(MU::PropOpacity, f.pElement, kBase);
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, &loose, kBase);
    pCommand->createActionsToRemoveKeyframe(f.pTimeline, nullptr, kBase);
    QVERIFY(pCommand->getActions().isEmpty());
}

// The lookup takes an action id, an element and the position of the parameter that should hold
// that element. The actions are arranged so that the right one comes after several near misses.
void TestEditKeyRemoval::elementActionLookup()
{
    KeyFixture f;
    MUElement *pOther = MUElementFactory::createElement(MU::ElementDiv);
    f.pScene->addElement(pOther, -1, nullptr);
    MUCommand command(&f.document, QStringLiteral("Lookup"), nullptr, nullptr);
    // An action of the id whose prepare found nothing, one with a plain
    // first parameter, one for another element and one for A.
    auto *pEmpty = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, &f.document, 1, false);
    auto *pPlain = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, &f.document, 1, false);
    pPlain->m_lsParams.append(new MUCmdParam(5));
    auto *pForOther = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, &f.document, 1, false);
    // Preparing the action stores the element as its first parameter, which is the position the
    // lookups below ask for.
    pForOther->prepareChangeGeometryParams(pOther);
    auto *pForA = new MUElementCommandAction(MUElementCommandAction::ChangeGeometry, &f.document, 1, false);
    pForA->prepareChangeGeometryParams(f.pElement);
    auto *pPlainCommand = new MUCommandAction(MUCommandAction::SelectElement, &f.document, 2, false);
    // Holds the right element at the right position, but is not an element action, so it must not
    // be returned.
    pPlainCommand->m_lsParams.append(new MUCmdParam(f.pElement, false));
    for (MUCommandAction *pAction : QList<MUCommandAction *>{pPlainCommand, pEmpty, pPlain, pForOther, pForA})
        command.addAction(pAction);

    // Three actions with the same id come before this one; it is found by its element, not by its
    // id alone.
    QCOMPARE(command.getElementActionById(1000, f.pElement, 0), pForA);
    QCOMPARE(command.getElementActionById(1000, pOther, 0), pForOther);
    // A null element matches the first action whose parameter at that position holds no element,
    // here the plain 5. The action without parameters is passed over, since it has nothing at
    // position 0.
    QCOMPARE(command.getElementActionById(1000, nullptr, 0), pPlain);
    // Position 4 of a geometry action holds a list of ids, not an element. The next two lines ask
    // for positions outside the parameter list, which must give null as well. The cast gives
    // QCOMPARE two operands of the same type.
    QCOMPARE(command.getElementActionById(1000, f.pElement, 4), static_cast<MUElementCommandAction *>(nullptr));
    QCOMPARE(command.getElementActionById(1000, f.pElement, 40), static_cast<MUElementCommandAction *>(nullptr));
    QCOMPARE(command.getElementActionById(1000, f.pElement, -1), static_cast<MUElementCommandAction *>(nullptr));
    // Ordinary actions are not element actions, whatever their id.
    QCOMPARE(command.getElementActionById(33, f.pElement, 0), static_cast<MUElementCommandAction *>(nullptr));
    // The element is right, but the command has no action with this id.
    QCOMPARE(command.getElementActionById(1044, f.pElement, 0), static_cast<MUElementCommandAction *>(nullptr));
}

MUREL_TEST(TestEditKeyRemoval)
#include "tst_keyremoval.moc"
