/*
 * Checks how a resource manager numbers its resources: one added without an id gets a number, one
 * that already carries an id keeps it, and both can be looked up by id.
 */
#include "testregistry.h"

#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QtTest>

class TestResourceRegistry : public QObject
{
    Q_OBJECT
private slots:
    void ids();
};

void TestResourceRegistry::ids()
{
    MUResourceManager manager(nullptr);
    auto *pFirst = new MUResource();
    manager.addResource(pFirst);
    QCOMPARE(pFirst->getId(), 1);
    QCOMPARE(pFirst->getResourceManager(), &manager);

    auto *pRead = new MUResource();
    pRead->setId(7);
    manager.addResource(pRead);
    auto *pOld = new MUResource();
    pOld->setId(3);
    manager.addResource(pOld);
    auto *pNew = new MUResource();
    manager.addResource(pNew);
    // The new id follows the highest one, 7 + 1 = 8, although 3 was added last and 2 is unused.
    QCOMPARE(pNew->getId(), 8);

    pRead->setDeleted(true);
    QCOMPARE(manager.findResourceById(7), pRead); // deleted ones are found too
    QCOMPARE(manager.findResourceById(3), pOld);
    QVERIFY(!manager.findResourceById(4));
    QCOMPARE(manager.getIdResourceMap().keys(), (QList<int>{1, 3, 7, 8}));
    QVERIFY(pFirst->getUuid() != pNew->getUuid());
}

MUREL_TEST(TestResourceRegistry)
#include "tst_resourceregistry.moc"
