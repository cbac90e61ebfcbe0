/*
 * Checks which edits MUFunctionContentEdit lets through in the source of a script function, where
 * the name, the parameters and the body follow different rules and the rest of the header and the
 * closing line are fixed. The same rules are tried through keys, clipboard, drag and drop and the
 * actions, mostly on the one sample kAdd, whose offsets the tests use as plain numbers. Other
 * tests cover the action table, the context menu and the calls that read or change parts of the
 * source. Tests that paste set the clipboard first, because it is shared by the whole process.
 */
#include "testregistry.h"
#include "waits.h"

#include "editors/mufunctioncontentedit.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

namespace {

const QString kAdd = QStringLiteral("function add(a, b) {\n\treturn a + b;\n}");
// In kAdd: the name starts at 9, "(" is at 12, ")" at 17, the body starts
// at 21 and the closing line at 36.
constexpr int kOpen = 12;
// The body starts with its tab, so kBody + 1 is the "r" of "return" and kBody + 4 lies after
// "\tret". The line break that ends the body is at kClosing - 1, which is 35.
constexpr int kBody = 21;
constexpr int kClosing = 36;

// The using declarations make these three members public here, so a test can hand them events it
// has built itself and look at the result.
class Probe : public MUFunctionContentEdit
{
public:
    using MUFunctionContentEdit::canAcceptKeyEvent;
    using MUFunctionContentEdit::dragMoveEvent;
    using MUFunctionContentEdit::dropEvent;
};

// The first setPosition() drops any old selection and places the anchor; the second moves just the
// caret. Equal values give a plain caret without a selection.
void select(QPlainTextEdit& edit, int nAnchor, int nPosition)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(nAnchor);
    cursor.setPosition(nPosition, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

// Separators become "-" so that one list comparison checks both the order and the grouping. A
// submenu shows up under its title.
QStringList menuTexts(QMenu* pMenu)
{
    QStringList ls;
    for (QAction* pAction : pMenu->actions())
        ls << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
    return ls;
}

QImage iconImage(QIcon const& icon, QIcon::Mode eMode)
{
    // QImage comparison also compares the pixel format, so both sides are converted to the same
    // one.
    return icon.pixmap(16, 16, eMode).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage fileImage(QString const& strName)
{
    // Through a pixmap, as the icon holds it.
    return QPixmap(QStringLiteral(":/designer/images/") + strName).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where a drop at nPosition lands, in viewport coordinates.
QPoint pointAt(QPlainTextEdit& edit, int nPosition)
{
    // textCursor() returns a copy, so moving it here leaves the editor's own caret and selection
    // alone.
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(nPosition);
    return edit.cursorRect(cursor).center();
}

} // namespace

// QTest::addColumn() needs a type known to the meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestFunctionContentEdit : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void validParameters_data();
    void validParameters();
    void pastingLineBreakIntoNameRefused();
    void cutTakesOnlyBodyPart();
    void dragsAndDrops_data();
    void dragsAndDrops();
    void moveDropCopies();
    void actions_data();
    void actions();
    void contextMenuOrder();
    void pasteFollowsCanInsertText();
    void partsOfTheSource();
    void clearAndAppendKeepTheShape();
};

// A row gives the source, whether parameters may be edited, the selection, the key with its
// modifiers and text, how often it is pressed, whether the first press is accepted, and the text
// at the end. Refused rows expect the source unchanged.
void TestFunctionContentEdit::keys_data()
{
    QTest::addColumn<QString>("strSource");
    QTest::addColumn<bool>("bParams");
    QTest::addColumn<int>("nAnchor");
    QTest::addColumn<int>("nPosition");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("strKeyText");
    QTest::addColumn<int>("nRepeat");
    QTest::addColumn<bool>("bAccepted");
    QTest::addColumn<QString>("strExpected");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Offsets in this source: the name is at 9, "(" at 10, the lone parameter at 11 and ")" at 12.
    const QString strTwo = QStringLiteral("function f(a) {\n\tx;\n}");

    // At 12 the caret is between the name and its bracket, so typing extends the name to "addx".
    QTest::newRow("x after the name") << kAdd << false << kOpen << kOpen << int(Qt::Key_X) << none << "x" << 1
                                      << true << QString(kAdd).insert(kOpen, 'x');
    QTest::newRow("minus after the name") << kAdd << false << kOpen << kOpen << int(Qt::Key_Minus) << none << "-"
                                          << 1 << false << kAdd;
    // A digit is refused in front because the name would become "1add", which no longer starts as
    // an identifier.
    QTest::newRow("digit at column 9") << kAdd << false << 9 << 9 << int(Qt::Key_1) << none << "1" << 1 << false
                                       << kAdd;
    // Column 9 is the start of the name; Backspace there would take the blank after "function".
    // Delete at 12 would likewise take the bracket.
    QTest::newRow("Backspace at column 9") << kAdd << false << 9 << 9 << int(Qt::Key_Backspace) << none << "" << 1
                                           << false << kAdd;
    QTest::newRow("Delete before the bracket") << kAdd << false << kOpen << kOpen << int(Qt::Key_Delete) << none
                                               << "" << 1 << false << kAdd;
    // Three presses remove "add" and the fourth, now at column 9, must do nothing. An empty name
    // is allowed while editing, and the result is "function (a, b) {".
    QTest::newRow("name deleted to empty") << kAdd << false << kOpen << kOpen << int(Qt::Key_Backspace) << none
                                           << "" << 4 << true << QString(kAdd).remove(9, 3);
    QTest::newRow("Return in the name") << kAdd << false << 10 << 10 << int(Qt::Key_Return) << none << "\r" << 1
                                        << false << kAdd;

    // Parameter editing off: only navigation and Control with A, C, Y, Z.
    QTest::newRow("params off: letter") << kAdd << false << 14 << 14 << int(Qt::Key_C) << none << "c" << 1 << false
                                        << kAdd;
    QTest::newRow("params off: comma") << kAdd << false << 14 << 14 << int(Qt::Key_Comma) << none << "," << 1
                                       << false << kAdd;
    QTest::newRow("params off: Backspace") << kAdd << false << 14 << 14 << int(Qt::Key_Backspace) << none << "" << 1
                                           << false << kAdd;
    QTest::newRow("params off: Delete") << kAdd << false << 13 << 13 << int(Qt::Key_Delete) << none << "" << 1
                                        << false << kAdd;
    // With Control held, the key text is the control character for the letter, such as 0x18 for X,
    // the 24th letter. Cut and paste would alter the parameters and are refused, while copy on the
    // same selection is accepted below.
    QTest::newRow("params off: Control+X") << kAdd << false << 13 << 14 << int(Qt::Key_X) << ctrl << "\x18" << 1
                                           << false << kAdd;
    QTest::newRow("params off: Control+V") << kAdd << false << 13 << 13 << int(Qt::Key_V) << ctrl << "\x16" << 1
                                           << false << kAdd;
    QTest::newRow("params off: Tab") << kAdd << false << 13 << 13 << int(Qt::Key_Tab) << none << "\t" << 1 << false
                                     << kAdd;
    QTest::newRow("params off: Left") << kAdd << false << 14 << 14 << int(Qt::Key_Left) << none << "" << 1 << true
                                      << kAdd;
    QTest::newRow("params off: Control+A") << kAdd << false << 14 << 14 << int(Qt::Key_A) << ctrl << "\x01" << 1
                                           << true << kAdd;
    QTest::newRow("params off: Control+C") << kAdd << false << 13 << 14 << int(Qt::Key_C) << ctrl << "\x03" << 1
                                           << true << kAdd;
    // setPlainText() clears the undo history, so an accepted undo or redo still leaves the text as
    // it was.
    QTest::newRow("params off: Control+Y") << kAdd << false << 14 << 14 << int(Qt::Key_Y) << ctrl << "\x19" << 1
                                           << true << kAdd;
    QTest::newRow("params off: Control+Z") << kAdd << false << 14 << 14 << int(Qt::Key_Z) << ctrl << "\x1a" << 1
                                           << true << kAdd;

    // A trailing comma has to be possible, or a second parameter could not be typed: "a" becomes
    // "a," on the way to "a, b".
    QTest::newRow("params on: comma after lone a") << strTwo << true << 12 << 12 << int(Qt::Key_Comma) << none << ","
                                                   << 1 << true << QString(strTwo).insert(12, ',');
    // The parameter would become "1a".
    QTest::newRow("params on: leading digit") << strTwo << true << 11 << 11 << int(Qt::Key_1) << none << "1" << 1
                                              << false << strTwo;
    // The caret is right after "(", so Backspace would remove the bracket. In the next row Delete
    // would remove ")".
    QTest::newRow("params on: Backspace after bracket") << strTwo << true << 11 << 11 << int(Qt::Key_Backspace) << none
                                                        << "" << 1 << false << strTwo;
    QTest::newRow("params on: Delete before bracket") << strTwo << true << 12 << 12 << int(Qt::Key_Delete) << none
                                                      << "" << 1 << false << strTwo;
    // Inserting at 16 turns the second parameter "b" into "cb".
    QTest::newRow("params on: second name") << kAdd << true << 16 << 16 << int(Qt::Key_C) << none << "c" << 1 << true
                                            << QString(kAdd).insert(16, 'c');

    // Position 20 is after the header's "{", so the new line break opens an empty line at the top
    // of the body. The next row does the same from the other end, just before the closing brace.
    QTest::newRow("Return at the header's end") << kAdd << false << 20 << 20 << int(Qt::Key_Return) << none << "\r"
                                                << 1 << true << QString(kAdd).insert(20, '\n');
    QTest::newRow("Return at the closing line") << kAdd << false << kClosing << kClosing << int(Qt::Key_Return) << none
                                                << "\r" << 1 << true << QString(kAdd).insert(kClosing, '\n');
    QTest::newRow("Return in the header") << kAdd << false << 4 << 4 << int(Qt::Key_Return) << none << "\r" << 1
                                          << false << kAdd;
    QTest::newRow("letter in the closing line") << kAdd << false << kClosing + 1 << kClosing + 1 << int(Qt::Key_X)
                                                << none << "x" << 1 << false << kAdd;
    // Removing the line break before the body would join the body to the header. Delete at the
    // body's end would join the closing line to the body in the same way.
    QTest::newRow("Backspace at the body's start") << kAdd << false << kBody << kBody << int(Qt::Key_Backspace) << none
                                                   << "" << 1 << false << kAdd;
    QTest::newRow("Delete at the body's end") << kAdd << false << kClosing - 1 << kClosing - 1 << int(Qt::Key_Delete)
                                              << none << "" << 1 << false << kAdd;
    QTest::newRow("Backspace inside the body") << kAdd << false << kBody + 1 << kBody + 1 << int(Qt::Key_Backspace)
                                               << none << "" << 1 << true << QString(kAdd).remove(kBody, 1);
    // A selection from 5 to 25 reaches from "function" into the body. Just the part in the body,
    // the four characters "\tret" from 21 to 24, is deleted.
    QTest::newRow("Delete across header and body") << kAdd << false << 5 << kBody + 4 << int(Qt::Key_Delete) << none
                                                   << "" << 1 << true << QString(kAdd).remove(kBody, 4);
    // The selection runs from 29 to 37, past the closing brace. The count 36 - 1 - 21 - 8 gives 6,
    // so "a + b;" goes, and the line break at 35 and the brace stay.
    QTest::newRow("Backspace across body and closing line")
        << kAdd << false << kBody + 8 << kClosing + 1 << int(Qt::Key_Backspace) << none << "" << 1 << true
        << QString(kAdd).remove(kBody + 8, kClosing - 1 - kBody - 8);
    // Tab replaces the body part of the selection with a tab. An ordinary letter over the same
    // selection, in the next row, is refused as a whole.
    QTest::newRow("Tab across header and body") << kAdd << false << 5 << kBody + 4 << int(Qt::Key_Tab) << none << "\t"
                                                << 1 << true << QString(kAdd).replace(kBody, 4, '\t');
    QTest::newRow("letter across header and body") << kAdd << false << 5 << kBody + 4 << int(Qt::Key_X) << none << "x"
                                                   << 1 << false << kAdd;
}

void TestFunctionContentEdit::keys()
{
    QFETCH(QString, strSource);
    QFETCH(bool, bParams);
    QFETCH(int, nAnchor);
    QFETCH(int, nPosition);
    QFETCH(int, nKey);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, strKeyText);
    QFETCH(int, nRepeat);
    QFETCH(bool, bAccepted);
    QFETCH(QString, strExpected);

    Probe edit;
    edit.setPlainText(strSource);
    edit.setAllowEditParams(bParams);
    select(edit, nAnchor, nPosition);
    // This event just asks for the verdict and changes nothing expected. The clicks afterwards go
    // through the widget's own key handling, so the text shows whether the verdict is obeyed.
    QKeyEvent event(QEvent::KeyPress, nKey, mods, strKeyText);
    QCOMPARE(edit.canAcceptKeyEvent(&event), bAccepted);
    for (int i = 0; i < nRepeat; ++i)
        QTest::keyClick(&edit, static_cast<Qt::Key>(nKey), mods);
    QCOMPARE(edit.toPlainText(), strExpected);
}

void TestFunctionContentEdit::validParameters_data()
{
    QTest::addColumn<QString>("strParams");
    QTest::addColumn<bool>("bValid");
    // The text is split at commas, blanks around a part do not matter, and empty parts pass, so
    // half-typed lists stay valid. Other parts have to be identifiers, so a blank or a minus
    // inside a name fails.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("one name") << "a" << true;
    QTest::newRow("blanks around names") << " a , b " << true;
    QTest::newRow("ending in a comma") << "a," << true;
    QTest::newRow("empty part between") << "a,,b" << true;
    QTest::newRow("dollar and underscore") << "$x, _y1" << true;
    QTest::newRow("leading digit") << "1a" << false;
    QTest::newRow("blank inside a name") << "a b" << false;
    QTest::newRow("bad second name") << "a, b-c" << false;
}

void TestFunctionContentEdit::validParameters()
{
    QFETCH(QString, strParams);
    QFETCH(bool, bValid);
    MUFunctionContentEdit edit;
    QCOMPARE(edit.isValidParameters(strParams), bValid);
}

void TestFunctionContentEdit::pastingLineBreakIntoNameRefused()
{
    MUFunctionContentEdit edit;
    edit.setPlainText(kAdd);
    QApplication::clipboard()->setText(QStringLiteral("a\nb"));
    // The caret is at the end of the name, where a line break would split the header. Both routes
    // are tried: the shortcut must leave the text alone and the action must be disabled.
    select(edit, kOpen, kOpen);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), kAdd);
    QVERIFY(!edit.getAction(MUFunctionContentEdit::Paste)->isEnabled());
    // The same text goes into the body.
    select(edit, kBody + 1, kBody + 1);
    QVERIFY(edit.getAction(MUFunctionContentEdit::Paste)->isEnabled());
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QString(kAdd).insert(kBody + 1, QStringLiteral("a\nb")));
}

