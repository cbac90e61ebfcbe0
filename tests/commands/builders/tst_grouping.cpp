/*
 * Tests MUCommand::createActionsToLayoutElementWhenGrouping, which adds the geometry, key and
 * inheritance changes that an element needs when its parent or its place changes. Some tests go
 * through buildReparent, run the whole command and compare boxes on screen in both layouts; the
 * others call the builder directly with wished values or a matrix and check the actions. A map of
 * base values travels from one call to the next, so the base layout has to be built before the
 * narrow one. The builder works on the layout that the scene is set to, so tests covering both
 * switch the scene around the calls.
 */
#include "testregistry.h"

#include "tst_groupingfixture.h"

#include "commands/muelementcommandaction.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mukeyvalue.h"
#include "model/animation/mumotionpath.h"
#include "model/animation/mumotionpathkeyframe.h"
#include "model/elements/muanchorpoint.h"

#include <QtTest>

using namespace LayoutTest;

namespace {

// Gives the geometry edit only if the command holds exactly one. A command built for both layouts
// has two and gives null, so narrowLayoutOwnValues picks its edit by position instead.
MUElementCommandAction *geometryOf(MUCommand &command)
{
    const QList<MUCommandAction *> lsActions = actionsOf(command, MUElementCommandAction::ChangeGeometry);
    return lsActions.size() == 1 ? static_cast<MUElementCommandAction *>(lsActions.first()) : nullptr;
}

// A missing edit or property gives NaN, not 0, so it cannot pass for a value of 0.0 such as
// shareOfEmptyParentStaysFinite expects.
double geometryValue(MUCommand &command, MU::ElementProperty eProperty)
{
    MUElementCommandAction *pGeometry = geometryOf(command);
    MUCmdParam *pParam = pGeometry ? pGeometry->getChangeGeometryPropertyParam(eProperty) : nullptr;
    return pParam ? pParam->getAsDouble() : qQNaN();
}

// Parameter 4 holds the ids of the properties that the edit rewrites. No edit at all and an edit
// without properties both come out as an empty list, so a test that has to tell them apart must
// look at the action ids too.
QList<int> geometryProperties(MUCommand &command)
{
    MUElementCommandAction *pGeometry = geometryOf(command);
    return pGeometry && pGeometry->m_lsParams.size() > 4 ? pGeometry->m_lsParams.at(4)->getAsIntList() : QList<int>();
}

// A keyframe of the property on the element's animation of the layout
// (made when missing), with the key values given at 0, 1000, 2000 ms.
MUKeyframe *addKeyframe(Fixture &fixture, MUElement *pElement, LayoutKey layout, MU::ElementProperty eProperty,
                        const QList<QVariant> &lsValues)
{
    if (!fixture.pTimeline->getAnimation(pElement, layout))
        fixture.pTimeline->addAnimation(new MUAnimation(pElement), layout);
    MUKeyframe *pKeyframe = MUKeyframe::createKeyframe(eProperty, pElement, layout);
    // The place in the list sets the time: {50.0, 80.0} gives 50 at 0 ms and 80 at 1000 ms.
    for (int i = 0; i < lsValues.size(); ++i)
        pKeyframe->addKeyValue(new MUKeyValue(i * 1000, lsValues.at(i)), QEasingCurve::Linear, true);
    fixture.pTimeline->addPropAnimation(pElement, pKeyframe, layout);
    return pKeyframe;
}

// Redo, undo, redo and destruction, done or undone, leave the saved project
// as it should be and destroy no model object.
QString roundTrip(Fixture &fixture, MUCommand *pCommand, MUElement *pElement, int nFlags)
{
    int nDestroyed = 0;
    const QMetaObject::Connection connection =
        QObject::connect(pElement, &QObject::destroyed, [&nDestroyed] { ++nDestroyed; });
    const QString strError = checkRedoUndoRedo(fixture.document, pCommand, nFlags);
    // The lambda holds a reference to the local counter, so the connection may not outlive this
    // function.
    QObject::disconnect(connection);
    if (!strError.isEmpty())
        return strError;
    return nDestroyed == 0 ? QString() : QStringLiteral("the element was destroyed");
}

// The moves a grouping makes: the element goes under the new parent and
// keeps its place in every layout, base layout first.
MUCommand *buildReparent(Fixture &fixture, MUElement *pElement, MUElement *pNewParent)
{
    auto *pCommand = new MUCommand(&fixture.document, QStringLiteral("Group"), nullptr, nullptr);
    // Nothing below carries out the move, so the element stays under this parent while the values
    // are worked out, and the sizes and offsets are read from the tree as it is before the command
    // runs.
    MUElement *pOldParent = pElement->getParent();
    auto *pMove = new MUCommandAction(MUCommandAction::MoveElementToParent, nullptr, 5, false);
    pMove->m_lsParams << new MUCmdParam(pElement, false) << new MUCmdParam(pOldParent, false) << new MUCmdParam(-1)
                      << new MUCmdParam(pNewParent, false) << new MUCmdParam(-1);
    pCommand->addAction(pMove);
    // Declared outside the loop: the pass for the base layout fills it, and the pass for the
    // narrow layout compares its values with it to decide what is still inherited.
    QMap<int, double> mapBase;
    for (const LayoutKey &layout : qAsConst(fixture.vLayouts)) {
        // Sizes, offsets and transforms below are those of the layout the scene is in, so this has
        // to come first in the pass.
        fixture.pScene->setCurrentLayoutID(layout);
        MUElement *pAncestor = pElement->getCommonAncestor(pNewParent);
        QPointF ptShift = pOldParent->getContentOffsetToElement(pNewParent, pAncestor);
        // The transform the element must have under the new parent to look the same: it takes up
        // the rotation and scale that differ between the two parents, while ptShift carries the
        // offset between their contents.
        MUMatrix4x4 transform = pElement->getTransformMatrixWhenReparent(pNewParent, ptShift, pAncestor);
        // The two parent sizes let the builder convert percent shares and right or bottom offsets,
        // which depend on the size of the parent.
        pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, pOldParent->getComputedSize(),
                                                           pNewParent->getComputedSize(), &ptShift, nullptr,
                                                           &transform);
    }
    // Callers rely on the scene being back in the base layout; reparentAndCompare checks it.
    fixture.pScene->setCurrentLayoutID(kBase);
    return pCommand;
}

