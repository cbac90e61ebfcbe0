/*
 * Pins down how an autoshape element stores its shape type and adjustment values and how these
 * reach the export and the saved project. The values live in a property record per layout, so the
 * tests work on kBase, on a kWide record cloned from it, and on elements whose record is missing
 * or of another kind. Export is checked as a flat object and inside the "rp" array, saving and
 * parsing through the project JSON. Shapes come from createShape() and belong to the test that
 * asked for them.
 */
#include "testregistry.h"

#include "kindsbfixtures.h"
#include "model/elements/muautoshape.h"
#include "model/elements/muautoshapeproperty.h"
#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/mutextproperty.h"

#include <QtTest>

using namespace kindsb;

namespace {

// The factory result is cast without a check, so ElementShape has to stay mapped to MUAutoShape.
// The caller owns the returned element, hence the scoped pointers below.
MUAutoShape *createShape()
{
    return static_cast<MUAutoShape *>(MUElementFactory::createElement(MU::ElementShape));
}

} // namespace

class TestShapeKind : public QObject
{
    Q_OBJECT

private slots:
    void newShape();
    // Qt Test runs the slot with the _data suffix first and then the plain slot once per row, so
    // both names have to change together.
    void runtimeShapeArray_data();
    void runtimeShapeArray();
    void nonBaseLayoutWritesWhatItOverrides_data();
    void nonBaseLayoutWritesWhatItOverrides();
    void parseAdjustments_data();
    void parseAdjustments();
    void roundTrip();
    void withoutShapeRecord();
    void adjustmentsAreCopies();
    void contentBoxOffsetIsZero();
    void groupNames_data();
    void groupNames();
};

void TestShapeKind::newShape()
{
    QScopedPointer<MUAutoShape> pShape(createShape());
    QVERIFY(pShape);
    QCOMPARE(int(pShape->getType()), int(MU::ElementShape));
    QVERIFY(qobject_cast<MUAutoShapeProperty *>(pShape->getLayoutProperty(kBase)));
    QCOMPARE(pShape->getSizeW(), 256.0);
    QCOMPARE(pShape->getSizeH(), 128.0);
    QCOMPARE(pShape->getBackground()->getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(pShape->getColor(), QColor(255, 255, 255, 255));
    QCOMPARE(pShape->getAutoShapeType(), 0);
    QCOMPARE(pShape->getAdjustmentCount(), 0);

    QJsonObject joCanvas;
    pShape->serializeToExport(joCanvas, true, false);
    // The exported fill is the style, 1 for solid, followed by red, green, blue and alpha. It
    // comes from the background, not from getColor(), which is opaque white here.
    QCOMPARE(jsonText(joCanvas.value("f")), QByteArray("[1,74,134,232,255]"));
    QCOMPARE(jsonText(joCanvas.value("s")), QByteArray("[0]"));
}

void TestShapeKind::runtimeShapeArray_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<double>>("adjustments");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("rectangle") << 11 << QVector<double>() << QByteArray("[11]");
    QTest::newRow("rounded rectangle") << 12 << QVector<double>{0.2} << QByteArray("[12,[0.2]]");
    QTest::newRow("arrow with two handles") << 15 << QVector<double>{0.5, 0.25} << QByteArray("[15,[0.5,0.25]]");
}

void TestShapeKind::runtimeShapeArray()
{
    QFETCH(int, type);
    QFETCH(QVector<double>, adjustments);
    QFETCH(QByteArray, expected);
    QScopedPointer<MUAutoShape> pShape(createShape());
    pShape->setAutoShapeType(type);
    pShape->setAdjustments(adjustments);
    QCOMPARE(pShape->getAdjustmentCount(), adjustments.size());

    QJsonObject joCanvas;
    pShape->serializeToExport(joCanvas, true, false);
    QCOMPARE(jsonText(joCanvas.value("s")), expected);

    QJsonObject joExport;
    pShape->serializeToExport(joExport, false, false);
    // With the second argument false the values sit inside "rp": item 2 of its first entry is the
    // object that holds "s" and "txt".
    const QJsonArray jaBase = joExport.value("rp").toArray().first().toArray();
    QCOMPARE(jsonText(jaBase.at(2).toObject().value("s")), expected);
    QVERIFY(jaBase.at(2).toObject().contains("txt"));
}