void TestFunctionContentEdit::cutTakesOnlyBodyPart()
{
    MUFunctionContentEdit edit;
    edit.setPlainText(kAdd);
    // Emptied first, so that the text found afterwards can have come from the cut alone.
    QApplication::clipboard()->clear();
    // The selection covers much of the header and the first four characters of the body. The
    // action stays enabled because the body part can be cut, and the clipboard receives just what
    // was removed.
    select(edit, 5, kBody + 4);
    QVERIFY(edit.getAction(MUFunctionContentEdit::Cut)->isEnabled());
    edit.getAction(MUFunctionContentEdit::Cut)->trigger();
    QCOMPARE(edit.toPlainText(), QString(kAdd).remove(kBody, 4));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\tret"));

    // A selection holding "function" cannot be removed at all.
    select(edit, 0, 5);
    QVERIFY(!edit.getAction(MUFunctionContentEdit::Cut)->isEnabled());
    QVERIFY(!edit.getAction(MUFunctionContentEdit::Delete)->isEnabled());
    // Copying changes nothing, so it is allowed where Cut and Delete are not.
    QVERIFY(edit.getAction(MUFunctionContentEdit::Copy)->isEnabled());
    // The returned string is the text that was removed, here none, and the source stays as the
    // earlier cut left it.
    QCOMPARE(edit.removeSelectedText(), QString());
    QCOMPARE(edit.toPlainText(), QString(kAdd).remove(kBody, 4));
}

