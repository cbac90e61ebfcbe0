/*
 * Runs geometry and clip edits with numbers outside the known lists and checks that redo and undo
 * stay defined. Both tests build an action in a fresh fixture, run it, and read the element as
 * well as the action's own parameters. The actions swap: a run writes the parameter to the element
 * and keeps the former value for the next run.
 */
#include "testregistry.h"

#include "tst_geometryfixture.h"

#include "model/elements/muclip.h"

#include <QtTest>

using namespace LayoutEditTest;

// Ids and units that no file or page of ours writes still arrive in
// command parameters; they must run without undefined behaviour and leave
// the model as the edits define.
class TestOutsideCommandValues : public QObject
{
    Q_OBJECT

private slots:
    void geometryActionSkipsAnUnknownProperty();
    void clipActionTakesAnUnknownUnitAndGivesItBack_data();
    void clipActionTakesAnUnknownUnitAndGivesItBack();
};

void TestOutsideCommandValues::geometryActionSkipsAnUnknownProperty()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const double dLeft = pDiv->getPositionX(kWide);
    // The row holds the element, the layout (1, 0) as two ints, the inherit map, the property ids,
    // then one value per id. So 5.0 at index 5 pairs with 999, and dLeft + 30.0 at index 6 pairs
    // with the left position.
    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeGeometry,
                 {new MUCmdParam(pDiv, false), new MUCmdParam(1), new MUCmdParam(0), new MUCmdParam(QMap<int, bool>()),
                  new MUCmdParam(QList<int>{999, MU::PropLeft}), new MUCmdParam(5.0), new MUCmdParam(dLeft + 30.0)}));
    pAction->redo();
    // The unknown id keeps its value; the known one runs.
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 5.0);
    QCOMPARE(pDiv->getPositionX(kWide), dLeft + 30.0);
    pAction->undo();
    QCOMPARE(pDiv->getPositionX(kWide), dLeft);
    QCOMPARE(pAction->m_lsParams.at(5)->getAsDouble(), 5.0);
}

void TestOutsideCommandValues::clipActionTakesAnUnknownUnitAndGivesItBack_data()
{
    QTest::addColumn<int>("nUnit");
    QTest::newRow("one past the list") << 4;
    QTest::newRow("negative") << -1;
    QTest::newRow("large") << (1 << 30);
}

void TestOutsideCommandValues::clipActionTakesAnUnknownUnitAndGivesItBack()
{
    QFETCH(int, nUnit);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    MUClip *pClip = pDiv->getClip();
    QVERIFY(pClip);
    const MU::MeasureUnit eRight = pClip->getUnitRectRight();
    std::unique_ptr<MUElementCommandAction> pAction(f.action(MUElementCommandAction::ChangeClip, {}));
    pAction->prepareChangeClipParams(pDiv);
    QVERIFY(pAction->m_lsParams.size() > 7);
    // Index 7 holds the unit of the right edge, so only that one is replaced in an otherwise
    // ordinary row.
    pAction->m_lsParams.at(7)->setValue(nUnit);
    pAction->redo();
    QCOMPARE(int(pDiv->getClip()->getUnitRectRight()), nUnit);
    pAction->undo();
    QCOMPARE(pDiv->getClip()->getUnitRectRight(), eRight);
    // The odd unit is back in the row after undo, so another redo could apply it again.
    QCOMPARE(pAction->m_lsParams.at(7)->getAsInt(), nUnit);
}

MUREL_TEST(TestOutsideCommandValues)
#include "tst_outsidecommandvalues.moc"
