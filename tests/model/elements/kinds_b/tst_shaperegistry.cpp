/*
 * Checks the registry of autoshape prototypes: which types exist in which group, how they are
 * found by index or by type, which icon belongs to them, and what happens when one is replaced or
 * the manager is torn down. The tests go through the single MUAutoShapeManager instance, which
 * indexes its prototypes in ascending type order, so an index is a rank among the registered
 * types. Because the instance is shared, a test that changes a registration has to put the old
 * prototype back.
 */
#include "testregistry.h"

#include "kindsbfixtures.h"
#include "model/elements/muautoshape.h"
#include "model/elements/muautoshapemanager.h"
#include "model/elements/mufreeformshape.h"

#include <QtTest>

class TestShapeRegistry : public QObject
{
    Q_OBJECT

private slots:
    void groups_data();
    void groups();
    void prototypes();
    void lookups();
    void iconsLoad();
    void noIconForUnregisteredTypes_data();
    void noIconForUnregisteredTypes();
    void registerShape();
    void destroyBuildsNewPrototypes();
};

void TestShapeRegistry::groups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("types");
    // The lists have to be in ascending order, because they are compared with QMap::keys(), which
    // returns the keys sorted.
    QTest::newRow("Basic Shapes") << 0
                                  << QList<int>{11, 12, 20, 21, 22, 33, 34, 35, 41, 42,
                                                44, 53, 56, 57, 61, 69, 71, 72, 74, 75};
    QTest::newRow("Callouts") << 1 << QList<int>{13, 14, 19};
    QTest::newRow("Freeforms") << 2 << QList<int>{590, 591, 592, 593, 594, 595};
    QTest::newRow("Block Arrows") << 3 << QList<int>{15, 16, 17, 18, 25, 26, 27, 28, 29, 30, 31, 32, 73};
    QTest::newRow("Stars") << 4 << QList<int>{81, 82, 83, 85, 89, 101};
    QTest::newRow("none") << 5 << QList<int>();
}

void TestShapeRegistry::groups()
{
    QFETCH(int, group);
    QFETCH(QList<int>, types);
    // getAutoShapes() returns a map that the caller deletes. Deleting a map of raw pointers leaves
    // the shapes alone, and they stay with the manager.
    QScopedPointer<QMap<int, MUAutoShape *>> pShapes(
        MUAutoShapeManager::getInstance()->getAutoShapes(MUAutoShape::AutoShapeGroup(group)));
    QCOMPARE(pShapes->keys(), types);
    for (auto it = pShapes->cbegin(); it != pShapes->cend(); ++it) {
        QCOMPARE(it.value()->getAutoShapeType(), it.key());
        QCOMPARE(it.value()->getAutoShapeGroup(), group);
    }
}

void TestShapeRegistry::prototypes()
{
    MUAutoShapeManager *pManager = MUAutoShapeManager::getInstance();
    int nCount = 0;
    int nPrevious = -1;
    while (MUAutoShape *pShape = pManager->findShapeByIndex(nCount)) {
        const int nType = pShape->getAutoShapeType();
        QVERIFY2(nType > nPrevious, "types ascend");
        nPrevious = nType;
        // Types from 590 up are built as free forms, the rest as plain shapes.
        const int nKind = nType >= 590 ? MU::ElementFreeForm : MU::ElementShape;
        QCOMPARE(int(pShape->getType()), nKind);
        QVERIFY(!pShape->getAutoShapeName().isEmpty());
        QCOMPARE(pManager->getName(nType), pShape->getAutoShapeName());
        ++nCount;
    }
    // 20 basic shapes, 3 callouts, 6 free forms, 13 block arrows and 6 stars make 48. A new type
    // changes this number, the group rows and the index limits in the tests below.
    QCOMPARE(nCount, 48);
}

void TestShapeRegistry::lookups()
{
    MUAutoShapeManager *pManager = MUAutoShapeManager::getInstance();
    QCOMPARE(pManager->findShapeByIndex(0)->getAutoShapeName(), QStringLiteral("Rectangle"));
    QCOMPARE(pManager->findShapeByIndex(47)->getAutoShapeName(), QStringLiteral("Freeform: Scribble"));
    QVERIFY(!pManager->findShapeByIndex(48));
    QVERIFY(!pManager->findShapeByIndex(-1));
    // The six free forms are the highest types, so 590 has index 48 - 6 = 42.
    QCOMPARE(pManager->getIndex(590), 42);
    QCOMPARE(pManager->getIndex(11), 0);
    // 23 is not registered: the index lookup answers -1, while the lookup by type gives null and
    // the one by name an empty string, as 24 shows.
    QCOMPARE(pManager->getIndex(23), -1);
    QCOMPARE(pManager->findShapeByShapeType(73)->getAutoShapeName(), QStringLiteral("Pentagon"));
    QCOMPARE(pManager->findShapeByShapeType(73)->getAutoShapeGroup(), int(MUAutoShape::GroupBlockArrows));
    QVERIFY(!pManager->findShapeByShapeType(24));
    QCOMPARE(pManager->getName(69), QStringLiteral("Offpage Connector"));
    QCOMPARE(pManager->getName(24), QString());
    QCOMPARE(pManager->findShapeByShapeType(592)->getAutoShapeName(), QStringLiteral("Double Arrow"));
    QVERIFY(static_cast<MUFreeFormShape *>(pManager->findShapeByShapeType(592))->isLine());
}

