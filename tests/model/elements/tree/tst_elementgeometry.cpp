/*
 * Checks how an element's stored position and size turn into pixels and back. The stored number is
 * read according to its unit: pixels, a fraction of the parent, or a width-to-height ratio for
 * auto sizes. The anchor corner and the border then decide the left and top edges, and the parent
 * chain leads on to absolute and global positions. Most tests build a small tree, read the
 * computed value, set a new one and check what was stored. The last ones cover zero sizes, a
 * missing parent and a missing record.
 */
#include "testregistry.h"
#include "treefixtures.h"

#include "model/elements/muborder.h"

#include <QtTest>

#include <cmath>

namespace {

} // namespace

class TestElementGeometry : public QObject
{
    Q_OBJECT
private slots:
    void autoHeight();
    void autoWidth();
    void percentX();
    void percentSizes();
    void anchorCorners_data();
    void anchorCorners();
    void leftTopRoundTrip_data();
    void leftTopRoundTrip();
    void shapeOffsetHookIsVirtual();
    void absoluteLeftIgnoresBorders();
    void absoluteIncludeTranslate();
    void globalPosition();
    void globalPositionZeroRoot();
    void setGlobalPosition();
    void computedSizeUsesNewWidth();
    void totalSize();
    void sceneUsesStageSize();
    void percentWithZeroParentKeepsValue();
    void bothAutoCountsAsPx();
    void autoWithZeroSizes();
    void noRecord();
};

void TestElementGeometry::autoHeight()
{
    // A failing QCOMPARE returns from the function at once, and the scoped pointer still frees the
    // element.
    QScopedPointer<MUElement> e(makeGroup(0, 0, 200, 2));
    e->setUnitH(MU::UnitAuto);
    // With an auto height the stored 2 is width divided by height: 200 / 2 = 100. Setting 50
    // stores 200 / 50 = 4.
    QCOMPARE(e->getComputedH(), 100.0);
    e->setComputedH(50);
    QCOMPARE(e->getSizeH(), 4.0);
    QCOMPARE(e->getComputedH(), 50.0);
}

void TestElementGeometry::autoWidth()
{
    QScopedPointer<MUElement> e(makeGroup(0, 0, 1.5, 100));
    e->setUnitW(MU::UnitAuto);
    // The stored ratio is width by height here too, so an auto width multiplies: 1.5 * 100 = 150,
    // and 300 / 100 = 3 is stored.
    QCOMPARE(e->getComputedW(), 150.0);
    e->setComputedW(300);
    QCOMPARE(e->getSizeW(), 3.0);
}

void TestElementGeometry::percentX()
{
    MUElement *pParent = makeGroup(0, 0, 800, 600);
    MUElement *pChild = makeGroup(0.25, 0, 10, 10);
    pChild->setUnitX(MU::UnitPercent);
    pParent->addChild(pChild, -1);
    // A percent value is stored as a fraction, not as 25: 0.25 * 800 = 200. Setting 400 stores 400
    // / 800 = 0.5.
    QCOMPARE(pChild->getComputedX(), 200.0);
    pChild->setComputedX(400);
    QCOMPARE(pChild->getPositionX(), 0.5);
    pChild->setPositionY(0.5);
    pChild->setUnitY(MU::UnitPercent);
    QCOMPARE(pChild->getComputedY(), 300.0);
    pChild->setComputedY(60);
    QCOMPARE(pChild->getPositionY(), 0.1);
    delete pParent;
}

void TestElementGeometry::percentSizes()
{
    MUElement *pParent = makeGroup(0, 0, 800, 600);
    MUElement *pChild = makeGroup(0, 0, 0.5, 0.25);
    pChild->setUnitW(MU::UnitPercent);
    pChild->setUnitH(MU::UnitPercent);
    pParent->addChild(pChild, -1);
    // Width and height each refer to their own side of the parent: 0.5 * 800 = 400 and 0.25 * 600
    // = 150.
    QCOMPARE(pChild->getComputedSize(), QSizeF(400, 150));
    pChild->setComputedSize(QSizeF(200, 300));
    QCOMPARE(pChild->getSizeW(), 0.25);
    QCOMPARE(pChild->getSizeH(), 0.5);
    delete pParent;
}

