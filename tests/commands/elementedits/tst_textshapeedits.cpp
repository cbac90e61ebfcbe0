/*
 * Tests undoable edits of text, shape adjustments, free-form paths, arrow styles and the
 * edit-point state. An edit is a MUElementCommandAction whose parameter list names the target
 * first and the new values after it. redo() applies those values and leaves in the same list what
 * undo() needs, so the tests look at both the element and the parameters after a step. An edit
 * that names a layout has to change that layout alone and leave the base layout current. A refused
 * edit has to leave the document and the list as they were.
 */
#include "testregistry.h"
#include "refusals.h"

#include "tst_geometryfixture.h"

#include "model/elements/muanchorpoint.h"
#include "model/elements/muautoshape.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mutext.h"

#include <QtTest>

#include <functional>
#include <limits>

using namespace LayoutEditTest;

namespace {

// A path that counts the live instances, so that a test sees every path
// that is leaked or destroyed.
struct CountedPath : public MUBezierPath {
    // The count is static and outlives a single test, so a path leaked in one test would also
    // upset the counts of the next. Both path tests therefore end by comparing it with 0 once
    // their fixture is gone.
    static int s_nLive;
    explicit CountedPath(double dX)
    {
        ++s_nLive;
        // One anchor with its three points at the same place, (dX, 0). Paths built with 1.0, 2.0
        // and 3.0 thus differ in content as well as in address.
        addAnchorPoint(0, new MUAnchorPoint(QPointF(dX, 0), QPointF(dX, 0), QPointF(dX, 0)));
    }
    ~CountedPath() override { --s_nLive; }
};
int CountedPath::s_nLive = 0;

// One text property as a table row. nIndex is its position in the parameter list that
// prepareChangeTextPrams() fills, and nProperty is its key in the inherit map. vNew has to differ
// from what a new div shows in the wide layout, or the test stops before the edit.
struct TextRow {
    const char *pName;
    int nIndex;
    int nProperty;
    // Builds a new parameter on every call, because the action it is put into takes it over. One
    // shared object could not serve the several records that a test makes from the same row.
    std::function<MUCmdParam *()> fnNew;
    std::function<QVariant(MUText *, LayoutKey)> fnRead;
    QVariant vNew;
};

// The rows cover string, int, bool and double parameters. A new row needs a reader that returns
// the same QVariant type as its vNew, since the two are compared as variants.
QList<TextRow> textRows()
{
    // The highlight colour travels as an int: QColor(9, 8, 7, 6).rgba() is 0x06090807, with alpha
    // in the top byte. The reader has to give back the same QColor, so an edit that dropped the
    // alpha of 6 would fail here.
    return {
        {"inner html", 1, MU::PropTextContent, [] { return new MUCmdParam(QStringLiteral("<b>Hi</b>")); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getInnerHtml(l)); }, QVariant(QStringLiteral("<b>Hi</b>"))},
        {"font family", 2, MU::PropFontFamily, [] { return new MUCmdParam(QStringLiteral("Serif")); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getFontFamily(l)); }, QVariant(QStringLiteral("Serif"))},
        {"font size", 3, MU::PropFontSize, [] { return new MUCmdParam(37); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getFontSize(l)); }, QVariant(37)},
        {"italic", 7, MU::PropItalic, [] { return new MUCmdParam(true); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getItalic(l)); }, QVariant(true)},
        {"highlight colour", 11, MU::PropHighlightColor,
         [] { return new MUCmdParam(int(QColor(9, 8, 7, 6).rgba())); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getHighlightColor(l)); }, QVariant(QColor(9, 8, 7, 6))},
        {"line height", 12, MU::PropLineHeight, [] { return new MUCmdParam(1.75); },
         [](MUText *p, LayoutKey l) { return QVariant(p->getLineHeight(l)); }, QVariant(1.75)},
        {"vertical alignment", 15, MU::PropTextAlignV, [] { return new MUCmdParam(int(Qt::AlignBottom)); },
         [](MUText *p, LayoutKey l) { return QVariant(int(p->getVAlignment(l))); }, QVariant(int(Qt::AlignBottom))},
    };
}

