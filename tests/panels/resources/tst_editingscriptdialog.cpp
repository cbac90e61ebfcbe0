/*
 * Drives the tabbed script editor dialog through its actions, buttons and keys, and checks the
 * tabs, the saved text and the questions asked. The fixture adds code resources to the temporary
 * project and opens them in the dialog, which is a singleton and therefore destroyed after each
 * test. Answers to message boxes are queued before the step that raises them, and calls that block
 * in a modal dialog are answered by a callback queued beforehand. Tests with a _data function run
 * once per row.
 */
#include "resourcepanelfixture.h"
#include "panels/functions/searchrowscheck.h"
#include "waits.h"

#include "editors/muresourceeditor.h"
#include "model/elements/muhtmlwidget.h"
#include "panels/resources/mucoderesourcepanels.h"
#include "panels/resources/mueditingscriptdialog.h"
#include "panels/resources/muresourcedialog.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <functional>

namespace {

// The project of the resource panel fixture with code files of its own
// text, and the script dialog, gone before the project.
struct ScriptFixture : ResourcePanelFixture {
    // A derived destructor runs before that of its base, so both dialogs are destroyed while the
    // document, the settings and the dialog recorders still work.
    ~ScriptFixture()
    {
        MUEditingScriptDialog::destroyInstance();
        MUCodeResourceDialog::destroyInstance();
    }
    MUEditingScriptDialog *dialog() const { return MUEditingScriptDialog::getInstance(); }
    // Any kind other than HTML or CSS is filed as JavaScript. No source file is involved: the
    // resource enters the project first and gets its text afterwards.
    MUResource *code(MUOtherResource::OtherResourceType eKind, const QString &strFile, const QString &strText)
    {
        auto *pCode = new MUOtherResource;
        pCode->setType(eKind == MUOtherResource::HtmlFile  ? MUResource::ResourceHtml
                       : eKind == MUOtherResource::CssFile ? MUResource::ResourceCss
                                                           : MUResource::ResourceJs);
        pCode->setResourceType(eKind);
        pCode->setName(QFileInfo(strFile).completeBaseName());
        pCode->setFileName(strFile);
        manager()->addResource(pCode);
        pCode->setContent(strText);
        return pCode;
    }
    // Hands back its argument, so creating and opening fit in one expression.
    MUResource *open(MUResource *pResource)
    {
        dialog()->setResourceContent(pResource);
        return pResource;
    }
    // Follows the current tab, so the result changes when another tab is opened or chosen. Keep
    // the pointer to go on watching an earlier tab.
    MUResourceEditor *editor() const { return dialog()->getCurrentEditor(); }
    QTabWidget *tabs() const { return dialog()->m_pTabEditorWidget; }
    // Inserts through the editor, so the change counts as an edit and the tab becomes modified.
    // Moving the cursor first also drops any selection, which the insertion would otherwise
    // replace.
    void typeAtEnd(const QString &strText)
    {
        QTextCursor cursor = editor()->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor()->setTextCursor(cursor);
        editor()->insertPlainText(strText);
    }
    QPushButton *restoreButton() const
    {
        return dialog()->m_pButtonBox->button(QDialogButtonBox::RestoreDefaults);
    }
};

// Runs fnAnswer once the dialog is visible, by posting itself again on each pass of the event
// loop. Call it before the call that blocks in the dialog, because nothing after that runs until
// the dialog closes. The dialog is the timer's context, so deleting it drops the callback. What
// fnAnswer captures by reference must outlive the wait.
void whenShown(QDialog *pDialog, std::function<void()> fnAnswer)
{
    QTimer::singleShot(0, pDialog, [pDialog, fnAnswer] {
        if (!pDialog->isVisible()) {
            whenShown(pDialog, fnAnswer);
            return;
        }
        fnAnswer();
    });
}

} // namespace

