/*
 * Checks the action that changes geometry properties in one layout of an element, run directly or
 * through the command that wraps it. Many tests show the wide layout, let
 * prepareChangeGeometryParams record it, return to the base layout and then add values, so the run
 * must reach a layout that is not shown. The parameter row holds the element, two layout numbers,
 * a map of inherit flags, a list of property ids and, from place 5 on, one value per id. A run
 * swaps: the element takes the values and the row keeps the old ones, so redo and undo share one
 * row.
 */
#include "testregistry.h"

#include "tst_geometryfixture.h"

#include "model/document/musymbol.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresource.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

using namespace LayoutEditTest;

// The class has no fields, and every test body builds its own Fixture, so the tests share no
// elements or actions and their order does not matter.
class TestGeometryEdits : public QObject
{
    Q_OBJECT

private slots:
    void prepareFillsOnlyAFreshGeometryAction();
    void setPropertyKeepsOnePlacePerId();
    void paramIndexNeedsAPreparedGeometryAction();
    // QtTest calls the slot with the _data suffix first to fill a table, then runs the test of the
    // same name once for each row.
    void unitsAndCorners_data();
    void unitsAndCorners();
    void runsInListOrderAndStoresOldKinds();
    void inheritMapHoldsThePreviousFlags();
    void skipFirstRedoSwallowsTheFirstRun_data();
    void skipFirstRedoSwallowsTheFirstRun();
    void refusesValuesThatAreNotFinite_data();
    void refusesValuesThatAreNotFinite();
    void wrongCountChangesNothing();
    void unknownPropertyKeepsItsParameter();
    void sceneTakesTheGeometryAction();
    void symbolInstancesFollowTheShownLayout();
    void idsWithoutARunChangeNothing_data();
    void idsWithoutARunChangeNothing();
    void commandAnnouncesTheLiveParameters();
};

// Pins the shape of a row that has been prepared but has no values yet: five entries, the last of
// them an empty id list. The other tests count from this, so a change to the fixed part shifts
// every index of 5 and above.
void TestGeometryEdits::prepareFillsOnlyAFreshGeometryAction()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // The switch has to come first. setInherit without a layout key writes to the layout being
    // shown, and prepare reads its layout numbers and flags from that same layout.
    pDiv->setCurrentLayoutID(kWide);
    pDiv->setInherit(MU::PropWidth, false);

    std::unique_ptr<MUElementCommandAction> pAction(f.action(MUElementCommandAction::ChangeGeometry, {}));
    pAction->prepareChangeGeometryParams(pDiv);
    QCOMPARE(pAction->m_lsParams.size(), 5);
    QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), pDiv);
    // The row only refers to the element. Owning it would tie the element's life to the action's,
    // while the fixture still uses it.
    QVERIFY(!pAction->m_lsParams.at(0)->ownsObject());
    // 1 and 0 together name kWide; rows written out by hand in later tests use the same pair to
    // reach that layout.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 0);
    QCOMPARE(pAction->m_lsParams.at(3)->getType(), int(MUCmdParam::MapInherits));
    // Only the flag that was set explicitly shows up. Properties that merely inherit are not
    // listed.
    QCOMPARE(pAction->m_lsParams.at(3)->getAsMapInherits(), (QMap<int, bool>{{MU::PropWidth, false}}));
    QCOMPARE(pAction->m_lsParams.at(4)->getType(), int(MUCmdParam::IntList));
    QVERIFY(pAction->m_lsParams.at(4)->getAsIntList().isEmpty());

    // A second prepare, a null element and another id add nothing.
    pAction->prepareChangeGeometryParams(pDiv);
    QCOMPARE(pAction->m_lsParams.size(), 5);
    std::unique_ptr<MUElementCommandAction> pEmpty(f.action(MUElementCommandAction::ChangeGeometry, {}));
    pEmpty->prepareChangeGeometryParams(nullptr);
    QCOMPARE(pEmpty->m_lsParams.size(), 0);
    // The method looks at the action's id as well as at the row: this row is just as empty as a
    // fresh geometry row, yet it stays empty.
    std::unique_ptr<MUElementCommandAction> pOther(f.action(MUElementCommandAction::ChangeOpacity, {}));
    pOther->prepareChangeGeometryParams(pDiv);
    QCOMPARE(pOther->m_lsParams.size(), 0);
}

