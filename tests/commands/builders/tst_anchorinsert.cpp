/*
 * Checks how createActionsToAddKeyAnchorPoint() turns a new anchor into a list of actions. When
 * time and index pick a stretch of curve that can be split, it expects two changes of the
 * neighbours' handles, id 32, and then the insertion, id 29; otherwise the insertion alone. The
 * place of the split follows from the easing and the length covered at that time. The builder may
 * alter the new point only, and the path changes when the command runs. Action lists that are not
 * run are deleted by the test itself; the others go into an MUCommand.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"

#include "model/animation/muanimation.h"
#include "model/animation/mukeyframesegment.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QEasingCurve>
#include <QtTest>

#include <memory>

namespace {


// Control 1 is the handle on the incoming side and control 2 the one on the outgoing side. A
// negative key time marks a plain anchor, which shapes the path but gets no key value.
struct AnchorDef {
    QPointF ptPosition;
    QPointF ptControl1;
    QPointF ptControl2;
    int nKeyTime;
};

// A document whose element moves along a motion path on the main timeline:
// the anchors given, one key value per distinct key time.
struct PathFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pElement = nullptr;
    MUMotionPathKeyframe *pKeyframe = nullptr;

    // The easing applies to all segments alike, and each key is added with a transition, without
    // which the builder would not split. Path and key values are filled in before the keyframe
    // goes on the timeline.
    PathFixture(const QList<AnchorDef> &lsAnchors, QEasingCurve::Type eEasing = QEasingCurve::Linear)
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pElement = MUElementFactory::createElement(MU::ElementDiv);
        pScene->addElement(pElement, -1, nullptr);
        MUTimeline *pTimeline = pScene->getTimelineManager()->getMainTimeline();
        pTimeline->addAnimation(new MUAnimation(pElement), kBase);
        pKeyframe = new MUMotionPathKeyframe(pElement, kBase);
        MUMotionPath *pPath = pKeyframe->getMotionPath();
        int nLastTime = -1;
        for (const AnchorDef &def : lsAnchors) {
            pPath->addAnchorPoint(pPath->getAnchorPoints().size(),
                                  new MUAnchorPoint(def.ptPosition, def.ptControl1, def.ptControl2, def.nKeyTime));
            // Only the previous key time is compared, so the definitions must come in order of
            // time: 0, 0, 1000 gives two keys. Plain anchors leave nLastTime alone, and its start
            // value of -1 matches no valid key time.
            if (def.nKeyTime >= 0 && def.nKeyTime != nLastTime)
                pKeyframe->addKeyValue(new MUKeyValue(def.nKeyTime, def.ptPosition), eEasing, true);
            if (def.nKeyTime >= 0)
                nLastTime = def.nKeyTime;
        }
        pTimeline->addPropAnimation(pElement, pKeyframe, kBase);
    }

    MUMotionPath *path() const { return pKeyframe->getMotionPath(); }
    MUAnchorPoint *anchor(int n) const { return path()->getAnchorPoints().at(n); }
};

// One symmetric cubic between key times 0 and 1000: halfway along it in
// length is its point at u = 0.5, (100, 75).
QList<AnchorDef> arch()
{
    // At u = 0.5 the four points weigh 1, 3, 3 and 1 eighths: x = (3 * 200 + 200) / 8 = 100 and y
    // = (3 * 100 + 3 * 100) / 8 = 75.
    return {{QPointF(0, 0), QPointF(0, 0), QPointF(0, 100), 0},
            {QPointF(200, 0), QPointF(200, 100), QPointF(200, 0), 1000}};
}

QList<int> ids(const QList<MUCommandAction *> &lsActions)
{
    QList<int> lsIds;
    for (MUCommandAction *pAction : lsActions)
        lsIds << pAction->m_nActionId;
    return lsIds;
}

// For an action with id 32, index 2 is the anchor's position, 3 its incoming and 4 its outgoing
// handle.
QPointF pointParam(MUCommandAction *pAction, int nIndex)
{
    return pAction->m_lsParams.at(nIndex)->getAsPointF();
}

bool isFinite(const QPointF &pt)
{
    return qIsFinite(pt.x()) && qIsFinite(pt.y());
}

} // namespace

// Needed to pass the list through a test data column. The macro has to stand outside any namespace
// and before the first use of the type in addColumn() or QFETCH.
Q_DECLARE_METATYPE(QList<AnchorDef>)

class TestLayoutAnchorInsert : public QObject
{
    Q_OBJECT
private slots:
    void plainInsertion_data();
    void plainInsertion();
    void pointOnCurveKeepsShape();
    void pointOffCurveKeepsPosition();
    void overshootingEasingStaysOnCurve();
    void laterStretchOfSeveral();
    void commandRoundTrip_data();
    void commandRoundTrip();
};

void TestLayoutAnchorInsert::plainInsertion_data()
{
    QTest::addColumn<QList<AnchorDef>>("lsAnchors");
    QTest::addColumn<int>("nTime");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<bool>("bNoTransition");

    const QList<AnchorDef> three {{QPointF(0, 0), QPointF(0, 0), QPointF(0, 100), 0},
                                   {QPointF(200, 0), QPointF(200, 100), QPointF(200, -100), 1000},
                                   {QPointF(400, 0), QPointF(400, -100), QPointF(400, 0), 2000}};
    // Index 0 has no anchor before it, and index 2 in a path of two has none after it, so neither
    // place lies on a curve between two anchors.
    QTest::newRow("index 0") << arch() << 500 << 0 << false;
    QTest::newRow("index past the last anchor") << arch() << 500 << 2 << false;
    // The time must lie strictly between two key anchors. 1000 is that of a key anchor itself, and
    // 1500 comes after the last one.
    QTest::newRow("time of a key anchor") << three << 1000 << 1 << false;
    QTest::newRow("time after every key anchor") << arch() << 1500 << 1 << false;
    QTest::newRow("segment without transition") << arch() << 500 << 1 << true;
    // Time in the first stretch, index in the second: nowhere to split.
    QTest::newRow("index outside the bracketing stretches") << three << 500 << 2 << false;
    // A path that does not move at all between its key anchors.
    const QList<AnchorDef> still {{QPointF(50, 50), QPointF(50, 50), QPointF(50, 50), 0},
                                   {QPointF(50, 50), QPointF(50, 50), QPointF(50, 50), 1000}};
    // With a total length of 0, a share of the length travelled does not lead to any particular
    // place on the curve.
    QTest::newRow("stretches of length 0") << still << 500 << 1 << false;
}

// Wherever the curve cannot be split, the point is simply inserted, with
// the handles it came with.
void TestLayoutAnchorInsert::plainInsertion()
{
    QFETCH(QList<AnchorDef>, lsAnchors);
    QFETCH(int, nTime);
    QFETCH(int, nIndex);
    QFETCH(bool, bNoTransition);

    PathFixture fixture(lsAnchors);
    if (bNoTransition)
        fixture.pKeyframe->getKeyframeSegments().first()->setTransition(false);
    // Handles unlike any that a split would compute, so that the checks at the end can tell
    // whether they were left alone.
    auto *pNew = new MUAnchorPoint(QPointF(120, 40), QPointF(110, 40), QPointF(130, 40), nTime);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, nIndex);

    QCOMPARE(ids(lsActions), QList<int>{MUCommandAction::AddAnchorPoint});
    MUCommandAction *pInsert = lsActions.first();
    QCOMPARE(pInsert->m_lsParams.size(), 3);
    QCOMPARE(pInsert->m_lsParams.at(0)->getAsMotionPath(), fixture.path());
    QCOMPARE(pInsert->m_lsParams.at(1)->getAsAnchorPoint(), pNew);
    QVERIFY(pInsert->m_lsParams.at(1)->ownsObject());
    QCOMPARE(pInsert->m_lsParams.at(2)->getAsInt(), nIndex);
    // The builder has not touched the path, so the first redo must really insert the point and not
    // be skipped.
    QVERIFY(!pInsert->skipFirstRedo);
    QCOMPARE(pNew->getControlPoint1(), QPointF(110, 40));
    QCOMPARE(pNew->getControlPoint2(), QPointF(130, 40));
    // Never run: the action still owns the point and deletes it.
    qDeleteAll(lsActions);
}

void TestLayoutAnchorInsert::pointOnCurveKeepsShape()
{
    PathFixture fixture(arch());
    MUAnchorPoint *pA = fixture.anchor(0);
    MUAnchorPoint *pB = fixture.anchor(1);
    QList<QPointF> lsBefore;
    // Samples the curve at 21 places before anything changes, as the reference for the two halves
    // later on.
    for (int k = 0; k <= 20; ++k)
        lsBefore << MUBezierPath::calculateBezierAt(pA, pB, k / 20.0);

    // Time 500 of 1000 with linear easing is half the length, which on this symmetric curve is u =
    // 0.5. The handles are left at zero, as the split has to fill them in.
    auto *pNew = new MUAnchorPoint(QPointF(100, 75), QPointF(), QPointF(), 500);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, 1);
    QCOMPARE(ids(lsActions), (QList<int>{32, 32, 29}));

    // A keeps its point and incoming handle; its outgoing handle shrinks.
    QCOMPARE(lsActions.at(0)->m_lsParams.at(1)->getAsAnchorPoint(), pA);
    QCOMPARE(pointParam(lsActions.at(0), 2), QPointF(0, 0));
    QCOMPARE(pointParam(lsActions.at(0), 3), QPointF(0, 0));
    // Halving the sides of the control polygon gives (0, 50), (100, 100) and (200, 50); the outer
    // two are the new handles of A and B. Halving again gives (50, 75) and (150, 75), the handles
    // of the new point, and once more (100, 75), the split itself.
    QCOMPARE(pointParam(lsActions.at(0), 4), QPointF(0, 50));
    QCOMPARE(lsActions.at(1)->m_lsParams.at(1)->getAsAnchorPoint(), pB);
    QCOMPARE(pointParam(lsActions.at(1), 2), QPointF(200, 0));
    QCOMPARE(pointParam(lsActions.at(1), 3), QPointF(200, 50));
    QCOMPARE(pointParam(lsActions.at(1), 4), QPointF(200, 0));
    QCOMPARE(lsActions.at(2)->m_lsParams.at(2)->getAsInt(), 1);
    // The new point lies on the curve: no offset.
    QCOMPARE(pNew->getPosition(), QPointF(100, 75));
    QCOMPARE(pNew->getControlPoint1(), QPointF(50, 75));
    QCOMPARE(pNew->getControlPoint2(), QPointF(150, 75));
    // The builder changes nothing but the new point.
    QCOMPARE(pA->getControlPoint2(), QPointF(0, 100));
    QCOMPARE(fixture.path()->getAnchorPoints().size(), 2);

    auto *pCommand = new MUCommand(&fixture.document, QStringLiteral("Add Key"), nullptr, nullptr);
    pCommand->addActions(lsActions);
    pCommand->redo();
    QCOMPARE(fixture.path()->getAnchorPoints(), (QList<MUAnchorPoint *>{pA, pNew, pB}));
    for (int k = 0; k <= 20; ++k) {
        // Each half has its own parameter from 0 to 1, so u = 0.75 on the old curve is 0.5 on the
        // second half. The tolerance only covers rounding.
        const double dU = k / 20.0;
        const QPointF pt = dU <= 0.5 ? MUBezierPath::calculateBezierAt(pA, pNew, dU * 2)
                                     : MUBezierPath::calculateBezierAt(pNew, pB, dU * 2 - 1);
        QVERIFY2(QLineF(pt, lsBefore.at(k)).length() < 1e-9, qPrintable(QString::number(dU)));
    }
    pCommand->undo();
    QCOMPARE(fixture.path()->getAnchorPoints(), (QList<MUAnchorPoint *>{pA, pB}));
    QCOMPARE(pA->getControlPoint2(), QPointF(0, 100));
    QCOMPARE(pB->getControlPoint1(), QPointF(200, 100));
    delete pCommand;
}

void TestLayoutAnchorInsert::pointOffCurveKeepsPosition()
{
    PathFixture fixture(arch());
    auto *pNew = new MUAnchorPoint(QPointF(110, 60), QPointF(), QPointF(), 500);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, 1);
    QCOMPARE(ids(lsActions), (QList<int>{32, 32, 29}));
    // Split point (100, 75), moved by (10, -15).
    QCOMPARE(pNew->getPosition(), QPointF(110, 60));
    // The handles move along with the point, which keeps their direction and length: (50, 75) +
    // (10, -15) = (60, 60) and (150, 75) + (10, -15) = (160, 60).
    QCOMPARE(pNew->getControlPoint1(), QPointF(60, 60));
    QCOMPARE(pNew->getControlPoint2(), QPointF(160, 60));
    // The neighbours get the same handles as in a split on the curve; the offset concerns the new
    // point alone.
    QCOMPARE(pointParam(lsActions.at(0), 4), QPointF(0, 50));
    QCOMPARE(pointParam(lsActions.at(1), 3), QPointF(200, 50));
    qDeleteAll(lsActions);
}

// An easing that overshoots puts the element past the end of the stretch;
// the split stays at the curve's end instead of leaving it.
void TestLayoutAnchorInsert::overshootingEasingStaysOnCurve()
{
    PathFixture fixture(arch(), QEasingCurve::OutBack);
    // Makes sure of the premise: at 600 of 1000 ms this easing is already beyond 1, so the length
    // asked for is more than the curve has.
    QVERIFY(fixture.pKeyframe->getKeyframeSegments().first()->easingCurve().valueForProgress(0.6) > 1.0);
    auto *pNew = new MUAnchorPoint(QPointF(190, 10), QPointF(), QPointF(), 600);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, 1);
    QCOMPARE(ids(lsActions), (QList<int>{32, 32, 29}));
    // u = 1: A's handle stays, B's incoming handle collapses onto B.
    QCOMPARE(pointParam(lsActions.at(0), 4), QPointF(0, 100));
    QCOMPARE(pointParam(lsActions.at(1), 3), QPointF(200, 0));
    // At u = 1 the split point is B, (200, 0), and the new point is off by (-10, 10). Its incoming
    // handle is the old one of B, (200, 100), moved to (190, 110); the outgoing one falls on the
    // point itself.
    QCOMPARE(pNew->getControlPoint1(), QPointF(190, 110));
    QCOMPARE(pNew->getControlPoint2(), QPointF(190, 10));
    // The second half has shrunk to no length at all, a case in which a division could give NaN or
    // infinity. All points in the parameters are checked for that.
    for (MUCommandAction *pAction : lsActions) {
        for (MUCmdParam *pParam : pAction->m_lsParams) {
            if (pParam->getType() == MUCmdParam::PointF)
                QVERIFY(isFinite(pParam->getAsPointF()));
        }
    }
    qDeleteAll(lsActions);
}

// Key anchors at 0 and 1000 with a plain anchor between them: two straight
// stretches of 100 and 300 px, the second evenly parametrised. At 75 % of
// the time (linear) the element has covered 300 px, two thirds into the
// second stretch, at (300, 0).
void TestLayoutAnchorInsert::laterStretchOfSeveral()
{
    PathFixture fixture({{QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), 0},
                         {QPointF(100, 0), QPointF(100, 0), QPointF(200, 0), -1},
                         {QPointF(400, 0), QPointF(300, 0), QPointF(400, 0), 1000}});
    auto *pNew = new MUAnchorPoint(QPointF(300, 20), QPointF(), QPointF(), 750);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, 2);
    QCOMPARE(ids(lsActions), (QList<int>{32, 32, 29}));
    // The handles to change are those of the anchors on both sides of the index, here the plain
    // anchor 1 and anchor 2, not those of the enclosing key anchors 0 and 2.
    QCOMPARE(lsActions.at(0)->m_lsParams.at(1)->getAsAnchorPoint(), fixture.anchor(1));
    QCOMPARE(lsActions.at(1)->m_lsParams.at(1)->getAsAnchorPoint(), fixture.anchor(2));
    auto near = [](const QPointF &pt, const QPointF &ptWanted) { return QLineF(pt, ptWanted).length() < 1e-6; };
    // With u = 2/3 on the x values 100, 200, 300, 400, the first step gives 500/3, 800/3 and
    // 1100/3, the second 700/3 and 1000/3, the last 300. Thirds are not exact in binary, hence the
    // tolerance.
    QVERIFY(near(pointParam(lsActions.at(0), 4), QPointF(500.0 / 3, 0)));
    QVERIFY(near(pointParam(lsActions.at(1), 3), QPointF(1100.0 / 3, 0)));
    QVERIFY(near(pNew->getControlPoint1(), QPointF(700.0 / 3, 20)));
    QVERIFY(near(pNew->getControlPoint2(), QPointF(1000.0 / 3, 20)));
    QCOMPARE(pNew->getPosition(), QPointF(300, 20));
    qDeleteAll(lsActions);
}

// Index 1 gives the three actions of a split, index 0 the insertion alone. Both are tried with the
// command destroyed in the done and in the undone state.
void TestLayoutAnchorInsert::commandRoundTrip_data()
{
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<int>("nFlags");
    QTest::newRow("split, destroyed done") << 1 << int(DestroyDone);
    QTest::newRow("split, destroyed undone") << 1 << int(DestroyUndone);
    QTest::newRow("plain, destroyed done") << 0 << int(DestroyDone);
    QTest::newRow("plain, destroyed undone") << 0 << int(DestroyUndone);
}

// Redo, undo, redo restore the saved project; the new point belongs to the
// path after redo and to the action after undo.
void TestLayoutAnchorInsert::commandRoundTrip()
{
    QFETCH(int, nIndex);
    QFETCH(int, nFlags);
    PathFixture fixture(arch());
    auto *pNew = new MUAnchorPoint(QPointF(110, 60), QPointF(), QPointF(), 500);
    QList<MUCommandAction *> lsActions = MUCommand::createActionsToAddKeyAnchorPoint(fixture.pKeyframe, pNew, nIndex);
    auto *pCommand = new MUCommand(&fixture.document, QStringLiteral("Add Key"), nullptr, nullptr);
    pCommand->addActions(lsActions);
    // The insertion comes last in either list, whether it has three actions or one, and its
    // parameter 1 holds the new point.
    MUCmdParam *pOwner = lsActions.last()->m_lsParams.at(1);
    pCommand->redo();
    QVERIFY(!pOwner->ownsObject());
    QVERIFY(fixture.path()->getAnchorPoints().contains(pNew));
    pCommand->undo();
    QVERIFY(pOwner->ownsObject());
    QVERIFY(!fixture.path()->getAnchorPoints().contains(pNew));
    // The command is handed over undone, so that the next step is again a redo. Neither pCommand
    // nor pOwner is used after this call.
    const QString strError = checkRedoUndoRedo(fixture.document, pCommand, nFlags);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    // After a destruction in the undone state pNew has been deleted. contains() compares the
    // address without following it, so the question can still be asked.
    QCOMPARE(fixture.path()->getAnchorPoints().contains(pNew), nFlags == DestroyDone);
}

MUREL_TEST(TestLayoutAnchorInsert)
#include "tst_anchorinsert.moc"
