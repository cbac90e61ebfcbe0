/*
 * Tests the commands that change the stage size, the breakpoints and the layout shown, by running
 * redo() and undo() on a fixture document and comparing its state after each run. A run leaves in
 * the action's own m_lsParams what the opposite run needs, such as the replaced width or the id a
 * new breakpoint got, so the tests read those slots as well as the model. The symbol tests go
 * through a whole MUCommand, because resizing the stage makes it append a second action for a
 * symbol whose instance changed width. Redo has to come first, since undo works from what it
 * stored.
 */
#include "testregistry.h"

#include "layoutfixture.h"

#include "model/elements/musymbolelement.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtWidgets/QUndoStack>
#include <QtTest>

#include <memory>

namespace {

using Breakpoints = QVector<QPair<int, int>>;

// What slots 1 to 3 mean depends on the action: direction, size and id for 89 and 90; direction,
// id and size for 91; the two halves of a layout key and the responsive flag for 92.
QList<MUCmdParam *> fourParams(MUSymbol *pSymbol, int n1, int n2, int n3)
{
    return {new MUCmdParam(pSymbol, false), new MUCmdParam(n1), new MUCmdParam(n2), new MUCmdParam(n3)};
}

// Horizontal [(1, 0), (2, 768)], vertical [(3, 0), (4, 600)], next id 5.
void addGrid(MUBreakpointManager *pManager)
{
    // One id counter serves both directions, so the order of these four calls fixes the ids 1 to 4
    // that the tests write out as numbers.
    pManager->addHorizontal(0, -1);
    pManager->addHorizontal(768, -1);
    pManager->addVertical(0, -1);
    pManager->addVertical(600, -1);
}

} // namespace

class TestStageActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: a slot ending in _data fills the table, and the slot without
    // the suffix then runs once for each row.
    void stageSize_data();
    void stageSize();
    void stageSizeRepicksSymbolLayouts();
    void stageSizeRecordsTheSymbolLayout_data();
    void stageSizeRecordsTheSymbolLayout();
    void instanceLayoutOutsideCommandsChangesNothingSaved();
    void selfContainingSymbolFollowsOnce();
    void addBreakpointKeepsItsId();
    void addExistingSizeAddsNothing();
    void removeBreakpointRestoresId();
    void breakpointSize();
    void currentLayout();
    void currentLayoutKeepsStoredKeyWhenOff();
    void currentLayoutKeepsTheAuthorsChoiceSince_data();
    void currentLayoutKeepsTheAuthorsChoiceSince();
    void withoutSymbolNothingChanges_data();
    void withoutSymbolNothingChanges();
    void everyIdRoundTrips_data();
    void everyIdRoundTrips();
};

void TestStageActions::stageSize_data()
{
    QTest::addColumn<int>("nId");
    QTest::newRow("width") << 59;
    QTest::newRow("height") << 60;
}

void TestStageActions::stageSize()
{
    QFETCH(int, nId);
    LayoutFixture f;
    const bool bWidth = nId == 59;
    // Reads the document anew at each call, so the same expression gives the size before, after
    // redo and after undo.
    auto size = [&] { return bWidth ? f.document.getWidth() : f.document.getHeight(); };
    const int nBefore = size();
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, {new MUCmdParam(f.symbol(), false), new MUCmdParam(1234)}));
    pAction->redo();
    QCOMPARE(size(), 1234);
    // The action swaps its value with the document's: slot 1 holds the old size after redo and
    // 1234 again after undo, ready for the next redo.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), nBefore);
    pAction->undo();
    QCOMPARE(size(), nBefore);
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 1234);
}

// A symbol "inner" with horizontal layouts 1 (from 0) and 2 (from 300 px),
// its responsive layouts shown, and an instance of it in the project's
// scene, half as wide as the stage (800 px: the instance fits layout 2).
struct InnerSymbol {
    // QTemporaryDir deletes its directory when destroyed, so as a member it lasts as long as the
    // test's InnerSymbol.
    QTemporaryDir dir;
    // This struct never deletes the two pointers; they are null until build() sets them.
    MUSymbol *pInner = nullptr;
    MUSymbolElement *pInstance = nullptr;

