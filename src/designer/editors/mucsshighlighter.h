#pragma once

#include "editors/musyntaxhighlighter.h"

// Colours style sheets with a table-driven scanner over selectors, property
// names, values, pseudo-classes, double-quoted strings and comments; strings
// and comments return to the state they interrupted. The block state is
// (saved state << 16) + state at the line's end, -1 while a leading run of
// empty lines leaves the start state open. Every brace outside strings is
// recorded in the line's MUTextBlockData, comments included. The keyword
// list holds property names for completion only; the scanner reads no list.
class MUCSSHighlighter : public MUSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit MUCSSHighlighter(QTextDocument* pDocument);
    ~MUCSSHighlighter() override;

    // Colours nCount characters from nStart with the colour of nState;
    // nothing for an empty or out-of-range run, or for the colourless
    // states (after a selector colon, after a slash).
    void highlightCSS(QString const& strText, int nStart, int nCount, int nState);

protected:
    void highlightBlock(QString const& strText) override;
};
