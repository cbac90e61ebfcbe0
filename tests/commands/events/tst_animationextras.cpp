/*
 * Checks the undoable actions with ids 69, 78, 79, 80 and 81, which edit a box's animation, its
 * timelines and its motion path. A test builds an ExtrasFixture, wraps the target object and the
 * new value in parameters, and runs redo and undo on the action directly. The recurring contract
 * is an exchange: after redo the parameter holds the old value, and after undo it holds the new
 * one again. Other tests give an action a target it cannot use and expect model and parameters to
 * stay as they were. The last test runs each id as a whole command and compares through
 * checkRedoUndoRedo.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "../core/commandfixture.h"
#include "model/animation/muanimation.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

#include <memory>

namespace {


// A document with one scene holding a box whose animation on the main
// timeline has a Left keyframe (0 ms: 0, 1000 ms: 100) and a Location
// keyframe whose path runs through three anchors (0 ms, none, 1000 ms).
struct ExtrasFixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUElement *pElement = nullptr;
    MUTimelineManager *pTimelines = nullptr;
    MUTimeline *pMain = nullptr;
    MUAnimation *pAnimation = nullptr;
    MUKeyframe *pLeft = nullptr;
    MUMotionPathKeyframe *pLocation = nullptr;

    // Builds from the outside in: the scene joins the document first, then the box joins the
    // scene, then the animation and its two keyframes join the main timeline. The same kBase goes
    // to the animation and to both keyframes. Tests compare against the literals set here, so
    // changing 0, 100, px or an anchor means changing their expected values too.
    ExtrasFixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pElement = MUElementFactory::createElement(MU::ElementDiv);
        pScene->addElement(pElement, -1, nullptr);
        pTimelines = pScene->getTimelineManager();
        pMain = pTimelines->getMainTimeline();
        pAnimation = new MUAnimation(pElement);
        pMain->addAnimation(pAnimation, kBase);
        pLeft = new MUKeyframe(MU::PropLeft, pElement, kBase);
        pLeft->setUnitSign(QStringLiteral("px"));
        pLeft->addKeyValue(new MUKeyValue(0, 0.0), QEasingCurve::Linear, true);
        pLeft->addKeyValue(new MUKeyValue(1000, 100.0), QEasingCurve::Linear, true);
        pMain->addPropAnimation(pElement, pLeft, kBase);
        pLocation = new MUMotionPathKeyframe(pElement, kBase);
        MUMotionPath *pPath = pLocation->getMotionPath();
        // Arguments are position, first handle, second handle and key time. The handles differ on
        // purpose, so that a swap of the two shows up in the inversion test.
        pPath->addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(-10, 0), QPointF(10, 0), 0));
        pPath->addAnchorPoint(1, new MUAnchorPoint(QPointF(50, 50), QPointF(40, 50), QPointF(60, 50)));
        pPath->addAnchorPoint(2, new MUAnchorPoint(QPointF(100, 0), QPointF(90, 0), QPointF(110, 0), 1000));
        pMain->addPropAnimation(pElement, pLocation, kBase);
        // The animated values as a command's timeline refresh leaves them.
        pMain->setCurrentTime(pMain->totalDuration() + 1);
        // Going past the end and back to the start moves the timeline through its whole length
        // before a test takes its first snapshot, so later refreshes are compared with values that
        // have already been applied.
        pMain->setCurrentTime(0);
    }

    // Appends with index -1, so the timeline the scene started with stays first and remains the
    // main one until an action changes that.
    MUTimeline *addTimeline(const QString &strName)
    {
        auto *pTimeline = new MUTimeline(pScene);
        pTimeline->setName(strName);
        pTimelines->addTimeline(pTimeline, -1);
        return pTimeline;
    }

    // Wraps one action in a command on this fixture's document, for the check that works on whole
    // commands instead of calling redo on the action itself.
    MUCommand *command(int nId, QList<MUCmdParam *> lsParams)
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("Edit"), nullptr, nullptr);
        pCommand->addAction(newAction(nId, lsParams));
        return pCommand;
    }
};

// Flattens the key values to numbers in list order, so a single comparison covers both the values
// and their order.
QList<double> values(const MUKeyframe *pKeyframe)
{
    QList<double> ls;
    for (const MUKeyValue *pKeyValue : pKeyframe->getKeyValues())
        ls << pKeyValue->getValue().toDouble();
    return ls;
}

QStringList names(const MUTimelineManager *pManager)
{
    QStringList ls;
    for (const MUTimeline *pTimeline : pManager->getTimelines())
        ls << pTimeline->getName();
    return ls;
}

QList<QPointF> positions(const MUBezierPath *pPath)
{
    QList<QPointF> ls;
    for (const MUAnchorPoint *pAnchor : pPath->getAnchorPoints())
        ls << pAnchor->getPosition();
    return ls;
}

// An anchor built without a key time reads back as -1, so the fixture's path gives 0, -1, 1000.
QList<int> keyTimes(const MUBezierPath *pPath)
{
    QList<int> ls;
    for (const MUAnchorPoint *pAnchor : pPath->getAnchorPoints())
        ls << pAnchor->getKeyTime();
    return ls;
}

} // namespace

class TestAnimationExtras : public QObject
{
    Q_OBJECT
private slots:
    void autoOrientSwaps();
    void offsetAllKeyValues_data();
    void offsetAllKeyValues();
    void mainTimelineMovesToFront();
    void foreignTimelineIsNotTaken();
    void invertAnchorPointsTwiceRestores();
    void invertNeedsMotionPath();
    void unitSignSwaps();
    void missingObjectsLeaveParameters_data();
    void missingObjectsLeaveParameters();
    void undoRestoresSavedProject_data();
    void undoRestoresSavedProject();
};

// Starts from an animation whose auto-orient is off and passes true. Redo turns it on and leaves
// false in the parameter, and undo trades them back, so the same parameter serves both directions.
void TestAnimationExtras::autoOrientSwaps()
{
    ExtrasFixture f;
    std::unique_ptr<MUCommandAction> pAction(
        newAction(69, {new MUCmdParam(f.pAnimation, false), new MUCmdParam(true)}));
    pAction->redo();
    QVERIFY(f.pAnimation->isAutoOrient());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsBool(), false);
    pAction->undo();
    QVERIFY(!f.pAnimation->isAutoOrient());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsBool(), true);
}

// Only the difference between the two numbers matters, not their relation to the stored keys. From
// 10 to 30 is +20, so 0 and 100 become 20 and 120; from 30 to 5 is -25, giving -25 and 75. In the
// upper limit row 100 + 9950 would be 10050 and is held at 10000; in the lower one 0 - 10050 is
// held at -10000 while 100 lands on -9950.
void TestAnimationExtras::offsetAllKeyValues_data()
{
    QTest::addColumn<double>("dBefore");
    QTest::addColumn<double>("dAfter");
    QTest::addColumn<QList<double>>("lsShifted");
    QTest::newRow("adds the difference") << 10.0 << 30.0 << QList<double>{20.0, 120.0};
    QTest::newRow("subtracts the difference") << 30.0 << 5.0 << QList<double>{-25.0, 75.0};
    // Left stops at -10000 and 10000; undo still gives 0 and 100 back.
    QTest::newRow("held at the upper limit") << 0.0 << 9950.0 << QList<double>{9950.0, 10000.0};
    QTest::newRow("held at the lower limit") << 0.0 << -10050.0 << QList<double>{-10000.0, -9950.0};
}

// Undo cannot work by subtracting the difference alone: with the second key held at 10000, taking
// off 9950 would give 50 instead of 100. The original values therefore have to survive the redo,
// and the second round of redo and undo shows that they can be restored more than once.
void TestAnimationExtras::offsetAllKeyValues()
{
    QFETCH(double, dBefore);
    QFETCH(double, dAfter);
    QFETCH(QList<double>, lsShifted);
    ExtrasFixture f;
    std::unique_ptr<MUCommandAction> pAction(newAction(
        78, {new MUCmdParam(f.pLeft, false), new MUCmdParam(QVariant(dBefore)), new MUCmdParam(QVariant(dAfter))}));
    pAction->redo();
    QCOMPARE(values(f.pLeft), lsShifted);
    // The before and after parameters have traded places, so the next run reads the difference
    // with the opposite sign.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsVariant().toDouble(), dAfter);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsVariant().toDouble(), dBefore);
    pAction->undo();
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    QCOMPARE(values(f.pLeft), (QList<double>{0.0, 100.0}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsVariant().toDouble(), dBefore);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsVariant().toDouble(), dAfter);
    pAction->redo();
    QCOMPARE(values(f.pLeft), lsShifted);
    pAction->undo();
    QCOMPARE(values(f.pLeft), (QList<double>{0.0, 100.0}));
    // The values on arrival come back with the values.
    QCOMPARE(f.pLeft->getKeyValues().at(1)->getValueMinus().toDouble(), 100.0);
}

// Redo brings the chosen timeline to index 0, which is what makes it the main one, and puts the
// former main timeline into the parameter. Undo uses that stored pointer to restore the order.
// Both timelines stay in the manager throughout, so the parameter must not own the one it refers
// to.
void TestAnimationExtras::mainTimelineMovesToFront()
{
    ExtrasFixture f;
    f.pMain->setName(QStringLiteral("main"));
    MUTimeline *pSecond = f.addTimeline(QStringLiteral("second"));
    f.addTimeline(QStringLiteral("third"));
    std::unique_ptr<MUCommandAction> pAction(
        newAction(79, {new MUCmdParam(f.pTimelines, false), new MUCmdParam(pSecond, false)}));
    pAction->redo();
    QCOMPARE(names(f.pTimelines), (QStringList{"second", "main", "third"}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsTimeline(), f.pMain);
    QVERIFY(!pAction->m_lsParams.at(1)->ownsObject());
    pAction->undo();
    QCOMPARE(names(f.pTimelines), (QStringList{"main", "second", "third"}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsTimeline(), pSecond);
    pAction->redo();
    QCOMPARE(f.pTimelines->getMainTimeline(), pSecond);
}

// The timeline was never added to this manager, so redo has to refuse it. The parameter then keeps
// both the pointer and the ownership, and deleting the action must delete the timeline; the
// destroyed signal reports that. The flag is declared before the action because the lambda holds a
// reference to it and the action may still delete the timeline when a failed check leaves the
// function early.
void TestAnimationExtras::foreignTimelineIsNotTaken()
{
    ExtrasFixture f;
    auto *pForeign = new MUTimeline();
    bool bDestroyed = false;
    connect(pForeign, &QObject::destroyed, [&bDestroyed] { bDestroyed = true; });
    std::unique_ptr<MUCommandAction> pAction(
        newAction(79, {new MUCmdParam(f.pTimelines, false), new MUCmdParam(pForeign, true)}));
    pAction->redo();
    QCOMPARE(f.pTimelines->getMainTimeline(), f.pMain);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsTimeline(), pForeign);
    QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
    pAction.reset();
    QVERIFY(bDestroyed);
}

// Inversion reverses the positions but leaves the key times at their indexes: the anchor at (100,
// 0) moves to index 0 and takes time 0 instead of 1000. The box thus travels the same path
// backwards over the same span.
void TestAnimationExtras::invertAnchorPointsTwiceRestores()
{
    ExtrasFixture f;
    MUMotionPath *pPath = f.pLocation->getMotionPath();
    std::unique_ptr<MUCommandAction> pAction(
        newAction(80, {new MUCmdParam(pPath, false), new MUCmdParam(0), new MUCmdParam(2)}));
    pAction->redo();
    QCOMPARE(positions(pPath), (QList<QPointF>{QPointF(100, 0), QPointF(50, 50), QPointF(0, 0)}));
    QCOMPARE(keyTimes(pPath), (QList<int>{0, -1, 1000}));
    // The handles change sides with the direction of travel.
    QCOMPARE(pPath->getAnchorPointAt(0)->getControlPoint1(), QPointF(110, 0));
    QCOMPARE(pPath->getAnchorPointAt(0)->getControlPoint2(), QPointF(90, 0));
    pAction->undo();
    QCOMPARE(positions(pPath), (QList<QPointF>{QPointF(0, 0), QPointF(50, 50), QPointF(100, 0)}));
    QCOMPARE(pPath->getAnchorPointAt(0)->getControlPoint1(), QPointF(-10, 0));
}

// A plain Bezier path with valid indexes 0 and 1 is still left alone, because the action works on
// motion paths only. Had it run, (100, 0) would come first.
void TestAnimationExtras::invertNeedsMotionPath()
{
    MUBezierPath path;
    path.addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(0, 0), 0));
    path.addAnchorPoint(1, new MUAnchorPoint(QPointF(100, 0), QPointF(100, 0), QPointF(100, 0), 1000));
    std::unique_ptr<MUCommandAction> pAction(
        newAction(80, {new MUCmdParam(&path, false), new MUCmdParam(0), new MUCmdParam(1)}));
    pAction->redo();
    QCOMPARE(positions(&path), (QList<QPointF>{QPointF(0, 0), QPointF(100, 0)}));
}

void TestAnimationExtras::unitSignSwaps()
{
    ExtrasFixture f;
    std::unique_ptr<MUCommandAction> pAction(
        newAction(81, {new MUCmdParam(f.pLeft, false), new MUCmdParam(QStringLiteral("%"))}));
    pAction->redo();
    QCOMPARE(f.pLeft->getUnitSign(), QStringLiteral("%"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("px"));
    // Only the sign changes; converting the values is left to other actions.
    QCOMPARE(values(f.pLeft), (QList<double>{0.0, 100.0}));
    // A second redo takes the place of undo here: since redo exchanges the sign with the
    // parameter, running it twice returns the keyframe to px.
    pAction->redo();
    QCOMPARE(f.pLeft->getUnitSign(), QStringLiteral("px"));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("%"));
}

void TestAnimationExtras::missingObjectsLeaveParameters_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("auto-orient") << 69;
    QTest::newRow("all key values") << 78;
    QTest::newRow("main timeline") << 79;
    QTest::newRow("unit sign") << 81;
}

// An action whose target cannot be resolved must not exchange anything, or a later undo would work
// from wrong values. Both the saved project and the parameters after the first are compared as
// JSON before and after redo.
void TestAnimationExtras::missingObjectsLeaveParameters()
{
    QFETCH(int, nId);
    ExtrasFixture f;
    const QJsonObject joBefore = savedProject(f.document);
    // The first parameter is of another kind, so the object counts as missing.
    QList<MUCmdParam *> lsParams{new MUCmdParam(f.pElement, false)};
    // The remaining parameters have the kinds the action expects, so the unusable first one is the
    // only reason for redo to stop. The final branch serves id 69; a new row with other parameters
    // needs a branch of its own.
    if (nId == 78)
        lsParams << new MUCmdParam(QVariant(1.0)) << new MUCmdParam(QVariant(2.0));
    else if (nId == 79)
        lsParams << new MUCmdParam(f.pMain, false);
    else if (nId == 81)
        lsParams << new MUCmdParam(QStringLiteral("%"));
    else
        lsParams << new MUCmdParam(true);
    std::unique_ptr<MUCommandAction> pAction(newAction(nId, lsParams));
    QJsonObject joParamsBefore;
    // Starts at 1 because parameter 0 is the deliberately wrong object.
    for (int i = 1; i < pAction->m_lsParams.size(); ++i) {
        QJsonObject joParam;
        pAction->m_lsParams.at(i)->serialize(joParam);
        joParamsBefore.insert(QString::number(i), joParam);
    }
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    for (int i = 1; i < pAction->m_lsParams.size(); ++i) {
        QJsonObject joParam;
        pAction->m_lsParams.at(i)->serialize(joParam);
        QCOMPARE(joParam, joParamsBefore.value(QString::number(i)).toObject());
    }
}

void TestAnimationExtras::undoRestoresSavedProject_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nFlags");
    // The flags are cast to int because the column is declared as int, and Qt Test requires the
    // data to match the declared type.
    QTest::newRow("auto-orient") << 69 << int(DestroyDone);
    QTest::newRow("all key values") << 78 << int(DestroyUndone);
    QTest::newRow("main timeline") << 79 << int(DestroyDone);
    QTest::newRow("invert anchors") << 80 << int(DestroyUndone);
    QTest::newRow("unit sign") << 81 << int(DestroyDone);
}

void TestAnimationExtras::undoRestoresSavedProject()
{
    QFETCH(int, nId);
    QFETCH(int, nFlags);
    ExtrasFixture f;
    MUTimeline *pSecond = f.addTimeline(QStringLiteral("second"));
    QList<MUCmdParam *> lsParams;
    switch (nId) {
    case 69:
        lsParams = {new MUCmdParam(f.pAnimation, false), new MUCmdParam(true)};
        break;
    // The difference is 9960 - 10 = 9950, which would take the key at 100 to 10050.
    case 78:
        // Far enough to hold the last key at the limit.
        lsParams = {new MUCmdParam(f.pLeft, false), new MUCmdParam(QVariant(10.0)), new MUCmdParam(QVariant(9960.0))};
        break;
    case 79:
        lsParams = {new MUCmdParam(f.pTimelines, false), new MUCmdParam(pSecond, false)};
        break;
    case 80:
        lsParams = {new MUCmdParam(f.pLocation->getMotionPath(), false), new MUCmdParam(0), new MUCmdParam(2)};
        break;
    default:
        lsParams = {new MUCmdParam(f.pLeft, false), new MUCmdParam(QStringLiteral("%"))};
        break;
    }
    // An empty string means success; otherwise the text becomes the failure message.
    const QString strError = checkRedoUndoRedo(f.document, f.command(nId, lsParams), nFlags);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// Q_OBJECT sits in a source file here, so the generated moc code has to be included at the end of
// this same file.
MUREL_TEST(TestAnimationExtras)
#include "tst_animationextras.moc"
