/*
 * Checks the commands that add, remove and switch layout breakpoints of a document. Each test sets
 * up breakpoints and layouts directly on a fixture, lets a builder fill a command with actions,
 * then runs redo and undo and compares the saved project, the element records and the animations.
 * A layout is addressed by a pair of horizontal and vertical breakpoint ids, with 0 for a
 * direction that has none. Ids come from one counter shared by both directions, so the order in
 * which a test adds breakpoints decides the keys it uses later.
 */
#include "testregistry.h"
#include "commandfixtures.h"

#include "layoutfixture.h"

#include "model/elements/muborder.h"

#include <QtTest>

namespace {

using Breakpoints = QVector<QPair<int, int>>;

// Lets a test check how many actions of one kind a builder made without fixing their order.
int countOf(MUCommand *pCommand, int nId)
{
    return actionIds(pCommand).count(nId);
}

// Gives every element a record, and A an animation, for each key, A's
// opacity telling the layouts apart.
void addLayouts(LayoutFixture &f, const QVector<LayoutKey> &vecKeys)
{
    // The first key gets 0.1, the second 0.2 and so on. Tests that compare opacities depend on the
    // order of the keys they pass.
    double dOpacity = 0.1;
    for (const LayoutKey &key : vecKeys) {
        f.addLayout(key, dOpacity);
        dOpacity += 0.1;
    }
}

// Works on the document directly and not through a command, so a project saved afterwards has this
// state as the one an undo must return to.
void setCurrent(LayoutFixture &f, LayoutKey key)
{
    f.document.setResponsiveMode(true);
    f.document.setCurrentLayoutId(key);
}

} // namespace

class TestBreakpointBuilders : public QObject
{
    Q_OBJECT
private slots:
    void firstHorizontalBreakpoint();
    void copiedAnimationsDriveTheNewRecords();
    void builtCommandChangesNothingUntilItRuns();
    void sizeAlreadyThereOrOutOfRange_data();
    void sizeAlreadyThereOrOutOfRange();
    void firstHorizontalWithVerticalBreakpoints();
    void newLayoutCopiesTheCurrentOne();
    void stageFollowsTheNewLayout();
    void removeWithAnimationsRoundTrips_data();
    void removeWithAnimationsRoundTrips();
    void removeMakesTheNextSmallerCurrent_data();
    void removeMakesTheNextSmallerCurrent();
    void removeSizeZeroGivesTheSmallestSizeZero();
    void removeLastBreakpoint();
    void removeLastHorizontalKeepsItsLayouts();
    void removeMissingSize();
    void changeCurrentBreakpoint();
    void everyBuilderRoundTrips_data();
    void everyBuilderRoundTrips();
};

