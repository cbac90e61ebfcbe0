/*
 * Checks the edits that change one property of an element, by running their actions directly and
 * through commands. Layout-bound edits carry a value, an inherit map and a layout key, while
 * element-level edits carry only the element and a value. A run swaps the row with the element's
 * state, so the same action serves as redo and undo and its parameters show what the next run
 * would apply. Data-driven tests pick the edit by its numeric id, and the helpers build the
 * matching row. The remaining tests cover refused rows, clamped values, missing layouts and view
 * switches.
 */
#include "testregistry.h"
#include "refusals.h"

#include "tst_propertyfixture.h"

#include "model/elements/musymbolelement.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace ElementEditTest;

namespace {

// The value a parameter holds, as a variant of its kind.
QVariant paramValue(const MUCmdParam *pParam)
{
    // Other kinds give an invalid variant, so a comparison with a real value fails instead of
    // passing by accident.
    switch (pParam->getType()) {
    case MUCmdParam::Int: return pParam->getAsInt();
    case MUCmdParam::Double: return pParam->getAsDouble();
    case MUCmdParam::Bool: return pParam->getAsBool();
    case MUCmdParam::String: return pParam->getAsString();
    default: return QVariant();
    }
}

// Picks the constructor from the variant's stored type, since the parameter's kind decides how an
// action reads it. A variant holding 7 gives an Int parameter, one holding 0.25 a Double. Whatever
// is not int, double or bool is stored as a string.
MUCmdParam *newParam(const QVariant &vValue)
{
    switch (vValue.userType()) {
    case QMetaType::Int: return new MUCmdParam(vValue.toInt());
    case QMetaType::Double: return new MUCmdParam(vValue.toDouble());
    case QMetaType::Bool: return new MUCmdParam(vValue.toBool());
    default: return new MUCmdParam(vValue.toString());
    }
}

using Reader = std::function<QVariant(MUElement *, LayoutKey)>;

// One layout-bound id: its row length, the inherit-map key it names, the
// value it applies and how to read that value in a layout.
struct LayoutCase {
    const char *pName;
    int nId;
    // Key looked up in the inherit map, a different number from the action id: opacity is edited
    // by 1003 but inherits under 14.
    int nProperty;
    // Must differ from what a new div has in the wide layout, or the swap test stops at its first
    // check.
    QVariant vNew;
    Reader read;
};

// The list is built on the first call and lives until the program ends, so references to its
// entries and the row names stay valid. The position in the list is the case number the data rows
// pass on.
const QList<LayoutCase> &layoutCases()
{
    static const QList<LayoutCase> ls{
        {"opacity", 1003, 14, 0.25, [](MUElement *p, LayoutKey l) { return QVariant(p->getOpacity(l)); }},
        {"class name", 1010, 59, QStringLiteral("hero"), [](MUElement *p, LayoutKey l) { return QVariant(p->getClassName(l)); }},
        {"display", 1011, 15, 0, [](MUElement *p, LayoutKey l) { return QVariant(p->getDisplay(l)); }},
        {"overflow", 1012, 41, 2, [](MUElement *p, LayoutKey l) { return QVariant(int(p->getOverFlowType(l))); }},
        {"title", 1014, 43, QStringLiteral("Tip"), [](MUElement *p, LayoutKey l) { return QVariant(p->getTitle(l)); }},
        {"tab index", 1015, 44, 7, [](MUElement *p, LayoutKey l) { return QVariant(p->getTabIndex(l)); }},
        {"cursor", 1016, 42, QStringLiteral("pointer"), [](MUElement *p, LayoutKey l) { return QVariant(p->getValueCursor(l)); }},
    };
    return ls;
}

// The row of a layout-bound id for the wide layout; the overflow row has the
// element kind at 2.
QList<MUCmdParam *> layoutRow(int nId, MUElement *pElement, MUCmdParam *pValue, QMap<int, bool> mapInherits,
                              LayoutKey layout = kWide)
{
    // The common order is element, value, inherit map, then the two halves of the layout key, five
    // parameters in all. With the extra kind, row 1012 has six and its map moves from index 2 to
    // 3.
    QList<MUCmdParam *> ls{elementParam(pElement), pValue};
    if (nId == 1012)
        ls << new MUCmdParam(int(pElement->getType()));
    ls << new MUCmdParam(mapInherits) << new MUCmdParam(layout.first) << new MUCmdParam(layout.second);
    return ls;
}

// Must follow the order built in layoutRow; a change there has to be repeated here.
int inheritIndex(int nId) { return nId == 1012 ? 3 : 2; }

} // namespace

