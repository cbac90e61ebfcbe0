/*
 * Checks how the code editor reacts to Tab, Backtab, slash and Return, and which extra selections
 * it shows for the current line and for braces. Two of the tests are table-driven: Qt Test runs
 * the slot once for each row of the function with the same name plus _data. Each run builds its
 * own editor, sets text and cursor, and compares the outcome, so rows do not influence one
 * another. Positions are document offsets in which a line break counts as one character.
 */
#include "testregistry.h"
#include "editors/mucodeedit.h"
#include "editors/muscripthighlighter.h"

#include <QtTest>

namespace {

// One extra selection cut down to where it starts and its background; its length is checked
// separately in braceDecorations().
struct Decoration {
    int position;
    QColor colour;
};

// The brace decorations after the full-line tint, in order.
QList<Decoration> decorationsOf(MUCodeEdit const& edit)
{
    QList<Decoration> ls;
    const QList<QTextEdit::ExtraSelection> lsAll = edit.extraSelections();
    // Starting at 1 skips the tint, which the editor puts first. With an empty list or the tint
    // alone the result is empty.
    for (int i = 1; i < lsAll.size(); ++i)
        ls << Decoration{lsAll[i].cursor.selectionStart(), lsAll[i].format.background().color()};
    return ls;
}

} // namespace

class TestEditingKeys : public QObject
{
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void currentLineIsTinted();
    void braceDecorations_data();
    void braceDecorations();
    void readOnlyEditorHasNoDecorations();
};

// An anchor equal to the position means a plain cursor without a selection. Keys and modifiers are
// cast to int because a value must have exactly the type of its column.
void TestEditingKeys::keys_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nAnchor");
    QTest::addColumn<int>("nPosition");
    QTest::addColumn<int>("nKey");
    QTest::addColumn<int>("nModifiers");
    QTest::addColumn<QString>("strResult");
    QTest::addColumn<int>("nResultAnchor");
    QTest::addColumn<int>("nResultPosition");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    // The empty line gets no tab. Two tabs are added, so the end of the selection moves from 4 to
    // 6 while the anchor stays at 0.
    QTest::newRow("tab over three lines, middle empty")
        << "a\n\nb" << 0 << 4 << int(Qt::Key_Tab) << none << "\ta\n\n\tb" << 0 << 6;
    QTest::newRow("tab from inside the lines takes them whole")
        << "ab\ncd" << 1 << 4 << int(Qt::Key_Tab) << none << "\tab\n\tcd" << 0 << 7;
    // Each line loses at most one tab and leading spaces stay. The selection ends before the "c"
    // at 9 but is widened to the end of the line, which is 8 once two tabs are gone.
    QTest::newRow("backtab only on tabs")
        << "\ta\n  b\n\t\tc" << 0 << 9 << int(Qt::Key_Backtab) << shift << "a\n  b\n\tc" << 0 << 8;
    // Without a selection, Backtab looks at the character before the cursor, not at the indent of
    // the line. That is why the row at line start keeps the tab that follows the cursor.
    QTest::newRow("backtab after a tab") << "\tx" << 1 << 1 << int(Qt::Key_Backtab) << shift << "x" << 0 << 0;
    QTest::newRow("backtab after a space") << " x" << 1 << 1 << int(Qt::Key_Backtab) << shift << " x" << 1 << 1;
    QTest::newRow("backtab at line start") << "a\n\tx" << 2 << 2 << int(Qt::Key_Backtab) << shift << "a\n\tx" << 2 << 2;
    QTest::newRow("tab without selection") << "ab" << 1 << 1 << int(Qt::Key_Tab) << none << "a\tb" << 2 << 2;
    // A selection within one line is typed over; the indenting rows above all span several lines.
    QTest::newRow("tab in one line replaces") << "abc" << 0 << 2 << int(Qt::Key_Tab) << none << "\tc" << 1 << 1;
    QTest::newRow("slash wraps") << "abc" << 0 << 3 << int(Qt::Key_Slash) << none << "/*abc*/" << 7 << 7;
    QTest::newRow("slash unwraps") << "/*abc*/" << 0 << 7 << int(Qt::Key_Slash) << none << "abc" << 3 << 3;
    QTest::newRow("slash wraps what only opens") << "/*abc" << 0 << 5 << int(Qt::Key_Slash) << none
                                                 << "/*/*abc*/" << 9 << 9;
    QTest::newRow("slash wraps the overlapping three") << "/*/" << 0 << 3 << int(Qt::Key_Slash) << none
                                                       << "/*/*/*/" << 7 << 7;
    QTest::newRow("slash wraps lines") << "a\nb" << 0 << 3 << int(Qt::Key_Slash) << none << "/*a\nb*/" << 7 << 7;
    // The selection is made backwards here, with the anchor at the end, and must unwrap just the
    // same.
    QTest::newRow("slash unwraps lines") << "/*a\nb*/" << 7 << 0 << int(Qt::Key_Slash) << none << "a\nb" << 3 << 3;
    QTest::newRow("slash types") << "ab" << 2 << 2 << int(Qt::Key_Slash) << none << "ab/" << 3 << 3;
    QTest::newRow("return keeps two tabs") << "\t\tab" << 3 << 3 << int(Qt::Key_Return) << none
                                           << "\t\ta\n\t\tb" << 6 << 6;
    // Only tabs before the cursor count. One is copied to the new line and the second, which stood
    // after the cursor, moves down with the text, so the cursor lands at 1 + 1 + 1 = 3.
    QTest::newRow("return after the first tab keeps one") << "\t\tab" << 1 << 1 << int(Qt::Key_Return) << none
                                                          << "\t\n\t\tab" << 3 << 3;
    QTest::newRow("return at line start keeps none") << "\tab" << 0 << 0 << int(Qt::Key_Return) << none
                                                     << "\n\tab" << 1 << 1;
    QTest::newRow("return after a brace adds nothing") << "\tf {" << 4 << 4 << int(Qt::Key_Return) << none
                                                       << "\tf {\n\t" << 6 << 6;
    QTest::newRow("return replaces the selection") << "\tabc" << 2 << 3 << int(Qt::Key_Return) << none
                                                   << "\ta\n\tc" << 4 << 4;
    // Enter on the keypad breaks the line without copying the tab, unlike Return.
    QTest::newRow("keypad enter is plain") << "\tab" << 3 << 3 << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                           << "\tab\n" << 4 << 4;
}

