#pragma once

#include "editors/mucodeedit.h"

#include <QHash>
#include <QStringList>
#include <QSyntaxHighlighter>

// Base of the code highlighters: one colour per editor colour component,
// the search mark with its case sensitivity, and two word lists, keywords
// and known identifiers, which the code editor also offers as completion
// words. Every change of colour, mark or list re-highlights the document.
class MUSyntaxHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit MUSyntaxHighlighter(QTextDocument* pDocument);
    ~MUSyntaxHighlighter() override;

    virtual void setColor(MUCodeEdit::ColorComponent eComponent, QColor const& color);
    // Invalid for a component the highlighter holds no colour for.
    virtual QColor getColor(MUCodeEdit::ColorComponent eComponent) const;
    // An empty text removes every mark.
    virtual void mark(QString const& strText, Qt::CaseSensitivity eCaseSensitivity);
    virtual QStringList getKeywords() const;
    virtual void setKeywords(QStringList const& lsKeywords);
    virtual QStringList getKnownIds() const;
    virtual void setKnownIds(QStringList const& lsIds);

protected:
    void highlightBlock(QString const& strText) override;
    // The colours every language starts from.
    void setDefaultColors();
    // Lays the Marker background over every occurrence of the mark text,
    // overlapping ones included.
    void applyMarks(QString const& strText);
    // Gives the current line's block data the brace offsets; a line without
    // braces keeps whatever it held, as readers check each offset anyway.
    void storeBraces(QList<int> const& lsBraces);

    QStringList m_lsKeywords;
    QStringList m_lsKnownIds;
    QHash<MUCodeEdit::ColorComponent, QColor> m_colors;
    QString m_strMarkText;
    Qt::CaseSensitivity m_eMarkCaseSensitivity = Qt::CaseInsensitive;
};
