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

// The brace that matches at depth one, walking the recorded braces from the
// block of nPosition: forward past nPosition for the "}" closing a "{", or
// backward before nPosition - 1 for the "{" opening a "}". -1 when there is
// none or the first block records no braces.
int findBraceMatch(QTextDocument const* pDocument, int nPosition, bool bForward)
{
    if (!pDocument)
        return -1;
    QTextBlock block = pDocument->findBlock(nPosition);
    const QList<int>* pBraces = bracesOf(block);
    if (!pBraces || pBraces->isEmpty())
        return -1;
    const QChar chDeeper = QLatin1Char(bForward ? '{' : '}');
    const QChar chMatch = QLatin1Char(bForward ? '}' : '{');
    int nDepth = 1;
    for (; block.isValid(); block = bForward ? block.next() : block.previous()) {
        pBraces = bracesOf(block);
        if (!pBraces)
            continue;
        const int nCount = pBraces->size();
        for (int k = 0; k < nCount; ++k) {
            const int nOffset = pBraces->at(bForward ? k : nCount - 1 - k);
            const int nAt = block.position() + nOffset;
            if (bForward ? nAt <= nPosition : nAt >= nPosition - 1)
                continue;
            const QChar ch = braceAt(block, nOffset);
            if (ch == chDeeper)
                ++nDepth;
            else if (ch == chMatch && --nDepth == 0)
                return nAt;
        }
    }
    return -1;
}

} // namespace

int findClosingMatch(QTextDocument const* pDocument, int nPosition)
{
    return findBraceMatch(pDocument, nPosition, true);
}

int findOpeningMatch(QTextDocument const* pDocument, int nPosition)
{
    return findBraceMatch(pDocument, nPosition, false);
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