void TestEditingKeys::keys()
{
    QFETCH(QString, strText);
    QFETCH(int, nAnchor);
    QFETCH(int, nPosition);
    QFETCH(int, nKey);
    QFETCH(int, nModifiers);
    QFETCH(QString, strResult);
    QFETCH(int, nResultAnchor);
    QFETCH(int, nResultPosition);
    MUCodeEdit edit;
    edit.setPlainText(strText);
    QTextCursor cursor(edit.document());
    cursor.setPosition(nAnchor);
    // KeepAnchor leaves the anchor where the line above put it, so a row can select in either
    // direction.
    cursor.setPosition(nPosition, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    QTest::keyClick(&edit, Qt::Key(nKey), Qt::KeyboardModifiers(nModifiers));
    QCOMPARE(edit.toPlainText(), strResult);
    QCOMPARE(edit.textCursor().anchor(), nResultAnchor);
    QCOMPARE(edit.textCursor().position(), nResultPosition);
    // One key, one undo step.
    edit.undo();
    // In rows where the key changes nothing, this also shows that undo does not take back
    // setPlainText itself.
    QCOMPARE(edit.toPlainText(), strText);
}

void TestEditingKeys::currentLineIsTinted()
{
    MUCodeEdit edit;
    edit.setPlainText("a\nb");
    // With brace matching off the tint is the only selection left, so the size can be compared
    // with 1.
    edit.setBracketsMatchingEnabled(false);
    const QList<QTextEdit::ExtraSelection> ls = edit.extraSelections();
    QCOMPARE(ls.size(), 1);
    QCOMPARE(ls[0].format.background().color(), MUCodeEdit::sColorCursor);
    QVERIFY(ls[0].format.property(QTextFormat::FullWidthSelection).toBool());
    // The tint fills the line through FullWidthSelection, so its cursor needs no selected text.
    QVERIFY(!ls[0].cursor.hasSelection());
    // The new colour has to show in the list straight away, with no cursor movement in between.
    edit.setColor(MUCodeEdit::Cursor, Qt::red);
    QCOMPARE(edit.extraSelections().at(0).format.background().color(), QColor(Qt::red));
}

// lsMatched is in the order the editor reports: the brace beside the cursor first, then its
// partner. A closing brace at 4 that pairs with 2 is therefore listed as 4, 2.
void TestEditingKeys::braceDecorations_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nCursor");
    QTest::addColumn<bool>("bMatching");
    QTest::addColumn<QList<int>>("lsMatched");
    QTest::addColumn<QList<int>>("lsErrors");

    QTest::newRow("after an opening brace") << "a {b}" << 3 << true << QList<int>{2, 4} << QList<int>{};
    QTest::newRow("before an opening brace") << "a {b}" << 2 << true << QList<int>{2, 4} << QList<int>{};
    QTest::newRow("after a closing brace") << "f {\n}" << 5 << true << QList<int>{4, 2} << QList<int>{};
    QTest::newRow("across lines") << "{\n\tx;\n}" << 1 << true << QList<int>{0, 6} << QList<int>{};
    QTest::newRow("lone closing brace") << "a }" << 3 << true << QList<int>{} << QList<int>{2};
    QTest::newRow("lone opening brace") << "{ a" << 0 << true << QList<int>{} << QList<int>{0};
    // Braces on both sides of the cursor are both matched, the one after it first: 3 with 5, then
    // 2 with 0.
    QTest::newRow("between closing and opening") << "{a}{b}" << 3 << true << QList<int>{3, 5, 2, 0}
                                                 << QList<int>{};
    // Several braces on one line: the walk takes them in its own direction.
    QTest::newRow("nested on one line, forward") << "{ {} } }" << 0 << true << QList<int>{0, 5} << QList<int>{};
    // Going back from the brace at 4, the walk must stop at 2 and not reach the first block at 0
    // and 1.
    QTest::newRow("two blocks on one line, backward") << "{}{ }" << 5 << true << QList<int>{4, 2} << QList<int>{};
    QTest::newRow("matching off") << "a {b}" << 3 << false << QList<int>{} << QList<int>{};
    // The cursor stands inside the pair but touches neither brace, so nothing is marked.
    QTest::newRow("line without braces") << "{\nx\n}" << 3 << true << QList<int>{} << QList<int>{};
}

