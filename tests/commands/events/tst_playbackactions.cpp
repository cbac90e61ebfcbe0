/*
 * Runs the undoable actions that add, remove and change an event of a media playback, and checks
 * the event order, the playback length and the ownership after each redo and undo. An event out of
 * the list belongs to the action's parameter, a listed one to the playback, and a shared count of
 * live events confirms this once both are gone. The last test gives the same actions an animation
 * of another kind and expects them to do nothing.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"
#include "model/animation/muanimation.h"
#include "model/animation/muplayback.h"
#include "model/document/mueventlistener.h"
#include "model/document/mueventlistenerlist.h"
#include "model/elements/mumedia.h"

#include <QtTest>

#include <memory>

namespace {

int g_nEventsAlive = 0;

// Counts live playback events so that leaks and double deletes show.
class CountedEvent : public MUEventListener
{
public:
    explicit CountedEvent(int nTime)
    {
        setActionType(static_cast<ActionType>(40));
        setEventData(QJsonObject{{"action_time", nTime}});
        setActionData(QJsonObject{{"speed", 100}});
        ++g_nEventsAlive;
    }
    ~CountedEvent() override { --g_nEventsAlive; }
};

// Keeps the order in which the playback lists the events, so comparing the result also checks the
// sorting.
QList<int> times(const MUPlaybackAnimation &playback)
{
    QList<int> ls;
    for (const MUEventListener *pEvent : playback.getPlayback()->getEventListenerList()->getEventListeners())
        ls << pEvent->getEventData().value("action_time").toInt();
    return ls;
}

} // namespace

class TestPlaybackActions : public QObject
{
    Q_OBJECT
private slots:
    void init() { g_nEventsAlive = 0; }
    void addRemoveEvent_data();
    void addRemoveEvent();
    void changeEvent_data();
    void changeEvent();
    void otherAnimationDoesNothing_data();
    void otherAnimationDoesNothing();
};

void TestPlaybackActions::addRemoveEvent_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bDestroyAfterUndo");
    QTest::newRow("add, destroyed in the model") << 56 << false;
    QTest::newRow("add, destroyed undone") << 56 << true;
    QTest::newRow("remove, destroyed removed") << 57 << false;
    QTest::newRow("remove, destroyed undone") << 57 << true;
}

void TestPlaybackActions::addRemoveEvent()
{
    QFETCH(int, nId);
    QFETCH(bool, bDestroyAfterUndo);
    const bool bAdd = nId == 56;
    {
        MUMedia video(MU::ElementVideo);
        video.setDuration(10000);
        MUPlaybackAnimation playback(&video);
        MUEventListener *pEvent = new CountedEvent(1000);
        if (!bAdd)
            playback.addEventListener(pEvent);
        // Brings the length up to date for the event added directly above. The test does not call
        // this again, so from here on the actions have to keep the length right themselves.
        playback.updatePlayback();
        // The length expected after the undo. With the event listed it is its time plus the length
        // of the video, 1000 + 10000 = 11000; with an empty list it is 0.
        const int nWithout = bAdd ? 0 : 11000;
        std::unique_ptr<MUCommandAction> pAction(
            newAction(nId, {new MUCmdParam(&playback, false), new MUCmdParam(pEvent, bAdd)}));
        pAction->redo();
        QCOMPARE(times(playback), bAdd ? QList<int>{1000} : QList<int>{});
        QCOMPARE(playback.getPlayback()->duration(), bAdd ? 11000 : 0);
        QCOMPARE(pAction->m_lsParams.at(1)->ownsObject(), !bAdd);
        pAction->undo();
        QCOMPARE(times(playback), bAdd ? QList<int>{} : QList<int>{1000});
        QCOMPARE(playback.getPlayback()->duration(), nWithout);
        QCOMPARE(pAction->m_lsParams.at(1)->ownsObject(), bAdd);
        if (!bDestroyAfterUndo) {
            pAction->redo();
            QCOMPARE(pAction->m_lsParams.at(1)->ownsObject(), !bAdd);
        }
        QCOMPARE(g_nEventsAlive, 1);
        // An event that is out of the list now goes with the action, a listed one stays with the
        // playback, so the count is 0 or 1 just like the list size.
        pAction.reset();
        QCOMPARE(g_nEventsAlive, times(playback).size());
    }
    QCOMPARE(g_nEventsAlive, 0);
}

void TestPlaybackActions::changeEvent_data()
{
    QTest::addColumn<int>("nNewTime");
    QTest::addColumn<QList<int>>("lsAfter");
    QTest::newRow("same time keeps the order") << 1000 << QList<int>{1000, 3000};
    // Moving from 1000 to 5000 takes the event past the one at 3000, so the change has to sort the
    // list again.
    QTest::newRow("later time moves the event") << 5000 << QList<int>{3000, 5000};
}

void TestPlaybackActions::changeEvent()
{
    QFETCH(int, nNewTime);
    QFETCH(QList<int>, lsAfter);
    MUMedia video(MU::ElementVideo);
    video.setDuration(10000);
    MUPlaybackAnimation playback(&video);
    MUEventListener *pEvent = new CountedEvent(1000);
    playback.addEventListener(pEvent);
    playback.addEventListener(new CountedEvent(3000));
    const QJsonObject joNewEvent{{"action_time", nNewTime}};
    const QJsonObject joNewAction{{"speed", 50}};
    std::unique_ptr<MUCommandAction> pAction(
        newAction(58, {new MUCmdParam(&playback, false), new MUCmdParam(pEvent, false), new MUCmdParam(41),
                       new MUCmdParam(joNewEvent), new MUCmdParam(joNewAction)}));
    pAction->redo();
    QCOMPARE(times(playback), lsAfter);
    QCOMPARE(int(pEvent->getActionType()), 41);
    QCOMPARE(pEvent->getEventData(), joNewEvent);
    // The playback adds its computed lengths to the action data.
    QCOMPARE(pEvent->getActionData().value("speed").toInt(), 50);
    // The run swaps values: the parameters now hold the old type and event data for the undo.
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 40);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsJsonObject(), (QJsonObject{{"action_time", 1000}}));
    pAction->undo();
    QCOMPARE(times(playback), (QList<int>{1000, 3000}));
    QCOMPARE(int(pEvent->getActionType()), 40);
    QCOMPARE(pEvent->getActionData().value("speed").toInt(), 100);
    // The undo has swapped back, so the new speed waits in the parameter for the next redo.
    QCOMPARE(pAction->m_lsParams.at(4)->getAsJsonObject().value("speed").toInt(), 50);
    pAction->redo();
    QCOMPARE(times(playback), lsAfter);
    pAction.reset();
    QCOMPARE(g_nEventsAlive, 2);
}

void TestPlaybackActions::otherAnimationDoesNothing_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("add") << 56;
    QTest::newRow("remove") << 57;
    QTest::newRow("change") << 58;
}

void TestPlaybackActions::otherAnimationDoesNothing()
{
    QFETCH(int, nId);
    {
        MUMedia video(MU::ElementVideo);
        // A plain animation instead of a playback animation, which the actions must recognise and
        // leave alone.
        MUAnimation animation(&video);
        MUEventListener *pEvent = new CountedEvent(1000);
        // The action owns the event from the start for all three ids and must still own it after
        // the runs. Destroying the action then brings the count to 0.
        QList<MUCmdParam *> lsParams{new MUCmdParam(&animation, false), new MUCmdParam(pEvent, true)};
        // Type 41 and time 7 differ from the event's own 40 and 1000, so a change applied by
        // mistake would show.
        if (nId == 58)
            lsParams << new MUCmdParam(41) << new MUCmdParam(QJsonObject{{"action_time", 7}})
                     << new MUCmdParam(QJsonObject());
        std::unique_ptr<MUCommandAction> pAction(newAction(nId, lsParams));
        pAction->redo();
        pAction->undo();
        pAction->redo();
        QVERIFY(pAction->m_lsParams.at(1)->ownsObject());
        QCOMPARE(int(pEvent->getActionType()), 40);
        QCOMPARE(pEvent->getEventData(), (QJsonObject{{"action_time", 1000}}));
    }
    QCOMPARE(g_nEventsAlive, 0);
}

MUREL_TEST(TestPlaybackActions)
#include "tst_playbackactions.moc"
