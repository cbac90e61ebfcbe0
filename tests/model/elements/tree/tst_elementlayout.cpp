/*
 * Checks how an element keeps its layout values in one record per layout key, and how reads and
 * writes find the right record. initDefault() gives an element its base record and
 * addLayoutProperty() adds records under other keys; unkeyed calls then go to whichever layout
 * setCurrentLayoutID() selected. The later cases run prepareLayoutProperty(), which rebuilds the
 * set of records from a list of keys and a source layout, for an element and its children. Tests
 * share no state: each one builds its own elements, so they can run in any order.
 */
#include "testregistry.h"
#include "layoutkeys.h"
#include "treefixtures.h"

#include "model/elements/muborder.h"

#include <QtTest>

namespace {
// The pair (-1, -1) stands for the current layout wherever a key is accepted. Both halves must be
// -1: currentAndKeyedLookup() shows that (-1, 3) is treated as an ordinary key with no record.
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
    // Qt Test pairs this slot with the next one by the _data suffix. It runs first to fill the
    // table, then the test runs once per row, so renaming one of the two without the other breaks
    // the link.
    void qtPropertiesWriteCurrentLayout_data();
    void qtPropertiesWriteCurrentLayout();
    void inheritAccessors();
    void layoutIdsOrder();
    void addUpdateRemove();
    void prepareLayoutReplacesOthers();
    void prepareLayoutFromOtherSource();
    void prepareLayoutKeep();
    void prepareLayoutKeepsListedRecordsAcrossManyLayouts();
    void prepareLayoutCurrentSource();
    void prepareLayoutMissingSource();
    void preserved3D();
};

void TestElementLayout::defaultsWithoutRecord()
{
    // No initDefault() here, so the element has no record at all and each getter must supply its
    // own fallback. The fallbacks are not all zero: scale and opacity are 1, the origin ratio is
    // 0.5 and the tab index is -2.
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
    // Without a record nothing counts as inherited, although the map of inherit flags is empty.
    // With a record the same empty map means that everything inherits, as inheritAccessors()
    // shows.
    QVERIFY(!e.isInherit(14));
    QVERIFY(!e.isInherit(kBase));
    QVERIFY(e.getInherits().isEmpty());
    // Reading through the Qt property system gives the same fallbacks as the getters.
    QCOMPARE(e.property("m_dOpacity").toDouble(), 1.0);
    QCOMPARE(e.property("m_strClassName").toString(), QString());
}

void TestElementLayout::writesWithoutRecordIgnored()
{
    MUElement e;
    // Creates the base record alone, with a width of 256. The writes below aim at kWide, which has
    // none, and must neither create a record nor spill into the base.
    e.initDefault();
    e.setSizeW(500, kWide);
    e.setTranslateXY(QPointF(3, 4), kWide);
    e.setTitle("t", kWide);
    // With no record to change, setInherit() reports true as the previous flag, while the two map
    // versions return an empty map.
    QVERIFY(e.setInherit(5, false, kWide));
    QVERIFY(e.setInherits(false, kWide).isEmpty());
    QVERIFY(e.addInherits({{5, false}}, kWide).isEmpty());
    QVERIFY(!e.getLayoutProperty(kWide));
    // The one id is the base; the ignored writes added no key.
    QCOMPARE(e.getAllLayoutIds().size(), 1);
    QCOMPARE(e.getSizeW(kWide), 0.0);
    QCOMPARE(e.getSizeW(), 256.0);
    // The current layout without a record: unkeyed writes are ignored too.
    e.setCurrentLayoutID(kWider);
    // The write is dropped rather than redirected to the base record, which is why the keyed read
    // of kBase below still gives 1.
    e.setOpacity(0.2);
    // QObject::setProperty() returns true because the property exists and accepts the value. Its
    // result says nothing about whether a record took the value.
    QVERIFY(e.setProperty("m_dOpacity", 0.3));
    QCOMPARE(e.getOpacity(), 1.0);
    QCOMPARE(e.getOpacity(kBase), 1.0);
}

void TestElementLayout::currentAndKeyedLookup()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kWide);
    e.setSizeW(111, kBase);
    e.setSizeW(222, kWide);
    // No current layout has been chosen yet, so the unkeyed read lands on the base: 111, not the
    // 222 stored under kWide.
    QCOMPARE(e.getSizeW(), 111.0);
    QCOMPARE(e.getSizeW(kCurrent), e.getSizeW());
    e.setCurrentLayoutID(kWide);
    QCOMPARE(e.getSizeW(), 222.0);
    QCOMPARE(e.getSizeW(kCurrent), 222.0);
    QCOMPARE(e.getSizeW(kBase), 111.0);
    // A key with a single -1 is looked up as is.
    QCOMPARE(e.getSizeW(qMakePair(-1, 3)), 0.0);
    // Compares pointers: the current key must resolve to the very record stored under kWide, not
    // to a copy of it.
    QCOMPARE(e.getLayoutProperty(kCurrent), e.getLayoutProperty(kWide));
}

