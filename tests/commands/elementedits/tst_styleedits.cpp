/*
 * Tests the undoable actions that change one style group of an element in one layout. An action
 * carries a flat parameter list: the element, the values of the group, the inherit map, and the
 * two halves of the layout key. A prepare method fills the list from the element's current layout,
 * the test overwrites some values, and redo swaps the list with the element, so undo is the same
 * swap again. styleRows() describes six groups that the data-driven tests address by index, while
 * the other tests cover cases particular to one group.
 */
#include "testregistry.h"
#include "refusals.h"

#include "tst_geometryfixture.h"

#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/muimage.h"
#include "model/elements/mushadow.h"
#include "model/resources/muresource.h"

#include <QJsonArray>
#include <QtTest>

#include <functional>
#include <limits>

using namespace LayoutEditTest;

namespace {

using Prepare = void (MUElementCommandAction::*)(MUElement *);

// One style group: how the editor prepares its action, which parameter it
// overwrites with which value, and how the value is read back in a layout.
struct StyleRow {
    const char *pName;
    int nId;
    Prepare fnPrepare;
    // Index of the inherit map, third from the end of the list: a border action has 7 parameters,
    // so its map is at 4. The two layout numbers follow it.
    int nInheritIndex;
    // The property whose inherit flag the edit turns off. It has to match the value that fnChange
    // writes, since the tests look up this key in the map.
    int nProperty;
    // Runs on a prepared list, so it replaces only what the edit changes and leaves the other
    // values as read from the element.
    std::function<void(MUElementCommandAction &)> fnChange;
    // Takes the layout explicitly, so reading a value does not depend on which layout is current.
    std::function<QVariant(MUDiv *, LayoutKey)> fnRead;
    // Must differ from the value of a fresh MUDiv, or the edit could not be told from no edit.
    // editsOneLayout checks this first.
    QVariant vNew;
};

// The low alpha of 40 makes a colour that loses its alpha on the way through an int parameter
// compare unequal.
const QColor clShadow(10, 20, 30, 40);

// The order is part of the contract: tests pick rows by number, for example 0 for border, 2 for
// corner and 4 for shadow. Add new groups at the end, or update those numbers and the expected
// parameter kinds.
QList<StyleRow> styleRows()
{
    return {
        {"border width", MUElementCommandAction::ChangeBorder, &MUElementCommandAction::prepareChangeBorderParams, 4,
         MU::PropBorderWidth, [](MUElementCommandAction &a) { a.m_lsParams.at(1)->setValue(3); },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getBorder(l)->getWidth()); }, QVariant(3)},
        {"fill colour", MUElementCommandAction::ChangeBackground,
         &MUElementCommandAction::prepareChangeBackgroundParams, 13, MU::PropBackgroundColor,
         [](MUElementCommandAction &a) {
             // The fill style is changed together with the colour, so the element ends up with a
             // solid fill that uses it. Index 1 is the style and index 5 the packed ARGB value.
             a.m_lsParams.at(1)->setValue(int(MUBackground::FillSolid));
             a.m_lsParams.at(5)->setValue(int(QColor(200, 100, 50, 25).rgba()));
         },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getBackground(l)->getSolidColor()); },
         QVariant(QColor(200, 100, 50, 25))},
        {"corner radius", MUElementCommandAction::ChangeCorner, &MUElementCommandAction::prepareChangeCornerParams, 9,
         MU::PropTopLeftRadius, [](MUElementCommandAction &a) { a.m_lsParams.at(1)->setValue(12.5); },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getCorner(l)->getTopLeft()); }, QVariant(12.5)},
        {"clip inset", MUElementCommandAction::ChangeClip, &MUElementCommandAction::prepareChangeClipParams, 16,
         MU::PropClipRectTop,
         [](MUElementCommandAction &a) {
             a.m_lsParams.at(1)->setValue(int(MUClip::ClipRectangle));
             a.m_lsParams.at(2)->setValue(0.125);
         },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getClip(l)->getRectTop()); }, QVariant(0.125)},
        {"shadow colour", MUElementCommandAction::ChangeShadow, &MUElementCommandAction::prepareChangeShadowParams, 6,
         MU::PropShadowColor,
         [](MUElementCommandAction &a) {
             a.m_lsParams.at(1)->setValue(int(MUShadow::ShadowDrop));
             a.m_lsParams.at(5)->setValue(int(clShadow.rgba()));
         },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getShadow(l)->getColor()); }, QVariant(clShadow)},
        {"filter invert", MUElementCommandAction::ChangeFilter, &MUElementCommandAction::prepareChangeFilterParams, 9,
         MU::PropInvertFilter, [](MUElementCommandAction &a) { a.m_lsParams.at(1)->setValue(0.75); },
         [](MUDiv *p, LayoutKey l) { return QVariant(p->getFilter(l)->getInvert()); }, QVariant(0.75)},
    };
}