// The value for an id sits at 5 plus the id's place in the list. With the list {4, 92}, width (4)
// is at 5 + 0 = 5 and 92 is at 5 + 1 = 6. Setting an id again must overwrite its value and not
// append, or list and values would no longer line up.
void TestGeometryEdits::setPropertyKeepsOnePlacePerId()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    std::unique_ptr<MUElementCommandAction> pAction(f.action(MUElementCommandAction::ChangeGeometry, {}));
    pAction->prepareChangeGeometryParams(pDiv);
    pAction->setChangeGeometryProperty(MU::PropWidth, 120.0);
    // The literal 0 selects the int overload, whereas 120.0 above selects the double one. The
    // parameter's kind comes from that choice, so callers have to pass units as int and measures
    // as double.
    pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(92), 0);
    QCOMPARE(pAction->m_lsParams.at(4)->getAsIntList(), (QList<int>{4, 92}));
    QCOMPARE(pAction->m_lsParams.at(5)->getType(), int(MUCmdParam::Double));
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 120.0);
    QCOMPARE(pAction->m_lsParams.at(6)->getType(), int(MUCmdParam::Int));
    QCOMPARE(pAction->m_lsParams.at(6)->getAsInt(), 0);

    pAction->setChangeGeometryProperty(MU::PropWidth, 80.0);
    // Still five fixed entries plus two values, since the second width replaced the first in
    // place.
    QCOMPARE(pAction->m_lsParams.size(), 7);
    QCOMPARE(pAction->m_lsParams.at(4)->getAsIntList(), (QList<int>{4, 92}));
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 80.0);
    QCOMPARE(pAction->getChangeGeometryPropertyParamIndex(MU::PropWidth), 5);
    QCOMPARE(pAction->getChangeGeometryPropertyParamIndex(static_cast<MU::ElementProperty>(92)), 6);
    QCOMPARE(pAction->getChangeGeometryPropertyParam(MU::PropWidth), pAction->m_lsParams.at(5));
    // An id that is not listed gives -1 from the index lookup and null from the parameter lookup,
    // so callers must test the result before using it.
    QCOMPARE(pAction->getChangeGeometryPropertyParamIndex(MU::PropHeight), -1);
    QVERIFY(!pAction->getChangeGeometryPropertyParam(MU::PropHeight));

    // The kind follows the overload used last.
    pAction->setChangeGeometryProperty(MU::PropWidth, 3);
    QCOMPARE(pAction->m_lsParams.at(5)->getType(), int(MUCmdParam::Int));

    std::unique_ptr<MUElementCommandAction> pOpacity(f.action(MUElementCommandAction::ChangeOpacity, {}));
    pOpacity->setChangeGeometryProperty(MU::PropWidth, 1.0);
    QCOMPARE(pOpacity->m_lsParams.size(), 0);
}

void TestGeometryEdits::paramIndexNeedsAPreparedGeometryAction()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    std::unique_ptr<MUElementCommandAction> pFresh(f.action(MUElementCommandAction::ChangeGeometry, {}));
    // Before prepare there is no id list to search, so the lookup gives -1 and the setter below
    // has nowhere to record a value and leaves the row empty.
    QCOMPARE(pFresh->getChangeGeometryPropertyParamIndex(MU::PropLeft), -1);
    pFresh->setChangeGeometryProperty(MU::PropLeft, 5.0);
    QCOMPARE(pFresh->m_lsParams.size(), 0);

    // An opacity action whose parameter 4 happens to be an int list.
    std::unique_ptr<MUElementCommandAction> pOther(f.action(
        MUElementCommandAction::ChangeOpacity,
        {new MUCmdParam(pDiv, false), new MUCmdParam(0), new MUCmdParam(0), new MUCmdParam(QMap<int, bool>()),
         new MUCmdParam(QList<int>{0}), new MUCmdParam(1.0)}));
    // By shape alone this row would give index 5, as id 0 is listed first and a value follows. The
    // action's id has to be checked before the row is read as a geometry row.
    QCOMPARE(pOther->getChangeGeometryPropertyParamIndex(MU::PropLeft), -1);

    // A listed id whose value parameter is missing has no index.
    std::unique_ptr<MUElementCommandAction> pShort(f.action(MUElementCommandAction::ChangeGeometry, {}));
    pShort->prepareChangeGeometryParams(pDiv);
    // Writing the list directly goes round setChangeGeometryProperty, which would have added the
    // value too. The row still has five entries, so the computed index 5 would be one past the
    // end.
    pShort->m_lsParams.at(4)->setValue(QList<int>{0});
    QCOMPARE(pShort->getChangeGeometryPropertyParamIndex(MU::PropLeft), -1);
}