// Has prepareChangeTextPrams() fill the list from the element as it is now, then replaces the one
// entry at nIndex. The other entries keep the current values, so redo() should change only this
// property. Position 16 is where the list holds the inherit map, and nProperty is the key to set
// in it.
MUElementCommandAction *recordTextEdit(Fixture &f, MUText *pText, int nIndex, MUCmdParam *pNew, int nProperty,
                                       LayoutKey layout = kWide)
{
    return recordEdit(
        f, MUElementCommandAction::ChangeText, pText, layout, &MUElementCommandAction::prepareChangeTextPrams,
        [&](MUElementCommandAction &a) {
            // The list holds raw pointers, so the prepared parameter is deleted before its slot
            // gets the new one; otherwise it would leak.
            delete a.m_lsParams.at(nIndex);
            a.m_lsParams[nIndex] = pNew;
        },
        16, nProperty);
}

// Builds the list in the order the action reads it: shape, value count, inherit flag, the two
// halves of the layout key, then the values from position 5 on. Two values give 7 parameters with
// a count of 2. The count is stored apart from the values, which lets the refusal test make the
// two disagree.
QList<MUCmdParam *> adjustmentParams(MUElement *pShape, const QVector<double> &vecValues, bool bInherit,
                                     LayoutKey layout = kWide)
{
    // The false after pShape means that the parameter does not own the shape, which stays with the
    // document.
    QList<MUCmdParam *> lsParams{new MUCmdParam(pShape, false), new MUCmdParam(int(vecValues.size())),
                                 new MUCmdParam(bInherit), new MUCmdParam(layout.first),
                                 new MUCmdParam(layout.second)};
    for (double dValue : vecValues)
        lsParams.append(new MUCmdParam(dValue));
    return lsParams;
}

// Reads back the values that follow the five fixed parameters. It goes by the length of the list
// and not by the stored count, so the tests can check the two against each other.
QList<double> valuesOf(const MUElementCommandAction &action)
{
    QList<double> lsValues;
    for (int i = 5; i < action.m_lsParams.size(); ++i)
        lsValues.append(action.m_lsParams.at(i)->getAsDouble());
    return lsValues;
}

} // namespace

class TestTextShapeEdits : public QObject
{
    Q_OBJECT

private slots:
    void textEditsOneLayout_data();
    void textEditsOneLayout();
    void textOnEveryTextKind_data();
    void textOnEveryTextKind();
    void textBoldOfAnotherKindTurnsBoldOff();
    void textOfAVerticalLayoutUndoneFromTheBase();
    void textRefusesLineHeightThatIsNotFinite();
    void textPrepareNeedsATextElement();
    void adjustmentsKeepTheWholeOldList_data();
    void adjustmentsKeepTheWholeOldList();
    void adjustmentsRefuseBadInput_data();
    void adjustmentsRefuseBadInput();
    void pathTradesObjectsWithTheRecord_data();
    void pathTradesObjectsWithTheRecord();
    void pathNeedsAFreeFormShapeAndRecord();
    void arrowStyleTradesObjectsWithTheRecord();
    void editPointStoresTheNegation();
};

// The column holds only the row's index. The test calls textRows() again and looks the row up, so
// that function has to return its rows in the same order each time.
void TestTextShapeEdits::textEditsOneLayout_data()
{
    QTest::addColumn<int>("nRow");
    const QList<TextRow> lsRows = textRows();
    for (int i = 0; i < lsRows.size(); ++i)
        QTest::newRow(lsRows.at(i).pName) << i;
}

