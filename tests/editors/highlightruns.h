#pragma once

#include <QColor>
#include <algorithm>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVector>

// What a highlighter left on a line, written as runs of equal formats:
// "first-last colour" (an italic run adds " i"), joined with "|";
// characters without a foreground are left out.
inline QString highlightRuns(QTextBlock const& block)
{
    const int nLength = block.text().size();
    QVector<QString> vecChars(nLength);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (!range.format.hasProperty(QTextFormat::ForegroundBrush))
            continue;
        QString strLook = range.format.foreground().color().name();
        if (range.format.fontItalic())
            strLook += QStringLiteral(" i");
        for (int i = std::max(0, range.start); i < std::min(nLength, range.start + range.length); ++i)
            vecChars[i] = strLook;
    }
    QStringList lsRuns;
    for (int i = 0; i < nLength;) {
        int j = i;
        while (j + 1 < nLength && vecChars[j + 1] == vecChars[i])
            ++j;
        if (!vecChars[i].isEmpty())
            lsRuns << QStringLiteral("%1-%2 %3").arg(i).arg(j).arg(vecChars[i]);
        i = j + 1;
    }
    return lsRuns.join(QLatin1Char('|'));
}

inline QString highlightRuns(QTextDocument const* pDocument, int nLine)
{
    return highlightRuns(pDocument->findBlockByNumber(nLine));
}
