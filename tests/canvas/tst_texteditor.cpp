/*
 * Tests the in-place text editor of a canvas in two classes. TestTextEditor works with a bare HTML
 * page, plays the page's part by calling report(), and reads the outgoing commands from a spy on
 * execCommand; its host and project are built anew for each test. TestTextEditorPage uses the
 * built canvas page and follows commands into the DOM and back, with one host for all its tests.
 * In both, the format controls send nothing until a first report has come in. The page answers
 * later, so its tests wait between an action and the check of its effect.
 */
#include "testregistry.h"
#include "artifacts.h"
#include "buildpageshost.h"

#include "canvasfixture.h"
#include "pageinput.h"
#include "webpagejs.h"

#include "commands/mucmdparam.h"
#include "commands/mucommand.h"
#include "commands/muelementcommandaction.h"
#include "core/actionmanager.h"
#include "editors/mutexteditor.h"
#include "editors/mutextwidgets.h"
#include "model/elements/muelementfactory.h"
#include "model/elements/mutext.h"
#include "model/services/mupromptservice.h"
#include "widgets/webfonts/muaddgooglefontdialog.h"
#include "ui/mudesignerconstants.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mufontcombobox.h"
#include "editors/muhtmleditdialog.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStandardItem>
#include <QPointer>
#include <QContextMenuEvent>
#include <QTimer>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWidgetAction>
#include <QtTest>

#include <functional>

using namespace Designer::Constants;

namespace {

// Returns once every timer of at most nMs started before the call has fired:
// timers fire in the order of their due times, and one started now that
// runs twice as long is due after all of them.
bool outlastTimersOf(int nMs)
{
    // A coarse timer, Qt's default, may be off by five percent of its interval. A precise one
    // keeps the margin that the doubled time gives, 100 ms for timers of 50 ms.
    QTimer later;
    later.setSingleShot(true);
    later.setTimerType(Qt::PreciseTimer);
    QSignalSpy spy(&later, &QTimer::timeout);
    later.start(2 * nMs);
    return waitUntil([&] { return !spy.isEmpty(); });
}

// Counts the web fonts dialogs shown and answers each once it is up (its
// modal loop runs).
class WebFontsAnswer : public QObject
{
public:
    // The filter sits on the application because the dialog is created inside the code under test,
    // so there is no pointer to it beforehand. The object has to live for as long as a dialog may
    // come up, since its destructor takes the filter off again.
    explicit WebFontsAnswer(std::function<void(MUAddGoogleFontDialog *)> fnAnswer) : m_fnAnswer(std::move(fnAnswer))
    {
        qApp->installEventFilter(this);
    }
    ~WebFontsAnswer() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *pObject, QEvent *pEvent) override
    {
        auto *pDialog = qobject_cast<MUAddGoogleFontDialog *>(pObject);
        if (pDialog && pEvent->type() == QEvent::Show) {
            ++m_nOpened;
            // The zero timer fires when control is back in an event loop, here the dialog's own;
            // an answer given inside the Show event would come before that loop has started. With
            // pDialog as the context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, pDialog, [this, pDialog] { m_fnAnswer(pDialog); });
        }
        // Returning false lets the event go on to its receiver, so that the filter watches without
        // changing anything.
        return false;
    }
    int m_nOpened = 0;

private:
    std::function<void(MUAddGoogleFontDialog *)> m_fnAnswer;
};

using Command = QPair<QString, QString>;

// Turns each recorded emission into the pair of command name and value, so that a test compares a
// whole sequence at once, with its order and count. The signal needs at least two arguments,
// because at(1) is read from each emission.
QList<Command> commandsOf(const QSignalSpy &spy)
{
    QList<Command> ls;
    for (const QList<QVariant> &args : spy)
        ls << Command(args.at(0).toString(), args.at(1).toString());
    return ls;
}

// Looks up the window's command by its id, as opposed to the editor's own action of the same
// meaning. The result is null when the lookup finds nothing, and the visibility checks dereference
// it at once, so the id must be registered.
QAction *proxy(const char *pszId)
{
    ContextAction *pCommand = ActionManager::getAction(QLatin1String(pszId));
    return pCommand ? pCommand->getAction() : nullptr;
}

// What a row of the floating tool bar shows, left to right: action texts,
// "|" for separators, object names of widgets.
QStringList rowOf(QToolBar *pBar)
{
    QStringList ls;
    // The order of the tests matters: a widget action is caught before the last branch, because
    // what it shows is its widget, which is told by its object name and not by the action's text.
    for (QAction *pAction : pBar->actions()) {
        if (pAction->isSeparator())
            ls << "|";
        else if (auto *pWidgetAction = qobject_cast<QWidgetAction *>(pAction))
            ls << pBar->widgetForAction(pWidgetAction)->objectName();
        else
            ls << pAction->text();
    }
    return ls;
}

QStringList menuOf(QMenu *pMenu)
{
    QStringList ls;
    // The ampersands that mark a menu's access keys are taken out, so that the expected lists can
    // be written as plain words.
    for (QAction *pAction : pMenu->actions())
        ls << (pAction->isSeparator() ? QStringLiteral("|") : pAction->text().remove('&'));
    return ls;
}

// A report of bold, centred text (alignment 4) at size 14 that cannot be copied. The family keeps
// its double quotes inside the JSON string, so the editor has to strip them before it shows Open
// Sans.
const char kReport[] = "{\"bold\":true,\"alignment\":4,\"fontsize\":14,\"fontname\":\"\\\"Open Sans\\\"\",\"cancopy\":false}";

} // namespace

// init() leaves each test with a canvas that is already editing a text but has had no format
// report. A test that expects commands from the format controls calls report() first.
class TestTextEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandsReachTheBridge();
    void nothingSendsBeforeTheFirstReport();
    void eachTriggerSendsOnceAfterReports();
    void triggers_data();
    void triggers();
    void listStylePickHidesMenus();
    void fontFamilies();
    void fontSizes();
    void colours();
    void htmlDialog();
    void cutWhileEditing();
    void reportShowsInTheControls();
    void reportOfAnUnlistedSizeAndNoAlignment();
    void shortcutTable();
    void editingSwitchesEditActions();
    void emptyClipboardDisablesBothPastes();
    void webFontsEntryOpensTheDialogOnce();
    void webFontsAcceptedWithoutAFontChangesNothing();
    void toolBarRowsAndContextMenu();
    void toggleHidesTheBar();
    void popupsWaitForTheFirstEditOrMenu();

private:
    MUTextEditor *editor() const { return MUTextEditor::of(m_pCanvas); }
    // Hands the JSON to the canvas as if the page had sent it. The empty object of the default is
    // enough to make the controls live.
    void report(const QByteArray &baJson = "{}") { m_pCanvas->onTextFormatChanged(QString::fromUtf8(baJson)); }

    // Members are destroyed from the last to the first, so even without cleanup() the spy would go
    // before the host, and the page folder after it. Keep this order when adding members.
    std::unique_ptr<CanvasPageFolder> m_pPage;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
    std::unique_ptr<PluginHost> m_pHost;
    MUDocument *m_pDocument = nullptr;
    // Turns null by itself when the canvas is deleted. m_pDocument above is a plain pointer and
    // keeps its old value after cleanup() until the next init() sets it.
    QPointer<MUCanvas> m_pCanvas;
    std::unique_ptr<QSignalSpy> m_pSpy;
};

void TestTextEditor::init()
{
    // The page folder and the message box responder come before the host, so that both are in
    // place when the host starts and the project's canvas is opened.
    m_pPage.reset(new CanvasPageFolder("<html><body>canvas</body></html>"));
    m_pBoxes.reset(new MUMessageBoxResponder);
    m_pHost.reset(new PluginHost);
    QVERIFY(m_pHost->start());
    const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Alpha", 1);
    QVERIFY(m_pHost->window()->openDocument(strFile));
    m_pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    QVERIFY(m_pDocument);
    MUEditor *pEditor = editorOfDocument(m_pDocument);
    QVERIFY(pEditor);
    m_pCanvas = pEditor->getCanvas();
    QVERIFY(m_pCanvas);
    QVERIFY(editor());
    // The spy is connected before editing starts, so a command sent by the start itself would be
    // counted too and break the tests that expect none.
    m_pSpy.reset(new QSignalSpy(editor(), &MUTextEditor::execCommand));
    m_pCanvas->setEditingText(true, 20, 120);
}

