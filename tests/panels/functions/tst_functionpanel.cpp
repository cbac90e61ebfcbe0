/*
 * Checks the function list panel, the undo steps it creates and the picker dialog that embeds the
 * same kind of panel. FunctionProject puts a document into an editor registered with the shared
 * EditorManager; PanelFixture fills it with one function per type and creates a panel. Tests that
 * look at listed functions call activate() first, then work through actions, list items or queued
 * dialog clicks, and compare the list, the document and the undo stack. The editor manager, undo
 * group, file dialog provider and desktop opener are shared by the whole process, so the fixtures
 * must release them in a fixed order.
 */
#include "functionfixtures.h"

#include "commands/mucmdparam.h"
#include "commands/mucommandaction.h"
#include "core/actionmanager.h"
#include "core/contextaction.h"
#include "core/contextmanager.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/musymbol.h"
#include "panels/functions/mufunctiondialog.h"
#include "panels/functions/mufunctionpanel.h"
#include "panels/resources/muresourcelistwidget.h"
#include "plugin/mudesignereditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QUuid>
#include <QtTest>
#include <QtWidgets/QUndoGroup>
#include <QtWidgets/QUndoStack>

#include <memory>

using namespace FunctionTest;

namespace {

// Replaces the file dialogs for as long as it lives: the constructor installs it as the provider
// and the destructor takes it out again. Only the save dialog can give an answer; the others
// return nothing, as if cancelled.
struct FunctionDialogs : IFileDialogProvider {
    FunctionDialogs() { IFileDialogProvider::setInstance(this); }
    ~FunctionDialogs() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        lsAsked << QStringList{strCaption, strDir, strFilter};
        return strAnswer;
    }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    // One entry for each save request, holding caption, start folder and filter in that order.
    QList<QStringList> lsAsked;
    // Must be set before the export is triggered; while empty, it acts as a cancelled save dialog.
    QString strAnswer;
};

// One project with a function of each type (0 to 5), open in an editor.
struct FunctionProject {
    std::unique_ptr<MUDocument> pDocument{new MUDocument};
    MUEditor *pEditor = new MUDesignerEditor; // the editor manager owns it

    // The document is named and opened before the editor gets it, and the editor is registered
    // last. It is not made current here; that is left to activate().
    explicit FunctionProject(const QString &strFile)
    {
        pDocument->setFileName(strFile);
        pDocument->openTempDocument(320, 240, 1, false);
        pEditor->setDocument(pDocument.get());
        EditorManager::getInstance()->addEditor(pEditor);
    }
    // Tears down from the outside in: first the editor that refers to the document, then the
    // document's undo stack in the shared group, and the document itself last.
    ~FunctionProject()
    {
        EditorManager::getInstance()->discardEditor(pEditor);
        QUndoGroup *pGroup = DocumentManager::getInstance()->getUndoGroup();
        // Clears the active stack whichever project it belongs to, so no stack is active once a
        // project has gone.
        pGroup->setActiveStack(nullptr);
        pGroup->removeStack(pDocument->getUndoStack());
        pDocument.reset();
    }
    // Functions belong to the document's current symbol, so this is the manager of that symbol
    // only.
    MUFunctionManager *manager() const { return pDocument->getCurrentSymbol()->getFunctionManager(); }
    QUndoStack *undo() const { return pDocument->getUndoStack(); }
    // Goes straight to the manager instead of through a command, so the undo stack is still empty
    // when a test starts counting steps.
    MUFunction *add(const QString &strName, int nType, const QString &strBody = QString())
    {
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::FunctionType(nType));
        pFunction->setName(strName);
        pFunction->setContent(strBody);
        manager()->addFunction(pFunction, -1);
        return pFunction;
    }
    // Makes the editor current, then sends documentLoaded by hand, the signal that fills the list
    // again after an unload. Calling it for an editor whose functions are already listed keeps the
    // same items.
    void activate()
    {
        EditorManager::getInstance()->activateEditor(pEditor);
        emit pEditor->documentLoaded();
    }
};