void TestFunctionContentEdit::dragsAndDrops_data()
{
    QTest::addColumn<int>("nPosition");
    QTest::addColumn<QString>("strDragged");
    QTest::addColumn<bool>("bAccepted");
    QTest::newRow("into the body") << kBody + 3 << "return" << true;
    // Position 10 is inside the name: "sum" would give "asumdd", a valid name, while "s m" in the
    // next row would put a blank into it.
    QTest::newRow("into the name") << 10 << "sum" << true;
    QTest::newRow("invalid name") << 10 << "s m" << false;
    QTest::newRow("on \"function\"") << 3 << "x" << false;
    // Refused although dragsAndDrops() switches parameter editing on, so a drop on the parameters
    // is ruled out whatever that setting says.
    QTest::newRow("on the parameters") << 14 << "c" << false;
    QTest::newRow("on the closing line") << kClosing + 1 << "x" << false;
}

void TestFunctionContentEdit::dragsAndDrops()
{
    QFETCH(int, nPosition);
    QFETCH(QString, strDragged);
    QFETCH(bool, bAccepted);
    Probe edit;
    edit.setAllowEditParams(true);
    edit.resize(400, 200);
    edit.setPlainText(kAdd);
    edit.show();
    // The window has to be on screen before pointAt() is used, as the point comes from the
    // laid-out text.
    QVERIFY(QTest::qWaitForWindowExposed(&edit, kHangGuardMs));
    QMimeData data;
    data.setText(strDragged);
    QDragMoveEvent event(pointAt(edit, nPosition), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                         Qt::NoModifier);
    // The event starts with the opposite of the expected answer, so a handler that leaves it
    // untouched fails the test.
    event.setAccepted(!bAccepted);
    edit.dragMoveEvent(&event);
    QCOMPARE(event.isAccepted(), bAccepted);
}