// Runs a single property through redo and undo step by step, then lets checkRedoUndoRedo() repeat
// the round with new records, once destroyed while undone and once while done.
void TestTextShapeEdits::textEditsOneLayout()
{
    QFETCH(int, nRow);
    // row is a copy, because the list that textRows() returns is a temporary and ends with this
    // statement.
    const TextRow row = textRows().at(nRow);
    Fixture f;
    auto *pText = f.add<MUText>(MU::ElementDiv);
    const QVariant vBase = row.fnRead(pText, kBase);
    const QVariant vWide = row.fnRead(pText, kWide);
    // If the wide layout already showed the new value, the checks after redo() would pass without
    // any edit.
    QVERIFY(vWide != row.vNew);
    const QJsonObject joBase = recordOf(pText, kBase);
    const QJsonObject joWide = recordOf(pText, kWide);

    MUElementCommandAction *pAction = recordTextEdit(f, pText, row.nIndex, row.fnNew(), row.nProperty);
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    // The edit is made in the wide layout, yet the element has to be back at the base layout
    // afterwards.
    QCOMPARE(pText->getCurrentLayoutID(), kBase);
    QCOMPARE(row.fnRead(pText, kWide), row.vNew);
    QCOMPARE(row.fnRead(pText, kBase), vBase);
    QCOMPARE(recordOf(pText, kBase), joBase);
    // After redo() the wide layout has its own value, so its inherit entry reads "false", while
    // the record now holds true for undo(). Before the edit there was no entry, and undo() has to
    // bring back that "none" and not write "true".
    QCOMPARE(inheritEntry(pText, kWide, row.nProperty), QStringLiteral("false"));
    // The extra parentheses keep the commas of the map from splitting the arguments of the
    // QCOMPARE macro.
    QCOMPARE(pAction->m_lsParams.at(16)->getAsMapInherits(), (QMap<int, bool>{{row.nProperty, true}}));
    pCommand->undo();
    QCOMPARE(row.fnRead(pText, kWide), vWide);
    QCOMPARE(recordOf(pText, kWide), joWide);
    QCOMPARE(inheritEntry(pText, kWide, row.nProperty), QStringLiteral("none"));
    // This parameter is only a sample to compare types with and goes into no action, so the
    // unique_ptr has to free it. The comparison shows that two trades leave the entry in its first
    // form, for example the highlight colour still as an int.
    const std::unique_ptr<MUCmdParam> pKind(row.fnNew());
    QCOMPARE(pAction->m_lsParams.at(row.nIndex)->getType(), pKind->getType());
    // Destroys the command while it is undone, so the next records are prepared from an element
    // that shows its old values again.
    pCommand.reset();

    QCOMPARE(checkRedoUndoRedo(f.document, f.command(recordTextEdit(f, pText, row.nIndex, row.fnNew(), row.nProperty)),
                               DestroyUndone),
             QString());
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(recordTextEdit(f, pText, row.nIndex, row.fnNew(), row.nProperty))),
             QString());
    // The last round was destroyed while done, so the new value has to outlive the command that
    // set it.
    QCOMPARE(row.fnRead(pText, kWide), row.vNew);
}

void TestTextShapeEdits::textOnEveryTextKind_data()
{
    QTest::addColumn<int>("nKind");
    QTest::newRow("text") << int(MU::ElementText);
    QTest::newRow("div") << int(MU::ElementDiv);
    QTest::newRow("shape") << int(MU::ElementShape);
    QTest::newRow("free-form shape") << int(MU::ElementFreeForm);
}

// MUText also stands behind divs, shapes and free-form shapes, so the same text action has to work
// for the four element types. Font size serves as the sample property.
void TestTextShapeEdits::textOnEveryTextKind()
{
    QFETCH(int, nKind);
    Fixture f;
    auto *pText = f.add<MUText>(static_cast<MU::ElementType>(nKind));
    QCOMPARE(checkRedoUndoRedo(f.document,
                               f.command(recordTextEdit(f, pText, 3, new MUCmdParam(41), MU::PropFontSize)),
                               DestroyUndone),
             QString());
}