    // Returns false when the temporary directory or the symbol could not be made, so callers wrap
    // it in QVERIFY before using the pointers.
    bool build(LayoutFixture &f)
    {
        pInner = dir.isValid() ? addSymbol(f.document, dir, QStringLiteral("inner.sym")) : nullptr;
        if (!pInner)
            return false;
        pInner->getBreakpointManager()->addHorizontal(0, -1);
        pInner->getBreakpointManager()->addHorizontal(300, -1);
        pInner->setResponsiveMode(true);
        pInstance = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
        f.pScene->addElement(pInstance, -1, nullptr);
        pInstance->setSymbolResource(f.document.getResourceManager()->getResourceForSymbol(pInner));
        // The scene takes the full stage width and the instance half of that, so the instance
        // follows each stage change: 800 gives 400 px (layout 2), 700 gives 350 px (still layout
        // 2), 400 gives 200 px (layout 1).
        f.pScene->setUnitW(MU::UnitPercent);
        f.pScene->setSizeW(1.0);
        pInstance->setUnitW(MU::UnitPercent);
        pInstance->setSizeW(0.5);
        f.document.setWidth(800);
        return true;
    }

    // QJsonObject keeps its keys sorted, so equal content gives equal bytes and a plain comparison
    // shows whether anything saved has changed.
    QByteArray saved() const
    {
        QJsonObject joSymbol;
        pInner->saveDataWithoutResource(joSymbol);
        return QJsonDocument(joSymbol).toJson(QJsonDocument::Compact);
    }
};

void TestStageActions::stageSizeRepicksSymbolLayouts()
{
    LayoutFixture f;
    InnerSymbol inner;
    QVERIFY(inner.build(f));
    // Starts on the layout that fits the 400 px instance, so that undo has a fitting layout to
    // return to.
    inner.pInner->setCurrentLayoutId(LayoutKey(2, 0));

    // The first run records the layout the instance asks for; undo and redo
    // run that record again.
    std::unique_ptr<MUCommand> pCommand(
        f.command({f.action(59, {new MUCmdParam(f.symbol(), false), new MUCmdParam(400)})}));
    pCommand->redo();
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(1, 0));
    // The width action given above, and the layout action that the run appended behind it.
    QCOMPARE(pCommand->getActions().size(), 2);
    QCOMPARE(pCommand->getActions().last()->m_nActionId, int(MUCommandAction::ChangeCurrentLayout));
    pCommand->undo();
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(2, 0));
    pCommand->redo();
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(1, 0));
    // Still two: a redo that recorded the layout afresh would have added a third action.
    QCOMPARE(pCommand->getActions().size(), 2);
}

// The saved file is what the mark says. A stage change resizes the
// instance; the symbol follows it by a recorded layout action. Made from a
// symbol that fits its instance, undo gives back the saved bytes with the
// mark clear; from one left on a layout that does not fit (the author's
// last choice inside it), undo still pulls the symbol to fit its instance,
// and the mark says so.
void TestStageActions::stageSizeRecordsTheSymbolLayout_data()
{
    QTest::addColumn<int>("nLeftOn");
    QTest::addColumn<int>("nStage");
    QTest::addColumn<int>("nFollowed");
    QTest::addColumn<bool>("bUndoneAsSaved");
    // 400 px to 200 px crosses the breakpoint at 300, so the symbol goes from 2 to 1; undo brings
    // back 2, which is what was saved.
    QTest::newRow("fitting, across the breakpoint") << 2 << 400 << 1 << true;
    // The symbol was saved on layout 1 although its instance is 400 px wide. At 350 px it is
    // pulled to 2, and undo, back at 400 px, leaves it on 2, so the bytes differ from the saved
    // ones.
    QTest::newRow("not fitting, within the layout") << 1 << 700 << 2 << false;
}