void TestBreakpointBuilders::firstHorizontalBreakpoint()
{
    LayoutFixture f;
    // Taken before the command is built; the counter at 1 means the two breakpoints to come get
    // the ids 1 and 2.
    const QJsonObject joBefore = f.savedBreakpoints();
    QCOMPARE(joBefore.value("nextId").toInt(), 1);
    auto *pCommand = new MUCommand(&f.document, QStringLiteral("Add Breakpoint"), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToAddBreakpoint(0, 768));
    const int nTimelines = f.pScene->getTimelineManager()->getTimelines().size();
    QList<int> lsExpected;
    // Adding the first size, 768, also creates a breakpoint of size 0, so there are two new
    // layouts. Each needs four actions 83, one for each element of the fixture, and one action 86
    // for each timeline.
    for (int nKey = 0; nKey < 2; ++nKey) {
        lsExpected << 83 << 83 << 83 << 83;
        for (int i = 0; i < nTimelines; ++i)
            lsExpected << 86;
    }
    // The two breakpoints are added only after their records and animations, and the switch to the
    // new layout comes last.
    lsExpected << 89 << 89 << 92;
    QCOMPARE(actionIds(pCommand), lsExpected);

    pCommand->redo();
    const QJsonObject joAfter = f.savedBreakpoints();
    QCOMPARE(joAfter.value("h").toArray(), (QJsonArray{QJsonArray{1, 0}, QJsonArray{2, 768}}));
    QCOMPARE(joAfter.value("responsiveMode").toBool(), true);
    QCOMPARE(joAfter.value("hCurrentId").toInt(), 2);
    QCOMPARE(joAfter.value("vCurrentId").toInt(), 0);
    QCOMPARE(joAfter.value("nextId").toInt(), 3);
    for (MUElement *pElement : f.elements()) {
        for (const LayoutKey &key : {LayoutKey(1, 0), LayoutKey(2, 0)}) {
            // The new layouts must have records of their own with equal content. A record shared
            // with the base would pass the comparison below but let an edit of one layout change
            // the other.
            QVERIFY2(pElement->getLayoutProperty(key) != pElement->getLayoutProperty(LayoutKey(0, 0)),
                     qPrintable(pElement->getName()));
            QCOMPARE(recordJson(pElement, key), recordJson(pElement, LayoutKey(0, 0)));
        }
    }
    QCOMPARE(animationsJson(f.pTimeline, LayoutKey(2, 0)), animationsJson(f.pTimeline, LayoutKey(0, 0)));
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(2, 0));

    pCommand->undo();
    QJsonObject joExpected = joBefore;
    // Undo does not turn the counter back: it stays at 3 although ids 1 and 2 are gone. Apart from
    // that the breakpoints are as before.
    joExpected.insert("nextId", 3);
    QCOMPARE(f.savedBreakpoints(), joExpected);
    QVERIFY(!f.savedBreakpoints().contains("h"));
    QCOMPARE(f.pA->getLayoutProperty(LayoutKey(1, 0)), nullptr);
    QVERIFY(!f.pTimeline->getAllLayoutAnimations().contains(LayoutKey(2, 0)));

    pCommand->redo();
    // The second redo must bring back the same ids 1 and 2 and not take new ones, or the saved
    // state would differ.
    QCOMPARE(f.savedBreakpoints(), joAfter);
    delete pCommand;
}

void TestBreakpointBuilders::copiedAnimationsDriveTheNewRecords()
{
    LayoutFixture f;
    MUAnimation *pAnimation = f.pTimeline->getLayoutAnimations(LayoutKey(0, 0)).first();
    // Only a drawn border can be animated.
    f.pA->getBorder(LayoutKey(0, 0))->setStyle(MUBorder::BorderSolid);
    auto *pKeyframe = new MUKeyframe(MU::PropBorderWidth, f.pA, LayoutKey(0, 0));
    pKeyframe->addKeyValue(new MUKeyValue(0, 2.0), QEasingCurve::Linear, false);
    pKeyframe->addKeyValue(new MUKeyValue(1000, 8.0), QEasingCurve::Linear, false);
    f.pTimeline->addPropAnimation(f.pA, pKeyframe, LayoutKey(0, 0));
    QCOMPARE(pAnimation->getKeyframes().size(), 2);
    QVERIFY(pKeyframe->getTargetObject());

    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToAddBreakpoint(0, 768));
    // Runs the command twice, so the targets are checked after the records and animations have
    // been taken out and put back once.
    pCommand->redo();
    pCommand->undo();
    pCommand->redo();
    for (const LayoutKey &key : {LayoutKey(1, 0), LayoutKey(2, 0)}) {
        const QVector<MUAnimation *> vecCopies = f.pTimeline->getLayoutAnimations(key);
        // The base animation holds two keyframes, opacity and border width, and each new layout
        // gets a single copy of it that carries both.
        QCOMPARE(vecCopies.size(), 1);
        MUKeyframe *pCopy = vecCopies.first()->getKeyframe(MU::PropBorderWidth);
        QVERIFY(pCopy);
        // The copy animates the border of its own layout's record.
        QVERIFY(pCopy->getTargetObject());
        QCOMPARE(pCopy->getTargetObject(), static_cast<QObject *>(f.pA->getBorder(key)));
        QVERIFY(pCopy->getTargetObject() != pKeyframe->getTargetObject());
    }
    delete pCommand;
}

