/*
 * Checks the actions that MUCommand's builder methods put together for opening or leaving a
 * symbol, resizing its container and adding a resource, and then what running and undoing them
 * does to the document. A test sets up a SymbolFixture, lets a builder fill a fresh command, and
 * compares the text that describe() makes of the action list with the expected lines. After that
 * most tests call redo() and undo() on the command directly and read the state back from the
 * document. Building, running and undoing are kept apart because some actions have already taken
 * effect when the builder returns, while others must wait for the first redo.
 */
#include "testregistry.h"

#include "../core/commandfixture.h"

#include "commands/muupdateviewinfo.h"
#include "model/document/editsymbolevent.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muotherresource.h"

#include <QtTest>

namespace {

// A project whose scene holds instances of one symbol; the symbol's stage
// is 300 by 200.
struct SymbolFixture {
    // Members are destroyed in reverse order, so the document goes before the temporary directory
    // its symbol was created in.
    QTemporaryDir dir;
    MUDocument document;
    MUScene *pScene = nullptr;
    MUSymbol *pSymbol = nullptr;
    MUResource *pResource = nullptr;

    // When addSymbol() fails, pSymbol and pResource stay null and the size is not set. Tests that
    // need the symbol therefore check f.pSymbol before anything else.
    SymbolFixture()
    {
        pScene = new MUScene();
        pScene->initDefault();
        document.getSceneManager()->addScene(pScene, -1);
        pScene->setSelected(true);
        pSymbol = addSymbol(document, dir, QStringLiteral("star.sym"));
        if (!pSymbol)
            return;
        pSymbol->setWidth(300);
        pSymbol->setHeight(200);
        pResource = document.getResourceManager()->getResourceForSymbol(pSymbol);
    }

    // Puts the instance into the project's scene, not into a scene of the symbol. The sizes are
    // doubles so that a test can pass fractions and see how the builder turns them into whole
    // pixels.
    MUSymbolElement *instance(double dWidth, double dHeight, MUResource *pOf)
    {
        auto *pInstance = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
        pScene->addElement(pInstance, -1, nullptr);
        pInstance->setSymbolResource(pOf);
        pInstance->setSizeW(dWidth);
        pInstance->setSizeH(dHeight);
        return pInstance;
    }