// Makes twelve rows, four corners times three units. The loop numbers are later cast to or
// compared with the enum values, so the order of both name arrays has to follow the enums.
void TestGeometryEdits::unitsAndCorners_data()
{
    QTest::addColumn<int>("nCorner");
    QTest::addColumn<int>("nUnit");
    const char *lsCorners[] = {"top-left", "top-right", "bottom-right", "bottom-left"};
    const char *lsUnits[] = {"px", "percent", "auto"};
    for (int nCorner = 0; nCorner < 4; ++nCorner) {
        for (int nUnit = 0; nUnit < 3; ++nUnit)
            QTest::addRow("%s %s", lsCorners[nCorner], lsUnits[nUnit]) << nCorner << nUnit;
    }
}

// Changes corner, units, position and size in a single action, then checks that the wide layout
// takes all of them, the base layout none, and that undo brings back both records.
void TestGeometryEdits::unitsAndCorners()
{
    QFETCH(int, nCorner);
    QFETCH(int, nUnit);
    const MU::MeasureUnit eSize = static_cast<MU::MeasureUnit>(nUnit);
    // Auto exists for the size only; the position takes percent then.
    const MU::MeasureUnit ePosition = nUnit == MU::UnitAuto ? MU::UnitPercent : eSize;
    // Position and size pick their numbers separately. In an auto row the position is in percent
    // and gets 0.25 and 0.125, while the size is auto and gets 2.0 and 0.5; in a px row they are
    // 40, 30, 320 and 160.
    const double dX = ePosition == MU::UnitPx ? 40.0 : 0.25;
    const double dY = ePosition == MU::UnitPx ? 30.0 : 0.125;
    const double dW = eSize == MU::UnitPx ? 320.0 : (eSize == MU::UnitPercent ? 0.5 : 2.0);
    const double dH = eSize == MU::UnitPx ? 160.0 : (eSize == MU::UnitPercent ? 0.75 : 0.5);

    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Gives the wide layout a left value of its own, so the old value found in the row after redo
    // can be told from the new dX.
    pDiv->setPositionX(7.0, kWide);
    const QJsonObject joBase = recordOf(pDiv, kBase);
    const QJsonObject joWide = recordOf(pDiv, kWide);

    // Returns a fresh action each time, because a run swaps old values into the row and a used one
    // no longer holds the values wanted here. The layout goes to wide only for prepare and is back
    // at base before any run.
    auto build = [&] {
        pDiv->setCurrentLayoutID(kWide);
        MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
        pAction->prepareChangeGeometryParams(pDiv);
        pDiv->setCurrentLayoutID(kBase);
        pAction->setChangeGeometryProperty(MU::PropCoordinateAndUnits, nCorner);
        // Ids 90 and 91 carry the units of x and y, 92 and 93 those of width and height. All four
        // are passed as int, like the corner.
        pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(90), int(ePosition));
        pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(91), int(ePosition));
        pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(92), int(eSize));
        pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(93), int(eSize));
        pAction->setChangeGeometryProperty(MU::PropLeft, dX);
        pAction->setChangeGeometryProperty(MU::PropTop, dY);
        pAction->setChangeGeometryProperty(MU::PropWidth, dW);
        pAction->setChangeGeometryProperty(MU::PropHeight, dH);
        // Replaces the flags that prepare read from the element. The map names the overrides the
        // run should set, and it need not cover every listed property: top and height are listed
        // as values but have no flag here.
        pAction->m_lsParams.at(3)->setValue(
            QMap<int, bool>{{MU::PropCoordinateAndUnits, false}, {MU::PropLeft, false}, {MU::PropWidth, false}});
        return pAction;
    };

    QCOMPARE(checkRedoUndoRedo(f.document, f.command(build()), DestroyUndone), QString());
    // The helper has to leave the wide record as it was, since the second action is built from the
    // same element and its old values are compared below.
    QCOMPARE(recordOf(pDiv, kWide), joWide);

    MUElementCommandAction *pAction = build();
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    QCOMPARE(int(pDiv->getCoordinateType(kWide)), nCorner);
    QCOMPARE(pDiv->getUnitX(kWide), ePosition);
    QCOMPARE(pDiv->getUnitY(kWide), ePosition);
    QCOMPARE(pDiv->getUnitW(kWide), eSize);
    QCOMPARE(pDiv->getUnitH(kWide), eSize);
    QCOMPARE(pDiv->getPositionX(kWide), dX);
    QCOMPARE(pDiv->getPositionY(kWide), dY);
    QCOMPARE(pDiv->getSizeW(kWide), dW);
    QCOMPARE(pDiv->getSizeH(kWide), dH);
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropCoordinateAndUnits), QStringLiteral("false"));
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropWidth), QStringLiteral("false"));
    QCOMPARE(recordOf(pDiv, kBase), joBase);
    // The parameters hold what the layout had.
    QCOMPARE(pAction->getChangeGeometryPropertyParam(MU::PropLeft)->getAsDouble(), 7.0);
    QCOMPARE(pAction->getChangeGeometryPropertyParam(MU::PropCoordinateAndUnits)->getAsInt(), 0);

    // The same row is run again and puts the old values back. Width had no inherit entry before
    // the action, so undo must remove the entry and not merely set it to true.
    pCommand->undo();
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    QCOMPARE(recordOf(pDiv, kWide), joWide);
    QCOMPARE(recordOf(pDiv, kBase), joBase);
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropWidth), QStringLiteral("none"));
}

