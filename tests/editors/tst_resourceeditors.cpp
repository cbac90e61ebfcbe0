/*
 * Drives the script, style sheet, HTML and HTML widget editors with real text edits, key presses,
 * drag events and context menus. Tests that need a project create a ProjectFixture, add a resource
 * or widget, load it into an editor, type and save. They then compare the editor text, the stored
 * content, the messages the fixture recorded and the length of its undo stack. Saving a file
 * resource leaves that stack alone, whereas saving a widget's own source adds one command to it.
 * The remaining tests use a bare editor and read its actions, menus and text.
 */
#include "projectfixture.h"
#include "waits.h"

#include "editors/muresourceeditor.h"
#include "ui/imessagebox.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

namespace {

// Inserts through the cursor, so the text arrives as an undoable edit that marks the document
// modified. setPlainText() would instead clear the undo history and the modified mark, and the
// save tests would have nothing to save.
void typeAtEnd(QPlainTextEdit& edit, QString const& strText)
{
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(strText);
}

// The position is set on a copy of the text cursor, so the editor's own cursor and selection stay
// where they are. The result is in viewport coordinates, which is what drag and drop events carry.
QPoint pointAt(QPlainTextEdit& edit, int nPosition)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(nPosition);
    return edit.cursorRect(cursor).center();
}

// Opens the context menu and reports the popup that appeared (closed at once).
QWidget* contextMenuShown(QPlainTextEdit& edit)
{
    // The guarded pointer turns null if the popup is deleted on closing, so callers never get a
    // dangling pointer.
    QPointer<QWidget> pShown;
    // Queued before the event is sent, because a menu run with its own loop blocks inside
    // sendEvent(). The timer then fires in that nested loop, notes the popup and closes it, which
    // lets the call return. For a menu without a loop it fires in processEvents() below.
    QTimer::singleShot(0, [&pShown] {
        pShown = QApplication::activePopupWidget();
        if (pShown)
            pShown->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit.viewport(), &event);
    // The standard menu pops up without a loop of its own.
    QCoreApplication::processEvents();
    return pShown;
}

// Makes the protected drag handlers public, so that a test can pass in an event it built itself
// and read the event back afterwards.
class Probe : public MUJSEditor
{
public:
    using MUJSEditor::dragMoveEvent;
    using MUJSEditor::dropEvent;
};

} // namespace

class TestResourceEditors : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The clipboard is shared by the whole
    // process, so text left by one test would otherwise decide whether Paste is enabled in the
    // next.
    void init() { QApplication::clipboard()->clear(); }

    void savingUnusedScriptSendsNothing();
    void savingUsedScriptAnnouncesOnce();
    void savingHtmlReloadsItsWidgets();
    void htmlWidgetSourceIsOneUndoStep();
    void htmlWidgetSourceTypedBack();
    void restoreDefaultsIsUndoable();
    void failedWriteKeepsEdits();
    void otherResourcesIgnored();
    void dropsOnFirstAndLastLineRefused_data();
    void dropsOnFirstAndLastLineRefused();
    void moveDropCopies();
    void actions();
    void contextMenus();
    void pasteNeedsClipboardText();
    void editActionsFollowTheDocument();
    void names();
};

// With a usage count of 0 the save still stores the text and clears the modified mark, but the
// fixture records no message.
void TestResourceEditors::savingUnusedScriptSendsNothing()
{
    ProjectFixture fx;
    QVERIFY(fx.m_bOpen);
    MUResource* pScript = fx.addCode(MUOtherResource::JsFile, "app.js", "var a;\n", false);
    QCOMPARE(pScript->getUsageCount(), 0);
    MUJSEditor editor;
    editor.editResource(pScript);
    QCOMPARE(editor.toPlainText(), QStringLiteral("var a;\n"));
    // Loading a resource must not count as an edit; only the typing below does.
    QVERIFY(!editor.isContentChange());
    typeAtEnd(editor, "b");
    QVERIFY(editor.isContentChange());
    QVERIFY(editor.saveChanges());
    QVERIFY(!editor.isContentChange());
    QCOMPARE(static_cast<MUOtherResource*>(pScript)->getContent(), QStringLiteral("var a;\nb"));
    QCOMPARE(fx.m_lsMessages, QList<int>());
}