// The bold entry gets a string where a bool belongs. The edit is not refused: the value counts as
// false, even though the text is "yes", and undo() still brings the old bold state back.
void TestTextShapeEdits::textBoldOfAnotherKindTurnsBoldOff()
{
    Fixture f;
    auto *pText = f.add<MUText>(MU::ElementText);
    pText->setBold(true, kWide);
    std::unique_ptr<MUCommand> pCommand(
        f.command(recordTextEdit(f, pText, 4, new MUCmdParam(QStringLiteral("yes")), MU::PropBold)));
    pCommand->redo();
    QVERIFY(!pText->getBold(kWide));
    pCommand->undo();
    QVERIFY(pText->getBold(kWide));
}

// Edits a layout whose key differs from the base in its second half, (0, 2), where the other tests
// use the wide layout. Undo starts with the base layout current, so the action has to find the
// layout through its stored key.
void TestTextShapeEdits::textOfAVerticalLayoutUndoneFromTheBase()
{
    Fixture f;
    const LayoutKey tall(0, 2);
    f.document.getBreakpointManager()->addVertical(600, 2);
    auto *pText = f.add<MUText>(MU::ElementText);
    // The tall layout needs a record of its own before text can be set in it; a clone of the base
    // record serves as the start.
    pText->addLayoutProperty(pText->getLayoutProperty(kBase)->clone(), tall);
    // Three different texts show which layout an edit or undo has touched. If undo() wrote "tall"
    // into the base or the wide layout, one of the last two comparisons would fail.
    pText->setInnerHtml(QStringLiteral("base"), kBase);
    pText->setInnerHtml(QStringLiteral("tall"), tall);
    pText->setInnerHtml(QStringLiteral("wide"), kWide);
    std::unique_ptr<MUCommand> pCommand(
        f.command(recordTextEdit(f, pText, 1, new MUCmdParam(QStringLiteral("new")), MU::PropTextContent, tall)));
    pCommand->redo();
    QCOMPARE(pText->getInnerHtml(tall), QStringLiteral("new"));
    pCommand->undo();
    QCOMPARE(pText->getCurrentLayoutID(), kBase);
    QCOMPARE(pText->getInnerHtml(tall), QStringLiteral("tall"));
    QCOMPARE(pText->getInnerHtml(kBase), QStringLiteral("base"));
    QCOMPARE(pText->getInnerHtml(kWide), QStringLiteral("wide"));
}

// One bad value refuses the whole edit. The list also holds a valid new text, and neither that
// text nor the infinite line height may reach the element.
void TestTextShapeEdits::textRefusesLineHeightThatIsNotFinite()
{
    Fixture f;
    auto *pText = f.add<MUText>(MU::ElementText);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = recordTextEdit(
        f, pText, 12, new MUCmdParam(std::numeric_limits<double>::infinity()), MU::PropLineHeight);
    pAction->m_lsParams.at(1)->setValue(QStringLiteral("changed"));
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The list still holds the new text. Had the action traded the text before it checked the line
    // height, the old text would be here.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsString(), QStringLiteral("changed"));
}

// Preparing for an element that holds no text leaves the list empty; for a text element the same
// action gets its 19 entries, with the types that the other text tests rely on.
void TestTextShapeEdits::textPrepareNeedsATextElement()
{
    Fixture f;
    MUElement *pImage = f.add(MU::ElementImage);
    std::unique_ptr<MUElementCommandAction> pAction(f.action(MUElementCommandAction::ChangeText, {}));
    pAction->prepareChangeTextPrams(pImage);
    QCOMPARE(pAction->m_lsParams.size(), 0);
    auto *pText = f.add<MUText>(MU::ElementText);
    pAction->prepareChangeTextPrams(pText);
    QCOMPARE(pAction->m_lsParams.size(), 19);
    QCOMPARE(pAction->m_lsParams.at(4)->getType(), int(MUCmdParam::Bool));
    QCOMPARE(pAction->m_lsParams.at(12)->getType(), int(MUCmdParam::Double));
    QCOMPARE(pAction->m_lsParams.at(16)->getType(), int(MUCmdParam::MapInherits));

    // The image takes no text action.
    pAction->m_lsParams.at(0)->setValue(pImage, false);
    const QJsonObject joBefore = savedProject(f.document);
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
}