// The unit is listed before the position, so its old value lands at 5 and that of left at 6. Both
// keep their kind, int and double, and after undo the row again holds what was asked for: percent
// and 0.5.
void TestGeometryEdits::runsInListOrderAndStoresOldKinds()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setPositionX(12.5, kWide);
    pDiv->setUnitX(MU::UnitPx, kWide);
    MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
    pDiv->setCurrentLayoutID(kWide);
    pAction->prepareChangeGeometryParams(pDiv);
    pDiv->setCurrentLayoutID(kBase);
    pAction->setChangeGeometryProperty(static_cast<MU::ElementProperty>(90), int(MU::UnitPercent));
    pAction->setChangeGeometryProperty(MU::PropLeft, 0.5);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pAction->m_lsParams.at(5)->getType(), int(MUCmdParam::Int));
    QCOMPARE(pAction->m_lsParams.at(5)->getAsInt(), int(MU::UnitPx));
    QCOMPARE(pAction->m_lsParams.at(6)->getType(), int(MUCmdParam::Double));
    // The old left is kept as the plain number 12.5, unaffected by the change from px to percent
    // that precedes it in the list.
    QCOMPARE(pAction->m_lsParams.at(6)->getAsDouble(), 12.5);
    QCOMPARE(pDiv->getUnitX(kWide), MU::UnitPercent);
    QCOMPARE(pDiv->getPositionX(kWide), 0.5);
    pCommand->undo();
    QCOMPARE(pDiv->getUnitX(kWide), MU::UnitPx);
    QCOMPARE(pDiv->getPositionX(kWide), 12.5);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsInt(), int(MU::UnitPercent));
    QCOMPARE(pAction->m_lsParams.at(6)->getAsDouble(), 0.5);
}