// The sheet is in use, so one save sends exactly one ResourceFilesChanged message.
void TestResourceEditors::savingUsedScriptAnnouncesOnce()
{
    ProjectFixture fx;
    MUResource* pSheet = fx.addCode(MUOtherResource::CssFile, "site.css", "a{}", true);
    QVERIFY(pSheet->getUsageCount() > 0);
    MUCSSEditor editor;
    editor.editResource(pSheet);
    typeAtEnd(editor, "\nb{}");
    // Taken after typing and compared after saving. The editor's text undo lives in its own
    // document, so neither the typing nor the save may lengthen the project's stack.
    const int nUndo = fx.undoStack()->count();
    QVERIFY(editor.saveChanges());
    QCOMPARE(fx.count(MUCommandAction::ResourceFilesChanged), 1);
    QCOMPARE(fx.undoStack()->count(), nUndo);
    QCOMPARE(static_cast<MUOtherResource*>(pSheet)->getContent(), QStringLiteral("a{}\nb{}"));
}

// Two widgets show card.html and a third shows other.html. The expected count of 2 therefore
// proves that the save refreshes just the widgets of the saved page; refreshing every HTML widget
// would give 3.
void TestResourceEditors::savingHtmlReloadsItsWidgets()
{
    ProjectFixture fx;
    MUResource* pPage = fx.addCode(MUOtherResource::HtmlFile, "card.html", "<p>a</p>");
    MUResource* pOther = fx.addCode(MUOtherResource::HtmlFile, "other.html", "<p>o</p>");
    fx.addHtmlWidget(pPage, "one");
    fx.addHtmlWidget(pPage, "two");
    fx.addHtmlWidget(pOther, "three");
    QCOMPARE(pPage->getUsageCount(), 2);
    MUHTMLEditor editor;
    editor.editResource(pPage);
    typeAtEnd(editor, "<p>b</p>");
    const int nUndo = fx.undoStack()->count();
    QVERIFY(editor.saveChanges());
    QCOMPARE(fx.count(MUElementCommandAction::RefreshHtmlWidget), 2);
    QCOMPARE(fx.undoStack()->count(), nUndo);
    QCOMPARE(static_cast<MUOtherResource*>(pPage)->getContent(), QStringLiteral("<p>a</p><p>b</p>"));
}

// A widget without an HTML resource keeps its source in itself. Saving writes that source through
// a command on the project's undo stack, so undoing the command brings back the old source.
void TestResourceEditors::htmlWidgetSourceIsOneUndoStep()
{
    ProjectFixture fx;
    MUHTMLWidget* pWidget = fx.addHtmlWidget(nullptr, "banner");
    pWidget->setSrcHTML("<b>old</b>");
    MUHTMLWidgetEditor editor(fx.doc());
    editor.setHtmlWidget(pWidget);
    QCOMPARE(editor.toPlainText(), QStringLiteral("<b>old</b>"));
    QVERIFY(!editor.isContentChange());
    typeAtEnd(editor, "!");
    const int nUndo = fx.undoStack()->count();
    QVERIFY(editor.saveChanges());
    QVERIFY(!editor.isContentChange());
    QCOMPARE(pWidget->getSrcHTML(), QStringLiteral("<b>old</b>!"));
    QCOMPARE(fx.undoStack()->count(), nUndo + 1);
    // Command indices start at 0, so the count before the save is the index of the command the
    // save pushed.
    QCOMPARE(fx.undoStack()->text(nUndo), QStringLiteral("Change HTML Widget Source"));
    fx.undoStack()->undo();
    QCOMPARE(pWidget->getSrcHTML(), QStringLiteral("<b>old</b>"));
}