void TestElementGeometry::anchorCorners_data()
{
    QTest::addColumn<int>("nAnchor");
    QTest::addColumn<int>("nBorderStyle");
    QTest::addColumn<double>("dLeft");
    QTest::addColumn<double>("dTop");
    // Parent 500 x 400; x = 10, y = 20; box 100 x 50, border 2 when styled.
    QTest::newRow("top-left") << 0 << 1 << 10.0 << 20.0;
    // From the right edge: 500 - 10 - (100 + 2 * 2) = 386. Without a border style the width 2 does
    // not count, which gives 390.
    QTest::newRow("top-right, border") << 1 << 1 << 386.0 << 20.0;
    QTest::newRow("top-right, no border style") << 1 << 0 << 390.0 << 20.0;
    // The bottom edge works the same way: 400 - 20 - (50 + 2 * 2) = 326.
    QTest::newRow("bottom-right") << 2 << 1 << 386.0 << 326.0;
    QTest::newRow("bottom-left") << 3 << 1 << 10.0 << 326.0;
    QTest::newRow("bottom-left, no border style") << 3 << 0 << 10.0 << 330.0;
}

void TestElementGeometry::anchorCorners()
{
    QFETCH(int, nAnchor);
    QFETCH(int, nBorderStyle);
    QFETCH(double, dLeft);
    QFETCH(double, dTop);
    MUElement *pParent = makeGroup(0, 0, 500, 400);
    MUElement *pChild = makeGroup(10, 20, 100, 50);
    pChild->setCoordinateType(static_cast<MU::CoordinateType>(nAnchor));
    setBorder(pChild, 2, static_cast<MUBorder::BorderStyle>(nBorderStyle));
    pParent->addChild(pChild, -1);
    QCOMPARE(pChild->getContentBoxOffset(), nBorderStyle ? 2.0 : 0.0);
    QCOMPARE(pChild->getComputedLeft(), dLeft);
    QCOMPARE(pChild->getComputedTop(), dTop);
    // Setting the edges just read must give back the stored offsets 10 and 20, whichever corner
    // they are measured from.
    pChild->setComputedLeftTop(QPointF(dLeft, dTop));
    QCOMPARE(pChild->getPositionX(), 10.0);
    QCOMPARE(pChild->getPositionY(), 20.0);
    delete pParent;
}

void TestElementGeometry::leftTopRoundTrip_data()
{
    QTest::addColumn<int>("nAnchor");
    QTest::addColumn<bool>("bPercent");
    // Runs through the four corners, each with pixel and percent offsets, as both have to be
    // undone when an edge is set.
    for (int n = 0; n < 4; ++n) {
        QTest::addRow("anchor %d px", n) << n << false;
        QTest::addRow("anchor %d percent", n) << n << true;
    }
}

void TestElementGeometry::leftTopRoundTrip()
{
    QFETCH(int, nAnchor);
    QFETCH(bool, bPercent);
    MUElement *pParent = makeGroup(0, 0, 640, 480);
    MUElement *pChild = makeGroup(0, 0, 120, 80);
    pChild->setCoordinateType(static_cast<MU::CoordinateType>(nAnchor));
    if (bPercent) {
        pChild->setUnitX(MU::UnitPercent);
        pChild->setUnitY(MU::UnitPercent);
    }
    setBorder(pChild, 3);
    pParent->addChild(pChild, -1);
    pChild->setComputedLeftTop(QPointF(37, 91));
    QVERIFY(qAbs(pChild->getComputedLeft() - 37) < 1e-9);
    QVERIFY(qAbs(pChild->getComputedTop() - 91) < 1e-9);
    // Right offsets for corners 1 and 2, bottom offsets for 2 and 3.
    const double dExpectedX = (nAnchor == 1 || nAnchor == 2) ? 640 - 37 - 126 : 37;
    // 126 and 86 are the box plus a border of 3 on both sides: 120 + 6 and 80 + 6. For corner 2
    // this gives 640 - 37 - 126 = 477 and 480 - 91 - 86 = 303. The computed offset is in pixels
    // even when a fraction is stored.
    const double dExpectedY = (nAnchor == 2 || nAnchor == 3) ? 480 - 91 - 86 : 91;
    QVERIFY(qAbs(pChild->getComputedX() - dExpectedX) < 1e-9);
    QVERIFY(qAbs(pChild->getComputedY() - dExpectedY) < 1e-9);
    delete pParent;
}