// The flag map is swapped like the values. Redo writes {left false, top true} and keeps {left
// true, top false}; undo turns that round. A property without an entry of its own reads as true,
// and writing true removes the entry, which inheritEntry reports as "none".
void TestGeometryEdits::inheritMapHoldsThePreviousFlags()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Gives top an override before prepare, so the run has one flag to add and one to take away.
    pDiv->setInherit(MU::PropTop, false, kWide);
    MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
    pDiv->setCurrentLayoutID(kWide);
    pAction->prepareChangeGeometryParams(pDiv);
    pDiv->setCurrentLayoutID(kBase);
    pAction->setChangeGeometryProperty(MU::PropLeft, 1.0);
    pAction->setChangeGeometryProperty(MU::PropTop, 2.0);
    // Left gets an override, Top goes back to the base layout's value.
    pAction->m_lsParams.at(3)->setValue(QMap<int, bool>{{MU::PropLeft, false}, {MU::PropTop, true}});
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pAction->m_lsParams.at(3)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropLeft, true}, {MU::PropTop, false}}));
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropLeft), QStringLiteral("false"));
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropTop), QStringLiteral("none"));
    // The flags belong to the wide layout only, so the base layout must gain no entry although it
    // is the one shown during the run.
    QCOMPARE(inheritEntry(pDiv, kBase, MU::PropLeft), QStringLiteral("none"));
    pCommand->undo();
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropLeft), QStringLiteral("none"));
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropTop), QStringLiteral("false"));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropLeft, false}, {MU::PropTop, true}}));
}

// Covers both directions, since the flag swallows whichever run comes first, undo included.
void TestGeometryEdits::skipFirstRedoSwallowsTheFirstRun_data()
{
    QTest::addColumn<bool>("bUndoFirst");
    QTest::newRow("redo first") << false;
    QTest::newRow("undo first") << true;
}

void TestGeometryEdits::skipFirstRedoSwallowsTheFirstRun()
{
    QFETCH(bool, bUndoFirst);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setSizeW(100.0, kWide);
    // The final true sets skipFirstRedo. The row is written by hand: layout 1 and 0, no flags, one
    // id and its value.
    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeGeometry,
                 {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0),
                  new MUCmdParam(QMap<int, bool>()), new MUCmdParam(QList<int>{MU::PropWidth}), new MUCmdParam(300.0)},
                 true));
    if (bUndoFirst)
        pAction->undo();
    else
        pAction->redo();
    // The swallowed run must leave both sides alone: 100 in the element and 300 in the row. It
    // only clears the flag, so the next redo does the real swap and leaves 300 and 100.
    QCOMPARE(pDiv->getSizeW(kWide), 100.0);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 300.0);
    QVERIFY(!pAction->skipFirstRedo);
    pAction->redo();
    QCOMPARE(pDiv->getSizeW(kWide), 300.0);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 100.0);
}

void TestGeometryEdits::refusesValuesThatAreNotFinite_data()
{
    QTest::addColumn<double>("dValue");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
}

// One bad value has to stop the whole action, and before anything is written: neither the good
// value nor the flag may reach the project.
void TestGeometryEdits::refusesValuesThatAreNotFinite()
{
    QFETCH(double, dValue);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
    pDiv->setCurrentLayoutID(kWide);
    pAction->prepareChangeGeometryParams(pDiv);
    pDiv->setCurrentLayoutID(kBase);
    // The good value is listed first on purpose. A run that checked each value only when its turn
    // came would already have written 5.0 to left.
    pAction->setChangeGeometryProperty(MU::PropLeft, 5.0);
    pAction->setChangeGeometryProperty(MU::PropWidth, dValue);
    pAction->m_lsParams.at(3)->setValue(QMap<int, bool>{{MU::PropWidth, false}});
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 5.0);
    // One check serves the nan row and both infinity rows, and shows that the refused value is
    // still in its place.
    QVERIFY(!qIsFinite(pAction->m_lsParams.at(6)->getAsDouble()));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsMapInherits(), (QMap<int, bool>{{MU::PropWidth, false}}));
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
}

// A row is run only if it holds exactly one value for each id and no id twice. Otherwise the
// project, the values and the flags all stay as they are.
void TestGeometryEdits::wrongCountChangesNothing()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QJsonObject joBefore = savedProject(f.document);
    // Two listed ids, one value.
    std::unique_ptr<MUElementCommandAction> pShort(
        f.action(MUElementCommandAction::ChangeGeometry,
                 {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0),
                  new MUCmdParam(QMap<int, bool>{{0, false}}), new MUCmdParam(QList<int>{0, 2}), new MUCmdParam(9.0)}));
    pShort->redo();
    // One listed id, two values.
    std::unique_ptr<MUElementCommandAction> pLong(f.action(
        MUElementCommandAction::ChangeGeometry,
        {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0), new MUCmdParam(QMap<int, bool>{{0, false}}),
         new MUCmdParam(QList<int>{0}), new MUCmdParam(9.0), new MUCmdParam(9.0)}));
    pLong->redo();
    // One id listed twice.
    std::unique_ptr<MUElementCommandAction> pTwice(f.action(
        MUElementCommandAction::ChangeGeometry,
        {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0), new MUCmdParam(QMap<int, bool>{{0, false}}),
         new MUCmdParam(QList<int>{0, 0}), new MUCmdParam(8.0), new MUCmdParam(9.0)}));
    pTwice->redo();
    QCOMPARE(pTwice->m_lsParams.at(5)->getAsDouble(), 8.0);
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pShort->m_lsParams.at(5)->getAsDouble(), 9.0);
    QCOMPARE(pLong->m_lsParams.at(3)->getAsMapInherits(), (QMap<int, bool>{{0, false}}));
}