struct PanelFixture : DialogFixture {
    FunctionDialogs dialogs;
    QList<QUrl> lsOpened;
    // dir belongs to the DialogFixture base, which is built before the members, so it can be used
    // here. Only a path is formed; the constructor body creates the folder.
    std::unique_ptr<FunctionProject> pProject{new FunctionProject(dir.filePath(QStringLiteral("Show/Show.murel")))};
    std::unique_ptr<MUFunctionPanel> pPanel;

    explicit PanelFixture(bool bDialogMode = false)
    {
        QDir().mkpath(dir.filePath(QStringLiteral("Show")));
        // Records the addresses instead of opening them. The lambda holds this, so the destructor
        // has to remove it before the fixture is gone.
        MUDesktop::setOpener([this](const QUrl &url) {
            lsOpened << url;
            return true;
        });
        // The number in each name is the type, so fn3 has type 3. All six exist before the panel
        // does, so the panel has to read them from the document rather than hear of them being
        // added.
        for (int nType = 0; nType <= 5; ++nType)
            pProject->add(QStringLiteral("fn%1").arg(nType), nType, QStringLiteral("  // %1").arg(nType));
        pPanel.reset(new MUFunctionPanel(bDialogMode));
    }
    // The order matters: the current editor is cleared while the panel still exists to react, then
    // the panel goes before the project whose functions it lists.
    ~PanelFixture()
    {
        EditorManager::getInstance()->activateEditor(nullptr);
        pPanel.reset();
        pProject.reset();
        MUDesktop::setOpener({});
    }
    QListWidget *list() const { return pPanel->m_pListViewFunction; }
    QStringList names() const
    {
        QStringList lsNames;
        for (int i = 0; i < list()->count(); ++i)
            lsNames << list()->item(i)->text();
        return lsNames;
    }
    // Searches only what is listed now, so a function hidden by the type filter gives null.
    QListWidgetItem *item(const QString &strName) const
    {
        const QList<QListWidgetItem *> lsFound = list()->findItems(strName, Qt::MatchExactly);
        return lsFound.isEmpty() ? nullptr : lsFound.first();
    }
    // Asks the document, not the list, so a test can check the two separately.
    MUFunction *function(const QString &strName) const
    {
        return pProject->manager()->findFunctionByName(strName);
    }
    // Leaves exactly these names selected. Every name must be listed under the current filter,
    // because the item found is used without a null check.
    void select(const QStringList &lsNames)
    {
        list()->clearSelection();
        for (const QString &strName : lsNames)
            item(strName)->setSelected(true);
    }
};

// Meant for callbacks queued with later(). The action that opens the dialog returns only once it
// is closed, so the click must be queued before the action is triggered.
void clickDialogButton(QDialogButtonBox::StandardButton eButton)
{
    MUEditingFunctionDialog::getInstance()->m_pButtonBox->button(eButton)->click();
}

} // namespace