// Returns an action that has been prepared and changed but not run. Callers wrap it in
// f.command(), and can still read its parameters for as long as that command lives.
MUElementCommandAction *recordStyleEdit(Fixture &f, const StyleRow &row, MUDiv *pDiv)
{
    return recordEdit(f, row.nId, pDiv, kWide, row.fnPrepare, row.fnChange, row.nInheritIndex, row.nProperty);
}

} // namespace

// The slots work on a fixture of their own, so an edit in one cannot reach another. The "_data"
// slots mostly pass a row index, and the test rebuilds the StyleRow from it.
class TestStyleEdits : public QObject
{
    Q_OBJECT

private slots:
    void editsOneLayout_data();
    void editsOneLayout();
    void prepareAppendsTheWholeRow_data();
    void prepareAppendsTheWholeRow();
    void borderWidthExample();
    void wrongCountOrMissingGroupChangesNothing_data();
    void wrongCountOrMissingGroupChangesNothing();
    void fillImageKeepsUsageCountsBalanced();
    void fillStopsFollowTheColourArray_data();
    void fillStopsFollowTheColourArray();
    void fillImageOfAnotherKindIsNone();
    void shadowUndoKeepsTheAlpha();
    void refusesValuesThatAreNotFinite_data();
    void refusesValuesThatAreNotFinite();
    void backgroundImageRowPreparedFromTheLayout();
};

void TestStyleEdits::editsOneLayout_data()
{
    QTest::addColumn<int>("nRow");
    const QList<StyleRow> lsRows = styleRows();
    for (int i = 0; i < lsRows.size(); ++i)
        QTest::newRow(lsRows.at(i).pName) << i;
}

void TestStyleEdits::editsOneLayout()
{
    QFETCH(int, nRow);
    // A copy, not a reference: styleRows() returns a temporary list, and a reference into it would
    // dangle after this statement.
    const StyleRow row = styleRows().at(nRow);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    const QVariant vBase = row.fnRead(pDiv, kBase);
    const QVariant vWide = row.fnRead(pDiv, kWide);
    // Guards the test itself. If the layout already had the new value, the checks after redo would
    // pass without any edit.
    QVERIFY(vWide != row.vNew);
    // Whole records are kept besides the single value, so a change to any other saved field of
    // either layout shows up too.
    const QJsonObject joBase = recordOf(pDiv, kBase);
    const QJsonObject joWide = recordOf(pDiv, kWide);

    MUElementCommandAction *pAction = recordStyleEdit(f, row, pDiv);
    // Declared after the fixture, so it is destroyed before the document it works on.
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    // The action works on kWide, but must leave the layout that was current before as the current
    // one.
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    QCOMPARE(row.fnRead(pDiv, kWide), row.vNew);
    QCOMPARE(row.fnRead(pDiv, kBase), vBase);
    QCOMPARE(recordOf(pDiv, kBase), joBase);
    QCOMPARE(inheritEntry(pDiv, kWide, row.nProperty), QStringLiteral("false"));
    // The map is swapped like the values. It held false, the flag to set; after redo it holds
    // true, the inherited state that undo has to bring back.
    QCOMPARE(pAction->m_lsParams.at(row.nInheritIndex)->getAsMapInherits(),
             (QMap<int, bool>{{row.nProperty, true}}));

    pCommand->undo();
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    QCOMPARE(row.fnRead(pDiv, kWide), vWide);
    QCOMPARE(recordOf(pDiv, kWide), joWide);
    QCOMPARE(recordOf(pDiv, kBase), joBase);
    // Undo removes the entry instead of storing "true", so the saved record is the same as before
    // the edit.
    QCOMPARE(inheritEntry(pDiv, kWide, row.nProperty), QStringLiteral("none"));
    QCOMPARE(pAction->m_lsParams.at(row.nInheritIndex)->getAsMapInherits(),
             (QMap<int, bool>{{row.nProperty, false}}));
    // Destroys the first command while it is undone, before new actions are recorded on the same
    // element.
    pCommand.reset();

    // Destroyed undone, then destroyed done.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(recordStyleEdit(f, row, pDiv)), DestroyUndone), QString());
    QCOMPARE(recordOf(pDiv, kWide), joWide);
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(recordStyleEdit(f, row, pDiv))), QString());
    QCOMPARE(row.fnRead(pDiv, kWide), row.vNew);
}