// An id that the geometry action does not handle is passed over, while the rest of the list still
// runs. Opacity keeps its value in the element and in the row, and top, listed after it, is
// changed.
void TestGeometryEdits::unknownPropertyKeepsItsParameter()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const double dOpacity = pDiv->getOpacity(kWide);
    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeGeometry,
                 {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0), new MUCmdParam(QMap<int, bool>()),
                  new MUCmdParam(QList<int>{MU::PropOpacity, MU::PropTop}), new MUCmdParam(0.25),
                  new MUCmdParam(QStringLiteral("not a number"))}));
    const double dTop = pDiv->getPositionY(kWide);
    // Moves top away from its default. Were that default 0, a run that writes 0 would otherwise
    // change nothing that could be seen.
    pDiv->setPositionY(dTop + 10.0, kWide);
    pAction->redo();
    QCOMPARE(pDiv->getOpacity(kWide), dOpacity);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 0.25);
    // A value of another kind reads as 0 and the old value is stored as a double.
    QCOMPARE(pDiv->getPositionY(kWide), 0.0);
    QCOMPARE(pAction->m_lsParams.at(6)->getType(), int(MUCmdParam::Double));
    QCOMPARE(pAction->m_lsParams.at(6)->getAsDouble(), dTop + 10.0);
}

// The scene goes through the same steps as any other element. The child is checked as well, so
// that a switch of the scene's layout that reached it and was not taken back would show.
void TestGeometryEdits::sceneTakesTheGeometryAction()
{
    Fixture f;
    MUElement *pChild = f.add(MU::ElementDiv);
    MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
    f.pScene->setCurrentLayoutID(kWide);
    pAction->prepareChangeGeometryParams(f.pScene);
    f.pScene->setCurrentLayoutID(kBase);
    pAction->setChangeGeometryProperty(MU::PropWidth, 640.0);
    pAction->m_lsParams.at(3)->setValue(QMap<int, bool>{{MU::PropWidth, false}});
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(pAction)), QString());
    QCOMPARE(f.pScene->getSizeW(kWide), 640.0);
    QCOMPARE(f.pScene->getCurrentLayoutID(), kBase);
    QCOMPARE(pChild->getCurrentLayoutID(), kBase);
}