void TestStageActions::stageSizeRecordsTheSymbolLayout()
{
    QFETCH(int, nLeftOn);
    QFETCH(int, nStage);
    QFETCH(int, nFollowed);
    QFETCH(bool, bUndoneAsSaved);

    LayoutFixture f;
    InnerSymbol inner;
    QVERIFY(inner.build(f));
    inner.pInner->setCurrentLayoutId(LayoutKey(nLeftOn, 0));
    // Comes after the setup, which edits the document directly; from here on only the command and
    // its undo can set the mark.
    f.document.markSaved();
    QVERIFY(!f.document.isModified());
    const QByteArray baSaved = inner.saved();

    QUndoStack *pStack = f.document.getUndoStack();
    QVERIFY(pStack);
    // QUndoStack::push() takes ownership of the command and runs its redo() at once, so no
    // separate redo call is needed.
    pStack->push(f.command({f.action(59, {new MUCmdParam(f.symbol(), false), new MUCmdParam(nStage)})}));
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(nFollowed, 0));
    QVERIFY(f.document.isModified());
    const QByteArray baEdited = inner.saved();
    QVERIFY(baEdited != baSaved);

    pStack->undo();
    // Layout 2 in both rows, whatever layout the symbol was left on, because 2 is what fits the
    // instance at the restored width.
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(2, 0));
    QCOMPARE(inner.saved() == baSaved, bUndoneAsSaved);
    QCOMPARE(f.document.isModified(), !bUndoneAsSaved);
    pStack->redo();
    QVERIFY(f.document.isModified());
    QCOMPARE(inner.saved(), baEdited);
}

// The views and the Inspector show an element in a layout for a moment
// (the model's setter); a symbol's saved layout changes only by command.
void TestStageActions::instanceLayoutOutsideCommandsChangesNothingSaved()
{
    LayoutFixture f;
    InnerSymbol inner;
    QVERIFY(inner.build(f));
    inner.pInner->setCurrentLayoutId(LayoutKey(2, 0));
    // Gives the instance a second set of properties, copied from its base layout, so that its
    // width can differ there without touching the base.
    inner.pInstance->addLayoutProperty(inner.pInstance->getLayoutProperty(LayoutKey(0, 0))->clone(), LayoutKey(5, 0));
    inner.pInstance->setUnitW(MU::UnitPx, LayoutKey(5, 0));
    // 100 px is below the breakpoint at 300, so in this layout the instance fits the symbol's
    // layout 1 while the symbol stands on 2. Without that mismatch the checks below would pass
    // even if the setter changed the symbol.
    inner.pInstance->setSizeW(100, LayoutKey(5, 0));
    const QByteArray baSaved = inner.saved();
    inner.pInstance->setCurrentLayoutID(LayoutKey(5, 0));
    QCOMPARE(inner.saved(), baSaved);
    inner.pInstance->setCurrentLayoutID(LayoutKey(0, 0));
    QCOMPARE(inner.saved(), baSaved);

    // Listening, the instance asks for the layout that fits it there.
    MUSymbolLayoutAsks asks;
    // The same switch as before, but now with an MUSymbolLayoutAsks object alive to collect the
    // request.
    inner.pInstance->setCurrentLayoutID(LayoutKey(5, 0));
    const QList<MUSymbolLayoutAsks::Ask> lsAsks = asks.take();
    QCOMPARE(lsAsks.size(), 1);
    QCOMPARE(lsAsks.first().pSymbol, inner.pInner);
    QCOMPARE(lsAsks.first().layout, LayoutKey(1, 0));
    // The request is only reported: the symbol stays on layout 2 until something acts on it.
    QCOMPARE(inner.saved(), baSaved);
}

// A symbol that holds an instance of itself (a hand-edited or pasted file)
// follows once in a command, not around the loop without end.
void TestStageActions::selfContainingSymbolFollowsOnce()
{
    LayoutFixture f;
    InnerSymbol inner;
    QVERIFY(inner.build(f));
    inner.pInner->setCurrentLayoutId(LayoutKey(1, 0));
    inner.pInner->setResourceManager(f.document.getResourceManager());
    auto *pSelf = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
    // Sharing the outer instance's resource is what closes the loop: the symbol's own scene now
    // holds an instance of that same symbol.
    pSelf->setSymbolResource(inner.pInstance->getSymbolResource());
    MUScene *pInnerScene = new MUScene();
    pInnerScene->initDefault();
    inner.pInner->getSceneManager()->addScene(pInnerScene, -1);
    pInnerScene->addElement(pSelf, -1, nullptr);
    pSelf->setSizeW(100);

    std::unique_ptr<MUCommand> pCommand(
        f.command({f.action(59, {new MUCmdParam(f.symbol(), false), new MUCmdParam(700)})}));
    // Has to be set before the redo that prints the warning. It also makes the warning required,
    // as Qt Test fails a test whose ignored message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("instance of itself"));
    pCommand->redo();
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(2, 0));
    // The width action and a single layout action: 700 makes the outer instance 350 px wide, which
    // asks for layout 2 once.
    QCOMPARE(pCommand->getActions().size(), 2);
    pCommand->undo();
    QCOMPARE(inner.pInner->getCurrentLayoutId(true), LayoutKey(1, 0));
}

