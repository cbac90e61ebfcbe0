/*
 * Runs word completion on top of a plain text editor. A key press first passes the hooks and the
 * open popup, then changes the text, and only then are the prefix and the keyword in front of the
 * cursor read back to decide whether the popup opens, narrows or hides. The current keyword is
 * never assigned here: the host sets it while changeKeyword is being emitted, and updatePopup,
 * which runs next, relies on that answer.
 */
#include "editors/muplaintextedit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace {

// Characters that end a word: typing one closes the popup.
const QString kEndOfWord = QStringLiteral("~!@#$%^&*()_+{}|:<>?,./;'[]\\-=\"");

// Keys that indent, delete or break a line rather than type a character.
bool isEditingKey(int nKey)
{
    switch (nKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

bool closesPopup(int nKey)
{
    return isEditingKey(nKey) || nKey == Qt::Key_Space;
}

// Keys an editor may handle itself (processSpecialKey).
bool isSpecialKey(int nKey)
{
    return isEditingKey(nKey) || nKey == Qt::Key_Slash;
}

} // namespace

MUPlainTextEdit::MUPlainTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_pCompleter = new QCompleter(new QStringListModel(this), this);
    m_pCompleter->setCompletionMode(QCompleter::PopupCompletion);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setWidget(this);
    connect(m_pCompleter, QOverload<QString const&>::of(&QCompleter::activated), this,
            &MUPlainTextEdit::insertCompletion);
}

MUPlainTextEdit::~MUPlainTextEdit() = default;

QStringList MUPlainTextEdit::getSuggestionStrings() const
{
    // getCompleter lets callers swap the completer's model. With one that is no string list, this
    // returns an empty list and setSuggestionStrings does nothing.
    auto* pModel = qobject_cast<QStringListModel*>(m_pCompleter->model());
    return pModel ? pModel->stringList() : QStringList();
}

void MUPlainTextEdit::setSuggestionStrings(QStringList const& lsStrings)
{
    if (auto* pModel = qobject_cast<QStringListModel*>(m_pCompleter->model()))
        pModel->setStringList(lsStrings);
}

bool MUPlainTextEdit::isValidKeyword(QString const& strKeyword) const
{
    return m_lsValidKeywords.contains(strKeyword, Qt::CaseSensitive);
}

void MUPlainTextEdit::setSuggestionEnabled(bool bEnabled)
{
    m_bSuggestionEnabled = bEnabled;
    updateSettingActions();
}

QString MUPlainTextEdit::prefixUnderCursor() const
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfWord, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// With the cursor after "list.pu", the prefix is "pu": the cursor goes two characters left,
// selects the "." before them, then steps from the front of the dot to the previous word start and
// returns "list". Without a dot there, or at the start of the text, the result is empty.
QString MUPlainTextEdit::getKeywordUnderCursor() const
{
    const QString strPrefix = prefixUnderCursor();
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, strPrefix.size());
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor);
    if (cursor.selectedText() != QLatin1String("."))
        return QString();
    cursor.setPosition(cursor.selectionStart());
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    return cursor.selectedText().remove(QLatin1Char('.'));
}

QString MUPlainTextEdit::removeSelectedText()
{
    QTextCursor cursor = textCursor();
    const QString strText = cursor.selectedText();
    cursor.removeSelectedText();
    setTextCursor(cursor);
    return strText;
}

bool MUPlainTextEdit::canAcceptKeyEvent(QKeyEvent*)
{
    return true;
}

bool MUPlainTextEdit::processSpecialKey(int)
{
    return false;
}

void MUPlainTextEdit::updateSettingActions()
{
}

void MUPlainTextEdit::focusInEvent(QFocusEvent* pEvent)
{
    // The completer can be pointed at another widget through getCompleter. Focus brings it back
    // here; until then insertCompletion ignores its picks.
    m_pCompleter->setWidget(this);
    QPlainTextEdit::focusInEvent(pEvent);
}

void MUPlainTextEdit::showPopup()
{
    QRect rect = cursorRect();
    QAbstractItemView* pPopup = m_pCompleter->popup();
    rect.setWidth(pPopup->sizeHintForColumn(0) + pPopup->verticalScrollBar()->sizeHint().width());
    m_pCompleter->complete(rect);
}

