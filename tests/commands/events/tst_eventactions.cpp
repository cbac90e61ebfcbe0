/*
 * Checks the actions with ids 34 to 38, which add, remove, replace and change event listeners and
 * move timeline triggers in time. Listeners pass back and forth between a list in the model and
 * the action's parameter, and exactly one of the two may own a listener at a time. The tests check
 * this with a counter of live CountedListener objects: they delete the action in its done or
 * undone state, then compare the counter with what the model should still hold. Inner blocks
 * destroy the owning list before the final check for zero.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"

#include <QtTest>

#include <memory>

namespace {

// Shared by the tests in this file and reset before each run. A value above the expected one means
// a leak, a lower one a listener destroyed too early or twice.
int g_nAlive = 0;

// Counts live listeners so that leaks and double deletes show.
class CountedListener : public MUEventListener
{
public:
    explicit CountedListener(int nEventType = 1)
    {
        setEventType(static_cast<EventType>(nEventType));
        ++g_nAlive;
    }
    // The base destructor is virtual, so a delete through a MUEventListener pointer is counted as
    // well.
    ~CountedListener() override { --g_nAlive; }
};

// Only needed by tests that involve a timeline; the others use a bare listener list on the stack.
struct Fixture {
    MUDocument document;
    MUScene *pScene = nullptr;
    MUTimeline *pTimeline = nullptr;

    Fixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pTimeline = pScene->getTimelineManager()->getMainTimeline();
    }
};

// Makes a listener of the trigger type whose time in ms sits in its event data under action_time.
// It is a counted listener, so it takes part in the ownership checks too.
MUEventListener *trigger(int nTime)
{
    auto *pListener = new CountedListener(MUEventListener::EventTrigger);
    pListener->setEventData(QJsonObject{{"action_time", nTime}});
    return pListener;
}

} // namespace

class TestEventActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so a failed row cannot
    // pass its leftover count on to the next one.
    void init() { g_nAlive = 0; }
    void addRemoveListener_data();
    void addRemoveListener();
    void triggerMovesWithLastListener();
    void replaceListener();
    void replaceOutsideKeepsListener();
    void changeAction();
    void moveTrigger();
    void moveEmptyTriggerDoesNothing();
};

// Crosses the two actions with the two states in which an action can be deleted, since a different
// side owns the listener in each.
void TestEventActions::addRemoveListener_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroyed in the model") << 34 << false;
    QTest::newRow("add, destroyed undone") << 34 << true;
    QTest::newRow("remove, destroyed removed") << 35 << false;
    QTest::newRow("remove, destroyed undone") << 35 << true;
}

// Add and remove mirror each other, so bAdd flips each expectation. The listener's owner after
// redo is the list for add and the parameter for remove, and undo reverses that. With two
// listeners there from the start, three are alive until the action goes.
void TestEventActions::addRemoveListener()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    {
        MUEventListenerList owner;
        owner.addEventListener(new CountedListener(), -1);
        owner.addEventListener(new CountedListener(), -1);
        MUEventListener *pNew = new CountedListener();
        const bool bAdd = nId == 34;
        if (!bAdd)
            owner.addEventListener(pNew, 1);
        // Index 5 of a list of two appends.
        std::unique_ptr<MUCommandAction> pAction(newAction(
            nId, {new MUCmdParam(&owner, false), new MUCmdParam(bAdd ? 5 : -1), new MUCmdParam(pNew, bAdd)}));
        pAction->redo();
        QCOMPARE(owner.getEventListeners().size(), bAdd ? 3 : 2);
        QCOMPARE(owner.getEventListenerIndex(pNew), bAdd ? 2 : -1);
        QCOMPARE(pAction->m_lsParams.at(2)->ownsObject(), !bAdd);
        // Remove was given -1 and must write down the index it found, or undo could not put the
        // listener back between the other two.
        if (!bAdd)
            QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1);
        pAction->undo();
        QCOMPARE(owner.getEventListenerIndex(pNew), bAdd ? -1 : 1);
        QCOMPARE(pAction->m_lsParams.at(2)->ownsObject(), bAdd);
        // The requested 5 has been replaced by 2, the place where the listener really went, so
        // redo inserts at the same spot.
        if (bAdd)
            QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 2);
        if (!bDestroyAfterUndo) {
            pAction->redo();
            QCOMPARE(owner.getEventListenerIndex(pNew), bAdd ? 2 : -1);
            QCOMPARE(pAction->m_lsParams.at(2)->ownsObject(), !bAdd);
        }
        QCOMPARE(g_nAlive, 3);
        pAction.reset();
        // Add left done keeps 3 and undone keeps 2; remove is the other way round. The action
        // frees the listener only when its parameter owns it.
        QCOMPARE(g_nAlive, owner.getEventListeners().size());
    }
    QCOMPARE(g_nAlive, 0);
}

// A fourth parameter ties the listener list to a timeline. The list becomes a trigger of the
// timeline when its first listener arrives and leaves it with the last, and ownership of the list
// moves along with it. Three actions share the one list here, so the order in which they are
// undone and deleted matters.
void TestEventActions::triggerMovesWithLastListener()
{
    Fixture fixture;
    auto *pTrigger = new MUEventListenerList();
    MUEventListener *pFirst = trigger(1000);
    MUEventListener *pSecond = trigger(1000);
    std::unique_ptr<MUCommandAction> pAdd(newAction(34, {new MUCmdParam(pTrigger, true), new MUCmdParam(-1),
                                                         new MUCmdParam(pFirst, true),
                                                         new MUCmdParam(fixture.pTimeline, false)}));
    pAdd->redo();
    QVERIFY(fixture.pTimeline->hasTrigger(pTrigger));
    QVERIFY(!pAdd->m_lsParams.at(0)->ownsObject());

    // A second listener leaves the triggers as they are.
    std::unique_ptr<MUCommandAction> pAddSecond(newAction(34, {new MUCmdParam(pTrigger, false), new MUCmdParam(-1),
                                                               new MUCmdParam(pSecond, true),
                                                               new MUCmdParam(fixture.pTimeline, false)}));
    pAddSecond->redo();
    QCOMPARE(fixture.pTimeline->getTriggers().count(pTrigger), 1);
    QVERIFY(!pAddSecond->m_lsParams.at(0)->ownsObject());

    // Removing one of two keeps the trigger; the last one takes it off.
    std::unique_ptr<MUCommandAction> pRemove(newAction(35, {new MUCmdParam(pTrigger, false), new MUCmdParam(-1),
                                                            new MUCmdParam(pSecond, false),
                                                            new MUCmdParam(fixture.pTimeline, false)}));
    pRemove->redo();
    QVERIFY(fixture.pTimeline->hasTrigger(pTrigger));
    QVERIFY(!pRemove->m_lsParams.at(0)->ownsObject());
    // The second listener is already gone through pRemove, so this undo takes out the last one.
    // The list leaves the timeline, and pAdd now owns the list as well as the first listener.
    pAdd->undo();
    QVERIFY(!fixture.pTimeline->hasTrigger(pTrigger));
    QVERIFY(pAdd->m_lsParams.at(0)->ownsObject());
    QVERIFY(pAdd->m_lsParams.at(2)->ownsObject());
    pAdd->redo();
    QVERIFY(fixture.pTimeline->hasTrigger(pTrigger));
    pAdd->undo();
    QCOMPARE(g_nAlive, 2);
    pAdd.reset(); // owns the trigger list and the first listener
    QCOMPARE(g_nAlive, 1);
    pRemove.reset(); // owns the second listener
    // This action was done and never undone, so it gave its listener away and has nothing left to
    // free. The count must therefore stop at 0.
    pAddSecond.reset();
    QCOMPARE(g_nAlive, 0);

    // Without the timeline parameter no trigger is touched.
    auto *pLoose = new MUEventListenerList();
    std::unique_ptr<MUCommandAction> pThree(newAction(34, {new MUCmdParam(pLoose, true), new MUCmdParam(-1),
                                                           new MUCmdParam(trigger(5), true)}));
    pThree->redo();
    QCOMPARE(pLoose->getEventListeners().size(), 1);
    QVERIFY(!fixture.pTimeline->hasTrigger(pLoose));
    // No timeline took the list over, so its parameter still owns it. Deleting the action deletes
    // the list together with the listener inside, even though the action is in its done state.
    pThree.reset();
    QCOMPARE(g_nAlive, 0);
}

// Redo and undo trade the listener at index 0 with the one in the parameter, and the parameter
// owns whichever is out of the list. The index parameter stays 0. Deleting the action after the
// last redo frees pA and leaves pCopy and pB.
void TestEventActions::replaceListener()
{
    {
        MUEventListenerList owner;
        MUEventListener *pA = new CountedListener();
        MUEventListener *pB = new CountedListener();
        owner.addEventListener(pA, -1);
        owner.addEventListener(pB, -1);
        MUEventListener *pCopy = new CountedListener();
        std::unique_ptr<MUCommandAction> pAction(
            newAction(36, {new MUCmdParam(&owner, false), new MUCmdParam(pCopy, true), new MUCmdParam(0)}));
        pAction->redo();
        QCOMPARE(owner.getEventListeners().at(0), pCopy);
        QCOMPARE(pAction->m_lsParams.at(1)->getAsEventListener(), pA);
        QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
        pAction->undo();
        QCOMPARE(owner.getEventListeners().at(0), pA);
        QCOMPARE(pAction->m_lsParams.at(1)->getAsEventListener(), pCopy);
        QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
        QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 0);
        pAction->redo();
        QCOMPARE(owner.getEventListeners().at(0), pCopy);
        QCOMPARE(g_nAlive, 3);
        pAction.reset();
        QCOMPARE(g_nAlive, 2);
    }
    QCOMPARE(g_nAlive, 0);
}

// Index 4 lies outside a list of one, so nothing is exchanged and the parameter goes on owning the
// copy. Deleting the action takes the count from 2 to 1, the listener still in the list.
void TestEventActions::replaceOutsideKeepsListener()
{
    {
        MUEventListenerList owner;
        owner.addEventListener(new CountedListener(), -1);
        MUEventListener *pCopy = new CountedListener();
        std::unique_ptr<MUCommandAction> pAction(
            newAction(36, {new MUCmdParam(&owner, false), new MUCmdParam(pCopy, true), new MUCmdParam(4)}));
        pAction->redo();
        QCOMPARE(owner.getEventListeners().size(), 1);
        QVERIFY(owner.getEventListeners().at(0) != pCopy);
        QCOMPARE(g_nAlive, 2);
        pAction.reset();
        QCOMPARE(g_nAlive, 1);
    }
    QCOMPARE(g_nAlive, 0);
}

// The action type and its data change together and are both kept in the parameters. After redo the
// type parameter holds the old 2, and after undo it holds 103 again, with the new data beside it.
// The listener lives on the stack, so its parameter is created without ownership.
void TestEventActions::changeAction()
{
    CountedListener listener;
    listener.setActionType(static_cast<MUEventListener::ActionType>(2));
    listener.setActionData(QJsonObject{{"a", 1}});
    const QJsonObject joNew{{"b", 2}};
    std::unique_ptr<MUCommandAction> pAction(
        newAction(37, {new MUCmdParam(&listener, false), new MUCmdParam(103), new MUCmdParam(joNew)}));
    pAction->redo();
    QCOMPARE(int(listener.getActionType()), 103);
    QCOMPARE(listener.getActionData(), joNew);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 2);
    pAction->undo();
    QCOMPARE(int(listener.getActionType()), 2);
    QCOMPARE(listener.getActionData(), (QJsonObject{{"a", 1}}));
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 103);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsJsonObject(), joNew);
    pAction->redo();
    QCOMPARE(int(listener.getActionType()), 103);
}

// Moving a trigger rewrites the time of all its listeners, not just the first, so that they keep
// firing together. The parameter receives the former time, 1000, which undo writes back.
void TestEventActions::moveTrigger()
{
    Fixture fixture;
    auto *pTrigger = new MUEventListenerList();
    MUEventListener *pFirst = trigger(1000);
    MUEventListener *pSecond = trigger(1000);
    pFirst->setEventData(QJsonObject{{"action_time", 1000}, {"other", 1}});
    pTrigger->addEventListener(pFirst, -1);
    pTrigger->addEventListener(pSecond, -1);
    QVERIFY(fixture.pTimeline->addTrigger(pTrigger));
    std::unique_ptr<MUCommandAction> pAction(newAction(
        38, {new MUCmdParam(fixture.pTimeline, false), new MUCmdParam(pTrigger, false), new MUCmdParam(1500)}));
    pAction->redo();
    // Compared as a whole object: redo replaces the event data rather than merging into it, so the
    // key "other" of the first listener is gone.
    const QJsonObject joMoved{{"action_time", 1500}};
    QCOMPARE(pFirst->getEventData(), joMoved);
    QCOMPARE(pSecond->getEventData(), joMoved);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1000);
    pAction->undo();
    QCOMPARE(pFirst->getEventData().value("action_time").toInt(), 1000);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1500);
    pAction->redo();
    QCOMPARE(pSecond->getEventData(), joMoved);
}

// With no listener there is no former time to read, so the parameter must keep 1500 instead of
// taking on a made-up value.
void TestEventActions::moveEmptyTriggerDoesNothing()
{
    Fixture fixture;
    MUEventListenerList empty;
    std::unique_ptr<MUCommandAction> pAction(newAction(
        38, {new MUCmdParam(fixture.pTimeline, false), new MUCmdParam(&empty, false), new MUCmdParam(1500)}));
    pAction->redo();
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 1500);
    QVERIFY(empty.getEventListeners().isEmpty());
}

MUREL_TEST(TestEventActions)
#include "tst_eventactions.moc"
