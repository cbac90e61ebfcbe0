/*
 * Checks the matrices that carry points between an element, its parent, its scene and any other
 * element. Simple cases compare mapped points with values worked out by hand; the chain cases
 * multiply a transform by its inverse and expect the identity, or compare two routes to the same
 * place. Border widths, the rotation origin and the layout position all enter these results. The
 * last case makes sure that a scale of zero, which has no inverse, still gives finite numbers.
 */
#include "testregistry.h"
#include "treefixtures.h"

#include "model/elements/muborder.h"

#include <QtTest>

#include <cmath>

namespace {

QVector3D mapPoint(const MUMatrix4x4 &m, double dX, double dY, double dZ = 0)
{
    // QVector3D stores floats, so results carry rounding errors and are compared through near()
    // instead of for equality.
    return m.map(dX, dY, dZ);
}

bool near(const QVector3D &a, const QVector3D &b, double dTol = 1e-3)
{
    // The tolerance applies to each axis separately, not to the distance. A NaN coordinate makes
    // its comparison false, so it counts as not near.
    return std::fabs(a.x() - b.x()) <= dTol && std::fabs(a.y() - b.y()) <= dTol && std::fabs(a.z() - b.z()) <= dTol;
}

// The 3x3 part within 1e-5 of the identity and the translation within
// 1e-4 x max(1, |coordinate|) of 0, scaled by the coordinates involved.
bool isNearIdentity(const MUMatrix4x4 &m, double dCoordinate, QString *pstrWhy)
{
    // The data is column by column: index nCol * 4 + nRow. Column 1, row 0 is p[4], and the
    // translation sits in p[12] to p[14].
    const float *p = m.data();
    for (int nCol = 0; nCol < 3; ++nCol) {
        for (int nRow = 0; nRow < 3; ++nRow) {
            const double dExpected = nCol == nRow ? 1.0 : 0.0;
            if (std::fabs(p[nCol * 4 + nRow] - dExpected) > 1e-5) {
                *pstrWhy = QString("m[%1] = %2").arg(nCol * 4 + nRow).arg(p[nCol * 4 + nRow], 0, 'g', 10);
                return false;
            }
        }
    }
    // Rounding errors in the translation grow with the coordinates. A coordinate of 150 allows
    // 0.015 and one of 4000 allows 0.4, while anything below 1 still gets 1e-4.
    const double dTol = 1e-4 * std::max(1.0, std::fabs(dCoordinate));
    for (int i = 12; i < 15; ++i) {
        if (std::fabs(p[i]) > dTol) {
            *pstrWhy = QString("m[%1] = %2").arg(i).arg(p[i], 0, 'g', 10);
            return false;
        }
    }
    return true;
}

} // namespace

class TestElementTransform : public QObject
{
    Q_OBJECT
private slots:
    void boundaryRectWithBorder();
    void noRecordIsIdentity();
    void translateThenRotate();
    void skewAndInverse();
    void rotateAboutOrigin();
    void sceneChildEqualsParentTransform();
    void chainRoundTrip_data();
    void chainRoundTrip();
    void toElement();
    void differentScenes();
    void contentOffset();
    void reparentToOwnParent();
    void zeroScaleStaysFinite();
};

void TestElementTransform::boundaryRectWithBorder()
{
    MUElement *pParent = makeGroup(0, 0, 500, 500);
    MUElement *pChild = makeGroup(10, 20, 100, 50);
    setBorder(pChild, 2);
    pParent->addChild(pChild, -1);
    // The border lies outside the given size on both sides: 100 + 2 * 2 = 104 and 50 + 2 * 2 = 54.
    // The position stays at 10, 20.
    QCOMPARE(pChild->getBoundaryRect(), QRectF(10, 20, 104, 54));
    // A bordered parent shifts its children by its border width.
    setBorder(pParent, 3);
    QCOMPARE(pChild->getBoundaryRect(), QRectF(13, 23, 104, 54));
    delete pParent;
}

void TestElementTransform::noRecordIsIdentity()
{
    MUElement e;
    // An element without a layout record must give the identity, both for its matrix and for the
    // inverse, so callers need no check of their own.
    QCOMPARE(e.getTransformMatrix(), MUMatrix4x4());
    QCOMPARE(e.getInversedTransformMatrix(), MUMatrix4x4());
    QCOMPARE(e.getTransformToParent(), MUMatrix4x4()); // no parent
}

