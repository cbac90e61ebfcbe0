/*
 * Checks two edits that write saved state back to one layout: 1040 puts a single property value in
 * place, 1041 the whole inherit map. Both swap their last parameter with the element, so that
 * parameter shows what undo will apply. Most tests keep the base layout shown while editing the
 * wide one, which reveals writes to the wrong layout. Others cover a skipped first run, the key
 * for the shown layout, ids without a target and values outside their range.
 */
#include "testregistry.h"

#include "tst_propertyfixture.h"

#include "model/elements/muborder.h"
#include "model/elements/muimage.h"
#include "model/elements/mutext.h"

#include <QColor>
#include <QtTest>

#include <limits>

using namespace ElementEditTest;

namespace {

// Unlike the rows of the single-property edits, the layout key is one parameter here, and the
// value is a variant at index 3 whatever its type. There is no inherit map in the row; 1041
// handles that separately.
QList<MUCmdParam *> savedValueRow(MUElement *pElement, int nProperty, LayoutKey layout, const QVariant &vValue)
{
    return {elementParam(pElement), new MUCmdParam(nProperty), layoutParam(layout), new MUCmdParam(vValue)};
}

// The scene case uses the scene the fixture already has; other kinds are added to it as new
// elements.
MUElement *makeElement(Fixture &f, int nKind)
{
    return nKind == MU::ElementScene ? f.pScene : f.add(static_cast<MU::ElementType>(nKind));
}

// The static casts do no check, so the caller has to pair each property with an element of the
// right class, as the data rows do. An id without a case gives an invalid variant.
QVariant readIn(MUElement *pElement, int nProperty, LayoutKey layout)
{
    switch (nProperty) {
    case MU::PropOpacity: return pElement->getOpacity(layout);
    case MU::PropBorderWidth: return pElement->getBorder(layout)->getWidth();
    case MU::PropTextColor: return static_cast<MUText *>(pElement)->getColor(layout);
    case MU::PropBackgroundX: return static_cast<MUImage *>(pElement)->getBgImageX(layout);
    case MU::PropPerspectiveOriginY: return static_cast<MUScene *>(pElement)->getPerspectiveY(layout);
    default: return QVariant();
    }
}

} // namespace

class TestSavedValueEdits : public QObject
{
    Q_OBJECT
private slots:
    void savedValueInOneLayout_data();
    void savedValueInOneLayout();
    void skippedFirstRunThenSwaps();
    void shownLayoutKeyWritesTheShownLayout();
    void noTargetDoesNothing_data();
    void noTargetDoesNothing();
    void savedValueOutsideRange_data();
    void savedValueOutsideRange();
    void inheritMapReplacedWhole();
    void inheritMapOfLayoutWithoutRecord();
};

// Each row pairs a property with a kind of element that has it. A new row also needs a case in
// readIn, or old and new can't be read.
void TestSavedValueEdits::savedValueInOneLayout_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<QVariant>("vNew");
    QTest::newRow("opacity") << int(MU::ElementDiv) << int(MU::PropOpacity) << QVariant(0.35);
    QTest::newRow("border width") << int(MU::ElementDiv) << int(MU::PropBorderWidth) << QVariant(6);
    QTest::newRow("text color") << int(MU::ElementText) << int(MU::PropTextColor) << QVariant(QColor(10, 20, 30));
    QTest::newRow("picture x") << int(MU::ElementImage) << int(MU::PropBackgroundX) << QVariant(42.0);
    QTest::newRow("scene perspective y") << int(MU::ElementScene) << int(MU::PropPerspectiveOriginY) << QVariant(0.1);
}