void TestStageActions::addBreakpointKeepsItsId()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    QCOMPARE(f.breakpoints()->getNextId(), 5);
    // Direction 0 is horizontal and 375 is the size; the last 0 is a placeholder that the first
    // redo overwrites with the new id.
    std::unique_ptr<MUCommandAction> pAction(f.action(89, fourParams(f.symbol(), 0, 375, 0)));
    pAction->redo();
    // The list is ordered by size, not by id, so 5 lands between 1 and 2.
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {5, 375}, {2, 768}}));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 5);
    pAction->undo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}}));
    pAction->redo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {5, 375}, {2, 768}}));
    // Next id is 6, not 7: the second redo reused the 5 kept in slot 3 instead of drawing a new
    // id. Layout keys are made of these ids, so a changed id would no longer match them.
    QCOMPARE(f.breakpoints()->getNextId(), 6);
    // Any direction other than 0 is vertical.
    std::unique_ptr<MUCommandAction> pVertical(f.action(89, fourParams(f.symbol(), 7, 300, 0)));
    pVertical->redo();
    QCOMPARE(f.breakpoints()->getVBreakpoints(), (Breakpoints{{3, 0}, {6, 300}, {4, 600}}));
}

void TestStageActions::addExistingSizeAddsNothing()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    std::unique_ptr<MUCommandAction> pAction(f.action(89, fourParams(f.symbol(), 0, 768, 0)));
    pAction->redo();
    // The -1 tells undo that nothing was added; otherwise it would take away the 768 breakpoint
    // that was there before.
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), -1);
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}}));
    pAction->undo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}}));
}

void TestStageActions::removeBreakpointRestoresId()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    // Direction 1, size 600 and the id 4 that addGrid() gave to it.
    std::unique_ptr<MUCommandAction> pAction(f.action(90, fourParams(f.symbol(), 1, 600, 4)));
    pAction->redo();
    QCOMPARE(f.breakpoints()->getVBreakpoints(), (Breakpoints{{3, 0}}));
    pAction->undo();
    QCOMPARE(f.breakpoints()->getVBreakpoints(), (Breakpoints{{3, 0}, {4, 600}}));
    // The breakpoint came back under its old id, so the counter has not moved.
    QCOMPARE(f.breakpoints()->getNextId(), 5);
    pAction->redo();
    QCOMPARE(f.breakpoints()->getVBreakpoints(), (Breakpoints{{3, 0}}));
}

void TestStageActions::breakpointSize()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    f.breakpoints()->addHorizontal(1024, -1);
    // Here slot 2 is the id and slot 3 the new size, the reverse of actions 89 and 90.
    std::unique_ptr<MUCommandAction> pAction(f.action(91, fourParams(f.symbol(), 0, 5, 2000)));
    pAction->redo();
    // Changed in place: the list is not re-sorted.
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}, {5, 2000}}));
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 1024);
    // 900 passes the neighbour's 768, yet id 1 stays first. The change to 2000 alone could not
    // show this, as 5 would be last in a sorted list too.
    std::unique_ptr<MUCommandAction> pInPlace(f.action(91, fourParams(f.symbol(), 0, 1, 900)));
    pInPlace->redo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 900}, {2, 768}, {5, 2000}}));
    pInPlace->undo();
    pAction->undo();
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}, {5, 1024}}));
    // A missing id stores -1 and changes nothing.
    std::unique_ptr<MUCommandAction> pMissing(f.action(91, fourParams(f.symbol(), 0, 42, 10)));
    pMissing->redo();
    QCOMPARE(pMissing->m_lsParams.at(3)->getAsInt(), -1);
    QCOMPARE(f.breakpoints()->getHBreakpoints(), (Breakpoints{{1, 0}, {2, 768}, {5, 1024}}));
}