// Keyframes of the element's position, size, rotation and motion path in
// every layout, whose keys at 0 ms hold the values the element shows.
void animateInPlace(Fixture &fixture, MUElement *pElement)
{
    for (const LayoutKey &layout : qAsConst(fixture.vLayouts)) {
        fixture.pScene->setCurrentLayoutID(layout);
        const MU::CoordinateType eAnchor = pElement->getCoordinateType();
        // An element anchored to the right or the bottom stores its offset from that edge, so the
        // Right or Bottom property has to be animated in place of Left or Top.
        const bool bRight = eAnchor == MU::TopRight || eAnchor == MU::BottomRight;
        const bool bBottom = eAnchor == MU::BottomRight || eAnchor == MU::BottomLeft;
        const QList<MU::ElementProperty> lsProperties {bRight ? MU::PropRight : MU::PropLeft,
                                                       bBottom ? MU::PropBottom : MU::PropTop, MU::PropWidth,
                                                       MU::PropHeight, MU::PropRotateZ};
        for (MU::ElementProperty eProperty : lsProperties) {
            const double dNow =
                pElement->property(MUKeyframe::getPropertyNameByType(eProperty).constData()).toDouble();
            // The added 0.05 makes the second key differ from the first even for a value of 0, so
            // the animation is not constant there. A left of 30 gives keys 30 and 33.05.
            addKeyframe(fixture, pElement, layout, eProperty, {dNow, dNow * 1.1 + 0.05});
        }
        // X and Y translation have no keyframes of their own here; the motion path carries both,
        // with its start at the present translation.
        const QPointF ptNow = pElement->getTranslateXY();
        auto *pPath = new MUMotionPathKeyframe(pElement, layout);
        pPath->getMotionPath()->addAnchorPoint(0, new MUAnchorPoint(ptNow, ptNow, ptNow + QPointF(10, 0), 0));
        pPath->getMotionPath()->addAnchorPoint(
            1, new MUAnchorPoint(ptNow + QPointF(30, 10), ptNow + QPointF(20, 10), ptNow + QPointF(30, 10), 1000));
        pPath->addKeyValue(new MUKeyValue(0, ptNow), QEasingCurve::Linear, true);
        pPath->addKeyValue(new MUKeyValue(1000, ptNow + QPointF(30, 10)), QEasingCurve::Linear, true);
        fixture.pTimeline->addPropAnimation(pElement, pPath, layout);
    }
    fixture.pScene->setCurrentLayoutID(kBase);
}

// Where the new parent stands in relation to the old one. reparentAndCompare makes the tree from
// it, and Siblings is handled by the default branch of its switch.
enum Placement { Siblings = 0, NewParentInTurnedGroup = 1, OntoScene = 2, IntoChildOfOldParent = 3 };

} // namespace

