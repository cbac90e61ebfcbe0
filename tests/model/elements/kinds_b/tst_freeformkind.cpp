/*
 * Tests the free-form shape both through its element and through bare property records: default
 * state, the "s" array written for the canvas, the project JSON round trip, arrow style parsing
 * and comparison, and who owns paths and arrow styles. Most tests build a shape with
 * createFreeForm, delete the path it starts with, install twoPointPath and compare the JSON as
 * text. Layout tests clone the kBase record under kWide and then clear inherit flags to see what
 * the second record writes.
 */
#include "testregistry.h"

#include "kindsbfixtures.h"
#include "model/elements/muanchorpoint.h"
#include "model/elements/mubezierpath.h"
#include "model/elements/mufreeformarrowstyle.h"
#include "model/elements/mufreeformshape.h"
#include "model/elements/mufreeformshapeproperty.h"

#include <QtTest>

using namespace kindsb;

namespace {

// The caller owns the returned shape; the tests hold it in a QScopedPointer. The static_cast
// relies on the factory building a MUFreeFormShape for ElementFreeForm, which newShape checks.
MUFreeFormShape *createFreeForm(int nType)
{
    auto *pShape = static_cast<MUFreeFormShape *>(MUElementFactory::createElement(MU::ElementFreeForm));
    pShape->setAutoShapeType(nType);
    return pShape;
}

// A two-point path from (0,0) to (100,50).
MUBezierPath *twoPointPath()
{
    // The caller owns the path until setPath or a record's m_pPath takes it. Indexes 0 and 1 fix
    // the anchor order that kPathArray repeats.
    auto *pPath = new MUBezierPath();
    pPath->addAnchorPoint(0, new MUAnchorPoint(QPointF(0, 0), QPointF(0, 0), QPointF(10, 0)));
    pPath->addAnchorPoint(1, new MUAnchorPoint(QPointF(100, 50), QPointF(90, 50), QPointF(100, 50)));
    return pPath;
}

// The array form of twoPointPath, so both must change together. Each anchor becomes six numbers in
// constructor order: (100,50), (90,50), (100,50) gives [100,50,90,50,100,50].
const QByteArray kPathArray("[[0,0,0,0,10,0],[100,50,90,50,100,50]]");

} // namespace

// Qt Test runs the private slots in declaration order; a slot ending in _data only fills the row
// table for its namesake. Each test builds its own objects, so none depends on an earlier one. The
// roundTrip slot hides the kindsb helper of that name inside this class, so the helper has to be
// called with its namespace.
class TestFreeFormKind : public QObject
{
    Q_OBJECT

private slots:
    void newShape();
    void runtimeShapeArray_data();
    void runtimeShapeArray();
    void nonBaseLayoutWritesWhatItOverrides_data();
    void nonBaseLayoutWritesWhatItOverrides();
    void arrowStyleParse();
    void arrowStyleEquality();
    void isLine_data();
    void isLine();
    void editPointOnlyAtRuntime();
    void roundTrip();
    void parseKeepsPathAndArrowsWhenMissing();
    void copiesAreDeep();
    void setPathHandsBackTheOldPath();
};

void TestFreeFormKind::newShape()
{
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(590));
    QCOMPARE(int(pShape->getType()), int(MU::ElementFreeForm));
    // Object casts see a predefined shape.
    QVERIFY(qobject_cast<MUAutoShape *>(pShape.data()));
    // The cast fails if the base record is only that of a plain predefined shape.
    auto *pProperty = qobject_cast<MUFreeFormShapeProperty *>(pShape->getLayoutProperty(kBase));
    QVERIFY(pProperty);
    QCOMPARE(pShape->getSizeW(), 256.0);
    QCOMPARE(pShape->getSizeH(), 128.0);
    QCOMPARE(pShape->getColor(), QColor(255, 255, 255, 255));
    QVERIFY(pShape->getPath());
    // A new shape has a path object without points rather than a null path.
    QVERIFY(pShape->getPath()->getAnchorPoints().isEmpty());
    QVERIFY(pShape->getArrowStyle());
    const MUFreeFormArrowStyle defaults;
    // The comparison is by value, as the shape's style and the local one are different objects.
    QVERIFY(MUFreeFormArrowStyle::isEqual(pShape->getArrowStyle(), &defaults));
    QVERIFY(!pShape->isEditPoint());
}