// The lengths differ on purpose, since the list has to grow or shrink with the values it takes
// back. With one old and three new values it goes from 8 parameters to 6 on redo() and back to 8
// on undo().
void TestTextShapeEdits::adjustmentsKeepTheWholeOldList_data()
{
    QTest::addColumn<QVector<double>>("vecOld");
    QTest::addColumn<QVector<double>>("vecNew");
    QTest::newRow("same length") << QVector<double>{0.1, 0.2} << QVector<double>{0.3, 0.4};
    QTest::newRow("shape holds fewer") << QVector<double>{0.1} << QVector<double>{0.3, 0.4, 0.5};
    QTest::newRow("shape holds more") << QVector<double>{0.1, 0.2, 0.25} << QVector<double>{0.3};
    QTest::newRow("shape holds none") << QVector<double>{} << QVector<double>{0.7, 0.8};
    QTest::newRow("no new values") << QVector<double>{0.1, 0.2} << QVector<double>{};
}

void TestTextShapeEdits::adjustmentsKeepTheWholeOldList()
{
    QFETCH(QVector<double>, vecOld);
    QFETCH(QVector<double>, vecNew);
    Fixture f;
    auto *pShape = f.add<MUAutoShape>(MU::ElementShape);
    // The base layout gets a value that no row uses, so a write to the wrong layout shows up in
    // its record.
    pShape->setAdjustments({0.9}, kBase);
    pShape->setAdjustments(vecOld, kWide);
    const QJsonObject joBase = recordOf(pShape, kBase);
    const QJsonObject joWide = recordOf(pShape, kWide);

    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeShapeAdjustments, adjustmentParams(pShape, vecNew, false)));
    pAction->redo();
    QCOMPARE(pShape->getAdjustments(kWide), vecNew);
    QCOMPARE(inheritEntry(pShape, kWide, MU::PropShapeSettings), QStringLiteral("false"));
    QCOMPARE(recordOf(pShape, kBase), joBase);
    QCOMPARE(pShape->getCurrentLayoutID(), kBase);
    // Count, list length and values have to agree after the trade. For the row with three old
    // values and one new one, the count becomes 3 and the list 5 + 3 = 8 entries long.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), vecOld.size());
    QCOMPARE(pAction->m_lsParams.size(), 5 + vecOld.size());
    QCOMPARE(valuesOf(*pAction), vecOld.toList());
    // The edit passed false. The wide layout had no inherit entry before, and the record keeps
    // that as true.
    QCOMPARE(pAction->m_lsParams.at(2)->getAsBool(), true);

    pAction->undo();
    QCOMPARE(pShape->getAdjustments(kWide), vecOld);
    QCOMPARE(recordOf(pShape, kWide), joWide);
    QCOMPARE(inheritEntry(pShape, kWide, MU::PropShapeSettings), QStringLiteral("none"));
    // After undo() the new values are back in the list, so a later redo() can apply them again.
    QCOMPARE(valuesOf(*pAction), vecNew.toList());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), vecNew.size());
    pAction.reset();

    QCOMPARE(checkRedoUndoRedo(f.document,
                               f.command(f.action(MUElementCommandAction::ChangeShapeAdjustments,
                                                  adjustmentParams(pShape, vecNew, false))),
                               DestroyUndone | (vecNew == vecOld ? MayChangeNothing : 0)),
             QString());
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(MUElementCommandAction::ChangeShapeAdjustments,
                                                              adjustmentParams(pShape, vecNew, false)))),
             QString());
    QCOMPARE(pShape->getAdjustments(kWide), vecNew);
}

// A row only names its case; the test turns the name into one damaged parameter. A name without a
// branch of its own ends in the last else, which is the case of the missing record.
void TestTextShapeEdits::adjustmentsRefuseBadInput_data()
{
    QTest::addColumn<QString>("strCase");
    QTest::newRow("nan") << QStringLiteral("nan");
    QTest::newRow("infinity") << QStringLiteral("inf");
    QTest::newRow("count above the values") << QStringLiteral("count");
    QTest::newRow("negative count") << QStringLiteral("negative");
    QTest::newRow("largest count") << QStringLiteral("largest");
    QTest::newRow("not a predefined shape") << QStringLiteral("kind");
    QTest::newRow("no record in the layout") << QStringLiteral("record");
}