class TestLayoutGrouping : public QObject
{
    Q_OBJECT
private:
    // Not a slot, so Qt Test does not run it by itself. It fetches the row of whichever test
    // function calls it.
    void reparentAndCompare(bool bAnimated);

private slots:
    void reparentKeepsSceneBoxes_data();
    void reparentKeepsSceneBoxes();
    void animatedReparentKeepsSceneBoxes_data();
    void animatedReparentKeepsSceneBoxes();
    void emptyValuesStillEditGeometry_data();
    void emptyValuesStillEditGeometry();
    void rightAnchoredLeft();
    void percentLeftBetweenParents();
    void translateXYShiftPathOnce();
    void narrowLayoutOwnValues_data();
    void narrowLayoutOwnValues();
    void twoOwnValuesOneInheritanceChange();
    void transformChanges_data();
    void transformChanges();
    void shareOfEmptyParentStaysFinite();
    void unitValuesStayWhole();
    void missingSceneAppendsNothing();
};

void TestLayoutGrouping::reparentKeepsSceneBoxes_data()
{
    QTest::addColumn<Box>("boxOld");
    QTest::addColumn<Box>("boxNew");
    QTest::addColumn<Box>("boxElement");
    QTest::addColumn<int>("nPlacement");

    const Box old(100, 80, 300, 200);
    const Box neu(420, 300, 240, 160);
    const Box el(30, 20, 80, 50);
    const auto px = MU::UnitPx;
    const auto pc = MU::UnitPercent;
    const auto au = MU::UnitAuto;

    QTest::newRow("px, plain parents") << old << neu << el << int(Siblings);
    // Box(el) is a copy, so the calls chained to it leave the shared el as it is for the rows
    // below.
    QTest::newRow("all in %") << old << neu << Box(el).units(pc, pc, pc, pc) << int(Siblings);
    QTest::newRow("right anchored") << old << neu << Box(el).anchor(MU::TopRight) << int(Siblings);
    QTest::newRow("bottom right, x in %") << old << neu << Box(el).anchor(MU::BottomRight).units(pc, px, px, px)
                                          << int(Siblings);
    QTest::newRow("bottom left, border, size in %")
        << old << neu << Box(el).anchor(MU::BottomLeft).units(px, pc, pc, pc).border(4) << int(Siblings);
    QTest::newRow("right anchored, border, width in %")
        << old << neu << Box(el).anchor(MU::TopRight).units(px, px, pc, px).border(5) << int(Siblings);
    QTest::newRow("auto width") << old << neu << Box(el).units(px, px, au, px).border(3) << int(Siblings);
    QTest::newRow("auto height, % width") << old << neu << Box(el).units(px, px, pc, au) << int(Siblings);
    QTest::newRow("element turned and stretched")
        << old << neu << Box(el).rotate(30).scale(1.5, 0.7).translate(12, -5) << int(Siblings);
    // Turned parents are scaled by the same factor in x and y throughout this table. Uneven scale
    // combined with rotation can shear the element, and a shear cannot be written as one rotation
    // plus one scale.
    QTest::newRow("old parent turned and scaled")
        << Box(old).rotate(25).scale(1.3, 1.3).border(2) << neu << el << int(Siblings);
    QTest::newRow("new parent turned and scaled, border")
        << old << Box(neu).rotate(-40).scale(0.8, 0.8).border(6) << Box(el).rotate(10) << int(Siblings);
    QTest::newRow("both parents turned, element anchored right in %")
        << Box(old).rotate(15).scale(1.2, 1.2).anchor(MU::BottomRight)
        << Box(neu).rotate(-70).scale(0.9, 0.9).units(pc, pc, px, px)
        << Box(el).rotate(-20).scale(1.1, 0.6).anchor(MU::TopRight).units(pc, pc, pc, px) << int(Siblings);
    // Uneven scale of the parents is tried here without rotation, which leaves a result that scale
    // and offset alone can express.
    QTest::newRow("stretched parents, nothing turned")
        << Box(old).scale(1.5, 0.6) << Box(neu).scale(0.5, 2).border(3) << Box(el).scale(1.2, 1) << int(Siblings);
    QTest::newRow("new parent inside a turned group")
        << Box(old).rotate(5) << Box(40, 30, 120, 90).rotate(-30).anchor(MU::BottomRight) << Box(el).rotate(45)
        << int(NewParentInTurnedGroup);
    // The scene itself is the new parent, so the box given for a new parent is not used in this
    // row.
    QTest::newRow("out of a turned group onto the scene")
        << Box(old).rotate(35).scale(0.7, 0.7).border(4) << neu << Box(el).units(pc, pc, pc, pc).rotate(-15)
        << int(OntoScene);
    QTest::newRow("into a turned child of the old parent")
        << Box(old).rotate(-10).border(2) << Box(150, 60, 100, 120).rotate(50).scale(1.4, 1.4).border(3)
        << Box(el).anchor(MU::BottomLeft).units(pc, pc, px, px) << int(IntoChildOfOldParent);
}