void TestStyleEdits::prepareAppendsTheWholeRow_data()
{
    QTest::addColumn<int>("nRow");
    QTest::addColumn<int>("nCount");
    QTest::addColumn<QList<int>>("lsKinds");
    // Short names for the parameter kinds, so that each row below reads as the layout of one list.
    const int I = MUCmdParam::Int;
    const int D = MUCmdParam::Double;
    const int M = MUCmdParam::MapInherits;
    const int E = MUCmdParam::Element;
    // Seven parameters: element, three ints for width, style and colour, the inherit map, and two
    // ints for the layout key.
    QTest::newRow("border") << 0 << 7 << QList<int>{E, I, I, I, M, I, I};
    QTest::newRow("fill") << 1 << 16
                          << QList<int>{E, I, I, MUCmdParam::Resource, I, I, I, D, D, I, I, MUCmdParam::JsonArray,
                                        MUCmdParam::JsonArray, M, I, I};
    QTest::newRow("corner") << 2 << 12 << QList<int>{E, D, D, D, D, I, I, I, I, M, I, I};
    QTest::newRow("clip") << 3 << 19 << QList<int>{E, I, D, D, D, D, I, I, I, I, D, D, I, I, D, I, M, I, I};
    QTest::newRow("shadow") << 4 << 9 << QList<int>{E, I, I, I, I, I, M, I, I};
    QTest::newRow("filter") << 5 << 12 << QList<int>{E, D, I, D, D, D, D, D, I, M, I, I};
}

void TestStyleEdits::prepareAppendsTheWholeRow()
{
    QFETCH(int, nRow);
    QFETCH(int, nCount);
    QFETCH(QList<int>, lsKinds);
    const StyleRow row = styleRows().at(nRow);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    // Prepare takes no layout argument and reads the current one, so the layout has to be switched
    // before the call.
    pDiv->setCurrentLayoutID(kWide);
    // Gives the layout one override, unrelated to the style group, so that the prepared map has a
    // known entry to check.
    pDiv->setInherit(MU::PropOpacity, false);
    // Starts with an empty list and is held directly, since no command takes over this action.
    std::unique_ptr<MUElementCommandAction> pAction(f.action(row.nId, {}));
    (pAction.get()->*row.fnPrepare)(pDiv);
    QCOMPARE(pAction->m_lsParams.size(), nCount);
    QList<int> lsGot;
    for (MUCmdParam *pParam : pAction->m_lsParams)
        lsGot.append(pParam->getType());
    QCOMPARE(lsGot, lsKinds);
    QCOMPARE(pAction->m_lsParams.at(0)->getAsElement(), pDiv);
    // The tail is the same for every group. For the border with 7 parameters, the map is at 4 and
    // the layout key (1, 0) at 5 and 6.
    QCOMPARE(pAction->m_lsParams.at(nCount - 3)->getAsMapInherits(), (QMap<int, bool>{{MU::PropOpacity, false}}));
    QCOMPARE(pAction->m_lsParams.at(nCount - 2)->getAsInt(), 1);
    QCOMPARE(pAction->m_lsParams.at(nCount - 1)->getAsInt(), 0);

    // A prepared action, run unchanged, changes nothing.
    pDiv->setCurrentLayoutID(kBase);
    // Taken after the switch back to the base layout, so the comparison covers the run and not the
    // switch. The run swaps equal values, so the saved project has to stay the same.
    const QJsonObject joBefore = savedProject(f.document);
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);

    // Without an element, prepare appends nothing at all, not even a partial list.
    std::unique_ptr<MUElementCommandAction> pNull(f.action(row.nId, {}));
    (pNull.get()->*row.fnPrepare)(nullptr);
    QCOMPARE(pNull->m_lsParams.size(), 0);
}

