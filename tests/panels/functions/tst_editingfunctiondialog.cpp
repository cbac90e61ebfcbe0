/*
 * Drives the JavaScript function dialog through its own widgets and checks the text, the
 * MUFunction values and the message boxes that result. The tests work on a DialogFixture, which
 * supplies the dialog, the function manager and the scripted box answers. Where
 * createNewFunction() or editFunction() is tested, a lambda is handed to later() first, because
 * the call returns only once the dialog has closed. The lambda acts on the open dialog, copies
 * what it sees into locals and closes it, and the checks follow after the return. The remaining
 * tests load or show fx.dialog() directly and need no blocking call.
 */
#include "functionfixtures.h"
#include "searchrowscheck.h"

#include "core/hostseams.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeView>
#include <QUuid>
#include <QWheelEvent>
#include <QtTest>

using namespace FunctionTest;

namespace {

// Stands in for the native file dialogs, which would block a test. The constructor installs the
// object as the provider and the destructor uninstalls it, so it has to stay in scope until the
// last export of the test is done. Only the save dialog gives a configurable answer; the other
// three report an empty choice.
struct SaveDialogs : IFileDialogProvider {
    SaveDialogs() { IFileDialogProvider::setInstance(this); }
    ~SaveDialogs() override { IFileDialogProvider::setInstance(nullptr); }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &strCaption, const QString &strDir,
                            const QString &strFilter) override
    {
        // The three arguments are stored as one list, so a test can compare caption, suggested
        // name and filter in a single QCOMPARE.
        lsAsked << QStringList{strCaption, strDir, strFilter};
        return strAnswer;
    }
    QString getExistingDirectory(QWidget *, const QString &, const QString &) override { return {}; }
    // One entry per save request, in the order of the calls.
    QList<QStringList> lsAsked;
    // Has to be set before the export is triggered, since it is returned as it stands at that
    // moment.
    QString strAnswer;
};

MUFunctionContentEdit *editor(MUEditingFunctionDialog *pDialog)
{
    return pDialog->m_pJSContentEditor;
}

// Goes through the real button, so the dialog's name checks run as they do for a user. The dialog
// may therefore still be open afterwards, as invalidNamesAskToContinue() shows.
void clickOk(MUEditingFunctionDialog *pDialog)
{
    pDialog->m_pButtonBox->button(QDialogButtonBox::Ok)->click();
}

void clickCancel(MUEditingFunctionDialog *pDialog)
{
    pDialog->m_pButtonBox->button(QDialogButtonBox::Cancel)->click();
}

// Replaces the function name in the header through the keyboard.
void typeName(MUEditingFunctionDialog *pDialog, const QString &strName)
{
    // The selection is what makes the typing a replacement; without it the keys would be inserted
    // at the current cursor.
    editor(pDialog)->selectFunctionName();
    // keyClicks() with an empty string sends no key at all and would leave the old name in place,
    // so an empty name is made by deleting the selection.
    if (strName.isEmpty())
        QTest::keyClick(editor(pDialog), Qt::Key_Backspace);
    else
        QTest::keyClicks(editor(pDialog), strName);
}