// The order matters: a refused key stops first, keys meant for the open popup go back to it, the
// shortcut comes next, and the text changes last. Everything after the base call reads the text as
// the key left it.
void MUPlainTextEdit::keyPressEvent(QKeyEvent* pEvent)
{
    if (!canAcceptKeyEvent(pEvent)) {
        pEvent->accept();
        return;
    }
    const int nKey = pEvent->key();
    if (m_bSuggestionEnabled && m_pCompleter->popup()->isVisible()) {
        switch (nKey) {
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The completer's filter on the popup picks or closes.
            pEvent->ignore();
            return;
        default:
            break;
        }
    }
    // Ctrl+Space and Ctrl+E open the list for whatever prefix there is, even an empty one, so the
    // two-character minimum of updatePopup does not apply.
    if (m_bSuggestionEnabled && (pEvent->modifiers() & Qt::ControlModifier)
        && (nKey == Qt::Key_Space || nKey == Qt::Key_E)) {
        m_pCompleter->setCompletionPrefix(prefixUnderCursor());
        showPopup();
        pEvent->accept();
        return;
    }
    if (isSpecialKey(nKey) && processSpecialKey(nKey))
        pEvent->accept();
    else
        QPlainTextEdit::keyPressEvent(pEvent);

    if (!m_bSuggestionEnabled)
        return;
    // Ctrl or Shift pressed without producing text leaves the keyword and the popup as they are.
    const bool bCtrlOrShift = pEvent->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (bCtrlOrShift && pEvent->text().isEmpty())
        return;

    const QString strKeyword = getKeywordUnderCursor();
    if (isValidKeyword(strKeyword)) {
        if (strKeyword != m_strCurrentKeyword)
            emit changeKeyword(strKeyword);
    } else if (!m_strCurrentKeyword.isEmpty()) {
        // Leaving a keyword is announced with an empty string, and again on later keys until the
        // host clears the current keyword.
        emit changeKeyword(QString());
    }
    updatePopup(pEvent);
}

void MUPlainTextEdit::updatePopup(QKeyEvent* pEvent)
{
    QAbstractItemView* pPopup = m_pCompleter->popup();
    const Qt::KeyboardModifiers mods = pEvent->modifiers();
    const bool bOtherModifier = mods != Qt::NoModifier && !(mods & Qt::ShiftModifier);
    const QString strText = pEvent->text();
    // The period is exempt although it is in kEndOfWord, since it is the key that opens a member
    // list. The emptiness test must come before back(), which needs at least one character.
    const bool bEndOfWord = pEvent->key() != Qt::Key_Period && !strText.isEmpty()
        && kEndOfWord.contains(strText.back());
    if (closesPopup(pEvent->key()) || bOtherModifier || strText.isEmpty() || bEndOfWord) {
        pPopup->hide();
        return;
    }
    const QString strPrefix = prefixUnderCursor();
    if (m_strCurrentKeyword.isEmpty()) {
        // Outside a keyword one typed letter is too little: "s" hides the popup, "su" opens it.
        if (strPrefix.size() < 2) {
            pPopup->hide();
            return;
        }
        if (strPrefix != m_pCompleter->completionPrefix()) {
            m_pCompleter->setCompletionPrefix(strPrefix);
            pPopup->setCurrentIndex(m_pCompleter->completionModel()->index(0, 0));
        }
    } else if (strPrefix.isEmpty() || strPrefix != m_pCompleter->completionPrefix()) {
        // After "list." the prefix is empty and all members are offered. The empty case is
        // refreshed even when the prefix has not changed, because the list behind it may have.
        // Making the first row current lets Return pick it.
        m_pCompleter->setCompletionPrefix(strPrefix);
        pPopup->setCurrentIndex(m_pCompleter->completionModel()->index(0, 0));
    }
    showPopup();
}

void MUPlainTextEdit::insertCompletion(QString strCompletion)
{
    if (m_pCompleter->widget() != this)
        return;
    QTextCursor cursor = textCursor();
    // The whole word is replaced, including the part behind the cursor, not just the typed prefix.
    cursor.movePosition(QTextCursor::StartOfWord);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    cursor.insertText(strCompletion);
    const int nOpen = strCompletion.indexOf(QLatin1Char('('));
    if (nOpen >= 0 && strCompletion.contains(QLatin1Char(')'))) {
        cursor.movePosition(QTextCursor::Left);
        // Selects the arguments for overtyping, counting on ")" being the last character. For
        // "substr(a, b)" the size is 12 and nOpen is 6, so 4 characters, "a, b", are selected; for
        // "trim()" the result is 0 and the cursor just stays between the parentheses.
        const int nSelect = strCompletion.size() - 2 - nOpen;
        if (nSelect > 0)
            cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, nSelect);
    }
    setTextCursor(cursor);
}