void TestElementLayout::keyedWriteTouchesOneRecord()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kWide);
    e.addLayoutProperty(new MUElementProperty(), kWider);
    // Puts one entry into the flag map, so that the comparison at the end has something to lose if
    // a value write resets or extends the map.
    e.setInherit(4, false, kWide);
    const QMap<int, bool> mapBefore = e.getInherits(kWide);
    e.setSizeW(640, kWide);
    e.setTranslateXY(QPointF(7, 8), kWide);
    QCOMPARE(e.getSizeW(kWide), 640.0);
    QCOMPARE(e.getSizeW(kBase), 256.0);
    // 256 is also the width of a freshly constructed record, so kWider shows no trace of the 640
    // written to kWide.
    QCOMPARE(e.getSizeW(kWider), 256.0);
    QCOMPARE(e.getTranslateX(kWide), 7.0);
    QCOMPARE(e.getTranslateY(kWide), 8.0);
    QCOMPARE(e.getTranslateXY(kBase), QPointF(0, 0));
    // Writing a value leaves the inherit flags alone. Code that wants a layout to stop inheriting
    // a property has to call setInherit() itself.
    QCOMPARE(e.getInherits(kWide), mapBefore);
    QVERIFY(e.getInherits(kWider).isEmpty());
}

void TestElementLayout::qtPropertiesWriteCurrentLayout_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    // Each row names a Qt property and a value to write. The value should differ from the
    // property's default, or the read after the write would pass even if nothing had been stored.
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
    e.addLayoutProperty(new MUElementProperty(), kWide);
    // Read while the base is still the current layout, so this is the base value that must survive
    // the write to kWide.
    const QVariant before = e.property(name.constData());
    // An unknown property name yields an invalid QVariant, so a misspelt row fails here instead of
    // creating a dynamic property in setProperty() below.
    QVERIFY(before.isValid());
    e.setCurrentLayoutID(kWide);
    QVERIFY(e.setProperty(name.constData(), value));
    QCOMPARE(e.property(name.constData()), value);
    e.setCurrentLayoutID(kBase);
    // Back on the base layout the old value must return, which shows that the property wrote to
    // the current record and not to the element as a whole.
    QCOMPARE(e.property(name.constData()), before);
}

void TestElementLayout::inheritAccessors()
{
    MUElement e;
    e.initDefault();
    // Called with a layout key, isInherit() asks about the whole record: it is true while no
    // property has been switched off, and a single false flag makes it false. Called with a
    // number, it asks about that one property.
    QVERIFY(e.isInherit(kBase));
    QVERIFY(e.isInherit(16));
    // The setters return the previous state, so a caller can restore it later. Here 16 was
    // inherited, hence true; switching it back on below returns false.
    QCOMPARE(e.setInherit(16, false), true);
    QVERIFY(!e.isInherit(16));
    QVERIFY(!e.isInherit(kBase));
    QCOMPARE(e.setInherit(16, true), false);
    QVERIFY(e.isInherit(kBase));
    const QMap<int, bool> mapPrevious = e.setInherits(false);
    // Switching 16 back on removed its entry instead of storing true, so the previous map is
    // empty. setInherits(false) then writes an entry for each of 97 properties.
    QVERIFY(mapPrevious.isEmpty());
    QCOMPARE(e.getInherits().size(), 97);
    QCOMPARE(e.setInherits(QMap<int, bool>{{3, false}}).size(), 97);
    QCOMPARE(e.getInherits(), (QMap<int, bool>{{3, false}}));
    // Starting from {3: false}, adding {3: true, 7: false} returns the old flags of just these
    // two, 3 as false and 7 as true. Afterwards 3 has no entry, because inheriting is expressed by
    // absence, and the map is {7: false}.
    QCOMPARE(e.addInherits(QMap<int, bool>{{3, true}, {7, false}}), (QMap<int, bool>{{3, false}, {7, true}}));
    QCOMPARE(e.getInherits(), (QMap<int, bool>{{7, false}}));
}

void TestElementLayout::layoutIdsOrder()
{
    MUElement e;
    e.addLayoutProperty(new MUElementProperty(), kWider);
    // The base key is listed first even though this element has no record for it, so a listed id
    // does not guarantee that getLayoutProperty() returns a record.
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWider}));
    e.addLayoutProperty(new MUElementProperty(), qMakePair(1, 3));
    e.addLayoutProperty(new MUElementProperty(), kBase);
    e.addLayoutProperty(new MUElementProperty(), qMakePair(1, 1));
    // Keys come back sorted by first and then second number, whatever the order of insertion.
    // Giving the base a real record does not list it twice.
    QCOMPARE(e.getAllLayoutIds(),
             (QVector<QPair<int, int>>{kBase, qMakePair(1, 1), qMakePair(1, 3), kWider}));
}

