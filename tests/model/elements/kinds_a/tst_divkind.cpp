/*
 * Checks what a new div starts with and how its corner radii pass through export, project JSON and
 * cloning. Some tests work on a bare MUDivProperty record, others on a whole element that holds
 * records by layout. A record of a layout other than the base inherits its values until setInherit
 * clears the flag of a property, and this decides what the export writes for the corner.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "kindsfixtures.h"
#include "model/elements/mubackground.h"
#include "model/elements/mucorner.h"
#include "model/elements/mudiv.h"
#include "model/elements/mudivproperty.h"

#include <QtTest>

namespace {
} // namespace

class TestDivKind : public QObject
{
    Q_OBJECT
private slots:
    void newDivDefaults();
    void newDivFill();
    void cornerExport_data();
    void cornerExport();
    void overriddenCornerWithoutRadiiInElement();
    void cornerProjectJson();
    void cornerOfOtherRecord();
    void cloneCopiesCorner();
};

void TestDivKind::newDivDefaults()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementDiv));
    auto *pDiv = qobject_cast<MUDiv *>(pElement.data());
    QVERIFY(pDiv);
    // A div is a text element as well, so code that handles MUText also gets divs.
    QVERIFY(qobject_cast<MUText *>(pElement.data()));
    QCOMPARE(pDiv->getType(), MU::ElementDiv);
    QVERIFY(qobject_cast<MUDivProperty *>(pDiv->getLayoutProperty(kBase)));
    QCOMPARE(pDiv->getSizeW(), 256.0);
    QCOMPARE(pDiv->getSizeH(), 128.0);
    QCOMPARE(pDiv->getColor(), QColor(255, 255, 255, 255));
    QCOMPARE(pDiv->getBackground()->getFillStyle(), MUBackground::FillSolid);
    QVERIFY(pDiv->getCorner());
    QCOMPARE(pDiv->getCorner()->getTopLeft(), 0.0);
}

void TestDivKind::newDivFill()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementDiv));
    QJsonObject joElement;
    pElement->serializeToExport(joElement, true, false);
    QCOMPARE(jsonText(joElement.value("f")), QByteArray("[1,74,134,232,255]"));
    // This is the white that getColor gives for a new div. The fill in "f" is a separate color.
    QCOMPARE(joElement.value("txt").toArray().at(3).toArray(), (QJsonArray{255, 255, 255, 255}));
    QVERIFY(!joElement.contains("lr")); // no radius, nothing to draw
}

// The override column names the property whose inherit flag is cleared, with -1 for none. The
// listed column tells whether "lr" appears in the list that serializeToExport returns.
void TestDivKind::cornerExport_data()
{
    QTest::addColumn<bool>("nonBase");
    QTest::addColumn<int>("override");
    QTest::addColumn<double>("topLeft");
    QTest::addColumn<QByteArray>("lr");
    QTest::addColumn<bool>("listed");
    QTest::newRow("base without radii") << false << -1 << 0.0 << QByteArray() << true;
    QTest::newRow("base with radius") << false << -1 << 10.0 << QByteArray("[10,0,0,0]") << false;
    // While the layout inherits, its own radius of 10 is neither written nor listed.
    QTest::newRow("non-base inheriting") << true << -1 << 10.0 << QByteArray() << false;
    // Radii of 0 are not written as zeros. The key is listed instead, which tells this case apart
    // from a layout that inherits.
    QTest::newRow("non-base overriding, no radii") << true << int(MU::PropTopRightRadius) << 0.0 << QByteArray() << true;
    // One cleared corner flag brings all four radii: the flag is that of the bottom right corner,
    // yet the top left 10 is written.
    QTest::newRow("non-base overriding") << true << int(MU::PropBottomRightRadius) << 10.0
                                         << QByteArray("[10,0,0,0]") << false;
}

void TestDivKind::cornerExport()
{
    QFETCH(bool, nonBase);
    QFETCH(int, override);
    QFETCH(double, topLeft);
    QFETCH(QByteArray, lr);
    QFETCH(bool, listed);
    MUDivProperty record;
    record.getCorner()->setTopLeft(topLeft);
    if (override >= 0)
        record.setInherit(override, false);
    QJsonObject joValues;
    const QList<QString> lsReset = record.serializeToExport(joValues, false, nonBase, MUFontKinds());
    QCOMPARE(joValues.contains("lr"), !lr.isEmpty());
    if (!lr.isEmpty())
        QCOMPARE(jsonText(joValues.value("lr")), lr);
    QCOMPARE(lsReset.contains(QStringLiteral("lr")), listed);
}

void TestDivKind::overriddenCornerWithoutRadiiInElement()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementDiv));
    auto *pRecord = new MUDivProperty();
    pRecord->setInherit(MU::PropTopRightRadius, false);
    QVERIFY(pElement->addLayoutProperty(pRecord, kWide));
    QJsonObject joElement;
    pElement->serializeToExport(joElement, false, false);
    const QJsonArray jaRp = joElement.value("rp").toArray();
    // One entry for the base layout and one for kWide. The values of an entry are its third item,
    // and the keys listed as reset stand there under "or".
    QCOMPARE(jaRp.size(), 2);
    const QJsonObject joWide = jaRp.at(1).toArray().at(2).toObject();
    QVERIFY(!joWide.contains("lr"));
    QVERIFY(joWide.value("or").toArray().contains(QStringLiteral("lr")));
}

void TestDivKind::cornerProjectJson()
{
    MUDivProperty record;
    // A percent radius is held as a fraction, so the number means nothing without its unit and
    // both have to survive the round trip.
    record.getCorner()->setBottomLeft(0.25);
    record.getCorner()->setUnitBottomLeft(MU::UnitPercent);
    QJsonObject joValues;
    record.serialize(joValues);
    QVERIFY(joValues.value("corner").isObject());
    QVERIFY(joValues.value("text").isObject());
    MUDivProperty read;
    QVERIFY(read.parse(joValues, nullptr));
    QCOMPARE(read.getCorner()->getBottomLeft(), 0.25);
    QCOMPARE(read.getCorner()->getUnitBottomLeft(), MU::UnitPercent);

    // A record without "corner" (or with another JSON type there) gets radii 0.
    joValues.insert("corner", 5);
    // The record still holds 0.25 from the first parse, so this also shows that parse clears old
    // radii.
    QVERIFY(read.parse(joValues, nullptr));
    QCOMPARE(read.getCorner()->getBottomLeft(), 0.0);
}

// The result is null both for a layout without a record and for one whose record is a plain text
// record, which has no corner. Callers that name a layout have to check for it.
void TestDivKind::cornerOfOtherRecord()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementDiv));
    auto *pDiv = static_cast<MUDiv *>(pElement.data());
    QVERIFY(!pDiv->getCorner(kWide));
    QVERIFY(pDiv->addLayoutProperty(new MUTextProperty(), kWide));
    QVERIFY(!pDiv->getCorner(kWide));
    QVERIFY(pDiv->getCorner(kBase));
}

void TestDivKind::cloneCopiesCorner()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementDiv));
    auto *pDiv = static_cast<MUDiv *>(pElement.data());
    pDiv->getCorner()->setTopRight(12);
    pDiv->setFontFamily(QStringLiteral("Lato"));
    QScopedPointer<MUElement> pCopy(pDiv->clone());
    auto *pCopyDiv = qobject_cast<MUDiv *>(pCopy.data());
    QVERIFY(pCopyDiv);
    // The copy needs a corner object of its own, or a change to one div would show up in the
    // other.
    QVERIFY(pCopyDiv->getCorner() != pDiv->getCorner());
    QCOMPARE(pCopyDiv->getCorner()->getTopRight(), 12.0);
    QCOMPARE(pCopyDiv->getFontFamily(), QStringLiteral("Lato"));
    // Comparing the whole JSON also covers the saved values that are not checked singly above.
    QCOMPARE(projectJson(pCopyDiv), projectJson(pDiv));
}

MUREL_TEST(TestDivKind)
#include "tst_divkind.moc"