class TestPropertyEdits : public QObject
{
    Q_OBJECT
private slots:
    void layoutBoundSwap_data();
    void layoutBoundSwap();
    void removingOverrideInheritsAgain();
    void undoAfterViewSwitchedKeepsTheActionLayout();
    void layoutWithoutRecordChangesNothing();
    void opacityOutsideRange_data();
    void opacityOutsideRange();
    void wrongCountDoesNothing_data();
    void wrongCountDoesNothing();
    void valueOfAnotherKindAppliesEmptyValue();
    void overflowIgnoresKindParameter();
    void elementLevelSwap_data();
    void elementLevelSwap();
    void symbolAutoplayNeedsInstance();
    void parentAndChildVisibilityUndoneTogether();
};

// Passes only the index of a case, because an int needs no meta type registration while a struct
// with a reader function would.
void TestPropertyEdits::layoutBoundSwap_data()
{
    QTest::addColumn<int>("nCase");
    for (int i = 0; i < layoutCases().size(); ++i)
        QTest::newRow(layoutCases().at(i).pName) << i;
}

// Follows one swap in detail on a bare action, then repeats the edit through commands that also
// compare the saved project.
void TestPropertyEdits::layoutBoundSwap()
{
    QFETCH(int, nCase);
    const LayoutCase &c = layoutCases().at(nCase);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QVariant vBase = c.read(pDiv, kBase);
    const QVariant vOld = c.read(pDiv, kWide);
    // If the old and new values were equal, an action that did nothing would pass the checks
    // below.
    QVERIFY(vOld != c.vNew);

    MUElementCommandAction *pAction = f.action(c.nId, layoutRow(c.nId, pDiv, newParam(c.vNew), {{c.nProperty, false}}));
    // These pointers are read again after each run, so the action has to update its parameters in
    // place and not replace them.
    MUCmdParam *pValue = pAction->m_lsParams.at(1);
    MUCmdParam *pInherits = pAction->m_lsParams.at(inheritIndex(c.nId));
    const int nKind = pValue->getType();

    pAction->redo();
    QCOMPARE(c.read(pDiv, kWide), c.vNew);
    // The shown layout is the base while the edit names the wide one. A write that went to the
    // shown layout, or a layout switch that was not taken back, shows up here.
    QCOMPARE(c.read(pDiv, kBase), vBase);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    // An entry of false marks an override in that layout; "none" means the map has no entry and
    // the property inherits.
    QCOMPARE(inheritEntry(pDiv, kWide, c.nProperty), QStringLiteral("false"));
    QCOMPARE(inheritEntry(pDiv, kBase, c.nProperty), QStringLiteral("none"));
    QCOMPARE(pValue->getType(), nKind);
    QCOMPARE(paramValue(pValue), vOld);
    // The row now describes the way back: the old value, and true for a property that inherited
    // before the edit.
    QCOMPARE(pInherits->getAsMapInherits(), (QMap<int, bool>{{c.nProperty, true}}));

    pAction->undo();
    QCOMPARE(c.read(pDiv, kWide), vOld);
    QCOMPARE(c.read(pDiv, kBase), vBase);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    QCOMPARE(inheritEntry(pDiv, kWide, c.nProperty), QStringLiteral("none"));
    QCOMPARE(paramValue(pValue), c.vNew);
    QCOMPARE(pInherits->getAsMapInherits(), (QMap<int, bool>{{c.nProperty, false}}));
    // The direct run ends undone, so the command below starts from the same state as this one did.
    delete pAction;

    // Through a command: the saved project follows each step, and the
    // command goes without taking the element along, done or undone.
    QPointer<MUElement> pWatch(pDiv);
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(c.nId, layoutRow(c.nId, pDiv, newParam(c.vNew),
                                                                                 {{c.nProperty, false}})))),
             QString());
    // The command before ended with a redo, so the element now holds the new value. This one
    // therefore carries the old value and an inherit flag of true, and is destroyed in its undone
    // state.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(c.nId, layoutRow(c.nId, pDiv, newParam(vOld),
                                                                                 {{c.nProperty, true}}))),
                               DestroyUndone),
             QString());
    // QPointer turns null when its object is destroyed, so this fails if either command deleted
    // the div along with its parameters.
    QVERIFY(pWatch);
}