// Starts from a valid list of 7 parameters and spoils one of them, so that a refusal can only come
// from that parameter.
void TestTextShapeEdits::adjustmentsRefuseBadInput()
{
    QFETCH(QString, strCase);
    Fixture f;
    auto *pShape = f.add<MUAutoShape>(MU::ElementShape);
    pShape->setAdjustments({0.1, 0.2}, kWide);
    QList<MUCmdParam *> lsParams = adjustmentParams(pShape, {0.3, 0.4}, false);
    // The NaN goes into the second value and the infinity, a negative one, into the first. A check
    // of the first value alone would miss the NaN.
    if (strCase == QLatin1String("nan"))
        lsParams.at(6)->setValue(std::numeric_limits<double>::quiet_NaN());
    else if (strCase == QLatin1String("inf"))
        lsParams.at(5)->setValue(-std::numeric_limits<double>::infinity());
    else if (strCase == QLatin1String("count"))
        lsParams.at(1)->setValue(3);
    else if (strCase == QLatin1String("negative"))
        lsParams.at(1)->setValue(-1);
    else if (strCase == QLatin1String("largest"))
        lsParams.at(1)->setValue(std::numeric_limits<int>::max());
    else if (strCase == QLatin1String("kind"))
        lsParams.at(0)->setValue(f.add(MU::ElementDiv), false);
    else
        lsParams.at(3)->setValue(5);
    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeShapeAdjustments, lsParams));
    // Taken after the case is set up, because the case of the wrong kind adds a div to the
    // document.
    const QJsonObject joBefore = savedProject(f.document);
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pAction->m_lsParams.size(), 7);
    // A trade would have turned this flag to true, as the test above shows, so false means that
    // the list was not touched either.
    QCOMPARE(pAction->m_lsParams.at(2)->getAsBool(), false);
    QCOMPARE(pShape->getCurrentLayoutID(), kBase);
}

void TestTextShapeEdits::pathTradesObjectsWithTheRecord_data()
{
    QTest::addColumn<int>("nFlags");
    QTest::newRow("destroyed done") << int(DestroyDone);
    QTest::newRow("destroyed undone") << int(DestroyUndone);
}

