/*
 * Checks how a scene manager names, numbers, orders, selects and times the scenes it holds. Each
 * test builds its own manager, hands it scenes through addScene and reads the lists, indexes and
 * counters back. Much of a scene's state is set before it joins (name, id, selected flag, layout),
 * because joining is the moment when the manager settles that state. Scenes that have been handed
 * over go away with their manager, so a test frees a scene itself only when it is not in a list.
 */
#include "testregistry.h"

#include "scenefixtures.h"

#include "model/document/muscenemanager.h"
#include "model/document/musymbol.h"

#include <QtTest>

namespace {

// Reduces the scenes to their names in list order, so that one comparison with a literal list
// checks both the count and the order.
QStringList sceneNames(const QList<MUScene *> &lsScenes)
{
    QStringList ls;
    for (MUScene *pScene : lsScenes)
        ls << pScene->getName();
    return ls;
}

} // namespace

// QtTest runs each private slot as a test, except the _data slots, which supply the rows for the
// slot whose name they extend.
class TestSceneManager : public QObject
{
    Q_OBJECT

private slots:
    void newScenesAreNumbered();
    void takenNameGetsSuffix();
    void storedIdMovesCounter();
    void addAtIndex_data();
    void addAtIndex();
    void addingTwiceIsRefused();
    void moveSceneToIndex_data();
    void moveSceneToIndex();
    void selectionFollowsFlag();
    void detachKeepsFlagButLeavesList();
    void copyDoesNotJoinSourceSelection();
    void totalTimelineDuration();
    void labelTimeAcrossScenes();
    void updateNextSceneId_data();
    void updateNextSceneId();
    void sceneTakesSymbolStageAndLayout();
};

// Names and ids are counted apart: a freed name is used again, an id is not. Once the scene with
// id 2 has left, the next unnamed scene becomes Scene_2 again but gets id 4.
void TestSceneManager::newScenesAreNumbered()
{
    MUSceneManager manager(nullptr);
    MUScene *p1 = newScene();
    MUScene *p2 = newScene();
    MUScene *p3 = newScene();
    manager.addScene(p1, -1);
    manager.addScene(p2, -1);
    manager.addScene(p3, -1);
    QCOMPARE(sceneNames(manager.getScenes()), QStringList({"Scene_1", "Scene_2", "Scene_3"}));
    QCOMPARE(p3->getId(), 3);

    // The result is the index the scene had. A second detach finds it no longer listed and gives
    // -1.
    QCOMPARE(manager.detachScene(p2), 1);
    QCOMPARE(p2->getSceneManager(), static_cast<MUSceneManager *>(nullptr));
    QCOMPARE(manager.detachScene(p2), -1);
    // After the detach the manager no longer frees this scene, so the test has to.
    delete p2;
    MUScene *p4 = newScene();
    QCOMPARE(manager.addScene(p4, -1), 2);
    QCOMPARE(p4->getName(), QString("Scene_2"));
    QCOMPARE(p4->getId(), 4);
    QCOMPARE(manager.getSceneById(4), p4);
    QCOMPARE(manager.getSceneById(2), static_cast<MUScene *>(nullptr));
}

// The suffix counts up until the name is free. Intro and Intro_1 are both taken here, so the third
// scene ends up as Intro_2.
void TestSceneManager::takenNameGetsSuffix()
{
    MUSceneManager manager(nullptr);
    manager.addScene(newScene("Intro"), -1);
    manager.addScene(newScene("Intro_1"), -1);
    MUScene *pScene = newScene("Intro");
    manager.addScene(pScene, -1);
    QCOMPARE(pScene->getName(), QString("Intro_2"));
    QVERIFY(manager.isDuplicatedSceneName("Intro", nullptr));
    QVERIFY(!manager.isDuplicatedSceneName("intro", nullptr));
    // The second argument is left out of the search. Only pScene bears this name, so it does not
    // clash with itself.
    QVERIFY(!manager.isDuplicatedSceneName("Intro_2", pScene));
}

