#pragma once

#include "editors/musyntaxhighlighter.h"

// Colours JavaScript line by line: numbers, keywords and known identifiers,
// strings, comments, regular expressions and operators. Records the braces
// met in code in each line's MUTextBlockData and carries an open block
// comment and the brace depth to the next line in the block state
// (state | depth << 4).
class MUScriptHighlighter : public MUSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit MUScriptHighlighter(QTextDocument* pDocument);

protected:
    void highlightBlock(QString const& strText) override;
};
