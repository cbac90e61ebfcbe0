/*
 * Checks how an element tree looks after the things it refers to: image resources used by
 * backgrounds, and the target ids held in event listeners. Resource calls made on a group reach
 * its layout records and its children, and usage counts must follow records as they enter and
 * leave an element. Listener targets are rewritten from a map of old ids to new elements once the
 * tree is in a scene. A small table covers the limits of the supported event types.
 */
#include "testregistry.h"
#include "treefixtures.h"

#include "model/document/mueventlistener.h"
#include "model/elements/mubackground.h"
#include "model/resources/muresource.h"

#include <QtTest>

namespace {

// Fills the background of one layout's record. That record must exist beforehand, since
// getBackground() returns null without one; this is why the first test adds (1, 0) before filling
// it.
void setImageFill(MUElement *pElement, MUResource *pResource, QPair<int, int> layout)
{
    MUBackground *pBackground = pElement->getBackground(layout);
    pBackground->setFillStyle(MUBackground::FillImage);
    pBackground->setImageResource(pResource);
}

MUEventListener *listenerTargeting(int nElementId)
{
    auto *pListener = new MUEventListener();
    // The target is stored as a plain number in the JSON action data, so it does not follow its
    // element when ids change. updateTargetIds() has to rewrite it.
    pListener->setActionData(QJsonObject{{"element_id", nElementId}});
    return pListener;
}

} // namespace

class TestElementResources : public QObject
{
    Q_OBJECT
private slots:
    void resourceMapsWalkRecordsThenChildren();
    void recordMapOperationsMoveUsage();
    void updateResourceMapRedirects();
    void eventTypes_data();
    void eventTypes();
    void targetIdsFollowTheMap();
};

void TestElementResources::resourceMapsWalkRecordsThenChildren()
{
    MUResource r1, r2, r3;
    MUElement *pGroup = makeGroup();
    pGroup->addLayoutProperty(new MUElementProperty(), qMakePair(1, 0));
    setImageFill(pGroup, &r1, qMakePair(0, 0));
    setImageFill(pGroup, &r2, qMakePair(1, 0));
    MUElement *pChild = makeGroup();
    setImageFill(pChild, &r3, qMakePair(0, 0));
    pGroup->addChild(pChild, -1);
    QMap<MUResource *, MUResource *> map;
    pGroup->prepareResourceMap(map);
    // r1 comes from the base record, r2 from the (1, 0) record and r3 from the child. Each
    // resource is first mapped to itself; updateResourceMap() accepts a map of the same shape in
    // which the value is the replacement.
    QCOMPARE(map.size(), 3);
    QCOMPARE(map.value(&r1), &r1);
    QCOMPARE(map.value(&r2), &r2);
    QCOMPARE(map.value(&r3), &r3);
    // Counting is per record and per child, once each.
    const int n1 = r1.getUsageCount();
    // Counts are compared with these readings instead of fixed numbers, so the test does not
    // depend on how many uses the set-up itself has counted.
    const int n3 = r3.getUsageCount();
    pGroup->detachResources();
    QCOMPARE(r1.getUsageCount(), n1 - 1);
    QCOMPARE(r3.getUsageCount(), n3 - 1);
    // A second detach must not lower the count again. Attaching and detaching act as a state, not
    // as a counter per call, so repeated calls stay balanced.
    pGroup->detachResources();
    QCOMPARE(r1.getUsageCount(), n1 - 1);
    pGroup->attachResources();
    QCOMPARE(r1.getUsageCount(), n1);
    QCOMPARE(r3.getUsageCount(), n3);
    pGroup->detachResources();
    // The resources are locals, so the group that points at them is deleted here, before they go
    // out of scope.
    delete pGroup;
}