// Each test builds its own fixture, so tabs, options and queued answers do not pass from one to
// the next.
class TestEditingScriptDialog : public QObject
{
    Q_OBJECT
private slots:
    void oneTabPerResource()
    {
        ScriptFixture fx;
        MUResource *pJs = fx.code(MUOtherResource::JsFile, "app.js", "var a;");
        MUResource *pCss = fx.code(MUOtherResource::CssFile, "site.css", "a{}");
        QCOMPARE(fx.dialog()->windowTitle(), QStringLiteral("Resources Editor"));
        fx.open(pJs);
        fx.open(pCss);
        QCOMPARE(fx.tabs()->count(), 2);
        QCOMPARE(fx.dialog()->windowTitle(), QStringLiteral("site"));
        // Opening a resource that already has a tab goes back to that tab, here index 0, instead
        // of adding a third.
        fx.open(pJs);
        QCOMPARE(fx.tabs()->count(), 2);
        QCOMPARE(fx.tabs()->currentIndex(), 0);
        QCOMPARE(fx.tabs()->tabText(0), QStringLiteral("app"));
        QCOMPARE(fx.editor()->toPlainText(), QStringLiteral("var a;"));
        QCOMPARE(fx.restoreButton()->text(), QStringLiteral("Restore to Original Files"));
        QVERIFY(!fx.dialog()->m_pRestoreDefaultPanel->isHidden());
        QVERIFY(fx.dialog()->toolBar()->actions().contains(fx.dialog()->saveAllAction()));
        MUResource *pFont = fx.add(new MUResource, MUResource::ResourceFont, fx.writeBytes("f.ttf", 8));
        MUResource *pNull = nullptr;
        QVERIFY(!MUEditingScriptDialog::editResource(pNull));
        // A font is accepted, unlike null, yet it gets no tab here: the count stays at 2.
        QVERIFY(MUEditingScriptDialog::editResource(pFont));
        QCOMPARE(fx.tabs()->count(), 2);
    }

    void outputTabsTitledOnceCurrent_data()
    {
        QTest::addColumn<bool>("bHtml");
        QTest::addColumn<QString>("strTitle");
        QTest::addColumn<QStringList>("lsExportAsked");
        QTest::newRow("html") << true << "HTML Output"
                              << QStringList{"save", "Export To File", "untitled.html", "(*.html)"};
        QTest::newRow("css") << false << "CSS Output" << QStringList{"save", "Export To File", "untitled.css", "(*.css)"};
    }
    void outputTabsTitledOnceCurrent()
    {
        QFETCH(bool, bHtml);
        QFETCH(QString, strTitle);
        QFETCH(QStringList, lsExportAsked);
        ScriptFixture fx;
        MUEditingScriptDialog *pDialog = fx.dialog();
        // Filled while the dialog is open, since the tab is gone by the time the blocking call
        // returns.
        QString strTab, strRestore;
        // Queued ahead of the edit call below, which returns only when the dialog ends. Closing
        // its one tab ends it, with Rejected as the result.
        whenShown(pDialog, [&] {
            strTab = fx.tabs()->tabText(0);
            strRestore = fx.restoreButton()->text();
            pDialog->exportAction()->trigger(); // cancelled: the save dialog answers nothing
            pDialog->closeTab(0);
        });
        const int nResult = bHtml ? pDialog->editHtmlOutput(fx.pDocument.get()) : pDialog->editCssOutput(fx.pDocument.get());
        QCOMPARE(nResult, int(QDialog::Rejected));
        QCOMPARE(strTab, strTitle);
        QCOMPARE(strRestore, QStringLiteral("Restore Defaults"));
        // Exactly one file dialog was asked for, with the caption, proposed name and filter of
        // this kind of output.
        QCOMPARE(fx.dialogs.lsAsked, QList<QStringList>{lsExportAsked});
        QCOMPARE(fx.tabs()->count(), 0);
        // An untouched tab closes without a question.
        for (const MUMessageBoxRequest &request : fx.boxes.requests())
            QVERIFY(request.m_strText != QStringLiteral("Do you want to save changes?"));
    }

    void typingMarksAndSavingClears()
    {
        ScriptFixture fx;
        auto *pJs = static_cast<MUOtherResource *>(fx.open(fx.code(MUOtherResource::JsFile, "app.js", "var a;")));
        MUEditingScriptDialog *pDialog = fx.dialog();
        // Nothing to save yet: opening a resource and filling its editor must not count as a
        // change.
        QVERIFY(!pDialog->saveAction()->isEnabled());
        QVERIFY(!pDialog->saveAllAction()->isEnabled());
        fx.typeAtEnd("b");
        QCOMPARE(fx.tabs()->tabText(0), QStringLiteral("app(*)"));
        QVERIFY(pDialog->saveAction()->isEnabled());
        QVERIFY(pDialog->saveCloseAction()->isEnabled());
        QVERIFY(pDialog->saveAllAction()->isEnabled());
        pDialog->saveAction()->trigger();
        QCOMPARE(fx.tabs()->tabText(0), QStringLiteral("app"));
        QVERIFY(!pDialog->saveAction()->isEnabled());
        QVERIFY(!pDialog->saveCloseAction()->isEnabled());
        // Saving writes the editor's text back to the resource: "var a;" with the typed "b" behind
        // it.
        QCOMPARE(pJs->getContent(), QStringLiteral("var a;b"));
    }

