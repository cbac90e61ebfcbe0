/*
 * Drives the preferences dialog, mainly its General page, against an ini file in a temporary
 * folder, so that each test begins from known values. init() points the process-wide managers at
 * that file, sets a known backup state and starts recording message boxes, and cleanup() takes
 * those connections down again. A typical test builds the dialog, calls updateFromConfig() to fill
 * the pages, changes a widget and ends with onApply(), onOK() or onCancel(). The outcome is then
 * read from DocumentManager, MULocationManager or m_pSettings, which shows both what was stored
 * and what was left alone.
 */
#include "testregistry.h"
#include "folderanswer.h"

#include "core/actionmanager.h"
#include "core/documentmanager.h"
#include "core/hostseams.h"
#include "core/idocument.h"
#include "core/ilanguagemanager.h"
#include "core/ithemesmanager.h"
#include "dialogs/mugeneraloptiontab.h"
#include "dialogs/muhotkeyoptiontab.h"
#include "dialogs/munewprojectdialog.h"
#include "dialogs/muoptionsdlg.h"
#include "dialogs/muscripteditoroptiontab.h"
#include "editors/mufunctioncontentedit.h"
#include "extensionsystem/pluginmanager.h"
#include "model/document/mulocationmanager.h"
#include "model/services/mupromptservice.h"
#include "panels/functions/mueditingfunctiondialog.h"
#include "plugin/mudesignerfactory.h"
#include "widgets/mucolorpicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Overrides nothing, because the backup tests only need distinct document objects for
// DocumentManager to keep timers for.
class PlainDocument : public IDocument
{
};

} // namespace