void TestElementTransform::translateThenRotate()
{
    QScopedPointer<MUElement> e(makeGroup());
    e->setTranslateX(10);
    e->setTranslateY(20);
    e->setRotationZ(90);
    // Rotation applies to the point first: (1, 0) turns to (0, 1) and then moves to (10, 21). In
    // the opposite order it would land at (-20, 11).
    QVERIFY(near(mapPoint(e->getTransformMatrix(), 1, 0), QVector3D(10, 21, 0), 1e-5));
    QVERIFY(near(mapPoint(e->getInversedTransformMatrix(), 10, 21), QVector3D(1, 0, 0), 1e-5));
}

void TestElementTransform::skewAndInverse()
{
    QScopedPointer<MUElement> e(makeGroup());
    e->setSkewX(45);
    // Skewing along x adds y * tan(45) = 1 to x and leaves y alone.
    QVERIFY(near(mapPoint(e->getTransformMatrix(), 0, 1), QVector3D(1, 1, 0), 1e-6));
    QVERIFY(near(mapPoint(e->getInversedTransformMatrix(), 1, 1), QVector3D(0, 1, 0), 1e-6));
}

void TestElementTransform::rotateAboutOrigin()
{
    MUElement *pParent = makeGroup(0, 0, 500, 500);
    MUElement *pChild = makeGroup(10, 20, 100, 50);
    pChild->setRotationZ(30);
    pParent->addChild(pChild, -1);
    // The default origin ratio of 0.5 puts the pivot at (50, 25) in the child. A rotation does not
    // move the pivot, so in the parent it lies at (10 + 50, 20 + 25) = (60, 45).
    QVERIFY(near(mapPoint(pChild->getTransformToParent(), 50, 25), QVector3D(60, 45, 0), 1e-4));
    QVERIFY(near(mapPoint(pChild->getTransformFromParent(), 60, 45), QVector3D(50, 25, 0), 1e-4));
    // A corner turns about the centre.
    const double dRad = 30 * M_PI / 180;
    // The corner is (-50, -25) from the pivot. Turned by 30 degrees and added to (60, 45) it comes
    // to about (29.2, -1.65).
    const QVector3D ptExpected(60 + (-50) * std::cos(dRad) - (-25) * std::sin(dRad),
                               45 + (-50) * std::sin(dRad) + (-25) * std::cos(dRad), 0);
    QVERIFY(near(mapPoint(pChild->getTransformToParent(), 0, 0), ptExpected, 1e-4));
    delete pParent;
}

void TestElementTransform::sceneChildEqualsParentTransform()
{
    TreeTestScene scene;
    MUElement *pChild = makeGroup(40, 30, 100, 50);
    pChild->setRotationZ(12);
    pChild->setScaleX(1.5);
    scene.addChild(pChild, -1);
    // The scene adds no transform of its own to a direct child, so the way to the scene is the
    // same as the way to the parent.
    QCOMPARE(pChild->getTransformToScene(), pChild->getTransformToParent());
    QCOMPARE(pChild->getTransformFromScene(), pChild->getTransformFromParent());
}

void TestElementTransform::chainRoundTrip_data()
{
    QTest::addColumn<double>("dRotate");
    QTest::addColumn<double>("dScale");
    QTest::addColumn<double>("dSkew");
    QTest::addColumn<double>("dCoordinate");
    // The first three rows vary one kind of transform each, so a failure points at its cause. The
    // last row combines them at a large coordinate, where float errors are greatest. dScale must
    // not be 0, because the test divides by it.
    QTest::newRow("rotated") << 37.0 << 1.0 << 0.0 << 150.0;
    QTest::newRow("scaled") << 0.0 << 2.5 << 0.0 << 150.0;
    QTest::newRow("skewed") << 0.0 << 1.0 << 25.0 << 150.0;
    QTest::newRow("all, far away") << -63.0 << 0.4 << -33.0 << 4000.0;
}