void TestTextEditor::cleanup()
{
    // Takes down what init() built in reverse. The spy lets go of the editor first; the message
    // box responder outlasts the host and can still answer while the host closes.
    m_pSpy.reset();
    m_pHost.reset();
    m_pBoxes.reset();
    m_pPage.reset();
}

void TestTextEditor::commandsReachTheBridge()
{
    // This spy sits one step further on than m_pSpy, at the object whose signals the page
    // receives. It shows that the editor's command is passed on, and passed on once.
    QSignalSpy spyBridge(m_pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::execTextEditorCommand);
    m_pHost->window()->show();
    QApplication::setActiveWindow(m_pHost->window());
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus check at the end needs the window shown and active first.
    QVERIFY(QTest::qWaitForWindowActive(m_pHost->window(), kHangGuardMs));
    report();
    editor()->action("Text.Bold")->trigger();
    QCOMPARE(commandsOf(spyBridge), (QList<Command>{{"bold", ""}}));
    // The canvas had the focus first.
    QWidget *pFocus = QApplication::focusWidget();
    // The focus may rest on a widget inside the canvas instead of the canvas itself, so both are
    // accepted.
    QVERIFY(pFocus == m_pCanvas || m_pCanvas->isAncestorOf(pFocus));
}

void TestTextEditor::nothingSendsBeforeTheFirstReport()
{
    // Tries four ways into the editor: a format action, a list action, a colour and a list style.
    // Editing is on, but without a report the editor does not know the format of the text yet, so
    // each of them has to be dropped.
    editor()->action("Text.Bold")->trigger();
    editor()->action("insertorderedlist")->trigger();
    emit editor()->getTextColorSelector()->colorChanged(Qt::red);
    emit editor()->getNumberingSelector()->listTypeChanged("decimal");
    QCOMPARE(m_pSpy->count(), 0);
}

void TestTextEditor::eachTriggerSendsOnceAfterReports()
{
    // Several reports in a row would reveal a connection made again with each one: the italic
    // command would then go out three times. The total of two at the end is one for italic and one
    // for the highlight colour.
    for (int i = 0; i < 3; ++i)
        report(kReport);
    QCOMPARE(m_pSpy->count(), 0); // applying a report sends nothing
    editor()->action("Text.Italic")->trigger();
    emit editor()->getHighlightColorSelector()->colorChanged(Qt::blue);
    QCOMPARE(m_pSpy->count(), 2);
}

void TestTextEditor::triggers_data()
{
    // The action's key and the command's name are separate spellings, and the command is compared
    // with its case, as in superScript beside subscript. A new row needs the exact name that the
    // editor sends.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("bold") << "Text.Bold" << "bold";
    QTest::newRow("superscript") << "Text.Super_script" << "superScript";
    QTest::newRow("subscript") << "Text.Sub_script" << "subscript";
    QTest::newRow("justify") << "Text.Align_Justify" << "justifyfull";
    QTest::newRow("indent") << "Increase Indent" << "indent";
    QTest::newRow("outdent") << "Decrease Indent" << "outdent";
    QTest::newRow("remove format") << "Remove Format" << "RemoveFormat";
}

void TestTextEditor::triggers()
{
    QFETCH(QString, key);
    QFETCH(QString, command);
    report();
    QAction *pAction = editor()->action(key);
    QVERIFY(pAction);
    pAction->trigger();
    // The empty second string is part of the check: these commands carry no value.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{command, ""}}));
}

void TestTextEditor::listStylePickHidesMenus()
{
    report();
    // The main part of the numbering button.
    QTest::mouseClick(editor()->getNumberingButton(), Qt::LeftButton, {}, QPoint(5, 5));
    // The click at (5, 5) lies near the button's left edge, away from its menu arrow. It therefore
    // switches the numbering on without naming a style, which is a different command from the one
    // a pick in the menu sends.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"insertorderedlist", ""}}));
    m_pSpy->clear();
    // popup() returns at once, where exec() would hold the test in the menu's loop until it
    // closes.
    editor()->getNumberingMenu()->popup(QPoint(10, 10));
    QVERIFY(editor()->getNumberingMenu()->isVisible());
    QListWidget *pList = editor()->getNumberingSelector()->listWidget();
    // visualItemRect() is given in the viewport's coordinates, so the click goes to the viewport
    // and not to the list widget. Row 5, the sixth entry, is lower-roman.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, pList->visualItemRect(pList->item(5)).center());
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"changeliststyletype", "lower-roman"}}));
    QVERIFY(!editor()->getNumberingMenu()->isVisible());
    QVERIFY(!editor()->getBulletMenu()->isVisible());
}

void TestTextEditor::fontFamilies()
{
    report();
    MUFontCombobox *pBox = editor()->getFontFamilyCombobox();
    // Puts the whole name in at once and commits it with Return, so no completion of half-typed
    // names gets in between.
    const auto enter = [pBox](const QString &strFamily) {
        pBox->lineEdit()->setText(strFamily);
        QTest::keyClick(pBox->lineEdit(), Qt::Key_Return);
    };
    enter("Open Sans");
    enter("Open Sans");
    emit pBox->textActivated("Arial, Helvetica");
    enter("Bob's Font");
    // Five lines of input shrink to three commands because the second Open Sans is already the
    // current family. A list goes out as it is, and so does a name with an apostrophe, which
    // single quotes around it would cut short.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"fontname", "'Open Sans'"},
                                                   {"fontname", "Arial, Helvetica"},
                                                   {"fontname", "Bob's Font"}}));
}

void TestTextEditor::fontSizes()
{
    report();
    MUComboBox *pBox = editor()->getFontSizeCombobox();
    // The list runs from 6 to 256 in 17 entries. The count matters further down, where a typed
    // size adds one.
    QCOMPARE(pBox->count(), 17);
    QCOMPARE(pBox->itemText(0), QStringLiteral("6"));
    QCOMPARE(pBox->itemText(16), QStringLiteral("256"));
    QCOMPARE(pBox->minimumWidth(), 70);
    QCOMPARE(pBox->maximumWidth(), 70);
    emit pBox->textActivated("14");
    emit pBox->textActivated("14");
    // The second pick of 14 changes nothing and is not sent, so one command stands for both.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"fontsize", "14px"}}));
    m_pSpy->clear();

    QLineEdit *pEdit = pBox->lineEdit();
    pEdit->clear();
    QTest::keyClicks(pEdit, "300");
    // The last digit is refused as it is typed, so 300 leaves 30 in the field.
    QCOMPARE(pEdit->text(), QStringLiteral("30"));
    pEdit->clear();
    QTest::keyClicks(pEdit, "0");
    QTest::keyClick(pEdit, Qt::Key_Return);
    QCOMPARE(m_pSpy->count(), 0); // 0px would hide the text
    pEdit->clear();
    QTest::keyClicks(pEdit, "20");
    QTest::keyClick(pEdit, Qt::Key_Return);
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"fontsize", "20px"}}));
    // A committed size that the list lacks is put in at the top: 20 becomes entry 0 and the count
    // goes from 17 to 18.
    QCOMPARE(pBox->count(), 18);
    QCOMPARE(pBox->itemText(0), QStringLiteral("20"));
}

void TestTextEditor::colours()
{
    report();
    emit editor()->getTextColorSelector()->colorChanged(QColor(255, 0, 0));
    emit editor()->getHighlightColorSelector()->colorChanged(QColor(0, 0, 0, 128));
    QListWidget *pChars = editor()->getSpecialCharSelector()->listWidget();
    int nEuro = 0;
    // Each item keeps its character's code under Qt::UserRole, and 8364 is the euro sign. The loop
    // relies on the euro being in the list, as item() returns null past the end.
    while (pChars->item(nEuro)->data(Qt::UserRole).toInt() != 8364)
        ++nEuro;
    // The selector has to be on screen and scrolled to the item first, because the click is aimed
    // at the item's place within the visible viewport.
    editor()->getSpecialCharSelector()->show();
    pChars->scrollToItem(pChars->item(nEuro));
    QTest::mouseClick(pChars->viewport(), Qt::LeftButton, {}, pChars->visualItemRect(pChars->item(nEuro)).center());
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"forecolor", "rgba(255, 0, 0, 1)"},
                                                   {"backcolor", "rgba(0, 0, 0, 0.501961)"},
                                                   {"insertHTML", "&#8364;"}}));
}

