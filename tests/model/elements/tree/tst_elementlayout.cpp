#include "testregistry.h"
#include "treefixtures.h"

#include "model/elements/muborder.h"

#include <QtTest>

namespace {
const QPair<int, int> kBase(0, 0);
const QPair<int, int> kLayout1(1, 0);
const QPair<int, int> kLayout2(2, 0);
const QPair<int, int> kCurrent(-1, -1);
} // namespace

class TestElementLayout : public QObject
{
    Q_OBJECT
private slots:
    void defaultsWithoutRecord();
    void writesWithoutRecordIgnored();
    void currentAndKeyedLookup();
    void keyedWriteTouchesOneRecord();
    void qtPropertiesWriteCurrentLayout_data();
    void qtPropertiesWriteCurrentLayout();
    void inheritAccessors();
    void layoutIdsOrder();
    void addUpdateRemove();
    void prepareLayoutReplacesOthers();
    void prepareLayoutFromOtherSource();
    void prepareLayoutKeep();
    void prepareLayoutCurrentSource();
    void prepareLayoutMissingSource();
    void preserved3D();
};

void TestElementLayout::defaultsWithoutRecord()
{
    MUElement e;
    QCOMPARE(e.getSizeW(), 0.0);
    QCOMPARE(e.getSizeH(), 0.0);
    QCOMPARE(e.getPositionX(), 0.0);
    QCOMPARE(e.getPositionY(), 0.0);
    QCOMPARE(e.getOpacity(), 1.0);
    QCOMPARE(e.getScaleX(), 1.0);
    QCOMPARE(e.getScaleY(), 1.0);
    QCOMPARE(e.getScaleZ(), 1.0);
    QCOMPARE(e.getOriginRatioX(), 0.5);
    QCOMPARE(e.getOriginRatioY(), 0.5);
    QCOMPARE(e.getOriginZ(), 0.0);
    QCOMPARE(e.getRotationZ(), 0.0);
    QCOMPARE(e.getSkewX(), 0.0);
    QCOMPARE(e.getTranslateXY(), QPointF(0, 0));
    QCOMPARE(e.getDisplay(), 1);
    QCOMPARE(e.getTabIndex(), -2);
    QCOMPARE(e.getValueCursor(), QString("auto"));
    QVERIFY(e.getTitle().isEmpty());
    QVERIFY(e.getClassName().isEmpty());
    QCOMPARE(e.getCoordinateType(), MU::TopLeft);
    QCOMPARE(e.getUnitW(), MU::UnitPx);
    QCOMPARE(e.getOverFlowType(), MU::OverflowVisible);
    QVERIFY(!e.getBorder() && !e.getBackground() && !e.getShadow() && !e.getFilter() && !e.getClip());
    QVERIFY(!e.isInherit(14));
    QVERIFY(!e.isInherit(kBase));
    QVERIFY(e.getInherits().isEmpty());
    QCOMPARE(e.property("m_dOpacity").toDouble(), 1.0);
    QCOMPARE(e.property("m_strClassName").toString(), QString());
}

void TestElementLayout::writesWithoutRecordIgnored()
{
    MUElement e;
    e.initDefault();
    e.setSizeW(500, kLayout1);
    e.setTranslateXY(QPointF(3, 4), kLayout1);
    e.setTitle("t", kLayout1);
    QVERIFY(e.setInherit(5, false, kLayout1));
    QVERIFY(e.setInherits(false, kLayout1).isEmpty());
    QVERIFY(e.addInherits({{5, false}}, kLayout1).isEmpty());
    QVERIFY(!e.getLayoutProperty(kLayout1));
    QCOMPARE(e.getAllLayoutIds().size(), 1);
    QCOMPARE(e.getSizeW(kLayout1), 0.0);
    QCOMPARE(e.getSizeW(), 256.0);
    // The current layout without a record: unkeyed writes are ignored too.
    e.setCurrentLayoutID(kLayout2);
    e.setOpacity(0.2);
    QVERIFY(e.setProperty("m_dOpacity", 0.3));
    QCOMPARE(e.getOpacity(), 1.0);
    QCOMPARE(e.getOpacity(kBase), 1.0);
}