// A command may be built and thrown away without a run. Both builders here would replace or remove
// layouts, so neither building nor destroying the command may touch the document or free a record
// or an animation that is still in use.
void TestBreakpointBuilders::builtCommandChangesNothingUntilItRuns()
{
    LayoutFixture f;
    f.breakpoints()->addVertical(0, -1);
    f.breakpoints()->addVertical(600, -1);
    // The vertical breakpoints took the ids 1 and 2, and with no horizontal ones the first half of
    // the keys is 0.
    addLayouts(f, {LayoutKey(0, 1), LayoutKey(0, 2)});
    const QJsonObject joBefore = savedProject(f.document);
    DestroyCounter counter;
    counter.watch(f.pA->getLayoutProperty(LayoutKey(0, 1)));
    for (MUAnimation *pAnimation : f.pTimeline->getLayoutAnimations(LayoutKey(0, 1)))
        counter.watch(pAnimation);
    {
        MUCommand add(&f.document, QString(), nullptr, nullptr);
        QVERIFY(add.createActionsToAddBreakpoint(0, 500));
        QCOMPARE(savedProject(f.document), joBefore);
    }
    {
        MUCommand remove(&f.document, QString(), nullptr, nullptr);
        QVERIFY(remove.createActionsToRemoveBreakpoint(1, 600));
        QCOMPARE(savedProject(f.document), joBefore);
    }
    QCOMPARE(savedProject(f.document), joBefore);
    // The commands are gone by now, and the watched record and animation of the first layout must
    // still exist.
    QCOMPARE(counter.nCount, 0);
}

void TestBreakpointBuilders::sizeAlreadyThereOrOutOfRange_data()
{
    QTest::addColumn<int>("nSize");
    QTest::newRow("existing") << 768;
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -20;
    QTest::newRow("above 10000") << 10001;
}

void TestBreakpointBuilders::sizeAlreadyThereOrOutOfRange()
{
    // Each refused size must make the builder return false and leave the command empty, so that no
    // half-built list of actions can be run.
    QFETCH(int, nSize);
    LayoutFixture f;
    f.breakpoints()->addHorizontal(0, -1);
    f.breakpoints()->addHorizontal(768, -1);
    const QJsonObject joBefore = savedProject(f.document);
    MUCommand command(&f.document, QString(), nullptr, nullptr);
    QVERIFY(!command.createActionsToAddBreakpoint(0, nSize));
    QVERIFY(command.getActions().isEmpty());
    QCOMPARE(savedProject(f.document), joBefore);
    // A direction without breakpoints is not given a size-0 one either.
    if (nSize != 768) {
        QVERIFY(!command.createActionsToAddBreakpoint(1, nSize));
        QVERIFY(command.getActions().isEmpty());
        QCOMPARE(savedProject(f.document), joBefore);
    }
    // The largest size allowed is taken.
    QVERIFY(command.createActionsToAddBreakpoint(0, 10000));
}

void TestBreakpointBuilders::firstHorizontalWithVerticalBreakpoints()
{
    LayoutFixture f;
    f.breakpoints()->addVertical(0, -1);
    f.breakpoints()->addVertical(600, -1);
    // Layouts exist only for the two vertical ids, with A's opacity at 0.1 in the first and 0.2 in
    // the second.
    addLayouts(f, {LayoutKey(0, 1), LayoutKey(0, 2)});
    setCurrent(f, LayoutKey(0, 2));
    QMap<LayoutKey, QJsonObject> mapRecords;
    QMap<LayoutKey, QJsonArray> mapAnimations;
    for (const LayoutKey &key : {LayoutKey(0, 1), LayoutKey(0, 2)}) {
        mapRecords.insert(key, recordJson(f.pA, key));
        mapAnimations.insert(key, animationsJson(f.pTimeline, key));
    }
    const QJsonObject joBefore = savedProject(f.document);

    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToAddBreakpoint(0, 768));
    pCommand->redo();
    // The counter stood at 3, so sizes 0 and 768 get the ids 3 and 4.
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{3, 0}, {4, 768}}));
    for (int nH : {3, 4}) {
        for (int nV : {1, 2}) {
            // Each old layout is carried to both new horizontal ids: (0, 1) becomes (3, 1) and (4,
            // 1), and (0, 2) becomes (3, 2) and (4, 2).
            QCOMPARE(recordJson(f.pA, LayoutKey(nH, nV)), mapRecords.value(LayoutKey(0, nV)));
            // The setup changes only A, so the records of C equal its base record in each layout.
            QCOMPARE(recordJson(f.pC, LayoutKey(nH, nV)), recordJson(f.pC, LayoutKey(0, 0)));
        }
    }
    for (MUElement *pElement : f.elements()) {
        // Keys with a horizontal id of 0 no longer name a layout once there are horizontal
        // breakpoints, so their records have to go.
        QCOMPARE(pElement->getLayoutProperty(LayoutKey(0, 1)), nullptr);
        QCOMPARE(pElement->getLayoutProperty(LayoutKey(0, 2)), nullptr);
    }
    QVERIFY(!f.pTimeline->getAllLayoutAnimations().contains(LayoutKey(0, 1)));
    QCOMPARE(animationsJson(f.pTimeline, LayoutKey(4, 1)).size(), 1);
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(4, 2));
    // The current layout moved from (0, 2) to (4, 2), which is a copy of it, so A looks the same
    // as before.
    QCOMPARE(f.pA->getOpacity(), 0.2);
    // One action 84 for each element and each of the two old layouts makes 8. Their animations, at
    // least one for each layout, go through action 87.
    QCOMPARE(countOf(pCommand, 84), 2 * f.elements().size());
    QVERIFY(countOf(pCommand, 87) >= 2);

    pCommand->undo();
    QCOMPARE(withoutNextId(savedProject(f.document)), withoutNextId(joBefore));
    QCOMPARE(f.pA->getOpacity(), 0.2);
    pCommand->redo();
    delete pCommand;
    // Deleting the command after a redo may free what it took out, but not the records it put into
    // the document.
    QCOMPARE(recordJson(f.pA, LayoutKey(3, 1)), mapRecords.value(LayoutKey(0, 1)));
}

