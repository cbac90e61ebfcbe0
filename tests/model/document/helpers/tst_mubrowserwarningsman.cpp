/*
 * Pins the table of browser warnings held by a shared manager and the rules by which a property's
 * value raises one of them. A query adds its findings to a list the caller passes in, so repeated
 * calls on one list show how findings accumulate. The records belong to a fixed table and are
 * handed out as pointers, which lets the tests tell apart two records with the same wording.
 */
#include "testregistry.h"
#include "model/document/mubrowserwarningsman.h"

#include <QtTest>

class TestBrowserWarnings : public QObject
{
    Q_OBJECT
private slots:
    void table();
    void rule_data();
    void rule();
    void noDuplicates();
    void sameTextsDifferentRecords();
};

void TestBrowserWarnings::table()
{
    const QList<MUWarningInfo*>& lsAll = MUBrowserWarningsMan::getInstance()->warnings();
    QCOMPARE(lsAll.size(), 13);
    QList<int> lsIds;
    for (MUWarningInfo* pInfo : lsAll)
        lsIds << pInfo->m_nPropertyId;
    // Comparing whole lists fixes the order as well as the content: ascending ids, with 83 to 85
    // absent.
    QCOMPARE(lsIds, (QList<int>{62, 75, 76, 77, 78, 79, 80, 81, 82, 86, 87, 88, 89}));
    MUWarningInfo* pClip = MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropClipStyle);
    QVERIFY(pClip);
    QCOMPARE(pClip->m_strNotSupported, QStringLiteral("IE, Edge"));
    QCOMPARE(pClip->m_strPartiallySupported, QStringLiteral("Chrome, Safari"));
    QCOMPARE(pClip->m_strFeature, QStringLiteral("css-clip-path"));
    MUWarningInfo* pBlur = MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropBlurFilter);
    QCOMPARE(pBlur->m_strNotSupported, QStringLiteral("IE, Edge 12"));
    // An empty text means that no browser falls into that group. The scaleZ record below has the
    // opposite gap.
    QVERIFY(pBlur->m_strPartiallySupported.isEmpty());
    MUWarningInfo* pScaleZ = MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropScaleZ);
    QVERIFY(pScaleZ->m_strNotSupported.isEmpty());
    QCOMPARE(pScaleZ->m_strPartiallySupported, QStringLiteral("IE, Safari 9-12"));
    QCOMPARE(pScaleZ->m_strFeature, QStringLiteral("transforms3d"));
    // A property without a record gives a null pointer, so callers have to test the result before
    // using it.
    QVERIFY(!MUBrowserWarningsMan::getInstance()->FindWarning(MU::PropTranslateX));
}

