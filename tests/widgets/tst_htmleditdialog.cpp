/*
 * Checks the HTML source editor and the dialog around it: how Return, Tab and Backtab treat
 * leading tabs, when OK is enabled, and what the dialog hands back as content. Key tests load a
 * text with a selection through prepare(), send one key and compare both the text and the new
 * selection. Results are read as plain text where only line breaks matter, and as raw text where
 * no-break spaces and line separators must survive. Undo checks rely on setPlainText() clearing
 * the history, so the key press is the only step that can be undone.
 */
#include "testregistry.h"
#include "editors/muhtmleditdialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

namespace {

// Puts the text in and selects [nFrom, nTo) (a cursor at nFrom when equal).
void prepare(MUHtmlEdit& edit, const QString& strText, int nFrom, int nTo)
{
    // Loading the text also resets the undo history, which the undo tests depend on.
    edit.setPlainText(strText);
    QTextCursor cursor(edit.document());
    cursor.setPosition(nFrom);
    // The anchor stays at nFrom and the cursor ends at nTo. The cursor is a separate object, so
    // the editor shows the selection only after setTextCursor().
    cursor.setPosition(nTo, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

QPushButton* okButton(MUHtmlEditDialog& dialog)
{
    return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

// The editor's text as stored, lines joined by "\n": toPlainText would turn
// no-break spaces into spaces and line separators into line breaks itself.
QString htmlEditStoredText(const MUHtmlEdit& edit)
{
    // Raw text marks the boundary between two blocks with a paragraph separator, so that is the
    // only character replaced.
    return edit.document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

} // namespace

class TestHtmlEditDialog : public QObject
{
    Q_OBJECT
private slots:
    void keysKeepAndChangeTheIndent_data()
    {
        QTest::addColumn<QString>("strText");
        QTest::addColumn<int>("nFrom");
        QTest::addColumn<int>("nTo");
        QTest::addColumn<int>("nKey");
        QTest::addColumn<int>("nModifiers");
        QTest::addColumn<QString>("strResult");
        QTest::addColumn<QString>("strSelected");
        // Return copies to the new line the tabs that start the current line. A literal given with
        // << is stored as a QString, while keys and modifiers need the int cast to match their
        // column type.
        QTest::newRow("Return after two tabs") << "\t\tabc" << 5 << 5 << int(Qt::Key_Return) << 0
                                               << "\t\tabc\n\t\t" << "";
        // Only the tabs before the cursor are copied. At position 1 that is one tab, which
        // together with the one pushed down makes two; copying the full indent would give three.
        QTest::newRow("Return between the tabs") << "\t\tabc" << 1 << 1 << int(Qt::Key_Return) << 0
                                                 << "\t\n\t\tabc" << "";
        QTest::newRow("Return at column 0") << "\t\tabc" << 0 << 0 << int(Qt::Key_Return) << 0 << "\n\t\tabc" << "";
        // Leading spaces are not treated as indent, so the new line starts empty.
        QTest::newRow("Return after spaces") << "  abc" << 5 << 5 << int(Qt::Key_Return) << 0 << "  abc\n" << "";
        // A plain QPlainTextEdit would insert a line separator for Shift+Return. The tab in the
        // result shows that it takes the same path as Return.
        QTest::newRow("Shift+Return as Return") << "\tx" << 2 << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                                << "\tx\n\t" << "";
        QTest::newRow("Return replaces a selection") << "\tabc" << 2 << 4 << int(Qt::Key_Return) << 0 << "\ta\n\t" << "";
        // Enter on the keypad is a different key code and gives a bare new line without the
        // indent.
        QTest::newRow("keypad Enter as usual") << "\t\tabc" << 5 << 5 << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                               << "\t\tabc\n" << "";
        // Empty lines between the selected ones get no tab, and the selection afterwards covers
        // the indented lines.
        QTest::newRow("Tab over lines") << "a\n\nb" << 0 << 4 << int(Qt::Key_Tab) << 0 << "\ta\n\n\tb" << "\ta\n\n\tb";
        // Position 6 is the start of "ef", so no character of that line is selected, yet it is
        // indented too. The selection grows from mid-line to whole lines.
        QTest::newRow("Tab from mid-line to a line start") << "ab\ncd\nef" << 1 << 6 << int(Qt::Key_Tab) << 0
                                                           << "\tab\n\tcd\n\tef" << "\tab\n\tcd\n\tef";
        // One tab is taken from each line that has one; "y" has none and stays as it is.
        QTest::newRow("Backtab over lines") << "\t\tx\ny" << 0 << 5 << int(Qt::Key_Backtab) << 0 << "\tx\ny"
                                            << "\tx\ny";
        // A selection within one line is replaced by the tab, as when typing, and nothing stays
        // selected.
        QTest::newRow("Tab inside one line") << "abcd" << 1 << 3 << int(Qt::Key_Tab) << 0 << "a\td" << "";
        QTest::newRow("Tab without selection") << "ab" << 1 << 1 << int(Qt::Key_Tab) << 0 << "a\tb" << "";
        // Without a selection, Backtab deletes the character before the cursor if it is a tab. In
        // the next two rows that character is a line break or a letter, so the text stays, even
        // though the line begins with a tab.
        QTest::newRow("Backtab after a tab") << "a\tb" << 2 << 2 << int(Qt::Key_Backtab) << 0 << "ab" << "";
        QTest::newRow("Backtab at a line start") << "\tb\n\tc" << 3 << 3 << int(Qt::Key_Backtab) << 0 << "\tb\n\tc"
                                                 << "";
        QTest::newRow("Backtab after a non-tab") << "\tbc" << 2 << 2 << int(Qt::Key_Backtab) << 0 << "\tbc" << "";
    }
    void keysKeepAndChangeTheIndent()
    {
        QFETCH(QString, strText);
        QFETCH(int, nFrom);
        QFETCH(int, nTo);
        QFETCH(int, nKey);
        QFETCH(int, nModifiers);
        QFETCH(QString, strResult);
        QFETCH(QString, strSelected);
        MUHtmlEdit edit;
        prepare(edit, strText, nFrom, nTo);
        QTest::keyClick(&edit, Qt::Key(nKey), Qt::KeyboardModifiers(nModifiers));
        QCOMPARE(edit.toPlainText(), strResult);
        // The selection is read as a fragment because selectedText() would return paragraph
        // separators in place of "\n".
        const QString strNowSelected = edit.textCursor().selection().toPlainText();
        QCOMPARE(strNowSelected, strSelected);
    }

    void aMultiLineIndentIsOneUndoStep()
    {
        MUHtmlEdit edit;
        prepare(edit, "a\nb\nc", 0, 5);
        QTest::keyClick(&edit, Qt::Key_Tab);
        QCOMPARE(edit.toPlainText(), QString("\ta\n\tb\n\tc"));
        edit.undo();
        QCOMPARE(edit.toPlainText(), QString("a\nb\nc"));
        // One undo must use up the history. If each line were its own step, two more would remain
        // here.
        QVERIFY(!edit.document()->isUndoAvailable());
    }

    // A no-break space is the author's character and a line separator does
    // not start a line: indenting changes only the leading tabs.
    void indentingKeepsTheOtherCharacters_data()
    {
        QTest::addColumn<int>("nKey");
        QTest::addColumn<QString>("strText");
        QTest::addColumn<QString>("strResult");
        const QString strNbsp(QChar::Nbsp);
        const QString strLineSep(QChar::LineSeparator);
        // There are three lines by the document's count. The last consists of a line separator
        // alone, which still makes it non-empty, so it is indented like the others; the "c" after
        // the first separator gets no tab.
        const QString strPlain = "a" + strNbsp + "b" + strLineSep + "c\n" + strNbsp + "d\n" + strLineSep;
        const QString strIndented = "\ta" + strNbsp + "b" + strLineSep + "c\n\t" + strNbsp + "d\n\t" + strLineSep;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << strPlain << strIndented;
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << strIndented << strPlain;
    }
    void indentingKeepsTheOtherCharacters()
    {
        QFETCH(int, nKey);
        QFETCH(QString, strText);
        QFETCH(QString, strResult);
        MUHtmlEdit edit;
        prepare(edit, strText, 0, strText.size());
        QTest::keyClick(&edit, Qt::Key(nKey));
        QCOMPARE(htmlEditStoredText(edit), strResult);
        QCOMPARE(edit.textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), strResult);
        edit.undo();
        QCOMPARE(htmlEditStoredText(edit), strText);
        QVERIFY(!edit.document()->isUndoAvailable());
    }

    void okFollowsTheEdits()
    {
        MUHtmlEditDialog dialog;
        QCOMPARE(dialog.windowTitle(), QString("Edit HTML"));
        // OK stays off until the text differs from what was loaded, including in a dialog that has
        // no content yet.
        QVERIFY(!okButton(dialog)->isEnabled());
        dialog.setContent("<p>x</p>");
        QVERIFY(!okButton(dialog)->isEnabled());
        dialog.editor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog.editor(), "yz");
        QVERIFY(okButton(dialog)->isEnabled());
        dialog.editor()->undo();
        dialog.editor()->undo();
        // The editor may merge typed letters into one undo step or keep several, so the loop goes
        // back until nothing is left to undo.
        while (dialog.editor()->document()->isUndoAvailable())
            dialog.editor()->undo();
        QVERIFY(!okButton(dialog)->isEnabled());
        QTest::keyClicks(dialog.editor(), "q");
        QVERIFY(okButton(dialog)->isEnabled());
        // Loading new content makes that text the new reference, so the earlier typing no longer
        // counts as a change.
        dialog.setContent("<b>again</b>");
        QVERIFY(!okButton(dialog)->isEnabled());
    }

    void returnInTheEditorNeverPressesOk()
    {
        MUHtmlEditDialog dialog;
        dialog.setContent("\t<p>");
        dialog.show();
        dialog.editor()->setFocus();
        dialog.editor()->moveCursor(QTextCursor::End);
        // A QDialog presses its default button when Return or Enter reaches it unhandled. This
        // first key also edits the text, which enables OK, so the keypad Enter after it arrives
        // while OK could really be pressed.
        QTest::keyClick(dialog.editor(), Qt::Key_Return);
        QTest::keyClick(dialog.editor(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dialog.isVisible());
        // Rejected is also the result a new dialog starts with, so the visibility check is needed
        // as well.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Return repeats the tab on the second line, and the keypad Enter then opens a third line
        // without one.
        QCOMPARE(dialog.editor()->toPlainText(), QString("\t<p>\n\t\n"));
        dialog.hide();
    }

    void contentIsTrimmedOnlyAtTheEnds()
    {
        MUHtmlEditDialog dialog;
        dialog.setContent("  <b>x</b>\n");
        QCOMPARE(dialog.getContent(), QString("<b>x</b>"));
        dialog.setContent("\t<p>a  b</p>\n\n<i> c </i> ");
        QCOMPARE(dialog.getContent(), QString("<p>a  b</p>\n\n<i> c </i>"));
        // No-break spaces and line separators are the author's, even at the ends.
        const QString strKept = QString::fromUtf8("\u00a0<p>a\u00a0b\u2028c</p>\n<p>d</p>\u2028");
        dialog.setContent(" " + strKept + "\n");
        QCOMPARE(dialog.getContent(), strKept);
    }

    void theEditorDoesNotWrap()
    {
        MUHtmlEditDialog dialog;
        QCOMPARE(dialog.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        // A tab is as wide as four "w" in the editor's own font, so the value follows the font and
        // is no fixed pixel count.
        QCOMPARE(dialog.editor()->tabStopDistance(),
                 4.0 * dialog.editor()->fontMetrics().horizontalAdvance(QLatin1Char('w')));
    }
};

MUREL_TEST(TestHtmlEditDialog)
#include "tst_htmleditdialog.moc"