void TestBreakpointBuilders::newLayoutCopiesTheCurrentOne()
{
    LayoutFixture f;
    for (int nSize : {0, 768, 1024})
        f.breakpoints()->addHorizontal(nSize, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0)});
    // Makes 1024 current, the neighbour above the new size. Its opacity of 0.3 differs from the
    // 0.2 of the neighbour below, so the checks show which one was copied.
    setCurrent(f, LayoutKey(3, 0));
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToAddBreakpoint(0, 900));
    pCommand->redo();
    // The list is ordered by size and not by id: the new breakpoint has id 4 but stands before id
    // 3.
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}, {4, 900}, {3, 1024}}));
    QCOMPARE(f.pA->getOpacity(LayoutKey(4, 0)), f.pA->getOpacity(LayoutKey(3, 0)));
    QVERIFY(f.pA->getOpacity(LayoutKey(4, 0)) != f.pA->getOpacity(LayoutKey(2, 0)));
    QCOMPARE(animationsJson(f.pTimeline, LayoutKey(4, 0)), animationsJson(f.pTimeline, LayoutKey(3, 0)));
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(4, 0));
    QCOMPARE(countOf(pCommand, 89), 1);
    QCOMPARE(countOf(pCommand, 84) + countOf(pCommand, 87), 0);
    // The first run has advanced the id counter, which an undo keeps. Only from here on do all
    // runs save the same project.
    pCommand->undo();
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, DestroyUndone), QString());
}

void TestBreakpointBuilders::stageFollowsTheNewLayout()
{
    LayoutFixture f;
    // A stage of 500 is narrower than the new 768 breakpoint, so the command also has to widen it.
    f.document.setWidth(500);
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToAddBreakpoint(0, 768));
    QCOMPARE(countOf(pCommand, 59), 1);
    QCOMPARE(countOf(pCommand, 60), 0);
    pCommand->redo();
    // Below the breakpoint: 100 px past it.
    QCOMPARE(f.document.getWidth(), 868);
    pCommand->undo();
    QCOMPARE(f.document.getWidth(), 500);
    delete pCommand;
}

void TestBreakpointBuilders::removeWithAnimationsRoundTrips_data()
{
    QTest::addColumn<int>("nFlags");
    QTest::newRow("destroy done") << int(DestroyDone);
    QTest::newRow("destroy undone") << int(DestroyUndone);
}