void TestShapeRegistry::iconsLoad()
{
    MUAutoShapeManager *pManager = MUAutoShapeManager::getInstance();
    for (int nIndex = 0; nIndex < 48; ++nIndex) {
        MUAutoShape *pShape = pManager->findShapeByIndex(nIndex);
        const int nType = pShape->getAutoShapeType();
        const QString strFile = QStringLiteral(":/designer/images/autoshape/%1_16.png")
                                    .arg(MUAutoShapeManager::getIconName(nType));
        const QImage image(strFile);
        QVERIFY2(!image.isNull(), qPrintable(strFile));
        QCOMPARE(image.size(), QSize(16, 16));
        // Something is drawn: not every pixel is transparent.
        bool bDrawn = false;
        for (int y = 0; y < 16 && !bDrawn; ++y)
            for (int x = 0; x < 16 && !bDrawn; ++x)
                bDrawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(bDrawn, qPrintable(strFile));

        const QPixmap pixmap = pShape->getShapePixmap(MUAutoShape::AutoShapeType(nType));
        QVERIFY(!pixmap.isNull());
        // The pixmap is the icon file: same coverage pixel by pixel.
        const QImage shown = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(shown.size(), QSize(16, 16));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qAlpha(shown.pixel(x, y)), qAlpha(image.pixel(x, y)));
    }
    QCOMPARE(MUAutoShapeManager::getIconName(73), QStringLiteral("pentagon"));
    QCOMPARE(MUAutoShapeManager::getIconName(11), QStringLiteral("rectangle"));
}

void TestShapeRegistry::noIconForUnregisteredTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("24") << 24;
    QTest::newRow("596") << 596;
    QTest::newRow("0") << 0;
}

void TestShapeRegistry::noIconForUnregisteredTypes()
{
    QFETCH(int, type);
    // The requested type decides, not the shape asked: the first prototype has an icon of its own
    // and still returns a null pixmap for 24.
    MUAutoShape *pShape = MUAutoShapeManager::getInstance()->findShapeByIndex(0);
    QVERIFY(pShape->getShapePixmap(MUAutoShape::AutoShapeType(type)).isNull());
    QVERIFY(MUAutoShapeManager::getIconName(type).isEmpty());
}

void TestShapeRegistry::registerShape()
{
    MUAutoShapeManager *pManager = MUAutoShapeManager::getInstance();
    // A null shape leaves the entry alone: type 21 is still called Oval.
    pManager->registerShape(nullptr, MUAutoShape::ShapeOval, QStringLiteral("X"), MUAutoShape::GroupStars);
    QCOMPARE(pManager->getName(21), QStringLiteral("Oval"));

    // A registration replaces the prototype of its type.
    MUAutoShape *pOld = pManager->findShapeByShapeType(21);
    auto *pShape = static_cast<MUAutoShape *>(MUElementFactory::createElement(MU::ElementShape));
    pManager->registerShape(pShape, MUAutoShape::ShapeOval, QStringLiteral("Ellipse"), MUAutoShape::GroupCallouts);
    QCOMPARE(pManager->findShapeByShapeType(21), pShape);
    QCOMPARE(pManager->getName(21), QStringLiteral("Ellipse"));
    QCOMPARE(pShape->getAutoShapeGroup(), int(MUAutoShape::GroupCallouts));

    // Put the old prototype back before deleting pShape, or the manager would keep a dangling
    // pointer for type 21 that later tests would read.
    pManager->registerShape(pOld, MUAutoShape::ShapeOval, QStringLiteral("Oval"), MUAutoShape::GroupBasicShapes);
    QCOMPARE(pManager->findShapeByShapeType(21), pOld);
    delete pShape;
}

void TestShapeRegistry::destroyBuildsNewPrototypes()
{
    MUAutoShape *pBefore = MUAutoShapeManager::getInstance()->findShapeByIndex(0);
    // Pointers taken from the manager before destroy() are dead afterwards; pBefore serves as an
    // address to compare and is not dereferenced. The next getInstance() builds the registry anew.
    MUAutoShapeManager::destroy();
    QVERIFY(!MUAutoShapeManager::ms_pInstance);
    MUAutoShape *pAfter = MUAutoShapeManager::getInstance()->findShapeByIndex(0);
    QVERIFY(pAfter);
    QVERIFY(pAfter != pBefore);
    QCOMPARE(pAfter->getAutoShapeType(), 11);
}

MUREL_TEST(TestShapeRegistry)
#include "tst_shaperegistry.moc"