void TestElementLayout::addUpdateRemove()
{
    MUElement e;
    e.initDefault();
    MUElementProperty *pBase = e.getLayoutProperty(kBase);
    auto *pExtra = new MUElementProperty();
    // An occupied key is refused and the stored record stays. The caller still owns pExtra after a
    // refusal, which is why it can be offered again below.
    QVERIFY(!e.addLayoutProperty(pExtra, kBase));
    QCOMPARE(e.getLayoutProperty(kBase), pBase);
    QVERIFY(!e.addLayoutProperty(nullptr, kWide));
    // Updating needs an existing record and does not add one, the mirror image of
    // addLayoutProperty().
    QVERIFY(!e.updateLayoutProperty(pExtra, kWide));
    QVERIFY(!e.getLayoutProperty(kWide));
    QVERIFY(!e.updateLayoutProperty(nullptr, kBase));
    // A successful update takes over the new record and hands the old one back. The caller must
    // delete it, as the next lines do.
    QCOMPARE(e.updateLayoutProperty(pExtra, kBase), pBase);
    QCOMPARE(e.getLayoutProperty(kBase), pExtra);
    delete pBase;
    QVERIFY(!e.removeLayoutProperty(kWide));
    // Removing also passes ownership to the caller, so pExtra is deleted by hand at the end.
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
    e.addLayoutProperty(new MUElementProperty(), kWide);
    e.addLayoutProperty(new MUElementProperty(), kWider);
    e.setSizeW(999, kWide);
    MUElement *pChild = makeGroup();
    pChild->setSizeW(55);
    e.addChild(pChild, -1);
    // With the keep flag false, kWide is rebuilt from the source kBase, and kWider is dropped
    // because it is not in the list. The base stays although it is not listed either, but its
    // inherit flags are cleared.
    QVERIFY(e.prepareLayoutProperty({kWide}, false, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWide}));
    QVERIFY(e.getInherits(kBase).isEmpty());
    QCOMPARE(e.getSizeW(kWide), 123.0); // a clone of the base, not the old record
    QVERIFY(e.getLayoutProperty(kWide) != e.getLayoutProperty(kBase));
    // The call also descends into children. The child had no kWide record before and now has one,
    // cloned from its own base with width 55 and not from the parent's 123.
    QCOMPARE(pChild->getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWide}));
    QCOMPARE(pChild->getSizeW(kWide), 55.0);
}

void TestElementLayout::prepareLayoutFromOtherSource()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kWide);
    e.setSizeW(321, kWide);
    e.setInherit(4, false, kWide);
    // Kept to tell the source record from its clones by address, since both hold 321 afterwards.
    MUElementProperty *pSource = e.getLayoutProperty(kWide);
    QVERIFY(e.prepareLayoutProperty({kBase, kWide}, false, kWide));
    // The source record itself moves to the base key, and kWide receives a clone. Pointers fetched
    // before the call may therefore belong to a different layout afterwards.
    QCOMPARE(e.getLayoutProperty(kBase), pSource);
    QVERIFY(e.getInherits(kBase).isEmpty());
    QCOMPARE(e.getSizeW(kBase), 321.0);
    QCOMPARE(e.getSizeW(kWide), 321.0);
    QVERIFY(e.getLayoutProperty(kWide) != pSource);
}

void TestElementLayout::prepareLayoutKeep()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kWide);
    e.addLayoutProperty(new MUElementProperty(), kWider);
    e.setSizeW(10, kBase);
    e.setSizeW(20, kWide);
    e.setInherit(4, false, kWide);
    // With the keep flag true, a listed layout that already has a record keeps it, here width 20
    // and the flag for 4. The listed (3, 0) has none and is cloned from the base with width 10,
    // while the unlisted kWider is still removed.
    QVERIFY(e.prepareLayoutProperty({kWide, qMakePair(3, 0)}, true, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWide, qMakePair(3, 0)}));
    QCOMPARE(e.getSizeW(kWide), 20.0);
    QVERIFY(!e.isInherit(4, kWide));
    QCOMPARE(e.getSizeW(qMakePair(3, 0)), 10.0);
}