void TestBreakpointBuilders::removeWithAnimationsRoundTrips()
{
    QFETCH(int, nFlags);
    LayoutFixture f;
    for (int nSize : {0, 375, 768})
        f.breakpoints()->addHorizontal(nSize, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0)});
    // A second animation in the layout to be removed, so the removal has to deal with more than
    // one for the same key.
    f.addAnimation(LayoutKey(3, 0), 0.7);
    setCurrent(f, LayoutKey(3, 0));
    DestroyCounter counter;
    for (MUAnimation *pAnimation : f.pTimeline->getLayoutAnimations(LayoutKey(3, 0)))
        counter.watch(pAnimation);
    for (MUElement *pElement : f.elements())
        counter.watch(pElement->getLayoutProperty(LayoutKey(3, 0)));
    // Two animations and four element records, 6 objects that belong to the layout of size 768.
    const int nWatched = 2 + f.elements().size();

    auto *pCommand = new MUCommand(&f.document, QStringLiteral("Remove Breakpoint"), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToRemoveBreakpoint(0, 768));
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, nFlags), QString());
    // A command deleted after its last redo owns what it removed and frees all 6. Deleted after an
    // undo it frees none, as they are back in the document.
    QCOMPARE(counter.nCount, nFlags == DestroyDone ? nWatched : 0);
    if (nFlags == DestroyDone) {
        QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 375}}));
        QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 0));
    } else {
        QCOMPARE(f.pTimeline->getLayoutAnimations(LayoutKey(3, 0)).size(), 2);
        QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(3, 0));
    }
}

void TestBreakpointBuilders::removeMakesTheNextSmallerCurrent_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<int>("nCurrent");
    // The ids follow the sizes: 1 for 0, 2 for 375, 3 for 768 and 4 for 1024. Without 768 the next
    // smaller size is 375, hence id 2.
    QTest::newRow("between others") << 768 << 2;
    QTest::newRow("smallest above 0") << 375 << 1;
    QTest::newRow("largest") << 1024 << 3;
}

void TestBreakpointBuilders::removeMakesTheNextSmallerCurrent()
{
    QFETCH(int, nSize);
    QFETCH(int, nCurrent);
    LayoutFixture f;
    for (int nBreakpoint : {0, 375, 768, 1024})
        f.breakpoints()->addHorizontal(nBreakpoint, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0), LayoutKey(4, 0)});
    // The largest breakpoint is current in each row. Removing 768 or 375 therefore also moves the
    // current layout, although the one shown is not removed.
    setCurrent(f, LayoutKey(4, 0));
    const QJsonObject joBefore = savedProject(f.document);
    MUCommand command(&f.document, QString(), nullptr, nullptr);
    QVERIFY(command.createActionsToRemoveBreakpoint(0, nSize));
    QCOMPARE(countOf(&command, 92), 2);
    QCOMPARE(countOf(&command, 90), 1);
    command.redo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(nCurrent, 0));
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(nCurrent, 0));
    QCOMPARE(f.breakpoints()->getHorizontalId(nSize), -1);
    command.undo();
    QCOMPARE(savedProject(f.document), joBefore);
}

void TestBreakpointBuilders::removeSizeZeroGivesTheSmallestSizeZero()
{
    LayoutFixture f;
    for (int nSize : {0, 375, 768})
        f.breakpoints()->addHorizontal(nSize, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0)});
    setCurrent(f, LayoutKey(1, 0));
    const QJsonObject joBefore = savedProject(f.document);
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToRemoveBreakpoint(0, 0));
    // A direction must keep a breakpoint of size 0. When that one is removed, a single action 91
    // turns the smallest remaining one, id 2 with size 375, into size 0.
    QCOMPARE(countOf(pCommand, 91), 1);
    pCommand->redo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{2, 0}, {3, 768}}));
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 0));
    QCOMPARE(f.pA->getLayoutProperty(LayoutKey(1, 0)), nullptr);
    pCommand->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pCommand;
}

void TestBreakpointBuilders::removeLastBreakpoint()
{
    LayoutFixture f;
    f.breakpoints()->addHorizontal(0, -1);
    f.breakpoints()->addHorizontal(768, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0)});
    setCurrent(f, LayoutKey(2, 0));
    const QJsonObject joBefore = savedProject(f.document);
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    // Removing 768 would leave only size 0, which divides nothing, so the builder removes both and
    // the document returns to its base layout.
    QVERIFY(pCommand->createActionsToRemoveBreakpoint(0, 768));
    QCOMPARE(countOf(pCommand, 92), 1);
    // The switch to the base layout stands ahead of both breakpoint removals in the list.
    QCOMPARE(pCommand->getActions().first()->m_nActionId, 92);
    QCOMPARE(countOf(pCommand, 90), 2);
    pCommand->redo();
    const QJsonObject joBreakpoints = f.savedBreakpoints();
    QVERIFY(!joBreakpoints.contains("h"));
    QCOMPARE(joBreakpoints.value("responsiveMode").toBool(), false);
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(0, 0));
    // No record of a removed layout may stay behind in an element, only the one of the base.
    for (MUElement *pElement : f.elements())
        QCOMPARE(pElement->getAllLayoutIds(), QVector<LayoutKey>{LayoutKey(0, 0)});
    pCommand->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pCommand;
}