void TestFunctionContentEdit::moveDropCopies()
{
    Probe edit;
    edit.resize(400, 200);
    edit.setPlainText(QStringLiteral("function f() {\n\tone;\n\ttwo;\n}"));
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit, kHangGuardMs));
    // The drag's source is this editor's own selection, the case in which a move would normally
    // delete the dragged text.
    select(edit, 16, 19); // "one"
    QMimeData data;
    data.setText(QStringLiteral("one"));
    QDropEvent event(pointAt(edit, 22), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setDropAction(Qt::MoveAction);
    edit.dropEvent(&event);
    // The drop lands at 22, in front of "two", and gives "onetwo". The dragged "one" is still in
    // its place although the event asks for a move.
    QCOMPARE(edit.toPlainText(), QStringLiteral("function f() {\n\tone;\n\tonetwo;\n}"));
}

void TestFunctionContentEdit::actions_data()
{
    QTest::addColumn<int>("nId");
    QTest::addColumn<QString>("strText");
    QTest::addColumn<QString>("strIcon");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<bool>("bCheckable");
    QTest::addColumn<bool>("bChecked");
    using E = MUFunctionContentEdit;
    // UnknownKey marks an action without a standard shortcut, and an empty icon name marks one
    // without an icon. The last two columns give whether the action is checkable and its state in
    // a new editor.
    const int nNone = QKeySequence::UnknownKey;
    QTest::newRow("Undo") << int(E::Undo) << "Undo" << "undo" << int(QKeySequence::Undo) << false << false;
    QTest::newRow("Redo") << int(E::Redo) << "Redo" << "redo" << int(QKeySequence::Redo) << false << false;
    QTest::newRow("Copy") << int(E::Copy) << "Copy" << "copy" << int(QKeySequence::Copy) << false << false;
    QTest::newRow("Cut") << int(E::Cut) << "Cut" << "cut" << int(QKeySequence::Cut) << false << false;
    QTest::newRow("Paste") << int(E::Paste) << "Paste" << "paste" << int(QKeySequence::Paste) << false << false;
    QTest::newRow("Delete") << int(E::Delete) << "Delete" << "delete" << nNone << false << false;
    QTest::newRow("Select All") << int(E::SelectAll) << "Select All" << "" << int(QKeySequence::SelectAll) << false
                                << false;
    QTest::newRow("Edit Name") << int(E::EditName) << "Edit Name" << "edit_text" << nNone << false << false;
    // Uses the same icon as Delete.
    QTest::newRow("Clear Content") << int(E::ClearContent) << "Clear Content" << "delete" << nNone << false << false;
    QTest::newRow("Line Number") << int(E::LineNumber) << "Line Number" << "" << nNone << true << true;
    QTest::newRow("Bracket Matching") << int(E::BracketMatching) << "Bracket Matching" << "" << nNone << true << true;
    QTest::newRow("Code Folding") << int(E::CodeFolding) << "Code Folding" << "" << nNone << true << false;
    QTest::newRow("Line Wrap") << int(E::LineWrap) << "Line Wrap" << "" << nNone << true << false;
    QTest::newRow("Code Suggestion") << int(E::CodeSuggestion) << "Code Suggestion" << "" << nNone << true << true;
}