// Typing "y" and deleting it leaves the text equal to the widget's source. The save then returns
// false and pushes no command, yet the editor still reports a change, because the modified mark
// follows the edits and not a comparison of texts.
void TestResourceEditors::htmlWidgetSourceTypedBack()
{
    ProjectFixture fx;
    MUHTMLWidget* pWidget = fx.addHtmlWidget(nullptr, "banner");
    pWidget->setSrcHTML("<i>x</i>");
    MUHTMLWidgetEditor editor(fx.doc());
    editor.setHtmlWidget(pWidget);
    typeAtEnd(editor, "y");
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QCOMPARE(editor.toPlainText(), QStringLiteral("<i>x</i>"));
    QVERIFY(!editor.saveChanges());
    QVERIFY(editor.isContentChange());
    QCOMPARE(fx.undoStack()->count(), 0);

    // An editor that was never given a widget has nowhere to write, so its save returns false as
    // well.
    MUHTMLWidgetEditor empty(fx.doc());
    QVERIFY(!empty.saveChanges());
}

// The resource's content and its original file differ on purpose. Restoring puts the original text
// into the editor only; the resource keeps "edited();" because nothing was saved.
void TestResourceEditors::restoreDefaultsIsUndoable()
{
    ProjectFixture fx;
    MUOtherResource* pScript = fx.addCode(MUOtherResource::JsFile, "lib.js", "edited();\n");
    QVERIFY(MurelTest::writeFile(fx.path("source/lib.js"), "original();\n"));
    pScript->setOriginalResource(fx.path("source/lib.js"));
    MUJSEditor editor;
    MUResource* pResource = pScript;
    editor.editResource(pResource);
    QVERIFY(editor.showRestoreDefaultPanel());
    editor.onRestoreDefault();
    QCOMPARE(editor.toPlainText(), QStringLiteral("original();\n"));
    QVERIFY(editor.isContentChange());
    QCOMPARE(pScript->getContent(), QStringLiteral("edited();\n")); // nothing saved
    // One undo must bring back the whole former text, so the restore has to replace it as a single
    // edit. Replacing it with setPlainText() would drop the undo history and fail here.
    editor.undo();
    QCOMPARE(editor.toPlainText(), QStringLiteral("edited();\n"));
}

// A failed write must lose nothing: the save returns false, the typed text and the modified mark
// stay, no change message goes out, and one warning with details is shown.
void TestResourceEditors::failedWriteKeepsEdits()
{
    ProjectFixture fx;
    MUOtherResource* pScript = fx.addCode(MUOtherResource::JsFile, "app.js", "var a;\n", true);
    MUJSEditor editor;
    MUResource* pResource = pScript;
    editor.editResource(pResource);
    typeAtEnd(editor, "b");
    // A folder where the file should be: the write cannot be committed.
    const QString strFile = fx.doc()->getResourceManager()->getAbsTempFilename(pScript, false);
    // The file has to go first, since mkpath() cannot create a folder where a file of that name
    // exists. Blocking the path with a folder also works for a user whom file permissions do not
    // stop.
    QVERIFY(QFile::remove(strFile));
    QVERIFY(QDir().mkpath(strFile));
    // Must exist before the save, because the checks below read the warning from the requests it
    // recorded.
    MUMessageBoxResponder boxes;
    QVERIFY(!editor.saveChanges());
    QVERIFY(editor.isContentChange());
    QCOMPARE(editor.toPlainText(), QStringLiteral("var a;\nb"));
    QCOMPARE(fx.count(MUCommandAction::ResourceFilesChanged), 0);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.requests().first().m_eKind, MUMessageBoxRequest::Warning);
    QCOMPARE(boxes.requests().first().m_strTitle, QStringLiteral("Murel"));
    QCOMPARE(boxes.requests().first().m_strText, QStringLiteral("Could not save the resource file."));
    // Where and why: the file in the way is a folder.
    QVERIFY2(boxes.requests().first().m_strDetailedText.startsWith(strFile + "\n"),
             qPrintable(boxes.requests().first().m_strDetailedText));

    // Closing with "save" after a failed write keeps the mark too.
    editor.closeEditor(true);
    QVERIFY(editor.isContentChange());

    // An HTML resource reports the same failure, without reloading widgets.
    MUOtherResource* pPage = fx.addCode(MUOtherResource::HtmlFile, "card.html", "<p/>");
    // Gives the page a user. Without one, the zero count of refresh messages below would hold even
    // if the save had succeeded.
    fx.addHtmlWidget(pPage, "w");
    MUHTMLEditor html;
    pResource = pPage;
    html.editResource(pResource);
    typeAtEnd(html, "x");
    const QString strPage = fx.doc()->getResourceManager()->getAbsTempFilename(pPage, false);
    QVERIFY(QFile::remove(strPage));
    QVERIFY(QDir().mkpath(strPage));
    QVERIFY(!html.saveChanges());
    QCOMPARE(fx.count(MUElementCommandAction::RefreshHtmlWidget), 0);
    QVERIFY(html.isContentChange());
}

