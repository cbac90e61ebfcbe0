/*
 * Shows an HTML fragment in a modified plain-text editor and hands back the edited text.
 * MUHtmlEdit replaces the handling of Return and, for some selections, Tab; other keys keep the
 * behaviour of QPlainTextEdit. The dialog ties its OK button to the document's undo state, so a
 * caller fills it with setContent, runs it and reads getContent afterwards.
 */
#include "editors/muhtmleditdialog.h"

#include "editors/muhtmlsyntaxhighlighter.h"
#include "editors/mulineindent.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

MUHtmlEdit::MUHtmlEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::NoWrap);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Return is fully handled here, while Tab reaches the base class whenever indentSelectedLines
// reports that it did nothing.
void MUHtmlEdit::keyPressEvent(QKeyEvent* event)
{
    // Modifiers are not looked at: Shift+Return breaks the line like Return.
    switch (event->key()) {
    case Qt::Key_Return:
        insertIndentedLineBreak();
        event->accept();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (indentSelectedLines(this, event->key() == Qt::Key_Backtab)) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MUHtmlEdit::insertIndentedLineBreak()
{
    QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    const QTextBlock block = document()->findBlock(nStart);
    const int nColumn = nStart - block.position();
    const QString strLine = block.text();
    int nTabs = 0;
    // Counts tabs up to the cursor only, so a break inside the indentation does not add to it: in
    // a line starting with two tabs, column 1 gives one tab and column 5 gives two. The
    // selection's start decides, because insertText replaces the selection.
    while (nTabs < nColumn && nTabs < strLine.size() && strLine.at(nTabs) == QLatin1Char('\t'))
        ++nTabs;
    cursor.insertText(QLatin1Char('\n') + QString(nTabs, QLatin1Char('\t')));
    setTextCursor(cursor);
}

MUHtmlEditDialog::MUHtmlEditDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags & ~Qt::WindowMinimizeButtonHint)
    , m_pEditor(new MUHtmlEdit(this))
{
    setWindowTitle(tr("Edit HTML"));
    m_pEditor->setObjectName(QStringLiteral("m_pEditor"));
    m_pEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Four widths of "w", measured once with the font set at this moment.
    m_pEditor->setTabStopDistance(4 * m_pEditor->fontMetrics().horizontalAdvance(QLatin1Char('w')));
    // Owned by the editor's document.
    new MUHtmlSyntaxHighlighter(m_pEditor->document());

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    pButtons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPushButton* pOk = pButtons->button(QDialogButtonBox::Ok);
    // Nothing has been edited yet; the undoAvailable connection below enables the button, and
    // disables it again once all edits are undone.
    pOk->setEnabled(false);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pEditor);
    auto* pButtonRow = new QHBoxLayout();
    pButtonRow->setContentsMargins(6, 6, 6, 6);
    pButtonRow->addWidget(pButtons);
    pLayout->addLayout(pButtonRow);

    connect(m_pEditor, &QPlainTextEdit::undoAvailable, pOk, &QPushButton::setEnabled);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MUHtmlEditDialog::setContent(const QString& html)
{
    m_pEditor->setPlainText(html);
    // The history is gone with the old text; so is the edit OK stands for.
    if (auto* pButtons = findChild<QDialogButtonBox*>())
        pButtons->button(QDialogButtonBox::Ok)->setEnabled(m_pEditor->document()->isUndoAvailable());
}

QString MUHtmlEditDialog::getContent() const
{
    // The raw text: toPlainText() would turn no-break spaces into spaces
    // and line separators into line breaks, changing the author's markup.
    QString str = m_pEditor->document()->toRawText();
    str.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // isSpace() is also true for the no-break space and the line separator, so both are excluded
    // by hand to survive at the ends.
    const auto isStray = [](QChar c) { return c.isSpace() && c != QChar::Nbsp && c != QChar::LineSeparator; };
    int nFrom = 0;
    int nTo = str.size();
    // For two blanks, a line break, "<p>a</p>" and a line break, nFrom stops at 3 and nTo at 11,
    // which leaves the 8 characters of markup. In a text of white space alone nFrom meets nTo and
    // the result is empty.
    while (nFrom < nTo && isStray(str.at(nFrom)))
        ++nFrom;
    while (nTo > nFrom && isStray(str.at(nTo - 1)))
        --nTo;
    return str.mid(nFrom, nTo - nFrom);
}