void TestFunctionContentEdit::actions()
{
    QFETCH(int, nId);
    QFETCH(QString, strText);
    QFETCH(QString, strIcon);
    QFETCH(int, nKey);
    QFETCH(bool, bCheckable);
    QFETCH(bool, bChecked);
    MUFunctionContentEdit edit;
    // An id that belongs to no action gives a null pointer. The 14 rows of the table use other
    // ids.
    QVERIFY(!edit.getAction(static_cast<MUFunctionContentEdit::ActionId>(14)));
    QAction* pAction = edit.getAction(static_cast<MUFunctionContentEdit::ActionId>(nId));
    QVERIFY(pAction);
    QCOMPARE(pAction->text(), strText);
    if (strIcon.isEmpty()) {
        QVERIFY(pAction->icon().isNull());
    } else {
        // Icon files come in pairs: "undo" stands for undo_16.png in the normal state and
        // undo_16_d.png in the disabled one.
        QCOMPARE(iconImage(pAction->icon(), QIcon::Normal), fileImage(strIcon + "_16.png"));
        QCOMPARE(iconImage(pAction->icon(), QIcon::Disabled), fileImage(strIcon + "_16_d.png"));
    }
    if (nKey == QKeySequence::UnknownKey) {
        QVERIFY(pAction->shortcut().isEmpty());
        // The tool tip is the bare text when there is no shortcut; otherwise a tab and the
        // shortcut in the platform's spelling follow it.
        QCOMPARE(pAction->toolTip(), strText);
    } else {
        const QKeySequence key(static_cast<QKeySequence::StandardKey>(nKey));
        QCOMPARE(pAction->shortcut(), key);
        QCOMPARE(pAction->toolTip(), strText + '\t' + key.toString(QKeySequence::NativeText));
    }
    QCOMPARE(pAction->isCheckable(), bCheckable);
    QCOMPARE(pAction->isChecked(), bChecked);
    if (bCheckable) {
        // The check mark follows the option both ways.
        pAction->trigger();
        QCOMPARE(pAction->isChecked(), !bChecked);
        // Indexed by the id less LineNumber, so the names have to keep the order of the ids
        // LineNumber, BracketMatching, CodeFolding and LineWrap, and those ids have to be
        // consecutive. CodeSuggestion is not in the list and is read through its getter.
        const char* const kOptions[] = {"lineNumbersVisible", "bracketsMatchingEnabled", "codeFoldingEnabled",
                                        "textWrapEnabled"};
        if (nId != MUFunctionContentEdit::CodeSuggestion)
            QCOMPARE(edit.property(kOptions[nId - MUFunctionContentEdit::LineNumber]).toBool(), !bChecked);
        else
            QCOMPARE(edit.isSuggestionEnabled(), !bChecked);
    }
}