void TestFreeFormKind::runtimeShapeArray_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("path");
    QTest::addColumn<QList<int>>("arrows"); // start type, start size, end type, end size
    QTest::addColumn<QByteArray>("expected");
    // With both head types 0 the sizes are left out, so the array ends after the path.
    QTest::newRow("line without heads") << 590 << true << QList<int>{0, 4, 0, 4} << "[590," + kPathArray + "]";
    QTest::newRow("arrow with end head") << 591 << true << QList<int>{0, 4, 1, 4} << "[591," + kPathArray + ",1,4]";
    // The end pair comes first and the array is positional, so a start head alone still needs the
    // end pair 0,4 before its own 2,6.
    QTest::newRow("start head only") << 593 << true << QList<int>{2, 6, 0, 4} << "[593," + kPathArray + ",0,4,2,6]";
    QTest::newRow("both heads") << 592 << true << QList<int>{2, 6, 1, 5}
                                << "[592," + kPathArray + ",1,5,2,6]";
    // Without a path the array stops after the type, even though both heads are set.
    QTest::newRow("no path") << 591 << false << QList<int>{2, 6, 1, 5} << QByteArray("[591]");
}

void TestFreeFormKind::runtimeShapeArray()
{
    QFETCH(int, type);
    QFETCH(bool, path);
    QFETCH(QList<int>, arrows);
    QFETCH(QByteArray, expected);
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(type));
    // Adjustments are no part of the free-form array.
    pShape->setAdjustments({0.5});
    // setPath doesn't free the path it replaces, so the initial one is deleted first. Nothing may
    // use getPath() between these two lines.
    delete pShape->getPath();
    pShape->setPath(path ? twoPointPath() : nullptr);
    MUFreeFormArrowStyle *pArrow = pShape->getArrowStyle();
    pArrow->m_nStartArrowType = arrows.at(0);
    pArrow->m_nStartArrowSize = arrows.at(1);
    pArrow->m_nEndArrowType = arrows.at(2);
    pArrow->m_nEndArrowSize = arrows.at(3);

    QJsonObject joCanvas;
    pShape->serializeToExport(joCanvas, true, false);
    QCOMPARE(jsonText(joCanvas.value("s")), expected);
    QVERIFY(joCanvas.contains("txt"));
}

void TestFreeFormKind::nonBaseLayoutWritesWhatItOverrides_data()
{
    QTest::addColumn<QList<int>>("overrides");
    QTest::addColumn<bool>("shape");
    QTest::newRow("end arrow only") << QList<int>{MU::PropLineEndArrow} << true;
    // One overridden arrow field is enough to write the whole array. The start type stays 0 here,
    // so the start size itself doesn't show up in it.
    QTest::newRow("start arrow size only") << QList<int>{MU::PropLineStartArrowSize} << true;
    QTest::newRow("path only") << QList<int>{MU::PropFreeFormPath} << true;
    QTest::newRow("shape settings only") << QList<int>{MU::PropShapeSettings} << true;
    // The font size is no part of the shape array, so overriding it must not bring out "s".
    QTest::newRow("text only") << QList<int>{MU::PropFontSize} << false;
    QTest::newRow("nothing") << QList<int>() << false;
}

void TestFreeFormKind::nonBaseLayoutWritesWhatItOverrides()
{
    QFETCH(QList<int>, overrides);
    QFETCH(bool, shape);
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(591));
    delete pShape->getPath();
    pShape->setPath(twoPointPath());
    QVERIFY(pShape->addLayoutProperty(pShape->getLayoutProperty(kBase)->clone(), kWide));
    // Changing the value directly leaves the inherit flag as it was. That is why the row without
    // overrides expects no "s" although this record differs from the base.
    pShape->getArrowStyle(kWide)->m_nEndArrowType = 3;
    for (int nId : overrides)
        pShape->setInherit(nId, false, kWide);
    QJsonObject joValues;
    pShape->getLayoutProperty(kWide)->serializeToExport(joValues, false, true, MUFontKinds());
    QCOMPARE(joValues.contains("s"), shape);
    // The array is complete whichever flag was cleared: type and path, then end type 3 with the
    // default size 4.
    if (shape)
        QCOMPARE(jsonText(joValues.value("s")), "[591," + kPathArray + ",3,4]");
}

