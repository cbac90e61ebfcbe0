/*
 * Tests the command that MUCommand::createActionsToDragElement builds when elements are dropped
 * beside or inside a target. A test fills a DragFixture with named elements, lets drag() build the
 * command without running it, and checks the ids and parameters of the resulting actions. Where
 * the effect matters too, it runs redo and undo by hand, compares child order, selection or boxes
 * on screen, and hands the command to roundTrip as its last step. Tests that do not run the
 * command keep it in a unique_ptr instead.
 */
#include "testregistry.h"

#include "tst_groupingfixture.h"

#include "commands/muelementcommandaction.h"

#include <QtTest>

#include <memory>

using namespace LayoutTest;

namespace {

// Elements by name, built on the shared two-layout fixture.
struct DragFixture : Fixture {
    // Also the list of elements that roundTrip watches, so one added through add() directly would
    // escape the destruction check. Names have to be unique within a test: a second element of the
    // same name replaces the first entry.
    QMap<QString, MUElement *> mapElements;

    MUElement *make(const QString &strName, MUElement *pParent = nullptr, const Box &box = Box(20, 20, 60, 40),
                    MU::ElementType eType = MU::ElementDiv)
    {
        MUElement *pElement = add(eType, pParent, box, strName);
        mapElements.insert(strName, pElement);
        return pElement;
    }
    // An unknown name gives null, as QMap::value returns a default pointer, so a misspelt name
    // reaches the builder as a null element instead of failing here.
    MUElement *at(const QString &strName) const { return mapElements.value(strName); }
    QList<MUElement *> list(const QStringList &lsNames) const
    {
        QList<MUElement *> lsElements;
        for (const QString &strName : lsNames)
            lsElements << at(strName);
        return lsElements;
    }
    QStringList childNames(MUElement *pParent) const
    {
        QStringList lsNames;
        for (MUElement *pChild : pParent->getChildren())
            lsNames << pChild->getName();
        return lsNames;
    }
    // Builds the command and leaves it undone. The caller has to see to its destruction, by
    // passing it to roundTrip or by holding it in a unique_ptr. An empty target name becomes a
    // null target, which is how the row without a target is made.
    MUCommand *drag(const QStringList &lsNames, const QString &strTarget, int nIndicator)
    {
        auto *pCommand = new MUCommand(&document, QStringLiteral("Move Element"), nullptr, nullptr);
        pCommand->createActionsToDragElement(list(lsNames), strTarget.isEmpty() ? nullptr : at(strTarget),
                                             nIndicator);
        return pCommand;
    }
};

// Redo, undo, redo restore the saved project; destroying the command, done
// or undone, destroys no element.
QString roundTrip(DragFixture &fixture, MUCommand *pCommand, int nFlags)
{
    int nDestroyed = 0;
    QList<QMetaObject::Connection> lsConnections;
    // Watches the elements that were not dragged as well, so the loss of a target, an old parent
    // or a bystander counts too.
    for (MUElement *pElement : fixture.mapElements)
        lsConnections << QObject::connect(pElement, &QObject::destroyed, [&nDestroyed] { ++nDestroyed; });
    const QString strError = checkRedoUndoRedo(fixture.document, pCommand, nFlags);
    // Without this, elements that die later with the fixture would write to a counter that no
    // longer exists.
    for (const QMetaObject::Connection &connection : lsConnections)
        QObject::disconnect(connection);
    if (!strError.isEmpty())
        return strError;
    return nDestroyed == 0 ? QString() : QStringLiteral("an element was destroyed");
}

} // namespace

// Qt Test runs the private slots as test functions and takes the rows for a slot from the one with
// the same name plus _data. The class keeps no state: each test makes its own fixture, so tests do
// not depend on their order.
class TestLayoutDrag : public QObject
{
    Q_OBJECT
private slots:
    void nextToTarget_data();
    void nextToTarget();
    void nothingToDo_data();
    void nothingToDo();
    void beforeTargetInGroupGoesToScene();
    void intoHiddenGroup();
    void reorderKeepsLayoutAndVisibility();
    void othersAreDeselected();
    void keepsSceneBoxes_data();
    void keepsSceneBoxes();
    void layoutOfSceneRestored();
};