    // Each call gives a new command that is on no undo stack. The caller owns it and runs redo()
    // and undo() itself.
    MUCommand *command() { return new MUCommand(&document, QStringLiteral("Symbol"), nullptr, nullptr); }
};

// "59 320", "62 3 -1", "92 0 0 true", "39", "48 pic_1", "49 true".
QStringList describe(MUCommand &command)
{
    // Turns each action into one line: its id, the parameters worth comparing, and " skip" when
    // the first redo is to pass it over. For 59 and 60 parameter 0 is the symbol, so only the size
    // in parameter 1 is printed. An id without a case gives the bare number, as in "7" or "39", so
    // a change in its parameters goes unnoticed here.
    QStringList ls;
    for (MUCommandAction *pAction : command.getActions()) {
        const QList<MUCmdParam *> &lsParams = pAction->m_lsParams;
        QString strLine = QString::number(pAction->m_nActionId);
        switch (pAction->m_nActionId) {
        case 59:
        case 60:
            strLine += QStringLiteral(" %1").arg(lsParams.at(1)->getAsInt());
            break;
        // The symbol to open comes first, then the one being left; -1 stands for the document
        // itself. Entering a symbol whose resource id is 3 gives "62 3 -1", and leaving it gives
        // "62 -1 3".
        case 62:
            strLine += QStringLiteral(" %1 %2").arg(lsParams.at(0)->getAsInt()).arg(lsParams.at(1)->getAsInt());
            break;
        case 92:
            strLine += QStringLiteral(" %1 %2 %3")
                           .arg(lsParams.at(1)->getAsInt())
                           .arg(lsParams.at(2)->getAsInt())
                           .arg(lsParams.at(3)->getAsBool() ? "true" : "false");
            break;
        case 48:
            strLine += QStringLiteral(" ") + lsParams.at(1)->getAsString();
            break;
        case 49:
            strLine += lsParams.at(1)->getAsBool() ? QStringLiteral(" true") : QStringLiteral(" false");
            break;
        default:
            break;
        }
        // Marks actions whose effect is already in place when the command is built.
        if (pAction->skipFirstRedo)
            strLine += QStringLiteral(" skip");
        ls << strLine;
    }
    return ls;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name. As this Q_OBJECT class is defined in a .cpp file, its moc output has to
// be included at the end of the file.
class TestEditSymbolBuilders : public QObject
{
    Q_OBJECT
private slots:
    void enterAndLeave();
    void enterTakesInstanceSize_data();
    void enterTakesInstanceSize();
    void leavingIgnoresInstancesWithoutSymbol();
    void enterSelectsTheFirstSceneWhenNoneIs();
    void editSymbolEventSelectsThroughTheCommand();
    void containerSize_data();
    void containerSize();
    void addImageWithTakenName();
    void addScriptStartsExcluded();
};

void TestEditSymbolBuilders::enterAndLeave()
{
    SymbolFixture f;
    QVERIFY(f.pSymbol);
    const QString strId = QString::number(f.pResource->getId());
    MUCommand *pEnter = f.command();
    pEnter->createActionsForChangeCurrentSymbol(f.pSymbol);
    // The scene holds no instance of the symbol, so there is no size to take over and the switch
    // is the only action.
    QCOMPARE(describe(*pEnter), (QStringList{"62 " + strId + " -1"}));
    pEnter->redo();
    QCOMPARE(f.document.getCurrentSymbol(), f.pSymbol);

    MUCommand *pLeave = f.command();
    pLeave->createActionsForChangeCurrentSymbol(&f.document);
    QCOMPARE(describe(*pLeave), (QStringList{"62 -1 " + strId}));
    pLeave->redo();
    QCOMPARE(f.document.getCurrentSymbol(), static_cast<MUSymbol *>(&f.document));
    // The newer command is undone first: undoing the leave returns to the symbol, and only then
    // does undoing the enter return to the document.
    pLeave->undo();
    QCOMPARE(f.document.getCurrentSymbol(), f.pSymbol);
    pEnter->undo();
    QCOMPARE(f.document.getCurrentSymbol(), static_cast<MUSymbol *>(&f.document));
    delete pLeave;
    delete pEnter;
}

// Fractions are dropped before the size is compared with the symbol's stage of 300 by 200. For the
// first instance 320.7 becomes 320 and gives "59 320", while 200.2 becomes 200, equals the present
// height and gives no action 60. The second one becomes 150 by 90 and differs in both.
void TestEditSymbolBuilders::enterTakesInstanceSize_data()
{
    QTest::addColumn<int>("nSelected");
    QTest::addColumn<QStringList>("lsSize");
    // Instances: 320.7 x 200.2, then 150.9 x 90.1; a div between them.
    QTest::newRow("first selected") << 0 << QStringList{"59 320"};
    // -1 selects no instance. The one added last then decides, which gives the same lines as
    // selecting it.
    QTest::newRow("none selected, the later one") << -1 << QStringList{"59 150", "60 90"};
    QTest::newRow("second selected") << 1 << QStringList{"59 150", "60 90"};
}

void TestEditSymbolBuilders::enterTakesInstanceSize()
{
    QFETCH(int, nSelected);
    QFETCH(QStringList, lsSize);
    SymbolFixture f;
    QVERIFY(f.pSymbol);
    QList<MUSymbolElement *> lsInstances{f.instance(320.7, 200.2, f.pResource)};
    // An element of another type stands between the instances, so the builder has to pass over it
    // when it looks for them.
    f.pScene->addElement(MUElementFactory::createElement(MU::ElementDiv), -1, nullptr);
    lsInstances << f.instance(150.9, 90.1, f.pResource);
    if (nSelected >= 0)
        lsInstances.at(nSelected)->setSelected(true);
    MUCommand *pCommand = f.command();
    pCommand->createActionsForChangeCurrentSymbol(f.pSymbol);
    // The size actions come ahead of the switch, so the symbol already has its new size when it
    // becomes current.
    QCOMPARE(describe(*pCommand), lsSize + QStringList{QStringLiteral("62 %1 -1").arg(f.pResource->getId())});
    // Building changes nothing.
    QCOMPARE(f.pSymbol->getWidth(), 300);
    pCommand->redo();
    // Only row 0 takes 320; both -1 and 1 end at the second instance's 150.
    QCOMPARE(f.pSymbol->getWidth(), nSelected == 0 ? 320 : 150);
    QCOMPARE(f.document.getCurrentSymbol(), f.pSymbol);
    pCommand->undo();
    QCOMPARE(f.pSymbol->getWidth(), 300);
    // In the first row the height was never changed, in the others it comes back from 90; either
    // way it must read 200.
    QCOMPARE(f.pSymbol->getHeight(), 200);
    QCOMPARE(f.document.getCurrentSymbol(), static_cast<MUSymbol *>(&f.document));
    delete pCommand;
}

// Leaves a symbol whose own scene holds a symbol element with no resource set. Such an element
// must not be matched with the document, although the document has no symbol resource either.
void TestEditSymbolBuilders::leavingIgnoresInstancesWithoutSymbol()
{
    SymbolFixture f;
    QVERIFY(f.pSymbol);
    MUSceneManager *pInner = f.pSymbol->getSceneManager();
    auto *pInnerScene = new MUScene();
    pInnerScene->initDefault();
    pInner->addScene(pInnerScene, -1);
    pInnerScene->setSelected(true);
    // Enters the symbol directly, without a command, so that only the way back is under test.
    f.document.setCurrentSymbol(f.pSymbol);
    // An instance that lost its symbol is no instance of the project.
    auto *pOrphan = static_cast<MUSymbolElement *>(MUElementFactory::createElement(MU::ElementSymbol));
    pInnerScene->addElement(pOrphan, -1, nullptr);
    // 50 by 40 differs from the document's stage, so taking this size over would add size actions
    // to the list compared below.
    pOrphan->setSizeW(50);
    pOrphan->setSizeH(40);
    QScopedPointer<MUCommand> pCommand(f.command());
    pCommand->createActionsForChangeCurrentSymbol(&f.document);
    QCOMPARE(describe(*pCommand), (QStringList{QStringLiteral("62 -1 %1").arg(f.pResource->getId())}));
}

// Two scenes in the symbol, neither selected.
static QList<MUScene *> addUnselectedScenes(MUSymbol *pSymbol)
{
    // Keeps the order of adding, so first() is the scene that entering the symbol is expected to
    // select.
    QList<MUScene *> lsScenes;
    for (int i = 0; i < 2; ++i) {
        auto *pScene = new MUScene();
        pScene->initDefault();
        pSymbol->getSceneManager()->addScene(pScene, -1);
        lsScenes << pScene;
    }
    return lsScenes;
}

void TestEditSymbolBuilders::enterSelectsTheFirstSceneWhenNoneIs()
{
    SymbolFixture f;
    QVERIFY(f.pSymbol);
    const QList<MUScene *> lsScenes = addUnselectedScenes(f.pSymbol);
    // The precondition of the test: with no scene selected, the symbol has no current scene.
    QVERIFY(!f.pSymbol->getSceneManager()->getCurrentScene());
    QScopedPointer<MUCommand> pEnter(f.command());
    pEnter->createActionsForChangeCurrentSymbol(f.pSymbol);
    // Action 7 selects the scene and comes before the switch, so the symbol has a current scene by
    // the time it is opened.
    QCOMPARE(describe(*pEnter), (QStringList{"7", QStringLiteral("62 %1 -1").arg(f.pResource->getId())}));
    // Building changes nothing; the run selects, its undo takes it back.
    QVERIFY(!lsScenes.first()->isSelected());
    pEnter->redo();
    QCOMPARE(f.pSymbol->getSceneManager()->getCurrentScene(), lsScenes.first());
    QVERIFY(!lsScenes.last()->isSelected());
    pEnter->undo();
    QVERIFY(!f.pSymbol->getSceneManager()->getCurrentScene());

    // A symbol that has its scene selected keeps it.
    lsScenes.last()->setSelected(true);
    // The selected scene is the second one here, so a builder that went for the first scene
    // regardless would add action 7 again.
    QScopedPointer<MUCommand> pAgain(f.command());
    pAgain->createActionsForChangeCurrentSymbol(f.pSymbol);
    QCOMPARE(describe(*pAgain), (QStringList{QStringLiteral("62 %1 -1").arg(f.pResource->getId())}));
}

// A symbol opened from the Resources panel (an EditSymbolEvent) has its
// first scene selected by the command that opens it, announced to the
// views, and nothing marked: the selection is view state.
void TestEditSymbolBuilders::editSymbolEventSelectsThroughTheCommand()
{
    SymbolFixture f;
    QVERIFY(f.pSymbol);
    const QList<MUScene *> lsScenes = addUnselectedScenes(f.pSymbol);
    QList<QPair<int, MUScene *>> lsAnnounced;
    // The slot records only the scene selections, since opening the symbol may announce other
    // changes through the same signal. The cast relies on dataChanged carrying an
    // MUUpdateViewInfo.
    connect(&f.document, &IDocument::dataChanged, this, [&](QObject *pObject) {
        auto *pInfo = static_cast<MUUpdateViewInfo *>(pObject);
        if (pInfo->cmd == MUCommandAction::SelectScene)
            lsAnnounced << qMakePair(pInfo->cmd, pInfo->params->at(0)->getAsScene());
    });
    EditSymbolEvent event(f.pResource->getId());
    // sendEvent() delivers before it returns and does not take the event over, so the event can
    // live on the stack and the results can be checked right away.
    QCoreApplication::sendEvent(&f.document, &event);
    QCOMPARE(f.document.getCurrentSymbol(), f.pSymbol);
    QCOMPARE(f.pSymbol->getSceneManager()->getCurrentScene(), lsScenes.first());
    // Comparing the whole list also fails when the selection is announced twice.
    QCOMPARE(lsAnnounced, (QList<QPair<int, MUScene *>>{{int(MUCommandAction::SelectScene), lsScenes.first()}}));
    QVERIFY(!f.document.isModified());
}

// A size action appears only for a side that changes. At 500 by 600 the height stays, so there is
// "59 500" but no action 60. Going from 800 to 500 passes the breakpoint at 600, which adds "92 0
// 0 true" for layout (0,0); 700 stays above it and adds nothing, and without responsive mode the
// breakpoint has no effect.
void TestEditSymbolBuilders::containerSize_data()
{
    QTest::addColumn<bool>("bResponsive");
    QTest::addColumn<int>("nWidth");
    QTest::addColumn<int>("nHeight");
    QTest::addColumn<QStringList>("lsExpected");
    // Stage 800 x 600, breakpoint at 600 px wide, layout (1,0) shown.
    QTest::newRow("same size") << true << 800 << 600 << QStringList();
    QTest::newRow("within the layout") << true << 700 << 500 << QStringList{"59 700", "60 500"};
    QTest::newRow("across the breakpoint") << true << 500 << 600 << QStringList{"59 500", "92 0 0 true"};
    QTest::newRow("not responsive") << false << 500 << 600 << QStringList{"59 500"};
}

void TestEditSymbolBuilders::containerSize()
{
    QFETCH(bool, bResponsive);
    QFETCH(int, nWidth);
    QFETCH(int, nHeight);
    QFETCH(QStringList, lsExpected);
    SymbolFixture f;
    f.document.setWidth(800);
    f.document.setHeight(600);
    // Gives the breakpoint at 600 px the id 1, which is the first half of LayoutKey(1, 0) below.
    f.document.getBreakpointManager()->addHorizontal(600, 1);
    f.document.setResponsiveMode(bResponsive);
    if (bResponsive)
        f.document.setCurrentLayoutId(LayoutKey(1, 0));
    MUCommand *pCommand = f.command();
    pCommand->createActionsToUpdateContainerSizeAndCurrentBreakpoint(&f.document, nWidth, nHeight);
    // A null symbol must add nothing: the comparison that follows expects just the actions of the
    // first call.
    pCommand->createActionsToUpdateContainerSizeAndCurrentBreakpoint(nullptr, nWidth, nHeight);
    QCOMPARE(describe(*pCommand), lsExpected);
    // For an unchanged size the command is empty, and the first() below must not be called on an
    // empty list.
    if (lsExpected.isEmpty()) {
        delete pCommand;
        return;
    }
    // The document is itself an MUSymbol, and the size action has to name it as its target.
    QCOMPARE(pCommand->getActions().first()->m_lsParams.at(0)->getAsSymbol(), static_cast<MUSymbol *>(&f.document));
    pCommand->redo();
    QCOMPARE(f.document.getWidth(), nWidth);
    QCOMPARE(f.document.getHeight(), nHeight);
    // The layout shown after the run must be the one that belongs to the new size: (1,0) at 700
    // px, (0,0) at 500 px.
    if (bResponsive)
        QCOMPARE(f.document.getCurrentLayoutId(true), f.document.getBreakpointManager()->getBreakpointBySize(nWidth, nHeight));
    pCommand->undo();
    QCOMPARE(f.document.getWidth(), 800);
    QCOMPARE(f.document.getHeight(), 600);
    if (bResponsive)
        QCOMPARE(f.document.getCurrentLayoutId(true), LayoutKey(1, 0));
    // By now the command has run and been undone once, so the helper starts from the original
    // state. The test neither uses nor deletes the command after handing it over.
    const QString strError = checkRedoUndoRedo(f.document, pCommand, DestroyUndone);
    QVERIFY2(strError.isEmpty(), qPrintable(strError));
}

void TestEditSymbolBuilders::addImageWithTakenName()
{
    SymbolFixture f;
    addResource(f.document, QStringLiteral("pic"));
    // Already put into the project by the caller, under a taken name.
    MUResource *pImage = addResource(f.document, QStringLiteral("pic"));
    MUCommand *pCommand = f.command();
    // The builder renames the image at once, so the new name can be read before any redo.
    pCommand->createActionsForAddResource(pImage, true);
    const QString strNew = pImage->getName();
    QVERIFY(strNew != QStringLiteral("pic"));
    // Asking for a valid name on behalf of this image returns the name unchanged, which shows that
    // no other resource holds it.
    QCOMPARE(strNew, f.document.getResourceManager()->getValidResourceName(strNew, pImage));
    QCOMPARE(describe(*pCommand), (QStringList{"39 skip", "48 " + strNew + " skip"}));
    // Both actions skip this first redo, so the state made by the caller and the builder must
    // simply remain.
    pCommand->redo();
    QVERIFY(!pImage->isDeleted());
    QCOMPARE(pImage->getName(), strNew);
    // Undo marks the image as deleted but keeps the object, so pImage can still be read and the
    // next redo can bring it back.
    pCommand->undo();
    QVERIFY(pImage->isDeleted());
    // This second redo is the first one that really carries out both actions.
    pCommand->redo();
    QVERIFY(!pImage->isDeleted());
    QCOMPARE(pImage->getName(), strNew);
    delete pCommand;
}

void TestEditSymbolBuilders::addScriptStartsExcluded()
{
    SymbolFixture f;
    auto *pScript = new MUOtherResource();
    pScript->setType(MUResource::ResourceJs);
    pScript->setResourceType(MUOtherResource::JsFile);
    pScript->setName(QStringLiteral("tools"));
    f.document.getResourceManager()->addResource(pScript);
    QVERIFY(pScript->isIncludeResource());
    MUCommand *pCommand = f.command();
    pCommand->createActionsForAddResource(pScript, true);
    // Adding the script skips the first redo, but including it does not: the builder has switched
    // the flag off, and "49 true" is what turns it on. The name was free, so there is no action
    // 48.
    QCOMPARE(describe(*pCommand), (QStringList{"39 skip", "49 true"}));
    QCOMPARE(pScript->getName(), QStringLiteral("tools"));
    QVERIFY(!pScript->isIncludeResource());
    pCommand->redo();
    QVERIFY(pScript->isIncludeResource());
    // Takes back both parts: the script is excluded again, as the builder left it, and marked as
    // deleted.
    pCommand->undo();
    QVERIFY(!pScript->isIncludeResource());
    QVERIFY(pScript->isDeleted());
    pCommand->redo();
    QVERIFY(pScript->isIncludeResource());
    QVERIFY(!pScript->isDeleted());
    delete pCommand;
}

MUREL_TEST(TestEditSymbolBuilders)
#include "tst_symbolbuilders.moc"
