/*
 * Drives the shortcut page against a handful of commands registered for each run, and checks the
 * tree, the buttons and the commands together. init() builds settings, an owner widget, two menu
 * containers and the commands; each test then creates its own page and calls initValues() to fill
 * the tree from them. Edits made through the page change the commands at once, and the tests read
 * the result back from both the command and its row. cleanup() destroys the action manager first,
 * so the next run can register the same ids again.
 */
#include "testregistry.h"

#include "core/actionmanager.h"
#include "dialogs/muhotkeyoptiontab.h"
#include "extensionsystem/pluginmanager.h"

#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The Shortcuts page over a small command set of its own.
class TestHotkeyOptionTab : public QObject
{
    Q_OBJECT
private slots:
    // The order matters: the settings come first, m_pOwner must exist before command() parents
    // actions to it, and the Edit container must exist before command() adds the Edit entries.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/hotkeys-XXXXXX")));
        m_pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        ExtensionSystem::PluginManager::setSettings(m_pSettings);
        m_pOwner.reset(new QWidget);
        ActionManager::createMenuContainer(QStringLiteral("&Edit"), QStringLiteral("MenuBar.Edit"));
        ActionManager::createMenuContainer(QStringLiteral("&File"), QStringLiteral("MenuBar.File"));
        // The ampersand is there on purpose: the tree is expected to show "Copy" without it.
        m_pCopy = command(QStringLiteral("&Copy"), QStringLiteral("Edit.Copy"), QKeySequence(QStringLiteral("Ctrl+C")));
        m_pPaste = command(QStringLiteral("Paste"), QStringLiteral("Edit.Paste"), QKeySequence(QStringLiteral("Ctrl+V")));
        // Registered only so that there is an entry for the tree to leave out.
        m_pRecent = command(QStringLiteral("a.murel"), QStringLiteral("File.Recent_Projects.0"), QKeySequence());
        m_pOpen = command(QStringLiteral("Open"), QStringLiteral("File.Open"), QKeySequence());
        m_pRun = command(QStringLiteral("Run"), QStringLiteral("Tools.Script.Run"), QKeySequence(QStringLiteral("F5")));
        // An id without a dot belongs to no group, so its row stands at the top level.
        m_pSolo = command(QStringLiteral("Solo"), QStringLiteral("Solo"), QKeySequence());
        // A separator is part of the set as well; the expected top level has no row for it.
        ActionManager::createSeparator();
        // The other commands get no description, which leaves them to the fallbacks tested below.
        m_pCopy->setDescription(QStringLiteral("Copies the selection."));
    }
    void cleanup()
    {
        // Goes first, while the widget that owns the actions and the settings are still there.
        // Resetting m_pOwner then deletes the QAction children.
        ActionManager::destroyInstance();
        m_pOwner.reset();
        ExtensionSystem::PluginManager::setSettings(nullptr);
        m_pDir.reset();
    }

    void treeFollowsIdsAndMenus()
    {
        MUHotkeyOptionTab tab;
        tab.initValues();
        QTreeWidget *pTree = tab.m_pTree;
        QStringList lsTop;
        for (int i = 0; i < pTree->topLevelItemCount(); ++i)
            lsTop << pTree->topLevelItem(i)->text(0);
        // Solo follows Tools, so the top level is not in alphabetical order.
        QCOMPARE(lsTop, QStringList({"Edit", "File", "Tools", "Solo"}));
        QTreeWidgetItem *pEdit = pTree->topLevelItem(0);
        // A group row is a heading, not a command, and cannot be selected.
        QVERIFY(!(pEdit->flags() & Qt::ItemIsSelectable));
        QCOMPARE(pEdit->childCount(), 2);
        QCOMPARE(pEdit->child(0)->text(0), QStringLiteral("Copy"));
        QCOMPARE(pEdit->child(0)->text(1), QStringLiteral("Copies the selection."));
        // The column shows the platform's own spelling of the keys, so the expected text is built
        // the same way instead of being written out.
        QCOMPARE(pEdit->child(0)->text(2), QKeySequence(QStringLiteral("Ctrl+C")).toString(QKeySequence::NativeText));
        // The command's id is kept under Qt::UserRole in column 0 and ties a row to its command.
        QCOMPARE(pEdit->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("Edit.Copy"));
        // The recent-project entries never appear.
        QTreeWidgetItem *pFile = pTree->topLevelItem(1);
        // Two commands have ids under File, but only Open gets a row.
        QCOMPARE(pFile->childCount(), 1);
        QCOMPARE(pFile->child(0)->text(0), QStringLiteral("Open"));
        // No menu container: the id parts name the groups.
        QTreeWidgetItem *pTools = pTree->topLevelItem(2);
        QCOMPARE(pTools->child(0)->text(0), QStringLiteral("Script"));
        QCOMPARE(pTools->child(0)->child(0)->text(0), QStringLiteral("Run"));
        // An id on a top-level row with no children marks a command, where Edit, File and Tools
        // are groups.
        QCOMPARE(pTree->topLevelItem(3)->data(0, Qt::UserRole).toString(), QStringLiteral("Solo"));
        QCOMPARE(pTree->topLevelItem(3)->childCount(), 0);
        // Filled once: a second showing keeps the rows.
        QTreeWidgetItem *pFirst = pTree->topLevelItem(0);
        tab.initValues();
        // Comparing the pointers, not the texts, tells a kept row from one rebuilt with the same
        // content.
        QCOMPARE(pTree->topLevelItem(0), pFirst);
    }

    // The host describes few commands; the column never stays blank.
    void descriptionColumnIsNeverBlank_data()
    {
        QTest::addColumn<QString>("strId");
        QTest::addColumn<QString>("strExpected");
        // The rows go down the fallbacks: description, status tip, tool tip, place in the menus,
        // and last the bare name.
        QTest::newRow("own description") << "Edit.Copy" << "Copies the selection.";
        QTest::newRow("status tip") << "File.Open" << "Opens a project from a file.";
        // QAction::toolTip() falls back to the action's text when none is set, so a tool tip
        // counts only if it differs from the name.
        QTest::newRow("tool tip saying more than the name") << "Tools.Script.Run" << "Runs the current script";
        // Paste has no texts of its own, but command() put it into the Edit container, which
        // supplies the path.
        QTest::newRow("place in the menus") << "Edit.Paste" << "Edit > Paste";
        QTest::newRow("in no menu and nothing said") << "Solo" << "Solo";
    }
    void descriptionColumnIsNeverBlank()
    {
        QFETCH(QString, strId);
        QFETCH(QString, strExpected);
        // Both texts are set before the page exists, because the description column is filled in
        // initValues().
        m_pOpen->getAction()->setStatusTip(QStringLiteral("Opens a project from a file."));
        m_pRun->getAction()->setToolTip(QStringLiteral("Runs the current script"));
        MUHotkeyOptionTab tab;
        tab.initValues();
        QTreeWidgetItem *pItem = tab.itemOf(ActionManager::getAction(strId));
        QVERIFY(pItem);
        QCOMPARE(pItem->text(1), strExpected);
    }

    void groupRowDisablesEditing()
    {
        MUHotkeyOptionTab tab;
        tab.initValues();
        tab.m_pTree->setCurrentItem(tab.itemOf(m_pCopy));
        QVERIFY(tab.m_pkeySequenceEdit->isEnabled());
        QVERIFY(tab.m_pBtnRemove->isEnabled());
        // setCurrentItem() makes even an unselectable row current, so the page has to handle a
        // group here.
        tab.m_pTree->setCurrentItem(tab.m_pTree->topLevelItem(0));
        QVERIFY(!tab.m_pkeySequenceEdit->isEnabled());
        QVERIFY(!tab.m_pBtnRemove->isEnabled());
        QVERIFY(!tab.m_pBtnAssign->isEnabled());
        QVERIFY(tab.m_pTextCurrentUsed->text().isEmpty());
        // Restoring defaults concerns the whole set, so it stays available without a command
        // selected.
        QVERIFY(tab.m_pBtnResetAll->isEnabled());
        // A command without a shortcut cannot lose one.
        tab.m_pTree->setCurrentItem(tab.itemOf(m_pOpen));
        QVERIFY(!tab.m_pBtnRemove->isEnabled());
    }

    void assignTakesTheShortcutFromItsOwner()
    {
        MUHotkeyOptionTab tab;
        tab.initValues();
        QSignalSpy changed(&tab, &IOptionPage::dataChanged);
        tab.m_pTree->setCurrentItem(tab.itemOf(m_pOpen));
        tab.m_pkeySequenceEdit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C")));
        // Called by hand after the keys are set, so the owner lookup and the button states are up
        // to date before they are checked.
        tab.keySequenceAssignChanged();
        QCOMPARE(tab.m_pTextCurrentUsed->text(), ActionManager::getActionFullText(m_pCopy));
        QVERIFY(tab.m_pBtnAssign->isEnabled());
        tab.m_pBtnAssign->click();
        QCOMPARE(m_pOpen->getKeySequence(), QKeySequence(QStringLiteral("Ctrl+C")));
        // A shortcut has one owner: giving Ctrl+C to Open takes it from Copy, and both rows must
        // show that.
        QVERIFY(m_pCopy->getKeySequence().isEmpty());
        QVERIFY(tab.itemOf(m_pCopy)->text(2).isEmpty());
        QCOMPARE(tab.itemOf(m_pOpen)->text(2), QKeySequence(QStringLiteral("Ctrl+C")).toString(QKeySequence::NativeText));
        QVERIFY(tab.m_pBtnRemove->isEnabled());
        QVERIFY(!tab.m_pBtnAssign->isEnabled());
        // Two commands changed, yet the page reports one change for the one assignment.
        QCOMPARE(changed.count(), 1);
    }

    void retypingOwnShortcutKeepsIt()
    {
        MUHotkeyOptionTab tab;
        tab.initValues();
        // Paste already owns Ctrl+V, so the current owner and the target are the same command.
        // Clearing the owner must not leave it without keys.
        tab.m_pTree->setCurrentItem(tab.itemOf(m_pPaste));
        tab.m_pkeySequenceEdit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+V")));
        tab.keySequenceAssignChanged();
        QCOMPARE(tab.m_pTextCurrentUsed->text(), ActionManager::getActionFullText(m_pPaste));
        tab.m_pBtnAssign->click();
        QCOMPARE(m_pPaste->getKeySequence(), QKeySequence(QStringLiteral("Ctrl+V")));
        QCOMPARE(tab.itemOf(m_pPaste)->text(2), QKeySequence(QStringLiteral("Ctrl+V")).toString(QKeySequence::NativeText));
    }

    void unusedShortcutShowsNoOwnerAndRemoveClears()
    {
        MUHotkeyOptionTab tab;
        tab.initValues();
        tab.m_pTree->setCurrentItem(tab.itemOf(m_pRun));
        // None of the commands from init() uses these keys, so the owner field has to stay empty.
        tab.m_pkeySequenceEdit->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+Q")));
        tab.keySequenceAssignChanged();
        QVERIFY(tab.m_pTextCurrentUsed->text().isEmpty());
        // Remove acts on the current command, not on the keys typed: Run loses its F5 although
        // Ctrl+Shift+Q is in the edit.
        tab.m_pBtnRemove->click();
        QVERIFY(m_pRun->getKeySequence().isEmpty());
        QVERIFY(tab.itemOf(m_pRun)->text(2).isEmpty());
        QVERIFY(!tab.m_pBtnRemove->isEnabled());
    }

    void restoreDefaultsThenCancelOrSave_data()
    {
        QTest::addColumn<bool>("bSave");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void restoreDefaultsThenCancelOrSave()
    {
        QFETCH(bool, bSave);
        // Ctrl+K is saved as the user's choice over the default Ctrl+C, so the two outcomes can be
        // told apart.
        m_pCopy->setKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
        ActionManager::saveSettings();
        MUHotkeyOptionTab tab;
        tab.initValues();
        tab.m_pBtnResetAll->click();
        // The reset reaches the command before anything is saved, which is why cancelling has
        // something to undo.
        QCOMPARE(m_pCopy->getKeySequence(), QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(tab.itemOf(m_pCopy)->text(2), QKeySequence(QStringLiteral("Ctrl+C")).toString(QKeySequence::NativeText));
        if (bSave)
            tab.saveChanges();
        else
            tab.discardChanges();
        const QKeySequence expected(bSave ? QStringLiteral("Ctrl+C") : QStringLiteral("Ctrl+K"));
        QCOMPARE(m_pCopy->getKeySequence(), expected);
        // Emptied in memory, so the value compared after readFromSettings() must come from the
        // settings. After cancel that is Ctrl+K, after OK it is Ctrl+C.
        m_pCopy->setKeySequence(QKeySequence());
        ActionManager::readFromSettings();
        QCOMPARE(m_pCopy->getKeySequence(), expected);
        QCOMPARE(tab.itemOf(m_pCopy)->text(2), expected.toString(QKeySequence::NativeText));
    }

    // The groups stand open whenever the tree is filled: on opening, after
    // "Restore Defaults" and after the edits are dropped.
    void groupsOpenExpanded_data()
    {
        QTest::addColumn<int>("nFill");
        QTest::newRow("opening") << 0;
        QTest::newRow("restore defaults") << 1;
        QTest::newRow("dropped edits") << 2;
    }
    void groupsOpenExpanded()
    {
        QFETCH(int, nFill);
        MUHotkeyOptionTab tab;
        tab.initValues();
        if (nFill == 1)
            tab.m_pBtnResetAll->click();
        else if (nFill == 2)
            tab.discardChanges();
        QTreeWidget *pTree = tab.m_pTree;
        QVERIFY(pTree->topLevelItemCount() > 0);
        int nGroups = 0;
        // A queue walks the tree level by level, so nested groups such as Tools.Script are reached
        // too.
        QList<QTreeWidgetItem *> lsPending;
        for (int i = 0; i < pTree->topLevelItemCount(); ++i)
            lsPending << pTree->topLevelItem(i);
        while (!lsPending.isEmpty()) {
            QTreeWidgetItem *pItem = lsPending.takeFirst();
            // A row without children is a command, for which being expanded means nothing.
            if (pItem->childCount() == 0)
                continue;
            ++nGroups;
            QVERIFY2(pItem->isExpanded(), qPrintable(pItem->text(0)));
            for (int i = 0; i < pItem->childCount(); ++i)
                lsPending << pItem->child(i);
        }
        // Edit, File, Tools and Tools.Script.
        QCOMPARE(nGroups, 4);
    }

private:
    // Registers one command the way the tests need it. The keys are given as the default, which is
    // what "Restore Defaults" returns to, and an empty sequence leaves the command without a
    // shortcut.
    ContextAction *command(const QString &strText, const QString &strId, const QKeySequence &keys)
    {
        auto *pAction = new QAction(strText, m_pOwner.get());
        ContextAction *pCommand = ActionManager::registerAction(pAction, strId, m_pOwner.get(), true);
        pCommand->setDefaultKeySequence(keys);
        // Only the Edit commands enter a menu. The File container stays empty, and Tools has none,
        // so the tree and the descriptions are tested with and without a menu place.
        if (strId.startsWith(QLatin1String("Edit.")))
            ActionManager::getActionContainer(QStringLiteral("MenuBar.Edit"))->addAction(pCommand);
        return pCommand;
    }

    std::unique_ptr<QTemporaryDir> m_pDir;
    QSettings *m_pSettings = nullptr;
    std::unique_ptr<QWidget> m_pOwner;
    // Set anew by each init() and not to be used once cleanup() has destroyed the action manager.
    ContextAction *m_pCopy = nullptr;
    ContextAction *m_pPaste = nullptr;
    ContextAction *m_pRecent = nullptr;
    ContextAction *m_pOpen = nullptr;
    ContextAction *m_pRun = nullptr;
    ContextAction *m_pSolo = nullptr;
};

MUREL_TEST(TestHotkeyOptionTab)
#include "tst_hotkeyoptiontab.moc"
