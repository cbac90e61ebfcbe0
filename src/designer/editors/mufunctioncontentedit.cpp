/*
 * Lets the user edit one JavaScript function as text while refusing changes that would break its
 * header or closing line. Decisions start from shape(), which measures the document afresh, and
 * compare the selection with the name, the parameters and the body. Keys are filtered in
 * canAcceptKeyEvent, pastes in insertFromMimeData and drags in dragMoveEvent, while canInsertText
 * is the shared test for replacing or removing the selection. Where a selection runs over an edge
 * of the body, crossesBody notices it and bodyPart trims it, so that deletion, cut and Tab act on
 * body text alone.
 */
#include "editors/mufunctioncontentedit.h"

#include "editors/mucodeeditactions.h"
#include "editors/muscripthighlighter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>

namespace {

// The name starts after "function ".
constexpr int kNameColumn = 9;

// These keys move the cursor and leave the text alone, so canAcceptKeyEvent passes them before it
// looks at any position.
bool isNavigationKey(int nKey)
{
    switch (nKey) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Qt's key codes from 32 to 126 match the ASCII characters, and a letter has the code of its
// capital. Callers therefore insert pEvent->text(), which carries the case really typed.
bool isPrintableKey(int nKey)
{
    return nKey >= 32 && nKey <= 126;
}

// The function editor's own actions, beside the shared ones.
const QVector<MUActionCodeEdit::ActionRow> kFunctionRows = {
    {MUFunctionContentEdit::EditName, QT_TRANSLATE_NOOP("MUFunctionContentEdit", "Edit Name"), "edit_text",
     QKeySequence::UnknownKey, false},
    {MUFunctionContentEdit::ClearContent, QT_TRANSLATE_NOOP("MUFunctionContentEdit", "Clear Content"), "delete",
     QKeySequence::UnknownKey, false},
};

} // namespace

// Positions of the function's parts, read from the document each time.
struct MUFunctionContentEdit::Shape {
    // For "function add(a, b) {", "return a;" and "}" the values are p = 12, q = 17, B = 21 and C
    // = 31. C - 1 = 30 is then the end of the last body line, just before its line break. An edit
    // makes these offsets stale, so a Shape must not be kept across one.
    QString header;
    int p = 0; // first "(" (the header's length when there is none)
    int q = -1; // first ")"
    int B = 0; // start of the second line
    int C = 0; // start of the last line
};

MUFunctionContentEdit::MUFunctionContentEdit(QWidget* parent)
    : MUActionCodeEdit(parent)
    , m_nameValidator(QStringLiteral("^$|^[_$a-zA-Z][_$a-zA-Z0-9]*$"), Qt::CaseSensitive, QRegExp::RegExp)
{
    setHighlighter(new MUScriptHighlighter(document()));

    // The actions must exist before the connects and the menu below take them out of m_mapActions.
    createActions("MUFunctionContentEdit", kFunctionRows);
    connect(m_mapActions[Cut], &QAction::triggered, this, &MUFunctionContentEdit::onCut);
    connect(m_mapActions[EditName], &QAction::triggered, this, &MUFunctionContentEdit::selectFunctionName);
    connect(m_mapActions[ClearContent], &QAction::triggered, this, &MUFunctionContentEdit::clearFunctionContent);
    updateSettingActions();

    m_pContextMenu = new QMenu(this);
    m_pContextMenu->setObjectName(QStringLiteral("functionContextMenu"));
    m_pContextMenu->addAction(m_mapActions[Undo]);
    m_pContextMenu->addAction(m_mapActions[Redo]);
    m_pContextMenu->addSeparator();
    QMenu* pFunction = m_pContextMenu->addMenu(tr("Function"));
    pFunction->addAction(m_mapActions[EditName]);
    pFunction->addAction(m_mapActions[ClearContent]);
    m_pContextMenu->addSeparator();
    addSharedMenuTail("MUFunctionContentEdit");

    followEditState();
}

MUFunctionContentEdit::Shape MUFunctionContentEdit::shape() const
{
    Shape s;
    const QTextBlock first = document()->firstBlock();
    s.header = first.text();
    s.p = s.header.indexOf(QLatin1Char('('));
    if (s.p < 0)
        s.p = s.header.size();
    s.q = s.header.indexOf(QLatin1Char(')'));
    // A block's length counts its line break, so the sum lands on the first character of the
    // second line: 0 + 21 for a header of 20 characters.
    s.B = first.position() + first.length();
    s.C = document()->lastBlock().position();
    return s;
}

bool MUFunctionContentEdit::crossesBody(int nStart, int nEnd, Shape const& s) const
{
    // True when the selection contains the line break after the header or the one before the
    // closing line. With B = 21 and C = 31, 13 to 25 crosses, but 21 to 30, the whole body, does
    // not.
    return (nStart < s.B && s.B <= nEnd) || (nStart < s.C && s.C <= nEnd);
}

QPair<int, int> MUFunctionContentEdit::bodyPart(int nStart, int nEnd, Shape const& s) const
{
    // With B = 21 and C = 31, a selection from 13 to 25 is cut to 21 to 25, and one from 25 to 32
    // to 25 to 30. The end stops at C - 1 so that the closing line keeps its own line.
    const int nFrom = std::max(nStart, s.B);
    const int nTo = nEnd < s.C ? nEnd : s.C - 1;
    // Without a body line there is no part to take.
    return {nFrom, std::max(nFrom, nTo)};
}

QString MUFunctionContentEdit::getFunctionName() const
{
    const Shape s = shape();
    return s.header.mid(kNameColumn, s.p - kNameColumn);
}

QStringList MUFunctionContentEdit::getFunctionParams() const
{
    const Shape s = shape();
    // Covers a header without "(", where p is the header's length, and one whose ")" is absent (q
    // is -1) or stands before the "(".
    if (s.p >= s.header.size() || s.q < s.p)
        return {};
    QStringList lsParams;
    for (const QString& strPart : s.header.mid(s.p + 1, s.q - s.p - 1).split(QLatin1Char(','))) {
        const QString strName = strPart.trimmed();
        if (!strName.isEmpty())
            lsParams << strName;
    }
    return lsParams;
}

QString MUFunctionContentEdit::getFunctionContent() const
{
    QStringList lsLines;
    const QTextBlock last = document()->lastBlock();
    // Starts at the second line and stops before the last, so a text of one or two lines gives an
    // empty string. A body of one empty line gives the same result; callers cannot tell them
    // apart.
    for (QTextBlock block = document()->firstBlock().next(); block.isValid() && block != last; block = block.next())
        lsLines << block.text();
    return lsLines.join(QLatin1Char('\n'));
}

void MUFunctionContentEdit::appendToContent(QString const& strText)
{
    const Shape s = shape();
    QTextCursor cursor = textCursor();
    // C - 1 is the end of the last body line, where the text is added as given, with no line break
    // put in between. For "function f() {" and "}" both B and C are 15, so the insertion falls at
    // 14, the end of the header.
    cursor.setPosition(s.C - 1);
    // Two lines only: the text gets a body line of its own rather than
    // joining the header.
    cursor.insertText(s.B == s.C ? QLatin1Char('\n') + strText : strText);
    setTextCursor(cursor);
}

bool MUFunctionContentEdit::isValidFunctionName(QString const& strName) const
{
    // The pattern has a branch for the empty text because the name is checked after each key:
    // without it the last letter could not be deleted to type a new name.
    return m_nameValidator.exactMatch(strName);
}

bool MUFunctionContentEdit::isValidParameters(QString const& strParams) const
{
    if (!strParams.contains(QLatin1Char(','))) {
        const QString strName = strParams.trimmed();
        return strName.isEmpty() || isValidFunctionName(strName);
    }
    // Empty parts pass, since typing "a, b" goes through "a," on the way. A blank inside a part
    // does not: "a b" is refused.
    for (const QString& strPart : strParams.split(QLatin1Char(','))) {
        if (!isValidFunctionName(strPart.trimmed()))
            return false;
    }
    return true;
}

bool MUFunctionContentEdit::canInsertText(QString const& strText) const
{
    const Shape s = shape();
    const QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    const int nEnd = cursor.selectionEnd();
    // The end must stay below C: a selection that takes in the line break at C - 1 would pull the
    // closing line up into the body. Inside these limits any text is accepted.
    if (s.B <= nStart && nEnd < s.C)
        return true;
    // An empty text stands for a removal. It may cross the edges because removeSelectedText trims
    // the selection to the body; inserted text gets no such trimming and falls through to the
    // checks below.
    if (strText.isEmpty() && nStart < nEnd && crossesBody(nStart, nEnd, s))
        return true;
    if (kNameColumn <= nStart && nEnd <= s.p) {
        QString strName = s.header.mid(kNameColumn, s.p - kNameColumn);
        // The edit is tried on a copy and the result is judged as a whole. With the name "add" at
        // column 9, replacing 10 to 11 by "x" gives "axd", which passes.
        strName.replace(nStart - kNameColumn, nEnd - nStart, strText);
        return isValidFunctionName(strName);
    }
    if (s.p < nStart && nEnd <= s.q && m_bAllowEditParams) {
        QString strParams = s.header.mid(s.p + 1, s.q - s.p - 1);
        strParams.replace(nStart - s.p - 1, nEnd - nStart, strText);
        return isValidParameters(strParams);
    }
    return false;
}

void MUFunctionContentEdit::selectFunctionName()
{
    const Shape s = shape();
    QTextCursor cursor = textCursor();
    // Both bounds are clamped: the start never passes the end of a short header, and the end never
    // lies before the start when "(" comes earlier than column 9.
    cursor.setPosition(std::min(kNameColumn, s.header.size()));
    cursor.setPosition(std::max(cursor.position(), s.p), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MUFunctionContentEdit::selectFunctionContent()
{
    const Shape s = shape();
    QTextCursor cursor = textCursor();
    // With no body line C - 1 lies before B, so the cursor is just placed at the header's end. The
    // max covers a document of a single line, where C is 0.
    if (s.C - 1 < s.B) {
        cursor.setPosition(std::max(0, s.C - 1));
    } else {
        cursor.setPosition(s.B);
        cursor.setPosition(s.C - 1, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

void MUFunctionContentEdit::clearFunctionContent()
{
    selectFunctionContent();
    removeSelectedText();
}

QString MUFunctionContentEdit::removeSelectedText()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return QString();
    const Shape s = shape();
    const int nStart = cursor.selectionStart();
    const int nEnd = cursor.selectionEnd();
    // Has to come before the canInsertText check, which also says yes to a crossing removal; the
    // base class would then delete the whole selection, header text included.
    if (crossesBody(nStart, nEnd, s)) {
        const QPair<int, int> part = bodyPart(nStart, nEnd, s);
        cursor.setPosition(part.first);
        cursor.setPosition(part.second, QTextCursor::KeepAnchor);
        const QString strText = cursor.selectedText();
        cursor.removeSelectedText();
        setTextCursor(cursor);
        return strText;
    }
    // The slot is public: "function", the brackets and the closing line
    // stay even when the caller did not check first.
    if (!canInsertText(QString()))
        return QString();
    return MUCodeEdit::removeSelectedText();
}

void MUFunctionContentEdit::onCut()
{
    const QString strText = removeSelectedText();
    // A refused or empty removal leaves the clipboard as it was.
    if (!strText.isEmpty())
        QApplication::clipboard()->setText(strText);
}

bool MUFunctionContentEdit::acceptNameKey(QKeyEvent* pEvent, int nStart, int nEnd, Shape const& s) const
{
    const int nKey = pEvent->key();
    const bool bControl = pEvent->modifiers() & Qt::ControlModifier;
    const bool bSelection = nStart != nEnd;
    const QString strName = s.header.mid(kNameColumn, s.p - kNameColumn);
    const int nColumn = nStart - kNameColumn;
    // Cutting is judged by the name that would remain: cutting "a" from "a1" leaves "1" and is
    // refused.
    if (nKey == Qt::Key_Cut || (bControl && nKey == Qt::Key_X))
        return canInsertText(QString());
    if (nKey == Qt::Key_Paste || (bControl && nKey == Qt::Key_V))
        return true; // the pasted text is checked in insertFromMimeData
    if (isPrintableKey(nKey))
        return isValidFunctionName(QString(strName).insert(nColumn, pEvent->text()));
    if ((nKey == Qt::Key_Backspace || nKey == Qt::Key_Delete) && bSelection)
        return canInsertText(QString());
    // At column 9 Backspace would eat the blank after "function". Elsewhere the rest must still be
    // a name: in "a1" with the cursor after "a", removing index 0 leaves "1", so the key is
    // refused.
    if (nKey == Qt::Key_Backspace)
        return nStart != kNameColumn && isValidFunctionName(QString(strName).remove(nColumn - 1, 1));
    // With the cursor at p, Delete would take the "(" itself.
    if (nKey == Qt::Key_Delete)
        return nStart != s.p && isValidFunctionName(QString(strName).remove(nColumn, 1));
    return false;
}

bool MUFunctionContentEdit::acceptParamKey(QKeyEvent* pEvent, int nStart, int nEnd, Shape const& s) const
{
    if (!m_bAllowEditParams)
        return false;
    const int nKey = pEvent->key();
    const bool bControl = pEvent->modifiers() & Qt::ControlModifier;
    const bool bSelection = nStart != nEnd;
    const QString strParams = s.header.mid(s.p + 1, s.q - s.p - 1);
    const int nColumn = nStart - s.p - 1;
    // A paste needs no check here, as insertFromMimeData tests the actual text against the
    // parameter list.
    if (nKey == Qt::Key_Cut || nKey == Qt::Key_Paste || (bControl && (nKey == Qt::Key_X || nKey == Qt::Key_V)))
        return true;
    if (isPrintableKey(nKey))
        return isValidParameters(QString(strParams).insert(nColumn, pEvent->text()));
    if ((nKey == Qt::Key_Backspace || nKey == Qt::Key_Delete) && bSelection)
        return canInsertText(QString());
    if (nKey == Qt::Key_Backspace)
        return nStart != s.p + 1 && isValidParameters(QString(strParams).remove(nColumn - 1, 1));
    // At q the key would take the ")". For "a, b" with the cursor before the comma, nColumn is 1
    // and the rest is "a b", so Delete is refused; for "a,b" the rest is "ab" and it passes.
    if (nKey == Qt::Key_Delete)
        return nStart != s.q && isValidParameters(QString(strParams).remove(nColumn, 1));
    return false;
}

bool MUFunctionContentEdit::canAcceptKeyEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    if (isNavigationKey(nKey))
        return true;
    // Select all, copy, redo and undo are let through wherever the cursor stands.
    if ((pEvent->modifiers() & Qt::ControlModifier)
        && (nKey == Qt::Key_A || nKey == Qt::Key_C || nKey == Qt::Key_Y || nKey == Qt::Key_Z))
        return true;

    const Shape s = shape();
    const QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    const int nEnd = cursor.selectionEnd();
    const bool bSelection = nStart != nEnd;
    if (nStart >= s.B && nEnd < s.C) {
        // Neither the first body line joins the header nor the last the
        // closing line.
        if (!bSelection && nKey == Qt::Key_Backspace && nStart == s.B)
            return false;
        if (!bSelection && nKey == Qt::Key_Delete && nStart == s.C - 1)
            return false;
        return true;
    }
    if (kNameColumn <= nStart && nEnd <= s.p)
        return acceptNameKey(pEvent, nStart, nEnd, s);
    if (s.p < nStart && nEnd <= s.q)
        return acceptParamKey(pEvent, nStart, nEnd, s);
    // Outside the editable parts a bare cursor may only break the line at the header's end or
    // right before the closing line. Both open a line in the body, which a function of two lines
    // does not have yet.
    if (!bSelection)
        return nKey == Qt::Key_Return && (nStart == s.B - 1 || nStart == s.C);
    switch (nKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // These keys are allowed on a crossing selection because processTabKey and
        // processDeleteKey narrow it to the body first. A typed character would replace all of it,
        // so it is refused.
        return crossesBody(nStart, nEnd, s);
    default:
        return false;
    }
}

bool MUFunctionContentEdit::processDeleteKey(int)
{
    const QTextCursor cursor = textCursor();
    // Takes over just the crossing case and reports it as handled; false leaves other deletions to
    // the caller.
    if (!cursor.hasSelection() || !crossesBody(cursor.selectionStart(), cursor.selectionEnd(), shape()))
        return false;
    removeSelectedText();
    return true;
}

bool MUFunctionContentEdit::processTabKey(int nKey)
{
    QTextCursor cursor = textCursor();
    const Shape s = shape();
    if (cursor.hasSelection() && crossesBody(cursor.selectionStart(), cursor.selectionEnd(), s)) {
        // The part is worked out before the cursor moves, since setPosition changes the very
        // selection it is read from. The base class then sees a selection without header or
        // closing line.
        const QPair<int, int> part = bodyPart(cursor.selectionStart(), cursor.selectionEnd(), s);
        cursor.setPosition(part.first);
        cursor.setPosition(part.second, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    return MUCodeEdit::processTabKey(nKey);
}

void MUFunctionContentEdit::updateActions()
{
    // Passes on both answers for the present selection: whether it may be removed, and a test for
    // whether a given text may replace it.
    updateEditState(canInsertText(QString()), [this](QString const& strText) { return canInsertText(strText); });
}

void MUFunctionContentEdit::dragMoveEvent(QDragMoveEvent* pEvent)
{
    const QMimeData* pData = pEvent->mimeData();
    if (!pData || !pData->hasText()) {
        pEvent->ignore();
        return;
    }
    const QTextCursor cursor = cursorForPosition(pEvent->pos());
    const QTextBlock block = cursor.block();
    if (block == document()->firstBlock()) {
        // Only the name takes drops in the header, and only a valid one.
        const Shape s = shape();
        // The test uses the place under the mouse, not the text cursor, so canInsertText cannot
        // serve here. With the name "add", dropping "2" at column 9 would make "2add" and is
        // refused, while column 12 gives "add2".
        const int nColumn = cursor.positionInBlock();
        const QString strName = s.header.mid(kNameColumn, s.p - kNameColumn);
        if (nColumn < kNameColumn || nColumn > s.p
            || !isValidFunctionName(QString(strName).insert(nColumn - kNameColumn, pData->text()))) {
            pEvent->ignore();
            return;
        }
    } else if (block == document()->lastBlock()) {
        pEvent->ignore();
        return;
    }
    MUCodeEdit::dragMoveEvent(pEvent);
}

void MUFunctionContentEdit::insertFromMimeData(QMimeData const* pSource)
{
    if (!pSource || !pSource->hasText())
        return;
    const QString strText = pSource->text();
    // The text is taken whole or not at all; nothing is trimmed to make it fit.
    if (!canInsertText(strText))
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(strText);
    setTextCursor(cursor);
    ensureCursorVisible();
}