class TestFunctionPanel : public QObject
{
    Q_OBJECT
private slots:
    void formAndFilterRows()
    {
        PanelFixture fx;
        QCOMPARE(fx.pPanel->windowTitle(), QStringLiteral("Functions"));
        QComboBox *pBox = fx.pPanel->typeFilter();
        QStringList lsRows;
        QList<int> lsValues;
        for (int i = 0; i < pBox->count(); ++i) {
            lsRows << pBox->itemText(i);
            lsValues << pBox->itemData(i).toInt();
        }
        QCOMPARE(lsRows, (QStringList{"All Functions", "Normal Functions", "Element Event Handlers",
                                      "Scene Event Handlers", "Timeline Event Handlers", "Document Event Handlers"}));
        // Each row carries its type number as item data, and row order differs from type order:
        // row 2 holds type 4. The value -1 means all types, and type 5 has no row.
        QCOMPARE(lsValues, (QList<int>{-1, 0, 4, 3, 2, 1}));
        QStringList lsMenu;
        // The new-function menu offers the same types in the same order, without the "all" entry.
        for (QAction *pAction : fx.pPanel->newFunctionMenu()->actions())
            lsMenu << QStringLiteral("%1=%2").arg(pAction->text()).arg(pAction->data().toInt());
        QCOMPARE(lsMenu, (QStringList{"Normal Function=0", "Element Event Handler=4", "Scene Event Handler=3",
                                      "Timeline Event Handler=2", "Document Event Handler=1"}));
        QCOMPARE(fx.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(fx.list()->dragDropMode(), QAbstractItemView::DragOnly);
        QVERIFY(qobject_cast<MUFunctionViewItemDelegate *>(fx.list()->itemDelegate()));
    }

    // Two rows are less obvious. "All" leaves out fn5, the preloader handler, and the scene row
    // lists fn4 as well as fn3, so element handlers also count as scene handlers there.
    void filterTable_data()
    {
        QTest::addColumn<int>("nRow");
        QTest::addColumn<QStringList>("lsListed");
        QTest::newRow("all") << 0 << QStringList{"fn0", "fn1", "fn2", "fn3", "fn4"};
        QTest::newRow("normal") << 1 << QStringList{"fn0"};
        QTest::newRow("element") << 2 << QStringList{"fn4"};
        QTest::newRow("scene") << 3 << QStringList{"fn3", "fn4"};
        QTest::newRow("timeline") << 4 << QStringList{"fn2"};
        QTest::newRow("document") << 5 << QStringList{"fn1"};
    }
    void filterTable()
    {
        QFETCH(int, nRow);
        QFETCH(QStringList, lsListed);
        PanelFixture fx;
        fx.pProject->activate();
        fx.pPanel->typeFilter()->setCurrentIndex(nRow);
        QCOMPARE(fx.names(), lsListed);
        // An icon without an image reports no sizes, so this shows that the item really has a
        // picture.
        QVERIFY(fx.item(lsListed.first())->icon().availableSizes().size() > 0);
    }

    void preloaderHandlersOnlyThroughTheSetter()
    {
        PanelFixture fx;
        fx.pProject->activate();
        fx.pPanel->setCurrentFunctionType(MUFunctionData::PreloaderEventHandler);
        QCOMPARE(fx.names(), QStringList{"fn5"});
        // Type 5 has no row in the filter box, so the box shows no choice while the list still
        // shows fn5.
        QCOMPARE(fx.pPanel->typeFilter()->currentIndex(), -1);
        // The same type again does not reload: an item taken out stays out.
        fx.pPanel->setCurrentFunctionType(MUFunctionData::SceneEventHandler);
        // The scene filter lists fn3 and fn4; with row 0 taken out only fn4 is left, and a reload
        // would bring fn3 back.
        fx.list()->takeItem(0);
        fx.pPanel->setCurrentFunctionType(MUFunctionData::SceneEventHandler);
        QCOMPARE(fx.names(), QStringList{"fn4"});
        QCOMPARE(fx.pPanel->typeFilter()->currentText(), QStringLiteral("Scene Event Handlers"));
    }

    // Remove and Export work on one or more functions, while Edit and Rename need exactly one.
    void actionStatesFollowTheSelection()
    {
        PanelFixture fx;
        fx.pProject->activate();
        QVERIFY(!fx.pPanel->m_pActRemove->isEnabled());
        fx.select({"fn0", "fn1"});
        QVERIFY(fx.pPanel->m_pActRemove->isEnabled());
        QVERIFY(fx.pPanel->m_pActExport->isEnabled());
        QVERIFY(!fx.pPanel->m_pActEditFunction->isEnabled());
        QVERIFY(!fx.pPanel->m_pActRename->isEnabled());
        fx.select({"fn0"});
        QVERIFY(fx.pPanel->m_pActEditFunction->isEnabled());
        QVERIFY(fx.pPanel->m_pActRename->isEnabled());
        // Despite its name, this is the action that creates a function; addFunctionIsOneUndoStep
        // triggers it for that.
        QVERIFY(fx.pPanel->m_pActImport->isEnabled());
    }

    void addFunctionIsOneUndoStep()
    {
        PanelFixture fx;
        fx.pProject->activate();
        // With one type chosen, the action opens the editing dialog at once; under "all" it would
        // open the type menu first.
        fx.pPanel->setCurrentFunctionType(MUFunctionData::PlainFunction);
        later([] {
            // The typed text becomes the whole name, so the dialog must open with the name ready
            // to be typed over.
            QTest::keyClicks(MUEditingFunctionDialog::getInstance()->m_pJSContentEditor, "added");
            clickDialogButton(QDialogButtonBox::Ok);
        });
        fx.pPanel->m_pActImport->trigger();
        QCOMPARE(fx.pProject->undo()->count(), 1);
        QCOMPARE(fx.pProject->undo()->text(0), QStringLiteral("Add Function"));
        MUFunction *pAdded = fx.function("added");
        QVERIFY(pAdded);
        QVERIFY(pAdded->getId() > 0);
        QCOMPARE(fx.names(), (QStringList{"fn0", "added"}));
        QCOMPARE(fx.pPanel->getSelectedFunction(), pAdded);
        // A single undo must take the function out of both the list and the document.
        fx.pProject->undo()->undo();
        QCOMPARE(fx.names(), QStringList{"fn0"});
        QVERIFY(!fx.function("added"));

        // Cancel submits nothing; a menu entry creates its own type.
        fx.pPanel->setCurrentFunctionType(MUFunctionData::FunctionType(-1));
        later([] { clickDialogButton(QDialogButtonBox::Cancel); });
        fx.pPanel->newFunctionMenu()->actions().at(1)->trigger();
        // index() is used because count() would not tell: the undone "Add Function" step stays on
        // the stack for redo, so count() is still 1. A new step replaces it and moves the index
        // from 0 to 1.
        QCOMPARE(fx.pProject->undo()->index(), 0);
        later([] { clickDialogButton(QDialogButtonBox::Ok); });
        // Entry 1 of the menu is "Element Event Handler", hence the type expected below.
        fx.pPanel->newFunctionMenu()->actions().at(1)->trigger();
        QCOMPARE(fx.pProject->undo()->index(), 1);
        MUFunction *pHandler = fx.pPanel->getSelectedFunction();
        QVERIFY(pHandler);
        QCOMPARE(pHandler->getType(), MUFunctionData::ElementEventHandler);
    }

    void modifyFunctionGivesANewUuidAndUndoes()
    {
        PanelFixture fx;
        fx.pProject->activate();
        MUFunction *pFunction = fx.function("fn0");
        const QUuid oldUuid = pFunction->getUuid();

        // Pressing OK with nothing changed must leave no undo step and keep the uuid.
        later([] { clickDialogButton(QDialogButtonBox::Ok); });
        // The signal is sent directly, which saves working out a mouse position for the item.
        emit fx.list()->itemDoubleClicked(fx.item("fn0"));
        QCOMPARE(fx.pProject->undo()->count(), 0);
        QCOMPARE(pFunction->getUuid(), oldUuid);

        later([] {
            MUFunctionContentEdit *pEditor = MUEditingFunctionDialog::getInstance()->m_pJSContentEditor;
            // Selects the old name so that the typed text replaces it instead of being added to
            // it.
            pEditor->selectFunctionName();
            QTest::keyClicks(pEditor, "renamed");
            clickDialogButton(QDialogButtonBox::Ok);
        });
        emit fx.list()->itemDoubleClicked(fx.item("fn0"));
        QCOMPARE(fx.pProject->undo()->count(), 1);
        QCOMPARE(fx.pProject->undo()->text(0), QStringLiteral("Modify Function"));
        QCOMPARE(pFunction->getName(), QStringLiteral("renamed"));
        // A changed function gets a new uuid within the same undo step, so one undo restores the
        // old name and the old uuid together.
        QVERIFY(pFunction->getUuid() != oldUuid);
        QCOMPARE(fx.list()->item(0)->text(), QStringLiteral("renamed"));
        fx.pProject->undo()->undo();
        QCOMPARE(pFunction->getName(), QStringLiteral("fn0"));
        QCOMPARE(pFunction->getUuid(), oldUuid);
        QCOMPARE(fx.list()->item(0)->text(), QStringLiteral("fn0"));
    }

    void renameInPlace()
    {
        PanelFixture fx;
        fx.pProject->activate();
        MUFunction *pFunction = fx.function("fn0");
        const QUuid oldUuid = pFunction->getUuid();
        // Changing an item's text emits the list's itemChanged signal, as finishing an edit in
        // place does, so no editor widget is needed.
        fx.item("fn0")->setText(QStringLiteral("better"));
        QCOMPARE(fx.pProject->undo()->count(), 1);
        QCOMPARE(fx.pProject->undo()->text(0), QStringLiteral("Change Function Name"));
        QCOMPARE(pFunction->getName(), QStringLiteral("better"));
        QVERIFY(pFunction->getUuid() != oldUuid);
        fx.pProject->undo()->undo();
        QCOMPARE(fx.list()->item(0)->text(), QStringLiteral("fn0"));
        QCOMPARE(pFunction->getUuid(), oldUuid);
    }

    // An empty or unchanged name is refused silently; a duplicate or a reserved word is refused
    // with a message. The expected message is empty for the silent rows.
    void refusedRenamesPutTheOldNameBack_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strMessage");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("same") << QStringLiteral("fn0") << QString();
        QTest::newRow("duplicate") << QStringLiteral("fn1") << QStringLiteral("Function name is duplicated!");
        QTest::newRow("reserved") << QStringLiteral("return") << QStringLiteral("Function name is invalid!");
        QTest::newRow("keyword") << QStringLiteral("function") << QStringLiteral("Function name is invalid!");
    }
    void refusedRenamesPutTheOldNameBack()
    {
        QFETCH(QString, strName);
        QFETCH(QString, strMessage);
        PanelFixture fx;
        fx.pProject->activate();
        QListWidgetItem *pItem = fx.item("fn0");
        pItem->setText(strName);
        // The old name is already back when setText() returns, because the panel answers the
        // change signal directly.
        QCOMPARE(pItem->text(), QStringLiteral("fn0"));
        QCOMPARE(fx.function("fn0")->getName(), QStringLiteral("fn0"));
        QCOMPARE(fx.pProject->undo()->count(), 0);
        // Putting the old name back changes the item a second time; that change must cause neither
        // another message nor an undo step.
        QCOMPARE(fx.boxes.count(), strMessage.isEmpty() ? 0 : 1);
        if (!strMessage.isEmpty()) {
            QCOMPARE(fx.boxes.requests().first().m_strText, strMessage);
            QCOMPARE(fx.boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
            QCOMPARE(fx.boxes.requests().first().m_eKind, MUMessageBoxRequest::Information);
        }
    }

    // fn1 starts in the second row. Undo returns it to the document and adds its item at the end,
    // so the original row is not restored.
    void removeAndUndoPutsTheItemBackLastAndSelected()
    {
        PanelFixture fx;
        fx.pProject->activate();
        fx.select({"fn1"});
        fx.pPanel->m_pActRemove->trigger();
        QCOMPARE(fx.pProject->undo()->text(0), QStringLiteral("Remove Function"));
        QCOMPARE(fx.names(), (QStringList{"fn0", "fn2", "fn3", "fn4"}));
        QVERIFY(!fx.function("fn1"));
        fx.pProject->undo()->undo();
        QCOMPARE(fx.names(), (QStringList{"fn0", "fn2", "fn3", "fn4", "fn1"}));
        QCOMPARE(fx.list()->selectedItems(), QList<QListWidgetItem *>{fx.item("fn1")});
        QVERIFY(fx.function("fn1"));
        // Redo has to remove the item from its new place in the last row.
        fx.pProject->undo()->redo();
        QCOMPARE(fx.names(), (QStringList{"fn0", "fn2", "fn3", "fn4"}));
    }

    void exportJoinsTheSelectedSources()
    {
        PanelFixture fx;
        fx.pProject->activate();
        MULocationManager *pLocations = MULocationManager::getInstance();
        // Sets the folder in which the save dialog should start. Nothing creates "last" on disk,
        // since only the path handed to the dialog is compared.
        pLocations->setHistoryLocation(fx.pProject->pDocument.get(), MULocationManager::ExportLocation,
                                       fx.dir.filePath("last"));
        // The target folder must exist, because opening a file for writing does not create its
        // parent folders.
        QDir().mkpath(fx.dir.filePath("out"));
        fx.dialogs.strAnswer = fx.dir.filePath("out/all.js");
        fx.select({"fn0", "fn2"});
        // Queued before the trigger, as the completion message appears while the export is still
        // running. Answering Open makes the panel open the target folder.
        fx.boxes.answerNext(MUPrompt::Open);
        fx.pPanel->m_pActExport->trigger();
        // value(0) gives an empty list if no dialog was asked for, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(fx.dialogs.lsAsked.value(0), (QStringList{"Export Function", fx.dir.filePath("last"), "(*.js)"}));
        QFile file(fx.dialogs.strAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The sources are joined in list order by a single newline, with none after the last.
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 fx.function("fn0")->toString(true) + "\n" + fx.function("fn2")->toString(true));
        QCOMPARE(fx.boxes.requests().value(0).m_strText, QStringLiteral("Exporting functions completed!"));
        QCOMPARE(fx.boxes.requests().value(0).m_strTitle, QStringLiteral("Export Function"));
        // The folder that holds the file is opened, not the file, and that folder also becomes the
        // remembered export location.
        QCOMPARE(fx.lsOpened, QList<QUrl>{QUrl::fromLocalFile(fx.dir.filePath("out"))});
        QCOMPARE(pLocations->getHistoryLocation(fx.pProject->pDocument.get(), MULocationManager::ExportLocation),
                 fx.dir.filePath("out"));
    }

    void aFailedExportReportsNoSuccess()
    {
        PanelFixture fx;
        fx.pProject->activate();
        // The parent folders are never created, so the file cannot be opened for writing. The
        // single message must be the error, without a completion message after it.
        fx.dialogs.strAnswer = fx.dir.filePath("missing/folder/all.js");
        fx.select({"fn0"});
        fx.pPanel->m_pActExport->trigger();
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(fx.boxes.requests().first().m_strText,
                 QStringLiteral("Could not write to file [%1].").arg(fx.dialogs.strAnswer));
    }

    void switchingEditorsKeepsTheItems()
    {
        PanelFixture fx;
        fx.pProject->activate();
        fx.pPanel->setCurrentFunctionType(MUFunctionData::SceneEventHandler);
        // Holds the item pointers for fn3 and fn4. Comparing pointers later shows that the same
        // items come back, not new ones with equal text.
        const QList<QListWidgetItem *> lsBefore = {fx.list()->item(0), fx.list()->item(1)};
        FunctionProject other(fx.dir.filePath("Other/Other.murel"));
        // Type 3 matches the scene filter, which stays in force when the editor changes, so this
        // function is listed.
        other.add(QStringLiteral("elsewhere"), 3);
        other.activate();
        QCOMPARE(fx.names(), QStringList{"elsewhere"});
        fx.pProject->activate();
        QCOMPARE((QList<QListWidgetItem *>{fx.list()->item(0), fx.list()->item(1)}), lsBefore);
        QCOMPARE(fx.list()->count(), 2);
        // Leaves no editor current before the second project, and then the fixture, are taken
        // down.
        EditorManager::getInstance()->activateEditor(nullptr);
    }

    void contextAndMenu()
    {
        // Held by pointer so that the panel can be destroyed halfway through and its clean-up
        // checked.
        std::unique_ptr<PanelFixture> pFx(new PanelFixture);
        QVERIFY(ContextManager::registeredContexts().contains(QStringLiteral("Function")));
        QMap<QString, int> mapBefore;
        for (const char *pszId : {"Edit.Delete", "Edit.Select_All", "Edit.Rename"}) {
            ContextAction *pAction = ActionManager::getAction(QLatin1String(pszId));
            QVERIFY2(pAction, pszId);
            // Counted while the panel is alive. Each count must drop by exactly one when it goes,
            // which holds even if something else has registered for the same action.
            mapBefore.insert(QLatin1String(pszId), pAction->registrationCount());
        }
        QStringList lsEntries;
        for (QAction *pAction : pFx->pPanel->buildContextMenu()->actions())
            lsEntries << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
        QCOMPARE(lsEntries.mid(0, 4), (QStringList{"New Function", "Export", "Edit", "|"}));
        QCOMPARE(lsEntries.size(), 8);
        // With no type chosen, "New Function" carries the type menu; in the dialog-mode test,
        // where a type is set, it has none.
        QVERIFY(pFx->pPanel->buildContextMenu()->actions().first()->menu());
        pFx.reset();
        for (auto it = mapBefore.cbegin(); it != mapBefore.cend(); ++it)
            QCOMPARE(ActionManager::getAction(it.key())->registrationCount(), it.value() - 1);
    }

    void newFunctionUnderAllOpensTheTypeMenu()
    {
        PanelFixture fx;
        fx.pProject->activate();
        fx.pPanel->show();
        bool bMenuShown = false;
        // Queued because the trigger below returns only after the menu has closed. Capturing by
        // reference works for the same reason: the locals are still alive when this runs.
        later([&] {
            QMenu *pMenu = fx.pPanel->newFunctionMenu();
            bMenuShown = pMenu->isVisible();
            // The entry's dialog opens once the menu has closed.
            later([] { clickDialogButton(QDialogButtonBox::Ok); });
            // Entry 4 is "Document Event Handler", type 1. Accepting the dialog unchanged keeps
            // the default name checked below.
            pMenu->actions().at(4)->trigger();
            pMenu->close();
        });
        fx.pPanel->m_pActImport->trigger();
        QVERIFY(bMenuShown);
        MUFunction *pAdded = fx.pPanel->getSelectedFunction();
        QVERIFY(pAdded);
        QCOMPARE(pAdded->getType(), MUFunctionData::DocumentEventHandler);
        QCOMPARE(pAdded->getName(), QStringLiteral("documentEventHandler"));
    }

    void dialogModeMenuHasNoSelectAll()
    {
        PanelFixture fx(true);
        fx.pPanel->setCurrentFunctionType(MUFunctionData::PlainFunction);
        QStringList lsEntries;
        for (QAction *pAction : fx.pPanel->buildContextMenu()->actions())
            lsEntries << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
        // One entry fewer than the eight of the normal panel, with two separators now next to each
        // other.
        QCOMPARE(lsEntries.size(), 7);
        QCOMPARE(lsEntries.mid(0, 5), (QStringList{"New Function", "Export", "Edit", "|", "|"}));
        QVERIFY(!fx.pPanel->buildContextMenu()->actions().first()->menu());
    }

    void unloadingEmptiesTheListUntilTheNextLoad()
    {
        PanelFixture fx;
        fx.pProject->activate();
        QCOMPARE(fx.list()->count(), 5);
        // Only the signal is sent; the functions stay in the document. A null itemOf() for a
        // function that still exists shows that the panel has dropped its own link to it.
        emit fx.pProject->pEditor->documentUnloading();
        QCOMPARE(fx.list()->count(), 0);
        QVERIFY(!fx.pPanel->itemOf(fx.function("fn0")));
        // Loaded again into the same editor: listed afresh.
        emit fx.pProject->pEditor->documentLoaded();
        QCOMPARE(fx.names(), (QStringList{"fn0", "fn1", "fn2", "fn3", "fn4"}));
    }

    void changeParamsRecordTheFunctionAsItIs()
    {
        MUFunction *pFunction = MUFunction::createFunction(MUFunctionData::SceneEventHandler);
        pFunction->setContent(QStringLiteral("  go();"));
        MUCommandAction action(MUCommandAction::ChangeFunction, nullptr, 5, false);
        action.prepareToChangeJSFunctionParams(pFunction);
        // The four parameters are, in order, the function, its name, its body and its argument
        // names.
        QCOMPARE(action.m_lsParams.size(), 4);
        QCOMPARE(action.m_lsParams.at(0)->getAsJSFunction(), pFunction);
        // The parameter only points at the function, so the test has to delete it itself at the
        // end.
        QVERIFY(!action.m_lsParams.at(0)->ownsObject());
        QCOMPARE(action.m_lsParams.at(1)->getAsString(), QStringLiteral("sceneEventHandler"));
        QCOMPARE(action.m_lsParams.at(2)->getAsString(), QStringLiteral("  go();"));
        QCOMPARE(action.m_lsParams.at(3)->getAsJsonArray(), (QJsonArray{"doc", "e"}));
        // With the uuid appended, a run swaps everything in and out again.
        action.m_lsParams.at(1)->setValue(QStringLiteral("other"));
        const QUuid uuid = QUuid::createUuid();
        // The fifth parameter is the new uuid, stored as text.
        action.m_lsParams << new MUCmdParam(uuid.toString());
        const QUuid oldUuid = pFunction->getUuid();
        // redo() puts "other" into the function and has to keep "sceneEventHandler" for undo(),
        // which puts it back; the uuid goes the same way.
        action.redo();
        QCOMPARE(pFunction->getName(), QStringLiteral("other"));
        QCOMPARE(pFunction->getUuid(), uuid);
        action.undo();
        QCOMPARE(pFunction->getName(), QStringLiteral("sceneEventHandler"));
        QCOMPARE(pFunction->getUuid(), oldUuid);
        delete pFunction;
    }
};

// Covers the picker, which has a panel of its own, separate from the fixture's. The fixture is
// here for its project and functions.
class TestFunctionPicker : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndOkState()
    {
        PanelFixture fx(true);
        MUFunctionDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Functions"));
        QCOMPARE(dialog.size(), QSize(320, 400));
        QVERIFY(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")));
        QVERIFY(!dialog.okButton()->isEnabled());
        QVERIFY(dialog.panel()->isDialogMode());
        // The picker returns one function, so it limits the list to a single selection where the
        // normal panel allows several.
        QCOMPARE(dialog.panel()->m_pListViewFunction->selectionMode(), QAbstractItemView::SingleSelection);
        // Every kind can be shown: an event may run a normal function.
        QVERIFY(dialog.panel()->typeFilter()->isEnabled());
        // The dialog already exists at this point, so its panel must pick up an editor that
        // becomes current later.
        fx.pProject->activate();
        dialog.panel()->setCurrentFunctionType(MUFunctionData::PlainFunction);
        // fn0 is listed but not selected; the button depends on the selection, not on the list
        // having rows.
        QVERIFY(!dialog.okButton()->isEnabled());
        dialog.panel()->m_pListViewFunction->item(0)->setSelected(true);
        QVERIFY(dialog.okButton()->isEnabled());
    }

