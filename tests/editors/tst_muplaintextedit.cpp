/*
 * Drives the plain text editor with key events and checks when its completion popup opens and
 * closes, which keys reach the text, and how a chosen completion is inserted. init() and cleanup()
 * run around every test function and every data row, so each starts with a new, focused editor in
 * m_pEdit that offers kWords. Keys are mostly sent to the editor itself, even while the popup is
 * open; one check sends Return through the popup instead. RecordingEdit overrides the two virtual
 * hooks to log keys or to refuse one.
 */
#include "testregistry.h"
#include "waits.h"
#include "editors/muplaintextedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QtTest>

namespace {

// Types a script into the editor: plain characters as keys, '\b' Backspace,
// '\x01' Control+Space.
void type(QWidget* pWidget, QString const& strScript)
{
    for (QChar ch : strScript) {
        if (ch == QLatin1Char('\b'))
            QTest::keyClick(pWidget, Qt::Key_Backspace);
        else if (ch == QChar(1))
            QTest::keyClick(pWidget, Qt::Key_Space, Qt::ControlModifier);
        else
            QTest::keyClick(pWidget, ch.toLatin1());
    }
}

// Records the keys offered to the hook and refuses "x" when asked to.
class RecordingEdit : public MUPlainTextEdit
{
public:
    // Keys passed to processSpecialKey(), in order of arrival. Ordinary letters do not show up
    // here.
    QList<int> offered;
    bool refuseX = false;

protected:
    bool processSpecialKey(int nKey) override
    {
        offered << nKey;
        // False means the key was not handled here, so the hook records without taking anything
        // over.
        return false;
    }
    bool canAcceptKeyEvent(QKeyEvent* pEvent) override
    {
        // Matches the key code alone, so modifiers make no difference. Refusal is off until a test
        // sets refuseX.
        return !(refuseX && pEvent->key() == Qt::Key_X);
    }
};

// Row counts in the tests depend on this list: the prefix "ab" matches two words, "abs" the same
// two, and an empty prefix all five.
const QStringList kWords = {"abs", "abstract", "acos", "alpha", "beta"};

} // namespace

class TestPlainTextEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void popupFollowsTyping_data();
    void popupFollowsTyping();
    void keywordIsAnnouncedOnceAndMembersAreShown();
    void popupKeysGoToTheCompleterButBacktab();
    void controlSpaceReachesTheTextOnlyWithSuggestionsOff();
    void refusedKeyChangesNothing();
    void insertCompletionReplacesTheWord_data();
    void insertCompletionReplacesTheWord();

private:
    RecordingEdit* m_pEdit = nullptr;
};

void TestPlainTextEdit::init()
{
    // The editor has no parent, so cleanup() must delete it.
    m_pEdit = new RecordingEdit;
    m_pEdit->setSuggestionStrings(kWords);
    m_pEdit->resize(400, 300);
    m_pEdit->show();
    QApplication::setActiveWindow(m_pEdit);
    m_pEdit->setFocus();
    // Key handling and the popup depend on an active window. If this fails, Qt Test skips the test
    // function but still calls cleanup().
    QVERIFY(QTest::qWaitForWindowActive(m_pEdit, kHangGuardMs));
}

void TestPlainTextEdit::cleanup()
{
    delete m_pEdit;
    m_pEdit = nullptr;
}

void TestPlainTextEdit::popupFollowsTyping_data()
{
    QTest::addColumn<bool>("bSuggest");
    QTest::addColumn<QString>("strScript");
    QTest::addColumn<QString>("strText");
    QTest::addColumn<bool>("bVisible");
    QTest::addColumn<QString>("strPrefix");
    QTest::addColumn<int>("nRows");

    // One letter is too short to ask for suggestions: the completer is left untouched, with an
    // empty prefix and all five rows.
    QTest::newRow("one letter") << true << "a" << "a" << false << "" << 5;
    QTest::newRow("second letter opens") << true << "ab" << "ab" << true << "ab" << 2;
    // Control+Space opens the popup whatever the length of the word, so an empty word lists
    // everything.
    QTest::newRow("control space in empty word") << true << "\x01" << "" << true << "" << 5;
    QTest::newRow("control space after a space") << true << "x \x01" << "x " << true << "" << 5;
    QTest::newRow("control space, suggestions off") << false << "\x01" << "" << false << "" << 5;
    // Closing the popup does not update the completer: the prefix remains "abs" although the text
    // is back to "ab".
    QTest::newRow("backspace closes") << true << "abs\b" << "ab" << false << "abs" << 2;
    QTest::newRow("space closes") << true << "ab " << "ab " << false << "ab" << 2;
    QTest::newRow("end of word closes") << true << "ab(" << "ab(" << false << "ab" << 2;
    // With suggestions off the prefix is never set, unlike in the rows where the popup was open
    // and then closed.
    QTest::newRow("suggestions off") << false << "ab" << "ab" << false << "" << 5;
}