// Width 1 to 3 px in layout (1, 0), which has no override of the width.
void TestStyleEdits::borderWidthExample()
{
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    // Style and colour are given values of their own to show that an edit of the width carries
    // them along unchanged.
    pDiv->getBorder(kWide)->setWidth(1);
    pDiv->getBorder(kWide)->setStyle(MUBorder::BorderDashed);
    pDiv->getBorder(kWide)->setColor(QColor(1, 2, 3, 4));
    MUElementCommandAction *pAction = recordStyleEdit(f, styleRows().at(0), pDiv);
    // 16 is the key of the border width here. False means that the edit will stop the layout from
    // inheriting it.
    QCOMPARE(pAction->m_lsParams.at(4)->getAsMapInherits(), (QMap<int, bool>{{16, false}}));
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pDiv->getBorder(kWide)->getWidth(), 3);
    QCOMPARE(pDiv->getBorder(kWide)->getStyle(), MUBorder::BorderDashed);
    QCOMPARE(pDiv->getBorder(kWide)->getColor(), QColor(1, 2, 3, 4));
    // After redo the list holds the old state: width 1, with the same style and colour as before,
    // because those were swapped with equal values.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), int(MUBorder::BorderDashed));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), int(QColor(1, 2, 3, 4).rgba()));
    QCOMPARE(pAction->m_lsParams.at(4)->getAsMapInherits(), (QMap<int, bool>{{16, true}}));
    pCommand->undo();
    QCOMPARE(pDiv->getBorder(kWide)->getWidth(), 1);
    QCOMPARE(inheritEntry(pDiv, kWide, 16), QStringLiteral("none"));
    // The second swap puts 3 back into the list, which is what makes another redo possible.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 3);
    QCOMPARE(pAction->m_lsParams.at(4)->getAsMapInherits(), (QMap<int, bool>{{16, false}}));
}

void TestStyleEdits::wrongCountOrMissingGroupChangesNothing_data()
{
    QTest::addColumn<int>("nRow");
    QTest::addColumn<QString>("strCase");
    const QList<StyleRow> lsRows = styleRows();
    // Three broken variants for each of the six groups, plus the text element below, give 19 rows.
    for (int i = 0; i < lsRows.size(); ++i) {
        QTest::addRow("%s, one parameter more", lsRows.at(i).pName) << i << QStringLiteral("more");
        QTest::addRow("%s, one parameter less", lsRows.at(i).pName) << i << QStringLiteral("less");
        QTest::addRow("%s, no record in the layout", lsRows.at(i).pName) << i << QStringLiteral("no record");
    }
    // Row 2 is the corner group, which a text element does not have.
    QTest::newRow("corner of a text element") << 2 << QStringLiteral("text");
}