// Kinds that draw their border inside the box answer 0 through the hook.
class InnerBorderElement : public MUElement
{
public:
    double getContentBoxOffset(QPair<int, int>) const override { return 0; }
};

void TestElementGeometry::shapeOffsetHookIsVirtual()
{
    InnerBorderElement e;
    e.initDefault();
    setBorder(&e, 5);
    // The call goes through the base type because the override takes a required argument and hides
    // the form without one; it still reaches the override.
    const MUElement &base = e;
    QCOMPARE(base.getContentBoxOffset(), 0.0);
    // The total is the default width 256 plus twice the offset 0; an offset of 5 would make it
    // 266.
    QCOMPARE(e.getComputedTotalW(), 256.0);
}

void TestElementGeometry::absoluteLeftIgnoresBorders()
{
    TreeTestScene scene;
    MUElement *pGroup = makeGroup(100, 40, 300, 300);
    setBorder(pGroup, 7);
    MUElement *pChild = makeGroup(10, 5, 20, 20);
    pGroup->addChild(pChild, -1);
    scene.addChild(pGroup, -1);
    // Only the offsets add up, 100 + 10 = 110, and the group's border of 7 is left out. Setting
    // 150 therefore stores 150 - 100 = 50.
    QCOMPARE(pChild->getAbsoluteLeft(), 110.0);
    QCOMPARE(pChild->getAbsoluteTop(), 45.0);
    pChild->setAbsoluteLeftTop(QPointF(150, 60));
    QCOMPARE(pChild->getPositionX(), 50.0);
    QCOMPARE(pChild->getPositionY(), 20.0);
}

void TestElementGeometry::absoluteIncludeTranslate()
{
    TreeTestScene scene(1000, 800);
    MUElement *pElement = makeGroup(200, 100, 100, 50);
    scene.addChild(pElement, -1);
    pElement->setTranslateX(5);
    pElement->setTranslateY(3);
    // For a left or top offset the translation is added: 200 + 5 and 100 + 3.
    QCOMPARE(pElement->getAbsoluteLeftIncludeTranslate(), 205.0);
    QCOMPARE(pElement->getAbsoluteTopIncludeTranslate(), 103.0);
    pElement->setCoordinateType(MU::TopRight);
    pElement->setAbsoluteLeft(200);
    QCOMPARE(pElement->getAbsoluteLeft(), 200.0);
    // An offset from the right edge grows to the left, so the horizontal translation is
    // subtracted: 200 - 5 = 195. The vertical one is still added, since the corner is at the top;
    // at a bottom corner it changes sign too.
    QCOMPARE(pElement->getAbsoluteLeftIncludeTranslate(), 195.0);
    QCOMPARE(pElement->getAbsoluteTopIncludeTranslate(), 103.0);
    pElement->setCoordinateType(MU::BottomLeft);
    QCOMPARE(pElement->getAbsoluteTopIncludeTranslate(), pElement->getAbsoluteTop() - 3);
}