// An image resource and a null pointer are both refused: the editor ends up with no current
// resource, cannot save, and falls back to its default title and export name.
void TestResourceEditors::otherResourcesIgnored()
{
    ProjectFixture fx;
    MUResource* pImage = new MUResource;
    pImage->setType(MUResource::ResourceImage);
    fx.doc()->getResourceManager()->addResource(pImage);
    MUJSEditor editor;
    // Text to lose: a refused resource must leave the editor's content as it was instead of
    // blanking it.
    editor.setPlainText("keep");
    editor.editResource(pImage);
    MUResource* pNull = nullptr;
    editor.editResource(pNull);
    QVERIFY(!editor.getCurrentResource());
    QCOMPARE(editor.toPlainText(), QStringLiteral("keep"));
    QVERIFY(!editor.saveChanges());
    QCOMPARE(editor.getTitle(), QStringLiteral("Edit Resource"));
    QCOMPARE(editor.getName4Export(), QStringLiteral("untitled"));
}

void TestResourceEditors::dropsOnFirstAndLastLineRefused_data()
{
    QTest::addColumn<int>("nLine");
    QTest::addColumn<bool>("bAccepted");
    QTest::newRow("first line") << 0 << false;
    QTest::newRow("middle line") << 1 << true;
    QTest::newRow("last line") << 2 << false;
}

