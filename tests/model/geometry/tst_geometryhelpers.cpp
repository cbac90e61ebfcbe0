/*
 * Checks the geometry helpers in two groups. The first works on plain numbers: comparing and
 * mirroring the corner a position is measured from, mapping a corner to keyframe types, and
 * building a map of inherit flags. The second builds real elements and checks the bounding box
 * around a selection. Enum values travel through the data tables as int and are cast in the tests,
 * which lets the rows include values outside the enum.
 */
#include "testregistry.h"
#include "../elements/tree/treefixtures.h"

#include "model/elements/muborder.h"
#include "model/geometry/mugeometryhelpers.h"

#include <QtTest>

class TestGeometryHelpers : public QObject
{
    Q_OBJECT
private slots:
    void cornerPairs_data();
    void cornerPairs();
    void mirroredCorners_data();
    void mirroredCorners();
    void keyframeTypes_data();
    void keyframeTypes();
    void mapInherits();
    void boundingBoxEmpty();
    void boundingBoxSameParentOnly();
    void boundingBoxReplacesEmptyFirst();
    void boundingBoxParentBorder();
};

void TestGeometryHelpers::cornerPairs_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("nKind"); // 0 none, 1 only x, 2 only y, 3 both
    // Rows and columns are corners in the order top-left, top-right, bottom-right, bottom-left.
    // Corners 0 and 2 are diagonal, so that entry is 3. The table is symmetric: the order of the
    // two corners makes no difference.
    const int aKinds[4][4] = {{0, 1, 3, 2}, {1, 0, 2, 3}, {3, 2, 0, 1}, {2, 3, 1, 0}};
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            QTest::addRow("%d-%d", a, b) << a << b << aKinds[a][b];
    // A corner outside 0 to 3 matches none of the three comparisons.
    QTest::newRow("out of range") << 0 << 7 << 0;
}

void TestGeometryHelpers::cornerPairs()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, nKind);
    const auto eA = static_cast<MU::CoordinateType>(a);
    const auto eB = static_cast<MU::CoordinateType>(b);
    // At most one of the three may be true for a pair, so a single expected kind checks them all.
    QCOMPARE(isDifferentOnlyX(eA, eB), nKind == 1);
    QCOMPARE(isDifferentOnlyY(eA, eB), nKind == 2);
    QCOMPARE(isDifferentBothXY(eA, eB), nKind == 3);
}

void TestGeometryHelpers::mirroredCorners_data()
{
    QTest::addColumn<int>("nIn");
    QTest::addColumn<int>("nX");
    QTest::addColumn<int>("nY");
    // Corner 0 is top-left: flipping x leads to top-right, 1, and flipping y to bottom-left, 3.
    QTest::newRow("0") << 0 << 1 << 3;
    QTest::newRow("1") << 1 << 0 << 2;
    QTest::newRow("2") << 2 << 3 << 1;
    QTest::newRow("3") << 3 << 2 << 0;
    // Unknown corners fall back to 0 in both directions.
    QTest::newRow("7") << 7 << 0 << 0;
    QTest::newRow("-1") << -1 << 0 << 0;
}

void TestGeometryHelpers::mirroredCorners()
{
    QFETCH(int, nIn);
    QFETCH(int, nX);
    QFETCH(int, nY);
    QCOMPARE(int(changeCoordinateX(static_cast<MU::CoordinateType>(nIn))), nX);
    QCOMPARE(int(changeCoordinateY(static_cast<MU::CoordinateType>(nIn))), nY);
}

void TestGeometryHelpers::keyframeTypes_data()
{
    QTest::addColumn<int>("nIn");
    QTest::addColumn<int>("nX");
    QTest::addColumn<int>("nY");
    QTest::newRow("top-left") << 0 << 0 << 2;
    QTest::newRow("top-right") << 1 << 1 << 2;
    QTest::newRow("bottom-right") << 2 << 1 << 3;
    QTest::newRow("bottom-left") << 3 << 0 << 3;
    // An unknown corner gets the types of the right and bottom sides, 1 and 3, unlike the
    // mirroring above, which falls back to 0.
    QTest::newRow("5") << 5 << 1 << 3;
}

void TestGeometryHelpers::keyframeTypes()
{
    QFETCH(int, nIn);
    QFETCH(int, nX);
    QFETCH(int, nY);
    QCOMPARE(int(getXKeyframeType(static_cast<MU::CoordinateType>(nIn))), nX);
    QCOMPARE(int(getYKeyframeType(static_cast<MU::CoordinateType>(nIn))), nY);
}

void TestGeometryHelpers::mapInherits()
{
    // The first argument counts the values that follow, not the pairs, so 4 means two pairs.
    QCOMPARE(muGetMapInherits(4, 0, false, 1, false), (QMap<int, bool>{{0, false}, {1, false}}));
    // Key 5 comes twice and the later flag wins, so it ends as true.
    QCOMPARE(muGetMapInherits(6, 5, false, 7, true, 5, true), (QMap<int, bool>{{5, true}, {7, true}}));
    QVERIFY(muGetMapInherits(0).isEmpty());
}

void TestGeometryHelpers::boundingBoxEmpty()
{
    QCOMPARE(getElementsBoundingBox({}), QRectF(0, 0, 0, 0));
}

void TestGeometryHelpers::boundingBoxSameParentOnly()
{
    TreeTestScene scene;
    MUElement *pA = makeGroup(10, 20, 100, 50);
    MUElement *pB = makeGroup(200, 10, 30, 30);
    MUElement *pGroup = makeGroup(0, 0, 500, 500);
    MUElement *pNested = makeGroup(400, 400, 50, 50);
    pGroup->addChild(pNested, -1);
    scene.addChild(pA, -1);
    scene.addChild(pB, -1);
    scene.addChild(pGroup, -1);
    // x runs from 10 to 230 and y from 10 to 70, which gives 220 x 60. The nested element has
    // another parent and other coordinates, so it is left out.
    QCOMPARE(getElementsBoundingBox({pA, pB, pNested}), QRectF(10, 10, 220, 60));
}

void TestGeometryHelpers::boundingBoxReplacesEmptyFirst()
{
    TreeTestScene scene;
    MUElement *pFlat = makeGroup(0, 0, 0, 40);
    MUElement *pB = makeGroup(300, 300, 10, 10);
    scene.addChild(pFlat, -1);
    scene.addChild(pB, -1);
    // The first rectangle has no width, so it is replaced instead of united. QRectF ignores only
    // rectangles with both sides zero, and a plain union would have reached from (0, 0) to (310,
    // 310).
    QCOMPARE(getElementsBoundingBox({pFlat, pB}), QRectF(300, 300, 10, 10));
}

void TestGeometryHelpers::boundingBoxParentBorder()
{
    MUElement *pParent = makeGroup(0, 0, 500, 500);
    pParent->getBorder()->setStyle(MUBorder::BorderSolid);
    pParent->getBorder()->setWidth(5);
    MUElement *pChild = makeGroup(10, 20, 100, 50);
    pParent->addChild(pChild, -1);
    // The boundary rectangle includes the parent's border; the box is
    // given back in the parent's content coordinates.
    QCOMPARE(pChild->getBoundaryRect(), QRectF(15, 25, 100, 50));
    // The border of 5 is taken off again: 15 - 5 = 10 and 25 - 5 = 20, the position the child was
    // given.
    QCOMPARE(getElementsBoundingBox({pChild}), QRectF(10, 20, 100, 50));
    delete pParent;
}

MUREL_TEST(TestGeometryHelpers)
#include "tst_geometryhelpers.moc"