void TestPropertyEdits::removingOverrideInheritsAgain()
{
    // The wide layout has its own title; the edit puts the base title back
    // and lets the layout inherit again.
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setTitle(QStringLiteral("base"), kBase);
    pDiv->setTitle(QStringLiteral("wide"), kWide);
    // The override has to be recorded explicitly here; the checks after undo expect this entry to
    // return as false.
    pDiv->setInherit(MU::PropTitle, false, kWide);
    MUElementCommandAction *pAction =
        f.action(1014, layoutRow(1014, pDiv, new MUCmdParam(QStringLiteral("base")), {{MU::PropTitle, true}}));
    pAction->redo();
    QCOMPARE(pDiv->getTitle(kWide), QStringLiteral("base"));
    // Applying true removes the entry instead of storing true, which is why the map reads as
    // having none.
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropTitle), QStringLiteral("none"));
    // The removed override is kept in the row as false, and undo needs it to bring the entry back.
    QCOMPARE(pAction->m_lsParams.at(2)->getAsMapInherits(), (QMap<int, bool>{{MU::PropTitle, false}}));
    pAction->undo();
    QCOMPARE(pDiv->getTitle(kWide), QStringLiteral("wide"));
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropTitle), QStringLiteral("false"));
    delete pAction;
}

// Undo has to write to the layout named in the row, whichever layout the element shows at that
// moment.
void TestPropertyEdits::undoAfterViewSwitchedKeepsTheActionLayout()
{
    Fixture f;
    const LayoutKey tall(1, 1);
    MUElement *pDiv = f.add(MU::ElementDiv);
    // The layout (1, 1) gets its own record first, as a clone of the base one, because an edit of
    // a layout without a record changes nothing.
    pDiv->addLayoutProperty(pDiv->getLayoutProperty(kBase)->clone(), tall);
    pDiv->setOpacity(0.8, kBase);
    pDiv->setOpacity(0.8, tall);
    pDiv->setCurrentLayoutID(tall);
    MUCommand *pCommand =
        f.command(f.action(1003, layoutRow(1003, pDiv, new MUCmdParam(0.4), {{MU::PropOpacity, false}}, tall)));
    pCommand->redo();
    QCOMPARE(pDiv->getOpacity(tall), 0.4);
    // The view changes between redo and undo. If undo followed the shown layout, it would write to
    // the base and leave the tall layout at 0.4.
    pDiv->setCurrentLayoutID(kBase);
    pCommand->undo();
    QCOMPARE(pDiv->getOpacity(tall), 0.8);
    QCOMPARE(pDiv->getOpacity(kBase), 0.8);
    // Undo must also leave the newly chosen view alone and not return to the layout shown at the
    // time of redo.
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    delete pCommand;
}

// A row can name a layout the element has no record for. The run must neither create one nor fall
// back to another layout.
void TestPropertyEdits::layoutWithoutRecordChangesNothing()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const LayoutKey none(5, 5);
    // Comparing the whole saved project also catches changes to properties or layouts the test
    // doesn't read by name.
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction =
        f.action(1016, layoutRow(1016, pDiv, new MUCmdParam(QStringLiteral("move")), {{MU::PropCursor, false}}, none));
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    delete pAction;
}

// Finite values are clamped to 0 to 1, so 5.0 is stored as 1.0 and -0.5 as 0.0. Infinity and NaN
// are refused instead, and the 0.6 set by the test stays.
void TestPropertyEdits::opacityOutsideRange_data()
{
    QTest::addColumn<double>("dValue");
    QTest::addColumn<double>("dStored");
    QTest::newRow("above") << 5.0 << 1.0;
    QTest::newRow("below") << -0.5 << 0.0;
    QTest::newRow("inside") << 0.3 << 0.3;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.6;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.6;
}