void TestElementTransform::chainRoundTrip()
{
    QFETCH(double, dRotate);
    QFETCH(double, dScale);
    QFETCH(double, dSkew);
    QFETCH(double, dCoordinate);
    TreeTestScene scene(10000, 10000);
    MUElement *pOuter = makeGroup(dCoordinate, dCoordinate / 2, 400, 300);
    setBorder(pOuter, 3);
    pOuter->setRotationZ(dRotate);
    pOuter->setScaleX(dScale);
    pOuter->setSkewY(dSkew / 2);
    pOuter->setSkewX(-dSkew / 3);
    pOuter->setTranslateX(7);
    MUElement *pInner = makeGroup(25, 35, 120, 90);
    pInner->setRotationZ(-dRotate / 2);
    pInner->setScaleY(dScale);
    pInner->setSkewX(dSkew);
    // Moves the pivot off centre, to x = 0.2 * 120 = 24, so a mistake in applying the origin
    // before and after the transform cannot hide behind symmetry.
    pInner->setOriginRatioX(0.2);
    MUElement *pLeaf = makeGroup(5, 6, 30, 40);
    pLeaf->setRotationZ(dRotate / 3);
    pLeaf->setScaleX(1 / dScale);
    pLeaf->setScaleY(dScale);
    pLeaf->setSkewX(dSkew / 2);
    pLeaf->setSkewY(dSkew / 4);
    // Tilts the leaf out of the plane when dRotate is not 0. Its points then have a z value, which
    // is why z is passed along in the chain below.
    pLeaf->setRotationX(dRotate / 5);
    pInner->addChild(pLeaf, -1);
    pOuter->addChild(pInner, -1);
    scene.addChild(pOuter, -1);

    for (MUElement *pElement : {pOuter, pInner, pLeaf}) {
        MUMatrix4x4 m = pElement->getTransformToScene();
        m.multiply(pElement->getTransformFromScene());
        QString strWhy;
        QVERIFY2(isNearIdentity(m, dCoordinate, &strWhy), qPrintable(strWhy));
        // The product is checked in both orders, so each matrix has to undo the other from either
        // side.
        MUMatrix4x4 mBack = pElement->getTransformFromScene();
        mBack.multiply(pElement->getTransformToScene());
        QVERIFY2(isNearIdentity(mBack, dCoordinate, &strWhy), qPrintable(strWhy));
    }
    // The leaf's corner lands where the chain of parents puts it.
    const QVector3D ptInInner = mapPoint(pLeaf->getTransformToParent(), 0, 0);
    // Takes the point one parent at a time instead of multiplying matrices, which gives a result
    // that does not rely on how getTransformToScene() combines them.
    const QVector3D ptInOuter = mapPoint(pInner->getTransformToParent(), ptInInner.x(), ptInInner.y(), ptInInner.z());
    const QVector3D ptInScene = mapPoint(pOuter->getTransformToParent(), ptInOuter.x(), ptInOuter.y(), ptInOuter.z());
    QVERIFY(near(mapPoint(pLeaf->getTransformToScene(), 0, 0), ptInScene, 1e-4 * std::max(1.0, dCoordinate)));
}

void TestElementTransform::toElement()
{
    TreeTestScene scene;
    MUElement *pGroup = makeGroup(100, 100, 300, 300);
    pGroup->setRotationZ(20);
    MUElement *pA = makeGroup(10, 10, 50, 50);
    pA->setRotationZ(45);
    MUElement *pB = makeGroup(120, 40, 60, 30);
    pB->setScaleX(2);
    pGroup->addChild(pA, -1);
    pGroup->addChild(pB, -1);
    scene.addChild(pGroup, -1);
    // When the target is the parent, the general method must agree with the direct one; when it is
    // the element itself, the result is the identity.
    QCOMPARE(pA->getTransformToElement(pGroup, nullptr), pA->getTransformToParent());
    QCOMPARE(pA->getTransformToElement(pA, nullptr), MUMatrix4x4());
    // A to B equals A to scene followed by scene to B.
    const MUMatrix4x4 mDirect = pA->getTransformToElement(pB, nullptr);
    MUMatrix4x4 mViaScene = pB->getTransformFromScene();
    // multiply() puts its argument on the right, so that argument acts on the point first: A to
    // scene, then scene to B.
    mViaScene.multiply(pA->getTransformToScene());
    QVERIFY(near(mapPoint(mDirect, 3, 4), mapPoint(mViaScene, 3, 4), 1e-3));
    // An explicit ancestor higher up gives the same mapping.
    const MUMatrix4x4 mViaSceneAncestor = pA->getTransformToElement(pB, &scene);
    QVERIFY(near(mapPoint(mDirect, 3, 4), mapPoint(mViaSceneAncestor, 3, 4), 1e-3));
}