void TestEditingKeys::braceDecorations()
{
    QFETCH(QString, strText);
    QFETCH(int, nCursor);
    QFETCH(bool, bMatching);
    QFETCH(QList<int>, lsMatched);
    QFETCH(QList<int>, lsErrors);
    MUCodeEdit edit;
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    edit.setPlainText(strText);
    edit.setBracketsMatchingEnabled(bMatching);
    QTextCursor cursor(edit.document());
    cursor.setPosition(nCursor);
    edit.setTextCursor(cursor);
    // Matches go in before errors; no row has both, so their relative order is not tested.
    QList<Decoration> lsExpected;
    for (int n : lsMatched)
        lsExpected << Decoration{n, MUCodeEdit::sColorBracketMatch};
    for (int n : lsErrors)
        lsExpected << Decoration{n, MUCodeEdit::sColorBracketError};
    const QList<Decoration> lsActual = decorationsOf(edit);
    // A failed comparison leaves the function, so the loop below can index both lists with one
    // counter.
    QCOMPARE(lsActual.size(), lsExpected.size());
    for (int i = 0; i < lsActual.size(); ++i) {
        QCOMPARE(lsActual[i].position, lsExpected[i].position);
        QCOMPARE(lsActual[i].colour, lsExpected[i].colour);
    }
    // Each decoration must cover exactly its one brace.
    for (QTextEdit::ExtraSelection const& sel : edit.extraSelections().mid(1))
        QCOMPARE(sel.cursor.selectionEnd() - sel.cursor.selectionStart(), 1);
}

void TestEditingKeys::readOnlyEditorHasNoDecorations()
{
    MUCodeEdit edit;
    edit.setHighlighter(new MUScriptHighlighter(edit.document()));
    edit.setPlainText("a {b}");
    edit.setReadOnly(true);
    QTextCursor cursor(edit.document());
    // The same text and cursor give a match at 2 and 4 in an editable editor, so the empty list
    // comes from the read-only state, which drops the tint as well.
    cursor.setPosition(3);
    edit.setTextCursor(cursor);
    QVERIFY(edit.extraSelections().isEmpty());
}

MUREL_TEST(TestEditingKeys)
#include "tst_editingkeys.moc"