void TestBreakpointBuilders::removeLastHorizontalKeepsItsLayouts()
{
    LayoutFixture f;
    f.breakpoints()->addHorizontal(0, -1);
    f.breakpoints()->addHorizontal(768, -1);
    f.breakpoints()->addVertical(0, -1);
    f.breakpoints()->addVertical(600, -1);
    // Horizontal ids are 1 and 2, vertical ids 3 and 4. A's opacity is 0.1 and 0.2 in the layouts
    // of size 0, and 0.3 and 0.4 in those of size 768.
    addLayouts(f, {LayoutKey(1, 3), LayoutKey(1, 4), LayoutKey(2, 3), LayoutKey(2, 4)});
    setCurrent(f, LayoutKey(2, 4));
    // The layouts of the remaining size 0 are the ones kept, not those of the removed 768,
    // although one of these is current.
    const QJsonObject joCarried3 = recordJson(f.pA, LayoutKey(1, 3));
    const QJsonObject joCarried4 = recordJson(f.pA, LayoutKey(1, 4));
    const QJsonArray jaCarried3 = animationsJson(f.pTimeline, LayoutKey(1, 3));
    const QJsonObject joBefore = savedProject(f.document);
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(pCommand->createActionsToRemoveBreakpoint(0, 768));
    pCommand->redo();
    QVERIFY(f.breakpoints()->getHBreakpoints().isEmpty());
    // With no horizontal breakpoints left the first half of the key becomes 0, so (1, 3) is
    // carried to (0, 3) and (1, 4) to (0, 4).
    QCOMPARE(recordJson(f.pA, LayoutKey(0, 3)), joCarried3);
    QCOMPARE(recordJson(f.pA, LayoutKey(0, 4)), joCarried4);
    QCOMPARE(f.pA->getAllLayoutIds(), (QVector<LayoutKey>{LayoutKey(0, 0), LayoutKey(0, 3), LayoutKey(0, 4)}));
    // The animations of the layouts that stay come along.
    QCOMPARE(animationsJson(f.pTimeline, LayoutKey(0, 3)), jaCarried3);
    QCOMPARE(animationsJson(f.pTimeline, LayoutKey(0, 4)).size(), 1);
    QVERIFY(!f.pTimeline->getAllLayoutAnimations().contains(LayoutKey(1, 3)));
    // The vertical half of the current layout survives, so (2, 4) becomes (0, 4).
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(0, 4));
    pCommand->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    delete pCommand;
}

void TestBreakpointBuilders::removeMissingSize()
{
    LayoutFixture f;
    for (int nSize : {0, 375, 768})
        f.breakpoints()->addHorizontal(nSize, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0)});
    setCurrent(f, LayoutKey(3, 0));
    MUCommand command(&f.document, QString(), nullptr, nullptr);
    // The builder returns true even for a size that does not exist. It then removes nothing and
    // only switches the current layout.
    QVERIFY(command.createActionsToRemoveBreakpoint(0, 500));
    QCOMPARE(actionIds(&command).mid(0, 2), (QList<int>{92, 92}));
    for (int nId : {83, 84, 86, 87, 90, 91})
        QCOMPARE(countOf(&command, nId), 0);
    command.redo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 375}, {3, 768}}));
    // The switch goes to the next size below 500, which is 375 with id 2.
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 0));
    command.undo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(3, 0));
}