void TestElementGeometry::globalPosition()
{
    TreeTestScene scene(1000, 800);
    MUElement *pElement = makeGroup(0.1, 0.25, 50, 50);
    pElement->setUnitX(MU::UnitPercent);
    pElement->setUnitY(MU::UnitPercent);
    scene.addChild(pElement, -1);
    QCOMPARE(pElement->getComputedLeft(), 100.0);
    // With a percent unit the global position is again a fraction of the root, 100 / 1000 = 0.1,
    // whereas the nested pixel element below gives the pixel sums 300 + 10 and 200 + 20.
    QCOMPARE(pElement->getGlobalPositionX(), 0.1);
    QCOMPARE(pElement->getGlobalPositionY(), 0.25);
    MUElement *pGroup = makeGroup(300, 200, 400, 400);
    MUElement *pNested = makeGroup(10, 20, 5, 5);
    pGroup->addChild(pNested, -1);
    scene.addChild(pGroup, -1);
    QCOMPARE(pNested->getGlobalPosition(), QPointF(310, 220));
}

void TestElementGeometry::globalPositionZeroRoot()
{
    MUElement *pRoot = makeGroup(0, 0, 0, 0);
    MUElement *pChild = makeGroup(0.5, 0.5, 10, 10);
    pChild->setUnitX(MU::UnitPercent);
    pChild->setUnitY(MU::UnitPercent);
    pRoot->addChild(pChild, -1);
    // A root of size 0 leaves nothing to divide by, so the fraction is given as 0.
    QCOMPARE(pChild->getGlobalPositionX(), 0.0);
    QCOMPARE(pChild->getGlobalPositionY(), 0.0);
    delete pRoot;
}

void TestElementGeometry::setGlobalPosition()
{
    TreeTestScene scene(1000, 800);
    MUElement *pGroup = makeGroup(300, 200, 400, 400);
    MUElement *pNested = makeGroup(10, 20, 50, 50);
    pGroup->addChild(pNested, -1);
    scene.addChild(pGroup, -1);
    pNested->setGlobalPosition(QPointF(350, 260));
    // The group's own position is taken off before storing: 350 - 300 = 50 and 260 - 200 = 60.
    QCOMPARE(pNested->getPositionX(), 50.0);
    QCOMPARE(pNested->getPositionY(), 60.0);
    MUElement *pTop = makeGroup(0, 0, 50, 50);
    pTop->setUnitX(MU::UnitPercent);
    scene.addChild(pTop, -1);
    // The setter takes the same form as the getter returns, so a percent element gets the fraction
    // 0.3, which is 300 of 1000 pixels.
    pTop->setGlobalPositionX(0.3);
    QCOMPARE(pTop->getComputedLeft(), 300.0);
    QCOMPARE(pTop->getGlobalPositionX(), 0.3);
}

void TestElementGeometry::computedSizeUsesNewWidth()
{
    QScopedPointer<MUElement> e(makeGroup(0, 0, 10, 1));
    e->setUnitH(MU::UnitAuto);
    e->setComputedSize(QSizeF(300, 200));
    QCOMPARE(e->getSizeW(), 300.0);
    // The ratio must use the width set in the same call, 300 / 200 = 1.5; the old width would give
    // 10 / 200 = 0.05.
    QCOMPARE(e->getSizeH(), 1.5);
}

void TestElementGeometry::totalSize()
{
    QScopedPointer<MUElement> e(makeGroup(0, 0, 100, 50));
    setBorder(e.data(), 4);
    // The total size counts the border on both sides, 100 + 2 * 4 = 108, and the setter takes it
    // off again: 208 - 8 = 200.
    QCOMPARE(e->getComputedTotalW(), 108.0);
    QCOMPARE(e->getComputedTotalH(qMakePair(-1, -1)), 58.0);
    e->setComputedTotalW(208);
    e->setComputedTotalH(108);
    QCOMPARE(e->getSizeW(), 200.0);
    QCOMPARE(e->getSizeH(), 100.0);
}

void TestElementGeometry::sceneUsesStageSize()
{
    TreeTestScene scene(1200, 900);
    scene.setUnitX(MU::UnitPercent);
    scene.setPositionX(0.5);
    // The scene's own fraction refers to the stage width, 0.5 * 1200 = 600, because the fixture
    // answers with it as the parent size.
    QCOMPARE(scene.getComputedX(), 600.0);
    // The scene has no parent: the anchor conversion uses 0.
    scene.setCoordinateType(MU::TopRight);
    QCOMPARE(scene.getComputedLeft(), 0 - 600 - scene.getComputedTotalW());
    MUElement *pChild = makeGroup(0.5, 0, 0.5, 10);
    pChild->setUnitX(MU::UnitPercent);
    pChild->setUnitW(MU::UnitPercent);
    scene.addChild(pChild, -1);
    QCOMPARE(pChild->getComputedW(), 600.0); // the scene's computed width
}