void putCursor(MUEditingFunctionDialog *pDialog, int nPosition)
{
    // textCursor() returns a copy, so the move has no effect on the editor until setTextCursor()
    // hands it back. Setting the position without KeepAnchor also drops a selection.
    QTextCursor cursor = editor(pDialog)->textCursor();
    cursor.setPosition(nPosition);
    editor(pDialog)->setTextCursor(cursor);
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot with a "_data" partner once per
// row of that table. As every test makes its own fixture, no dialog state is meant to pass from
// one to the next.
class TestEditingFunctionDialog : public QObject
{
    Q_OBJECT
private slots:
    // The selected name lets the user type over it at once. Text, selection and parameter state
    // are copied while the dialog is open, since Cancel then ends the run.
    void newPlainFunctionOpensWithItsNameSelected()
    {
        DialogFixture fx;
        QString strText, strSelected;
        bool bParamsEditable = false;
        // The lambda has to be queued before createNewFunction(), as nothing after that call runs
        // while the dialog is open.
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            strText = editor(pDialog)->toPlainText();
            strSelected = editor(pDialog)->textCursor().selectedText();
            bParamsEditable = editor(pDialog)->isAllowEditParams();
            clickCancel(pDialog);
        });
        // Cancel gives a null pointer, so there is no function to delete here.
        QCOMPARE(MUEditingFunctionDialog::createNewFunction(MUFunctionData::PlainFunction, &fx.manager), nullptr);
        QCOMPARE(strText, QStringLiteral("function untitledFunction() {\n\n}"));
        QCOMPARE(strSelected, QStringLiteral("untitledFunction"));
        QVERIFY(bParamsEditable);
        QCOMPARE(fx.dialog()->windowTitle(), QStringLiteral("JavaScript Function"));
    }

    // A handler's header comes with fixed parameters: the editor refuses to edit them, and the
    // accepted function reports the same two, doc and e.
    void elementHandlerKeepsItsParameters()
    {
        DialogFixture fx;
        QString strText;
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            strText = editor(pDialog)->toPlainText();
            QVERIFY(!editor(pDialog)->isAllowEditParams());
            clickOk(pDialog);
        });
        // On OK the caller receives a new function and owns it, hence the unique_ptr.
        std::unique_ptr<MUFunction> pFunction(
            MUEditingFunctionDialog::createNewFunction(MUFunctionData::ElementEventHandler, &fx.manager));
        QCOMPARE(strText, QStringLiteral("function elementEventHandler(doc, e) {\n\n}"));
        QVERIFY(pFunction);
        QCOMPARE(pFunction->getType(), MUFunctionData::ElementEventHandler);
        QCOMPARE(pFunction->getId(), -1);
        QCOMPARE(pFunction->getParams(), (QStringList{"doc", "e"}));
        QCOMPARE(pFunction->getName(), QStringLiteral("elementEventHandler"));
    }

    // Each row is a name the dialog objects to, with the reason it must give. "taken" is a
    // duplicate only because the test body adds a function of that name first.
    void invalidNamesAskToContinue_data()
    {
        QTest::addColumn<QString>("strName");
        QTest::addColumn<QString>("strMessage");
        QTest::newRow("empty") << QString() << QStringLiteral("Function name is empty!");
        QTest::newRow("reserved") << QStringLiteral("return") << QStringLiteral("Function name is invalid!");
        QTest::newRow("namesake") << QStringLiteral("taken") << QStringLiteral("Function name is duplicated!");
    }
    // Presses OK twice on the same bad name. The first question is answered with Yes, which
    // returns to the editor, the second with No, which ends the dialog without a function.
    void invalidNamesAskToContinue()
    {
        QFETCH(QString, strName);
        QFETCH(QString, strMessage);
        DialogFixture fx;
        fx.addFunction(QStringLiteral("taken"));
        bool bStillOpen = false;
        QString strSelected;
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            typeName(pDialog, strName);
            // The answer is queued before the click because the question is asked, and needs its
            // answer, during the click.
            fx.boxes.answerNext(MUPrompt::Yes);
            clickOk(pDialog);
            bStillOpen = pDialog->isVisible();
            // After Yes the bad name is selected again, ready to be typed over. In the "empty" row
            // there is nothing to select, so the expected selection is the empty name itself.
            strSelected = editor(pDialog)->textCursor().selectedText();
            fx.boxes.answerNext(MUPrompt::No);
            clickOk(pDialog);
        });
        QCOMPARE(MUEditingFunctionDialog::createNewFunction(MUFunctionData::PlainFunction, &fx.manager), nullptr);
        QVERIFY(bStillOpen);
        QCOMPARE(strSelected, strName);
        // One question per press of OK: the second press checks the unchanged name again.
        QCOMPARE(fx.boxes.count(), 2);
        const MUMessageBoxRequest request = fx.boxes.requests().first();
        QCOMPARE(request.m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(request.m_strText,
                 QStringLiteral("Error: ") + strMessage + QStringLiteral("\nDo you want to continue editing this function?"));
        QCOMPARE(request.m_buttons, MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No));
        QCOMPARE(request.m_defaultButton, MUPrompt::Yes);
    }

    // The duplicate check must leave out the function being edited: "mine" is already in the
    // manager, yet OK raises no box. With nothing changed, editFunction() returns false and both
    // the uuid and the content stay as they were.
    void anEditedFunctionKeepsItsOwnName()
    {
        DialogFixture fx;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("mine"), MUFunctionData::PlainFunction, "  var a = 1;");
        const QUuid uuid = pFunction->getUuid();
        later([&] { clickOk(fx.dialog()); });
        QVERIFY(!MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QCOMPARE(fx.boxes.count(), 0);
        QCOMPARE(pFunction->getUuid(), uuid);
        QCOMPARE(pFunction->getContent(), QStringLiteral("  var a = 1;"));
    }

    // Nothing waits between the last key and the click, so a name that reached the function only
    // after some delay would be missed. Both ways in are covered, first editing an existing
    // function, then creating one with the same dialog.
    void aNameTypedThenOkAtOnceIsTaken()
    {
        DialogFixture fx;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("before"));
        later([&] {
            typeName(fx.dialog(), QStringLiteral("after"));
            clickOk(fx.dialog());
        });
        // The return value is true because the accepted name differs from the old one.
        QVERIFY(MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QCOMPARE(pFunction->getName(), QStringLiteral("after"));
        QCOMPARE(pFunction->getType(), MUFunctionData::PlainFunction);

        later([&] {
            typeName(fx.dialog(), QStringLiteral("fresh"));
            clickOk(fx.dialog());
        });
        std::unique_ptr<MUFunction> pNew(
            MUEditingFunctionDialog::createNewFunction(MUFunctionData::PlainFunction, &fx.manager));
        QVERIFY(pNew);
        QCOMPARE(pNew->getName(), QStringLiteral("fresh"));
    }

    // Typing changes only the editor's text; the function takes it over on acceptance. After
    // Cancel, editFunction() reports no change and the name is still "kept".
    void cancelDropsTheEdits()
    {
        DialogFixture fx;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("kept"));
        later([&] {
            typeName(fx.dialog(), QStringLiteral("changed"));
            clickCancel(fx.dialog());
        });
        QVERIFY(!MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QCOMPARE(pFunction->getName(), QStringLiteral("kept"));
    }

    // Closing the window is not the same as Cancel: it may ask whether to save. The first run
    // types a letter and undoes it, which must count as unedited. The second leaves the letter in
    // and goes through two of the answers.
    void closingAsksOnlyAfterRealEdits()
    {
        DialogFixture fx;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("f"));
        bool bClosedAtOnce = false;
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            // Block 1 is the line below the header, so the letter lands in the body and not in the
            // function name.
            putCursor(pDialog, editor(pDialog)->document()->findBlockByNumber(1).position());
            QTest::keyClicks(editor(pDialog), "x");
            editor(pDialog)->undo();
            pDialog->close();
            // Read inside the lambda, as the dialog is hidden after the call returns in any case
            // and would prove nothing there.
            bClosedAtOnce = !pDialog->isVisible();
        });
        QVERIFY(!MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QVERIFY(bClosedAtOnce);
        QCOMPARE(fx.boxes.count(), 0);

        bool bOpenAfterCancel = false;
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            putCursor(pDialog, editor(pDialog)->document()->findBlockByNumber(1).position());
            QTest::keyClicks(editor(pDialog), "x");
            // Cancel calls off the closing and leaves the dialog open with its edit. That is why
            // close() can be called a second time, now with Yes, which saves and makes
            // editFunction() return true.
            fx.boxes.answerNext(MUPrompt::Cancel);
            pDialog->close();
            bOpenAfterCancel = pDialog->isVisible();
            fx.boxes.answerNext(MUPrompt::Yes);
            pDialog->close();
        });
        QVERIFY(MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QVERIFY(bOpenAfterCancel);
        QCOMPARE(pFunction->getContent(), QStringLiteral("x"));
        // The count covers both runs. As the first one raised no box, the two belong to the two
        // close() calls of the second.
        QCOMPARE(fx.boxes.count(), 2);
        QCOMPARE(fx.boxes.requests().first().m_strText, QStringLiteral("Do you want to save changes?"));
        QCOMPARE(fx.boxes.requests().first().m_buttons,
                 MUPrompt::Buttons(MUPrompt::Yes | MUPrompt::No | MUPrompt::Cancel));
    }

    // Return in the search field must only search, and Enter sent to the dialog itself must not
    // press a default button. Either one closing the dialog would show in bOpen.
    void returnNeverAccepts()
    {
        DialogFixture fx;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("f"), MUFunctionData::PlainFunction, "a");
        bool bOpen = false;
        int nCursor = -1;
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            pDialog->searchAction()->trigger();
            pDialog->m_pLineEditSearch->setText(QStringLiteral("a"));
            // Starting at 0 makes the result certain: the header "function f() {" has no "a", so
            // the first hit is the body's first character.
            putCursor(pDialog, 0);
            QTest::keyClick(pDialog->m_pLineEditSearch, Qt::Key_Return);
            QTest::keyClick(pDialog, Qt::Key_Enter);
            bOpen = pDialog->isVisible();
            nCursor = editor(pDialog)->textCursor().selectionStart();
            clickCancel(pDialog);
        });
        QVERIFY(!MUEditingFunctionDialog::editFunction(pFunction, &fx.manager));
        QVERIFY(bOpen);
        // The header line with its line break is 15 characters long, so the hit starts at position
        // 15.
        QCOMPARE(nCursor, QStringLiteral("function f() {\n").size());
    }

    // Loads the function with setEditFunction() and works on the dialog without opening it, so the
    // lines run in plain order and no later() is needed.
    void searchNextPreviousAndMissing()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction = fx.addFunction(QStringLiteral("f"), MUFunctionData::PlainFunction,
                                               "  var once = 1;\n  more();\n  more();");
        pDialog->setEditFunction(pFunction);
        MUFunctionContentEdit *pEditor = editor(pDialog);
        const QString strText = pEditor->toPlainText();

        pDialog->m_pLineEditSearch->setText(QStringLiteral("once"));
        // "once" occurs a single time, at position 21. After the first click the cursor stands on
        // it, so the second and third clicks find it again only if the search wraps round to the
        // start.
        for (int i = 0; i < 3; ++i) {
            pDialog->m_pBtSearchNext->click();
            QCOMPARE(pEditor->textCursor().selectionStart(), strText.indexOf("once"));
            QCOMPARE(pEditor->textCursor().selectedText(), QStringLiteral("once"));
        }

        pDialog->m_pLineEditSearch->setText(QStringLiteral("nowhere"));
        // The cursor is moved away from 0 first, so that its arrival there shows that a failed
        // search resets it.
        putCursor(pDialog, 20);
        pDialog->m_pBtSearchNext->click();
        QCOMPARE(pEditor->textCursor().position(), 0);
        QVERIFY(!pEditor->textCursor().hasSelection());

        pDialog->m_pLineEditSearch->setText(QStringLiteral("more"));
        // Nothing lies before position 0, so the backward search has to wrap to the end. It must
        // stop at the second "more", at 43, and not at the first, at 33.
        putCursor(pDialog, 0);
        pDialog->m_pBtSearchPrev->click();
        QCOMPARE(pEditor->textCursor().selectionStart(), strText.lastIndexOf("more"));
    }

    // Filling the field before clearing it makes the text really change; clear() on an empty line
    // edit emits no signal to update the buttons. Text typed later has to enable them again.
    void emptySearchTextDisablesTheButtons()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->m_pLineEditSearch->setText(QStringLiteral("x"));
        pDialog->m_pLineEditSearch->clear();
        for (QPushButton *pButton : {pDialog->m_pBtSearchPrev, pDialog->m_pBtSearchNext, pDialog->m_pBtReplace,
                                     pDialog->m_pBtReplaceAll})
            QVERIFY(!pButton->isEnabled());
        pDialog->m_pLineEditSearch->setText(QStringLiteral("y"));
        QVERIFY(pDialog->m_pBtReplaceAll->isEnabled());
    }

    // The selected "Foo" differs from the search text in case only, so it does not count as a hit
    // to overwrite. The same single click goes on to the next "foo" and replaces that.
    void replaceOnACaseDifferentSelectionReplacesTheNextHit()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction =
            fx.addFunction(QStringLiteral("f"), MUFunctionData::PlainFunction, "  Foo();\n  foo();");
        pDialog->setEditFunction(pFunction);
        MUFunctionContentEdit *pEditor = editor(pDialog);
        pDialog->m_pLineEditSearch->setText(QStringLiteral("foo"));
        pDialog->m_pLineEditReplace->setText(QStringLiteral("bar"));
        const int nFirst = pEditor->toPlainText().indexOf("Foo");
        QTextCursor cursor = pEditor->textCursor();
        cursor.setPosition(nFirst);
        // KeepAnchor leaves the anchor at nFirst, so exactly the three letters of "Foo" are
        // selected, positions 17 to 20.
        cursor.setPosition(nFirst + 3, QTextCursor::KeepAnchor);
        pEditor->setTextCursor(cursor);
        pDialog->m_pBtReplace->click();
        QCOMPARE(pEditor->getFunctionContent(), QStringLiteral("  Foo();\n  bar();"));
    }

    // "function" stands once in the header and once in the body. Only the body may change, and the
    // header hit left over is reported in one box at the end.
    void replaceAllSkipsTheHeaderInOneUndoStep()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction =
            fx.addFunction(QStringLiteral("f"), MUFunctionData::PlainFunction, "  f(function () {});\n  f();");
        pDialog->setEditFunction(pFunction);
        MUFunctionContentEdit *pEditor = editor(pDialog);
        const QString strBefore = pEditor->toPlainText();
        pDialog->m_pLineEditSearch->setText(QStringLiteral("function"));
        pDialog->m_pLineEditReplace->setText(QStringLiteral("async"));
        pDialog->m_pBtReplaceAll->click();
        QCOMPARE(pEditor->toPlainText(), QStringLiteral("function f() {\n  f(async () {});\n  f();\n}"));
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strText, QStringLiteral("Failed to replace some words."));
        // One undo must bring back the whole text, so the run may not leave several steps behind.
        pEditor->undo();
        QCOMPARE(pEditor->toPlainText(), strBefore);
    }

    // The coupling runs one way: choosing a value in the box sets the editor's zoom, but zooming
    // with the wheel leaves the box's text alone, so the two may differ.
    void zoomBoxAndEditorZoom()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUComboBox *pBox = pDialog->zoomBox();
        QCOMPARE(pBox->currentText(), QStringLiteral("100%"));
        QCOMPARE(pBox->count(), 9);
        pBox->setCurrentText(QStringLiteral("150%"));
        QCOMPARE(editor(pDialog)->getZoom(), 150);
        // Back to 100 first, so that the wheel starts from a known zoom.
        pBox->setCurrentText(QStringLiteral("100%"));
        // Control turns scrolling into zooming. The event goes to the viewport, since that is the
        // widget of a scroll area that receives wheel events.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 20), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor(pDialog)->viewport(), &wheel);
        QCOMPARE(editor(pDialog)->getZoom(), 106);
        QCOMPARE(pBox->currentText(), QStringLiteral("100%"));
    }

    // Follows an export to the end: the name suggested to the file dialog, the text on disk, the
    // success box and the folder opened from it.
    void exportWritesTheEditorText()
    {
        DialogFixture fx;
        SaveDialogs dialogs;
        QList<QUrl> lsOpened;
        // Replaces the desktop's opener, so that no file manager starts. The lambda refers to the
        // local lsOpened and must be removed before that list goes out of scope.
        MUDesktop::setOpener([&](const QUrl &url) {
            lsOpened << url;
            return true;
        });
        MUFunction *pFunction = fx.addFunction(QStringLiteral("shown"), MUFunctionData::PlainFunction, "  go();");
        dialogs.strAnswer = fx.dir.filePath(QStringLiteral("out.js"));
        later([&] {
            MUEditingFunctionDialog *pDialog = fx.dialog();
            // Choosing Open in the success box asks for the folder holding the file, not for the
            // file, as the last check shows.
            fx.boxes.answerNext(MUPrompt::Open);
            pDialog->exportAction()->trigger();
            clickCancel(pDialog);
        });
        MUEditingFunctionDialog::editFunction(pFunction, &fx.manager);
        MUDesktop::setOpener({});
        // value(0) gives an empty list if no dialog was asked for, so the comparison fails cleanly
        // where an index would abort the run.
        QCOMPARE(dialogs.lsAsked.value(0), (QStringList{"Export Function", "shown.js", "(*.js)"}));
        QFile file(dialogs.strAnswer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file holds the complete function, header and closing brace included, with no line
        // break at the end.
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("function shown() {\n  go();\n}"));
        QCOMPARE(fx.boxes.requests().value(0).m_strText, QStringLiteral("Function was exported successfully."));
        QCOMPARE(fx.boxes.requests().value(0).m_strTitle, QStringLiteral("Export Function"));
        QCOMPARE(lsOpened, QList<QUrl>{QUrl::fromLocalFile(fx.dir.path())});
    }

    // The parent folders do not exist and the export does not create them. Exactly one box may
    // appear, the error naming the path; a success message after it would raise the count to 2.
    void exportToAnUnwritablePlaceReportsTheFailureOnly()
    {
        DialogFixture fx;
        SaveDialogs dialogs;
        MUFunction *pFunction = fx.addFunction(QStringLiteral("shown"));
        dialogs.strAnswer = fx.dir.filePath(QStringLiteral("missing/folder/out.js"));
        fx.dialog()->setEditFunction(pFunction);
        fx.dialog()->exportAction()->trigger();
        QCOMPARE(fx.boxes.count(), 1);
        QCOMPARE(fx.boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
        QCOMPARE(fx.boxes.requests().first().m_strText,
                 QStringLiteral("Could not write to file [%1].").arg(dialogs.strAnswer));
        QVERIFY(!QFile::exists(dialogs.strAnswer));
    }

    void toolBarAndOptionsMenuInOrder()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        QStringList lsMenu;
        // Separators have no text of their own, so they are written as "|" to make their places
        // comparable.
        for (QAction *pAction : pDialog->optionsMenu()->actions())
            lsMenu << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text());
        QCOMPARE(lsMenu.size(), 9);
        // Of the nine rows only the last four are compared by text; the first five are covered by
        // the count alone.
        QCOMPARE(lsMenu.mid(5), (QStringList{"|", "Show API", "|", "More Options"}));
        // The shortcut's spelling depends on the platform, so the expected text is built from
        // QKeySequence and not written out.
        QCOMPARE(pDialog->searchAction()->toolTip(),
                 QStringLiteral("Search\t") + QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText));
        // "More Options" without a preferences dialog does nothing.
        pDialog->moreOptionsAction()->trigger();
        QVERIFY(!pDialog->isVisible());
    }

    void searchAndReplaceOpenTheirRows_data()
    {
        QTest::addColumn<bool>("bReplace");
        QTest::newRow("search") << false;
        QTest::newRow("replace") << true;
    }
    // show() does not block, unlike the calls that run the dialog, so the shared check can follow
    // directly. A failed check returns from checkSearchRows() only, and hide() is still reached.
    void searchAndReplaceOpenTheirRows()
    {
        QFETCH(bool, bReplace);
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->setAddNewFunction(MUFunctionData::PlainFunction);
        pDialog->show();
        checkSearchRows(pDialog, bReplace);
        pDialog->hide();
    }

    // Triggering the options action blocks while its menu is open, so the menu is examined from a
    // queued lambda.
    void optionsMenuShowsThePaneState()
    {
        DialogFixture fx;
        MUEditingFunctionDialog *pDialog = fx.dialog();
        pDialog->show();
        // Starts as true, the value the check rejects, so the test cannot pass if the lambda never
        // runs.
        bool bCheckedWhileOpen = true;
        bool bMenuShown = false;
        later([&] {
            bMenuShown = pDialog->optionsMenu()->isVisible();
            bCheckedWhileOpen = pDialog->showListAction()->isChecked();
            // Choosing "Show API" shows the pane and keeps the choice.
            pDialog->showListAction()->trigger();
            // Triggering an action from code does not close the menu, so it is closed here to let
            // the blocked call return.
            pDialog->optionsMenu()->close();
        });
        pDialog->optionsAction()->trigger();
        QVERIFY(bMenuShown);
        QVERIFY(!bCheckedWhileOpen);
        QVERIFY(!pDialog->m_pPrebuiltFunctionPane->isHidden());
        QVERIFY(pDialog->getOptionState(MUEditingFunctionDialog::ShowPrebuiltFunctions));
        pDialog->hide();
        // Read after hide(), so the test does not depend on whether the choice is stored at once
        // or on closing.
        QCOMPARE(fx.settings()->value("FunctionEditor/prebuilt_function").toBool(), true);
    }

    // A picture of the dialog for a person to look at: with MUREL_SHOT_DIR
    // set, a handler with the replace panel open and the shipped catalogue
    // showing the description of a call.
    void shot()
    {
        const QByteArray shotDir = qgetenv("MUREL_SHOT_DIR");
        if (shotDir.isEmpty())
            QSKIP("MUREL_SHOT_DIR is not set");
        DialogFixture fx(QByteArray(), false);
        ICore::setResourcePath(QString());
        MUEditingFunctionDialog *pDialog = fx.dialog();
        MUFunction *pFunction = fx.addFunction(QStringLiteral("onButtonClick"), MUFunctionData::ElementEventHandler,
                                               "  // Start the intro once per visit.\n"
                                               "  var timeline = doc.getTimeline('intro');\n"
                                               "  if (!timeline.isPlaying()) {\n"
                                               "    timeline.play();\n"
                                               "  }\n"
                                               "  e.stopPropagation();");
        pDialog->setEditFunction(pFunction);
        pDialog->setOption(MUEditingFunctionDialog::ShowPrebuiltFunctions, true);
        pDialog->show();
        pDialog->replaceAction()->trigger();
        pDialog->m_pLineEditSearch->setText(QStringLiteral("timeline"));
        pDialog->m_pLineEditReplace->setText(QStringLiteral("intro"));
        QTreeView *pTree = pDialog->m_pListViewFunctions;
        // findItems() looks at the top level only, which is where the categories are.
        const QModelIndex timeline = pDialog->apiModel()->findItems(QStringLiteral("Timeline")).first()->index();
        pTree->expand(timeline);
        for (int i = 0; i < pDialog->apiModel()->rowCount(timeline); ++i) {
            const QModelIndex index = pDialog->apiModel()->index(i, 0, timeline);
            // Stops at the first call that takes parameters: "play()" would be passed over,
            // "seek(time, label)" taken, so that the picture shows parameter descriptions.
            if (!index.data(Qt::UserRole + 1).toString().endsWith(QLatin1String("()"))) {
                pTree->setCurrentIndex(index);
                break;
            }
        }
        QVERIFY(!pDialog->m_pTextEditDescription->toPlainText().isEmpty());
        // Lets pending layout and paint events run, so the picture shows the finished state.
        QCoreApplication::processEvents();
        // save() creates no folders; mkpath() does, and also succeeds if the folder is already
        // there.
        QDir().mkpath(QString::fromLocal8Bit(shotDir));
        QVERIFY(pDialog->grab().save(QDir(QString::fromLocal8Bit(shotDir)).filePath("functiondialog.png")));
        pDialog->hide();
    }
};

// The moc file is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same unit.
MUREL_TEST(TestEditingFunctionDialog)
#include "tst_editingfunctiondialog.moc"
