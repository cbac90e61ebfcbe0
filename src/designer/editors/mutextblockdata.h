#pragma once

#include <QList>
#include <QTextBlockUserData>

class QTextBlock;
class QTextDocument;

// Per-line data that the highlighters attach to text blocks: the offsets,
// from the start of the line, of every "{" and "}" they met in code (not in
// strings or comments), in text order. A highlighter leaves the list alone
// on a line that lost all its braces, so readers trust an offset only when
// it lies inside the line and a brace stands there now.
class MUTextBlockData : public QTextBlockUserData
{
public:
    QList<int> bracketPositions;
};

// The document position of the "}" that closes the "{" at nPosition, or -1.
int findClosingMatch(QTextDocument const* pDocument, int nPosition);
// The document position of the "{" that opens the "}" at nPosition - 1, or -1.
int findOpeningMatch(QTextDocument const* pDocument, int nPosition);
// The partner of the first "{" of the line that has one, or -1.
int findClosingConstruct(QTextBlock const& block);
