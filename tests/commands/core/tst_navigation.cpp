/*
 * Checks that a submitted command remembers the place of editing (symbol stack, selected scenes,
 * their current timelines, selected elements) and that undo and a later redo bring it back before
 * the actions run. Fixture builds the scenes and submit() sends a command through submitCommand(),
 * which captures the place; a test then changes the selection and reads the messages of the next
 * run. Those of the restore are 43 for the symbol stack, 7 for a scene, 11 for a timeline and 33
 * for an element. Other tests drive MUNavigationContext directly, with a callback that records the
 * ids.
 */
#include "testregistry.h"

#include "commandfixture.h"
#include "commands/munavigationcontext.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelement.h"
#include "model/elements/muelementfactory.h"

#include <QtTest>

namespace {

MUElement *newDiv(MUElement *pParent, int nId)
{
    MUElement *pDiv = MUElementFactory::createElement(MU::ElementDiv);
    pDiv->setId(nId);
    pParent->addChild(pDiv, -1);
    return pDiv;
}

// A document with scenes A, B, C; B selected (the current scene) holds a
// group G with children X and Y, and Z beside it.
struct Fixture {
    MUDocument document;
    MUScene *pA = nullptr;
    MUScene *pB = nullptr;
    MUScene *pC = nullptr;
    MUElement *pG = nullptr;
    MUElement *pX = nullptr;
    MUElement *pY = nullptr;
    MUElement *pZ = nullptr;

    Fixture()
    {
        MUSceneManager *pManager = document.getSceneManager();
        // Loops over the addresses of the members so that each one receives its scene. Adding at
        // -1 appends, which gives the order A, B, C that the checks on scene order rely on.
        for (MUScene **ppScene : {&pA, &pB, &pC}) {
            *ppScene = new MUScene();
            (*ppScene)->initDefault();
            pManager->addScene(*ppScene, -1);
        }
        pB->setSelected(true);
        // The ids 1 to 4 identify the elements in the log, since the first parameter of message 33
        // carries the element id.
        pG = newDiv(pB, 1);
        pX = newDiv(pG, 2);
        pY = newDiv(pG, 3);
        pZ = newDiv(pB, 4);
    }

    // A command submitted with its context captured now; its only action
    // changes nothing, so every message besides 41 comes from the restore.
    MUCommand *submit()
    {
        // The undo stack keeps the command after submitCommand(), so callers use the returned
        // pointer but do not delete it.
        auto *pCommand = new MUCommand(&document, QString(), nullptr, nullptr);
        pCommand->addAction(newAction(82, {}));
        document.submitCommand(pCommand, true);
        return pCommand;
    }

    // Looks at scene B only, and lists children before their parent.
    QList<MUElement *> selected() const
    {
        QList<MUElement *> ls;
        getSelectedElementsAllLevels(pB->getChildren(), ls);
        return ls;
    }
};

// A missing entry reads as an undefined value, which toBool() and toInt() turn into false and 0.
QJsonValue valueAt(const LoggedMessage &message, int nIndex)
{
    return message.joForm.value("params").toArray().at(nIndex).toObject().value("value");
}

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void selectedElementsAllLevelsPutChildrenFirst();
    void captureRecordsThePlace();
    void firstRunRestoresNothing();
    void undoSelectsTheRecordedScenes();
    void undoRestoresElementSelection();
    void sameSelectionInOtherOrderSendsNothing();
    void undoRestoresCurrentTimeline();
    void destroyedObjectsAreSkipped();
    void elementsThatLeftTheSceneAreNotSelected();
    void goneSymbolsLeaveTheStack();
    void aCommandNeverSubmittedRestoresNothing();
    void redoAfterUndoRestoresElementSelection();
    void selectionTakenAsCapturedIsWalkedWhenScenesMoved();
};