void TestElementGeometry::percentWithZeroParentKeepsValue()
{
    MUElement *pParent = makeGroup(0, 0, 0, 0);
    MUElement *pChild = makeGroup(0.3, 0.4, 0.5, 0.6);
    pChild->setUnitX(MU::UnitPercent);
    pChild->setUnitY(MU::UnitPercent);
    pChild->setUnitW(MU::UnitPercent);
    pChild->setUnitH(MU::UnitPercent);
    pParent->addChild(pChild, -1);
    pChild->setComputedX(100);
    pChild->setComputedY(100);
    pChild->setComputedW(100);
    pChild->setComputedH(100);
    // A pixel value cannot become a fraction of a parent of size 0, so the setters leave the
    // stored fractions alone instead of dividing by 0.
    QCOMPARE(pChild->getPositionX(), 0.3);
    QCOMPARE(pChild->getPositionY(), 0.4);
    QCOMPARE(pChild->getSizeW(), 0.5);
    QCOMPARE(pChild->getSizeH(), 0.6);
    QCOMPARE(pChild->getComputedW(), 0.0);
    // An element without a parent has parent size 0 as well.
    MUElement *pLoose = makeGroup(0.2, 0, 10, 10);
    pLoose->setUnitX(MU::UnitPercent);
    pLoose->setComputedLeft(50);
    QCOMPARE(pLoose->getPositionX(), 0.2);
    QVERIFY(std::isfinite(pLoose->getGlobalPositionX()));
    delete pLoose;
    delete pParent;
}

void TestElementGeometry::bothAutoCountsAsPx()
{
    QScopedPointer<MUElement> e(makeGroup(0, 0, 120, 80));
    e->setUnitW(MU::UnitAuto);
    e->setUnitH(MU::UnitAuto);
    // With both sides on auto neither can be derived from the other, so the stored numbers are
    // read and written as pixels.
    QCOMPARE(e->getComputedW(), 120.0);
    QCOMPARE(e->getComputedH(), 80.0);
    e->setComputedSize(QSizeF(60, 40));
    QCOMPARE(e->getSizeW(), 60.0);
    QCOMPARE(e->getSizeH(), 40.0);
    QCOMPARE(e->getComputedTotalW(), 60.0);
}

void TestElementGeometry::autoWithZeroSizes()
{
    QScopedPointer<MUElement> e(makeGroup(0, 0, 100, 0));
    e->setUnitH(MU::UnitAuto);
    // The ratio 0 would mean 100 / 0, so the computed height is 0.
    QCOMPARE(e->getComputedH(), 0.0); // ratio 0
    e->setComputedH(0);
    QCOMPARE(e->getSizeH(), 0.0);
    QScopedPointer<MUElement> w(makeGroup(0, 0, 2, 0));
    w->setUnitW(MU::UnitAuto);
    w->setComputedW(50); // computed height 0
    // The new ratio would be 50 / 0, and 0 is stored in its place.
    QCOMPARE(w->getSizeW(), 0.0);
}

void TestElementGeometry::noRecord()
{
    // Without initDefault the element has no layout record: the getters give 0, and the setters
    // below have nothing to write to and change nothing.
    MUElement e;
    QCOMPARE(e.getComputedW(), 0.0);
    QCOMPARE(e.getComputedLeft(), 0.0);
    QCOMPARE(e.getContentBoxOffset(), 0.0);
    e.setComputedLeftTop(QPointF(3, 4));
    e.setComputedSize(QSizeF(5, 6));
    QCOMPARE(e.getComputedSize(), QSizeF(0, 0));
}

MUREL_TEST(TestElementGeometry)
#include "tst_elementgeometry.moc"