void TestElementLayout::currentAndKeyedLookup()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.setSizeW(111, kBase);
    e.setSizeW(222, kLayout1);
    QCOMPARE(e.getSizeW(), 111.0);
    QCOMPARE(e.getSizeW(kCurrent), e.getSizeW());
    e.setCurrentLayoutID(kLayout1);
    QCOMPARE(e.getSizeW(), 222.0);
    QCOMPARE(e.getSizeW(kCurrent), 222.0);
    QCOMPARE(e.getSizeW(kBase), 111.0);
    // A key with a single -1 is looked up as is.
    QCOMPARE(e.getSizeW(qMakePair(-1, 3)), 0.0);
    QCOMPARE(e.getLayoutProperty(kCurrent), e.getLayoutProperty(kLayout1));
}

void TestElementLayout::keyedWriteTouchesOneRecord()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    e.setInherit(4, false, kLayout1);
    const QMap<int, bool> mapBefore = e.getInherits(kLayout1);
    e.setSizeW(640, kLayout1);
    e.setTranslateXY(QPointF(7, 8), kLayout1);
    QCOMPARE(e.getSizeW(kLayout1), 640.0);
    QCOMPARE(e.getSizeW(kBase), 256.0);
    QCOMPARE(e.getSizeW(kLayout2), 256.0);
    QCOMPARE(e.getTranslateX(kLayout1), 7.0);
    QCOMPARE(e.getTranslateY(kLayout1), 8.0);
    QCOMPARE(e.getTranslateXY(kBase), QPointF(0, 0));
    QCOMPARE(e.getInherits(kLayout1), mapBefore);
    QVERIFY(e.getInherits(kLayout2).isEmpty());
}

void TestElementLayout::qtPropertiesWriteCurrentLayout_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("m_dSizeW") << QByteArray("m_dSizeW") << QVariant(12.5);
    QTest::newRow("m_dSizeH") << QByteArray("m_dSizeH") << QVariant(13.5);
    QTest::newRow("m_dPositionX") << QByteArray("m_dPositionX") << QVariant(-4.0);
    QTest::newRow("m_dPositionY") << QByteArray("m_dPositionY") << QVariant(9.0);
    QTest::newRow("m_ptTranslateXY") << QByteArray("m_ptTranslateXY") << QVariant(QPointF(3, -2));
    QTest::newRow("m_dOriginRatioX") << QByteArray("m_dOriginRatioX") << QVariant(0.1);
    QTest::newRow("m_dOriginRatioY") << QByteArray("m_dOriginRatioY") << QVariant(0.9);
    QTest::newRow("m_dOriginZ") << QByteArray("m_dOriginZ") << QVariant(5.0);
    QTest::newRow("m_dTranslateX") << QByteArray("m_dTranslateX") << QVariant(6.0);
    QTest::newRow("m_dTranslateY") << QByteArray("m_dTranslateY") << QVariant(7.0);
    QTest::newRow("m_dTranslateZ") << QByteArray("m_dTranslateZ") << QVariant(8.0);
    QTest::newRow("m_dOpacity") << QByteArray("m_dOpacity") << QVariant(0.25);
    QTest::newRow("m_dRotateX") << QByteArray("m_dRotateX") << QVariant(10.0);
    QTest::newRow("m_dRotateY") << QByteArray("m_dRotateY") << QVariant(20.0);
    QTest::newRow("m_dRotateZ") << QByteArray("m_dRotateZ") << QVariant(30.0);
    QTest::newRow("m_dScaleX") << QByteArray("m_dScaleX") << QVariant(2.0);
    QTest::newRow("m_dScaleY") << QByteArray("m_dScaleY") << QVariant(3.0);
    QTest::newRow("m_dScaleZ") << QByteArray("m_dScaleZ") << QVariant(4.0);
    QTest::newRow("m_dSkewX") << QByteArray("m_dSkewX") << QVariant(15.0);
    QTest::newRow("m_dSkewY") << QByteArray("m_dSkewY") << QVariant(-15.0);
    QTest::newRow("m_nDisplay") << QByteArray("m_nDisplay") << QVariant(0);
    QTest::newRow("m_strClassName") << QByteArray("m_strClassName") << QVariant(QString("hero"));
}

