#include "editors/mutextblockdata.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

const QList<int>* bracesOf(QTextBlock const& block)
{
    if (!block.isValid())
        return nullptr;
    auto* pData = dynamic_cast<MUTextBlockData*>(block.userData());
    return pData ? &pData->bracketPositions : nullptr;
}

// The brace at a recorded offset, or a null character when the record is
// stale: outside the line or no longer on a brace.
QChar braceAt(QTextBlock const& block, int nOffset)
{
    const QString strText = block.text();
    if (nOffset < 0 || nOffset >= strText.size())
        return QChar();
    const QChar ch = strText.at(nOffset);
    return (ch == QLatin1Char('{') || ch == QLatin1Char('}')) ? ch : QChar();
}

} // namespace

int findClosingMatch(QTextDocument const* pDocument, int nPosition)
{
    if (!pDocument)
        return -1;
    QTextBlock block = pDocument->findBlock(nPosition);
    const QList<int>* pBraces = bracesOf(block);
    if (!pBraces || pBraces->isEmpty())
        return -1;
    int nDepth = 1;
    for (; block.isValid(); block = block.next()) {
        pBraces = bracesOf(block);
        if (!pBraces)
            continue;
        for (int nOffset : *pBraces) {
            const int nAt = block.position() + nOffset;
            if (nAt <= nPosition)
                continue;
            const QChar ch = braceAt(block, nOffset);
            if (ch == QLatin1Char('{'))
                ++nDepth;
            else if (ch == QLatin1Char('}') && --nDepth == 0)
                return nAt;
        }
    }
    return -1;
}

int findOpeningMatch(QTextDocument const* pDocument, int nPosition)
{
    if (!pDocument)
        return -1;
    QTextBlock block = pDocument->findBlock(nPosition);
    const QList<int>* pBraces = bracesOf(block);
    if (!pBraces || pBraces->isEmpty())
        return -1;
    int nDepth = 1;
    for (; block.isValid(); block = block.previous()) {
        pBraces = bracesOf(block);
        if (!pBraces)
            continue;
        for (int i = pBraces->size() - 1; i >= 0; --i) {
            const int nOffset = pBraces->at(i);
            const int nAt = block.position() + nOffset;
            if (nAt >= nPosition - 1)
                continue;
            const QChar ch = braceAt(block, nOffset);
            if (ch == QLatin1Char('}'))
                ++nDepth;
            else if (ch == QLatin1Char('{') && --nDepth == 0)
                return nAt;
        }
    }
    return -1;
}

int findClosingConstruct(QTextBlock const& block)
{
    const QList<int>* pBraces = bracesOf(block);
    if (!pBraces || pBraces->isEmpty())
        return -1;
    for (int nOffset : *pBraces) {
        if (braceAt(block, nOffset) != QLatin1Char('{'))
            continue;
        const int nMatch = findClosingMatch(block.document(), block.position() + nOffset);
        if (nMatch >= 0)
            return nMatch;
    }
    return -1;
}