void TestStageActions::currentLayout()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    f.addLayout(LayoutKey(2, 4), 0.25);
    std::unique_ptr<MUCommandAction> pAction(f.action(92, fourParams(f.symbol(), 2, 4, 0)));
    // Slot 3 of this action is a flag, so the integer from fourParams() is replaced by a bool.
    pAction->m_lsParams[3]->setValue(true);
    pAction->redo();
    QVERIFY(f.breakpoints()->isResponsiveMode());
    QCOMPARE(f.breakpoints()->getCurrentId(false), LayoutKey(2, 4));
    // The scenes show the new layout.
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(2, 4));
    QCOMPARE(f.pTimeline->getLayoutID(), LayoutKey(2, 4));
    // Slots 1 to 3 now hold the state before the run, key (0, 0) with Responsive off, which undo
    // puts back.
    QCOMPARE(pAction->m_lsParams.at(1)->getAsInt(), 0);
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 0);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsBool(), false);
    pAction->undo();
    QVERIFY(!f.breakpoints()->isResponsiveMode());
    QCOMPARE(f.breakpoints()->getCurrentId(false), LayoutKey(0, 0));
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(0, 0));
}

void TestStageActions::currentLayoutKeepsStoredKeyWhenOff()
{
    LayoutFixture f;
    addGrid(f.breakpoints());
    // Stores a key while Responsive is off: the manager remembers (2, 3), but the scenes go on
    // showing the base layout.
    f.breakpoints()->setCurrentId(LayoutKey(2, 3));
    std::unique_ptr<MUCommandAction> pAction(f.action(92, fourParams(f.symbol(), 1, 4, 0)));
    pAction->m_lsParams[3]->setValue(true);
    pAction->redo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(1, 4));
    pAction->undo();
    QVERIFY(!f.breakpoints()->isResponsiveMode());
    // Passing false reads the stored key even with the mode off, so this checks that undo restored
    // (2, 3) and not just the base layout on show.
    QCOMPARE(f.breakpoints()->getCurrentId(false), LayoutKey(2, 3));
    QCOMPARE(f.pScene->getCurrentLayoutID(), LayoutKey(0, 0));
}

// Between runs the author switches Responsive or shows another layout, as
// the toolbar and the Breakpoints panel do outside the history: the undo
// shows the layout the action replaced but keeps the author's mode, and the
// redo gives back what the author had chosen.
void TestStageActions::currentLayoutKeepsTheAuthorsChoiceSince_data()
{
    QTest::addColumn<bool>("bResponsiveSince");
    QTest::addColumn<LayoutKey>("keySince");
    QTest::addColumn<bool>("bResponsiveUndone");

    QTest::newRow("Responsive off") << false << LayoutKey(2, 4) << false;
    // Traced: the action goes from (1, 4) to (2, 4), the author picks (1, 3), undo shows (1, 4),
    // and redo shows (1, 3) rather than the action's first target (2, 4).
    QTest::newRow("another layout") << true << LayoutKey(1, 3) << true;
    QTest::newRow("another layout, Responsive off") << false << LayoutKey(1, 3) << false;
}

void TestStageActions::currentLayoutKeepsTheAuthorsChoiceSince()
{
    QFETCH(bool, bResponsiveSince);
    QFETCH(LayoutKey, keySince);
    QFETCH(bool, bResponsiveUndone);

    LayoutFixture f;
    addGrid(f.breakpoints());
    f.symbol()->setCurrentLayoutId(LayoutKey(1, 4));
    // Responsive is on before the action as well, so the action changes only the layout and any
    // later change of mode is the author's.
    f.symbol()->setResponsiveMode(true);
    std::unique_ptr<MUCommandAction> pAction(f.action(92, fourParams(f.symbol(), 2, 4, 0)));
    pAction->m_lsParams[3]->setValue(true);
    pAction->redo();
    QCOMPARE(f.breakpoints()->getCurrentId(true), LayoutKey(2, 4));

    f.symbol()->setCurrentLayoutId(keySince);
    f.symbol()->setResponsiveMode(bResponsiveSince);
    pAction->undo();
    QCOMPARE(f.breakpoints()->isResponsiveMode(), bResponsiveUndone);
    QCOMPARE(f.breakpoints()->getCurrentId(false), LayoutKey(1, 4));
    pAction->redo();
    QCOMPARE(f.breakpoints()->isResponsiveMode(), bResponsiveSince);
    QCOMPARE(f.breakpoints()->getCurrentId(false), keySince);
    // With Responsive off the scenes show the base layout, whatever key is stored.
    QCOMPARE(f.pScene->getCurrentLayoutID(), bResponsiveSince ? keySince : LayoutKey(0, 0));
    // Nothing chosen in between: the two runs swap as before.
    pAction->undo();
    QCOMPARE(f.breakpoints()->isResponsiveMode(), bResponsiveUndone);
    QCOMPARE(f.breakpoints()->getCurrentId(false), LayoutKey(1, 4));
}