void TestShapeKind::nonBaseLayoutWritesWhatItOverrides_data()
{
    QTest::addColumn<QList<int>>("overrides");
    QTest::addColumn<bool>("shape");
    QTest::addColumn<bool>("text");
    QTest::newRow("shape settings only") << QList<int>{MU::PropShapeSettings} << true << false;
    // The 0.4 stored for kWide must stay out of the export here, because the shape settings still
    // inherit.
    QTest::newRow("text values only") << QList<int>{MU::PropFontSize, MU::PropTextColor} << false << true;
    QTest::newRow("both") << QList<int>{MU::PropShapeSettings, MU::PropBold} << true << true;
    QTest::newRow("nothing") << QList<int>() << false << false;
}

void TestShapeKind::nonBaseLayoutWritesWhatItOverrides()
{
    QFETCH(QList<int>, overrides);
    QFETCH(bool, shape);
    QFETCH(bool, text);
    QScopedPointer<MUAutoShape> pShape(createShape());
    pShape->setAutoShapeType(12);
    pShape->setAdjustments({0.2});
    // The clone brings shape type 12 into the kWide record, which is why the expected array starts
    // with 12 although kWide gets just its own adjustments.
    QVERIFY(pShape->addLayoutProperty(pShape->getLayoutProperty(kBase)->clone(), kWide));
    pShape->setAdjustments({0.4}, kWide);
    // Turning inheritance off is what lets a property into a non-base export; setting the value in
    // the line above is not enough.
    for (int nId : overrides)
        pShape->setInherit(nId, false, kWide);

    QJsonObject joValues;
    pShape->getLayoutProperty(kWide)->serializeToExport(joValues, false, true, MUFontKinds());
    QCOMPARE(joValues.contains("s"), shape);
    QCOMPARE(joValues.contains("txt"), text);
    if (shape)
        QCOMPARE(jsonText(joValues.value("s")), QByteArray("[12,[0.4]]"));
}

void TestShapeKind::parseAdjustments_data()
{
    QTest::addColumn<QJsonObject>("values");
    QTest::addColumn<QVector<double>>("adjustments");
    QTest::addColumn<int>("type");
    QTest::newRow("an item that is no number reads 0")
        << QJsonObject{{"adjustments", QJsonArray{0.1, "x", 0.3}}, {"autoshapeType", 21}} << QVector<double>{0.1, 0, 0.3}
        << 21;
    // adjustmentCount 5 is ignored: two items in the array give two adjustments.
    QTest::newRow("the array decides the count")
        << QJsonObject{{"adjustments", QJsonArray{0.5, 0.6}}, {"adjustmentCount", 5}, {"autoshapeType", 12}}
        << QVector<double>{0.5, 0.6} << 12;
    QTest::newRow("missing keys") << QJsonObject() << QVector<double>() << 0;
    QTest::newRow("adjustments of the wrong type") << QJsonObject{{"adjustments", 3}} << QVector<double>() << 0;
}

void TestShapeKind::parseAdjustments()
{
    QFETCH(QJsonObject, values);
    QFETCH(QVector<double>, adjustments);
    QFETCH(int, type);
    MUAutoShapeProperty property;
    // Start from values that match no row, so that parse() has to reset a missing or mistyped key
    // instead of leaving the old value.
    property.m_vecAdjustments = {9, 9, 9};
    property.m_nShapeType = 77;
    QVERIFY(property.parse(values, nullptr));
    QCOMPARE(property.m_vecAdjustments, adjustments);
    QCOMPARE(property.m_nShapeType, type);
}

void TestShapeKind::roundTrip()
{
    QScopedPointer<MUAutoShape> pShape(createShape());
    pShape->setName(QStringLiteral("Badge"));
    pShape->setAutoShapeType(82);
    pShape->setAdjustments({0.38});
    pShape->setInnerHtml(QStringLiteral("<b>New</b>"));
    pShape->getBorder()->setWidth(3);
    QVERIFY(pShape->addLayoutProperty(pShape->getLayoutProperty(kBase)->clone(), kWide));
    pShape->setAutoShapeType(83, kWide);
    pShape->setAdjustments({0.1, 0.2}, kWide);
    pShape->setInherit(MU::PropShapeSettings, false, kWide);

    const QJsonObject joFirst = projectJson(pShape.data());
    const QJsonObject joBase = joFirst.value("respProps").toArray().first().toObject().value("values").toObject();
    QCOMPARE(jsonText(joBase.value("adjustments")), QByteArray("[0.38]"));
    QCOMPARE(joBase.value("autoshapeType").toInt(), 82);
    QCOMPARE(joBase.value("adjustmentCount").toInt(), 1);
    // The qualifier is needed because the slot roundTrip() hides the helper of the same name
    // inside this class.
    QCOMPARE(jsonText(kindsb::roundTrip(pShape.data(), nullptr)), jsonText(joFirst));

    // Name and group are registry data and are not saved.
    pShape->setAutoShapeName(QStringLiteral("5 Stars"));
    pShape->setAutoShapeGroup(MUAutoShape::GroupStars);
    QCOMPARE(jsonText(projectJson(pShape.data())), jsonText(joFirst));
}

