/*
 * Runs a docked breakpoints panel against a real document and checks that the two stay in step.
 * The tests set up in a fixed order: a private settings store, an open document with its
 * breakpoints, the docked panel, then activation of the editor, which makes the panel show the
 * document. From there they select list rows, click the base layout button or change the document
 * directly, and read the result from the document, its undo stack and its modified flag. The
 * editor manager and the settings store are shared by the whole process, so the fixture objects
 * register themselves and withdraw again in reverse order at the end of each test.
 */
#include "panels/document/docpanelfixture.h"
#include "waits.h"

#include "commands/muconverttosymbol.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/musymbolelement.h"
#include "model/resources/muresourcemanager.h"
#include "panels/breakpoints/mubreakpointlistwidget.h"
#include "panels/breakpoints/mubreakpointspanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Asks for the selection, not for currentRow(), because a list widget keeps the two apart and a
// list can have a current row with nothing selected. Gives -1 when no row is selected.
int selectedRow(const QListWidget *pList)
{
    const QList<QListWidgetItem *> ls = pList->selectedItems();
    return ls.isEmpty() ? -1 : pList->row(ls.first());
}

} // namespace

class TestBreakpointsPanel : public QObject
{
    Q_OBJECT

    // Horizontal 0 (id 1), 600 (id 2), 900 (id 3); vertical 0 (id 4), 500 (id 5).
    static void addLayouts(MUDocument &document, bool bVertical)
    {
        // The lists show these in the same order, so row and id differ: horizontal row 1 is id 2
        // (600) and vertical row 1 is id 5 (500). Without vertical breakpoints the second half of
        // a layout pair is 0, as in (2, 0).
        MUBreakpointManager *pManager = document.getBreakpointManager();
        pManager->addHorizontal(0, 1);
        pManager->addHorizontal(600, 2);
        pManager->addHorizontal(900, 3);
        if (bVertical) {
            pManager->addVertical(0, 4);
            pManager->addVertical(500, 5);
        }
    }

    static MUBreakpointListWidget *list(MUBreakpointsPanel *pPanel, const char *pszName)
    {
        // Finds the widget by its object name, so the strings passed by the tests must stay equal
        // to the names the panel gives its children.
        return pPanel->findChild<MUBreakpointListWidget *>(QLatin1String(pszName));
    }
    static QPushButton *baseButton(MUBreakpointsPanel *pPanel)
    {
        return pPanel->findChild<QPushButton *>(QStringLiteral("m_pBaseLayoutButton"));
    }

private slots:
    void showsOnlyTheDirectionsThatHaveBreakpoints_data()
    {
        QTest::addColumn<int>("nLayouts"); // 0 none, 1 horizontal, 2 both
        QTest::newRow("none") << 0;
        QTest::newRow("horizontal only") << 1;
        QTest::newRow("both") << 2;
    }
    void showsOnlyTheDirectionsThatHaveBreakpoints()
    {
        QFETCH(int, nLayouts);
        PanelSettings settings;
        OpenDocument<> open;
        if (nLayouts > 0)
            addLayouts(open.document, nLayouts == 2);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        MUBreakpointsPanel *pPanel = docked.pPanel;
        // isHidden() tells whether the widget itself was hidden, whatever its parents do.
        // isVisible() would also be false for a shown widget inside a dock that is not on screen.
        QCOMPARE(!baseButton(pPanel)->isHidden(), nLayouts > 0);
        QCOMPARE(!list(pPanel, "m_pHorizontalList")->isHidden(), nLayouts > 0);
        QCOMPARE(!pPanel->findChild<QLabel *>(QStringLiteral("m_pHorizontalCaption"))->isHidden(), nLayouts > 0);
        QCOMPARE(!list(pPanel, "m_pVerticalList")->isHidden(), nLayouts == 2);
        QCOMPARE(!pPanel->findChild<QLabel *>(QStringLiteral("m_pVerticalCaption"))->isHidden(), nLayouts == 2);
        QCOMPARE(list(pPanel, "m_pHorizontalList")->count(), nLayouts > 0 ? 3 : 0);
        // A dock never stored shows.
        QVERIFY(docked.dock.isVisibleTo(nullptr) || !docked.dock.isHidden());
    }