// Follows the ownership of a path. The shape owns the path it shows and the parameter owns the
// other one, so two live objects only change places, and destroying the action frees the one that
// is not in the shape.
void TestTextShapeEdits::pathTradesObjectsWithTheRecord()
{
    QFETCH(int, nFlags);
    {
        Fixture f;
        auto *pShape = f.add<MUFreeFormShape>(MU::ElementFreeForm);
        // Frees the path that the new shape came with. Its pointer is invalid until setPath() puts
        // the counted path in, so nothing may read the path in between.
        delete pShape->getPath(kWide);
        auto *pOld = new CountedPath(1.0);
        pShape->setPath(pOld, kWide);
        auto *pNew = new CountedPath(2.0);
        const QJsonObject joBase = recordOf(pShape, kBase);
        QCOMPARE(CountedPath::s_nLive, 2);

        std::unique_ptr<MUElementCommandAction> pAction(
            f.action(MUElementCommandAction::ChangeFreeFormPath,
                     {new MUCmdParam(pShape, false), new MUCmdParam(pNew, true),
                      new MUCmdParam(QMap<int, bool>{{MU::PropFreeFormPath, false}}), new MUCmdParam(1),
                      new MUCmdParam(0)}));
        pAction->redo();
        QCOMPARE(pShape->getPath(kWide), static_cast<MUBezierPath *>(pNew));
        QCOMPARE(pAction->m_lsParams.at(1)->getAsBezierPath(), static_cast<MUBezierPath *>(pOld));
        QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
        QCOMPARE(inheritEntry(pShape, kWide, MU::PropFreeFormPath), QStringLiteral("false"));
        QCOMPARE(recordOf(pShape, kBase), joBase);
        pAction->undo();
        // The same object, not a copy.
        QCOMPARE(pShape->getPath(kWide), static_cast<MUBezierPath *>(pOld));
        QCOMPARE(pAction->m_lsParams.at(1)->getAsBezierPath(), static_cast<MUBezierPath *>(pNew));
        QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
        QCOMPARE(inheritEntry(pShape, kWide, MU::PropFreeFormPath), QStringLiteral("none"));
        pAction->redo();
        // Two paths were alive up to here. The action is destroyed after redo(), while it owns
        // pOld, so pNew alone is left.
        pAction.reset();
        // Destroyed done: the replaced path went with the action.
        QCOMPARE(CountedPath::s_nLive, 1);
        QCOMPARE(pShape->getPath(kWide), static_cast<MUBezierPath *>(pNew));

        auto *pThird = new CountedPath(3.0);
        QCOMPARE(checkRedoUndoRedo(f.document,
                                   f.command(f.action(MUElementCommandAction::ChangeFreeFormPath,
                                                      {new MUCmdParam(pShape, false), new MUCmdParam(pThird, true),
                                                       new MUCmdParam(QMap<int, bool>()), new MUCmdParam(1),
                                                       new MUCmdParam(0)})),
                                   nFlags),
                 QString());
        // One path is left in either case. Destroyed done, the action takes pNew with it and
        // pThird stays in the shape; destroyed undone, it takes pThird and pNew stays.
        QCOMPARE(CountedPath::s_nLive, 1);
        QCOMPARE(pShape->getPath(kWide), nFlags == DestroyUndone ? static_cast<MUBezierPath *>(pNew)
                                                                 : static_cast<MUBezierPath *>(pThird));
    }
    // The inner block has ended and with it the fixture, so the path that was still in the shape
    // has to be gone too.
    QCOMPARE(CountedPath::s_nLive, 0);
}

// Two refused runs of one action. The new path has to stay with its parameter, which frees it when
// the action goes; a count other than 0 at the end would mean a leak.
void TestTextShapeEdits::pathNeedsAFreeFormShapeAndRecord()
{
    {
        Fixture f;
        auto *pShape = f.add<MUFreeFormShape>(MU::ElementFreeForm);
        MUElement *pOther = f.add(MU::ElementShape);
        const QJsonObject joBefore = savedProject(f.document);
        auto *pNew = new CountedPath(2.0);
        // Another kind, then a layout without a record.
        std::unique_ptr<MUElementCommandAction> pAction(
            f.action(MUElementCommandAction::ChangeFreeFormPath,
                     {new MUCmdParam(pOther, false), new MUCmdParam(pNew, true), new MUCmdParam(QMap<int, bool>()),
                      new MUCmdParam(1), new MUCmdParam(0)}));
        pAction->redo();
        // Now the shape is of the right kind, and the layout number 4 below becomes the only
        // reason to refuse.
        pAction->m_lsParams.at(0)->setValue(pShape, false);
        pAction->m_lsParams.at(3)->setValue(4);
        pAction->redo();
        QCOMPARE(savedProject(f.document), joBefore);
        QCOMPARE(pAction->m_lsParams.at(1)->getAsBezierPath(), static_cast<MUBezierPath *>(pNew));
        QCOMPARE(pShape->getCurrentLayoutID(), kBase);
    }
    QCOMPARE(CountedPath::s_nLive, 0);
}