void TestTextEditor::htmlDialog()
{
    report();
    MUHtmlEditDialog *pDialog = editor()->getHtmlDialog();
    // editTextInnerHTML() returns when the dialog is closed, so the answer is queued before the
    // call and runs inside the dialog's loop. The same holds for the reject() queued for the
    // second call.
    QTimer::singleShot(0, pDialog, [pDialog] {
        pDialog->editor()->setPlainText("  <b>new</b>\n");
        pDialog->accept();
    });
    m_pCanvas->editTextInnerHTML("<i>old</i>");
    QTimer::singleShot(0, pDialog, &QDialog::reject);
    m_pCanvas->editTextInnerHTML("<i>old</i>");
    // The white space around the typed markup is trimmed, and the new content is selected after it
    // is set. The second, rejected dialog adds nothing, so these two commands come from the first
    // call alone.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"mceSetContent", "<b>new</b>"}, {"selectall", ""}}));
}

void TestTextEditor::cutWhileEditing()
{
    // No report() comes first here. These calls go through the canvas's edit slots and not through
    // the format controls, and they are sent while the controls are still waiting for a report.
    m_pCanvas->onCut();
    m_pCanvas->onPaste();
    m_pCanvas->onSelectAll();
    // A cut is sent as a copy followed by a delete, so three calls give four commands and the
    // paste stands at index 2. For the paste just the name is compared, because its value comes
    // from the clipboard.
    QCOMPARE(commandsOf(*m_pSpy).mid(0, 2), (QList<Command>{{"copy", ""}, {"delete", ""}}));
    QCOMPARE(m_pSpy->at(2).at(0).toString(), QStringLiteral("pasteHTML"));
    QCOMPARE(commandsOf(*m_pSpy).at(3), Command("selectAll", ""));
}

void TestTextEditor::reportShowsInTheControls()
{
    // Enabled by hand first, so that the check below shows the report switching it off and not a
    // state it already had.
    m_pCanvas->getCopyAction()->setEnabled(true);
    report(kReport);
    QVERIFY(editor()->action("Text.Bold")->isChecked());
    QVERIFY(editor()->action("Text.Align_Center")->isChecked());
    QVERIFY(!editor()->action("Text.Align_Left")->isChecked());
    QVERIFY(!editor()->action("Text.Align_Right")->isChecked());
    QVERIFY(!editor()->action("Text.Align_Justify")->isChecked());
    QCOMPARE(editor()->getFontSizeCombobox()->currentText(), QStringLiteral("14"));
    // The size is found in the list: 14 is the seventh entry, index 6.
    QCOMPARE(editor()->getFontSizeCombobox()->currentIndex(), 6);
    QCOMPARE(editor()->currentFontFamily(), QStringLiteral("Open Sans"));
    QCOMPARE(editor()->getFontFamilyCombobox()->currentText(), QStringLiteral("Open Sans"));
    // One flag of the report, cancopy, governs three actions: without something to copy there is
    // nothing to cut or delete either.
    QVERIFY(!m_pCanvas->getCopyAction()->isEnabled());
    QVERIFY(!m_pCanvas->getCutAction()->isEnabled());
    QVERIFY(!m_pCanvas->getDeleteAction()->isEnabled());
    // The reported size counts as the current one, so picking it again sends nothing.
    emit editor()->getFontSizeCombobox()->textActivated("14");
    QCOMPARE(m_pSpy->count(), 0);
}

void TestTextEditor::reportOfAnUnlistedSizeAndNoAlignment()
{
    // The first report checks Center, so that the second has a checked button to clear.
    report("{\"alignment\":4}");
    report("{\"fontsize\":15,\"alignment\":3,\"cancopy\":true}");
    // The size 15 is not in the list: no entry is selected, yet the field still shows the number.
    // Unlike a size typed by the author, a reported one is shown without an index.
    QCOMPARE(editor()->getFontSizeCombobox()->currentIndex(), -1);
    QCOMPARE(editor()->getFontSizeCombobox()->currentText(), QStringLiteral("15"));
    // Alignment 3 stands for none of the four buttons, so all of them must end up unchecked,
    // including the one that was set before.
    for (const char *pszId : {"Text.Align_Left", "Text.Align_Center", "Text.Align_Right", "Text.Align_Justify"})
        QVERIFY(!editor()->action(pszId)->isChecked());
    QVERIFY(m_pCanvas->getCopyAction()->isEnabled());
    QCOMPARE(m_pSpy->count(), 0);
}

void TestTextEditor::shortcutTable()
{
    // A function and not a value, so that each call reads the table afresh after the shortcuts
    // have changed.
    const auto table = [this] { return QJsonDocument::fromJson(editor()->getShortcutsData().toUtf8()).array(); };
    const QJsonArray jaExpected{
        QJsonObject{{"cmd", "justifyleft"}, {"pattern", "meta+l"}},
        QJsonObject{{"cmd", "justifycenter"}, {"pattern", "meta+e"}},
        QJsonObject{{"cmd", "justifyright"}, {"pattern", "meta+r"}},
        QJsonObject{{"cmd", "justifyfull"}, {"pattern", "meta+j"}},
        QJsonObject{{"cmd", "bold"}, {"pattern", "meta+b"}},
        QJsonObject{{"cmd", "italic"}, {"pattern", "meta+i"}},
        QJsonObject{{"cmd", "underline"}, {"pattern", "meta+u"}},
    };
    // Compared as compact text, so that a failure prints both tables. QJsonObject sorts its keys,
    // so the order in which they are written above does not matter; the order of the entries does.
    QCOMPARE(QJsonDocument(table()).toJson(QJsonDocument::Compact), QJsonDocument(jaExpected).toJson(QJsonDocument::Compact));
    QVERIFY(editor()->getShortcutsData().contains("\n    {"));

    // A command without a shortcut leaves the table, which takes it from seven entries to six.
    // Underline stands last, so bold keeps index 4 and left alignment index 0.
    ActionManager::getAction(MU_TEXT_UNDERLINE)->setKeySequence(QKeySequence());
    ActionManager::getAction(MU_TEXT_BOLD)->setKeySequence(QKeySequence("Ctrl+K, Ctrl+B"));
    ActionManager::getAction(MU_TEXT_ALIGN_LEFT)->setKeySequence(QKeySequence("Ctrl+Shift+L"));
    const QJsonArray jaChanged = table();
    QCOMPARE(jaChanged.size(), 6);
    QCOMPARE(jaChanged.at(0).toObject().value("pattern").toString(), QStringLiteral("meta+shift+l"));
    QCOMPARE(jaChanged.at(4).toObject(), (QJsonObject{{"cmd", "bold"}, {"pattern", "meta+k+b"}}));
    for (const QJsonValue &jv : jaChanged)
        QVERIFY(jv.toObject().value("cmd").toString() != QLatin1String("underline"));

    // The page gets it on request.
    QSignalSpy spyTable(m_pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::textEditShortcutsChanged);
    m_pCanvas->onTextEditShortcutsChanged();
    QCOMPARE(spyTable.count(), 1);
    // The page is sent the changed table and not the one from before, so the text is made when it
    // is asked for.
    QCOMPARE(QJsonDocument::fromJson(spyTable.at(0).at(0).toString().toUtf8()).array(), jaChanged);
}