void TestElementLayout::qtPropertiesWriteCurrentLayout()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    const QVariant before = e.property(name.constData());
    QVERIFY(before.isValid());
    e.setCurrentLayoutID(kLayout1);
    QVERIFY(e.setProperty(name.constData(), value));
    QCOMPARE(e.property(name.constData()), value);
    e.setCurrentLayoutID(kBase);
    QCOMPARE(e.property(name.constData()), before);
}

void TestElementLayout::inheritAccessors()
{
    MUElement e;
    e.initDefault();
    QVERIFY(e.isInherit(kBase));
    QVERIFY(e.isInherit(16));
    QCOMPARE(e.setInherit(16, false), true);
    QVERIFY(!e.isInherit(16));
    QVERIFY(!e.isInherit(kBase));
    QCOMPARE(e.setInherit(16, true), false);
    QVERIFY(e.isInherit(kBase));
    const QMap<int, bool> mapPrevious = e.setInherits(false);
    QVERIFY(mapPrevious.isEmpty());
    QCOMPARE(e.getInherits().size(), 97);
    QCOMPARE(e.setInherits(QMap<int, bool>{{3, false}}).size(), 97);
    QCOMPARE(e.getInherits(), (QMap<int, bool>{{3, false}}));
    QCOMPARE(e.addInherits(QMap<int, bool>{{3, true}, {7, false}}), (QMap<int, bool>{{3, false}, {7, true}}));
    QCOMPARE(e.getInherits(), (QMap<int, bool>{{7, false}}));
}

void TestElementLayout::layoutIdsOrder()
{
    MUElement e;
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout2}));
    e.addLayoutProperty(new MUElementProperty(), qMakePair(1, 3));
    e.addLayoutProperty(new MUElementProperty(), kBase);
    e.addLayoutProperty(new MUElementProperty(), qMakePair(1, 1));
    QCOMPARE(e.getAllLayoutIds(),
             (QVector<QPair<int, int>>{kBase, qMakePair(1, 1), qMakePair(1, 3), kLayout2}));
}

void TestElementLayout::addUpdateRemove()
{
    MUElement e;
    e.initDefault();
    MUElementProperty *pBase = e.getLayoutProperty(kBase);
    auto *pExtra = new MUElementProperty();
    QVERIFY(!e.addLayoutProperty(pExtra, kBase));
    QCOMPARE(e.getLayoutProperty(kBase), pBase);
    QVERIFY(!e.addLayoutProperty(nullptr, kLayout1));
    QVERIFY(!e.updateLayoutProperty(pExtra, kLayout1));
    QVERIFY(!e.getLayoutProperty(kLayout1));
    QVERIFY(!e.updateLayoutProperty(nullptr, kBase));
    QCOMPARE(e.updateLayoutProperty(pExtra, kBase), pBase);
    QCOMPARE(e.getLayoutProperty(kBase), pExtra);
    delete pBase;
    QVERIFY(!e.removeLayoutProperty(kLayout1));
    QCOMPARE(e.removeLayoutProperty(kBase), pExtra);
    QVERIFY(!e.getLayoutProperty(kBase));
    delete pExtra;
}