void TestFunctionContentEdit::contextMenuOrder()
{
    MUFunctionContentEdit edit;
    // Written out as a literal, so this also pins the tab and the key's spelling on platforms
    // where undo is Ctrl+Z.
    QCOMPARE(edit.getAction(MUFunctionContentEdit::Undo)->toolTip(), QStringLiteral("Undo\tCtrl+Z"));
    QMenu* pMenu = edit.getContextMenu();
    QCOMPARE(menuTexts(pMenu), (QStringList{"Undo", "Redo", "-", "Function", "-", "Editor", "-", "Cut", "Copy",
                                            "Paste", "Delete", "-", "Select All"}));
    // Separators count as actions, so the two submenus are at 3 and 5.
    QCOMPARE(menuTexts(pMenu->actions().at(3)->menu()), (QStringList{"Edit Name", "Clear Content"}));
    QCOMPARE(menuTexts(pMenu->actions().at(5)->menu()),
             (QStringList{"Code Suggestion", "Line Number", "Code Folding", "Bracket Matching", "Line Wrap"}));
}

void TestFunctionContentEdit::pasteFollowsCanInsertText()
{
    MUFunctionContentEdit edit;
    edit.setPlainText(kAdd);
    QApplication::clipboard()->setText(QStringLiteral("sum"));
    // The selection is the whole name, and replacing "add" with "sum" leaves a valid one.
    select(edit, 9, kOpen);
    QVERIFY(edit.getAction(MUFunctionContentEdit::Paste)->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("9sum"));
    // Replacing just the "a" would give "9sumdd", which starts with a digit.
    select(edit, 9, 10);
    QVERIFY(!edit.getAction(MUFunctionContentEdit::Paste)->isEnabled());
    // Parameters while their editing is off.
    QApplication::clipboard()->setText(QStringLiteral("c"));
    select(edit, 14, 15);
    QVERIFY(!edit.getAction(MUFunctionContentEdit::Paste)->isEnabled());
}