void TestSavedValueEdits::savedValueInOneLayout()
{
    QFETCH(int, nKind);
    QFETCH(int, nProperty);
    QFETCH(QVariant, vNew);
    Fixture f;
    MUElement *pElement = makeElement(f, nKind);
    const QVariant vBase = readIn(pElement, nProperty, kBase);
    const QVariant vOld = readIn(pElement, nProperty, kWide);
    // Guards against a default that happens to equal the new value, which would let an edit
    // without effect pass.
    QVERIFY(vOld != vNew);
    MUElementCommandAction *pAction = f.action(1040, savedValueRow(pElement, nProperty, kWide, vNew));
    pAction->redo();
    QCOMPARE(readIn(pElement, nProperty, kWide), vNew);
    QCOMPARE(readIn(pElement, nProperty, kBase), vBase);
    QCOMPARE(pElement->getCurrentLayoutID(), kBase);
    // The former value has to come back as a variant, not as a plain double or int, because the
    // next run reads it as one.
    QCOMPARE(pAction->m_lsParams.at(3)->getType(), int(MUCmdParam::Variant));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsVariant(), vOld);
    pAction->undo();
    QCOMPARE(readIn(pElement, nProperty, kWide), vOld);
    delete pAction;
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1040, savedValueRow(pElement, nProperty, kWide, vNew)))),
             QString());
    // The previous command ended redone, so the element holds the new value and this edit leads
    // back to the old one.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1040, savedValueRow(pElement, nProperty, kWide, vOld))),
                               DestroyUndone),
             QString());
}

// Covers an edit recorded after the fact: the row holds the value from before the change, and the
// change is already on the element when redo first runs.
void TestSavedValueEdits::skippedFirstRunThenSwaps()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setOpacity(0.8, kWide);
    // The value was saved before an edit made it 0.3.
    MUCommand *pCommand = f.command(f.action(1040, savedValueRow(pDiv, MU::PropOpacity, kWide, 0.8), true));
    pDiv->setOpacity(0.3, kWide);
    pCommand->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.3);
    pCommand->undo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.8);
    pCommand->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.3);
    QCOMPARE(pDiv->getCurrentLayoutID(), kBase);
    delete pCommand;
}

void TestSavedValueEdits::shownLayoutKeyWritesTheShownLayout()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setOpacity(0.8, kWide);
    pDiv->setCurrentLayoutID(kWide);
    // The key (-1, -1) stands for whichever layout the element shows, here the wide one set just
    // above.
    MUElementCommandAction *pAction = f.action(1040, savedValueRow(pDiv, MU::PropOpacity, LayoutKey(-1, -1), 0.2));
    pAction->redo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.2);
    QCOMPARE(pDiv->getCurrentLayoutID(), kWide);
    // The saved 0.8 comes from the wide layout, so reading the old value resolves the key in the
    // same way as writing the new one.
    QCOMPARE(pAction->m_lsParams.at(3)->getAsVariant(), QVariant(0.8));
    pAction->undo();
    QCOMPARE(pDiv->getOpacity(kWide), 0.8);
    delete pAction;
}

// Ids that this edit can't write: one used only in inherit maps, two outside the catalogue, and
// one that exists but not for a text element.
void TestSavedValueEdits::noTargetDoesNothing_data()
{
    QTest::addColumn<int>("nKind");
    QTest::addColumn<int>("nProperty");
    QTest::newRow("inherit-only id") << int(MU::ElementDiv) << 41;
    QTest::newRow("above the catalogue") << int(MU::ElementDiv) << 120;
    QTest::newRow("negative") << int(MU::ElementDiv) << -3;
    QTest::newRow("corner of a text") << int(MU::ElementText) << int(MU::PropTopLeftRadius);
}

void TestSavedValueEdits::noTargetDoesNothing()
{
    QFETCH(int, nKind);
    QFETCH(int, nProperty);
    Fixture f;
    MUElement *pElement = makeElement(f, nKind);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = f.action(1040, savedValueRow(pElement, nProperty, kWide, 5.0));
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The 5.0 is still in the row, so the edit stopped before its swap and an undo has no false
    // old value to apply.
    QCOMPARE(pAction->m_lsParams.at(3)->getAsVariant(), QVariant(5.0));
    QCOMPARE(pElement->getCurrentLayoutID(), kBase);
    delete pAction;
}