void TestShapeKind::withoutShapeRecord()
{
    QScopedPointer<MUAutoShape> pShape(createShape());
    // updateLayoutProperty() hands back the record it replaced, and the caller deletes it. A text
    // record has no shape fields, so the setters below find nowhere to store 12 and 0.2, and the
    // getters report 0 and empty.
    delete pShape->updateLayoutProperty(new MUTextProperty(), kBase);
    pShape->setAutoShapeType(12);
    pShape->setAdjustments({0.2});
    QCOMPARE(pShape->getAutoShapeType(), 0);
    QCOMPARE(pShape->getAdjustmentCount(), 0);
    QVERIFY(pShape->getAdjustments().isEmpty());
    QCOMPARE(pShape->getAutoShapeName(), QString());
    QCOMPARE(pShape->getAdjustmentCount(QPair<int, int>(4, 4)), 0);
}

void TestShapeKind::adjustmentsAreCopies()
{
    QScopedPointer<MUAutoShape> pShape(createShape());
    QScopedPointer<MUAutoShape> pOther(createShape());
    // The removed record passes to the caller, which deletes it; pOther then has to answer without
    // one.
    delete pOther->removeLayoutProperty(kBase);
    pShape->setAdjustments({0.2, 0.3});

    // Appending to the returned vector must not leak into a shared empty default, or the next
    // getAdjustments() without a record would return 5.
    QVector<double> vecEmpty = pOther->getAdjustments();
    vecEmpty.append(5);
    // Neither another element without record nor the shape itself changes.
    QVERIFY(pOther->getAdjustments().isEmpty());
    QVector<double> vecValues = pShape->getAdjustments();
    vecValues[0] = 0.9;
    QCOMPARE(pShape->getAdjustments(), (QVector<double>{0.2, 0.3}));
}

void TestShapeKind::contentBoxOffsetIsZero()
{
    QScopedPointer<MUAutoShape> pShape(createShape());
    pShape->getBorder()->setStyle(MUBorder::BorderSolid);
    pShape->getBorder()->setWidth(4);
    // The content offset of a shape stays 0 in spite of the border of width 4, whether asked with
    // the (-1, -1) key or with kBase.
    QCOMPARE(pShape->getContentBoxOffset(QPair<int, int>(-1, -1)), 0.0);
    QCOMPARE(pShape->getContentBoxOffset(kBase), 0.0);

    // A div with the same border shifts its content by the border width.
    QScopedPointer<MUElement> pDiv(MUElementFactory::createElement(MU::ElementDiv));
    pDiv->getBorder()->setStyle(MUBorder::BorderSolid);
    pDiv->getBorder()->setWidth(4);
    QCOMPARE(pDiv->getContentBoxOffset(kBase), 4.0);
}

void TestShapeKind::groupNames_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Basic Shapes";
    QTest::newRow("1") << 1 << "Callouts";
    QTest::newRow("2") << 2 << "Freeforms";
    QTest::newRow("3") << 3 << "Block Arrows";
    QTest::newRow("4") << 4 << "Stars";
    // 7 lies above the known groups and -1 below; both fall back to Unknown rather than to the
    // name of a neighbour.
    QTest::newRow("7") << 7 << "Unknown";
    QTest::newRow("-1") << -1 << "Unknown";
}

void TestShapeKind::groupNames()
{
    QFETCH(int, group);
    // QTEST compares with the "name" column of the current row, so that column needs no QFETCH.
    QTEST(MUAutoShape::getAutoShapeGroupName(MUAutoShape::AutoShapeGroup(group)), "name");
}

MUREL_TEST(TestShapeKind)
#include "tst_shapekind.moc"
