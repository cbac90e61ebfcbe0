/*
 * Colours CSS one text block at a time with a table-driven state machine. highlightBlock
 * classifies each character, looks up the next state and, when the state changes, hands the
 * finished run to highlightCSS, which picks the colour from the state being left. The state at the
 * end of a block is packed together with the one to return to after a string, slash or comment, so
 * that strings and comments may span lines. The constructor also fills the keyword list with
 * property names, which the scanner itself does not consult.
 */
#include "editors/mucsshighlighter.h"

#include <algorithm>

namespace {

// The values are row numbers of kTransitions and go into the stored block state. Those below
// QuotedString are the ones that can be resumed after an interruption; highlightBlock tests this
// with a plain comparison, so a new state must go on the right side of it.
enum State {
    Selector = 0,
    Property = 1,
    Value = 2,
    SelectorColon = 3,
    PseudoClass = 4,
    PseudoElement = 5,
    QuotedString = 6,
    Slash = 7,
    Comment = 8,
    CommentStar = 9
};

// The order matches the columns of kTransitions.
enum CharClass { Other = 0, OpenBrace, CloseBrace, Colon, Semicolon, Comma, Quote, SlashChar, Star };

// -1 returns to the state that the string, comment or slash interrupted.
const int kTransitions[10][9] = {
    {0, 1, 0, 3, 1, 0, 6, 7, 0},
    {1, 1, 0, 2, 1, 1, 6, 7, 1},
    {2, 1, 0, 2, 1, 2, 6, 7, 2},
    {4, 1, 0, 5, 0, 0, 6, 7, 3},
    {4, 1, 0, 3, 0, 0, 6, 7, 4},
    {5, 1, 0, 3, 0, 0, 6, 7, 5},
    {6, 6, 6, 6, 6, 6, -1, 6, 6},
    {-1, -1, -1, -1, -1, -1, -1, -1, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 9},
    {8, 8, 8, 8, 8, 8, 8, -1, 9},
};

const char* const kProperties[] = {
    "background", "background-attachment", "background-color", "background-image",
    "background-position", "background-repeat", "border", "border-bottom", "border-bottom-color",
    "border-bottom-style", "border-bottom-width", "border-color", "border-left", "border-left-color",
    "border-left-style", "border-left-width", "border-right", "border-right-color",
    "border-right-style", "border-right-width", "border-style", "border-top", "border-top-color",
    "border-top-style", "border-top-width", "border-width", "clear", "clip", "color", "cursor",
    "display", "filter", "float", "font", "font-family", "font-size", "font-variant", "font-weight",
    "height", "left", "letter-spacing", "line-height", "list-style", "list-style-image",
    "list-style-position", "list-style-type", "margin", "margin-bottom", "margin-left",
    "margin-right", "margin-top", "overflow", "padding", "padding-bottom", "padding-left",
    "padding-right", "padding-top", "page-break-after", "page-break-before", "position",
    "stroke-dasharray", "stroke-dashoffset", "stroke-width", "text-align", "text-decoration",
    "text-decoration: blink", "text-decoration: line-through", "text-decoration: none",
    "text-decoration: overline", "text-decoration: underline", "text-indent", "text-transform",
    "top", "vertical-align", "visibility", "width", "z-index"};

CharClass classOf(QChar ch)
{
    // Everything past Latin-1 scans as an ordinary character.
    if (ch.unicode() > 0xFF)
        return Other;
    switch (ch.toLatin1()) {
    case '{':
        return OpenBrace;
    case '}':
        return CloseBrace;
    case ':':
        return Colon;
    case ';':
        return Semicolon;
    case ',':
        return Comma;
    case '"':
        return Quote;
    case '/':
        return SlashChar;
    case '*':
        return Star;
    default:
        return Other;
    }
}

} // namespace

MUCSSHighlighter::MUCSSHighlighter(QTextDocument* pDocument)
    : MUSyntaxHighlighter(pDocument)
{
    setDefaultColors();
    for (const char* psz : kProperties)
        m_lsKeywords << QString::fromLatin1(psz);
    // Sorting here lets a new name go anywhere in the table.
    std::sort(m_lsKeywords.begin(), m_lsKeywords.end());
}

MUCSSHighlighter::~MUCSSHighlighter() = default;

