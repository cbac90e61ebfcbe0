#pragma once

#include "editors/musyntaxhighlighter.h"

#include <QMap>
#include <QTextCharFormat>

// Colours HTML: character entities, tags (attributes included) and
// comments, each with a replaceable text format. A comment or a tag left
// open at a line's end carries over in the block state (0 comment, 1 tag,
// -1 plain text). Braces of the plain text between tags are recorded in the
// line's MUTextBlockData, so that the code of embedded scripts and style
// sheets folds and matches. The keyword list holds tag names for completion
// only; the scanner reads no list.
class MUHtmlSyntaxHighlighter : public MUSyntaxHighlighter
{
public:
    enum Construct { Entity = 0, Tag = 1, Comment = 2 };

    explicit MUHtmlSyntaxHighlighter(QTextDocument* pDocument);
    ~MUHtmlSyntaxHighlighter() override;

    // Re-highlights the whole document.
    void setFormatFor(Construct eConstruct, QTextCharFormat const& format);
    // An empty format for a construct without one.
    QTextCharFormat getFormatFor(Construct eConstruct) const;

protected:
    void highlightBlock(QString const& strText) override;

private:
    QMap<int, QTextCharFormat> m_mapFormats;
};