// The rows probe the values at which each property has no visible need for a warning, and values
// just off them. Such a neutral value differs by property: 0 is silent for invert but raises a
// warning for contrast, while 1 is silent for brightness and scaleZ.
void TestBrowserWarnings::rule_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<QVariant>("vValue");
    QTest::addColumn<QString>("strFeature"); // empty: no warning
    QTest::newRow("clip none") << 62 << QVariant(0) << "";
    QTest::newRow("clip rect") << 62 << QVariant(1) << "";
    QTest::newRow("clip circle") << 62 << QVariant(2) << "css-clip-path";
    QTest::newRow("clip oval") << 62 << QVariant(3) << "css-clip-path";
    QTest::newRow("brightness 1") << 78 << QVariant(1.0) << "";
    QTest::newRow("brightness -1") << 78 << QVariant(-1.0) << "";
    // The distance from 1 is 0.000005, small enough to count as equal, so rounding noise raises no
    // warning.
    QTest::newRow("brightness 1.000005") << 78 << QVariant(1.000005) << "";
    QTest::newRow("brightness 0.5") << 78 << QVariant(0.5) << "css-filters";
    QTest::newRow("contrast 0") << 77 << QVariant(0.0) << "css-filters";
    QTest::newRow("saturate 2") << 79 << QVariant(2.0) << "css-filters";
    QTest::newRow("invert 0") << 75 << QVariant(0.0) << "";
    QTest::newRow("invert 0.2") << 75 << QVariant(0.2) << "css-filters";
    // The sign does not matter here: a negative blur is still different from 0.
    QTest::newRow("blur -3") << 82 << QVariant(-3.0) << "css-filters";
    QTest::newRow("hue tiny") << 76 << QVariant(0.000001) << "";
    QTest::newRow("rotateX tiny") << 87 << QVariant(0.000001) << "";
    QTest::newRow("rotateX 0.5") << 87 << QVariant(0.5) << "transforms3d";
    QTest::newRow("translateZ 10") << 86 << QVariant(10) << "transforms3d";
    QTest::newRow("scaleZ 1") << 89 << QVariant(1.0) << "";
    QTest::newRow("scaleZ 2") << 89 << QVariant(2.0) << "transforms3d";
    // Ids 84, 83 and 14 have no record in the table, so no value of theirs can raise a warning.
    QTest::newRow("translateX never") << 84 << QVariant(50.0) << "";
    QTest::newRow("originZ never") << 83 << QVariant(50.0) << "";
    QTest::newRow("opacity never") << 14 << QVariant(0.5) << "";
}

void TestBrowserWarnings::rule()
{
    QFETCH(int, nId);
    QFETCH(QVariant, vValue);
    QFETCH(QString, strFeature);
    QList<MUWarningInfo*> lsWarnings;
    // The list is fresh for each row, so its size afterwards is exactly what this one query added.
    MUBrowserWarningsMan::getInstance()->getWarningInfo(lsWarnings, MU::ElementProperty(nId), vValue);
    if (strFeature.isEmpty()) {
        QVERIFY(lsWarnings.isEmpty());
    } else {
        // The size is checked before first() is called, since first() on an empty list is not
        // allowed.
        QCOMPARE(lsWarnings.size(), 1);
        QCOMPARE(int(lsWarnings.first()->m_nPropertyId), nId);
        QCOMPARE(lsWarnings.first()->m_strFeature, strFeature);
    }
}

// Clip styles 2 and 3 lead to the same record, so the second call leaves the list at one entry.
// The rotation brings in another record and makes it two.
void TestBrowserWarnings::noDuplicates()
{
    MUBrowserWarningsMan* pMan = MUBrowserWarningsMan::getInstance();
    QList<MUWarningInfo*> lsWarnings;
    pMan->getWarningInfo(lsWarnings, MU::PropClipStyle, 2);
    pMan->getWarningInfo(lsWarnings, MU::PropClipStyle, 3);
    QCOMPARE(lsWarnings.size(), 1);
    pMan->getWarningInfo(lsWarnings, MU::PropRotateX, 45.0);
    QCOMPARE(lsWarnings.size(), 2);
}

// Duplicates are recognised by record, not by text: contrast and sepia share their wording, yet
// each keeps its own entry, so a caller can still see which property is concerned.
void TestBrowserWarnings::sameTextsDifferentRecords()
{
    MUBrowserWarningsMan* pMan = MUBrowserWarningsMan::getInstance();
    QList<MUWarningInfo*> lsWarnings;
    pMan->getWarningInfo(lsWarnings, MU::PropContrastFilter, 0.3);
    pMan->getWarningInfo(lsWarnings, MU::PropSepiaFilter, 0.3);
    QCOMPARE(lsWarnings.size(), 2);
    QVERIFY(lsWarnings.at(0) != lsWarnings.at(1));
    QCOMPARE(lsWarnings.at(0)->m_strFeature, lsWarnings.at(1)->m_strFeature);
    QCOMPARE(lsWarnings.at(0)->m_strNotSupported, lsWarnings.at(1)->m_strNotSupported);
}

MUREL_TEST(TestBrowserWarnings)
#include "tst_mubrowserwarningsman.moc"