void TestElementLayout::prepareLayoutReplacesOthers()
{
    MUElement e;
    e.initDefault();
    e.setInherit(16, false, kBase);
    e.setSizeW(123, kBase);
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    e.setSizeW(999, kLayout1);
    MUElement *pChild = makeGroup();
    pChild->setSizeW(55);
    e.addChild(pChild, -1);
    QVERIFY(e.prepareLayoutProperty({kLayout1}, false, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1}));
    QVERIFY(e.getInherits(kBase).isEmpty());
    QCOMPARE(e.getSizeW(kLayout1), 123.0); // a clone of the base, not the old record
    QVERIFY(e.getLayoutProperty(kLayout1) != e.getLayoutProperty(kBase));
    QCOMPARE(pChild->getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1}));
    QCOMPARE(pChild->getSizeW(kLayout1), 55.0);
}

void TestElementLayout::prepareLayoutFromOtherSource()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.setSizeW(321, kLayout1);
    e.setInherit(4, false, kLayout1);
    MUElementProperty *pSource = e.getLayoutProperty(kLayout1);
    QVERIFY(e.prepareLayoutProperty({kBase, kLayout1}, false, kLayout1));
    QCOMPARE(e.getLayoutProperty(kBase), pSource);
    QVERIFY(e.getInherits(kBase).isEmpty());
    QCOMPARE(e.getSizeW(kBase), 321.0);
    QCOMPARE(e.getSizeW(kLayout1), 321.0);
    QVERIFY(e.getLayoutProperty(kLayout1) != pSource);
}

void TestElementLayout::prepareLayoutKeep()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout1);
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    e.setSizeW(10, kBase);
    e.setSizeW(20, kLayout1);
    e.setInherit(4, false, kLayout1);
    QVERIFY(e.prepareLayoutProperty({kLayout1, qMakePair(3, 0)}, true, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1, qMakePair(3, 0)}));
    QCOMPARE(e.getSizeW(kLayout1), 20.0);
    QVERIFY(!e.isInherit(4, kLayout1));
    QCOMPARE(e.getSizeW(qMakePair(3, 0)), 10.0);
}

void TestElementLayout::prepareLayoutCurrentSource()
{
    MUElement a;
    MUElement b;
    for (MUElement *p : {&a, &b}) {
        p->initDefault();
        p->addLayoutProperty(new MUElementProperty(), qMakePair(3, 0));
        p->setSizeW(42, qMakePair(3, 0));
    }
    a.setCurrentLayoutID(qMakePair(3, 0));
    QVERIFY(a.prepareLayoutProperty({kLayout1}, false, kCurrent));
    QVERIFY(b.prepareLayoutProperty({kLayout1}, false, qMakePair(3, 0)));
    QCOMPARE(a.getAllLayoutIds(), b.getAllLayoutIds());
    QCOMPARE(a.getSizeW(kBase), 42.0);
    QCOMPARE(a.getSizeW(kLayout1), b.getSizeW(kLayout1));
}

void TestElementLayout::prepareLayoutMissingSource()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kLayout2);
    MUElement *pChild = new MUElement(); // no records at all
    e.addChild(pChild, -1);
    QVERIFY(!e.prepareLayoutProperty({kLayout1}, false, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout1}));
    QVERIFY(!pChild->getLayoutProperty(kBase));
    MUElement bare;
    bare.addLayoutProperty(new MUElementProperty(), kLayout2);
    QVERIFY(!bare.prepareLayoutProperty({kLayout1}, false, kBase));
    QCOMPARE(bare.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kLayout2}));
}

void TestElementLayout::preserved3D()
{
    MUElement root;
    root.initDefault();
    MUElement *pGroup = makeGroup();
    MUElement *pGrandChild = makeGroup();
    pGroup->addChild(pGrandChild, -1);
    root.addChild(pGroup, -1);
    QVERIFY(!root.isPreserved3D());
    pGrandChild->addLayoutProperty(new MUElementProperty(), kLayout1);
    pGrandChild->setRotationX(15, kLayout1);
    QVERIFY(root.isPreserved3D());
    QVERIFY(!root.getLayoutProperty(kBase)->isPreserved3D());
}

MUREL_TEST(TestElementLayout)
#include "tst_elementlayout.moc"