void TestNavigation::selectedElementsAllLevelsPutChildrenFirst()
{
    Fixture f;
    f.pG->setSelected(true);
    f.pX->setSelected(true);
    f.pY->setSelected(true);
    QCOMPARE(f.selected(), (QList<MUElement *>{f.pX, f.pY, f.pG}));
    QList<MUElement *> lsOut{f.pZ};
    // The null entry is skipped, and the results are appended after what the list already held.
    getSelectedElementsAllLevels({f.pG, nullptr}, lsOut);
    QCOMPARE(lsOut, (QList<MUElement *>{f.pZ, f.pX, f.pY, f.pG}));
}

void TestNavigation::captureRecordsThePlace()
{
    Fixture f;
    f.pC->setSelected(true);
    f.pX->setSelected(true);
    f.pG->setSelected(true);
    MUNavigationContext context;
    QVERIFY(!context.isPresent());
    context.capture(&f.document);
    QVERIFY(context.isPresent());
    QVERIFY(context.getEditingSymbolStack().isEmpty());
    // Scenes come in document order, and the timelines below follow the same order, one for each
    // selected scene.
    QCOMPARE(context.getSelectedScenes(), (QList<MUScene *>{f.pB, f.pC}));
    QCOMPARE(context.getCurrentTimelines(),
             (QList<MUTimeline *>{f.pB->getTimelineManager()->getCurrentTimeline(),
                                  f.pC->getTimelineManager()->getCurrentTimeline()}));
    QCOMPARE(context.getSelectedElements(), (QList<MUElement *>{f.pX, f.pG}));

    // Without a current scene there are no elements.
    MUDocument empty;
    MUNavigationContext none;
    none.capture(&empty);
    QVERIFY(none.getSelectedScenes().isEmpty());
    QVERIFY(none.getSelectedElements().isEmpty());
}

void TestNavigation::firstRunRestoresNothing()
{
    Fixture f;
    f.pX->setSelected(true);
    MessageLog log(&f.document);
    MUCommand *pCommand = f.submit();
    QVERIFY(pCommand->hasNavigationContext());
    // The place was captured just before this run, so there is nothing to bring back and no
    // message comes ahead of 82.
    QCOMPARE(log.ids(), (QList<int>{82, 41}));
}

void TestNavigation::undoSelectsTheRecordedScenes()
{
    Fixture f;
    f.submit();
    f.pB->setSelected(false);
    f.pC->setSelected(true);
    MessageLog log(&f.document);
    f.document.getUndoStack()->undo();
    // One 7 for each scene whose flag differs from the capture: B goes back on and C off. A was
    // unselected at both times and sends nothing.
    QCOMPARE(log.ids(), (QList<int>{7, 7, 82, 41}));
    QVERIFY(f.pB->isSelected());
    QVERIFY(!f.pC->isSelected());
    // Scene order: B first, reported with the flag the run replaced.
    QCOMPARE(valueAt(log.messages().at(0), 1).toBool(), false);
    // C was selected until the restore, so its message carries true although C ends up unselected.
    QCOMPARE(valueAt(log.messages().at(1), 1).toBool(), true);
    for (const LoggedMessage &message : log.messages())
        QVERIFY(message.bUndo);
}

void TestNavigation::undoRestoresElementSelection()
{
    Fixture f;
    f.pX->setSelected(true);
    f.pY->setSelected(true);
    f.pG->setSelected(true);
    f.submit();
    f.pX->setSelected(false);
    f.pY->setSelected(false);
    f.pG->setSelected(false);
    f.pZ->setSelected(true);
    MessageLog log(&f.document);
    f.document.getUndoStack()->undo();
    QCOMPARE(log.ids(), (QList<int>{33, 33, 33, 33, 82, 41}));
    QList<int> lsIds;
    for (int i = 0; i < 4; ++i)
        lsIds.append(valueAt(log.messages().at(i), 0).toInt());
    // Z, id 4, is deselected first. Then the captured elements are selected in their recorded
    // order, children before parent: X, Y, G, which gives 2, 3, 1.
    QCOMPARE(lsIds, (QList<int>{4, 2, 3, 1}));
    QCOMPARE(f.selected(), (QList<MUElement *>{f.pX, f.pY, f.pG}));
    QVERIFY(!f.pZ->isSelected());
}