// nIndex counts places with the dragged element already taken out of the list, which is why the
// same drop gives different numbers for A, which stands ahead of T, and for D, which stands behind
// it.
void TestLayoutDrag::nextToTarget_data()
{
    QTest::addColumn<int>("nIndicator");
    QTest::addColumn<QString>("strDragged");
    QTest::addColumn<int>("nIndex");
    QTest::addColumn<QStringList>("lsOrder");

    // T is at 2 in A, B, T, C, D. With A out it slides to 1, so the place after it is 2.
    QTest::newRow("after: first one") << 0x01 << "A" << 2 << QStringList{"B", "T", "A", "C", "D"};
    QTest::newRow("after: last one") << 0x01 << "D" << 3 << QStringList{"A", "B", "T", "D", "C"};
    QTest::newRow("after (0x10): first one") << 0x10 << "A" << 2 << QStringList{"B", "T", "A", "C", "D"};
    QTest::newRow("before: last one") << 0x08 << "D" << 2 << QStringList{"A", "B", "D", "T", "C"};
    QTest::newRow("before: first one") << 0x08 << "A" << 1 << QStringList{"B", "A", "T", "C", "D"};
    // 0x02 next to an element on the scene (not in a group) places it before.
    QTest::newRow("before (0x02): last one") << 0x02 << "D" << 2 << QStringList{"A", "B", "D", "T", "C"};
}