// The preferences dialog and its General page on settings in a temporary file.
class TestOptionsDlg : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row, so a row never sees what
    // the row before it stored.
    void init()
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/options-XXXXXX")));
        m_pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        // Both managers get the same QSettings object, so whatever either of them writes can be
        // read back through m_pSettings.
        ExtensionSystem::PluginManager::setSettings(m_pSettings);
        MULocationManager::getInstance()->setSettings(m_pSettings);
        // The temporary folder doubles as the stored project location. Tests compare the line edit
        // with m_pDir->path() for that reason.
        MULocationManager::getInstance()->setHistoryLocation(MULocationManager::ProjectLocation, m_pDir->path());
        DocumentManager *pManager = DocumentManager::getInstance();
        // These two values are the baseline that later checks rely on: backup on, and 300 seconds,
        // which the General page shows as 5 minutes.
        pManager->setAutoBackupEnabled(true);
        pManager->setAutobackupTimeout(300);
        // Drops any function editing dialog left from elsewhere, so that one created during the
        // test starts with this test's settings in place.
        MUEditingFunctionDialog::destroyInstance();
        // While this object lives, message boxes are recorded as requests instead of waiting for a
        // person, and tests read them by count and index.
        m_pBoxes.reset(new MUMessageBoxResponder);
    }
    // Runs after each test, also after a failed one, so shared state is put back here and not at
    // the end of the test bodies.
    void cleanup()
    {
        m_pBoxes.reset();
        MUEditingFunctionDialog::destroyInstance();
        // The next getInstance() in init() then makes a fresh manager, without the documents and
        // timers added by this test.
        DocumentManager::destroyInstance();
        MULocationManager::getInstance()->setSettings(nullptr);
        ExtensionSystem::PluginManager::setSettings(nullptr);
        // browseOffersTheTypedFolder() registers a local object as the provider, so the pointer
        // has to be dropped before another test asks for a folder.
        IFileDialogProvider::setInstance(nullptr);
        // themeAndLanguageMessages() adds German to the shared language list; this puts it back to
        // English alone.
        ILanguageManager::getInstance()->setLanguages({{"en", "English", "English"}});
        // Last, because destroying the QTemporaryDir deletes the folder that holds the ini file,
        // and by now both managers have let go of the settings.
        m_pDir.reset();
    }

    // Creates the dialog through the plugin factory, as a caller that knows only the IOptionsDlg
    // interface would, then checks its fixed layout: size, tab order and titles.
    void factoryGivesThePreferences()
    {
        MUDesignerFactory factory;
        std::unique_ptr<IOptionsDlg> pDialog(factory.createOptionDlg());
        auto *pOptions = qobject_cast<MUOptionsDlg *>(pDialog.get());
        QVERIFY(pOptions);
        QCOMPARE(pOptions->windowTitle(), QStringLiteral("Preferences"));
        QCOMPARE(pOptions->size(), QSize(734, 478));
        QCOMPARE(pOptions->m_pTabWidget->count(), 3);
        QCOMPARE(pOptions->m_pTabWidget->tabText(0), QStringLiteral("General"));
        QCOMPARE(pOptions->m_pTabWidget->tabText(1), QStringLiteral("Shortcuts"));
        QCOMPARE(pOptions->m_pTabWidget->tabText(2), QStringLiteral("Code Editor"));
        // Nothing has been edited yet, so there must be nothing to apply.
        QVERIFY(!pOptions->m_pDialogButtonBox->button(QDialogButtonBox::Apply)->isEnabled());
        pOptions->setCurrentPage(MUOptionsDlg::Shortcuts);
        QCOMPARE(pOptions->m_pTabWidget->currentWidget(), pOptions->page(MUOptionsDlg::Shortcuts));
        // The function and script dialogs know the page by number only.
        QVERIFY(QMetaObject::invokeMethod(pOptions, "setCurrentPage", Q_ARG(int, 2)));
        QCOMPARE(pOptions->m_pTabWidget->currentWidget(), pOptions->page(MUOptionsDlg::CodeEditor));
    }

    // The timeout is stored in seconds and shown in whole minutes. 330 / 60 is 5.5, and the page
    // shows 5, so the fraction is dropped and not rounded up.
    void generalShowsStoredValues_data()
    {
        QTest::addColumn<int>("nSeconds");
        QTest::addColumn<int>("nMinutes");
        QTest::newRow("300 s") << 300 << 5;
        QTest::newRow("330 s") << 330 << 5;
        // 36000 minutes is 2160000 seconds, which must come back unchanged, so the spin box range
        // has to reach at least 36000.
        QTest::newRow("36000 min") << 36000 * 60 << 36000;
    }
    // Fills the page from the managers and checks that filling alone counts as no edit: Apply
    // stays disabled and no message box appears.
    void generalShowsStoredValues()
    {
        QFETCH(int, nSeconds);
        QFETCH(int, nMinutes);
        // Set before updateFromConfig(), which is the call that copies the manager's value into
        // the spin box.
        DocumentManager::getInstance()->setAutobackupTimeout(nSeconds);
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        QVERIFY(pGeneral->isLoaded());
        QCOMPARE(pGeneral->m_pSpinBackup->value(), nMinutes);
        QVERIFY(pGeneral->m_pCheckBoxBackup->isChecked());
        // Nothing has been written to the new ini file for this box, so checked is the state it
        // shows when no value is stored.
        QVERIFY(pGeneral->m_pcheckBoxAutoUpdate->isChecked());
        QCOMPARE(pGeneral->m_pLineEditLocation->text(), m_pDir->path());
        QCOMPARE(pGeneral->m_pThemesCbb->currentData().toString(), IThemesManager::getInstance()->getSaveThemeId());
        QVERIFY(!dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply)->isEnabled());
        QCOMPARE(m_pBoxes->count(), 0);
    }

    // Follows one edit through Apply: 10 minutes in the spin box must become 600 seconds both in
    // the running manager and in the settings file, and Apply must go back to disabled.
    void applyEnablesOnChangeAndStores()
    {
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        QPushButton *pApply = dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply);
        pGeneral->m_pSpinBackup->setValue(10);
        QVERIFY(pApply->isEnabled());
        pApply->click();
        QVERIFY(!pApply->isEnabled());
        QCOMPARE(DocumentManager::getInstance()->getAutobackupTimeout(), 600);
        QCOMPARE(m_pSettings->value("Host/AutoBackupTimeout").toInt(), 600);
        // The test never touched this box, yet its value is now in the settings: Apply writes the
        // shown state of the update box along with the changed backup time.
        QCOMPARE(m_pSettings->value("Murel/AutoUpdate").toBool(), true);
    }

    // OK without an edit must leave backup alone. It neither writes the backup key nor restarts
    // the timers, as a restart would push back the next backup of every open document.
    void okWithoutBackupChangeLeavesTimers()
    {
        DocumentManager *pManager = DocumentManager::getInstance();
        auto *pDocument = new PlainDocument;
        pManager->addDocument(pDocument);
        // Confirms that adding the document started its wait, since the comparisons below would
        // prove little without a running timer.
        QVERIFY(pManager->isWaitingBackup(pDocument));
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        const int nBefore = pManager->backupIntervalMsecs(pDocument);
        // A restart would put a new timer in place of the document's one: the
        // very same timers must still be the manager's afterwards.
        const QList<QTimer *> lsTimers = pManager->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        // Checked before the dialog runs as well, so that the same check afterwards really speaks
        // about the dialog.
        QVERIFY(m_pSettings->value("Host/AutoBackupTimeout").isNull());
        // Queued before showModal() because that call blocks: the zero timer fires inside the
        // dialog's own event loop and presses OK there.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.m_pDialogButtonBox->button(QDialogButtonBox::Ok)->click();
        });
        QCOMPARE(dialog.showModal(), int(QDialog::Accepted));
        // Never saved: the host settings were not touched.
        QVERIFY(m_pSettings->value("Host/AutoBackupTimeout").isNull());
        QCOMPARE(pManager->backupIntervalMsecs(pDocument), nBefore);
        QCOMPARE(pManager->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly), lsTimers);
    }

    // Takes one dialog through three rounds with two open documents: backup off, on again, then a
    // new interval. Each round must reach both documents at once, not just the next one to be
    // opened.
    void backupSwitchDrivesOpenDocuments()
    {
        DocumentManager *pManager = DocumentManager::getInstance();
        auto *pFirst = new PlainDocument;
        auto *pSecond = new PlainDocument;
        pManager->addDocument(pFirst);
        pManager->addDocument(pSecond);
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));

        pGeneral->m_pCheckBoxBackup->click();
        // With backup switched off the interval has no meaning, so its spin box is disabled with
        // it.
        QVERIFY(!pGeneral->m_pSpinBackup->isEnabled());
        dialog.onOK();
        QVERIFY(!pManager->isAutobackupEnabled());
        QVERIFY(!pManager->isWaitingBackup(pFirst));
        QVERIFY(!pManager->isWaitingBackup(pSecond));

        // The same dialog object is used again after OK, so the page is filled afresh from the
        // managers before the next edit.
        dialog.updateFromConfig();
        pGeneral->m_pCheckBoxBackup->click();
        dialog.onApply();
        QVERIFY(pManager->isWaitingBackup(pFirst));
        QVERIFY(pManager->isWaitingBackup(pSecond));

        dialog.updateFromConfig();
        pGeneral->m_pSpinBackup->setValue(7);
        dialog.onApply();
        // The page takes minutes and the timer takes milliseconds: 7 becomes 420000.
        QCOMPARE(pManager->backupIntervalMsecs(pFirst), 7 * 60 * 1000);
        QCOMPARE(pManager->backupIntervalMsecs(pSecond), 7 * 60 * 1000);
    }

    // The longest interval is 2160000 seconds, or 2160000000 ms, which is above the int limit of
    // 2147483647. A plain int product would wrap to a negative number, so the manager must stop at
    // the limit.
    void longIntervalStaysPositive()
    {
        DocumentManager *pManager = DocumentManager::getInstance();
        pManager->setAutobackupTimeout(36000 * 60);
        auto *pDocument = new PlainDocument;
        pManager->addDocument(pDocument);
        QVERIFY(pManager->backupIntervalMsecs(pDocument) > 0);
        QCOMPARE(pManager->backupIntervalMsecs(pDocument), std::numeric_limits<int>::max());
    }

    // An emptied location line means no new choice: OK still closes the dialog, but the stored
    // project folder stays.
    void emptiedLocationKeepsStoredOne()
    {
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        pGeneral->m_pLineEditLocation->clear();
        dialog.onOK();
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(MULocationManager::ProjectLocation),
                 m_pDir->path());
    }

    // Browsing must start from what is typed in the line, even though that text was not stored
    // yet, and the chosen folder must replace it. Only OK then makes it the stored location.
    void browseOffersTheTypedFolder()
    {
        FolderAnswer answer;
        IFileDialogProvider::setInstance(&answer);
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        pGeneral->m_pLineEditLocation->setText(QStringLiteral("/typed/here"));
        answer.m_strAnswer = m_pDir->filePath(QStringLiteral("chosen"));
        pGeneral->m_pBrowseAction->trigger();
        QCOMPARE(answer.m_strCaption, QStringLiteral("Select Location"));
        QCOMPARE(answer.m_strStart, QStringLiteral("/typed/here"));
        QCOMPARE(pGeneral->m_pLineEditLocation->text(), answer.m_strAnswer);
        dialog.onOK();
        QCOMPARE(MULocationManager::getInstance()->getHistoryLocation(MULocationManager::ProjectLocation),
                 answer.m_strAnswer);
    }

    // Two ways to leave without storing: calling onCancel() directly, and the Escape key, which
    // arrives through the dialog's key handling. Both have to end in the same state.
    void cancelShowsStoredValuesAgain_data()
    {
        QTest::addColumn<bool>("bEscape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape") << true;
    }
    void cancelShowsStoredValuesAgain()
    {
        QFETCH(bool, bEscape);
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        // Three kinds of widget are edited so that each one has to be put back: a number, a check
        // box and a text line.
        pGeneral->m_pSpinBackup->setValue(42);
        pGeneral->m_pcheckBoxAutoUpdate->click();
        pGeneral->m_pLineEditLocation->setText(QStringLiteral("/elsewhere"));
        QVERIFY(dialog.isChanged());
        if (bEscape) {
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            dialog.onCancel();
        }
        QVERIFY(!dialog.isChanged());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(DocumentManager::getInstance()->getAutobackupTimeout(), 300);
        // Null, not merely true: cancelling must not write the key at all, even with the old
        // value.
        QVERIFY(m_pSettings->value("Murel/AutoUpdate").isNull());
        // Filling again shows the stored values, 300 seconds as 5 minutes, and none of the dropped
        // edits.
        dialog.updateFromConfig();
        QCOMPARE(pGeneral->m_pSpinBackup->value(), 5);
        QVERIFY(pGeneral->m_pcheckBoxAutoUpdate->isChecked());
        QCOMPARE(pGeneral->m_pLineEditLocation->text(), m_pDir->path());
    }

    // Choosing another theme or language announces that it applies from the next run, while going
    // back to the running one says nothing. The order of the recorded requests tells these cases
    // apart.
    void themeAndLanguageMessages()
    {
        ILanguageManager::getInstance()->setLanguages(
            {{"en", "English", "English"}, {"de", "German", "Deutsch"}});
        MUOptionsDlg dialog;
        dialog.updateFromConfig();
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        QCOMPARE(pGeneral->m_pCbLanguage->count(), 2);
        // An entry reads native name, English name in brackets, then a tab and the language code.
        QCOMPARE(pGeneral->m_pCbLanguage->itemText(1), QStringLiteral("Deutsch (German) \tde"));
        const QString strRunningTheme = IThemesManager::getInstance()->getCurrentThemeId();
        // The other theme is worked out from the running one, so the test holds whichever of the
        // two the program started with.
        const int nOther = pGeneral->m_pThemesCbb->findData(strRunningTheme == QLatin1String("dark") ? "light" : "dark");
        QVERIFY(nOther >= 0);
        QPushButton *pApply = dialog.m_pDialogButtonBox->button(QDialogButtonBox::Apply);

        pGeneral->m_pThemesCbb->setCurrentIndex(nOther);
        // The box does not have to appear during the index change itself, so this keeps the event
        // loop running until the count is reached or the wait runs out.
        QTRY_COMPARE(m_pBoxes->count(), 1);
        QCOMPARE(m_pBoxes->requests().at(0).m_eKind, MUMessageBoxRequest::Information);
        QCOMPARE(m_pBoxes->requests().at(0).m_strTitle, QCoreApplication::applicationName());
        QCOMPARE(m_pBoxes->requests().at(0).m_strText, QStringLiteral("The theme change will take effect from the next run."));
        QVERIFY(pApply->isEnabled());
        // Back to the running theme. If this raised a box too, it would be request 1 and the
        // language text check below would fail.
        pGeneral->m_pThemesCbb->setCurrentIndex(pGeneral->m_pThemesCbb->findData(strRunningTheme));

        pGeneral->m_pCbLanguage->setCurrentIndex(1);
        QTRY_COMPARE(m_pBoxes->count(), 2);
        QCOMPARE(m_pBoxes->requests().at(1).m_strText,
                 QStringLiteral("The language change will take effect from the next run."));
        pGeneral->m_pCbLanguage->setCurrentIndex(0);
        // Gives a box that was posted late the chance to appear, so the unchanged count of 2 means
        // that none was on its way.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m_pBoxes->count(), 2);
    }

    // The author picks the other theme in the list with the keys, answers
    // the box that says when it takes effect, and presses OK once: the
    // dialog closes, the theme stored.
    void oneOkClosesAfterAThemeChange()
    {
        // Turns the recording off, because this test needs a real QMessageBox on screen to click.
        m_pBoxes.reset();
        MUOptionsDlg dialog;
        auto *pGeneral = static_cast<MUGeneralOptionTab *>(dialog.page(MUOptionsDlg::General));
        const QString strRunningTheme = IThemesManager::getInstance()->getCurrentThemeId();
        // Kept so that the saved theme can be put back at the end; it may differ from the running
        // one.
        const QString strSavedTheme = IThemesManager::getInstance()->getSaveThemeId();
        const QString strOther = strRunningTheme == QLatin1String("dark") ? "light" : "dark";
        QPushButton *pOk = dialog.m_pDialogButtonBox->button(QDialogButtonBox::Ok);
        QComboBox *pThemes = pGeneral->m_pThemesCbb;
        // The steps are driven by a timer because showModal() blocks. Each tick looks at what is
        // on screen, acts if the expected window is there, and otherwise returns to try again 10
        // ms later.
        enum Step { Open, Pick, Answer, Confirm, Done } eStep = Open;
        QString strBoxText;
        QTimer driver;
        driver.setInterval(10);
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget *pModal = QApplication::activeModalWidget();
            switch (eStep) {
            case Open:
                // The test does not call updateFromConfig() itself, so this waits until the shown
                // dialog has its themes in the list.
                if (pModal != &dialog || !dialog.isVisible() || pThemes->count() < 2)
                    return;
                pThemes->setFocus();
                // Alt+Down opens the list of a combo box, as a keyboard user would do it.
                QTest::keyClick(pThemes, Qt::Key_Down, Qt::AltModifier);
                eStep = Pick;
                return;
            case Pick: {
                QAbstractItemView *pView = pThemes->view();
                if (!pView->isVisible())
                    return;
                // Moved on before the key is sent, so that the next tick looks for the message box
                // and never picks a second time.
                eStep = Answer;
                // Only moves the highlight in the open list. The Return key after it makes the
                // choice, and through it the box appears.
                pView->setCurrentIndex(pThemes->model()->index(pThemes->findData(strOther), 0));
                QTest::keyClick(pView, Qt::Key_Return);
                return;
            }
            case Answer: {
                auto *pBox = qobject_cast<QMessageBox *>(pModal);
                if (!pBox || !pBox->isVisible())
                    return;
                strBoxText = pBox->text();
                eStep = Confirm;
                QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
                return;
            }
            case Confirm:
                // OK is pressed only when the box is gone and the dialog is the active window
                // again, otherwise the click could meet a dialog that is still blocked.
                if (pModal != &dialog || !dialog.isActiveWindow())
                    return;
                eStep = Done;
                QTest::mouseClick(pOk, Qt::LeftButton);
                return;
            // No second click is made, so a dialog that needed OK twice would stay open instead of
            // passing.
            case Done:
                return;
            }
        });
        driver.start();
        const int nResult = dialog.showModal();
        driver.stop();
        QCOMPARE(int(eStep), int(Done));
        QCOMPARE(strBoxText, QStringLiteral("The theme change will take effect from the next run."));
        QCOMPARE(nResult, int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        const QString strStored = IThemesManager::getInstance()->getSaveThemeId();
        // The saved theme is restored before the comparison because a failing QCOMPARE leaves the
        // function at once.
        IThemesManager::getInstance()->saveThemes(strSavedTheme);
        QCOMPARE(strStored, strOther);
    }

    // Pictures for a person to look at, with MUREL_SHOT_DIR set: each
    // preferences page over a few commands, and the new-project dialog.
    void pictures()
    {
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        // An ordinary run has no folder to write to, so the test reports itself as skipped instead
        // of passed.
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        QDir dir(QString::fromLocal8Bit(shotDir));
        QWidget owner;
        // The commands are registered before the dialog is built, so that the shortcuts page has
        // rows to draw.
        ActionManager::createMenuContainer(QStringLiteral("&Edit"), QStringLiteral("MenuBar.Edit"));
        const QList<QPair<QString, QString>> lsCommands = {{"&Copy", "Edit.Copy"}, {"&Paste", "Edit.Paste"},
                                                           {"&Undo", "Edit.Undo"}, {"&Open...", "File.Open"}};
        for (const auto &command : lsCommands) {
            ContextAction *pCommand = ActionManager::registerAction(new QAction(command.first, &owner), command.second,
                                                                    &owner, true);
            pCommand->setDescription(QStringLiteral("The %1 command.").arg(command.second));
        }
        ActionManager::getAction("Edit.Copy")->setDefaultKeySequence(QKeySequence(QKeySequence::Copy));
        ActionManager::getAction("Edit.Paste")->setDefaultKeySequence(QKeySequence(QKeySequence::Paste));
        MUOptionsDlg dialog;
        dialog.show();
        dialog.updateFromConfig();
        const QStringList lsNames = {"preferences-general.png", "preferences-shortcuts.png", "preferences-codeeditor.png"};
        // The file names stand in tab order, so the same index picks both the page and its
        // picture.
        for (int i = 0; i < 3; ++i) {
            dialog.setCurrentPage(MUOptionsDlg::Page(i));
            QVERIFY(dialog.grab().save(dir.filePath(lsNames.at(i))));
        }
        dialog.onCancel();
        MUNewProjectDialog newProject(nullptr);
        newProject.show();
        QVERIFY(newProject.grab().save(dir.filePath(QStringLiteral("newproject.png"))));
        MUNewProjectDialog saveAs(nullptr, QStringLiteral("Save As"), QStringLiteral("demo"), QString());
        saveAs.show();
        QVERIFY(saveAs.grab().save(dir.filePath(QStringLiteral("saveas.png"))));
        // Removes the sample menu and commands from the shared manager so that they do not show up
        // in later tests.
        ActionManager::destroyInstance();
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    // Replaced by init() for each test. Reading it directly shows whether a key was written, which
    // the managers' getters cannot tell from a default.
    QSettings *m_pSettings = nullptr;
    // Held by pointer so that a test can end the recording early, as
    // oneOkClosesAfterAThemeChange() does.
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

// The .moc include after this is needed because the Q_OBJECT class is declared in a source file,
// and it has to follow the class.
MUREL_TEST(TestOptionsDlg)
#include "tst_optionsdlg.moc"