// The counter has to stay above the highest id that has joined, or a later new scene could get an
// id already in use. Id 10 moves it from 3 to 11.
void TestSceneManager::storedIdMovesCounter()
{
    MUSceneManager manager(nullptr);
    manager.addScene(newScene(), -1);
    manager.addScene(newScene(), -1);
    QCOMPARE(manager.getNextSceneId(), 3);
    MUScene *pScene = newScene();
    pScene->setId(10);
    manager.addScene(pScene, -1);
    QCOMPARE(pScene->getId(), 10);
    QCOMPARE(manager.getNextSceneId(), 11);
    // An id below the counter must not pull it back.
    MUScene *pLow = newScene();
    pLow->setId(2);
    manager.addScene(pLow, -1);
    QCOMPARE(manager.getNextSceneId(), 11);
}

void TestSceneManager::addAtIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expectedAt");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("front") << 0 << 0 << QStringList({"N", "A", "B"});
    QTest::newRow("middle") << 1 << 1 << QStringList({"A", "N", "B"});
    QTest::newRow("end") << 2 << 2 << QStringList({"A", "B", "N"});
    // With two scenes in the list, 2 is the last place to insert. Both 5 and -1 end there, so
    // callers must take the position from the result and not from the index they asked for.
    QTest::newRow("past end") << 5 << 2 << QStringList({"A", "B", "N"});
    QTest::newRow("negative") << -1 << 2 << QStringList({"A", "B", "N"});
}

void TestSceneManager::addAtIndex()
{
    QFETCH(int, index);
    QFETCH(int, expectedAt);
    QFETCH(QStringList, order);
    MUSceneManager manager(nullptr);
    manager.addScene(newScene("A"), -1);
    manager.addScene(newScene("B"), -1);
    MUScene *pScene = newScene("N");
    QCOMPARE(manager.addScene(pScene, index), expectedAt);
    QCOMPARE(sceneNames(manager.getScenes()), order);
    QCOMPARE(manager.getSceneIndex(pScene), expectedAt);
    QCOMPARE(pScene->getSceneManager(), &manager);
}

void TestSceneManager::addingTwiceIsRefused()
{
    // A scene listed twice would be deleted twice with the manager.
    MUSceneManager manager(nullptr);
    MUScene *pScene = newScene();
    QCOMPARE(manager.addScene(pScene, -1), 0);
    QCOMPARE(manager.addScene(pScene, -1), -1);
    QCOMPARE(manager.addScene(nullptr, -1), -1);
    QCOMPARE(manager.getScenes().size(), 1);
    // The refused call must not put the scene through naming again, where it would find Scene_1
    // taken by itself.
    QCOMPARE(pScene->getName(), QString("Scene_1"));
}

// The target counts the gaps between scenes before the move, not final positions. Three scenes
// have the gaps 0 to 3, and taking the scene out shifts the gaps behind it down by one. So 0->2
// puts A in front of C, at final index 1, and only 0->3 makes it last.
void TestSceneManager::moveSceneToIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("0->2") << 0 << 2 << true << QStringList({"B", "A", "C"});
    QTest::newRow("0->3") << 0 << 3 << true << QStringList({"B", "C", "A"});
    QTest::newRow("2->0") << 2 << 0 << true << QStringList({"C", "A", "B"});
    // Moving a scene to the gap right before or after it keeps the order.
    QTest::newRow("1->1") << 1 << 1 << true << QStringList({"A", "B", "C"});
    QTest::newRow("1->2") << 1 << 2 << true << QStringList({"A", "B", "C"});
    QTest::newRow("2->1") << 2 << 1 << true << QStringList({"A", "C", "B"});
    QTest::newRow("0->0") << 0 << 0 << true << QStringList({"A", "B", "C"});
    // The source must be 0 to 2 and the target 0 to 3. Anything else is refused and leaves the
    // order untouched.
    QTest::newRow("3->0") << 3 << 0 << false << QStringList({"A", "B", "C"});
    QTest::newRow("0->4") << 0 << 4 << false << QStringList({"A", "B", "C"});
    QTest::newRow("-1->0") << -1 << 0 << false << QStringList({"A", "B", "C"});
    QTest::newRow("0->-1") << 0 << -1 << false << QStringList({"A", "B", "C"});
}