void TestStageActions::withoutSymbolNothingChanges_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<bool>("bOtherKind");
    for (int nId : {89, 90, 91, 92}) {
        QTest::addRow("%d null symbol", nId) << nId << false;
        QTest::addRow("%d not a symbol", nId) << nId << true;
    }
}

void TestStageActions::withoutSymbolNothingChanges()
{
    QFETCH(int, nId);
    QFETCH(bool, bOtherKind);
    LayoutFixture f;
    addGrid(f.breakpoints());
    const QJsonObject joBefore = savedProject(f.document);
    QList<MUCmdParam *> lsParams = fourParams(nullptr, 0, 768, 2);
    // Slot 0 then holds a scene element instead of a null pointer, so the action has to check the
    // kind of the value and not only whether it is null.
    if (bOtherKind)
        lsParams[0]->setValue(static_cast<MUElement *>(f.pScene), false);
    std::unique_ptr<MUCommandAction> pAction(f.action(nId, lsParams));
    pAction->redo();
    pAction->undo();
    QCOMPARE(savedProject(f.document), joBefore);
    // The slots keep their input as well: a run that does nothing must not leave a made-up old
    // value for the opposite run.
    QCOMPARE(pAction->m_lsParams.at(2)->getAsInt(), 768);
    QCOMPARE(pAction->m_lsParams.at(3)->getAsInt(), 2);
}

void TestStageActions::everyIdRoundTrips_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<int>("n1");
    QTest::addColumn<int>("n2");
    QTest::addColumn<int>("n3");
    // Stage sizes use n1 alone; the other rows fill slots 1 to 3 in the order their action
    // expects, with ids from addGrid().
    QTest::newRow("59") << 59 << 500 << 0 << 0;
    QTest::newRow("60") << 60 << 480 << 0 << 0;
    QTest::newRow("89") << 89 << 1 << 300 << 0;
    QTest::newRow("90") << 90 << 0 << 768 << 2;
    QTest::newRow("91") << 91 << 1 << 4 << 700;
    QTest::newRow("92") << 92 << 2 << 4 << 1;
}

void TestStageActions::everyIdRoundTrips()
{
    QFETCH(int, nId);
    QFETCH(int, n1);
    QFETCH(int, n2);
    QFETCH(int, n3);
    // Each flag gets a fresh fixture, so the ids start again from 1 to 4 and the next-id check
    // below holds in both passes.
    for (int nFlags : {int(DestroyDone), int(DestroyUndone)}) {
        LayoutFixture f;
        addGrid(f.breakpoints());
        QList<MUCmdParam *> lsParams = nId <= 60 ? QList<MUCmdParam *>{new MUCmdParam(f.symbol(), false),
                                                                        new MUCmdParam(n1)}
                                                 : fourParams(f.symbol(), n1, n2, n3);
        if (nId == 92)
            lsParams[3]->setValue(true);
        MUCommand *pCommand = f.command({f.action(nId, lsParams)});
        // Done before the round trip so that the counter stands at 6 throughout it; otherwise it
        // would be 5 before the first redo and 6 after the undo, and the two states could not
        // match.
        if (nId == 89) {
            // The first run takes the next id, which stays used up.
            pCommand->redo();
            pCommand->undo();
            QCOMPARE(f.breakpoints()->getNextId(), 6);
        }
        // An empty string means that the round trip matched; otherwise QCOMPARE prints the
        // returned text as the failure.
        QCOMPARE(checkRedoUndoRedo(f.document, pCommand, nFlags), QString());
    }
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file,
// where its meta-object code must be compiled in.
MUREL_TEST(TestStageActions)
#include "tst_stageactions.moc"