void TestPlainTextEdit::popupFollowsTyping()
{
    QFETCH(bool, bSuggest);
    QFETCH(QString, strScript);
    QFETCH(QString, strText);
    QFETCH(bool, bVisible);
    QFETCH(QString, strPrefix);
    QFETCH(int, nRows);
    m_pEdit->setSuggestionEnabled(bSuggest);
    type(m_pEdit, strScript);
    QCOMPARE(m_pEdit->toPlainText(), strText);
    QCompleter* pCompleter = m_pEdit->getCompleter();
    QCOMPARE(pCompleter->popup()->isVisible(), bVisible);
    QCOMPARE(pCompleter->completionPrefix(), strPrefix);
    // completionModel() is the filtered list, so this counts matches for the prefix and not the
    // words supplied.
    QCOMPARE(pCompleter->completionModel()->rowCount(), nRows);
}

void TestPlainTextEdit::keywordIsAnnouncedOnceAndMembersAreShown()
{
    const QStringList lsMembers = {"abs", "acos", "max"};
    m_pEdit->setValidKeywords({"Math"});
    // Plays the part of the editor's owner: it confirms the keyword and swaps the word list. The
    // direct connection runs it inside the emit, so the members are in place before the editor
    // goes on to show the popup.
    connect(m_pEdit, &MUPlainTextEdit::changeKeyword, this,
            [&](QString const& strKeyword) {
                m_pEdit->setCurrentKeyword(strKeyword);
                m_pEdit->setSuggestionStrings(strKeyword.isEmpty() ? kWords : lsMembers);
            },
            Qt::DirectConnection);
    QSignalSpy spy(m_pEdit, &MUPlainTextEdit::changeKeyword);
    QCompleter* pCompleter = m_pEdit->getCompleter();

    type(m_pEdit, "Math.");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Math"));
    QVERIFY(pCompleter->popup()->isVisible());
    QCOMPARE(pCompleter->completionModel()->rowCount(), 3);
    // With nothing typed after the dot the whole member list is shown, in the order given.
    QCOMPARE(pCompleter->completionModel()->index(2, 0).data().toString(), QStringLiteral("max"));

    type(m_pEdit, "a");
    // Typing on inside the same member access must not announce the keyword again; it just narrows
    // the list to "abs" and "acos".
    QCOMPARE(spy.count(), 1);
    QVERIFY(pCompleter->popup()->isVisible());
    QCOMPARE(pCompleter->completionPrefix(), QStringLiteral("a"));
    QCOMPARE(pCompleter->completionModel()->rowCount(), 2);

    type(m_pEdit, " x");
    // Leaving the member access is announced once, with an empty string, and the slot above then
    // restores the general words.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QString());
    QCOMPARE(m_pEdit->getSuggestionStrings(), kWords);
}

void TestPlainTextEdit::popupKeysGoToTheCompleterButBacktab()
{
    type(m_pEdit, "ab");
    QAbstractItemView* pPopup = m_pEdit->getCompleter()->popup();
    QVERIFY(pPopup->isVisible());
    for (int nKey : {Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter}) {
        // A new key event starts out accepted, so finding it unaccepted below proves that the
        // editor ignored it and left it to the completer.
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(m_pEdit, &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QString::number(nKey, 16)));
    }
    QCOMPARE(m_pEdit->toPlainText(), QStringLiteral("ab"));
    // The hook must not see these keys while the popup is open; Backtab is the exception.
    QVERIFY(m_pEdit->offered.isEmpty());

    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::sendEvent(m_pEdit, &backtab);
    QCOMPARE(m_pEdit->offered, QList<int>{Qt::Key_Backtab});

    // Through the popup, as the window system delivers keys while it is open:
    // Return picks the current row.
    type(m_pEdit, "s");
    QVERIFY(pPopup->isVisible());
    QTest::keyClick(pPopup, Qt::Key_Return);
    QVERIFY(!pPopup->isVisible());
    // Return is used up by the popup, so no line break may appear in the text.
    QCOMPARE(m_pEdit->toPlainText(), QStringLiteral("abs"));
}