void TestSceneManager::moveSceneToIndex()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, moved);
    QFETCH(QStringList, order);
    MUSceneManager manager(nullptr);
    for (const char *strName : {"A", "B", "C"})
        manager.addScene(newScene(strName), -1);
    QCOMPARE(manager.moveSceneToIndex(from, to), moved);
    QCOMPARE(sceneNames(manager.getScenes()), order);
}

// The selected list keeps the order of selection, not of position, and its first entry is the
// current scene. C was selected first, so it stays current although B stands before it in the
// scene list.
void TestSceneManager::selectionFollowsFlag()
{
    MUSceneManager manager(nullptr);
    QCOMPARE(manager.getCurrentScene(), static_cast<MUScene *>(nullptr));
    QCOMPARE(manager.getCurrentSceneIndex(), -1);

    MUScene *pA = newScene("A");
    MUScene *pB = newScene("B");
    MUScene *pC = newScene("C");
    pC->setSelected(true); // selected before it joins: the manager lists it
    manager.addScene(pA, -1);
    manager.addScene(pB, -1);
    manager.addScene(pC, -1);
    QCOMPARE(manager.getSelectedScenes(), QList<MUScene *>({pC}));

    pB->setSelected(true);
    pB->setSelected(true); // no second entry
    QCOMPARE(manager.getSelectedScenes(), QList<MUScene *>({pC, pB}));
    QCOMPARE(manager.getCurrentScene(), pC);
    QCOMPARE(manager.getCurrentSceneIndex(), 2);

    // With C gone from the selected list, B moves up to be its first entry and so becomes current.
    pC->setSelected(false);
    QVERIFY(!pC->isSelected());
    QCOMPARE(manager.getCurrentScene(), pB);
    QCOMPARE(manager.getCurrentSceneIndex(), 1);
    // The current index has to follow the scene to its new position, although the selection itself
    // does not change.
    QVERIFY(manager.moveSceneToIndex(1, 0));
    QCOMPARE(manager.getCurrentSceneIndex(), 0);
}

// The flag belongs to the scene, the selected list to the manager. Detaching clears only the list
// entry, and the flag that stays set is what lets addScene select the scene again.
void TestSceneManager::detachKeepsFlagButLeavesList()
{
    MUSceneManager manager(nullptr);
    MUScene *pA = newScene();
    manager.addScene(pA, -1);
    pA->setSelected(true);
    QCOMPARE(manager.detachScene(pA), 0);
    QVERIFY(pA->isSelected());
    QVERIFY(manager.getSelectedScenes().isEmpty());
    QCOMPARE(manager.getCurrentScene(), static_cast<MUScene *>(nullptr));
    // Undo puts it back: it rejoins the selected list.
    manager.addScene(pA, 0);
    QCOMPARE(manager.getCurrentScene(), pA);
}

void TestSceneManager::copyDoesNotJoinSourceSelection()
{
    MUSceneManager manager(nullptr);
    MUScene *pA = newScene();
    manager.addScene(pA, -1);
    pA->setSelected(true);
    // The copy is never added to a manager, so the test owns it. The scoped pointer also frees it
    // when a failed check leaves the function early.
    QScopedPointer<MUScene> pCopy(static_cast<MUScene *>(pA->clone()));
    QVERIFY(!pCopy->isSelected());
    // A copy points to the manager of its source without being in its list, so a manager pointer
    // alone does not prove membership.
    QCOMPARE(pCopy->getSceneManager(), &manager);
    // The copy is not listed: selecting it must not make it the current
    // scene of the manager it is not in.
    pCopy->setSelected(true);
    QVERIFY(pCopy->isSelected());
    QCOMPARE(manager.getSelectedScenes(), QList<MUScene *>({pA}));
}