void TestFreeFormKind::arrowStyleParse()
{
    MUFreeFormArrowStyle style;
    style.m_nStartArrowType = 2;
    style.m_nStartArrowSize = 7;
    // Only keys that are present are applied: the end type becomes 3, the end size keeps its
    // default 4, and the start values 2 and 7 survive.
    style.parse(QJsonObject{{"end_arrow_type", 3}});
    QCOMPARE(style.m_nEndArrowType, 3);
    QCOMPARE(style.m_nEndArrowSize, 4);
    QCOMPARE(style.m_nStartArrowType, 2);
    QCOMPARE(style.m_nStartArrowSize, 7);
    // A present key of another type reads 0.
    style.parse(QJsonObject{{"start_arrow_size", "big"}});
    QCOMPARE(style.m_nStartArrowSize, 0);

    QJsonObject joArrow;
    style.serialize(joArrow);
    // QJsonObject keeps its keys sorted, so the expected text is alphabetical whatever order
    // serialize inserts them in.
    QCOMPARE(jsonText(joArrow),
             QByteArray("{\"end_arrow_size\":4,\"end_arrow_type\":3,\"start_arrow_size\":0,\"start_arrow_type\":2}"));
}

void TestFreeFormKind::arrowStyleEquality()
{
    MUFreeFormArrowStyle style;
    QScopedPointer<MUFreeFormArrowStyle> pCopy(style.clone());
    // Null is accepted on either side: two nulls are equal, one null is not.
    QVERIFY(MUFreeFormArrowStyle::isEqual(nullptr, nullptr));
    QVERIFY(!MUFreeFormArrowStyle::isEqual(&style, nullptr));
    QVERIFY(!MUFreeFormArrowStyle::isEqual(nullptr, &style));
    QVERIFY(MUFreeFormArrowStyle::isEqual(&style, pCopy.data()));
    pCopy->m_nEndArrowSize = 5;
    QVERIFY(!MUFreeFormArrowStyle::isEqual(&style, pCopy.data()));
}

// The shapes in these rows keep their empty initial path, so the answer comes from the type number
// and not from geometry.
void TestFreeFormKind::isLine_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("line");
    QTest::newRow("590") << 590 << true;
    QTest::newRow("591") << 591 << true;
    QTest::newRow("592") << 592 << true;
    QTest::newRow("593") << 593 << false;
    QTest::newRow("594") << 594 << false;
    QTest::newRow("595") << 595 << false;
}

void TestFreeFormKind::isLine()
{
    QFETCH(int, type);
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(type));
    QTEST(pShape->isLine(), "line");
    QTEST(pShape->isLine(kBase), "line");
    // A layout without a record answers false instead of falling back to the base.
    QVERIFY(!pShape->isLine(kWide));
    // The removed record passes to the caller, hence the delete.
    delete pShape->removeLayoutProperty(kBase);
    QVERIFY(!pShape->isLine());
}

// The edit flag goes into both serializeToExport variants, but it is neither saved in the project
// JSON nor carried over by clone.
void TestFreeFormKind::editPointOnlyAtRuntime()
{
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(594));
    pShape->setEditPoint(true);
    QJsonObject joCanvas;
    pShape->serializeToExport(joCanvas, true, false);
    QCOMPARE(joCanvas.value("editPoint"), QJsonValue(true));
    QJsonObject joExport;
    pShape->serializeToExport(joExport, false, false);
    QCOMPARE(joExport.value("editPoint"), QJsonValue(true));
    QVERIFY(!projectJson(pShape.data()).contains("editPoint"));
    QScopedPointer<MUElement> pCopy(pShape->clone());
    QVERIFY(!static_cast<MUFreeFormShape *>(pCopy.data())->isEditPoint());
}

void TestFreeFormKind::roundTrip()
{
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(591));
    pShape->setName(QStringLiteral("Pointer"));
    delete pShape->getPath();
    pShape->setPath(twoPointPath());
    pShape->getArrowStyle()->m_nEndArrowType = 1;
    pShape->getArrowStyle()->m_nEndArrowSize = 6;
    QVERIFY(pShape->addLayoutProperty(pShape->getLayoutProperty(kBase)->clone(), kWide));
    // This moves only the kWide path, because the cloned record has a path of its own.
    pShape->getPath(kWide)->moveOffset(QPointF(5, 5));
    pShape->setInherit(MU::PropFreeFormPath, false, kWide);

    const QJsonObject joFirst = projectJson(pShape.data());
    const QJsonObject joBase = joFirst.value("respProps").toArray().first().toObject().value("values").toObject();
    QCOMPARE(joBase.value("bzpath").toObject().value("points").toArray().size(), 2);
    QCOMPARE(joBase.value("arrow").toObject().value("end_arrow_size").toInt(), 6);
    QCOMPARE(joBase.value("autoshapeType").toInt(), 591);
    QVERIFY(joBase.contains("text"));
    // A failed parse makes the helper return an empty object, so it shows up here as a mismatch.
    QCOMPARE(jsonText(kindsb::roundTrip(pShape.data(), nullptr)), jsonText(joFirst));
}