void TestStyleEdits::wrongCountOrMissingGroupChangesNothing()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    QFETCH(int, nRow);
    QFETCH(QString, strCase);
    const StyleRow row = styleRows().at(nRow);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    MUElementCommandAction *pAction = recordStyleEdit(f, row, pDiv);
    if (strCase == QLatin1String("more")) {
        // The extra parameter goes to the end, so the existing indexes stay valid and only the
        // count is wrong.
        pAction->m_lsParams.append(new MUCmdParam(0));
    } else if (strCase == QLatin1String("less")) {
        // takeLast() only removes the pointer from the list, so the parameter has to be deleted by
        // hand. The inherit map is further forward and can still be read below.
        delete pAction->m_lsParams.takeLast();
    } else if (strCase == QLatin1String("no record")) {
        // Layout (2, 0) has no record in the element.
        pAction->m_lsParams.at(pAction->m_lsParams.size() - 2)->setValue(2);
    } else {
        MUElement *pText = f.add(MU::ElementText);
        // Points a list prepared for the div at the text element. The false says that the
        // parameter does not own it.
        pAction->m_lsParams.at(0)->setValue(pText, false);
        std::unique_ptr<MUElementCommandAction> pPrepared(f.action(row.nId, {}));
        // Prepare refuses the text element too, so such an action could not be built the regular
        // way.
        pPrepared->prepareChangeCornerParams(pText);
        QCOMPARE(pPrepared->m_lsParams.size(), 0);
    }
    // The kinds are noted before the run and compared after it, to show that a refused action has
    // not altered the shape of its list.
    QList<int> lsKinds;
    for (MUCmdParam *pParam : pAction->m_lsParams)
        lsKinds.append(pParam->getType());
    // Taken after the text element is added, so that the addition does not count as a change made
    // by the action.
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    // Still false, the value to apply. A swap would have turned it to true, so refusal has to come
    // before anything is exchanged.
    QCOMPARE(pAction->m_lsParams.at(row.nInheritIndex)->getAsMapInherits(),
             (QMap<int, bool>{{row.nProperty, false}}));
    QList<int> lsAfter;
    for (MUCmdParam *pParam : pAction->m_lsParams)
        lsAfter.append(pParam->getType());
    QCOMPARE(lsAfter, lsKinds);
}

void TestStyleEdits::fillImageKeepsUsageCountsBalanced()
{
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    MUResource *pOld = addResource(f.document, QStringLiteral("old.png"));
    MUResource *pNew = addResource(f.document, QStringLiteral("new.png"));
    // The solid fill remembers an image it does not show.
    pDiv->getBackground(kWide)->setFillStyle(MUBackground::FillSolid);
    pDiv->getBackground(kWide)->setImageResource(pOld);
    // Both counts are read after the setup, so the checks below compare against differences and do
    // not rely on absolute numbers.
    const int nOldCount = pOld->getUsageCount();
    const int nNewCount = pNew->getUsageCount();

    MUElementCommandAction *pAction = recordEdit(
        f, MUElementCommandAction::ChangeBackground, pDiv, kWide, &MUElementCommandAction::prepareChangeBackgroundParams,
        [&](MUElementCommandAction &a) {
            // Style and image change in one action: the fill goes from solid with pOld remembered
            // to an image fill showing pNew.
            a.m_lsParams.at(1)->setValue(int(MUBackground::FillImage));
            a.m_lsParams.at(3)->setValue(pNew, false);
        },
        13, MU::PropFill);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pDiv->getBackground(kWide)->getImageResource(), pNew);
    QCOMPARE(pNew->getUsageCount(), nNewCount + 1);
    // pOld was remembered but not shown, so replacing it must not lower its count. Lowering it
    // would release a use that was never counted.
    QCOMPARE(pOld->getUsageCount(), nOldCount);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsResource(), pOld);
    // The parameter now holds pOld without owning it, so destroying the command cannot delete a
    // resource of the document.
    QVERIFY(!pAction->m_lsParams.at(3)->ownsObject());
    pCommand->undo();
    QCOMPARE(pDiv->getBackground(kWide)->getImageResource(), pOld);
    QCOMPARE(pDiv->getBackground(kWide)->getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(pNew->getUsageCount(), nNewCount);
    QCOMPARE(pOld->getUsageCount(), nOldCount);
    pCommand->redo();
    // One more than at the start again, not two: undo has taken back the use that the first redo
    // added.
    QCOMPARE(pNew->getUsageCount(), nNewCount + 1);
}

void TestStyleEdits::fillStopsFollowTheColourArray_data()
{
    QTest::addColumn<QJsonArray>("jaPositions");
    QTest::addColumn<QJsonArray>("jaColors");
    QTest::addColumn<QList<double>>("lsPositions");
    // Colours travel as packed ARGB ints inside the JSON array. Blue has alpha 128, so losing the
    // alpha would be noticed.
    const int nRed = int(QColor(Qt::red).rgba());
    const int nBlue = int(QColor(0, 0, 255, 128).rgba());
    // The number of colours decides the number of stops. The third colour has no position and gets
    // 0.0.
    QTest::newRow("three colours, two positions")
        << QJsonArray{0.2, 0.8} << QJsonArray{nRed, nBlue, nRed} << QList<double>{0.2, 0.8, 0.0};
    // Two colours make two stops, and the surplus position 0.9 is dropped.
    QTest::newRow("two colours, three positions") << QJsonArray{0.1, 0.5, 0.9} << QJsonArray{nRed, nBlue}
                                                  << QList<double>{0.1, 0.5};
    // Without colours there are no stops, whatever the positions say.
    QTest::newRow("no colours") << QJsonArray{0.5} << QJsonArray{} << QList<double>{};
}