// Children A, B, T, C, D of the scene; one element dropped next to T.
void TestLayoutDrag::nextToTarget()
{
    QFETCH(int, nIndicator);
    QFETCH(QString, strDragged);
    QFETCH(int, nIndex);
    QFETCH(QStringList, lsOrder);

    DragFixture fixture;
    for (const QString &strName : QStringList{"A", "B", "T", "C", "D"})
        fixture.make(strName);
    MUCommand *pCommand = fixture.drag({strDragged}, QStringLiteral("T"), nIndicator);
    // Same parent: no visibility change and no layout actions.
    QCOMPARE(ids(*pCommand), (QList<int>{MUCommandAction::SelectElement, MUCommandAction::MoveElementToParent}));
    MUCommandAction *pMove = pCommand->getActions().last();
    // The parameters are the element, its old parent, a number that is -1 here, the new parent and
    // the new index. Old and new parent are both the scene, as the drop changes the order only.
    QCOMPARE(pMove->m_lsParams.size(), 5);
    QCOMPARE(pMove->m_lsParams.at(0)->getAsElement(), fixture.at(strDragged));
    QCOMPARE(pMove->m_lsParams.at(1)->getAsElement(), static_cast<MUElement *>(fixture.pScene));
    QCOMPARE(pMove->m_lsParams.at(2)->getAsInt(), -1);
    QCOMPARE(pMove->m_lsParams.at(3)->getAsElement(), static_cast<MUElement *>(fixture.pScene));
    QCOMPARE(pMove->m_lsParams.at(4)->getAsInt(), nIndex);
    QCOMPARE(pCommand->getActions().first()->m_lsParams.at(1)->getAsBool(), true);

    pCommand->redo();
    QCOMPARE(fixture.childNames(fixture.pScene), lsOrder);
    QVERIFY(fixture.at(strDragged)->isSelected());
    // Besides preparing the check of the old order, this leaves the command undone, the state from
    // which roundTrip starts with a redo.
    pCommand->undo();
    QCOMPARE(fixture.childNames(fixture.pScene), (QStringList{"A", "B", "T", "C", "D"}));
    const QString strError = roundTrip(fixture, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// The rows are of two kinds: drops that would put the element back where it already is, and drops
// that cannot be carried out. Both have to end in an empty command.
void TestLayoutDrag::nothingToDo_data()
{
    QTest::addColumn<int>("nIndicator");
    QTest::addColumn<QStringList>("lsDragged");
    QTest::addColumn<QString>("strTarget");

    // C is at 3. With it out, the place after T is again 3, so the order would not change.
    QTest::newRow("already right after the target") << 0x01 << QStringList{"C"} << "T";
    QTest::newRow("already right before the target") << 0x08 << QStringList{"B"} << "T";
    QTest::newRow("into a group that holds it") << 0x20 << QStringList{"G1"} << "G";
    // Carrying this out would hang G below its own child and cut both off from the scene.
    QTest::newRow("group onto its own descendant") << 0x40 << QStringList{"G"} << "G1";
    QTest::newRow("the target itself") << 0x01 << QStringList{"T"} << "T";
    // The lock alone stands in the way: the same indicator is accepted for an unlocked group in
    // intoHiddenGroup.
    QTest::newRow("into a locked group") << 0x40 << QStringList{"A"} << "L";
    // This row and the next aim at a group that could take A, so the empty result has to come from
    // the indicator.
    QTest::newRow("indicator 0") << 0 << QStringList{"A"} << "G";
    QTest::newRow("no placement bit") << 0x80 << QStringList{"A"} << "G";
    QTest::newRow("no target") << 0x40 << QStringList{"A"} << "";
}

// Elements that are where the drop puts them, or cannot go there, get
// nothing, and neither does the command.
void TestLayoutDrag::nothingToDo()
{
    QFETCH(int, nIndicator);
    QFETCH(QStringList, lsDragged);
    QFETCH(QString, strTarget);

    DragFixture fixture;
    for (const QString &strName : QStringList{"A", "B", "T", "C", "D"})
        fixture.make(strName);
    MUElement *pGroup = fixture.make(QStringLiteral("G"), nullptr, Box(300, 300, 200, 200), MU::ElementGroup);
    fixture.make(QStringLiteral("G1"), pGroup);
    fixture.make(QStringLiteral("L"), nullptr, Box(10, 400, 100, 100), MU::ElementGroup)->setLocked(true);
    // Selected elsewhere: the deselection only follows a real move.
    fixture.at(QStringLiteral("D"))->setSelected(true);

    std::unique_ptr<MUCommand> pCommand(fixture.drag(lsDragged, strTarget, nIndicator));
    QCOMPARE(ids(*pCommand), QList<int>());
    QCOMPARE(fixture.pScene->getCurrentLayoutID(), kBase);
}

// 0x02 next to an element inside a group: out of the group, first on the
// scene, the target as well.
void TestLayoutDrag::beforeTargetInGroupGoesToScene()
{
    DragFixture fixture;
    fixture.make(QStringLiteral("A"));
    // Turned group and turned child: an element taken out has to get a new rotation and position
    // to stay in place on screen, so a plain offset would not pass the comparison.
    MUElement *pGroup =
        fixture.make(QStringLiteral("G"), nullptr, Box(200, 150, 300, 200).rotate(20), MU::ElementGroup);
    fixture.make(QStringLiteral("T"), pGroup, Box(10, 10, 50, 50).rotate(-10));
    fixture.make(QStringLiteral("U"), pGroup, Box(100, 80, 60, 30));
    pGroup->setSelected(true);

    const QList<MUElement *> lsWatched = fixture.list({"T", "U"});
    const QVector<QRectF> vBefore = fixture.sceneBoxes(lsWatched);
    MUCommand *pCommand = fixture.drag({"T", "U"}, QStringLiteral("T"), 0x02);
    const QList<MUCommandAction *> lsMoves = actionsOf(*pCommand, MUCommandAction::MoveElementToParent);
    QCOMPARE(lsMoves.size(), 2);
    // Both moves ask for index 0 of the scene. T goes in first, then U in front of it, so the redo
    // below gives U, T, A, G, with the dragged pair reversed.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(lsMoves.at(i)->m_lsParams.at(0)->getAsElement(), lsWatched.at(i));
        QCOMPARE(lsMoves.at(i)->m_lsParams.at(1)->getAsElement(), pGroup);
        QCOMPARE(lsMoves.at(i)->m_lsParams.at(3)->getAsElement(), static_cast<MUElement *>(fixture.pScene));
        QCOMPARE(lsMoves.at(i)->m_lsParams.at(4)->getAsInt(), 0);
    }
    // One geometry edit per moved element and layout, base layout first.
    const QList<MUCommandAction *> lsGeometry = actionsOf(*pCommand, MUElementCommandAction::ChangeGeometry);
    // Two elements in two layouts make four edits, sorted by layout and then by element: T and U
    // in the base layout, then both in the narrow one.
    QCOMPARE(lsGeometry.size(), 4);
    QCOMPARE(lsGeometry.at(0)->m_lsParams.at(0)->getAsElement(), lsWatched.at(0));
    QCOMPARE(lsGeometry.at(1)->m_lsParams.at(0)->getAsElement(), lsWatched.at(1));
    // Parameter 1 of a geometry edit is the layout number: 0 for the base layout, 1 for the narrow
    // one.
    QCOMPARE(lsGeometry.at(2)->m_lsParams.at(1)->getAsInt(), 1);
    // The group was selected before and is an old parent only: deselected.
    MUCommandAction *pLast = pCommand->getActions().last();
    QCOMPARE(pLast->m_nActionId, int(MUCommandAction::SelectElement));
    QCOMPARE(pLast->m_lsParams.at(0)->getAsElement(), pGroup);
    QCOMPARE(pLast->m_lsParams.at(1)->getAsBool(), false);

    pCommand->redo();
    QCOMPARE(fixture.childNames(fixture.pScene), (QStringList{"U", "T", "A", "G"}));
    const QString strError = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched));
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    pCommand->undo();
    QCOMPARE(fixture.childNames(pGroup), (QStringList{"T", "U"}));
    const QString strRoundTrip = roundTrip(fixture, pCommand, DestroyUndone);
    QVERIFY2(strRoundTrip.isEmpty(), qPrintable(strRoundTrip));
}