    void cancelReturnsTheGivenFunctionAndDoubleClickAccepts()
    {
        PanelFixture fx;
        // Drops any shared picker that already exists, so this test starts with a new one. The
        // same call at the end keeps the picker from outliving the project.
        MUFunctionDialog::destroyInstance();
        fx.pProject->activate();
        MUFunction *pGiven = fx.function("fn3");
        MUFunction *pOther = fx.function("fn4");
        QString strSelectedAtStart;
        // Queued first, because getFunction() returns only when the dialog is closed.
        later([&] {
            MUFunctionDialog *pDialog = MUFunctionDialog::getInstance();
            MUFunction *pSelected = pDialog->panel()->getSelectedFunction();
            strSelectedAtStart = pSelected ? pSelected->getName() : QString();
            // The requested type filters the picker's list: the scene type gives fn3 and fn4.
            QCOMPARE(pDialog->panel()->m_pListViewFunction->count(), 2);
            // Another function is selected before rejecting, so getting fn3 back proves that
            // Cancel returns the given function and not the selection.
            pDialog->panel()->setSelectedFunction(pOther);
            pDialog->reject();
        });
        QCOMPARE(MUFunctionDialog::getFunction(MUFunctionData::SceneEventHandler, pGiven), pGiven);
        QCOMPARE(strSelectedAtStart, QStringLiteral("fn3"));

        later([&] {
            MUFunctionPanel *pPanel = MUFunctionDialog::getInstance()->panel();
            QListWidgetItem *pItem = pPanel->m_pListViewFunction->findItems("fn4", Qt::MatchExactly).first();
            pItem->setSelected(true);
            // In the picker a double-click accepts the dialog, whereas in the normal panel it
            // opens the function for editing.
            emit pPanel->m_pListViewFunction->itemDoubleClicked(pItem);
        });
        // No function is given this time, so fn4 can only come from the double-click.
        QCOMPARE(MUFunctionDialog::getFunction(MUFunctionData::SceneEventHandler, nullptr), pOther);
        // The double-click chose and edited nothing.
        QCOMPARE(fx.pProject->undo()->count(), 0);
        MUFunctionDialog::destroyInstance();
    }
};

// Both test classes are in this file, so the one moc include at the end serves the two of them.
MUREL_TEST(TestFunctionPanel)
MUREL_TEST(TestFunctionPicker)
#include "tst_functionpanel.moc"