void TestElementTransform::differentScenes()
{
    TreeTestScene scene1;
    TreeTestScene scene2;
    MUElement *pA = makeGroup(10, 10, 50, 50);
    pA->setRotationZ(45);
    MUElement *pB = makeGroup(20, 20, 50, 50);
    scene1.addChild(pA, -1);
    scene2.addChild(pB, -1);
    // Without a common ancestor there is no mapping, and the result is the identity with a zero
    // offset. The same identity is returned for an element mapped to itself, so callers cannot
    // detect this case from the matrix.
    QCOMPARE(pA->getTransformToElement(pB, nullptr), MUMatrix4x4());
    QCOMPARE(pA->getContentOffsetToElement(pB, nullptr), QPointF(0, 0));
}

void TestElementTransform::contentOffset()
{
    TreeTestScene scene;
    MUElement *pGroup = makeGroup(100, 50, 300, 300);
    setBorder(pGroup, 4);
    MUElement *pA = makeGroup(10, 20, 50, 50);
    setBorder(pA, 1);
    MUElement *pB = makeGroup(200, 0, 50, 50);
    pGroup->addChild(pA, -1);
    scene.addChild(pGroup, -1);
    scene.addChild(pB, -1);
    // A: (10 + 1) + (100 + 4) = 115, (20 + 1) + (50 + 4) = 75; B: 200, 0.
    QCOMPARE(pA->getContentOffsetToElement(pB, nullptr), QPointF(115 - 200, 75 - 0));
    // The element's own border counts, 10 + 1 and 20 + 1, but the border of the target does not,
    // because the offset is measured inside the group's content.
    QCOMPARE(pA->getContentOffsetToElement(pGroup, nullptr), QPointF(11, 21));
}

void TestElementTransform::reparentToOwnParent()
{
    TreeTestScene scene;
    MUElement *pGroup = makeGroup(100, 50, 300, 300);
    pGroup->setRotationZ(10);
    MUElement *pChild = makeGroup(30, 40, 80, 60);
    pChild->setRotationZ(25);
    pChild->setScaleX(1.3);
    pChild->setSkewY(12);
    pChild->setTranslateX(9);
    pGroup->addChild(pChild, -1);
    scene.addChild(pGroup, -1);
    const MUMatrix4x4 mOwn = pChild->getTransformMatrix();
    // Moving an element to the parent it already has must not change how it looks, so the matrix
    // computed for the move has to equal its own. Rotation, scale, skew and translation are all
    // set, so that each must survive the trip through the parent.
    const MUMatrix4x4 mReparent = pChild->getTransformMatrixWhenReparent(pGroup, QPointF(0, 0), nullptr);
    for (int i = 0; i < 16; ++i)
        QVERIFY2(std::fabs(mOwn.data()[i] - mReparent.data()[i]) < 1e-4, qPrintable(QString::number(i)));
}

void TestElementTransform::zeroScaleStaysFinite()
{
    MUElement *pParent = makeGroup(0, 0, 400, 400);
    MUElement *pChild = makeGroup(10, 10, 100, 100);
    pChild->setScaleX(0);
    pChild->setScaleY(0);
    pChild->setScaleZ(0);
    pParent->addChild(pChild, -1);
    // A scale of 0 cannot be undone, and a plain division by it would leave infinity or NaN in the
    // matrix. Such values would spread into every position computed from it.
    for (const MUMatrix4x4 &m : {pChild->getInversedTransformMatrix(), pChild->getTransformFromParent()}) {
        for (int i = 0; i < 16; ++i)
            QVERIFY(std::isfinite(m.data()[i]));
    }
    const QRectF rc = pChild->getBoundaryRect();
    QVERIFY(std::isfinite(rc.x()) && std::isfinite(rc.width()));
    // The rectangle collapses to no width, 100 * 0, but keeps a finite position.
    QCOMPARE(rc.width(), 0.0);
    delete pParent;
}

MUREL_TEST(TestElementTransform)
#include "tst_elementtransform.moc"