// The element and its child keep their boxes on screen, in both layouts,
// after the move; undo brings back the saved project exactly.
void TestLayoutGrouping::reparentKeepsSceneBoxes()
{
    reparentAndCompare(false);
}

void TestLayoutGrouping::animatedReparentKeepsSceneBoxes_data()
{
    reparentKeepsSceneBoxes_data();
}

// The same with the element animated in both layouts, its keys at 0 ms
// holding its present values: after the command the timeline shows the
// shifted keys, which must put the element where the geometry edit does.
void TestLayoutGrouping::animatedReparentKeepsSceneBoxes()
{
    reparentAndCompare(true);
}

void TestLayoutGrouping::reparentAndCompare(bool bAnimated)
{
    QFETCH(Box, boxOld);
    QFETCH(Box, boxNew);
    QFETCH(Box, boxElement);
    QFETCH(int, nPlacement);

    Fixture fixture;
    MUElement *pOld = fixture.add(MU::ElementDiv, nullptr, boxOld, QStringLiteral("Old"));
    MUElement *pNew = nullptr;
    switch (nPlacement) {
    case NewParentInTurnedGroup: {
        MUElement *pGroup = fixture.add(MU::ElementGroup, nullptr, Box(380, 260, 300, 250).rotate(20).scale(1.1, 1.1),
                                        QStringLiteral("Group"));
        pNew = fixture.add(MU::ElementDiv, pGroup, boxNew, QStringLiteral("New"));
        break;
    }
    case OntoScene:
        pNew = fixture.pScene;
        break;
    case IntoChildOfOldParent:
        pNew = fixture.add(MU::ElementDiv, pOld, boxNew, QStringLiteral("New"));
        break;
    default:
        pNew = fixture.add(MU::ElementDiv, nullptr, boxNew, QStringLiteral("New"));
        break;
    }
    MUElement *pElement = fixture.add(MU::ElementDiv, pOld, boxElement, QStringLiteral("Element"));
    // The child is not moved itself. Its box shows whether the element still passes on the same
    // rotation and scale to what is inside it.
    MUElement *pChild = fixture.add(MU::ElementDiv, pElement, Box(10, 5, 20, 15).rotate(5), QStringLiteral("Child"));
    // The animation must be there before the boxes and the saved project are taken, as both serve
    // as the state to return to.
    if (bAnimated)
        animateInPlace(fixture, pElement);

    const QList<MUElement *> lsWatched {pElement, pChild};
    const QVector<QRectF> vBefore = fixture.sceneBoxes(lsWatched);
    // Taken before the command is built, so the comparison after undo would also show a change
    // that building it had left behind.
    const QJsonObject joBefore = savedProject(fixture.document);

    MUCommand *pCommand = buildReparent(fixture, pElement, pNew);
    // Building must not carry anything out: the element is still under the old parent and the
    // scene in the base layout.
    QCOMPARE(pElement->getParent(), pOld);
    QCOMPARE(fixture.pScene->getCurrentLayoutID(), kBase);

    pCommand->redo();
    QCOMPARE(pElement->getParent(), pNew);
    QString strError = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched));
    QVERIFY2(strError.isEmpty(), qPrintable(strError));

    pCommand->undo();
    QCOMPARE(pElement->getParent(), pOld);
    QVERIFY(savedProject(fixture.document) == joBefore);
    strError = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched), 1e-9);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));

    strError = roundTrip(fixture, pCommand, pElement, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestLayoutGrouping::emptyValuesStillEditGeometry_data()
{
    QTest::addColumn<bool>("bNarrow");
    QTest::newRow("base layout") << false;
    QTest::newRow("narrow layout") << true;
}

// With no wished value at all the builder still adds one geometry edit, with an empty list of
// properties.
void TestLayoutGrouping::emptyValuesStillEditGeometry()
{
    QFETCH(bool, bNarrow);
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(10, 10, 50, 50), QStringLiteral("E"));
    // Gives the narrow layout one flag of its own. The narrow edit must still list no flags, as it
    // carries the properties that depart through this call and opacity is not among them.
    pElement->setInherit(MU::PropOpacity, false, kNarrow);
    fixture.pScene->setCurrentLayoutID(bNarrow ? kNarrow : kBase);
    MUCommand command(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    command.createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                     QMap<int, double>());
    QCOMPARE(ids(command), QList<int>{MUElementCommandAction::ChangeGeometry});
    MUElementCommandAction *pGeometry = geometryOf(command);
    QCOMPARE(pGeometry->m_lsParams.size(), 5);
    QCOMPARE(pGeometry->m_lsParams.at(0)->getAsElement(), pElement);
    QCOMPARE(pGeometry->m_lsParams.at(1)->getAsInt(), bNarrow ? 1 : 0);
    QCOMPARE(pGeometry->m_lsParams.at(4)->getAsIntList(), QList<int>());
    // Outside the base layout nothing departs; in it the flags stay.
    QCOMPARE(pGeometry->m_lsParams.at(3)->getAsMapInherits(),
             (bNarrow ? QMap<int, bool>() : pElement->getInherits(kBase)));
    QVERIFY(mapBase.isEmpty());
    QVERIFY(!pGeometry->skipFirstRedo);
    QCOMPARE(pGeometry->m_pDocument, &fixture.document);
}