void TestStyleEdits::fillStopsFollowTheColourArray()
{
    QFETCH(QJsonArray, jaPositions);
    QFETCH(QJsonArray, jaColors);
    QFETCH(QList<double>, lsPositions);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    // One known stop at 0.3, so that the swapped-out arrays and the result of undo can be checked
    // exactly.
    pDiv->getBackground(kWide)->setGradientStopColors({{0.3, QColor(Qt::green)}});
    MUElementCommandAction *pAction = recordEdit(
        f, MUElementCommandAction::ChangeBackground, pDiv, kWide, &MUElementCommandAction::prepareChangeBackgroundParams,
        [&](MUElementCommandAction &a) {
            a.m_lsParams.at(1)->setValue(int(MUBackground::FillGradient));
            // Index 11 holds the positions and index 12 the colours; the entries with the same
            // index form one stop.
            a.m_lsParams.at(11)->setValue(jaPositions);
            a.m_lsParams.at(12)->setValue(jaColors);
        },
        13, MU::PropFill);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    const MUBackground::GradientStops stops = pDiv->getBackground(kWide)->getGradientStopColors();
    QCOMPARE(stops.size(), lsPositions.size());
    for (int i = 0; i < stops.size(); ++i) {
        QCOMPARE(stops.at(i).first, lsPositions.at(i));
        QCOMPARE(int(stops.at(i).second.rgba()), jaColors.at(i).toInt());
    }
    // The old gradient is split back into two arrays of equal length, ready for undo.
    QCOMPARE(pAction->m_lsParams.at(11)->getAsJsonArray(), (QJsonArray{0.3}));
    QCOMPARE(pAction->m_lsParams.at(12)->getAsJsonArray(), (QJsonArray{int(QColor(Qt::green).rgba())}));
    pCommand->undo();
    QCOMPARE(pDiv->getBackground(kWide)->getGradientStopColors(),
             (MUBackground::GradientStops{{0.3, QColor(Qt::green)}}));
}

void TestStyleEdits::fillImageOfAnotherKindIsNone()
{
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    MUResource *pImage = addResource(f.document, QStringLiteral("a.png"));
    pDiv->getBackground(kWide)->setImageResource(pImage);
    // Puts a string where the resource belongs. The action still runs and treats a parameter of
    // the wrong kind as no image, even though the text is the name of an existing resource.
    MUElementCommandAction *pAction = recordEdit(
        f, MUElementCommandAction::ChangeBackground, pDiv, kWide, &MUElementCommandAction::prepareChangeBackgroundParams,
        [&](MUElementCommandAction &a) { a.m_lsParams.at(3)->setValue(QStringLiteral("a.png")); }, 13, MU::PropFill);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QVERIFY(!pDiv->getBackground(kWide)->getImageResource());
    pCommand->undo();
    // The image was swapped into the list in place of the string, so undo can restore it.
    QCOMPARE(pDiv->getBackground(kWide)->getImageResource(), pImage);
}

void TestStyleEdits::shadowUndoKeepsTheAlpha()
{
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    pDiv->getShadow(kWide)->setColor(QColor(1, 2, 3, 77));
    // Row 4 is the shadow group. Its edit brings in alpha 40, so both directions have to carry an
    // alpha.
    std::unique_ptr<MUCommand> pCommand(f.command(recordStyleEdit(f, styleRows().at(4), pDiv)));
    pCommand->redo();
    QCOMPARE(pDiv->getShadow(kWide)->getColor().alpha(), clShadow.alpha());
    pCommand->undo();
    QCOMPARE(pDiv->getShadow(kWide)->getColor(), QColor(1, 2, 3, 77));
    // Checked separately so that a lost alpha is reported as a number: 77 is expected, and a
    // colour rebuilt without alpha would give 255.
    QCOMPARE(pDiv->getShadow(kWide)->getColor().alpha(), 77);
}