void TestPropertyEdits::opacityOutsideRange()
{
    QFETCH(double, dValue);
    QFETCH(double, dStored);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // The start value lies strictly between the limits, so a kept value can't be mistaken for a
    // clamped one.
    pDiv->setOpacity(0.6, kWide);
    MUElementCommandAction *pAction =
        f.action(1003, layoutRow(1003, pDiv, new MUCmdParam(dValue), {{MU::PropOpacity, false}}));
    pAction->redo();
    QCOMPARE(pDiv->getOpacity(kWide), dStored);
    QVERIFY(std::isfinite(pDiv->getOpacity(kWide)));
    // A refused value leaves the overrides alone as well.
    const bool bRefused = !std::isfinite(dValue);
    QCOMPARE(inheritEntry(pDiv, kWide, MU::PropOpacity), bRefused ? QStringLiteral("none") : QStringLiteral("false"));
    // Undo must give 0.6 in the refused cases too, so a refused run may not leave something in the
    // row that undo would then apply.
    pAction->undo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.6);
    delete pAction;
}

// Only the sign of nDrop counts: a positive number removes the last parameter, any other appends
// one.
void TestPropertyEdits::wrongCountDoesNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("nDrop");
    QTest::newRow("opacity short") << 1003 << 1;
    QTest::newRow("overflow short") << 1012 << 1;
    QTest::newRow("name long") << 1007 << -1;
    QTest::newRow("locked short") << 1005 << 1;
}

void TestPropertyEdits::wrongCountDoesNothing()
{
    // Each malformed row is refused, not run.
    MurelTest::ExpectRefusals refusals;
    QFETCH(int, nId);
    QFETCH(int, nDrop);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    QList<MUCmdParam *> ls;
    // A row of the right length is built first and then made one too short or too long, so the
    // count is what is being tested.
    if (nId == 1003 || nId == 1012)
        ls = layoutRow(nId, pDiv, nId == 1003 ? new MUCmdParam(0.1) : new MUCmdParam(1), {{14, false}});
    else if (nId == 1007)
        ls = {elementParam(pDiv), new MUCmdParam(QStringLiteral("B"))};
    else
        ls = {elementParam(pDiv), new MUCmdParam(true)};
    // No action has the parameter yet, so the test deletes it itself.
    if (nDrop > 0)
        delete ls.takeLast();
    else
        ls << new MUCmdParam(1);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = f.action(nId, ls);
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pAction;
}

// The count is right but the value has the wrong kind. The edit still runs and applies the empty
// value of the expected kind: the string "x" becomes opacity 0.0, and the int 3 becomes an empty
// title.
void TestPropertyEdits::valueOfAnotherKindAppliesEmptyValue()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setOpacity(0.7, kWide);
    pDiv->setTitle(QStringLiteral("t"), kWide);
    MUElementCommandAction *pOpacity =
        f.action(1003, layoutRow(1003, pDiv, new MUCmdParam(QStringLiteral("x")), {{MU::PropOpacity, false}}));
    MUElementCommandAction *pTitle = f.action(1014, layoutRow(1014, pDiv, new MUCmdParam(3), {{MU::PropTitle, false}}));
    pOpacity->redo();
    pTitle->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.0);
    QCOMPARE(pDiv->getTitle(kWide), QString());
    // What is stored back has the row's kind.
    QCOMPARE(pOpacity->m_lsParams.at(1)->getType(), int(MUCmdParam::Double));
    // The swap saved the real former values, so the row is well formed after its first run.
    QCOMPARE(pOpacity->m_lsParams.at(1)->getAsDouble(), 0.7);
    QCOMPARE(pTitle->m_lsParams.at(1)->getAsString(), QStringLiteral("t"));
    delete pOpacity;
    delete pTitle;
}

void TestPropertyEdits::overflowIgnoresKindParameter()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    QList<MUCmdParam *> ls = layoutRow(1012, pDiv, new MUCmdParam(int(MU::OverflowHidden)), {{MU::PropOverflow, false}});
    // Setting a string changes the kind of the parameter at index 2, so code that used it as an
    // element kind would no longer get a usable number.
    ls[2]->setValue(QStringLiteral("not a kind"));
    MUElementCommandAction *pAction = f.action(1012, ls);
    pAction->redo();
    QCOMPARE(pDiv->getOverFlowType(kWide), MU::OverflowHidden);
    delete pAction;
}