void TestTextEditor::editingSwitchesEditActions()
{
    // init() started editing.
    QVERIFY(!proxy(MU_UNDO)->isVisible());
    // The window's own undo, redo and paste with animation act on the project, so they are out of
    // sight while a text is edited, and plain paste takes its place beside them.
    QVERIFY(!proxy(MU_REDO)->isVisible());
    QVERIFY(!proxy(MU_PASTE_WITH_ANIMATION)->isVisible());
    QVERIFY(ActionManager::getAction(MU_TEXT_PASTE_AS_PLAIN)->isVisible());
    QVERIFY(editor()->getToolbar()->isVisible());

    // Straight on to another text: nothing comes back, also once the
    // editor's 50 ms look at whether editing went on has run.
    m_pCanvas->setEditingText(false);
    // Stop and start follow each other without a return to the event loop, so the delayed look
    // finds editing on again and must leave the actions and the bar alone.
    m_pCanvas->setEditingText(true, 20, 120);
    QVERIFY(outlastTimersOf(50));
    QVERIFY(!proxy(MU_UNDO)->isVisible());
    QVERIFY(!proxy(MU_PASTE_WITH_ANIMATION)->isVisible());
    QVERIFY(editor()->getToolbar()->isVisible());

    auto *pBar = m_pHost->window()->findChild<QToolBar *>(MU_TOOLBAR_EDIT);
    QVERIFY(pBar);
    auto *pUndoButton = pBar->findChild<QToolButton *>(MU_UNDO_BUTTON);
    QVERIFY(pUndoButton);
    // Hidden by hand, so that the last check proves that the end of editing brings the button
    // back.
    pUndoButton->hide();
    m_pCanvas->setEditingText(false);
    // The end of editing takes effect after a delay, so the bar is waited for; the checks after it
    // are made once it has gone.
    MU_TRY_VERIFY(!editor()->getToolbar()->isVisible());
    QVERIFY(proxy(MU_UNDO)->isVisible());
    QVERIFY(proxy(MU_REDO)->isVisible());
    QVERIFY(proxy(MU_PASTE_WITH_ANIMATION)->isVisible());
    QVERIFY(!ActionManager::getAction(MU_TEXT_PASTE_AS_PLAIN)->isVisible());
    // isHidden() asks for the button's own flag. isVisible() would also depend on whether the
    // window around it is shown.
    QVERIFY(!pUndoButton->isHidden());
}

void TestTextEditor::emptyClipboardDisablesBothPastes()
{
    QGuiApplication::clipboard()->clear();
    // Asking for the menu also brings the paste actions into line with the clipboard. That is why
    // it is called again after the text is set, though its result is not needed then.
    QMenu *pMenu = m_pCanvas->contextMenuForState();
    QCOMPARE(pMenu, editor()->getContextMenu());
    QVERIFY(!m_pCanvas->getPasteAction()->isEnabled());
    QVERIFY(!editor()->action(MU_TEXT_PASTE_AS_PLAIN)->isEnabled());
    QGuiApplication::clipboard()->setText("plain");
    m_pCanvas->contextMenuForState();
    QVERIFY(m_pCanvas->getPasteAction()->isEnabled());
    QVERIFY(editor()->action(MU_TEXT_PASTE_AS_PLAIN)->isEnabled());
    editor()->action(MU_TEXT_PASTE_AS_PLAIN)->trigger();
    // A plain paste inserts the clipboard's text as text, with a command other than the pasteHTML
    // of the normal paste.
    QCOMPARE(commandsOf(*m_pSpy), (QList<Command>{{"insertText", "plain"}}));
}

void TestTextEditor::webFontsEntryOpensTheDialogOnce()
{
    // Repeated reports would show a box that is connected or filled again each time, as the entry
    // would then open more than one dialog.
    for (int i = 0; i < 3; ++i)
        report("{\"fontname\":\"Arial\"}");
    MUFontCombobox *pBox = editor()->getFontFamilyCombobox();
    QVERIFY(pBox->m_pAddFontItem);
    WebFontsAnswer answer([](MUAddGoogleFontDialog *pDialog) { pDialog->reject(); });
    // Typed in another mix of case on purpose: the entry has to be recognised, and its text must
    // not be sent as the name of a font.
    pBox->lineEdit()->setText("add FONTS...");
    QTest::keyClick(pBox->lineEdit(), Qt::Key_Return);
    // Once the box's 20 ms wait for its popup is over, any dialog it would
    // open has been shown and answered too.
    QVERIFY(outlastTimersOf(20));
    QCOMPARE(answer.m_nOpened, 1);
    // A rejected dialog leaves no trace: no command goes to the page, the reported family is back
    // in the box, and the project has no new undo step.
    QCOMPARE(m_pSpy->count(), 0);
    QCOMPARE(pBox->currentText(), QStringLiteral("Arial"));
    QCOMPARE(m_pDocument->getUndoStack()->count(), 0);
}

void TestTextEditor::webFontsAcceptedWithoutAFontChangesNothing()
{
    report("{\"fontname\":\"Arial\"}");
    MUFontCombobox *pBox = editor()->getFontFamilyCombobox();
    WebFontsAnswer answer([](MUAddGoogleFontDialog *pDialog) { pDialog->onOkButtonClicked(); });
    // Picking the entry waits for the box's popup to close first.
    pBox->setCurrentIndex(pBox->findText(pBox->m_pAddFontItem->text()));
    // setCurrentIndex() does not emit textActivated, which Qt keeps for a pick by the user, so the
    // test emits it to complete the pick.
    emit pBox->textActivated(pBox->m_pAddFontItem->text());
    // Shown, answered, and the editor done with the answer: no modal
    // window is left. A second opening would have come by the next timer
    // of the same wait.
    MU_TRY_VERIFY(answer.m_nOpened == 1 && !QApplication::activeModalWidget());
    // A late second opening would change the count, so it is read again after the wait.
    QVERIFY(outlastTimersOf(20));
    QCOMPARE(answer.m_nOpened, 1);
    QCOMPARE(m_pSpy->count(), 0);
    QCOMPARE(m_pDocument->getUndoStack()->count(), 0);
    QCOMPARE(pBox->currentText(), QStringLiteral("Arial"));
}

void TestTextEditor::toolBarRowsAndContextMenu()
{
    MUTextFloatingTool *pTool = editor()->getToolbar();
    QCOMPARE(rowOf(pTool->getUpperToolbar()),
             (QStringList{"Align Left", "Center", "Align Right", "Justify", "|", "Bold", "Italic", "Underline",
                          "Strikethrough", "|", "Superscript", "Subscript", "|", "Decrease Indent",
                          "Increase Indent", "|", "bulletButton", "numberingButton"}));
    QCOMPARE(rowOf(pTool->getLowerToolbar()),
             (QStringList{"fontWidget", "|", "Text Color", "Highlight Color", "|", "Insert Special Character",
                          "Insert Link", "Remove Format", "Edit HTML", "|", "Floating Text Format Toolbar"}));
    // The format buttons are the editor's own actions, not the window's
    // commands, which follow the keyboard wherever it is.
    QVERIFY(pTool->getUpperToolbar()->actions().contains(editor()->action("Bold")));
    // Both actions carry the same meaning and are easily mixed up. This line makes sure that the
    // window's command is not in the bar as well.
    QVERIFY(!pTool->getUpperToolbar()->actions().contains(proxy(MU_TEXT_BOLD)));
    auto *pFontWidget = pTool->findChild<QWidget *>("fontWidget");
    QCOMPARE(pFontWidget->findChild<QLabel *>()->text(), QStringLiteral("px"));
    QCOMPARE(editor()->getBulletSelector()->size(), QSize(160, 190));
    QCOMPARE(editor()->getNumberingSelector()->size(), QSize(170, 270));
    // This mode splits the button in two: the main part switches the list and the arrow opens the
    // menu with the styles.
    QCOMPARE(editor()->getBulletButton()->popupMode(), QToolButton::MenuButtonPopup);

    QMenu *pMenu = editor()->getContextMenu();
    QCOMPARE(menuOf(pMenu), (QStringList{"Alignment", "Format", "|", "Cut", "Copy", "Paste", "Paste as Plain Text",
                                         "Delete", "Select All", "|", "Floating Text Format Toolbar",
                                         "Stop Editing"}));
    // The two submenus are reached by position, which the comparison above has just fixed:
    // Alignment at 0, Format at 1.
    QCOMPARE(menuOf(pMenu->actions().at(0)->menu()), (QStringList{"Align Left", "Center", "Align Right", "Justify"}));
    QCOMPARE(menuOf(pMenu->actions().at(1)->menu()), (QStringList{"Bold", "Italic", "Underline", "Strikethrough"}));

    QSignalSpy spyStop(m_pCanvas->getExposingCanvas(), &MUHTMLExposingCanvas::stopEditText);
    editor()->action("Stop Editing")->trigger();
    QCOMPARE(spyStop.count(), 1);
    // The argument false is the one that the page tests pass to stopEditText() before they find
    // the edited text in the model.
    QCOMPARE(spyStop.at(0).at(0).toBool(), false);
}