void TestStyleEdits::refusesValuesThatAreNotFinite_data()
{
    // nIndex has to point at a double of that group's list. For the clip, index 14 is the double
    // after the two ints at 12 and 13.
    QTest::addColumn<int>("nRow");
    QTest::addColumn<int>("nIndex");
    QTest::newRow("corner radius") << 2 << 3;
    QTest::newRow("clip circle radius") << 3 << 14;
    QTest::newRow("filter sepia") << 5 << 6;
    QTest::newRow("fill origin") << 1 << 8;
}

void TestStyleEdits::refusesValuesThatAreNotFinite()
{
    QFETCH(int, nRow);
    QFETCH(int, nIndex);
    const StyleRow row = styleRows().at(nRow);
    Fixture f;
    auto *pDiv = f.add<MUDiv>(MU::ElementDiv);
    MUElementCommandAction *pAction = recordStyleEdit(f, row, pDiv);
    // Overwritten after recording, so the list has the right length and kinds, and the value alone
    // is the reason to refuse.
    pAction->m_lsParams.at(nIndex)->setValue(std::numeric_limits<double>::quiet_NaN());
    const QJsonObject joBefore = savedProject(f.document);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The NaN is still in the list, so nothing was swapped. qIsNaN is needed because NaN does not
    // compare equal to itself.
    QVERIFY(qIsNaN(pAction->m_lsParams.at(nIndex)->getAsDouble()));
    QCOMPARE(pAction->m_lsParams.at(row.nInheritIndex)->getAsMapInherits(),
             (QMap<int, bool>{{row.nProperty, false}}));
}

void TestStyleEdits::backgroundImageRowPreparedFromTheLayout()
{
    Fixture f;
    auto *pImage = f.add<MUImage>(MU::ElementImage);
    // Two values set only in kWide. They show that prepare reads that layout: 11 comes back after
    // the swap, and the percent unit sits at index 8.
    pImage->setBgImageX(11.0, kWide);
    pImage->setBgImageUnitH(MU::UnitPercent, kWide);
    // This row is not in styleRows(), because its target is an MUImage while the functions there
    // read from an MUDiv.
    MUElementCommandAction *pAction = recordEdit(
        f, MUElementCommandAction::ChangeBgImage, pImage, kWide, &MUElementCommandAction::prepareChangeBgImageParams,
        [](MUElementCommandAction &a) { a.m_lsParams.at(1)->setValue(25.0); }, 9, MU::PropBackgroundX);
    QCOMPARE(pAction->m_lsParams.size(), 12);
    const int I = MUCmdParam::Int;
    const int D = MUCmdParam::Double;
    QList<int> lsKinds;
    for (MUCmdParam *pParam : pAction->m_lsParams)
        lsKinds.append(pParam->getType());
    // Four doubles and four ints lie between the element and the usual tail, which puts the
    // inherit map at 9 and the layout key at 10 and 11.
    QCOMPARE(lsKinds, (QList<int>{MUCmdParam::Element, D, D, D, D, I, I, I, I, MUCmdParam::MapInherits, I, I}));
    QCOMPARE(pAction->m_lsParams.at(8)->getAsInt(), int(MU::UnitPercent));
    QCOMPARE(pAction->m_lsParams.at(10)->getAsInt(), 1);

    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pImage->getBgImageX(kWide), 25.0);
    QCOMPARE(pImage->getBgImageUnitH(kWide), MU::UnitPercent);
    // After redo, index 1 holds the old 11, which undo writes back below.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsDouble(), 11.0);
    pCommand->undo();
    QCOMPARE(pImage->getBgImageX(kWide), 11.0);

    // Only an image has the row.
    std::unique_ptr<MUElementCommandAction> pOther(f.action(MUElementCommandAction::ChangeBgImage, {}));
    pOther->prepareChangeBgImageParams(f.add(MU::ElementDiv));
    QCOMPARE(pOther->m_lsParams.size(), 0);
}

MUREL_TEST(TestStyleEdits)
#include "tst_styleedits.moc"