void TestResourceEditors::dropsOnFirstAndLastLineRefused()
{
    QFETCH(int, nLine);
    QFETCH(bool, bAccepted);
    Probe editor;
    editor.resize(400, 200);
    editor.setPlainText("one\ntwo\nthree");
    editor.show();
    // The editor must be laid out on screen first, as the points below come from cursorRect().
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    QMimeData data;
    data.setText("x");
    const int nPosition = editor.document()->findBlockByNumber(nLine).position() + 1;
    QDragMoveEvent event(pointAt(editor, nPosition), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
    // Starts from the opposite of the expected answer, so a handler that leaves the event
    // untouched fails on every row.
    event.setAccepted(!bAccepted);
    editor.dragMoveEvent(&event);
    QCOMPARE(event.isAccepted(), bAccepted);

    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    // Position 5 is in the middle line, where text was accepted. The refusal can therefore only
    // come from the data being an image without text.
    QDragMoveEvent imageEvent(pointAt(editor, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    imageEvent.accept();
    editor.dragMoveEvent(&imageEvent);
    QVERIFY(!imageEvent.isAccepted());
}

// A drop that asks for a move inserts the text and leaves the selected original in place.
void TestResourceEditors::moveDropCopies()
{
    Probe editor;
    editor.resize(400, 200);
    editor.setPlainText("a {\ncolor: red;\n}");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    QTextCursor cursor = editor.textCursor();
    // "a {\n" takes positions 0 to 3, so 4 to 9 selects "color". Position 14, used for the drop,
    // lies between "red" and the semicolon, which gives "redcolor;".
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    QMimeData data;
    data.setText("color");
    QDropEvent event(pointAt(editor, 14), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(Qt::MoveAction);
    editor.dropEvent(&event);
    QCOMPARE(editor.toPlainText(), QStringLiteral("a {\ncolor: redcolor;\n}"));
}

// Walks the action ids as numbers. Ids 7, 8 and 14 have no action and must yield null, while the
// others are compared with a list indexed by id.
void TestResourceEditors::actions()
{
    MUJSEditor editor;
    for (int nId : {7, 8, 14})
        QVERIFY(!editor.getAction(static_cast<MUResourceEditor::ActionId>(nId)));
    // The two empty strings hold the places of ids 7 and 8, so that each later text still sits at
    // its own id.
    const QStringList lsTexts{"Undo", "Redo", "Copy", "Cut", "Paste", "Delete", "Select All", "", "",
                              "Line Number", "Bracket Matching", "Code Folding", "Line Wrap", "Code Suggestion"};
    for (int nId = 0; nId < 14; ++nId) {
        if (nId == 7 || nId == 8)
            continue;
        QAction* pAction = editor.getAction(static_cast<MUResourceEditor::ActionId>(nId));
        QVERIFY(pAction);
        QCOMPARE(pAction->text(), lsTexts.at(nId));
        // Ids from 9 on are the view options, which are toggles; the lower ones are plain
        // commands.
        QCOMPARE(pAction->isCheckable(), nId >= 9);
    }
    // The tool tip joins text and shortcut with a tab. An action without a shortcut, such as
    // Delete, shows the text alone, with no trailing tab.
    QCOMPARE(editor.getAction(MUResourceEditor::Undo)->toolTip(), QStringLiteral("Undo\tCtrl+Z"));
    QCOMPARE(editor.getAction(MUResourceEditor::Delete)->toolTip(), QStringLiteral("Delete"));
    QVERIFY(editor.getAction(MUResourceEditor::Delete)->shortcut().isEmpty());
    QVERIFY(editor.getAction(MUResourceEditor::LineNumber)->isChecked());
    QVERIFY(!editor.getAction(MUResourceEditor::LineWrap)->isChecked());
    // Editor and action are kept in step in both directions: here a setter ticks the action, and
    // below triggering an action switches the editor.
    editor.setTextWrapEnabled(true);
    QVERIFY(editor.getAction(MUResourceEditor::LineWrap)->isChecked());
    editor.getAction(MUResourceEditor::CodeFolding)->trigger();
    QVERIFY(editor.isCodeFoldingEnabled());
}

void TestResourceEditors::contextMenus()
{
    MUHTMLEditor editor;
    editor.resize(300, 200);
    editor.setPlainText("<p>x</p>");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    QStringList lsTexts;
    // Separators become "-", so one comparison covers texts, order and grouping.
    for (QAction* pAction : editor.getContextMenu()->actions())
        lsTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    QCOMPARE(lsTexts, (QStringList{"Undo", "Redo", "-", "Editor", "-", "Cut", "Copy", "Paste", "Delete", "-",
                                   "Select All"}));
    QWidget* pShown = contextMenuShown(editor);
    QCOMPARE(pShown, static_cast<QWidget*>(editor.getContextMenu()));
    // A read-only editor must still open a menu, but a different one from the editing menu it
    // shares with getContextMenu().
    editor.setReadOnly(true);
    pShown = contextMenuShown(editor);
    QVERIFY(pShown);
    QVERIFY(pShown != editor.getContextMenu());
}

// The clipboard starts empty thanks to init().
void TestResourceEditors::pasteNeedsClipboardText()
{
    MUJSEditor editor;
    editor.setPlainText("abc");
    QAction* pPaste = editor.getAction(MUResourceEditor::Paste);
    // Every check of Paste follows a cursor move that really changes the position, hence the
    // alternation of End and Start. Moving to where the cursor already stands would send no
    // cursorPositionChanged signal.
    editor.moveCursor(QTextCursor::End);
    QVERIFY(!pPaste->isEnabled());
    QApplication::clipboard()->setText("x");
    editor.moveCursor(QTextCursor::Start);
    QVERIFY(pPaste->isEnabled());
    // Empty text on the clipboard counts as nothing to paste.
    QApplication::clipboard()->setText(QString());
    editor.moveCursor(QTextCursor::End);
    QVERIFY(!pPaste->isEnabled());
    // Cut and Delete depend on a selection, not on the clipboard; selecting all enables both.
    QVERIFY(!editor.getAction(MUResourceEditor::Cut)->isEnabled());
    editor.selectAll();
    QVERIFY(editor.getAction(MUResourceEditor::Cut)->isEnabled());
    QVERIFY(editor.getAction(MUResourceEditor::Delete)->isEnabled());
}

// A resource editor takes its title from the file name without the extension, so "site.css" gives
// "site", and its export filter from the kind of editor. The base class has neither a filter nor a
// restore panel.
void TestResourceEditors::names()
{
    ProjectFixture fx;
    MUResource* pSheet = fx.addCode(MUOtherResource::CssFile, "site.css", "a{}");
    MUCSSEditor css;
    css.editResource(pSheet);
    QCOMPARE(css.getTitle(), QStringLiteral("site"));
    QCOMPARE(css.getName4Export(), pSheet->getFileName4Export());
    QCOMPARE(css.getExtension4Export(), QStringLiteral("(*.css)"));
    QCOMPARE(MUJSEditor().getExtension4Export(), QStringLiteral("(*.js)"));
    QCOMPARE(MUHTMLEditor().getExtension4Export(), QStringLiteral("(*.html)"));
    QVERIFY(!MUResourceEditor().showRestoreDefaultPanel());
    QCOMPARE(MUResourceEditor().getExtension4Export(), QString());

    // Before a widget is set, the title and export name are fallbacks. Afterwards both come from
    // the widget's name, with ".html" added for the export.
    MUHTMLWidgetEditor widgetEditor(fx.doc());
    QCOMPARE(widgetEditor.getTitle(), QStringLiteral("HTML Widget"));
    QCOMPARE(widgetEditor.getName4Export(), QStringLiteral("untitled"));
    widgetEditor.setHtmlWidget(fx.addHtmlWidget(nullptr, "promo"));
    QCOMPARE(widgetEditor.getTitle(), QStringLiteral("promo"));
    QCOMPARE(widgetEditor.getName4Export(), QStringLiteral("promo.html"));
    QVERIFY(!widgetEditor.showRestoreDefaultPanel());
}

void TestResourceEditors::editActionsFollowTheDocument()
{
    MUJSEditor editor;
    editor.setPlainText("abc");
    QAction* pUndo = editor.getAction(MUResourceEditor::Undo);
    QAction* pRedo = editor.getAction(MUResourceEditor::Redo);
    QAction* pCopy = editor.getAction(MUResourceEditor::Copy);
    // setPlainText() leaves no undo history and no selection, so all three actions start disabled.
    QVERIFY(!pUndo->isEnabled() && !pRedo->isEnabled() && !pCopy->isEnabled());
    typeAtEnd(editor, "d");
    QVERIFY(pUndo->isEnabled());
    QVERIFY(!pRedo->isEnabled());
    editor.undo();
    QVERIFY(pRedo->isEnabled());
    editor.selectAll();
    QVERIFY(pCopy->isEnabled());
    // Moving without keeping the anchor drops the selection, which must disable Copy again.
    editor.moveCursor(QTextCursor::End);
    QVERIFY(!pCopy->isEnabled());
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
MUREL_TEST(TestResourceEditors)
#include "tst_resourceeditors.moc"