void TestTextEditor::toggleHidesTheBar()
{
    QVERIFY(editor()->getToolbar()->isVisible());
    QAction *pToggle = editor()->action("Floating Text Format Toolbar");
    QVERIFY(pToggle->isChecked());
    pToggle->trigger();
    QVERIFY(!editor()->getToolbar()->isVisible());
    // The editor's own flag has to follow the action, not just the bar's visibility.
    QVERIFY(!editor()->isShowFloatToolbar());
    pToggle->trigger();
    QVERIFY(editor()->getToolbar()->isVisible());
    // Showing and hiding the bar is a matter of the host alone, so the page gets no command for
    // it.
    QCOMPARE(m_pSpy->count(), 0);
}

void TestTextEditor::popupsWaitForTheFirstEditOrMenu()
{
    // A second project whose canvas has not edited a text.
    const QString strFile = makeCanvasProject(m_pHost->path("projects"), "Beta", 1);
    QVERIFY(m_pHost->window()->openDocument(strFile));
    auto *pDocument = qobject_cast<MUDocument *>(DocumentManager::getInstance()->findDocument(strFile));
    QVERIFY(pDocument);
    MUCanvas *pCanvas = editorOfDocument(pDocument)->getCanvas();
    MUTextEditor *pText = MUTextEditor::of(pCanvas);
    QVERIFY(pText);
    // The colour selectors and the content of the list menus are made on first use, so a canvas
    // that is merely open has an empty bar and empty menus here.
    QVERIFY(pText->getToolbar()->findChildren<MUColorSelector *>().isEmpty());
    QVERIFY(pText->getBulletMenu()->actions().isEmpty());
    QVERIFY(pText->getNumberingMenu()->actions().isEmpty());

    // A list menu opened first shows its styles.
    pText->getNumberingMenu()->popup(QPoint(10, 10));
    QVERIFY(pText->getNumberingMenu()->isVisible());
    QCOMPARE(pText->getNumberingMenu()->actions().size(), 1);
    auto *pList = qobject_cast<QWidgetAction *>(pText->getNumberingMenu()->actions().first());
    QVERIFY(pList);
    // The cast gives both sides the same pointer type, which QCOMPARE requires.
    QCOMPARE(pList->defaultWidget(), static_cast<QWidget *>(pText->getNumberingSelector()));
    QVERIFY(pText->getNumberingSelector()->isVisible());
    // Opening one list menu fills the other as well, so the pop-ups are made together and not one
    // by one.
    QCOMPARE(pText->getBulletMenu()->actions().size(), 1);
    pText->getNumberingMenu()->hide();

    // Editing in the first canvas made its pop-ups, once.
    QCOMPARE(editor()->getToolbar()->findChildren<MUColorSelector *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QCOMPARE(editor()->getToolbar()->findChildren<SpecialCharSelector *>().size(), 1);
    // Editing is started a second time, with a report, to show that the pop-ups are not made
    // twice: the counts below must stay as they were.
    m_pCanvas->setEditingText(true, 20, 120);
    report();
    QCOMPARE(editor()->getToolbar()->findChildren<MUColorSelector *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QCOMPARE(editor()->getBulletMenu()->actions().size(), 1);
}

MUREL_TEST(TestTextEditor)

// A saved project whose one scene holds the text "Hello world" (or
// strHtml, aligned as given); its id in nId. The large one has a stage
// larger than the view, its text in the middle.
QString makeTextProject(const QString &strFolder, int *pId, bool bLarge = false,
                        const QString &strHtml = QStringLiteral("Hello world"), Qt::Alignment align = {})
{
    // The project's name is fixed, so tests that share a host must pass different folders or they
    // would write over each other's file.
    const QString strFile = strFolder + QStringLiteral("/Page/Page.murel");
    QDir().mkpath(QFileInfo(strFile).path());
    MUDocument document;
    document.setFileName(strFile);
    if (!document.openTempDocument(bLarge ? 1600 : 640, bLarge ? 1200 : 400, 1, false))
        return QString();
    auto *pText = static_cast<MUText *>(MUElementFactory::createElement(MU::ElementText));
    pText->initDefault();
    pText->setName(QStringLiteral("Title"));
    pText->setPositionX(bLarge ? 300 : 40);
    pText->setPositionY(bLarge ? 400 : 40);
    pText->setSizeW(300);
    pText->setSizeH(bLarge ? 100 : 60);
    pText->setInnerHtml(strHtml);
    // The default alignment {} is zero and counts as false, so the element then keeps the
    // alignment that initDefault() gave it.
    if (align)
        pText->setHAlignment(align);
    document.getSceneManager()->getScenes().first()->addElement(pText, -1, nullptr);
    *pId = pText->getId();
    // The document ends with this function and just its file remains; a test opens that file again
    // in the host. An empty string tells of a failed save.
    return document.save() ? strFile : QString();
}

// The editor against the real canvas page of the build tree.
class TestTextEditorPage : public QObject
{
    Q_OBJECT
    // The editor of the project strFile, opened with its canvas page drawn;
    // nullptr where either fails.
    MUEditor *openDrawn(const QString &strFile)
    {
        // An empty name means that makeTextProject() failed, which the caller then sees as a null
        // editor.
        if (strFile.isEmpty() || !m_pHost->window()->openDocument(strFile))
            return nullptr;
        MUEditor *pEditor = editorOfDocument(DocumentManager::getInstance()->findDocument(strFile));
        const char *pszDrawn =
            "!!(window.MurelCanvas && window.MurelCanvas.mirror && document.querySelector('#stage .murel-element'))";
        // Waits until the page has drawn an element on its stage, because a project that is open
        // in the host may not have reached the page yet.
        return pEditor && waitJs(pEditor->getCanvas()->page(), pszDrawn) ? pEditor : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(qEnvironmentVariable("MUREL_BIN_DIR") + "/resources/canvas/mucanvas.js"));
        m_pBoxes.reset(new MUMessageBoxResponder);
        m_pHost.reset(new BuildPagesHost);
        QVERIFY(m_pHost->start());
    }
    void cleanupTestCase()
    {
        // The host goes before the responder, as in the other class. The members are declared the
        // other way round, so leaving this to the destructor would reverse it.
        m_pHost.reset();
        m_pBoxes.reset();
    }

    void boldReachesThePageAndComesBack()
    {
        int nSavedId = -1;
        const QString strFile = makeTextProject(m_pHost->path("projects"), &nSavedId);
        MUEditor *pEditor = openDrawn(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        MUScene *pScene = pCanvas->getCurrentScene();
        QVERIFY(pScene && !pScene->getChildren().isEmpty());
        const int nId = pScene->getChildren().last()->getId();
        // A signal emitted before the page listens on the channel would be lost, so the channel is
        // brought into step before the page is asked to edit.
        QVERIFY(PageInput::syncChannel(pPage));
        emit pCanvas->getExposingCanvas()->startEditText(nId);
        MU_TRY_VERIFY(pCanvas->isEditingText());
        MUTextEditor *pText = MUTextEditor::of(pCanvas);
        QVERIFY(pText);
        // The first word selected.
        const QString strWord = evalJs(pPage, "(() => { const b = document.querySelector('#stage [contenteditable=\"true\"]');"
                                              " const t = b && document.createTreeWalker(b, 4).nextNode();"
                                              " if (!t) return '';"
                                              " const r = document.createRange(); r.setStart(t, 0); r.setEnd(t, 5);"
                                              " getSelection().removeAllRanges(); getSelection().addRange(r);"
                                              " return r.toString(); })()")
                                    .toString();
        // Characters 0 to 5 of the first text node. The 4 given to createTreeWalker is
        // NodeFilter.SHOW_TEXT, which skips the elements around the text.
        QCOMPARE(strWord, QStringLiteral("Hello"));
        // The report of the new selection makes the controls live.
        QSignalSpy spyCommands(pText, &MUTextEditor::execCommand);
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        // The size is empty until a report has come, which makes it the sign that the controls are
        // live; a trigger before that would be dropped.
        MU_TRY_VERIFY(!pText->currentFontSize().isEmpty());
        pText->action("Text.Bold")->trigger();
        QCOMPARE(spyCommands.count(), 1);
        QCOMPARE(spyCommands.first().at(0).toString(), QStringLiteral("bold"));
        // A text node (type 3) has no computed style, so its parent is asked. A weight from 600
        // counts as bold, and browsers give 700 for it. No selection gives false and not an error.
        const QString strBold = QStringLiteral(
            "(() => { const s = getSelection(); const n = s.anchorNode && (s.anchorNode.nodeType === 3 ? s.anchorNode.parentElement : s.anchorNode);"
            " return n ? Number(getComputedStyle(n).fontWeight) >= 600 : false; })()");
        MU_TRY_VERIFY(evalJs(pPage, strBold).toBool());
        // The trigger itself checked the action: only the page's report may
        // check it again. A page off screen reports when asked.
        pText->action("Text.Bold")->setChecked(false);
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        MU_TRY_VERIFY(pText->action("Text.Bold")->isChecked());

        // With the table sent, the page's own key handling follows the
        // author's shortcut (one the browser gives no meaning).
        ActionManager::getAction(MU_TEXT_BOLD)->setKeySequence(QKeySequence("Ctrl+Shift+B"));
        pCanvas->onTextEditShortcutsChanged();
        // The table travels over the web channel's socket.
        QVERIFY(PageInput::syncChannel(pPage));
        pCanvas->focusToMe();
        // A web view may hand its focus to a widget inside it, the focus proxy. The key goes there
        // when there is one, since that is where the author's typing would arrive.
        QWidget *pTarget = pCanvas->focusProxy() ? pCanvas->focusProxy() : pCanvas;
        QTest::keyClick(pTarget, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        // The word is bold at this point, so the same command pressed as a shortcut takes it off.
        // Waiting for false proves that the new shortcut worked.
        MU_TRY_VERIFY(!evalJs(pPage, strBold).toBool());
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        MU_TRY_VERIFY(!pText->action("Text.Bold")->isChecked());
        QCOMPARE(spyCommands.count(), 1); // the page handled the key itself
    }

    // Center on an empty text already centred: the key typed next goes into
    // the text, not into the element around it.
    void aKeyAfterAnAlignmentOfAnEmptyTextArrives()
    {
        int nId = -1;
        // The text is empty and centred from the start, so the Center command below finds nothing
        // to change, which is the case under test.
        const QString strFile =
            makeTextProject(m_pHost->path("projects/empty"), &nId, false, QString(), Qt::AlignHCenter);
        MUEditor *pEditor = openDrawn(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        QVERIFY(PageInput::syncChannel(pPage));
        // Uses the id noted before the save, so it relies on the file keeping ids. The other tests
        // of this class ask the loaded scene for it.
        emit pCanvas->getExposingCanvas()->startEditText(nId);
        MU_TRY_VERIFY(pCanvas->isEditingText());
        MUTextEditor *pText = MUTextEditor::of(pCanvas);
        QVERIFY(pText);
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        MU_TRY_VERIFY(!pText->currentFontSize().isEmpty());
        // The command is sent and brought through the channel before the key is pressed, or the
        // key could arrive first and the test would prove nothing.
        pText->action(QStringLiteral("Center"))->trigger();
        QVERIFY(PageInput::syncChannel(pPage));
        pCanvas->focusToMe();
        QWidget *pTarget = pCanvas->focusProxy() ? pCanvas->focusProxy() : pCanvas;
        QTest::keyClick(pTarget, Qt::Key_Q, Qt::NoModifier);
        const QString strTyped = QStringLiteral(
            "(() => { const b = document.querySelector('#stage [contenteditable=\"true\"]');"
            " return b ? b.textContent : null; })()");
        // A key that went to the surrounding element would leave the text empty, and the wait
        // would run out.
        MU_TRY_COMPARE(evalJs(pPage, strTyped).toString(), QStringLiteral("q"));
    }

    // The page draws the families with their generic family after them; a
    // text edited in place gives the project its families as they were set.
    void editingKeepsTheFamiliesAsSet()
    {
        int nSavedId = -1;
        const QString strFile = makeTextProject(m_pHost->path("projects/families"), &nSavedId);
        MUEditor *pEditor = openDrawn(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        auto *pModelText = qobject_cast<MUText *>(pCanvas->getCurrentScene()->getChildren().last());
        QVERIFY(pModelText);
        QVERIFY(PageInput::syncChannel(pPage));
        // The families sit at two levels, Georgia in a span of the markup and Arial on the whole
        // text, because the page completes the two in different places.
        const QString strHtml = QStringLiteral("<span style=\"font-family: Georgia\">Hello</span> world");
        auto *pDocument = qobject_cast<MUDocument *>(pEditor->getDocument());
        // Set as the inspector sets them, so that the page gets them.
        auto *pCommand = new MUCommand(pDocument, QStringLiteral("Text"), nullptr, nullptr);
        auto *pAction = new MUElementCommandAction(MUElementCommandAction::ChangeText, pDocument, 0, false);
        // This call sets up the parameters for the element; the next lines replace two of them,
        // the markup at 1 and the family at 2. It must come first, or it would set them again.
        pAction->prepareChangeTextPrams(pModelText);
        pAction->param(1)->setValue(strHtml);
        pAction->param(2)->setValue(QStringLiteral("Arial"));
        pCommand->addAction(pAction);
        pDocument->submitCommand(pCommand, false);
        QCOMPARE(pModelText->getInnerHtml(), strHtml);
        // The block is found by the element's id and not by contenteditable, so the same
        // expression works before, during and after the edit.
        const QString strBlock = QStringLiteral("document.querySelector('#stage [data-id=\"%1\"] [data-part=\"text\"]')")
                                     .arg(pModelText->getId());
        // Georgia becomes "Georgia, serif" in the drawn markup, while the model compared above
        // still holds the name alone.
        MU_TRY_VERIFY(evalJs(pPage, strBlock + ".innerHTML.includes('Georgia, serif')").toBool());
        QCOMPARE(evalJs(pPage, strBlock + ".style.fontFamily").toString(), QStringLiteral("Arial, sans-serif"));

        emit pCanvas->getExposingCanvas()->startEditText(pModelText->getId());
        MU_TRY_VERIFY(pCanvas->isEditingText());
        // Edited as the project holds it.
        QVERIFY(!evalJs(pPage, strBlock + ".innerHTML.includes('serif')").toBool());
        // Changes the text through the DOM, without the keyboard, so that there is an edit to
        // bring back. The function returns true to tell a run that worked from a failed one.
        QVERIFY(evalJs(pPage, QStringLiteral("(() => { const b = %1; b.appendChild(document.createTextNode('!')); return true; })()")
                                  .arg(strBlock))
                    .toBool());
        pCanvas->stopEditText(false);
        MU_TRY_VERIFY(pModelText->getInnerHtml().endsWith(QStringLiteral("world!")));
        // The test is that the completed names do not leak: had the edit started from the drawn
        // markup, "Georgia, serif" would now be in the project.
        QVERIFY2(!pModelText->getInnerHtml().contains(QStringLiteral("serif")), qPrintable(pModelText->getInnerHtml()));
        QCOMPARE(pModelText->getFontFamily(), QStringLiteral("Arial"));
        // The page shows the new text with the generic families again.
        MU_TRY_VERIFY(evalJs(pPage, strBlock + ".innerHTML.includes('Georgia, serif')").toBool());
    }

    // Insert Link as the author uses it: words of a large size selected,
    // the link button, an address typed, Return. The words stay (or become
    // the ones typed), keep their size and the editor's own undo takes the
    // link back; the text the model gets holds the link.
    void insertLinkKeepsTheSelectedWords_data()
    {
        // strText is what gets typed into the emptied text field, strLinked what the link must
        // then read. nUndos is the number of Ctrl+Z presses until the link is gone and the old
        // words are back.
        QTest::addColumn<bool>("bChangeText");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QString>("strLinked");
        QTest::addColumn<int>("nUndos");
        QTest::newRow("text as offered") << false << QString() << "learn more" << 1;
        QTest::newRow("text emptied") << true << QString() << "learn more" << 1;
        // Other words need two undos where the kept ones need one. The row before it types
        // nothing, and the link falls back to the selected words.
        QTest::newRow("other words") << true << "read on" << "read on" << 2;
    }
    void insertLinkKeepsTheSelectedWords()
    {
        QFETCH(bool, bChangeText);
        QFETCH(QString, strText);
        QFETCH(QString, strLinked);
        QFETCH(int, nUndos);
        int nSavedId = -1;
        // The row's name goes into the folder, with dashes for its spaces, so that each row has a
        // project of its own.
        const QString strFile = makeTextProject(m_pHost->path(QStringLiteral("link-%1").arg(QTest::currentDataTag()).replace(' ', '-')), &nSavedId);
        MUEditor *pEditor = openDrawn(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        MUScene *pScene = pCanvas->getCurrentScene();
        auto *pModelText = static_cast<MUText *>(pScene->getChildren().last());
        QVERIFY(PageInput::syncChannel(pPage));
        emit pCanvas->getExposingCanvas()->startEditText(pModelText->getId());
        MU_TRY_VERIFY(pCanvas->isEditingText());
        MUTextEditor *pText = MUTextEditor::of(pCanvas);
        QVERIFY(pText);
        const QString strBlock = QStringLiteral("document.querySelector('#stage [contenteditable=\"true\"]')");
        // Replaces the project's text by markup whose middle words have a size of their own, so
        // that a link which loses the formatting is noticed.
        emit pCanvas->getExposingCanvas()->execTextEditorCommand(
            "mceSetContent", "<p>Now <span style=\"font-size: 36px\">learn more</span> today</p>");
        MU_TRY_VERIFY(evalJs(pPage, strBlock + ".textContent").toString() == QStringLiteral("Now learn more today"));

        auto selectWords = [&] {
            // Looks for a text node that holds exactly these words, so it works again after the
            // undo has rebuilt the text. It returns false if the words are missing or split over
            // several nodes.
            return evalJs(pPage, "(() => { const b = " + strBlock + "; const w = document.createTreeWalker(b, 4);"
                                 " for (let t = w.nextNode(); t; t = w.nextNode()) { if (t.data === 'learn more') {"
                                 " const r = document.createRange(); r.selectNodeContents(t); getSelection().removeAllRanges();"
                                 " getSelection().addRange(r); return true; } } return false; })()")
                .toBool();
        };
        // The button belongs to the tool bar, so it is found through the action with this text;
        // the result is null when the row has no such action.
        auto linkButton = [pText]() -> QToolButton * {
            QToolBar *pBar = pText->getToolbar()->getLowerToolbar();
            for (QAction *pAction : pBar->actions())
                if (pAction->text() == QStringLiteral("Insert Link"))
                    return qobject_cast<QToolButton *>(pBar->widgetForAction(pAction));
            return nullptr;
        };
        // The words' text, the size they are drawn at, and the address of
        // the link around them ('' when none).
        const QString strLinkState = "(() => { const a = " + strBlock + ".querySelector('a'); if (!a) return '';"
                                     " const t = document.createTreeWalker(a, 4).nextNode();"
                                     " return [a.textContent, t ? getComputedStyle(t.parentElement).fontSize : '', a.getAttribute('href')].join('|'); })()";
        // One full round through the dialog, used twice in this test. It returns false at the
        // first step that fails, among them a dialog that does not offer the selected words.
        auto linkIt = [&]() -> bool {
            if (!selectWords())
                return false;
            emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
            // The dialog takes its words from the editor, which knows the selection just from the
            // page's report, so the click has to wait for that.
            if (!waitUntil([pText] { return pText->currentSelection() == QStringLiteral("learn more"); }))
                return false;
            QToolButton *pButton = linkButton();
            if (!pButton)
                return false;
            // The click returns while the dialog is open, so the test can go on and fill it in
            // from here, without a queued answer.
            QTest::mouseClick(pButton, Qt::LeftButton);
            InsertLinkDialog *pDialog = pText->getToolbar()->findChild<InsertLinkDialog *>();
            if (!pDialog || !waitUntil([pDialog] { return pDialog->isVisible(); }))
                return false;
            if (pDialog->textEdit()->text() != QStringLiteral("learn more"))
                return false;
            if (bChangeText) {
                // Selecting all and pressing Backspace empties the field. In the row "text
                // emptied" strText is empty, keyClicks() types nothing, and the field stays so.
                pDialog->textEdit()->selectAll();
                QTest::keyClick(pDialog->textEdit(), Qt::Key_Backspace);
                QTest::keyClicks(pDialog->textEdit(), strText);
            }
            QTest::keyClicks(pDialog->urlEdit(), "example.org/more");
            saveWidgetArtifact(pDialog, QStringLiteral("insert-link-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
            QTest::keyClick(pDialog->urlEdit(), Qt::Key_Return);
            return !pDialog->isVisible();
        };

        QVERIFY(linkIt());
        const QString strLinkedState = strLinked + QStringLiteral("|36px|https://example.org/more");
        MU_TRY_COMPARE(evalJs(pPage, strLinkState).toString(), strLinkedState);
        // Typed words may end in a no-break space, as the browser keeps them.
        QCOMPARE(evalJs(pPage, strBlock + ".textContent").toString().replace(QChar(0xa0), QLatin1Char(' ')),
                 "Now " + strLinked + " today");

        pCanvas->focusToMe();
        QWidget *pTarget = pCanvas->focusProxy() ? pCanvas->focusProxy() : pCanvas;
        for (int i = 0; i < nUndos; ++i)
            QTest::keyClick(pTarget, Qt::Key_Z, Qt::ControlModifier);
        // The empty string means that no link is left. The text is compared separately, because
        // taking the link away does not by itself bring the old words back.
        MU_TRY_COMPARE(evalJs(pPage, strLinkState).toString(), QString());
        MU_TRY_COMPARE(evalJs(pPage, strBlock + ".textContent").toString().replace(QChar(0xa0), QLatin1Char(' ')),
                       QStringLiteral("Now learn more today"));

        // The undo has removed the link, so it is made again for the last part, which checks what
        // the model receives.
        QVERIFY(linkIt());
        MU_TRY_COMPARE(evalJs(pPage, strLinkState).toString(), strLinkedState);
        pCanvas->stopEditText(false);
        MU_TRY_VERIFY(pModelText->getInnerHtml().contains(QStringLiteral("href=\"https://example.org/more\"")));
        const QString strHtml = pModelText->getInnerHtml();
        // The link may enclose the words directly or through the span that holds their size; both
        // forms are right.
        QVERIFY2(strHtml.contains(strLinked + "</a>") || strHtml.contains(strLinked + "</span></a>"), qPrintable(strHtml));
        // This pattern would be an anchor or link with nothing in it, left behind beside the real
        // one.
        QVERIFY2(!strHtml.contains("\"></a>"), qPrintable(strHtml));
    }

    // Larger sizes picked for a selected word while a text in the middle of
    // a scrolled stage is edited: the view and every box in the page keep
    // their scroll (the text grows about its middle; the browser's scroll
    // anchoring moved the view with it).
    void formattingLeavesTheCanvasScroll()
    {
        int nSavedId = -1;
        // The large project has a stage of 1600 x 1200 with the text at (300, 400), which gives
        // the view something to scroll.
        const QString strFile = makeTextProject(m_pHost->path("scrolled"), &nSavedId, true);
        QVERIFY(!strFile.isEmpty());
        MUEditor *pEditor = m_pHost->openAtZoomOne(
            strFile, "!!(window.MurelCanvas && window.MurelCanvas.mirror && document.querySelector('#stage .murel-element'))");
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        MUScene *pScene = pCanvas->getCurrentScene();
        QVERIFY(pScene && !pScene->getChildren().isEmpty());
        QVERIFY(PageInput::syncChannel(pPage));
        emit pCanvas->getExposingCanvas()->startEditText(pScene->getChildren().last()->getId());
        MU_TRY_VERIFY(pCanvas->isEditingText());
        MUTextEditor *pText = MUTextEditor::of(pCanvas);
        QVERIFY(pText);
        // Characters 6 to 11 of "Hello world", the second word.
        QCOMPARE(evalJs(pPage, "(() => { const b = document.querySelector('#stage [contenteditable=\"true\"]');"
                               " const t = b && document.createTreeWalker(b, 4).nextNode();"
                               " if (!t) return '';"
                               " const r = document.createRange(); r.setStart(t, 6); r.setEnd(t, 11);"
                               " getSelection().removeAllRanges(); getSelection().addRange(r);"
                               " return r.toString(); })()")
                     .toString(),
                 QStringLiteral("world"));
        // Lists each element with a scroll offset and not the viewport alone, so a box further in
        // or out that moves is noticed too.
        const QString strScrolls = QStringLiteral(
            "(() => [...document.querySelectorAll('*')].filter((e) => e.scrollTop || e.scrollLeft)"
            ".map((e) => `${e.id || e.className || e.localName} ${e.scrollLeft} ${e.scrollTop}`).join('; '))()");
        // The author has scrolled the stage so that the text is in view.
        QVERIFY(evalJs(pPage, "(() => { const v = document.getElementById('viewport');"
                              " const b = document.querySelector('#stage [contenteditable=\"true\"]').getBoundingClientRect();"
                              " v.scrollLeft += Math.round(b.left - 40); v.scrollTop += Math.round(b.top - (innerHeight - b.height) / 2);"
                              " return v.scrollTop > 0; })()")
                    .toBool());
        // Setting the scroll does not promise that the text is in view, so its box is checked
        // against the window's height before anything is measured.
        QVERIFY(waitJs(pPage, "(() => { const b = document.querySelector('#stage [contenteditable=\"true\"]').getBoundingClientRect();"
                              " return b.top > 0 && b.bottom < innerHeight; })()"));
        const QString strBefore = evalJs(pPage, strScrolls).toString();
        // An empty list would mean that nothing is scrolled, and the comparisons below would then
        // hold without proving anything.
        QVERIFY(!strBefore.isEmpty());
        emit pCanvas->getExposingCanvas()->requestSendCurrentTextFormat();
        MU_TRY_VERIFY(!pText->currentFontSize().isEmpty());
        MUComboBox *pSizes = pText->getFontSizeCombobox();
        // Two sizes, because the second changes a word that already has a span of its own from the
        // first.
        for (const char *pszSize : {"32", "40"}) {
            emit pSizes->textActivated(QString::fromLatin1(pszSize));
            const QString strSize = QStringLiteral("%1px").arg(QString::fromLatin1(pszSize));
            MU_TRY_VERIFY(evalJs(pPage, QStringLiteral("[...document.querySelectorAll('#stage [contenteditable=\"true\"] span')]"
                                                       ".some((e) => e.textContent === 'world' && e.style.fontSize === '%1')")
                                            .arg(strSize))
                              .toBool());
            // One more exchange with the page before the scroll is read, so that messages which
            // followed the new size have arrived.
            QVERIFY(PageInput::syncChannel(pPage));
            QCOMPARE(evalJs(pPage, strScrolls).toString(), strBefore);
        }
    }

    // A right click on a text being edited asks for the menu twice, by the
    // page's request and by the view's own context event: one menu opens,
    // the text edit's. Reload Canvas ends the edit, and its menu with it.
    void oneContextMenuAtATime()
    {
        int nSavedId = -1;
        const QString strFile = makeTextProject(m_pHost->path("projects/menus"), &nSavedId);
        MUEditor *pEditor = openDrawn(strFile);
        QVERIFY(pEditor);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QWebEnginePage *pPage = pCanvas->page();
        const int nId = pCanvas->getCurrentScene()->getChildren().last()->getId();
        QVERIFY(PageInput::syncChannel(pPage));
        emit pCanvas->getExposingCanvas()->startEditText(nId);
        MU_TRY_VERIFY(pCanvas->isEditingText());
        const QVariantList lsAt = evalJs(pPage, "(() => { const r = document.querySelector('#stage [contenteditable=\"true\"]')"
                                                ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                      .toList();
        QCOMPARE(lsAt.size(), 2);
        // The middle of the text in the page's coordinates, rounded to whole pixels and then used
        // as a point in the canvas widget.
        const QPoint at(qRound(lsAt.at(0).toDouble()), qRound(lsAt.at(1).toDouble()));

        // How many menus are asked to show at once (a menu asked again while
        // it shows counts twice); a second one closes them all, or its own
        // loop would keep this test waiting inside it.
        struct MenuWatch {
            static QList<QMenu *> shown()
            {
                QList<QMenu *> ls;
                for (QWidget *pWidget : QApplication::topLevelWidgets())
                    if (auto *pMenu = qobject_cast<QMenu *>(pWidget); pMenu && pMenu->isVisible())
                        ls << pMenu;
                return ls;
            }
        };
        // The largest number of menus asked for at the same time; the test wants exactly 1, as 0
        // would mean that no menu came at all.
        int nMost = 0;
        QList<QMetaObject::Connection> lsWatch;
        MUTextEditor *pText = MUTextEditor::of(pCanvas);
        QVERIFY(pText);
        for (QMenu *pMenu : {pCanvas->getContextMenu(), pText->getContextMenu()}) {
            lsWatch << connect(pMenu, &QMenu::aboutToShow, this, [&] {
                // aboutToShow is emitted before the menu is visible, so the menu being asked for
                // is added to those already shown.
                const int nAsked = MenuWatch::shown().size() + 1;
                nMost = qMax(nMost, nAsked);
                if (nAsked > 1)
                    QTimer::singleShot(0, this, [] {
                        for (QMenu *pShown : MenuWatch::shown())
                            pShown->close();
                    });
            });
        }
        // The connected functions hold references to local variables, and the menus live on after
        // this test. The guard cuts the connections on every way out, including a QVERIFY that
        // fails and returns.
        const auto unwatch = qScopeGuard([&] {
            for (const QMetaObject::Connection &c : qAsConst(lsWatch))
                disconnect(c);
        });

        bool bAsked = false;
        bool bTextMenuShown = false;
        bool bClosedByReload = false;
        bool bStarted = false;
        // The reload may delete the menu; the pointer is null then, and that counts as closed.
        QPointer<QMenu> pTextMenu;
        // Runs inside the first menu's own loop, once it shows: the view's
        // context event comes now, as the second ask of the same click.
        const auto start = [&] {
            // Both menus are connected to this function, and the checks must run once, for the
            // first menu that opens.
            if (bStarted)
                return;
            bStarted = true;
            // Queued and not run directly, since the menu is not visible yet while aboutToShow is
            // emitted.
            QTimer::singleShot(0, this, [&] {
                bAsked = true;
                pTextMenu = pCanvas->shownContextMenu();
                bTextMenuShown = pTextMenu && pTextMenu->objectName() == QLatin1String("textContextMenu")
                                 && pTextMenu->isVisible();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, pCanvas->mapToGlobal(at));
                // sendEvent() delivers the event before it returns, so a second menu would be
                // counted by the time the reload starts.
                QApplication::sendEvent(pCanvas, &event);
                pCanvas->reloadCanvas();
                // At once: this runs inside the channel's message, whose
                // socket a wait would let the reload delete under it.
                bClosedByReload = !pTextMenu || !pTextMenu->isVisible();
                // Closes what is still open, because showContextMenu() below returns when the
                // menu's loop has ended.
                for (QMenu *pMenu : MenuWatch::shown())
                    pMenu->close();
            });
        };
        for (QMenu *pMenu : {pCanvas->getContextMenu(), pText->getContextMenu()})
            lsWatch << connect(pMenu, &QMenu::aboutToShow, this, start);
        // The page's ask, as its request brings it; the menu's loop runs
        // inside.
        pCanvas->showContextMenu(pCanvas->mapToGlobal(at));
        // Shows that the queued checks did run; without this the flags below would still have
        // their first values.
        QVERIFY(bAsked);
        QVERIFY(bTextMenuShown);
        QCOMPARE(nMost, 1);
        QVERIFY(bClosedByReload);
        // The reload has to end the edit along with its menu.
        QVERIFY(!pCanvas->isEditingText());
        QVERIFY(MenuWatch::shown().isEmpty());
    }

private:
    std::unique_ptr<BuildPagesHost> m_pHost;
    std::unique_ptr<MUMessageBoxResponder> m_pBoxes;
};

MUREL_TEST(TestTextEditorPage)

#include "tst_texteditor.moc"