void TestFreeFormKind::parseKeepsPathAndArrowsWhenMissing()
{
    MUFreeFormShapeProperty property;
    delete property.m_pPath;
    property.m_pPath = twoPointPath();
    property.m_pArrowStyle->m_nEndArrowType = 2;
    QVERIFY(property.parse(QJsonObject{{"autoshapeType", 593}}, nullptr));
    QCOMPARE(property.m_pPath->getAnchorPoints().size(), 2);
    QCOMPARE(property.m_pArrowStyle->m_nEndArrowType, 2);

    // A record without path or arrows gets new ones when the keys are there.
    delete property.m_pPath;
    // The pointer must be nulled after the delete, otherwise parse would take the freed path for
    // an existing one.
    property.m_pPath = nullptr;
    delete property.m_pArrowStyle;
    property.m_pArrowStyle = nullptr;
    QJsonObject joPath;
    QScopedPointer<MUBezierPath> pSource(twoPointPath());
    pSource->serialize(joPath);
    QVERIFY(property.parse(QJsonObject{{"bzpath", joPath}, {"arrow", QJsonObject{{"start_arrow_type", 1}}}}, nullptr));
    QVERIFY(property.m_pPath);
    QCOMPARE(property.m_pPath->getAnchorPoints().size(), 2);
    QVERIFY(property.m_pArrowStyle);
    QCOMPARE(property.m_pArrowStyle->m_nStartArrowType, 1);
    // The style created by parse starts from the defaults, so the end size missing from the JSON
    // reads 4.
    QCOMPARE(property.m_pArrowStyle->m_nEndArrowSize, 4);
}

void TestFreeFormKind::copiesAreDeep()
{
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(593));
    delete pShape->getPath();
    pShape->setPath(twoPointPath());
    QScopedPointer<MUElement> pCopy(pShape->clone());
    auto *pCopyShape = static_cast<MUFreeFormShape *>(pCopy.data());
    QCOMPARE(int(pCopyShape->getType()), int(MU::ElementFreeForm));
    QVERIFY(pCopyShape->getPath() != pShape->getPath());
    QVERIFY(pCopyShape->getArrowStyle() != pShape->getArrowStyle());
    // The original is changed after cloning; a shared path would put the copy's first anchor at
    // (1,1) instead of (0,0).
    pShape->getPath()->moveOffset(QPointF(1, 1));
    pShape->getArrowStyle()->m_nEndArrowType = 4;
    QCOMPARE(pCopyShape->getPath()->getAnchorPointAt(0)->getPosition(), QPointF(0, 0));
    QCOMPARE(pCopyShape->getArrowStyle()->m_nEndArrowType, 0);
    QCOMPARE(pCopyShape->getAutoShapeType(), 593);

    // A record without path and arrows copies to one without them.
    MUFreeFormShapeProperty property;
    delete property.m_pPath;
    property.m_pPath = nullptr;
    delete property.m_pArrowStyle;
    property.m_pArrowStyle = nullptr;
    // clone has to cope with null members and must not fill in defaults for them.
    QScopedPointer<MUElementProperty> pRecordCopy(property.clone());
    QVERIFY(!static_cast<MUFreeFormShapeProperty *>(pRecordCopy.data())->m_pPath);
    QVERIFY(!static_cast<MUFreeFormShapeProperty *>(pRecordCopy.data())->m_pArrowStyle);
}

void TestFreeFormKind::setPathHandsBackTheOldPath()
{
    QScopedPointer<MUFreeFormShape> pShape(createFreeForm(594));
    // Takes over the initial path before it is replaced. This works only because setPath leaves
    // the old object alone; freeing it there would delete it twice. The arrow style below follows
    // the same rule.
    QScopedPointer<MUBezierPath> pOld(pShape->getPath());
    MUBezierPath *pNew = twoPointPath();
    pShape->setPath(pNew);
    QCOMPARE(pShape->getPath(), pNew);
    QScopedPointer<MUFreeFormArrowStyle> pOldArrow(pShape->getArrowStyle());
    auto *pNewArrow = new MUFreeFormArrowStyle();
    pShape->setArrowStyle(pNewArrow);
    QCOMPARE(pShape->getArrowStyle(), pNewArrow);
    // Nothing for a layout without record.
    pShape->setPath(nullptr, kWide);
    // With no kWide record, setPath creates none and both getters return null.
    QVERIFY(!pShape->getPath(kWide));
    QVERIFY(!pShape->getArrowStyle(kWide));
}

MUREL_TEST(TestFreeFormKind)
#include "tst_freeformkind.moc"
