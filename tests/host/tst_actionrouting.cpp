/*
 * Tests how a command shared by several registered actions picks the one it stands for, and the
 * menus, shortcuts and contexts around it. Before each test init builds a main window with a dock
 * of two panels and a loose field, and cleanup drops it afterwards. A typical test registers
 * actions under one id for different widgets, moves the focus, waits for it to arrive, then
 * triggers the command's own action or sends a key and checks what fired. Actions local to a test
 * are destroyed when it returns, before the window is dropped, so registrations outlive their
 * actions for a moment.
 */
#include "hostwindow.h"
#include "testregistry.h"
#include "waits.h"

#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/contextmanager.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Two panels in a dock of the main window, each with an editable child, so
// that focus can be put into a registered widget, its child, or elsewhere.
class TestActionRouting : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pWindow = m_host.make();
        auto *pDock = new QDockWidget("Panels", m_pWindow);
        auto *pHolder = new QWidget(pDock);
        auto *pLayout = new QVBoxLayout(pHolder);
        m_pPanelA = new QWidget(pHolder);
        m_pPanelB = new QWidget(pHolder);
        m_pEditA = new QLineEdit(m_pPanelA);
        m_pEditB = new QLineEdit(m_pPanelB);
        m_pLoose = new QLineEdit(pHolder);
        // A layout constructed with a widget installs itself on it, which is why layout() can be
        // used on the next line.
        new QVBoxLayout(m_pPanelA);
        m_pPanelA->layout()->addWidget(m_pEditA);
        new QVBoxLayout(m_pPanelB);
        m_pPanelB->layout()->addWidget(m_pEditB);
        pLayout->addWidget(m_pPanelA);
        pLayout->addWidget(m_pPanelB);
        pLayout->addWidget(m_pLoose);
        pDock->setWidget(pHolder);
        m_pWindow->addDockWidget(Qt::LeftDockWidgetArea, pDock);
        // The tests wait for QApplication::focusWidget(), which stays null while no window of the
        // application is active, so activation has to succeed first.
        QVERIFY(m_host.showActive());
    }
    // The member pointers are left dangling here. init assigns all six widget pointers again, so a
    // test may delete a panel without affecting the next one.
    void cleanup() { m_host.drop(); }

    void focusDecidesWhichActionFires_data()
    {
        QTest::addColumn<QString>("strFocus");
        QTest::addColumn<QString>("strExpected");
        QTest::newRow("panel A child") << "editA" << "A";
        QTest::newRow("panel B child") << "editB" << "B";
        QTest::newRow("unregistered widget") << "loose" << "main";
    }
    void focusDecidesWhichActionFires()
    {
        QFETCH(QString, strFocus);
        QFETCH(QString, strExpected);
        QAction actMain("Delete main"), actA("Delete A"), actB("Delete B");
        QStringList lsFired;
        // The action is captured by value because the loop variable changes, the list by reference
        // so that all three handlers append to the same one.
        for (QAction *pAction : {&actMain, &actA, &actB})
            connect(pAction, &QAction::triggered, this, [&lsFired, pAction] { lsFired << pAction->text(); });
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "Edit.Delete", m_pWindow);
        // One id means one command: registering again for another widget returns the command made
        // first, and adds a choice to it.
        QCOMPARE(ActionManager::registerAction(&actA, "Edit.Delete", m_pPanelA), pCommand);
        QCOMPARE(ActionManager::registerAction(&actB, "Edit.Delete", m_pPanelB), pCommand);

        QWidget *pFocus = strFocus == "editA" ? m_pEditA : strFocus == "editB" ? m_pEditB : m_pLoose;
        pFocus->setFocus();
        // The command chooses by the focus, so triggering before the focus has arrived would test
        // the wrong registration.
        MU_TRY_COMPARE(QApplication::focusWidget(), pFocus);
        pCommand->getAction()->trigger();
        // The whole list is compared, so a second action firing along with the right one fails
        // too. For the row with editA it must be exactly "Delete A".
        QCOMPARE(lsFired, QStringList({"Delete " + strExpected}));
        QCOMPARE(pCommand->getAction()->text(), "Delete " + strExpected);
    }

    void proxyMirrorsEnabledAndChecked()
    {
        QAction actMain("Main"), actA("A");
        actMain.setCheckable(true);
        actA.setCheckable(true);
        actA.setChecked(true);
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "View.Canvas.Zoom_50%", m_pWindow);
        ActionManager::registerAction(&actA, "View.Canvas.Zoom_50%", m_pPanelA);
        QAction *pProxy = pCommand->getAction();

        m_pLoose->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pLoose);
        QVERIFY(pProxy->isCheckable());
        // actA is checked at this point and actMain is not, so an unchecked proxy shows that the
        // state comes from the registration the focus selects.
        QVERIFY(!pProxy->isChecked());
        actMain.setEnabled(false);
        QVERIFY(!pProxy->isEnabled());

        m_pEditA->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pEditA);
        // actMain is still disabled from the step before. Enabled and checked can therefore only
        // come from actA.
        QVERIFY(pProxy->isEnabled());
        QVERIFY(pProxy->isChecked());
        actA.setChecked(false);
        QVERIFY(!pProxy->isChecked());
        // Qt disables an action while it is hidden, so showing it again has to bring back both
        // states on the proxy, visible and enabled.
        actA.setVisible(false);
        QVERIFY(!pProxy->isVisible());
        actA.setVisible(true);
        QVERIFY(pProxy->isVisible());
        QVERIFY(pProxy->isEnabled());

        // Writes to the proxy reach the registration in force.
        pProxy->setChecked(true);
        QVERIFY(actA.isChecked());
        QVERIFY(!actMain.isChecked());
        pProxy->setEnabled(false);
        // With this both registrations are disabled, actMain since the first half of the test, so
        // there is no enabled one for the proxy to turn to.
        QVERIFY(!actA.isEnabled());
        QVERIFY(!pProxy->isEnabled());
    }

    // Triggering a checkable proxy flips the proxy itself, and its state is also mirrored to the
    // registered action. If the action were both set and triggered it would flip twice and end
    // where it began; the counts of triggered and toggled catch that, with one of each and the
    // value true after the first trigger.
    void checkableTriggerTogglesOnce()
    {
        QAction actMain("Ruler");
        actMain.setCheckable(true);
        QSignalSpy spyTriggered(&actMain, &QAction::triggered);
        QSignalSpy spyToggled(&actMain, &QAction::toggled);
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "View.Ruler", m_pWindow);
        pCommand->getAction()->trigger();
        QVERIFY(actMain.isChecked());
        QCOMPARE(spyTriggered.size(), 1);
        QCOMPARE(spyTriggered.first().first().toBool(), true);
        QCOMPARE(spyToggled.size(), 1);
        pCommand->getAction()->trigger();
        QVERIFY(!actMain.isChecked());
        QCOMPARE(spyTriggered.size(), 2);
        QCOMPARE(spyTriggered.last().first().toBool(), false);

        // A disabled registration does not run.
        actMain.setEnabled(false);
        pCommand->getAction()->trigger();
        // The count stays at the 2 reached before, and the check mark stays off: a disabled action
        // is neither triggered nor toggled through the proxy.
        QCOMPARE(spyTriggered.size(), 2);
        QVERIFY(!actMain.isChecked());
    }

    void destroyedWidgetFallsBackToTheMainWindow()
    {
        QAction actMain("main");
        auto *pAction = new QAction("panel");
        int nMain = 0;
        connect(&actMain, &QAction::triggered, this, [&nMain] { ++nMain; });
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "Edit.Copy", m_pWindow);
        ActionManager::registerAction(pAction, "Edit.Copy", m_pPanelB);
        m_pEditB->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pEditB);
        QCOMPARE(pCommand->getActiveAction(), pAction);
        // This destroys the focused field along with the panel. pAction has no parent and lives
        // on, so it is the end of the widget alone that must end the registration.
        delete m_pPanelB;
        m_pPanelB = nullptr;
        QCOMPARE(pCommand->getActiveAction(), &actMain);
        pCommand->getAction()->trigger();
        QCOMPARE(nMain, 1);
        // Neither a parent nor the registration owns the action, so the test deletes it.
        delete pAction;
    }

    // A key bound to a command is the command's, also where a menu title of
    // the menu bar takes the same letter ("&Timeline" and Alt+T): both
    // holding it, the key would be ambiguous and neither would act.
    void boundKeyWinsOverTheLetterOfAMenuTitle()
    {
        ActionContainer *pMenuBar = ActionManager::getActionContainer("Murel.MenuBar");
        QVERIFY(pMenuBar);
        ActionContainer *pTimeline = ActionManager::createMenuContainer("&Timeline", "MenuBar.Timeline");
        pMenuBar->addMenu(pTimeline);
        QAction actTrigger("Insert Trigger");
        actTrigger.setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
        QSignalSpy spy(&actTrigger, &QAction::triggered);
        pTimeline->addAction(ActionManager::registerAction(&actTrigger, "Timeline.Insert_Trigger", m_pWindow));
        m_pLoose->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_pLoose));
        // Every press: the shortcut map hands an ambiguous key to its holders
        // in turn.
        for (int i = 1; i <= 3; ++i) {
            QTest::keyClick(m_pLoose, Qt::Key_T, Qt::AltModifier);
            // The count must rise by exactly one for each press, 1, 2, 3. A total checked after
            // the loop would not show which press went astray.
            QCOMPARE(spy.count(), i);
            QVERIFY(!pTimeline->menu()->isVisible());
        }
    }

    void idsAreFreeTextAndNamespacesAreSeparate()
    {
        QAction actGrid("1 / second"), actZoom("Zoom");
        ContextAction *pGrid = ActionManager::registerAction(&actGrid, "Timeline.Grid.1 / second", m_pWindow);
        ContextAction *pZoom = ActionManager::registerAction(&actZoom, "Timeline.Zoom", m_pWindow);
        // The same id as the action above, on purpose: actions and containers are looked up apart,
        // so neither replaces the other.
        ActionContainer *pZoomMenu = ActionManager::createMenuContainer("Zoom", "Timeline.Zoom");
        QVERIFY(pGrid && pZoom && pZoomMenu);
        QCOMPARE(ActionManager::getAction("Timeline.Grid.1 / second"), pGrid);
        QCOMPARE(ActionManager::getAction("Timeline.Zoom"), pZoom);
        QCOMPARE(ActionManager::getActionContainer("Timeline.Zoom"), pZoomMenu);
        // The dots build no tree. "Timeline.Grid" is the beginning of a registered id but was not
        // registered itself, so the lookup gives null.
        QVERIFY(!ActionManager::getAction("Timeline.Grid"));
        QVERIFY(!ActionManager::getActionContainer("Timeline.Grid.1 / second"));
    }

    void containersOrderEntriesAndName()
    {
        ActionContainer *pEdit = ActionManager::getActionContainer("MenuBar.Edit");
        ActionContainer *pMenuBar = ActionManager::getActionContainer("Murel.MenuBar");
        ActionContainer *pView = ActionManager::getActionContainer("MenuBar.View");
        QVERIFY(pEdit && pMenuBar && pView);
        QAction actCopy("&Copy"), actPaste("&Paste");
        ContextAction *pCopy = ActionManager::registerAction(&actCopy, "Edit.Copy", m_pWindow);
        ContextAction *pPaste = ActionManager::registerAction(&actPaste, "Edit.Paste", m_pWindow);
        pEdit->addAction(pCopy, 0);
        pEdit->addAction(pPaste, 0);
        pEdit->addSeparatorBefore(pPaste, 0);
        // Copy, the separator and Paste make three. The separator is an entry of the menu in its
        // own right and takes index 1.
        QCOMPARE(pEdit->menu()->actions().size(), 3);
        QCOMPARE(pEdit->menu()->actions().at(0), pCopy->getAction());
        QVERIFY(pEdit->menu()->actions().at(1)->isSeparator());
        // The full text puts the menu's title before the action's and drops the mnemonic ampersand
        // of "&Paste".
        QCOMPARE(ActionManager::getActionFullText(pPaste), QString("Edit > Paste"));

        // New top-level menus go ahead of View, in the order inserted.
        ActionContainer *pScene = ActionManager::createMenuContainer("&Scene", "MenuBar.Scene");
        ActionContainer *pElement = ActionManager::createMenuContainer("&Element", "MenuBar.Element");
        pMenuBar->insertMenu(pScene, pView);
        pMenuBar->insertMenu(pElement, pView);
        const QList<QAction *> lsTop = m_pWindow->menuBar()->actions();
        // The index is taken after both inserts, since each of them moves View one place on. Scene
        // went in directly before View, then Element between the two, so Scene is at nView - 2 and
        // Element at nView - 1.
        const int nView = lsTop.indexOf(pView->menu()->menuAction());
        QCOMPARE(lsTop.at(nView - 2), pScene->menu()->menuAction());
        QCOMPARE(lsTop.at(nView - 1), pElement->menu()->menuAction());

        bool bSeparatorListed = false;
        // The manager's list holds separators beside real commands, so code that walks it has to
        // expect them. Any separator satisfies this check, not just the one added above.
        for (ContextAction *pAction : ActionManager::getActions())
            bSeparatorListed = bSeparatorListed || pAction->isSeparator();
        QVERIFY(bSeparatorListed);
    }

    void shortcutsAreStoredAndRestored()
    {
        QAction actBold("Bold"), actOdd("Odd");
        actOdd.setShortcut(QKeySequence("Ctrl+Shift+O"));
        ContextAction *pBold = ActionManager::registerAction(&actBold, "Text.Bold", m_pWindow);
        ContextAction *pOdd = ActionManager::registerAction(&actOdd, "Timeline.Grid.1 / 5% second", m_pWindow);
        pBold->setDefaultKeySequence(QKeySequence("Ctrl+B"));
        QCOMPARE(pBold->getAction()->shortcut(), QKeySequence("Ctrl+B"));
        // The shortcut moves to the command so the two cannot clash.
        QCOMPARE(pOdd->getKeySequence(), QKeySequence("Ctrl+Shift+O"));
        QVERIFY(actOdd.shortcut().isEmpty());

        pBold->setKeySequence(QKeySequence("Ctrl+Alt+B"));
        // An empty sequence is a choice as well, the command having no key. It must come back from
        // the settings as empty and not turn into the default Ctrl+Shift+O.
        pOdd->setKeySequence(QKeySequence());
        ActionManager::saveSettings();
        // Saving comes before the reset, which puts the defaults back in memory. The two
        // comparisons that follow prove the reset took effect, so that the values read afterwards
        // must have come from the settings.
        ActionManager::resetToDefault();
        QCOMPARE(pBold->getKeySequence(), QKeySequence("Ctrl+B"));
        QCOMPARE(pOdd->getKeySequence(), QKeySequence("Ctrl+Shift+O"));
        ActionManager::readFromSettings();
        QCOMPARE(pBold->getKeySequence(), QKeySequence("Ctrl+Alt+B"));
        QCOMPARE(pBold->getAction()->shortcut(), QKeySequence("Ctrl+Alt+B"));
        QVERIFY(pOdd->getKeySequence().isEmpty());
        // A default set after the user's choice does not override it.
        pBold->setDefaultKeySequence(QKeySequence("Ctrl+Shift+B"));
        QCOMPARE(pBold->getKeySequence(), QKeySequence("Ctrl+Alt+B"));
    }

    void shortcutReachesTheFocusedRegistration()
    {
        QAction actMain("main"), actA("A");
        int nMain = 0, nA = 0;
        connect(&actMain, &QAction::triggered, this, [&nMain] { ++nMain; });
        connect(&actA, &QAction::triggered, this, [&nA] { ++nA; });
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "Edit.Select_All", m_pWindow);
        ActionManager::registerAction(&actA, "Edit.Select_All", m_pPanelA);
        pCommand->setDefaultKeySequence(QKeySequence(Qt::CTRL | Qt::Key_F9));
        // Qt acts on a shortcut only when its action belongs to a widget, and this command is in
        // no menu here. Adding it to the main window makes the key work from both fields.
        m_pWindow->addAction(pCommand->getAction());
        m_pEditA->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pEditA);
        QTest::keyClick(m_pEditA, Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(nA, 1);
        QCOMPARE(nMain, 0);
        m_pLoose->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pLoose);
        QTest::keyClick(m_pLoose, Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(nMain, 1);
        // Both counters are checked after each key press: the second press must reach actMain and
        // leave nA at the 1 it had.
        QCOMPARE(nA, 1);
    }

    // A registration with nothing to act on gives way: the command follows
    // the selection the document window shows, wherever the focus is.
    void aDisabledRegistrationGivesWayToTheShownDocument_data()
    {
        QTest::addColumn<QString>("strFocus");
        QTest::addColumn<bool>("bPanelEnabled");
        QTest::addColumn<bool>("bDocumentEnabled");
        // An empty value stands for no action at all: the command is then expected to be disabled
        // and to fire nothing.
        QTest::addColumn<QString>("strExpected");
        QTest::newRow("panel with a selection") << "editA" << true << true << "A";
        QTest::newRow("panel without one") << "editA" << false << true << "document";
        QTest::newRow("field of a panel that registers nothing") << "loose" << true << true << "document";
        QTest::newRow("in the document") << "document" << true << true << "document";
        QTest::newRow("nothing to act on anywhere") << "editA" << false << false << "";
    }
    void aDisabledRegistrationGivesWayToTheShownDocument()
    {
        QFETCH(QString, strFocus);
        QFETCH(bool, bPanelEnabled);
        QFETCH(bool, bDocumentEnabled);
        QFETCH(QString, strExpected);
        auto *pDocumentWindow = m_pWindow->getMdiArea()->addSubWindow(new QLineEdit);
        pDocumentWindow->show();
        // The document's registration counts through the window being the active one, also while
        // the focus is in the dock, so it is activated before the focus moves.
        m_pWindow->getMdiArea()->setActiveSubWindow(pDocumentWindow);
        QAction actMain("Cut main"), actA("Cut A"), actDocument("Cut document");
        QStringList lsFired;
        for (QAction *pAction : {&actMain, &actA, &actDocument})
            connect(pAction, &QAction::triggered, this, [&lsFired, pAction] { lsFired << pAction->text(); });
        // The application's own entry, without a handler, as the plugin's table makes it.
        actMain.setEnabled(false);
        actA.setEnabled(bPanelEnabled);
        actDocument.setEnabled(bDocumentEnabled);
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "Edit.Cut", m_pWindow);
        ActionManager::registerAction(&actA, "Edit.Cut", m_pPanelA);
        // Registered for the subwindow and not for the field inside it. Focus in that field has to
        // find the registration through its parent.
        ActionManager::registerAction(&actDocument, "Edit.Cut", pDocumentWindow);

        QWidget *pFocus = strFocus == "editA" ? m_pEditA : strFocus == "loose" ? m_pLoose : pDocumentWindow->widget();
        pFocus->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), pFocus);
        QCOMPARE(pCommand->getAction()->isEnabled(), !strExpected.isEmpty());
        // Triggered in the disabled case too, where the list must stay empty.
        pCommand->getAction()->trigger();
        QCOMPARE(lsFired, strExpected.isEmpty() ? QStringList() : QStringList({"Cut " + strExpected}));

        // A registration that gets something to act on takes over at once.
        actA.setEnabled(true);
        // With the focus in panel A, the action just enabled wins over the document's, even where
        // it had given way before. With the focus in the loose field actA was enabled all along
        // and changes nothing, so actDocument remains in force.
        QCOMPARE(pCommand->getActiveAction(), pFocus == m_pEditA ? &actA : bDocumentEnabled ? &actDocument : &actA);
        QVERIFY(pCommand->getAction()->isEnabled());
    }

    // A command may carry further keys beside its default one; a key the
    // user chose replaces them all.
    void alternateKeysRunTheCommandUntilTheUserChoosesAKey()
    {
        QAction actMain("Delete");
        int nFired = 0;
        connect(&actMain, &QAction::triggered, this, [&nFired] { ++nFired; });
        ContextAction *pCommand = ActionManager::registerAction(&actMain, "Edit.Delete", m_pWindow);
        pCommand->setDefaultKeySequence(QKeySequence(Qt::Key_Backspace));
        // A QKeySequence built from a standard key holds the platform's first binding for it,
        // which is compared with plain Key_Delete below.
        pCommand->setDefaultAlternateKeys({QKeySequence(QKeySequence::Delete)});
        m_pWindow->addAction(pCommand->getAction());
        QCOMPARE(pCommand->getShortcuts(),
                 QList<QKeySequence>({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)}));
        // The panel itself takes the focus here because a line edit would use Backspace and Delete
        // for editing, and the command would not get them.
        m_pPanelB->setFocusPolicy(Qt::StrongFocus);
        m_pPanelB->setFocus();
        MU_TRY_COMPARE(QApplication::focusWidget(), m_pPanelB);
        QTest::keyClick(m_pPanelB, Qt::Key_Delete);
        QTest::keyClick(m_pPanelB, Qt::Key_Backspace);
        QCOMPARE(nFired, 2);

        pCommand->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(pCommand->getShortcuts(), QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_D)}));
        // Delete was an alternate beside the default key. With Ctrl+D chosen it must do nothing,
        // so the count stays at 2.
        QTest::keyClick(m_pPanelB, Qt::Key_Delete);
        QCOMPARE(nFired, 2);
        // Setting the key back to the default counts as no choice of the user's, and the alternate
        // returns: two shortcuts again.
        pCommand->setKeySequence(pCommand->getDefaultKeySequence());
        QCOMPARE(pCommand->getShortcuts().size(), 2);
    }

    void contextsFollowTheFocus()
    {
        QSignalSpy spy(ContextManager::getInstance(), &ContextManager::contextChanged);
        ContextManager::registerContext(m_pPanelA, "Element", "Element");
        ContextManager::registerContext(m_pPanelB, "Timeline", "Timeline");
        m_pEditA->setFocus();
        MU_TRY_COMPARE(ContextManager::currentContexts(), QStringList({"Element"}));
        m_pEditB->setFocus();
        MU_TRY_COMPARE(ContextManager::currentContexts(), QStringList({"Timeline"}));
        // The focus is still in panel B, so the context has to disappear through the unregistering
        // alone, without a change of focus to prompt it.
        ContextManager::unregisterContext(m_pPanelB, "Timeline");
        QCOMPARE(ContextManager::currentContexts(), QStringList());
        // Deleting the widget must remove its context as well. Panel B's was unregistered above,
        // so nothing may be left in the list.
        delete m_pPanelA;
        m_pPanelA = nullptr;
        QCOMPARE(ContextManager::registeredContexts(), QStringList());
        // At least three changes were seen: to Element, to Timeline and to none. The bound is a
        // lower one, so further signals from registering or deleting do not fail the test.
        QVERIFY(spy.size() >= 3);
    }

private:
    HostWindowFixture m_host;
    MainWindow *m_pWindow = nullptr;
    QWidget *m_pPanelA = nullptr;
    QWidget *m_pPanelB = nullptr;
    QLineEdit *m_pEditA = nullptr;
    QLineEdit *m_pEditB = nullptr;
    QLineEdit *m_pLoose = nullptr;
};

MUREL_TEST(TestActionRouting)
#include "tst_actionrouting.moc"