void TestPlainTextEdit::controlSpaceReachesTheTextOnlyWithSuggestionsOff()
{
    // The base editor leaves Control+Space unaccepted; the popup takes it.
    for (bool bSuggest : {true, false}) {
        m_pEdit->setSuggestionEnabled(bSuggest);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, " ");
        QApplication::sendEvent(m_pEdit, &press);
        QCOMPARE(press.isAccepted(), bSuggest);
        QCOMPARE(m_pEdit->getCompleter()->popup()->isVisible(), bSuggest);
        // Closed by hand so that the second pass, with suggestions off, starts without a popup.
        m_pEdit->getCompleter()->popup()->hide();
    }
}

void TestPlainTextEdit::refusedKeyChangesNothing()
{
    type(m_pEdit, "ab");
    m_pEdit->refuseX = true;
    QCompleter* pCompleter = m_pEdit->getCompleter();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // Cleared first, because the event starts out accepted and the check below would pass without
    // the editor doing anything.
    press.ignore();
    QApplication::sendEvent(m_pEdit, &press);
    // A refused key counts as handled, so it goes no further, yet text, popup and prefix all stay
    // as they were.
    QVERIFY(press.isAccepted());
    QCOMPARE(m_pEdit->toPlainText(), QStringLiteral("ab"));
    QVERIFY(pCompleter->popup()->isVisible());
    QCOMPARE(pCompleter->completionPrefix(), QStringLiteral("ab"));
    // A refused Backspace would otherwise close the popup.
    m_pEdit->refuseX = false;
    // The same key, now allowed, gives "abx", which matches no word and closes the popup. So it
    // was the refusal that kept it open above.
    type(m_pEdit, "x");
    QCOMPARE(m_pEdit->toPlainText(), QStringLiteral("abx"));
    QVERIFY(!pCompleter->popup()->isVisible());
}

void TestPlainTextEdit::insertCompletionReplacesTheWord_data()
{
    QTest::addColumn<QString>("strText");
    QTest::addColumn<int>("nCursor");
    QTest::addColumn<QString>("strCompletion");
    QTest::addColumn<QString>("strResult");
    QTest::addColumn<int>("nPosition");
    QTest::addColumn<QString>("strSelected");

    // The cursor stands between "a" and "b", and the whole word is replaced, not just the part
    // before the cursor. "abs(" is 4 characters long, so the selected argument starts at 4.
    QTest::newRow("argument selected") << "ab" << 1 << "abs(x)" << "abs(x)" << 4 << "x";
    // With nothing between the brackets there is nothing to select, and the cursor waits between
    // them.
    QTest::newRow("empty brackets") << "no" << 2 << "now()" << "now()" << 4 << "";
    // The word begins after the dot: "ac" is replaced, "Math." and " + 1" stay, and the cursor
    // ends up behind "acos" at 5 + 4 = 9.
    QTest::newRow("plain word") << "Math.ac + 1" << 7 << "acos" << "Math.acos + 1" << 9 << "";
    // No word has been started after the dot, so the completion is simply added. All arguments are
    // selected together, commas included.
    QTest::newRow("after a dot") << "Math." << 5 << "max(a, b)" << "Math.max(a, b)" << 9 << "a, b";
}

void TestPlainTextEdit::insertCompletionReplacesTheWord()
{
    QFETCH(QString, strText);
    QFETCH(int, nCursor);
    QFETCH(QString, strCompletion);
    QFETCH(QString, strResult);
    QFETCH(int, nPosition);
    QFETCH(QString, strSelected);
    m_pEdit->setPlainText(strText);
    QTextCursor cursor = m_pEdit->textCursor();
    cursor.setPosition(nCursor);
    m_pEdit->setTextCursor(cursor);
    // Called by name through the meta-object system, so a renamed method or changed parameter type
    // fails here at run time and not when compiling.
    QVERIFY(QMetaObject::invokeMethod(m_pEdit, "insertCompletion", Q_ARG(QString, strCompletion)));
    QCOMPARE(m_pEdit->toPlainText(), strResult);
    QCOMPARE(m_pEdit->textCursor().selectedText(), strSelected);
    // Without a selection, selectionStart() is the cursor position, so one column serves both
    // kinds of row.
    QCOMPARE(m_pEdit->textCursor().selectionStart(), nPosition);
}

MUREL_TEST(TestPlainTextEdit)
#include "tst_muplaintextedit.moc"