    void responsiveOffChecksTheButtonAndSelectsNoRow()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, true);
        // The pair stays stored while the mode is off, so the empty selections below come from the
        // mode and not from a missing layout.
        open.document.setCurrentLayoutId(2, 5);
        open.document.setResponsiveMode(false);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        QVERIFY(baseButton(docked.pPanel)->isChecked());
        QCOMPARE(selectedRow(list(docked.pPanel, "m_pHorizontalList")), -1);
        QCOMPARE(selectedRow(list(docked.pPanel, "m_pVerticalList")), -1);
    }

    void theCurrentRowDoesNothing()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, false);
        open.document.setResponsiveMode(true);
        open.document.setCurrentLayoutId(2, 0);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        // The log is connected after activation, so it holds only what the row selection causes.
        MessageLog log(&open.document);
        // Row 1 is id 2, the layout already in force.
        list(docked.pPanel, "m_pHorizontalList")->setCurrentRow(1);
        QVERIFY2(log.lsIds.isEmpty(), "neither a command nor a wait for the page");
        QVERIFY(!open.document.isModified());
    }

    void aHorizontalRowAdjustsOnlyTheWidthOutsideTheHistory()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, true);
        // 1200 by 700 fits layout (3, 5), which starts at 900 by 500. Row 1 asks for id 2, whose
        // range ends at 900, so the width has to change while the height can stay.
        open.document.setWidth(1200);
        open.document.setHeight(700);
        open.document.setResponsiveMode(false);
        open.document.setCurrentLayoutId(3, 5);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        MessageLog log(&open.document);
        // Asked before the row is selected, because the selection changes the stage. The check
        // after it makes sure the expected width really differs from 1200; otherwise a missing
        // width change would go unnoticed.
        const QPair<int, int> best = open.document.getBestSize({2, 5});
        QVERIFY(best.first != 1200);
        list(docked.pPanel, "m_pHorizontalList")->setCurrentRow(1);
        QVERIFY(log.lsIds.contains(MUCommandAction::ChangeStageWidth));
        QVERIFY(!log.lsIds.contains(MUCommandAction::ChangeStageHeight));
        QVERIFY(log.lsIds.contains(MUCommandAction::ChangeCurrentLayout));
        QCOMPARE(open.document.getWidth(), best.first);
        QCOMPARE(open.document.getHeight(), 700);
        QVERIFY(open.document.isResponsiveMode());
        // Only the horizontal half of (3, 5) changes. The vertical id 5 is carried over although
        // the mode was off.
        QCOMPARE(open.document.getCurrentLayoutId(false), qMakePair(2, 5));
        QCOMPARE(open.undo()->count(), 0);
        // The mode the row turned on is saved with the project.
        QVERIFY(open.document.isModified());
        // The button and the other list follow the switch.
        MU_TRY_VERIFY(!baseButton(docked.pPanel)->isChecked());
        // The vertical list had no selection while the mode was off. Now it shows row 1 again,
        // which is id 5.
        QCOMPARE(selectedRow(list(docked.pPanel, "m_pVerticalList")), 1);
    }

    void theButtonTwiceReturnsToTheSameLayout()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, true);
        open.document.setResponsiveMode(true);
        open.document.setCurrentLayoutId(2, 5);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        QPushButton *pButton = baseButton(docked.pPanel);
        QVERIFY(!pButton->isChecked());
        pButton->click();
        QVERIFY(!open.document.isResponsiveMode());
        QCOMPARE(open.document.getCurrentLayoutId(false), qMakePair(2, 5));
        // With true the call gives the layout in force, which is (0, 0) while the mode is off.
        // With false it gives the stored pair, and that pair is what the second click returns to.
        QCOMPARE(open.document.getCurrentLayoutId(true), qMakePair(0, 0));
        QVERIFY(pButton->isChecked());
        pButton->click();
        QVERIFY(open.document.isResponsiveMode());
        QCOMPARE(open.document.getCurrentLayoutId(true), qMakePair(2, 5));
        QVERIFY(!pButton->isChecked());
        QCOMPARE(selectedRow(list(docked.pPanel, "m_pHorizontalList")), 1);
        QCOMPARE(open.undo()->count(), 0);
        // The responsive mode is saved with the project: turning it is a
        // change to save, outside the history.
        QVERIFY(open.document.isModified());
    }

    // Base Layout inside a new symbol goes there and stays: the instance
    // switching layouts in the project, leaving the symbol and opening it
    // again keep the author's choice, and nothing of it is an undo step.
    void baseLayoutInsideASymbolStays()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, false);
        const QVector<LayoutKey> vLayouts = open.document.getBreakpointManager()->getAllBreakpointIds(true);
        // The scene and the box are both prepared for the same layout keys before the loop below
        // writes a size for each key.
        open.pScene->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
        MUElement *pBox = MUElementFactory::createElement(MU::ElementDiv);
        open.pScene->addElement(pBox, -1, nullptr);
        pBox->prepareLayoutProperty(vLayouts, true, LayoutKey(0, 0));
        for (const LayoutKey &layout : vLayouts) {
            pBox->setComputedW(300, layout);
            pBox->setComputedH(100, layout);
        }
        // convert() is given the document but no element, so the box to turn into a symbol is
        // named by the selection.
        pBox->setSelected(true);
        open.document.setResponsiveMode(true);
        open.document.setCurrentLayoutId(2, 0);
        open.pScene->setCurrentLayoutID(LayoutKey(2, 0));
        QVERIFY(MUConvertToSymbol::convert(&open.document, QStringLiteral("logo"), false, nullptr));
        MUSymbolElement *pInstance = nullptr;
        // The conversion leaves an instance of the symbol among the scene's children. The first
        // child of that type is taken, and the symbol itself is then reached through the
        // instance's resource.
        for (MUElement *pChild : open.pScene->getChildren()) {
            if (!pInstance)
                pInstance = dynamic_cast<MUSymbolElement *>(pChild);
        }
        QVERIFY(pInstance);
        MUSymbol *pSymbol = open.document.getResourceManager()->getSymbolForResource(pInstance->getSymbolResource());
        QVERIFY(pSymbol);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        open.document.startEditingSymbol(pSymbol);
        QCOMPARE(open.document.getCurrentSymbol(), pSymbol);
        // From the project's layout 600 the instance, which covers the
        // stage, shows the same row.
        QVERIFY(pSymbol->isResponsiveMode());
        QCOMPARE(pSymbol->getCurrentLayoutId(true), qMakePair(2, 0));
        QPushButton *pBase = baseButton(docked.pPanel);
        MU_TRY_VERIFY(pBase->isVisible() && !pBase->isChecked());
        // Counted after the conversion and the opening of the symbol, so steps made by the setup
        // do not matter and only those added from here on would show.
        const int nSteps = open.undo()->count();

        pBase->click();
        QVERIFY(!pSymbol->isResponsiveMode());
        QCOMPARE(pSymbol->getCurrentLayoutId(true), qMakePair(0, 0));
        MU_TRY_VERIFY(pBase->isChecked());

        // The project goes to layout 3 and back to 2 on the instance. Neither switch may turn the
        // symbol's responsive mode on again.
        pInstance->setCurrentLayoutID(LayoutKey(3, 0));
        pInstance->setCurrentLayoutID(LayoutKey(2, 0));
        QVERIFY(!pSymbol->isResponsiveMode());
        open.document.endEditingSymbol();
        // The same check from outside the symbol: with editing ended, the whole scene goes to the
        // base layout and back.
        open.pScene->setCurrentLayoutID(LayoutKey(0, 0));
        open.pScene->setCurrentLayoutID(LayoutKey(2, 0));
        QVERIFY(!pSymbol->isResponsiveMode());
        open.document.startEditingSymbol(pSymbol);
        QCOMPARE(open.document.getCurrentSymbol(), pSymbol);
        QVERIFY(!pSymbol->isResponsiveMode());
        QCOMPARE(pSymbol->getCurrentLayoutId(true), qMakePair(0, 0));
        MU_TRY_VERIFY(pBase->isChecked());
        QCOMPARE(open.undo()->count(), nSteps);
        // The button acted on the symbol being edited, so the project's own mode and layout are as
        // they were before the click.
        QVERIFY(open.document.isResponsiveMode());
        QCOMPARE(open.document.getCurrentLayoutId(true), qMakePair(2, 0));
    }

    // With the responsive mode off, a row turns it on to show its layout:
    // no undo step, but the project's saved form changed, so the project
    // must say so (or closing it loses the mode, and undoing back to the
    // save shows a project that differs from its file).
    void aRowTurningResponsiveOnIsAChangeToSave_data()
    {
        QTest::addColumn<QString>("strList");
        QTest::newRow("width row") << QStringLiteral("m_pHorizontalList");
        QTest::newRow("height row") << QStringLiteral("m_pVerticalList");
    }
    void aRowTurningResponsiveOnIsAChangeToSave()
    {
        QFETCH(QString, strList);
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, true);
        // Ids 1 and 4 are row 0 of their lists, so selecting row 1 is a change in whichever list
        // the data row names.
        open.document.setCurrentLayoutId(1, 4);
        open.document.setResponsiveMode(false);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        QByteArray baSaved;
        // Serializes the state before the row is used, to compare with later. The document must
        // still count as unmodified here, so that the flag checked at the end can only come from
        // the row.
        QVERIFY(open.document.saveDataToJson(baSaved));
        QVERIFY(!open.document.isModified());
        list(docked.pPanel, qPrintable(strList))->setCurrentRow(1);
        QVERIFY(open.document.isResponsiveMode());
        QCOMPARE(open.undo()->count(), 0);
        QByteArray baNow;
        // The modified flag is read after this second call and must still be set: writing the data
        // to memory does not count as saving the project.
        QVERIFY(open.document.saveDataToJson(baNow));
        QVERIFY(baNow != baSaved);
        QVERIFY(open.document.isModified());
    }

    // Widths 0, 500 and 700. A row moves the stage into its range; the base
    // layout shows the author's own size (the one exported), whatever the
    // rows showed and however it stands to the breakpoints. No undo step
    // holds any of it, but the layout shown and its stage are saved with the
    // project: each is a change to save.
    void viewingLayoutsIsAChangeToSaveInNoUndoStep_data()
    {
        QTest::addColumn<int>("nStage");
        QTest::addColumn<int>("nBackInRow1");
        // After the base layout, 900 lies outside row 1's range of 500 to 700, so returning to
        // that row moves the stage to 600. In the next data row 650 already lies inside the range
        // and is kept.
        QTest::newRow("stage past the last width") << 900 << 600;
        QTest::newRow("stage inside a range") << 650 << 650;
    }
    void viewingLayoutsIsAChangeToSaveInNoUndoStep()
    {
        QFETCH(int, nStage);
        QFETCH(int, nBackInRow1);
        PanelSettings settings;
        OpenDocument<> open;
        MUBreakpointManager *pManager = open.document.getBreakpointManager();
        pManager->addHorizontal(0, 1);
        pManager->addHorizontal(500, 2);
        pManager->addHorizontal(700, 3);
        open.document.setWidth(nStage);
        open.document.setResponsiveMode(false);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        QVERIFY(!open.document.isModified());
        QSignalSpy modified(&open.document, &IDocument::modifyChanged);
        MUBreakpointListWidget *pList = list(docked.pPanel, "m_pHorizontalList");
        QPushButton *pBase = baseButton(docked.pPanel);

        pList->setCurrentRow(0);
        // Both starting widths, 900 and 650, lie outside row 0's range of 0 to 500, so the stage
        // moves to 400.
        QCOMPARE(open.document.getWidth(), 400);
        QVERIFY(open.document.isModified());
        open.document.markSaved();
        // Cleared after markSaved(), so that a signal sent by the saving itself is not counted
        // below.
        modified.clear();
        pList->setCurrentRow(1);
        // The stage comes from 400, not from the author's width, so it lands on 600 even in the
        // data row whose own width is 650.
        QCOMPARE(open.document.getWidth(), 600);
        MU_TRY_VERIFY(!pBase->isChecked());
        QVERIFY(open.document.isModified());
        // The row changes both the layout and the stage width, yet the document reports the change
        // of its modified state once.
        QCOMPARE(modified.count(), 1);
        open.document.markSaved();
        // The base button turns the responsive mode.
        pBase->click();
        QVERIFY(open.document.isModified());
        QVERIFY(!open.document.isResponsiveMode());
        // The author's width comes back, for example 900, and not the 600 that the row showed.
        QCOMPARE(open.document.getWidth(), nStage);
        pBase->click();
        QVERIFY(open.document.isResponsiveMode());
        QCOMPARE(open.document.getCurrentLayoutId(true), qMakePair(2, 0));
        QCOMPARE(open.document.getWidth(), nBackInRow1);
        QCOMPARE(open.undo()->count(), 0);
    }

    void aLayoutChangeFromElsewhereReloadsOnceAtTheEnd()
    {
        PanelSettings settings;
        OpenDocument<> open;
        addLayouts(open.document, false);
        open.document.setResponsiveMode(true);
        open.document.setCurrentLayoutId(2, 0);
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        open.activate();
        MUBreakpointListWidget *pList = list(docked.pPanel, "m_pHorizontalList");
        // Spied on from after activation, so the first filling of the list is not counted.
        QSignalSpy resets(pList->model(), &QAbstractItemModel::modelReset);
        // Stays -1 if the layout message never arrives, which keeps that case apart from the
        // expected 0, where the message came before any reload.
        int nRowsAtLayoutMessage = -1;
        // Qt calls directly connected slots in the order of their connection. This one is
        // connected after activation, so a reload made on the same message by an earlier slot
        // would already be in the count.
        QObject::connect(&open.document, &IDocument::dataChanged, pList, [&](QObject *pInfo) {
            if (static_cast<MUUpdateViewInfo *>(pInfo)->cmd == MUCommandAction::ChangeCurrentLayout)
                nRowsAtLayoutMessage = resets.count();
        });
        auto *pCommand = new MUCommand(&open.document, QStringLiteral("Elsewhere"), nullptr, nullptr);
        pCommand->createActionsToChangeCurrentBreakpoint(&open.document, 3, 0, true, false);
        // The command is run directly and not submitted, then deleted here. It stands for a layout
        // change that did not start in the panel.
        pCommand->redo();
        delete pCommand;
        QCOMPARE(nRowsAtLayoutMessage, 0);
        QCOMPARE(resets.count(), 1);
        // Id 3 is row 2.
        QCOMPARE(selectedRow(pList), 2);
    }

    void theDockStateFollowsTheEditor()
    {
        PanelSettings settings;
        OpenDocument<> open;
        DockedPanel<MUBreakpointsPanel> docked("spBreakpointsWidget");
        // Hidden before activation, so the dock can only be showing afterwards because the
        // activation showed it. Deactivating the editor must hide it again.
        docked.dock.hide();
        open.activate();
        QVERIFY(!docked.dock.isHidden());
        EditorManager::getInstance()->activateEditor(nullptr);
        QVERIFY(docked.dock.isHidden());
        // The store is the fixture's own file in a new temporary folder, so these keys can only
        // have been written during this test. They are grouped under the dock's object name.
        QSettings *pSettings = ExtensionSystem::PluginManager::settings();
        QVERIFY(pSettings->contains(QStringLiteral("spBreakpointsWidget/visible")));
        QVERIFY(pSettings->contains(QStringLiteral("spBreakpointsWidget/active")));
    }
};

// The .moc file is included below because a class with Q_OBJECT that is declared in a .cpp file
// needs its generated code in the same translation unit.
MUREL_TEST(TestBreakpointsPanel)
#include "tst_breakpointspanel.moc"