void TestFunctionContentEdit::partsOfTheSource()
{
    MUFunctionContentEdit edit;
    edit.setPlainText(kAdd);
    QCOMPARE(edit.getFunctionName(), QStringLiteral("add"));
    QCOMPARE(edit.getFunctionParams(), (QStringList{"a", "b"}));
    // The content keeps its leading tab but not the line breaks that separate it from the header
    // and the closing brace.
    QCOMPARE(edit.getFunctionContent(), QStringLiteral("\treturn a + b;"));
    // No line lies between header and closing brace here, so content and parameters are both empty
    // rather than one empty line or one empty name.
    edit.setPlainText(QStringLiteral("function f() {\n}"));
    QCOMPARE(edit.getFunctionContent(), QString());
    QCOMPARE(edit.getFunctionParams(), QStringList());
    edit.selectFunctionName();
    QCOMPARE(edit.textCursor().selectedText(), QStringLiteral("f"));
}

void TestFunctionContentEdit::clearAndAppendKeepTheShape()
{
    MUFunctionContentEdit edit;
    edit.setPlainText(QStringLiteral("function f() {\n\tone;\n\ttwo;\n}"));
    edit.clearFunctionContent();
    // Clearing leaves one empty line in the body, and appendToContent() fills that line instead of
    // adding another after it.
    QCOMPARE(edit.toPlainText(), QStringLiteral("function f() {\n\n}"));
    edit.appendToContent(QStringLiteral("\tMath.PI"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("function f() {\n\tMath.PI\n}"));
    // The header takes 14 characters and its line break one, so the body starts at 15. The eight
    // characters of "\tMath.PI" end at 23, and the caret is left there.
    QCOMPARE(edit.textCursor().position(), 23);
    // Two lines: the text opens a body line instead of joining the header.
    edit.setPlainText(QStringLiteral("function f() {\n}"));
    edit.clearFunctionContent();
    // There is no body line to empty, so clearing changes nothing and the append below has to
    // create the line itself.
    QCOMPARE(edit.toPlainText(), QStringLiteral("function f() {\n}"));
    edit.appendToContent(QStringLiteral("x;"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("function f() {\nx;\n}"));
}

MUREL_TEST(TestFunctionContentEdit)
#include "tst_functioncontentedit.moc"