// After an edit, the symbol must take the layout that fits its instance at the size now shown,
// whether the edit targets the instance itself or the group that holds it.
void TestGeometryEdits::symbolInstancesFollowTheShownLayout()
{
    // Declared before the fixture, so it is destroyed after it and the folder outlives the
    // document that loaded a symbol from there.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Fixture f;
    MUSymbol *pSymbol = addSymbol(f.document, dir, QStringLiteral("inner.sym"));
    QVERIFY(pSymbol);
    pSymbol->getBreakpointManager()->addHorizontal(800, 1);
    pSymbol->setResponsiveMode(true);
    MUResource *pResource = f.document.getResourceManager()->getResourceForSymbol(pSymbol);
    QVERIFY(pResource);

    MUElement *pGroup = f.add(MU::ElementGroup);
    auto *pInstance = new MUSymbolElement();
    pInstance->initDefault();
    pInstance->setSymbolResource(pResource);
    f.pScene->addElement(pInstance, -1, pGroup);
    Fixture::addWideRecord(pInstance);
    // The two widths lie on either side of the symbol's breakpoint at 800: 500 in the base layout
    // and 900 in the wide one.
    pInstance->setSizeW(500.0, kBase);
    pInstance->setSizeW(900.0, kWide);
    f.pScene->setCurrentLayoutID(kBase);
    MUBreakpointManager *pBreakpoints = pSymbol->getBreakpointManager();
    const LayoutKey narrow = pBreakpoints->getBreakpointBySize(pInstance->getSymbolLayoutSize().width(),
                                                               pInstance->getSymbolLayoutSize().height());
    // Guards the test itself. If 500 and the edited 1000 led to the same breakpoint, the
    // comparison in the loop could not tell the shown size from the edited one.
    QVERIFY(narrow != pBreakpoints->getBreakpointBySize(1000, pInstance->getSymbolLayoutSize().height()));

    // The wide layout's edit is made while the base layout shows: the symbol
    // ends up in the layout that fits the instance as shown, not as edited.
    for (MUElement *pTarget : {static_cast<MUElement *>(pInstance), pGroup}) {
        // Starts from a key that is not the expected one, so the symbol passes only if the run
        // really sets its layout.
        pSymbol->setCurrentLayoutId(LayoutKey(7, 7));
        MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
        pTarget->setCurrentLayoutID(kWide);
        pAction->prepareChangeGeometryParams(pTarget);
        pTarget->setCurrentLayoutID(kBase);
        pAction->setChangeGeometryProperty(MU::PropWidth, 1000.0);
        std::unique_ptr<MUCommand> pCommand(f.command(pAction));
        pCommand->redo();
        QCOMPARE(pSymbol->getCurrentLayoutId(false), narrow);
    }
    // Neither command is undone, so both edits are still in place: the wide widths are 1000 and
    // the shown base width is still 500.
    QCOMPARE(pInstance->getSizeW(kWide), 1000.0);
    QCOMPARE(pInstance->getSizeW(kBase), 500.0);
    QCOMPARE(pGroup->getSizeW(kWide), 1000.0);
}

// 1004 and 1034 lie among the ids in use, while 999 and 1047 lie outside them.
void TestGeometryEdits::idsWithoutARunChangeNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("1004") << 1004;
    QTest::newRow("1034") << 1034;
    QTest::newRow("999") << 999;
    QTest::newRow("1047") << 1047;
}

void TestGeometryEdits::idsWithoutARunChangeNothing()
{
    QFETCH(int, nId);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QJsonObject joBefore = savedProject(f.document);
    // The row of a geometry action, under another id.
    std::unique_ptr<MUElementCommandAction> pAction(f.action(
        nId, {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0),
              new MUCmdParam(QMap<int, bool>{{0, false}}), new MUCmdParam(QList<int>{0}), new MUCmdParam(99.0)}));
    pAction->redo();
    pAction->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 99.0);
}

// The parameters sent along with dataChanged are the action's own row, already swapped. Listeners
// therefore see the value a run replaced, not the one it wrote.
void TestGeometryEdits::commandAnnouncesTheLiveParameters()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setSizeH(50.0, kWide);
    MUElementCommandAction *pAction = f.action(MUElementCommandAction::ChangeGeometry, {});
    pDiv->setCurrentLayoutID(kWide);
    pAction->prepareChangeGeometryParams(pDiv);
    pDiv->setCurrentLayoutID(kBase);
    pAction->setChangeGeometryProperty(MU::PropHeight, 70.0);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));

    QList<QPair<bool, double>> lsSeen;
    // The value is read inside the slot because the next run swaps the row again. A size of 6
    // means the five fixed entries and one value. Redo writes 70 and announces 50; undo writes 50
    // and announces 70.
    connect(&f.document, &IDocument::dataChanged, this, [&](QObject *pObject) {
        auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        if (pInfo->cmd == MUElementCommandAction::ChangeGeometry && pInfo->params && pInfo->params->size() == 6)
            lsSeen.append(qMakePair(pInfo->isUndoCmd, pInfo->params->at(5)->getAsDouble()));
    });
    pCommand->redo();
    pCommand->undo();
    // Each run is announced with the value it replaced.
    QCOMPARE(lsSeen, (QList<QPair<bool, double>>{{false, 50.0}, {true, 70.0}}));
}

MUREL_TEST(TestGeometryEdits)
#include "tst_geometryedits.moc"
