#include "editors/mulineindent.h"

#include <QPlainTextEdit>
#include <QTextBlock>

bool indentSelectedLines(QPlainTextEdit* pEdit, bool bUnindent)
{
    QTextCursor cursor = pEdit->textCursor();
    QTextDocument* pDocument = pEdit->document();
    if (!cursor.hasSelection()) {
        if (!bUnindent)
            return false; // a tab is typed
        if (!cursor.atBlockStart() && pDocument->characterAt(cursor.position() - 1) == QLatin1Char('\t'))
            cursor.deletePreviousChar();
        return true;
    }
    const QTextBlock first = pDocument->findBlock(cursor.selectionStart());
    const QTextBlock last = pDocument->findBlock(cursor.selectionEnd());
    if (first == last)
        return false;

    // Block handles do not survive the replacement; positions do.
    const int nStart = first.position();
    cursor.setPosition(nStart);
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    // selectedText, unlike the selection's plain text, keeps no-break spaces
    // and line separators; only block ends become U+2029.
    QStringList lsLines = cursor.selectedText().split(QChar::ParagraphSeparator);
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
    cursor.setPosition(nStart);
    cursor.setPosition(nStart + strResult.size(), QTextCursor::KeepAnchor);
    pEdit->setTextCursor(cursor);
    return true;
}