void TestElementLayout::prepareLayoutKeepsListedRecordsAcrossManyLayouts()
{
    // A group and its child hold records for every third of 90 layouts and
    // for 30 layouts not listed; 60 layouts are listed, half of them held.
    MUElement group;
    group.initDefault();
    MUElement *pChild = makeGroup();
    group.addChild(pChild, -1);
    QVector<QPair<int, int>> lsListed;
    QMap<QPair<int, int>, MUElementProperty *> mapHeld[2];
    MUElement *apElements[2] = {&group, pChild};
    for (int i = 1; i <= 120; ++i) {
        const QPair<int, int> key(i, 0);
        const bool bListed = i <= 60;
        // Held keys are the even ones up to 90 and all from 91 to 120. Within the listed 1 to 60
        // this gives 30 kept records and 30 that must be cloned; the held keys above 60 must go.
        const bool bHeld = i % 2 == 0 || i > 90;
        if (bListed)
            lsListed << key;
        for (int e = 0; e < 2 && bHeld; ++e) {
            auto *pRecord = new MUElementProperty();
            QVERIFY(apElements[e]->addLayoutProperty(pRecord, key));
            // The width encodes element and layout, so a record that ends up in the wrong place
            // shows: the child's record for layout 4 holds 1004, the group's holds 4.
            apElements[e]->setSizeW(1000 * e + i, key);
            mapHeld[e].insert(key, pRecord);
        }
    }
    // Different base widths for group and child reveal a clone taken from the wrong element.
    group.setSizeW(7, kBase);
    pChild->setSizeW(8, kBase);
    QVERIFY(group.prepareLayoutProperty(lsListed, true, kBase));
    for (int e = 0; e < 2; ++e) {
        MUElement *pElement = apElements[e];
        // 60 listed layouts plus the base.
        QCOMPARE(pElement->getAllLayoutIds().size(), 61);
        for (int i = 1; i <= 120; ++i) {
            const QPair<int, int> key(i, 0);
            MUElementProperty *pRecord = pElement->getLayoutProperty(key);
            if (i > 60) {
                QVERIFY2(!pRecord, qPrintable(QStringLiteral("layout %1 kept").arg(i)));
            } else if (mapHeld[e].contains(key)) {
                QCOMPARE(pRecord, mapHeld[e].value(key)); // the record held, untouched
                QCOMPARE(pElement->getSizeW(key), 1000.0 * e + i);
            } else {
                // The clone must be a separate object; if it shared the base record, a later write
                // to one layout would change both.
                QVERIFY(pRecord && pRecord != pElement->getLayoutProperty(kBase));
                QCOMPARE(pElement->getSizeW(key), e == 0 ? 7.0 : 8.0); // a clone of the base
            }
        }
    }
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
    // Element a names its source through the current layout and b names the same one, (3, 0),
    // explicitly. Both calls must leave the same keys and widths, with the source's 42 ending up
    // in the base.
    a.setCurrentLayoutID(qMakePair(3, 0));
    QVERIFY(a.prepareLayoutProperty({kWide}, false, kCurrent));
    QVERIFY(b.prepareLayoutProperty({kWide}, false, qMakePair(3, 0)));
    QCOMPARE(a.getAllLayoutIds(), b.getAllLayoutIds());
    QCOMPARE(a.getSizeW(kBase), 42.0);
    QCOMPARE(a.getSizeW(kWide), b.getSizeW(kWide));
}

void TestElementLayout::prepareLayoutMissingSource()
{
    MUElement e;
    e.initDefault();
    e.addLayoutProperty(new MUElementProperty(), kWider);
    MUElement *pChild = new MUElement(); // no records at all
    e.addChild(pChild, -1);
    // The result is false because the child has no source record, yet the parent has already been
    // rebuilt: kWider is gone and kWide is there. A false result does not mean that nothing
    // changed.
    QVERIFY(!e.prepareLayoutProperty({kWide}, false, kBase));
    QCOMPARE(e.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWide}));
    QVERIFY(!pChild->getLayoutProperty(kBase));
    MUElement bare;
    bare.addLayoutProperty(new MUElementProperty(), kWider);
    QVERIFY(!bare.prepareLayoutProperty({kWide}, false, kBase));
    // Here the element itself lacks the source, so its records are left untouched. kBase appears
    // just because the id list includes it without a record.
    QCOMPARE(bare.getAllLayoutIds(), (QVector<QPair<int, int>>{kBase, kWider}));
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
    pGrandChild->addLayoutProperty(new MUElementProperty(), kWide);
    // The rotation sits two levels down and in a layout that is not current, and still makes the
    // root report 3D. The element looks through descendants and their records, whereas the
    // record's own isPreserved3D() below answers for that record.
    pGrandChild->setRotationX(15, kWide);
    QVERIFY(root.isPreserved3D());
    QVERIFY(!root.getLayoutProperty(kBase)->isPreserved3D());
}

// The class is declared in a .cpp file, so the moc output has to be included after it; without
// that include the Q_OBJECT members would have no definitions at link time.
MUREL_TEST(TestElementLayout)
#include "tst_elementlayout.moc"