void TestElementResources::recordMapOperationsMoveUsage()
{
    MUResource r;
    MUElement e;
    e.initDefault();
    auto *pRecord = new MUElementProperty();
    pRecord->m_pBackground->setFillStyle(MUBackground::FillImage);
    pRecord->m_pBackground->setImageResource(&r);
    // Brings the record into the detached state it should have outside an element, so nBase is the
    // count without this record.
    pRecord->m_pBackground->detachResources();
    const int nBase = r.getUsageCount();
    QVERIFY(e.addLayoutProperty(pRecord, qMakePair(1, 0)));
    // Adding a record attaches its resources and removing it detaches them again, so the count
    // goes from nBase to nBase + 1 and back.
    QCOMPARE(r.getUsageCount(), nBase + 1);
    MUElementProperty *pTaken = e.removeLayoutProperty(qMakePair(1, 0));
    QCOMPARE(pTaken, pRecord);
    QCOMPARE(r.getUsageCount(), nBase);
    QVERIFY(e.addLayoutProperty(pTaken, qMakePair(1, 0)));
    auto *pPlain = new MUElementProperty();
    // Replacing the record detaches the old one as part of the swap. The plain record uses no
    // image, so the count falls to nBase, and the caller now owns pOld.
    MUElementProperty *pOld = e.updateLayoutProperty(pPlain, qMakePair(1, 0));
    QCOMPARE(pOld, pRecord);
    QCOMPARE(r.getUsageCount(), nBase);
    delete pOld;
}

void TestElementResources::updateResourceMapRedirects()
{
    MUResource rOld, rNew;
    MUElement *pGroup = makeGroup();
    MUElement *pChild = makeGroup();
    setImageFill(pChild, &rOld, qMakePair(0, 0));
    pGroup->addChild(pChild, -1);
    // The key is the resource in use and the value its replacement. The call is made on the group,
    // while the image to redirect belongs to the child.
    QMap<MUResource *, MUResource *> map{{&rOld, &rNew}};
    pGroup->updateResourceMap(map);
    QCOMPARE(pChild->getBackground()->getImageResource(), &rNew);
    pGroup->detachResources();
    delete pGroup;
}

void TestElementResources::eventTypes_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<bool>("bSupported");
    // 100 and 111 are supported and their outer neighbours 99 and 112 are not, so a limit that is
    // off by one fails here.
    QTest::newRow("99") << 99 << false;
    QTest::newRow("100 click") << 100 << true;
    QTest::newRow("111 swipe right") << 111 << true;
    QTest::newRow("112") << 112 << false;
    QTest::newRow("150 timeline") << 150 << false;
}

void TestElementResources::eventTypes()
{
    QFETCH(int, nType);
    QFETCH(bool, bSupported);
    MUElement e;
    QCOMPARE(e.isSupportedEventType(static_cast<MUEventListener::EventType>(nType)), bSupported);
}

void TestElementResources::targetIdsFollowTheMap()
{
    TreeTestScene scene;
    MUElement *pKept = makeGroup();
    pKept->setId(2);
    MUElement *pNew = makeGroup();
    pNew->setId(9);
    MUElement *pOwner = makeGroup();
    pOwner->setId(10);
    MUElement *pChild = makeGroup();
    pChild->setId(11);
    // Only pOwner is passed to updateTargetIds() later; the child's listener must be reached
    // through it.
    pOwner->addChild(pChild, -1);
    scene.addChild(pKept, -1);
    scene.addChild(pNew, -1);
    scene.addChild(pOwner, -1);
    pOwner->addEventListener(listenerTargeting(5), -1);  // copied element: follows the map
    pOwner->addEventListener(listenerTargeting(2), -1);  // still in the scene: stays
    pChild->addEventListener(listenerTargeting(77), -1); // gone: -1
    // Id 5 belongs to no element in the scene and maps to pNew, whose own id is 9. The listener
    // must therefore end up with 9, the new element's id, not the map's key.
    const QMap<int, MUElement *> mapIds{{5, pNew}};
    pOwner->updateTargetIds(mapIds, reinterpret_cast<MUScene *>(static_cast<MUElement *>(&scene)));
    auto targetOf = [](MUElement *p, int i) {
        // toInt() gives 0 when the key is missing, so the -1 expected for the child must really
        // have been written. The indexes work because the listeners were added with position -1,
        // which appends them.
        return p->getEventListeners().at(i)->getActionData().value("element_id").toInt();
    };
    QCOMPARE(targetOf(pOwner, 0), 9);
    QCOMPARE(targetOf(pOwner, 1), 2);
    QCOMPARE(targetOf(pChild, 0), -1);
}

MUREL_TEST(TestElementResources)
#include "tst_elementresources.moc"
