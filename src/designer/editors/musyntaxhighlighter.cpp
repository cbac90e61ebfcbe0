/*
 * Keeps the colours, search mark and word lists that the language highlighters share, with helpers
 * for use from their own highlightBlock. The public setters store the new value and re-highlight
 * at once, so each call costs a pass over the document. The base highlightBlock sets no formats.
 */
#include "editors/musyntaxhighlighter.h"

#include "editors/mutextblockdata.h"

#include <QTextCharFormat>

MUSyntaxHighlighter::MUSyntaxHighlighter(QTextDocument* pDocument)
    : QSyntaxHighlighter(pDocument)
{
}

MUSyntaxHighlighter::~MUSyntaxHighlighter() = default;

// Unlike setColor this does not re-highlight, so text that is already coloured keeps its old
// colours until the next pass.
void MUSyntaxHighlighter::setDefaultColors()
{
    m_colors.insert(MUCodeEdit::Normal, QColor("#000000"));
    m_colors.insert(MUCodeEdit::Comment, QColor("#808080"));
    m_colors.insert(MUCodeEdit::Number, QColor("#008000"));
    m_colors.insert(MUCodeEdit::String, QColor("#800000"));
    m_colors.insert(MUCodeEdit::Operator, QColor("#808000"));
    m_colors.insert(MUCodeEdit::Identifier, QColor("#000020"));
    m_colors.insert(MUCodeEdit::Keyword, QColor("#000080"));
    m_colors.insert(MUCodeEdit::BuiltIn, QColor("#008080"));
    m_colors.insert(MUCodeEdit::Marker, QColor("#ffff00"));
}

void MUSyntaxHighlighter::setColor(MUCodeEdit::ColorComponent eComponent, QColor const& color)
{
    m_colors.insert(eComponent, color);
    rehighlight();
}

QColor MUSyntaxHighlighter::getColor(MUCodeEdit::ColorComponent eComponent) const
{
    return m_colors.value(eComponent);
}

void MUSyntaxHighlighter::mark(QString const& strText, Qt::CaseSensitivity eCaseSensitivity)
{
    m_strMarkText = strText;
    m_eMarkCaseSensitivity = eCaseSensitivity;
    rehighlight();
}

QStringList MUSyntaxHighlighter::getKeywords() const
{
    return m_lsKeywords;
}

void MUSyntaxHighlighter::setKeywords(QStringList const& lsKeywords)
{
    m_lsKeywords = lsKeywords;
    rehighlight();
}

QStringList MUSyntaxHighlighter::getKnownIds() const
{
    return m_lsKnownIds;
}

void MUSyntaxHighlighter::setKnownIds(QStringList const& lsIds)
{
    m_lsKnownIds = lsIds;
    rehighlight();
}

void MUSyntaxHighlighter::highlightBlock(QString const&)
{
}

void MUSyntaxHighlighter::applyMarks(QString const& strText)
{
    if (m_strMarkText.isEmpty())
        return;
    QTextCharFormat format;
    format.setBackground(m_colors.value(MUCodeEdit::Marker));
    format.setForeground(m_colors.value(MUCodeEdit::Normal));
    // The search moves on by one character, so "aa" in "aaa" is found at 0 and 1 and all three are
    // marked. setFormat replaces earlier formats, so marks have to be laid after the syntax
    // colours.
    for (int nAt = strText.indexOf(m_strMarkText, 0, m_eMarkCaseSensitivity); nAt >= 0;
         nAt = strText.indexOf(m_strMarkText, nAt + 1, m_eMarkCaseSensitivity))
        setFormat(nAt, m_strMarkText.size(), format);
}

void MUSyntaxHighlighter::storeBraces(QList<int> const& lsBraces)
{
    if (lsBraces.isEmpty())
        return;
    auto* pData = dynamic_cast<MUTextBlockData*>(currentBlockUserData());
    if (!pData) {
        pData = new MUTextBlockData;
        // The text block takes ownership of the data, so it is not deleted here.
        setCurrentBlockUserData(pData);
    }
    pData->bracketPositions = lsBraces;
}