void TestNavigation::sameSelectionInOtherOrderSendsNothing()
{
    Fixture f;
    f.pX->setSelected(true);
    f.pZ->setSelected(true);
    MUNavigationContext context;
    // Walking the scene would list X before Z. The context holds them the other way round, so only
    // a comparison that ignores order finds no difference.
    context.set({}, {f.pB}, {f.pZ, f.pX});
    int nMessages = 0;
    context.restore(&f.document, [&nMessages](int, QList<MUCmdParam *> *) { ++nMessages; });
    QCOMPARE(nMessages, 0);
}

void TestNavigation::undoRestoresCurrentTimeline()
{
    Fixture f;
    MUTimelineManager *pManager = f.pB->getTimelineManager();
    MUTimeline *pMain = pManager->getCurrentTimeline();
    MUTimeline *pSecond = new MUTimeline(f.pB);
    pManager->addTimeline(pSecond, -1);
    pManager->setCurrentTimeline(pSecond);
    f.submit();
    pManager->setCurrentTimeline(pMain);
    MessageLog log(&f.document);
    f.document.getUndoStack()->undo();
    QCOMPARE(log.ids(), (QList<int>{11, 82, 41}));
    QCOMPARE(pManager->getCurrentTimeline(), pSecond);
}

void TestNavigation::destroyedObjectsAreSkipped()
{
    Fixture f;
    MUTimelineManager *pManager = f.pB->getTimelineManager();
    MUTimeline *pMain = pManager->getCurrentTimeline();
    MUTimeline *pSecond = new MUTimeline(f.pB);
    pManager->addTimeline(pSecond, -1);
    pManager->setCurrentTimeline(pSecond);
    f.pC->setSelected(true);
    f.pX->setSelected(true);
    f.submit();

    // The timeline, scene C and element X are destroyed after the capture.
    pManager->setCurrentTimeline(pMain);
    // Detaching first takes the timeline out of its manager, so the delete leaves no pointer to it
    // there. The captured context still refers to it, which is the case under test; scene C and
    // element X are treated the same way.
    pManager->detachTimeline(pSecond);
    delete pSecond;
    f.document.getSceneManager()->detachScene(f.pC);
    delete f.pC;
    f.pG->detachChild(f.pX);
    delete f.pX;
    f.pY->setSelected(true);

    MessageLog log(&f.document);
    f.document.getUndoStack()->undo();
    // Only Y is deselected; nothing is done for what is gone.
    QCOMPARE(log.ids(), (QList<int>{33, 82, 41}));
    // Id 3 is Y, selected after the capture and so the one difference the restore can still
    // settle.
    QCOMPARE(valueAt(log.messages().at(0), 0).toInt(), 3);
    QCOMPARE(pManager->getCurrentTimeline(), pMain);
    QVERIFY(f.selected().isEmpty());
}

void TestNavigation::elementsThatLeftTheSceneAreNotSelected()
{
    Fixture f;
    f.pZ->setSelected(true);
    f.submit();
    // Z is removed but kept alive (as the undo history keeps it).
    f.pB->detachChild(f.pZ);
    // Z now differs from the capture, so a restore that did not check whether Z is still in the
    // scene would select it and send a 33.
    f.pZ->setSelected(false);
    MessageLog log(&f.document);
    f.document.getUndoStack()->undo();
    QCOMPARE(log.ids(), (QList<int>{82, 41}));
    QVERIFY(!f.pZ->isSelected());
    // Once detached, Z no longer belongs to the scene, so the test frees it.
    delete f.pZ;
}