void TestBreakpointBuilders::changeCurrentBreakpoint()
{
    LayoutFixture f;
    f.breakpoints()->addHorizontal(0, -1);
    f.breakpoints()->addHorizontal(768, -1);
    addLayouts(f, {LayoutKey(1, 0), LayoutKey(2, 0)});
    MUCommand command(&f.document, QString(), nullptr, nullptr);
    // Without a symbol the builder adds no action, and the command stays empty.
    command.createActionsToChangeCurrentBreakpoint(nullptr, 2, 0, true, false);
    QVERIFY(command.getActions().isEmpty());
    command.createActionsToChangeCurrentBreakpoint(f.symbol(), 2, 0, true, false);
    QCOMPARE(actionIds(&command), QList<int>{92});
    QVERIFY(!command.getActions().first()->skipFirstRedo);
    QCOMPARE(checkRedoUndoRedo(f.document, [&] {
                 // The command is created inside the call and handed straight to the helper;
                 // nothing here deletes it afterwards.
                 auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
                 pCommand->createActionsToChangeCurrentBreakpoint(f.symbol(), 2, 0, true, false);
                 return pCommand;
             }()),
             QString());
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 0));

    // Already switched: the action records the old state and skips its first run.
    f.document.setCurrentLayoutId(1, 0);
    MUCommand skipped(&f.document, QString(), nullptr, nullptr);
    // The document already stands at id 1, and the ids passed name the state to go back to. So the
    // skipped redo leaves 1 in place and the undo switches to 2.
    skipped.createActionsToChangeCurrentBreakpoint(f.symbol(), 2, 0, true, true);
    skipped.redo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(1, 0));
    skipped.undo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 0));
}

void TestBreakpointBuilders::everyBuilderRoundTrips_data()
{
    QTest::addColumn<bool>("bAdd");
    QTest::addColumn<int>("nDirection");
    QTest::addColumn<int>("nSize");
    QTest::addColumn<bool>("bWithVertical");
    QTest::addColumn<int>("nFlags");
    // Each case runs twice, with the command destroyed once after a redo and once after an undo,
    // because it owns different objects in the two states.
    for (int nFlags : {int(DestroyDone), int(DestroyUndone)}) {
        const char *pszState = nFlags == DestroyDone ? "done" : "undone";
        QTest::addRow("add h 500 %s", pszState) << true << 0 << 500 << true << nFlags;
        QTest::addRow("add v 400 %s", pszState) << true << 1 << 400 << true << nFlags;
        // The only row without vertical breakpoints. Adding the first one must replace the
        // existing layouts, as their keys end in 0.
        QTest::addRow("add first v 300 %s", pszState) << true << 1 << 300 << false << nFlags;
        QTest::addRow("remove h 768 %s", pszState) << false << 0 << 768 << true << nFlags;
        QTest::addRow("remove h 0 %s", pszState) << false << 0 << 0 << true << nFlags;
        QTest::addRow("remove v 600 %s", pszState) << false << 1 << 600 << true << nFlags;
    }
}

void TestBreakpointBuilders::everyBuilderRoundTrips()
{
    QFETCH(bool, bAdd);
    QFETCH(int, nDirection);
    QFETCH(int, nSize);
    QFETCH(bool, bWithVertical);
    QFETCH(int, nFlags);
    LayoutFixture f;
    for (int n : {0, 375, 768})
        f.breakpoints()->addHorizontal(n, -1);
    QVector<LayoutKey> vecKeys;
    if (bWithVertical) {
        f.breakpoints()->addVertical(0, -1);
        f.breakpoints()->addVertical(600, -1);
        // The horizontal breakpoints were added first and have the ids 1 to 3, so the vertical
        // ones have 4 and 5. That gives six layouts, and the last, (3, 5), becomes current.
        for (int nH : {1, 2, 3})
            for (int nV : {4, 5})
                vecKeys << LayoutKey(nH, nV);
    } else {
        vecKeys = {LayoutKey(1, 0), LayoutKey(2, 0), LayoutKey(3, 0)};
    }
    addLayouts(f, vecKeys);
    setCurrent(f, vecKeys.last());
    auto *pCommand = new MUCommand(&f.document, QString(), nullptr, nullptr);
    QVERIFY(bAdd ? pCommand->createActionsToAddBreakpoint(nDirection, nSize)
                 : pCommand->createActionsToRemoveBreakpoint(nDirection, nSize));
    if (bAdd) {
        // The first run hands out the new ids; from then on every run is exact.
        const QJsonObject joBefore = savedProject(f.document);
        pCommand->redo();
        pCommand->undo();
        // The counter is the one value the first undo does not restore, so it is taken out on both
        // sides.
        QCOMPARE(withoutNextId(savedProject(f.document)), withoutNextId(joBefore));
    }
    QCOMPARE(checkRedoUndoRedo(f.document, pCommand, nFlags), QString());
}

MUREL_TEST(TestBreakpointBuilders)
#include "tst_breakpointbuilders.moc"