// Right-anchored, 100 px wide, Left 10 in a parent 400 px wide: a right
// offset of 290; the Right keys move by 290 minus the present offset.
void TestLayoutGrouping::rightAnchoredLeft()
{
    Fixture fixture;
    MUElement *pElement =
        fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 100, 60).anchor(MU::TopRight), QStringLiteral("E"));
    // The present offset from the right edge is 50, so the shift is 290 - 50 = 240: the keys 50
    // and 80 become 290 and 320.
    pElement->setPositionX(50, kBase);
    MUKeyframe *pRight = addKeyframe(fixture, pElement, kBase, MU::PropRight, {50.0, 80.0});

    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(400, 300),
                                                       QMap<int, double>{{MU::PropLeft, 10.0}});
    // 27 is the id of the action that changes one key value; its parameters are the keyframe, the
    // key and then the new value. The key changes come ahead of the geometry edit.
    QCOMPARE(ids(*pCommand), (QList<int>{27, 27, MUElementCommandAction::ChangeGeometry}));
    // The edit names the property as Left though the number it carries is an offset from the
    // right, while the keyframe uses Right. The number has to be read together with the anchor.
    QCOMPARE(geometryProperties(*pCommand), QList<int>{MU::PropLeft});
    QCOMPARE(geometryValue(*pCommand, MU::PropLeft), 290.0);
    // The map keeps the stored value 290, not the wished Left of 10, so a narrow layout is
    // compared in the same terms.
    QCOMPARE(mapBase, (QMap<int, double>{{MU::PropLeft, 290.0}}));
    const QList<MUCommandAction *> lsKeys = actionsOf(*pCommand, 27);
    QCOMPARE(lsKeys.at(0)->m_lsParams.at(0)->getAsKeyframeAnimation(), pRight);
    QCOMPARE(lsKeys.at(0)->m_lsParams.at(1)->getAsKeyValueAnimation(), pRight->getKeyValues().at(0));
    QCOMPARE(lsKeys.at(0)->m_lsParams.at(2)->getAsVariant().toDouble(), 290.0);
    QCOMPARE(lsKeys.at(1)->m_lsParams.at(2)->getAsVariant().toDouble(), 320.0);
    QCOMPARE(lsKeys.at(1)->m_lsParams.at(3)->getAsVariant().toDouble(), 320.0);

    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QCOMPARE(pElement->getPositionX(kBase), 290.0);
    QCOMPARE(pRight->getKeyValues().at(1)->getValue().toDouble(), 320.0);
}

// Left in %, from a parent 200 px wide to one 400 px wide: the stored share
// is the new left over 400; each key k becomes (k x 200 + d) / 400.
void TestLayoutGrouping::percentLeftBetweenParents()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40).units(MU::UnitPercent, MU::UnitPx,
                                                                                       MU::UnitPx, MU::UnitPx),
                                      QStringLiteral("E"));
    // A share is stored as a fraction: 0.25 of 200 px puts the element at 50 px.
    pElement->setPositionX(0.25, kBase);
    MUKeyframe *pLeft = addKeyframe(fixture, pElement, kBase, MU::PropLeft, {0.25, 0.5});

    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(200, 100), QSizeF(400, 100),
                                                       QMap<int, double>{{MU::PropLeft, 100.0}});
    QCOMPARE(ids(*pCommand), (QList<int>{27, 27, MUElementCommandAction::ChangeGeometry}));
    // 100 / 400 is again 0.25: the share is unchanged although the left edge goes from 50 to 100
    // px.
    QCOMPARE(geometryValue(*pCommand, MU::PropLeft), 0.25);
    // d = 100 - 0.25 x 200 = 50.
    const QList<MUCommandAction *> lsKeys = actionsOf(*pCommand, 27);
    // The first key gives (0.25 x 200 + 50) / 400 = 0.25 and the second (0.5 x 200 + 50) / 400 =
    // 0.375.
    QCOMPARE(lsKeys.at(0)->m_lsParams.at(2)->getAsVariant().toDouble(), 0.25);
    QCOMPARE(lsKeys.at(1)->m_lsParams.at(2)->getAsVariant().toDouble(), 0.375);
    QCOMPARE(lsKeys.at(1)->m_lsParams.at(1)->getAsKeyValueAnimation(), pLeft->getKeyValues().at(1));

    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QCOMPARE(pLeft->getKeyValues().at(1)->getValue().toDouble(), 0.5);
}