// A transition adds its time only if its type is not TransitionNone. The 700 stored in the first
// scene is ignored: 3000 + 2000 + 500 = 5500.
void TestSceneManager::totalTimelineDuration()
{
    MUSceneManager manager(nullptr);
    QCOMPARE(manager.getTotalTimelineDuration(), 0);
    MUScene *pFirst = newScene();
    setMainDuration(pFirst, 3000);
    pFirst->setTransitionType(MU::TransitionNone);
    pFirst->setTransitionDuration(700);
    MUScene *pSecond = newScene();
    setMainDuration(pSecond, 2000);
    pSecond->setTransitionType(MU::TransitionFade);
    pSecond->setTransitionDuration(500);
    manager.addScene(pFirst, -1);
    manager.addScene(pSecond, -1);
    QCOMPARE(manager.getTotalTimelineDuration(), 5500);
}

// A label's time counts everything that plays before it, including the transition into its own
// scene: 5000 for the first scene, 1000 for the push and 2000 within the second scene give 8000.
void TestSceneManager::labelTimeAcrossScenes()
{
    MUSceneManager manager(nullptr);
    MUScene *pFirst = newScene();
    setMainDuration(pFirst, 5000);
    MUScene *pSecond = newScene();
    pSecond->setTransitionType(MU::TransitionPush);
    pSecond->setTransitionDuration(1000);
    setMainDuration(pSecond, 4000);
    pSecond->getTimelineManager()->getMainTimeline()->addLabel("go", 2000);
    // Only main timelines count.
    MUTimeline *pOther = new MUTimeline(pFirst);
    pOther->addLabel("hidden", 100);
    pFirst->getTimelineManager()->addTimeline(pOther, -1);
    manager.addScene(pFirst, -1);
    manager.addScene(pSecond, -1);
    QCOMPARE(manager.getMainTimelineLabelTime("go"), 8000);
    // The first scene's end is reported. The second scene's end would lie at 5000 + 1000 + 4000 =
    // 10000.
    QCOMPARE(manager.getMainTimelineLabelTime("end"), 5000);
    QCOMPARE(manager.getMainTimelineLabelTime("hidden"), -1);
    QCOMPARE(manager.getMainTimelineLabelTime("missing"), -1);
}

void TestSceneManager::updateNextSceneId_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << QList<int>() << 1;
    // The highest id stands in the middle, so taking the first or last one would not pass: 7 + 1 =
    // 8.
    QTest::newRow("gaps") << QList<int>({3, 7, 5}) << 8;
}

void TestSceneManager::updateNextSceneId()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, expected);
    MUSceneManager manager(nullptr);
    for (int nId : ids) {
        MUScene *pScene = newScene();
        pScene->setId(nId);
        manager.addScene(pScene, -1);
    }
    manager.updateNextSceneId();
    QCOMPARE(manager.getNextSceneId(), expected);
}

void TestSceneManager::sceneTakesSymbolStageAndLayout()
{
    MUSymbol symbol;
    symbol.setWidth(1024);
    symbol.setHeight(768);
    MUSceneManager *pManager = symbol.getSceneManager();
    QCOMPARE(pManager->getSymbol(), &symbol);
    MUScene *pScene = newScene();
    // Before it joins a manager the scene has no stage to measure against, so both sizes are 0.
    QCOMPARE(pScene->getParentComputedW(), 0.0);
    QCOMPARE(pScene->getParentComputedH(), 0.0);
    pScene->setCurrentLayoutID(qMakePair(3, 4));
    pManager->addScene(pScene, -1);
    // Joining replaces the scene's own layout (3, 4) with the one current in the symbol.
    QCOMPARE(pScene->getCurrentLayoutID(), qMakePair(0, 0));
    QCOMPARE(pScene->getParentComputedW(), 1024.0);
    QCOMPARE(pScene->getParentComputedH(), 768.0);
    QCOMPARE(pScene->getParentComputedW(qMakePair(5, 5)), 1024.0);
    QCOMPARE(pScene->getParentComputedH(qMakePair(5, 5)), 768.0);
    // A scene at 50 % of the stage.
    pScene->setUnitW(MU::UnitPercent);
    // Percent sizes are held as fractions: 0.5 of the 1024 wide stage gives 512.
    pScene->setSizeW(0.5);
    QCOMPARE(pScene->getComputedW(), 512.0);
}

// The moc include that follows is needed because a class with Q_OBJECT is declared in a .cpp file.
MUREL_TEST(TestSceneManager)
#include "tst_scenemanager.moc"
