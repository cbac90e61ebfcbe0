/*
 * Colours HTML line by line with a scanner of three states: plain text, inside a tag and inside a
 * comment. highlightBlock picks up the state the previous line ended in, walks the line in runs
 * and stores its final state for the next line, which is how tags and comments span lines. Colours
 * come from m_mapFormats, filled by the constructor and changeable through setFormatFor.
 */
#include "editors/muhtmlsyntaxhighlighter.h"

#include <algorithm>

namespace {

// PlainText has to be -1: Qt reports that as the previous state for the first line, and also for a
// line whose state was never set.
enum BlockState { PlainText = -1, InHtmlComment = 0, InTag = 1 };

// Already in UTF-16 order.
const char* const kTagNames[] = {
    "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b", "base",
    "basefont", "bdi", "bdo", "big", "blockquote", "body", "br", "button", "canvas", "caption",
    "center", "cite", "code", "col", "colgroup", "data", "datalist", "dd", "del", "details", "dfn",
    "dialog", "dir", "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font",
    "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hr",
    "html", "i", "iframe", "img", "input", "ins", "kbd", "label", "legend", "li", "link", "main",
    "map", "mark", "menu", "menuitem", "meta", "meter", "nav", "noframes", "noscript", "object", "ol",
    "optgroup", "option", "output", "p", "param", "picture", "pre", "progress", "q", "rp", "rt",
    "ruby", "s", "samp", "script", "section", "select", "small", "source", "span", "strike", "strong",
    "style", "sub", "summary", "sup", "svg", "table", "tbody", "td", "template", "textarea", "tfoot",
    "th", "thead", "time", "title", "tr", "track", "tt", "u", "ul", "var", "video", "wbr"};

// Built once and kept for the whole run.
QStringList const& tagNames()
{
    // The scanner never consults these names: whatever follows "<" gets the tag colour, so adding
    // a name here does not change the colouring.
    static const QStringList ls = [] {
        QStringList lsNames;
        for (const char* psz : kTagNames)
            lsNames << QString::fromLatin1(psz);
        std::sort(lsNames.begin(), lsNames.end());
        return lsNames;
    }();
    return ls;
}

} // namespace

MUHtmlSyntaxHighlighter::MUHtmlSyntaxHighlighter(QTextDocument* pDocument)
    : MUSyntaxHighlighter(pDocument)
{
    // Comes first, because the inserts below replace any entry already stored under the same key.
    setDefaultColors();
    m_lsKeywords = tagNames();

    QTextCharFormat entity;
    entity.setForeground(QColor(0, 128, 0));
    m_mapFormats.insert(Entity, entity);
    QTextCharFormat tag;
    tag.setForeground(QColor(0, 128, 255));
    m_mapFormats.insert(Tag, tag);
    QTextCharFormat comment;
    comment.setForeground(QColor(128, 10, 74));
    comment.setFontItalic(true);
    m_mapFormats.insert(Comment, comment);
}

MUHtmlSyntaxHighlighter::~MUHtmlSyntaxHighlighter() = default;

void MUHtmlSyntaxHighlighter::setFormatFor(Construct eConstruct, QTextCharFormat const& format)
{
    m_mapFormats.insert(eConstruct, format);
    // Rescans the whole document, so each call costs a full pass.
    rehighlight();
}

QTextCharFormat MUHtmlSyntaxHighlighter::getFormatFor(Construct eConstruct) const
{
    // A construct without an entry yields a default format, which adds no colour.
    return m_mapFormats.value(eConstruct);
}

void MUHtmlSyntaxHighlighter::highlightBlock(QString const& strText)
{
    int nState = previousBlockState();
    int nPos = 0;
    QList<int> lsBraces;
    const int nLength = strText.size();
    while (nPos < nLength) {
        if (nState == InHtmlComment) {
            // The search starts at the "<" when the comment opens on this line, so "<!-->" is
            // already closed. Without a "-->" the rest of the line is coloured and the state stays
            // for the next line.
            const int nClose = strText.indexOf(QLatin1String("-->"), nPos);
            const int nEnd = nClose >= 0 ? nClose + 3 : nLength;
            if (nClose >= 0)
                nState = PlainText;
            setFormat(nPos, nEnd - nPos, m_mapFormats.value(Comment));
            nPos = nEnd;
        } else if (nState == InTag) {
            int nEnd = nLength;
            bool bQuoted = false;
            // A ">" between double quotes does not end the tag: a title of "x>y" stays inside it.
            // The closing ">" belongs to the coloured run, hence i + 1.
            for (int i = nPos; i < nLength; ++i) {
                const QChar ch = strText.at(i);
                if (ch == QLatin1Char('"')) {
                    bQuoted = !bQuoted;
                } else if (!bQuoted && ch == QLatin1Char('>')) {
                    nEnd = i + 1;
                    nState = PlainText;
                    break;
                }
            }
            setFormat(nPos, nEnd - nPos, m_mapFormats.value(Tag));
            nPos = nEnd;
        } else {
            while (nPos < nLength) {
                const QChar ch = strText.at(nPos);
                // In "a <b> &amp;" the "&" is at 6 and the ";" at 10, so five characters are
                // coloured. nPos already stands behind the run, and continue skips the step at the
                // loop's end.
                if (ch == QLatin1Char('&')) {
                    const int nSemicolon = strText.indexOf(QLatin1Char(';'), nPos);
                    const int nEnd = nSemicolon >= 0 ? nSemicolon + 1 : nLength;
                    setFormat(nPos, nEnd - nPos, m_mapFormats.value(Entity));
                    nPos = nEnd;
                    continue;
                }
                // Braces are noted in plain text only; those inside tags, comments and entities
                // are left out.
                if (ch == QLatin1Char('{') || ch == QLatin1Char('}'))
                    lsBraces << nPos;
                if (ch == QLatin1Char('<')) {
                    // nPos stays on the "<", so that the tag or comment branch colours the opening
                    // characters as well.
                    nState = strText.midRef(nPos, 4) == QLatin1String("<!--") ? InHtmlComment : InTag;
                    break;
                }
                ++nPos;
            }
        }
    }
    // Follows the colouring loop, as a later setFormat would replace whatever format a character
    // already has.
    applyMarks(strText);
    storeBraces(lsBraces);
    // An empty line skips the loop and passes the previous state on unchanged. When the stored
    // value differs from the former one, Qt goes on to highlight the next line too.
    setCurrentBlockState(nState);
}