// Translate X and Y move the motion path once: one key-value change per key
// and one anchor change per anchor, but two geometry values.
void TestLayoutGrouping::translateXYShiftPathOnce()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40).translate(3, 4), QStringLiteral("E"));
    if (!fixture.pTimeline->getAnimation(pElement, kBase))
        fixture.pTimeline->addAnimation(new MUAnimation(pElement), kBase);
    auto *pKeyframe = new MUMotionPathKeyframe(pElement, kBase);
    MUMotionPath *pPath = pKeyframe->getMotionPath();
    pPath->addAnchorPoint(0, new MUAnchorPoint(QPointF(3, 4), QPointF(3, 4), QPointF(20, 4), 0));
    pPath->addAnchorPoint(1, new MUAnchorPoint(QPointF(100, 50), QPointF(80, 50), QPointF(100, 50), 1000));
    pKeyframe->addKeyValue(new MUKeyValue(0, QPointF(3, 4)), QEasingCurve::Linear, true);
    pKeyframe->addKeyValue(new MUKeyValue(1000, QPointF(100, 50)), QEasingCurve::Linear, true);
    fixture.pTimeline->addPropAnimation(pElement, pKeyframe, kBase);

    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    // The shift is (13, 24) - (3, 4) = (10, 20), and it is added to the keys and to the three
    // points of an anchor.
    pCommand->createActionsToLayoutElementWhenGrouping(
        pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
        QMap<int, double>{{MU::PropTranslateX, 13.0}, {MU::PropTranslateY, 24.0}});
    // 32 is the id of the action that changes an anchor. Shifting the path once for X and once for
    // Y would give eight key and anchor changes in place of four.
    QCOMPARE(ids(*pCommand), (QList<int>{27, 27, 32, 32, MUElementCommandAction::ChangeGeometry}));
    QCOMPARE(geometryProperties(*pCommand), (QList<int>{MU::PropTranslateX, MU::PropTranslateY}));
    QCOMPARE(geometryValue(*pCommand, MU::PropTranslateX), 13.0);
    QCOMPARE(geometryValue(*pCommand, MU::PropTranslateY), 24.0);
    const QList<MUCommandAction *> lsKeys = actionsOf(*pCommand, 27);
    QCOMPARE(lsKeys.at(1)->m_lsParams.at(2)->getAsVariant().toPointF(), QPointF(110, 70));
    const QList<MUCommandAction *> lsAnchors = actionsOf(*pCommand, 32);
    QCOMPARE(lsAnchors.at(0)->m_lsParams.at(0)->getAsMotionPath(), pPath);
    // Parameters 2, 3 and 4 are the points of the anchor in the order the constructor takes them:
    // (3, 4) goes to (13, 24), (20, 4) to (30, 24), and in the second anchor (80, 50) to (90, 70).
    QCOMPARE(lsAnchors.at(0)->m_lsParams.at(2)->getAsPointF(), QPointF(13, 24));
    QCOMPARE(lsAnchors.at(0)->m_lsParams.at(4)->getAsPointF(), QPointF(30, 24));
    QCOMPARE(lsAnchors.at(1)->m_lsParams.at(3)->getAsPointF(), QPointF(90, 70));

    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QCOMPARE(pPath->getAnchorPoints().at(1)->getPosition(), QPointF(110, 70));
}

void TestLayoutGrouping::narrowLayoutOwnValues_data()
{
    QTest::addColumn<double>("dNarrowLeft");
    QTest::addColumn<bool>("bOwn");
    // 0.000004 px away from the base value of 10: the comparison has to allow for such a small
    // difference, or rounding would cut the inheritance.
    QTest::newRow("same as the base") << 10.000004 << false;
    QTest::newRow("own value") << 30.0 << true;
}