// The same trade of objects as for paths. Arrow styles are not counted here, so the test compares
// pointers to see that the objects themselves change places and are not copied.
void TestTextShapeEdits::arrowStyleTradesObjectsWithTheRecord()
{
    Fixture f;
    auto *pShape = f.add<MUFreeFormShape>(MU::ElementFreeForm);
    MUFreeFormArrowStyle *pOld = pShape->getArrowStyle(kWide);
    // The shape needs a style of its own at the start, or the later comparisons with pOld would
    // only compare null pointers.
    QVERIFY(pOld);
    auto *pNew = new MUFreeFormArrowStyle();
    pNew->m_nEndArrowType = 2;
    pNew->m_nEndArrowSize = 9;
    const QJsonObject joBase = recordOf(pShape, kBase);
    MUElementCommandAction *pAction =
        f.action(MUElementCommandAction::ChangeArrowStyle,
                 {new MUCmdParam(pShape, false), new MUCmdParam(pNew, true),
                  new MUCmdParam(QMap<int, bool>{{MU::PropLineEndArrow, false}}), new MUCmdParam(1), new MUCmdParam(0)});
    std::unique_ptr<MUCommand> pCommand(f.command(pAction));
    pCommand->redo();
    QCOMPARE(pShape->getArrowStyle(kWide), pNew);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsArrowStyle(), pOld);
    QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
    QCOMPARE(inheritEntry(pShape, kWide, MU::PropLineEndArrow), QStringLiteral("false"));
    QCOMPARE(recordOf(pShape, kBase), joBase);
    pCommand->undo();
    QCOMPARE(pShape->getArrowStyle(kWide), pOld);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsArrowStyle(), pNew);
    QCOMPARE(inheritEntry(pShape, kWide, MU::PropLineEndArrow), QStringLiteral("none"));
    // The command is destroyed while undone, so pNew goes with it and must not be used below. pOld
    // is in the shape again and stays valid.
    pCommand.reset();

    auto *pThird = new MUFreeFormArrowStyle();
    pThird->m_nStartArrowType = 1;
    QCOMPARE(checkRedoUndoRedo(f.document,
                               f.command(f.action(MUElementCommandAction::ChangeArrowStyle,
                                                  {new MUCmdParam(pShape, false), new MUCmdParam(pThird, true),
                                                   new MUCmdParam(QMap<int, bool>()), new MUCmdParam(1),
                                                   new MUCmdParam(0)})),
                               DestroyUndone),
             QString());
    QCOMPARE(pShape->getArrowStyle(kWide), pOld);
}

// The record gets the opposite of the value just applied, not the state the shape had before. The
// shape starts with editing on and redo() sets it on again, yet undo() turns it off.
void TestTextShapeEdits::editPointStoresTheNegation()
{
    Fixture f;
    auto *pShape = f.add<MUFreeFormShape>(MU::ElementFreeForm);
    pShape->setEditPoint(true);
    std::unique_ptr<MUElementCommandAction> pAction(
        f.action(MUElementCommandAction::ChangeEditPoint, {new MUCmdParam(pShape, false), new MUCmdParam(true)}));
    pAction->redo();
    QVERIFY(pShape->isEditPoint());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsBool(), false);
    pAction->undo();
    QVERIFY(!pShape->isEditPoint());
    QCOMPARE(pAction->m_lsParams.at(1)->getAsBool(), true);

    // Another kind, or another count, changes nothing.
    auto *pOther = f.add<MUAutoShape>(MU::ElementShape);
    std::unique_ptr<MUElementCommandAction> pWrongKind(
        f.action(MUElementCommandAction::ChangeEditPoint, {new MUCmdParam(pOther, false), new MUCmdParam(true)}));
    pWrongKind->redo();
    QCOMPARE(pWrongKind->m_lsParams.at(1)->getAsBool(), true);
    std::unique_ptr<MUElementCommandAction> pWrongCount(f.action(
        MUElementCommandAction::ChangeEditPoint, {new MUCmdParam(pShape, false), new MUCmdParam(true), new MUCmdParam(0)}));
    // Declared just before the redo() with one parameter too many, so that the count of 1 belongs
    // to that run alone.
    MurelTest::ExpectRefusals refusals;
    pWrongCount->redo();
    QCOMPARE(refusals.count(), 1);
    // The undo() above left editing off, and the refused action asked for on, so an edit that
    // slipped through would show here.
    QVERIFY(!pShape->isEditPoint());
}

MUREL_TEST(TestTextShapeEdits)
#include "tst_textshapeedits.moc"
