#include "widgets/muhtmleditdialog.h"

#include "editors/muhtmlsyntaxhighlighter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

MUHtmlEdit::MUHtmlEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::NoWrap);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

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
        if (indentSelectedLines(event->key() == Qt::Key_Backtab)) {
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
    while (nTabs < nColumn && nTabs < strLine.size() && strLine.at(nTabs) == QLatin1Char('\t'))
        ++nTabs;
    cursor.insertText(QLatin1Char('\n') + QString(nTabs, QLatin1Char('\t')));
    setTextCursor(cursor);
}

bool MUHtmlEdit::indentSelectedLines(bool bUnindent)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        if (!bUnindent)
            return false; // a tab is typed
        const int nPos = cursor.position();
        if (!cursor.atBlockStart() && document()->characterAt(nPos - 1) == QLatin1Char('\t'))
            cursor.deletePreviousChar();
        return true;
    }
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    if (first == last)
        return false;

    const int nFrom = first.position();
    cursor.setPosition(nFrom);
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    QStringList lsLines = cursor.selection().toPlainText().split(QLatin1Char('\n'));
    for (QString& strLine : lsLines) {
        if (bUnindent) {
            if (strLine.startsWith(QLatin1Char('\t')))
                strLine.remove(0, 1);
        } else if (!strLine.isEmpty()) {
            strLine.prepend(QLatin1Char('\t'));
        }
    }
    const QString strResult = lsLines.join(QLatin1Char('\n'));
    cursor.insertText(strResult);
    cursor.setPosition(nFrom);
    cursor.setPosition(nFrom + strResult.size(), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return true;
}

MUHtmlEditDialog::MUHtmlEditDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags & ~Qt::WindowMinimizeButtonHint)
    , m_pEditor(new MUHtmlEdit(this))
{
    setWindowTitle(tr("Edit HTML"));
    m_pEditor->setObjectName(QStringLiteral("m_pEditor"));
    m_pEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pEditor->setTabStopDistance(4 * m_pEditor->fontMetrics().horizontalAdvance(QLatin1Char('w')));
    // Owned by the editor's document.
    new MUHtmlSyntaxHighlighter(m_pEditor->document());

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->setObjectName(QStringLiteral("buttonBox"));
    pButtons->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QPushButton* pOk = pButtons->button(QDialogButtonBox::Ok);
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
    return m_pEditor->toPlainText().trimmed();
}