// Outside the base layout a value equal to the base one keeps inheriting;
// another one becomes the layout's own, for the element and its animation.
void TestLayoutGrouping::narrowLayoutOwnValues()
{
    QFETCH(double, dNarrowLeft);
    QFETCH(bool, bOwn);
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40), QStringLiteral("E"));
    // Keys exist in the narrow layout only, so the first call, for the base layout, adds its
    // geometry edit and no key changes.
    MUKeyframe *pNarrowLeft = addKeyframe(fixture, pElement, kNarrow, MU::PropLeft, {0.0, 5.0});
    MUAnimation *pNarrowAnimation = fixture.pTimeline->getAnimation(pElement, kNarrow);

    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    fixture.pScene->setCurrentLayoutID(kBase);
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                       QMap<int, double>{{MU::PropLeft, 10.0}});
    // The map now holds Left = 10 from the base call, and the second call compares its own value
    // with it.
    fixture.pScene->setCurrentLayoutID(kNarrow);
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                       QMap<int, double>{{MU::PropLeft, dNarrowLeft}});
    fixture.pScene->setCurrentLayoutID(kBase);

    // The narrow keys are shifted in both rows; whether the value is inherited decides only on the
    // extra action at the end.
    QList<int> lsWanted {MUElementCommandAction::ChangeGeometry, 27, 27, MUElementCommandAction::ChangeGeometry};
    if (bOwn)
        lsWanted << MUCommandAction::ChangeAnimationInherits;
    QCOMPARE(ids(*pCommand), lsWanted);
    MUCommandAction *pNarrowGeometry = pCommand->getActions().at(3);
    QCOMPARE(pNarrowGeometry->m_lsParams.at(1)->getAsInt(), 1);
    // The map names the properties that depart, with false for not inherited; it is empty if the
    // value matches the base.
    QCOMPARE(pNarrowGeometry->m_lsParams.at(3)->getAsMapInherits(),
             (bOwn ? QMap<int, bool>{{MU::PropLeft, false}} : QMap<int, bool>()));
    if (bOwn) {
        MUCommandAction *pInherit = pCommand->getActions().last();
        QCOMPARE(pInherit->m_lsParams.at(0)->getAsAnimation(), pNarrowAnimation);
        QCOMPARE(pInherit->m_lsParams.at(1)->getAsMapInherits(), (QMap<int, bool>{{MU::PropLeft, false}}));
    }
    Q_UNUSED(pNarrowLeft);

    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// Left and Top both depart in one layout: one inheritance change for the
// animation, carrying both.
void TestLayoutGrouping::twoOwnValuesOneInheritanceChange()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40), QStringLiteral("E"));
    // Two keyframes but one animation, so a change made per property would show up as two actions.
    addKeyframe(fixture, pElement, kNarrow, MU::PropLeft, {0.0});
    addKeyframe(fixture, pElement, kNarrow, MU::PropTop, {0.0});

    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    fixture.pScene->setCurrentLayoutID(kBase);
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                       QMap<int, double>{{MU::PropLeft, 10.0}, {MU::PropTop, 20.0}});
    fixture.pScene->setCurrentLayoutID(kNarrow);
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                       QMap<int, double>{{MU::PropLeft, 30.0}, {MU::PropTop, 40.0}});
    fixture.pScene->setCurrentLayoutID(kBase);
    const QList<MUCommandAction *> lsInherits = actionsOf(*pCommand, MUCommandAction::ChangeAnimationInherits);
    QCOMPARE(lsInherits.size(), 1);
    QCOMPARE(lsInherits.first()->m_lsParams.at(1)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropLeft, false}, {MU::PropTop, false}}));
    // The inheritance change closes the list, after the geometry edits of both layouts.
    QCOMPARE(pCommand->getActions().last(), lsInherits.first());

    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QVERIFY(!pElement->isInherit(MU::PropLeft, kNarrow));
    QVERIFY(!pElement->isInherit(MU::PropTop, kNarrow));
}

// The element in the test starts with a translation of (5, 6), no rotation and a scale of 1.5, so
// 5.0 and 0.0 in a row mean no change.
void TestLayoutGrouping::transformChanges_data()
{
    QTest::addColumn<double>("dTranslateX");
    QTest::addColumn<double>("dRotate");
    QTest::addColumn<QList<int>>("lsWanted");
    QTest::newRow("translation only") << 25.0 << 0.0 << QList<int>{MU::PropTranslateX};
    QTest::newRow("rotation only") << 5.0 << 30.0 << QList<int>{MU::PropRotateZ};
    QTest::newRow("both") << 25.0 << -30.0 << QList<int>{MU::PropRotateZ, MU::PropTranslateX};
    QTest::newRow("nothing") << 5.0 << 0.0 << QList<int>{};
}

// Only the components that really differ are rewritten.
void TestLayoutGrouping::transformChanges()
{
    QFETCH(double, dTranslateX);
    QFETCH(double, dRotate);
    QFETCH(QList<int>, lsWanted);
    Fixture fixture;
    MUElement *pElement =
        fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40).translate(5, 6).scale(1.5, 1.5), QStringLiteral("E"));
    // The y translation of 6 and the scale of 1.5 repeat the element's own values, so an edit of
    // either would be a rounding error taken for a change.
    MUMatrix4x4 transform;
    transform.translate(dTranslateX, 6, 0);
    transform.rotateZ(dRotate);
    transform.scale(1.5, 1.5, 1);
    MUCommand command(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    command.createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600), nullptr,
                                                     nullptr, &transform);
    QCOMPARE(geometryProperties(command), lsWanted);
    // The values are worked back out of a matrix, so they are compared with a limit rather than
    // exactly.
    if (lsWanted.contains(MU::PropRotateZ))
        QVERIFY(qAbs(geometryValue(command, MU::PropRotateZ) - dRotate) < 1e-4);
    if (lsWanted.contains(MU::PropTranslateX))
        QVERIFY(qAbs(geometryValue(command, MU::PropTranslateX) - dTranslateX) < 1e-4);
}