    void closingTabs()
    {
        ScriptFixture fx;
        MUResource *pA = fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1"));
        fx.open(fx.code(MUOtherResource::JsFile, "b.js", "2"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        // The typing goes to b.js, the tab opened last. Tab 1 is now modified and tab 0 is not.
        fx.typeAtEnd("x");
        fx.boxes.answerNext(MUPrompt::Cancel);
        pDialog->closeTab(1);
        QCOMPARE(fx.tabs()->count(), 2);
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strText, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(fx.boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        // With No the tab closes and its edit is dropped. The same question comes again, as the
        // Cancel before it left the tab modified.
        fx.boxes.answerNext(MUPrompt::No);
        pDialog->closeTab(1);
        QCOMPARE(fx.tabs()->count(), 1);
        // A new dialog's result is already Rejected. Setting Accepted first shows that closing the
        // last tab is what sets it back.
        pDialog->setResult(QDialog::Accepted);
        pDialog->closeTab(0);
        // Still the two questions about b.js: the untouched a.js closed without one.
        QCOMPARE(fx.boxes.count(), 2);
        QCOMPARE(fx.tabs()->count(), 0);
        QCOMPARE(pDialog->result(), int(QDialog::Rejected));
        QCOMPARE(static_cast<MUOtherResource *>(pA)->getContent(), QStringLiteral("1"));
    }

    // Closing the window visits the tabs right to left and stops at a Cancel.
    void windowCloseCancelKeepsLeftTabs()
    {
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1"));
        fx.typeAtEnd("x");
        fx.open(fx.code(MUOtherResource::JsFile, "b.js", "2"));
        fx.typeAtEnd("y");
        fx.open(fx.code(MUOtherResource::JsFile, "c.js", "3"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->show();
        fx.boxes.answerNext(MUPrompt::Cancel);
        // c.js is unchanged and closes silently, then b.js asks and gets Cancel. So one question
        // was asked, a.js was not reached, and two of the three tabs remain.
        QVERIFY(!pDialog->close());
        QCOMPARE(fx.tabs()->count(), 2);
        QCOMPARE(fx.boxes.count(), 1);
        QVERIFY(pDialog->isVisible());
        // One answer each for b.js and a.js, both still modified.
        fx.boxes.answerNext(MUPrompt::No);
        fx.boxes.answerNext(MUPrompt::No);
        QVERIFY(pDialog->close());
        QCOMPARE(fx.tabs()->count(), 0);
    }

    void escapeAsksOnceForAll_data()
    {
        QTest::addColumn<int>("nAnswer");
        QTest::addColumn<int>("nTabsAfter");
        QTest::addColumn<QString>("strSaved");
        // The rows give the answer, the tabs left and the text of a.js afterwards. It starts as
        // "1" with an unsaved "x", so only "save all" leaves "1x".
        QTest::newRow("no") << int(MUPrompt::No) << 0 << "1";
        QTest::newRow("cancel") << int(MUPrompt::Cancel) << 2 << "1";
        QTest::newRow("save all") << int(MUPrompt::SaveAll) << 0 << "1x";
    }
    void escapeAsksOnceForAll()
    {
        QFETCH(int, nAnswer);
        QFETCH(int, nTabsAfter);
        QFETCH(QString, strSaved);
        ScriptFixture fx;
        auto *pA = static_cast<MUOtherResource *>(fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1")));
        fx.typeAtEnd("x");
        fx.open(fx.code(MUOtherResource::JsFile, "b.js", "2"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->show();
        // The answer travels through the data table as an int and becomes a button again here.
        fx.boxes.answerNext(MUPrompt::Button(nAnswer));
        QTest::keyClick(pDialog, Qt::Key_Escape);
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strText, QStringLiteral("Do you want to save all tabs?"));
        QCOMPARE(fx.tabs()->count(), nTabsAfter);
        // The dialog stays open exactly when tabs are left, which is the Cancel row.
        QCOMPARE(pDialog->isVisible(), nTabsAfter > 0);
        QCOMPARE(pA->getContent(), strSaved);
        // After Cancel the dialog is still open with a modified tab. hide() puts it away without
        // the question that closing would raise.
        pDialog->hide();
    }

    void returnDoesNotClose()
    {
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "foo foo"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->show();
        pDialog->searchAction()->trigger();
        QTest::keyClicks(pDialog->m_pLineEditSearch, "foo");
        QTest::keyClick(pDialog->m_pLineEditSearch, Qt::Key_Return);
        QVERIFY(pDialog->isVisible());
        QCOMPARE(fx.editor()->textCursor().selectionStart(), 0);
        // Sent to the dialog itself, where a plain QDialog would press its default button and
        // might close.
        QTest::keyClick(pDialog, Qt::Key_Return);
        QVERIFY(pDialog->isVisible());
        pDialog->hide();
    }

    void searchWrapsAndReplaceDoesNot()
    {
        ScriptFixture fx;
        // The matches start at 0, 3 and 6. Searching on from the end therefore wraps to 0, and
        // searching back from the start wraps to 6.
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "ab ab ab"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->m_pLineEditSearch->setText("ab");
        fx.editor()->moveCursor(QTextCursor::End);
        pDialog->m_pBtSearchNext->click();
        QCOMPARE(fx.editor()->textCursor().selectionStart(), 0);
        fx.editor()->moveCursor(QTextCursor::Start);
        pDialog->m_pBtSearchPrev->click();
        QCOMPARE(fx.editor()->textCursor().selectionStart(), 6);
        // Moving the cursor also clears the selection left by the search. With no match selected
        // and none ahead, a single replace changes nothing, as it does not wrap.
        fx.editor()->moveCursor(QTextCursor::End);
        pDialog->m_pLineEditReplace->setText("Z");
        pDialog->m_pBtReplace->click();
        QCOMPARE(fx.editor()->toPlainText(), QStringLiteral("ab ab ab"));
        pDialog->m_pBtReplaceAll->click();
        QCOMPARE(fx.editor()->toPlainText(), QStringLiteral("Z Z Z"));
        // One undo brings back all three matches, so replacing all has to be a single edit step.
        fx.editor()->undo();
        QCOMPARE(fx.editor()->toPlainText(), QStringLiteral("ab ab ab"));
        // With no search text there is nothing to find, so all four buttons are off until text is
        // entered again.
        pDialog->m_pLineEditSearch->clear();
        for (QPushButton *pButton :
             {pDialog->m_pBtSearchNext, pDialog->m_pBtSearchPrev, pDialog->m_pBtReplace, pDialog->m_pBtReplaceAll})
            QVERIFY(!pButton->isEnabled());
        pDialog->m_pLineEditSearch->setText("a");
        QVERIFY(pDialog->m_pBtReplaceAll->isEnabled());
    }

    void searchAndReplaceOpenTheirRows_data()
    {
        QTest::addColumn<bool>("bReplace");
        QTest::newRow("search") << false;
        QTest::newRow("replace") << true;
    }

    void searchAndReplaceOpenTheirRows()
    {
        QFETCH(bool, bReplace);
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->show();
        // The helper does the checks and needs the dialog shown, since it deals with rows that
        // open on screen.
        checkSearchRows(pDialog, bReplace);
        pDialog->hide();
    }

    void searchGoesToTheCurrentTabWithItsFlags()
    {
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "Ab ab"));
        // Kept because editor() will point to b.js after the next open.
        MUResourceEditor *pFirst = fx.editor();
        fx.open(fx.code(MUOtherResource::JsFile, "b.js", "xx Ab ab"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        QVERIFY(fx.editor() != pFirst);
        pDialog->m_pLineEditSearch->setText("ab");
        fx.editor()->moveCursor(QTextCursor::Start);
        // Both cursors start at the top, so a search that went to the wrong tab would show as a
        // selection in a.js.
        pFirst->moveCursor(QTextCursor::Start);
        pDialog->m_pBtSearchNext->click();
        // In "xx Ab ab" the first match without regard to case is "Ab" at 3.
        QCOMPARE(fx.editor()->textCursor().selectionStart(), 3);
        QVERIFY(!pFirst->textCursor().hasSelection());
        pDialog->m_pCbCaseSensitive->click();
        QCOMPARE(pDialog->getFindFlags(), QTextDocument::FindFlags(QTextDocument::FindCaseSensitively));
        pDialog->m_pBtSearchNext->click();
        QCOMPARE(fx.editor()->textCursor().selectionStart(), 6);
        // The flag belongs to the dialog and holds for the other tab too. In "Ab ab" the search
        // passes over "Ab" at 0 and selects "ab" at 3.
        fx.tabs()->setCurrentIndex(0);
        pDialog->m_pBtSearchNext->click();
        QCOMPARE(pFirst->textCursor().selectionStart(), 3);
    }

    void zoomBoxFollowsKnownSteps()
    {
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        QCOMPARE(pDialog->zoomBox()->currentText(), QString::number(fx.editor()->getZoom()) + "%");
        // As a Ctrl+wheel zoom announces it.
        emit fx.editor()->zoomChanged(150);
        QCOMPARE(pDialog->zoomBox()->currentText(), QStringLiteral("150%"));
        // 110 is not among the box's steps, so the box keeps showing the 150% from before.
        emit fx.editor()->zoomChanged(110);
        QCOMPARE(pDialog->zoomBox()->currentText(), QStringLiteral("150%"));
        // The other direction: choosing a step in the box sets the zoom of the current editor.
        pDialog->zoomBox()->setCurrentText(QStringLiteral("200%"));
        QCOMPARE(fx.editor()->getZoom(), 200);
    }

    void optionsAreSharedThroughSettings()
    {
        ScriptFixture fx;
        fx.open(fx.code(MUOtherResource::JsFile, "a.js", "1"));
        fx.open(fx.code(MUOtherResource::CssFile, "b.css", "2"));
        MUEditingScriptDialog *pDialog = fx.dialog();
        // The fixture's fresh settings file holds no value yet, so this is the default.
        QVERIFY(!pDialog->getOptionState(MUEditingFunctionDialog::LineWrap));
        // Taken from the editor of b.css, the current tab. The setting it stores must then reach
        // a.js as well, which is checked after the switch of tabs.
        QAction *pWrap = fx.editor()->getAction(MUResourceEditor::LineWrap);
        QVERIFY(pDialog->optionsMenu()->actions().contains(pWrap));
        pWrap->trigger();
        QVERIFY(ExtensionSystem::PluginManager::settings()->value("FunctionEditor/text_wrap").toBool());
        fx.tabs()->setCurrentIndex(0);
        QVERIFY(fx.editor()->isTextWrapEnabled());
        // Changing one option must not write a value for another.
        QVERIFY(!ExtensionSystem::PluginManager::settings()->contains("FunctionEditor/prebuilt_function"));
    }

    void exportProposesNameAndReports()
    {
        ScriptFixture fx;
        auto *pWidget = new MUHTMLWidget;
        pWidget->initDefault();
        pWidget->setName(QStringLiteral("banner"));
        fx.pDocument->getSceneManager()->getScenes().value(0)->addElement(pWidget, -1, nullptr);
        MUHTMLWidget *pRef = pWidget;
        QVERIFY(MUEditingScriptDialog::editHtmlWidget(pRef, fx.pDocument.get()));
        // A widget's own HTML has no original to go back to in this dialog, so the restore panel
        // is hidden, unlike for a resource.
        QVERIFY(fx.dialog()->m_pRestoreDefaultPanel->isHidden());
        fx.typeAtEnd("<p>x</p>");
        fx.dialogs.strSaveAnswer = fx.path("out/banner.html");
        // The target folder has to exist for the export to succeed; the second export below names
        // a folder that was not made.
        QDir().mkpath(fx.path("out"));
        fx.boxes.answerNext(MUPrompt::Close);
        fx.dialog()->exportAction()->trigger();
        // The proposed name is the widget's name with the suffix of its kind. The extra
        // parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(fx.dialogs.lsAsked.last(), (QStringList{"save", "Export To File", "banner.html", "(*.html)"}));
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().last().m_strText, QStringLiteral("Export to banner.html file successfully."));
        QFile file(fx.path("out/banner.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), fx.editor()->toPlainText());

        // A file that cannot be written is reported, not announced as done.
        fx.dialogs.strSaveAnswer = fx.path("missing/folder/banner.html");
        fx.dialog()->exportAction()->trigger();
        QCOMPARE(fx.boxes.count(), 2);
        QCOMPARE(fx.boxes.requests().last().m_strText,
                 QStringLiteral("Could not write to file [%1].").arg(fx.dialogs.strSaveAnswer));
        QCOMPARE(fx.boxes.requests().last().m_strTitle, QStringLiteral("Murel"));
    }

    void openFromResourcesAddsPickedTabsInOrder()
    {
        ScriptFixture fx;
        // Creates the picker before activate(), so its panel is there to hear that the project was
        // loaded.
        MUCodeResourceDialog::getInstance();
        MUResource *pA = fx.code(MUOtherResource::JsFile, "a.js", "1");
        MUResource *pB = fx.code(MUOtherResource::CssFile, "b.css", "2");
        fx.activate();
        fx.open(pA);
        MUCodeResourceDialog *pPicker = MUCodeResourceDialog::getInstance();
        // Has to be queued before the open action, which waits in the picker until OK is clicked.
        whenShown(pPicker, [&] {
            pPicker->panel()->m_pListViewResource->clearSelection();
            pPicker->panel()->itemOf(pB)->setSelected(true);
            pPicker->panel()->itemOf(pA)->setSelected(true);
            pPicker->okButton()->click();
        });
        fx.dialog()->openAction()->trigger();
        // Both files were picked, but a.js already had its tab, so only b.css is added, behind it.
        QCOMPARE(fx.tabs()->count(), 2);
        QCOMPARE(fx.tabs()->tabText(1), QStringLiteral("b"));
    }

    // Pictures for a person to look at: with MUREL_SHOT_DIR set, the dialog
    // with three tabs and the search panel, and the code picker.
    void pictures()
    {
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        ScriptFixture fx;
        MUCodeResourceDialog::getInstance();
        MUResource *pJs = fx.code(MUOtherResource::JsFile, "banner.js",
                                  "function showBanner(doc) {\n  var banner = doc.getElement('banner');\n"
                                  "  banner.style.opacity = 1;\n  return banner;\n}\n");
        MUResource *pCss = fx.code(MUOtherResource::CssFile, "site.css", "#banner {\n  color: #336699;\n}\n");
        MUResource *pHtml = fx.code(MUOtherResource::HtmlFile, "intro.html",
                                    "<!DOCTYPE html>\n<html>\n<body>\n  <p>Welcome</p>\n</body>\n</html>\n");
        // Listed in the picker's picture but not opened in the dialog.
        fx.code(MUOtherResource::JsFile, "tracking.js", "var t;");
        fx.activate();
        fx.open(pJs);
        fx.open(pCss);
        fx.open(pHtml);
        fx.tabs()->setCurrentIndex(0);
        // Makes the first tab modified, so the picture also shows the mark in a tab title.
        fx.typeAtEnd("// edited\n");
        MUEditingScriptDialog *pDialog = fx.dialog();
        pDialog->resize(947, 549);
        pDialog->show();
        pDialog->replaceAction()->trigger();
        pDialog->m_pLineEditSearch->setText("banner");
        pDialog->m_pLineEditReplace->setText("hero");
        QVERIFY(QTest::qWaitForWindowExposed(pDialog, kHangGuardMs));
        // What showing and editing posted (layouts, the highlighters' first
        // pass) is done before the picture.
        QCoreApplication::sendPostedEvents();
        QVERIFY(pDialog->grab().save(QDir(QString::fromLocal8Bit(shotDir)).filePath("scriptdialog.png")));
        pDialog->hide();

        MUCodeResourceDialog *pPicker = MUCodeResourceDialog::getInstance();
        pPicker->show();
        pPicker->panel()->itemOf(pJs)->setSelected(true);
        pPicker->panel()->itemOf(pCss)->setSelected(true);
        QVERIFY(QTest::qWaitForWindowExposed(pPicker, kHangGuardMs));
        // The list is still being filled while this timer runs; a picture taken earlier could lack
        // parts of it.
        MU_TRY_VERIFY(!pPicker->panel()->loaderTimer()->isActive());
        QCoreApplication::sendPostedEvents();
        QVERIFY(pPicker->grab().save(QDir(QString::fromLocal8Bit(shotDir)).filePath("codepicker.png")));
        pPicker->hide();
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this .cpp rather
// than in a header.
MUREL_TEST(TestEditingScriptDialog)
#include "tst_editingscriptdialog.moc"