void MUCSSHighlighter::highlightCSS(QString const& strText, int nStart, int nCount, int nState)
{
    // The scanner produces empty runs, for instance between a colon and the letter after it, and a
    // run starting at the end of the text when the last character is a delimiter.
    if (nCount <= 0 || nStart >= strText.size())
        return;
    switch (nState) {
    case Selector:
        setFormat(nStart, nCount, m_colors.value(MUCodeEdit::Identifier));
        break;
    case Property:
        setFormat(nStart, nCount, m_colors.value(MUCodeEdit::Keyword));
        break;
    case Value:
        setFormat(nStart, nCount, m_colors.value(MUCodeEdit::String));
        break;
    case PseudoClass:
    case PseudoElement:
        setFormat(nStart, nCount, QColor(Qt::darkRed));
        break;
    case QuotedString:
        setFormat(nStart, nCount, QColor(Qt::darkMagenta));
        break;
    case Comment:
    case CommentStar:
        setFormat(nStart, nCount, m_colors.value(MUCodeEdit::Comment));
        break;
    // SelectorColon and Slash end up here and get no colour.
    default:
        break;
    }
}

void MUCSSHighlighter::highlightBlock(QString const& strText)
{
    const int nPrevious = previousBlockState();
    int nState = Selector;
    int nSaved = Selector;
    if (nPrevious == -1) {
        // Blank lines at the top keep the state -1, so the first line with text still chooses the
        // starting state.
        if (strText.isEmpty()) {
            setCurrentBlockState(-1);
            return;
        }
        // A sheet of bare declarations (an inline style) starts in the
        // property state.
        const bool bDeclarations = strText.contains(QLatin1Char(':')) && !strText.contains(QLatin1Char('{'));
        // "color: red" starts as Property, while "a:hover {" starts as Selector because of its
        // brace.
        nState = nSaved = bDeclarations ? Property : Selector;
    } else {
        // A comment opened inside a value was stored as (2 << 16) + 8 = 131080, which unpacks to
        // the saved state 2 and the state 8.
        nSaved = nPrevious >> 16;
        nState = nPrevious & 255;
        // A star or slash ending a line cannot pair with a character on the next one. Dropping the
        // half-finished pair also means the loop enters Comment only at an i of 1 or more, which
        // keeps the i - 1 below from going negative.
        if (nState == CommentStar)
            nState = Comment;
        else if (nState == Slash)
            nState = nSaved;
    }

    int nStart = 0;
    bool bEscape = false;
    QList<int> lsBraces;
    const int nLength = strText.size();
    for (int i = 0; i < nLength; ++i) {
        const QChar ch = strText.at(i);
        CharClass eClass;
        if (nState == QuotedString) {
            if (ch == QLatin1Char('"')) {
                // The middle quote in "a\"b" counts as Other, so the string stays open until the
                // last one.
                eClass = bEscape ? Other : Quote;
                bEscape = false;
            } else {
                bEscape = ch == QLatin1Char('\\');
                eClass = Other;
            }
        } else {
            eClass = classOf(ch);
            if (eClass == OpenBrace || eClass == CloseBrace)
                lsBraces << i;
        }
        const int nNext = kTransitions[nState][eClass];
        if (nNext != nState) {
            // A closing quote, star or slash takes the colour of what it closes.
            const bool bIncludeChar = nNext == CommentStar || (nState == CommentStar && nNext != Comment)
                || nState == QuotedString;
            // In "color: red;" read from Property, the colon at 5 paints 0 to 4 as Keyword and
            // moves nStart to 6; the semicolon at 10 then paints 6 to 9 as String. Both delimiters
            // stay unpainted.
            highlightCSS(strText, nStart, i - nStart + (bIncludeChar ? 1 : 0), nState);
            // Also reached when a star inside a comment is followed by something other than a
            // slash; nStart then goes back to that star, which merely gets the same colour again.
            if (nNext == Comment)
                nStart = i - 1; // the slash before the star opens the comment
            else
                nStart = i + (eClass != Other && nNext != QuotedString ? 1 : 0);
        }
        if (nNext == -1) {
            nState = nSaved;
        } else {
            if (nState < QuotedString)
                nSaved = nState;
            nState = nNext;
        }
    }
    // No state change ends the last run, so it is painted here.
    highlightCSS(strText, nStart, nLength - nStart, nState);
    applyMarks(strText);
    storeBraces(lsBraces);
    // QSyntaxHighlighter goes on to the next block when this value changes, which is how opening a
    // comment recolours the lines after it.
    setCurrentBlockState((nSaved << 16) + nState);
}