// A share of a parent that has no width cannot be worked out: the value
// stored stays a number.
void TestLayoutGrouping::shareOfEmptyParentStaysFinite()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40).units(MU::UnitPercent, MU::UnitPx,
                                                                                       MU::UnitPercent, MU::UnitPx),
                                      QStringLiteral("E"));
    pElement->setPositionX(0.1, kBase);
    MUKeyframe *pLeft = addKeyframe(fixture, pElement, kBase, MU::PropLeft, {0.1, 0.2});
    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    // The new parent is 0 x 0, so a plain division, 50 / 0 or 40 / 0, would store infinity in the
    // project.
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(0, 0),
                                                       QMap<int, double>{{MU::PropLeft, 50.0}, {MU::PropWidth, 40.0}});
    QCOMPARE(geometryValue(*pCommand, MU::PropLeft), 0.0);
    QCOMPARE(geometryValue(*pCommand, MU::PropWidth), 0.0);
    for (MUCommandAction *pAction : actionsOf(*pCommand, 27)) {
        QVERIFY(qIsFinite(pAction->m_lsParams.at(2)->getAsVariant().toDouble()));
        QVERIFY(qIsFinite(pAction->m_lsParams.at(3)->getAsVariant().toDouble()));
    }
    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QCOMPARE(pLeft->getKeyValues().at(0)->getValue().toDouble(), 0.1);
}

// Coordinate type and units are whole numbers in the geometry edit.
void TestLayoutGrouping::unitValuesStayWhole()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40), QStringLiteral("E"));
    auto *pCommand = new MUCommand(&fixture.document, QString(), nullptr, nullptr);
    QMap<int, double> mapBase;
    // Wished values come as doubles whatever the property. 90 is used as a bare number for the
    // unit of x, as getUnitX shows after the redo.
    pCommand->createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(800, 600),
                                                       QMap<int, double>{{90, double(MU::UnitPercent)},
                                                                         {MU::PropCoordinateAndUnits, 2.0}});
    MUElementCommandAction *pGeometry = geometryOf(*pCommand);
    // QMap sorts by key, so the order in which the values are written above has no bearing on this
    // list.
    QCOMPARE(geometryProperties(*pCommand), (QList<int>{MU::PropCoordinateAndUnits, 90}));
    QCOMPARE(pGeometry->getChangeGeometryPropertyParam(MU::PropCoordinateAndUnits)->getType(), int(MUCmdParam::Int));
    QCOMPARE(pGeometry->getChangeGeometryPropertyParam(static_cast<MU::ElementProperty>(90))->getAsInt(),
             int(MU::UnitPercent));
    const QString strError = roundTrip(fixture, pCommand, pElement, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    QCOMPARE(pElement->getUnitX(kBase), MU::UnitPercent);
    QCOMPARE(pElement->getCoordinateType(kBase), MU::BottomRight);
}

// Two ways to have no scene: a command without a document, and a document in which none was set
// up. Both calls must leave mapBase untouched, or a later layout would be compared with values for
// which no action was built.
void TestLayoutGrouping::missingSceneAppendsNothing()
{
    Fixture fixture;
    MUElement *pElement = fixture.add(MU::ElementDiv, nullptr, Box(0, 0, 40, 40), QStringLiteral("E"));
    QMap<int, double> mapBase;
    MUCommand orphan(nullptr, QString(), nullptr, nullptr);
    orphan.createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(400, 300),
                                                    QMap<int, double>{{MU::PropLeft, 10.0}});
    QVERIFY(orphan.getActions().isEmpty());
    // Declared ahead of the command that points to it, so it is destroyed after it.
    MUDocument empty;
    MUCommand noScene(&empty, QString(), nullptr, nullptr);
    noScene.createActionsToLayoutElementWhenGrouping(pElement, mapBase, QSizeF(800, 600), QSizeF(400, 300),
                                                     QMap<int, double>{{MU::PropLeft, 10.0}});
    QVERIFY(noScene.getActions().isEmpty());
    QVERIFY(mapBase.isEmpty());
}

MUREL_TEST(TestLayoutGrouping)
#include "tst_grouping.moc"