void TestNavigation::goneSymbolsLeaveTheStack()
{
    QTemporaryDir dir;
    Fixture f;
    MUSymbol *pKnown = addSymbol(f.document, dir, QStringLiteral("k.sym"));
    QVERIFY(pKnown);
    // This symbol is not added to the document's resources, unlike pKnown, and is deleted before
    // the restore while the captured stack still names it.
    auto *pForeign = new MUSymbol();
    QList<MUSymbol *> lsStack{pKnown, pForeign};
    f.document.setEditingSymbolStack(lsStack);

    MUNavigationContext context;
    context.capture(&f.document);
    QCOMPARE(context.getEditingSymbolStack(), lsStack);
    QList<MUSymbol *> lsRoot;
    f.document.setEditingSymbolStack(lsRoot);
    delete pForeign;

    QList<int> lsIds;
    context.restore(&f.document, [&lsIds](int nId, QList<MUCmdParam *> *pParams) {
        QVERIFY(pParams && pParams->isEmpty());
        lsIds.append(nId);
    });
    // value(0) gives 0 on an empty list, so a restore that sends nothing fails the comparison
    // instead of reading out of range.
    QCOMPARE(lsIds.value(0), 43);
    QCOMPARE(f.document.getEditingSymbolStack(), (QList<MUSymbol *>{pKnown}));
}

void TestNavigation::aCommandNeverSubmittedRestoresNothing()
{
    Fixture f;
    MUCommand command(&f.document, QString(), nullptr, nullptr);
    command.addAction(newAction(82, {}));
    // Running the command by hand bypasses submitCommand(), so no place is captured and later runs
    // leave the selection as they find it.
    command.redo();
    f.pZ->setSelected(true);
    f.pC->setSelected(true);
    MessageLog log(&f.document);
    command.undo();
    command.redo();
    QVERIFY(!command.hasNavigationContext());
    QCOMPARE(log.ids(), (QList<int>{82, 41, 82, 41}));
    QVERIFY(f.pZ->isSelected());
}

// Only the run right after the capture takes the selection as captured; a
// later redo brings it back.
void TestNavigation::redoAfterUndoRestoresElementSelection()
{
    Fixture f;
    f.pX->setSelected(true);
    f.submit();
    f.document.getUndoStack()->undo();
    f.pX->setSelected(false);
    f.pZ->setSelected(true);
    MessageLog log(&f.document);
    f.document.getUndoStack()->redo();
    // Z was not captured and is deselected, X was and is selected again: two messages 33 before
    // the action runs.
    QCOMPARE(log.ids(), (QList<int>{33, 33, 82, 41}));
    QCOMPARE(f.selected(), (QList<MUElement *>{f.pX}));
    QVERIFY(!f.pZ->isSelected());
}

// A selection said to be as captured is still compared when the restore
// moved the scenes first.
void TestNavigation::selectionTakenAsCapturedIsWalkedWhenScenesMoved()
{
    Fixture f;
    f.pX->setSelected(true);
    MUNavigationContext context;
    context.capture(&f.document);
    f.pC->setSelected(true);
    f.pX->setSelected(false);
    QList<int> lsIds;
    auto announce = [&lsIds](int nId, QList<MUCmdParam *> *) { lsIds.append(nId); };
    // The true says that the element selection is as captured and need not be compared.
    // Deselecting C sends a 7, which cancels that shortcut, so X is compared after all and
    // selected with a 33.
    context.restore(&f.document, announce, true);
    QCOMPARE(lsIds, (QList<int>{7, 33}));
    QVERIFY(f.pX->isSelected());

    // Nothing moved: the selection is taken as it stands.
    lsIds.clear();
    f.pX->setSelected(false);
    // The scenes already match, so the shortcut holds: X stays unselected and nothing is sent. The
    // call without the flag then compares the elements and selects X.
    context.restore(&f.document, announce, true);
    QVERIFY(lsIds.isEmpty());
    context.restore(&f.document, announce);
    QCOMPARE(lsIds, (QList<int>{33}));
}

MUREL_TEST(TestNavigation)
#include "tst_navigation.moc"