// Into a hidden group: the element is hidden with it, and the group and the
// element end up selected.
void TestLayoutDrag::intoHiddenGroup()
{
    DragFixture fixture;
    MUElement *pElement = fixture.make(QStringLiteral("E"));
    MUElement *pGroup = fixture.make(QStringLiteral("H"), nullptr, Box(300, 200, 200, 100), MU::ElementGroup);
    pGroup->setVisible(false);

    MUCommand *pCommand = fixture.drag({"E"}, QStringLiteral("H"), 0x40);
    const QList<int> lsIds = ids(*pCommand);
    QCOMPARE(lsIds.mid(0, 4), (QList<int>{MUElementCommandAction::ChangeVisible, MUCommandAction::SelectElement,
                                          MUCommandAction::SelectElement, MUCommandAction::MoveElementToParent}));
    const QList<MUCommandAction *> &lsActions = pCommand->getActions();
    QCOMPARE(lsActions.at(0)->m_lsParams.at(0)->getAsElement(), pElement);
    QCOMPARE(lsActions.at(0)->m_lsParams.at(1)->getAsBool(), false);
    QCOMPARE(lsActions.at(1)->m_lsParams.at(0)->getAsElement(), pGroup);
    QCOMPARE(lsActions.at(2)->m_lsParams.at(0)->getAsElement(), pElement);
    QCOMPARE(lsActions.at(3)->m_lsParams.at(3)->getAsElement(), pGroup);
    // An index of -1 goes with a drop as last child, where nextToTarget expects a counted place.
    QCOMPARE(lsActions.at(3)->m_lsParams.at(4)->getAsInt(), -1);
    QCOMPARE(lsIds.count(MUElementCommandAction::ChangeGeometry), 2);

    pCommand->redo();
    QCOMPARE(pElement->getParent(), pGroup);
    QVERIFY(!pElement->isVisible());
    QVERIFY(pElement->isSelected());
    QVERIFY(pGroup->isSelected());
    pCommand->undo();
    QVERIFY(pElement->isVisible());
    QVERIFY(!pGroup->isSelected());
    const QString strError = roundTrip(fixture, pCommand, DestroyDone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// Counterpart of intoHiddenGroup: X is already a child of the hidden H, so moving it behind Y
// changes the order and nothing else. A visibility or geometry change here would rewrite values
// that are right as they are.
void TestLayoutDrag::reorderKeepsLayoutAndVisibility()
{
    DragFixture fixture;
    MUElement *pGroup = fixture.make(QStringLiteral("H"), nullptr, Box(300, 200, 200, 100), MU::ElementGroup);
    fixture.make(QStringLiteral("X"), pGroup);
    fixture.make(QStringLiteral("Y"), pGroup);
    pGroup->setVisible(false);
    std::unique_ptr<MUCommand> pCommand(fixture.drag({"X"}, QStringLiteral("H"), 0x40));
    const QList<int> lsIds = ids(*pCommand);
    QVERIFY(lsIds.contains(MUCommandAction::MoveElementToParent));
    QVERIFY(!lsIds.contains(MUElementCommandAction::ChangeVisible));
    QVERIFY(!lsIds.contains(MUElementCommandAction::ChangeGeometry));
}

// Only the dragged elements, their new parents and those parents' ancestors
// stay selected; every other selected element gets its own deselection.
void TestLayoutDrag::othersAreDeselected()
{
    DragFixture fixture;
    MUElement *pOuter = fixture.make(QStringLiteral("O"), nullptr, Box(100, 100, 400, 300), MU::ElementGroup);
    MUElement *pInner = fixture.make(QStringLiteral("I"), pOuter, Box(20, 20, 200, 200), MU::ElementGroup);
    MUElement *pElement = fixture.make(QStringLiteral("E"));
    MUElement *pOther = fixture.make(QStringLiteral("X"));
    MUElement *pOtherChild = fixture.make(QStringLiteral("XC"), pOther);
    for (MUElement *pSelected : {pOuter, pInner, pElement, pOther, pOtherChild})
        pSelected->setSelected(true);

    MUCommand *pCommand = fixture.drag({"E"}, QStringLiteral("I"), 0x20);
    QList<MUElement *> lsDeselected;
    const QList<MUCommandAction *> &lsActions = pCommand->getActions();
    // Walks back over the unbroken run of selection actions at the end of the list and stops at
    // the first action of another kind, so selections made before the move are left out. XC is met
    // first, then X, and prepending restores the order X, XC.
    for (int i = lsActions.size() - 1; i >= 0 && lsActions.at(i)->m_nActionId == MUCommandAction::SelectElement; --i) {
        QCOMPARE(lsActions.at(i)->m_lsParams.at(1)->getAsBool(), false);
        lsDeselected.prepend(lsActions.at(i)->m_lsParams.at(0)->getAsElement());
    }
    // In tree order: each element, then its descendants.
    QCOMPARE(lsDeselected, (QList<MUElement *>{pOther, pOtherChild}));
    pCommand->redo();
    QVERIFY(pOuter->isSelected() && pInner->isSelected() && pElement->isSelected());
    QVERIFY(!pOther->isSelected() && !pOtherChild->isSelected());
    QCOMPARE(pElement->getParent(), pInner);
    QCOMPARE(pInner->getChildIndex(pElement), 0);
    pCommand->undo();
    QVERIFY(pOther->isSelected() && pOtherChild->isSelected());
    const QString strError = roundTrip(fixture, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestLayoutDrag::keepsSceneBoxes_data()
{
    QTest::addColumn<int>("nIndicator");
    QTest::addColumn<QString>("strTarget");
    QTest::addColumn<int>("nFlags");
    QTest::newRow("into a turned group, first") << 0x20 << "G" << int(DestroyDone);
    QTest::newRow("into a turned group, last") << 0x40 << "G" << int(DestroyUndone);
    QTest::newRow("after a child of the turned group") << 0x04 << "G1" << int(DestroyDone);
    QTest::newRow("before a child of the scaled group") << 0x08 << "S1" << int(DestroyUndone);
    QTest::newRow("out of the groups next to a scene element") << 0x01 << "A" << int(DestroyDone);
}

// Dragged out of one group and into another (or onto the scene), every
// element keeps its box on screen in both layouts.
void TestLayoutDrag::keepsSceneBoxes()
{
    QFETCH(int, nIndicator);
    QFETCH(QString, strTarget);
    QFETCH(int, nFlags);

    const auto pc = MU::UnitPercent;
    const auto px = MU::UnitPx;
    DragFixture fixture;
    fixture.make(QStringLiteral("A"), nullptr, Box(600, 40, 100, 80));
    MUElement *pTurned = fixture.make(QStringLiteral("G"), nullptr,
                                      Box(300, 250, 320, 220).rotate(-35).scale(1.2, 1.2).border(3), MU::ElementDiv);
    // The arguments of units() are x, y, width and height, so the height alone is in pixels here.
    fixture.make(QStringLiteral("G1"), pTurned, Box(30, 40, 90, 60).anchor(MU::BottomRight).units(pc, pc, pc, px));
    MUElement *pScaled = fixture.make(QStringLiteral("S"), nullptr,
                                      Box(60, 300, 200, 160).rotate(12).scale(0.7, 0.7).anchor(MU::TopRight),
                                      MU::ElementGroup);
    fixture.make(QStringLiteral("S1"), pScaled, Box(10, 10, 50, 40));
    MUElement *pSource =
        fixture.make(QStringLiteral("P"), nullptr, Box(80, 60, 260, 180).rotate(25).border(2), MU::ElementDiv);
    fixture.make(QStringLiteral("E1"), pSource, Box(20, 30, 80, 50).rotate(-15).scale(1.3, 0.8).units(pc, px, pc, pc));
    fixture.make(QStringLiteral("E2"), pSource, Box(40, 20, 70, 40).anchor(MU::BottomLeft).border(4));
    MUElement *pNested = fixture.make(QStringLiteral("E3"), pSource, Box(120, 90, 60, 60).rotate(40));
    // E3c is not dragged itself. It has to keep its box through E3, and adds no action to the
    // counts below.
    fixture.make(QStringLiteral("E3c"), pNested, Box(5, 5, 20, 20));

    // G1, S1 and A are watched too, as a drop must not shift the elements already at the
    // destination.
    const QList<MUElement *> lsWatched = fixture.list({"E1", "E2", "E3", "E3c", "G1", "S1", "A"});
    const QVector<QRectF> vBefore = fixture.sceneBoxes(lsWatched);
    MUCommand *pCommand = fixture.drag({"E1", "E2", "E3"}, strTarget, nIndicator);
    QCOMPARE(actionsOf(*pCommand, MUCommandAction::MoveElementToParent).size(), 3);
    QCOMPARE(actionsOf(*pCommand, MUElementCommandAction::ChangeGeometry).size(), 6);

    pCommand->redo();
    // Without this check the box comparison would also pass if nothing had been moved.
    for (const QString &strName : QStringList{"E1", "E2", "E3"})
        QVERIFY(fixture.at(strName)->getParent() != pSource);
    QString strError = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched));
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    pCommand->undo();
    // Undo puts the stored values back instead of working out new ones, so a limit as tight as
    // 1e-9 can hold.
    strError = compareBoxes(vBefore, fixture.sceneBoxes(lsWatched), 1e-9);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
    strError = roundTrip(fixture, pCommand, nFlags);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

// The builder visits every layout and leaves the scene in the symbol's
// current one.
void TestLayoutDrag::layoutOfSceneRestored()
{
    DragFixture fixture;
    fixture.document.getBreakpointManager()->setResponsiveMode(true);
    fixture.document.getBreakpointManager()->setCurrentId(kNarrow);
    fixture.pScene->setCurrentLayoutID(kNarrow);
    MUElement *pGroup = fixture.make(QStringLiteral("G"), nullptr, Box(300, 200, 200, 100).rotate(30),
                                     MU::ElementGroup);
    MUElement *pElement = fixture.make(QStringLiteral("E"));
    std::unique_ptr<MUCommand> pCommand(fixture.drag({"E"}, QStringLiteral("G"), 0x40));
    QCOMPARE(fixture.pScene->getCurrentLayoutID(), kNarrow);
    QCOMPARE(pElement->getCurrentLayoutID(), kNarrow);
    QCOMPARE(pGroup->getCurrentLayoutID(), kNarrow);
    const QList<MUCommandAction *> lsGeometry = actionsOf(*pCommand, MUElementCommandAction::ChangeGeometry);
    // Both layouts get their edit, base layout first, even though the narrow one is current.
    QCOMPARE(lsGeometry.size(), 2);
    QCOMPARE(lsGeometry.at(0)->m_lsParams.at(1)->getAsInt(), 0);
    QCOMPARE(lsGeometry.at(1)->m_lsParams.at(1)->getAsInt(), 1);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code that moc generates for it is
// included right after this line.
MUREL_TEST(TestLayoutDrag)
#include "tst_drag.moc"