// The values are wrapped in QVariant explicitly, because Qt Test requires streamed data to have
// exactly the type of its column.
void TestPropertyEdits::elementLevelSwap_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bScene");
    QTest::addColumn<QVariant>("vNew");
    QTest::newRow("locked") << 1005 << false << QVariant(true);
    QTest::newRow("visible") << 1006 << false << QVariant(false);
    QTest::newRow("name") << 1007 << false << QVariant(QStringLiteral("Renamed"));
    QTest::newRow("scene name") << 1007 << true << QVariant(QStringLiteral("Intro"));
    QTest::newRow("aspect ratio") << 1035 << false << QVariant(true);
    QTest::newRow("scene aspect ratio") << 1035 << true << QVariant(true);
    QTest::newRow("symbol autoplay") << 1036 << false << QVariant(true);
}

// These edits have no layout or inherit map, so the row is just the element and the value. Two
// redos in a row show that redo alone is a full swap.
void TestPropertyEdits::elementLevelSwap()
{
    QFETCH(int, nId);
    QFETCH(bool, bScene);
    QFETCH(QVariant, vNew);
    Fixture f;
    // Autoplay needs a real symbol element, both for the edit and for the cast in the reader
    // below.
    MUElement *pElement = bScene ? f.pScene : f.add(nId == 1036 ? MU::ElementSymbol : MU::ElementDiv);
    auto read = [nId, pElement]() -> QVariant {
        switch (nId) {
        case 1005: return pElement->isLocked();
        case 1006: return pElement->isVisible();
        case 1007: return pElement->getName();
        case 1035: return pElement->isAspectRatioLocked();
        // The cast gives null for any other kind of element, so an id added to the data needs its
        // own case above.
        default: return dynamic_cast<MUSymbolElement *>(pElement)->isAutoplay();
        }
    };
    const QVariant vOld = read();
    QVERIFY(vOld != vNew);
    MUElementCommandAction *pAction = f.action(nId, {elementParam(pElement), newParam(vNew)});
    pAction->redo();
    QCOMPARE(read(), vNew);
    QCOMPARE(paramValue(pAction->m_lsParams.at(1)), vOld);
    // The row now holds the old value, so running the action again in the same direction puts it
    // back.
    pAction->redo();
    QCOMPARE(read(), vOld);
    QCOMPARE(paramValue(pAction->m_lsParams.at(1)), vNew);
    delete pAction;

    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {elementParam(pElement), newParam(vNew)}))), QString());
    QCOMPARE(read(), vNew);
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(nId, {elementParam(pElement), newParam(vOld)})),
                               DestroyUndone),
             QString());
    // This command set the old value but was left undone, so the value from the command before it
    // is what remains.
    QCOMPARE(read(), vNew);
}

// On a div the autoplay edit finds nothing to set. The parameter keeps its true, which shows that
// no swap took place.
void TestPropertyEdits::symbolAutoplayNeedsInstance()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = f.action(1036, {elementParam(pDiv), new MUCmdParam(true)});
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsBool(), true);
    delete pAction;
}

// One command hides a group and then its child. After undo both must be visible by their own flag,
// so neither action may have saved a value changed by the other.
void TestPropertyEdits::parentAndChildVisibilityUndoneTogether()
{
    Fixture f;
    MUElement *pGroup = f.add(MU::ElementGroup);
    MUElement *pChild = f.add(MU::ElementDiv, pGroup);
    auto *pCommand = new MUCommand(&f.document, QStringLiteral("hide"), nullptr, nullptr);
    pCommand->addAction(f.action(1006, {elementParam(pGroup), new MUCmdParam(false)}));
    pCommand->addAction(f.action(1006, {elementParam(pChild), new MUCmdParam(false)}));
    pCommand->redo();
    QVERIFY(!pGroup->isVisible());
    QVERIFY(!pChild->isVisible());
    pCommand->undo();
    QVERIFY(pGroup->isVisible());
    QVERIFY(pChild->isVisible());
    // The command is in its undone state here, which is where a cycle that begins with redo has to
    // start.
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand), QString());
}

MUREL_TEST(TestPropertyEdits)
#include "tst_propertyedits.moc"