void TestSavedValueEdits::savedValueOutsideRange_data()
{
    QTest::addColumn<int>("nProperty");
    QTest::addColumn<QVariant>("vValue");
    QTest::addColumn<QVariant>("vStored");
    QTest::newRow("opacity above") << int(MU::PropOpacity) << QVariant(3.0) << QVariant(1.0);
    QTest::newRow("border width above") << int(MU::PropBorderWidth) << QVariant(20000) << QVariant(10000);
    QTest::newRow("width below") << int(MU::PropWidth) << QVariant(-5.0) << QVariant(0.0);
    QTest::newRow("opacity not a number") << int(MU::PropOpacity) << QVariant(std::numeric_limits<double>::quiet_NaN())
                                          << QVariant(0.6);
    QTest::newRow("left infinite") << int(MU::PropLeft) << QVariant(std::numeric_limits<double>::infinity())
                                   << QVariant(12.0);
}

void TestSavedValueEdits::savedValueOutsideRange()
{
    QFETCH(int, nProperty);
    QFETCH(QVariant, vValue);
    QFETCH(QVariant, vStored);
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    // Known start values for the two refused cases; the clamped cases overwrite or ignore them.
    pDiv->setOpacity(0.6, kWide);
    pDiv->setPositionX(12.0, kWide);
    MUElementCommandAction *pAction = f.action(1040, savedValueRow(pDiv, nProperty, kWide, vValue));
    pAction->redo();
    const QVariant vNow = nProperty == MU::PropBorderWidth ? QVariant(pDiv->getBorder(kWide)->getWidth())
        : nProperty == MU::PropWidth                       ? QVariant(pDiv->getSizeW(kWide))
        : nProperty == MU::PropLeft                        ? QVariant(pDiv->getPositionX(kWide))
                                                           : QVariant(pDiv->getOpacity(kWide));
    // Compared as doubles because the border width can be an integer while the other properties
    // are doubles.
    QCOMPARE(vNow.toDouble(), vStored.toDouble());
    delete pAction;
}

// The new map replaces the old one and is not merged into it: an empty map removes both overrides,
// and undo brings both back.
void TestSavedValueEdits::inheritMapReplacedWhole()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    pDiv->setInherits(QMap<int, bool>{{MU::PropOpacity, false}, {MU::PropTitle, false}}, kWide);
    // Here the edited layout is also the shown one, so the edit must leave the view where it is.
    pDiv->setCurrentLayoutID(kWide);
    MUElementCommandAction *pAction = f.action(1041, {elementParam(pDiv), layoutParam(kWide), new MUCmdParam(QMap<int, bool>())});
    pAction->redo();
    QVERIFY(pDiv->getInherits(kWide).isEmpty());
    QCOMPARE(pDiv->getCurrentLayoutID(), kWide);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsMapInherits(),
             (QMap<int, bool>{{MU::PropOpacity, false}, {MU::PropTitle, false}}));
    pAction->undo();
    QCOMPARE(pDiv->getInherits(kWide), (QMap<int, bool>{{MU::PropOpacity, false}, {MU::PropTitle, false}}));
    QVERIFY(pDiv->getInherits(kBase).isEmpty());
    delete pAction;
    // The wide layout has its two overrides again after the undo, so this command replaces two
    // entries with a different single one.
    QCOMPARE(checkRedoUndoRedo(f.document, f.command(f.action(1041, {elementParam(pDiv), layoutParam(kWide),
                                                                     new MUCmdParam(QMap<int, bool>{{MU::PropCursor, false}})}))),
             QString());
}

void TestSavedValueEdits::inheritMapOfLayoutWithoutRecord()
{
    Fixture f;
    MUElement *pDiv = f.add(MU::ElementDiv);
    const QJsonObject joBefore = savedProject(f.document);
    MUElementCommandAction *pAction = f.action(
        1041, {elementParam(pDiv), layoutParam(LayoutKey(4, 4)), new MUCmdParam(QMap<int, bool>{{MU::PropOpacity, false}})});
    pAction->redo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The project is unchanged, yet the map parameter comes back empty, as the layout has no
    // overrides to hand over. This differs from the value edit, which keeps its parameter when it
    // finds no target.
    QVERIFY(pAction->m_lsParams.at(2)->getAsMapInherits().isEmpty());
    delete pAction;
}

MUREL_TEST(TestSavedValueEdits)
#include "tst_savedvalueedits.moc"
