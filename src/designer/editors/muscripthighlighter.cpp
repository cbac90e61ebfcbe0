/*
 * Colours JavaScript line by line with a small state machine and records where the braces of real
 * code stand. Each line starts from the number the previous line left behind, which packs an open
 * block comment and the brace depth together, and leaves its own number for the next. Tokens are
 * coloured when their end is found, so the scan keeps the start column of the current one. The
 * sorted word lists decide between keyword, built-in name and plain identifier.
 */
#include "editors/muscripthighlighter.h"

#include <algorithm>

namespace {

// The value shares an int with the brace depth and has only the low four bits, so it must stay
// below 16.
enum ScanState { Start = 0, InNumber = 1, InIdentifier = 2, InString = 3, InComment = 4, InRegExp = 5 };

const char* const kKeywords[] = {"break", "case", "catch", "continue", "default", "delete", "do",
                                 "else", "finally", "for", "function", "if", "in", "instanceof",
                                 "new", "return", "switch", "this", "throw", "try", "typeof",
                                 "var", "void", "while", "with", "true", "false", "null"};

// Grouped by the object they belong to; a name shared by two objects is
// listed with each, as the completion list shows it twice.
const char* const kKnownIds[] = {
    // Object
    "Object", "prototype", "create", "defineProperty", "defineProperties",
    "getOwnPropertyDescriptor", "keys", "getOwnPropertyNames", "constructor", "__parent__",
    "__proto__", "__defineGetter__", "__defineSetter__", "eval", "hasOwnProperty", "isPrototypeOf",
    "__lookupGetter__", "__lookupSetter__", "__noSuchMethod__", "propertyIsEnumerable", "toSource",
    "toLocaleString", "toString", "unwatch", "valueOf", "watch",
    // Function
    "Function", "arguments", "arity", "caller", "constructor", "length", "name", "apply", "bind",
    "call",
    // String
    "String", "fromCharCode", "length", "charAt", "charCodeAt", "concat", "indexOf", "lastIndexOf",
    "localCompare", "match", "quote", "replace", "search", "slice", "split", "substr", "substring",
    "toLocaleLowerCase", "toLocaleUpperCase", "toLowerCase", "toUpperCase", "trim", "trimLeft",
    "trimRight",
    // Array
    "Array", "isArray", "index", "input", "pop", "push", "reverse", "shift", "sort", "splice",
    "unshift", "concat", "join", "filter", "forEach", "every", "map", "some", "reduce",
    "reduceRight",
    // RegExp
    "RegExp", "global", "ignoreCase", "lastIndex", "multiline", "source", "exec", "test",
    // JSON
    "JSON", "parse", "stringify",
    // Global functions and values
    "decodeURI", "decodeURIComponent", "encodeURI", "encodeURIComponent", "eval", "isFinite",
    "isNaN", "parseFloat", "parseInt", "Infinity", "NaN", "undefined",
    // Math
    "Math", "E", "LN2", "LN10", "LOG2E", "LOG10E", "PI", "SQRT1_2", "SQRT2", "abs", "acos", "asin",
    "atan", "atan2", "ceil", "cos", "exp", "floor", "log", "max", "min", "pow", "random", "round",
    "sin", "sqrt", "tan",
    // Browser
    "document", "window", "navigator", "userAgent"};

// N is deduced from the array, so words can be added without keeping a count. Duplicates survive
// the sort, and upper case comes before lower case.
template <size_t N>
QStringList sortedList(const char* const (&words)[N])
{
    QStringList ls;
    ls.reserve(int(N));
    for (const char* psz : words)
        ls << QString::fromLatin1(psz);
    // QString's operator< compares UTF-16 code units.
    std::sort(ls.begin(), ls.end());
    return ls;
}

bool isIdentifierPart(QChar ch)
{
    return ch.isDigit() || ch.isLetter() || ch == QLatin1Char('_');
}

} // namespace

MUScriptHighlighter::MUScriptHighlighter(QTextDocument* pDocument)
    : MUSyntaxHighlighter(pDocument)
{
    setDefaultColors();
    m_lsKeywords = sortedList(kKeywords);
    m_lsKnownIds = sortedList(kKnownIds);
}

void MUScriptHighlighter::highlightBlock(QString const& strText)
{
    const int nPrevious = previousBlockState();
    int nState = Start;
    int nDepth = 0;
    if (nPrevious >= 0) {
        // Undoes the packing at the end of this function: 36 is 4 + 2 * 16, which means an open
        // comment at depth 2. A first line gets -1 from Qt and starts as plain code at depth 0.
        nState = nPrevious & 15;
        nDepth = nPrevious >> 4;
        // Only an open block comment crosses a line end; a string or
        // expression state read back belongs to no line of ours.
        if (nState != InComment)
            nState = Start;
    }
    // A comment carried over from the line above begins at column 0 here, so its colour covers the
    // line from the start.
    int nStart = 0;
    // Columns within this line, in ascending order.
    QList<int> lsBraces;
    const int nLength = strText.size();
    auto colour = [this](MUCodeEdit::ColorComponent e) { return m_colors.value(e); };

    int i = 0;
    // Runs one step past the last character, with a null character that ends any number or
    // identifier. Stopping at the last character would leave a token at the line's end, such as
    // the "12" in "x=12", without colour.
    while (i <= nLength) {
        const QChar ch = i < nLength ? strText.at(i) : QChar();
        const QChar next = i < nLength - 1 ? strText.at(i + 1) : QChar();
        switch (nState) {
        case Start:
            nStart = i;
            if (ch.isSpace()) {
                ++i;
            } else if (ch.isDigit()) {
                ++i;
                nState = InNumber;
            } else if (ch.isLetter() || ch == QLatin1Char('_')) {
                ++i;
                nState = InIdentifier;
            } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                ++i;
                nState = InString;
            } else if (ch == QLatin1Char('/') && next == QLatin1Char('/')) {
                setFormat(i, nLength - i, colour(MUCodeEdit::Comment));
                i = nLength;
            } else if (ch == QLatin1Char('/') && next == QLatin1Char('*')) {
                i += 2;
                nState = InComment;
            } else if (ch == QLatin1Char('/')) {
                ++i;
                nState = InRegExp;
            } else {
                if (ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
                    // Only braces met in the Start state get here, so those inside strings and
                    // comments neither fold nor match.
                    lsBraces << i;
                    nDepth += ch == QLatin1Char('{') ? 1 : -1;
                } else if (!QStringLiteral("()[]").contains(ch)) {
                    // In the step past the end this asks for a column outside the line, which Qt
                    // ignores.
                    setFormat(i, 1, colour(MUCodeEdit::Operator));
                }
                ++i;
            }
            break;
        case InNumber:
            if (ch.isDigit()) {
                ++i;
            } else {
                // Only digits belong to a number: "3.14" becomes number, operator, number. The
                // character that ended it is not consumed but looked at again from Start.
                setFormat(nStart, i - nStart, colour(MUCodeEdit::Number));
                nState = Start;
            }
            break;
        case InIdentifier:
            if (isIdentifierPart(ch)) {
                ++i;
            } else {
                const QString strToken = strText.mid(nStart, i - nStart);
                // Keywords are tried first; a word in neither list keeps the default format.
                if (m_lsKeywords.contains(strToken, Qt::CaseSensitive))
                    setFormat(nStart, i - nStart, colour(MUCodeEdit::Keyword));
                else if (m_lsKnownIds.contains(strToken, Qt::CaseSensitive))
                    setFormat(nStart, i - nStart, colour(MUCodeEdit::BuiltIn));
                nState = Start;
            }
            break;
        case InString:
        case InRegExp: {
            // A string closes only with the quote that opened it, so "it's" in double quotes is
            // one string. nStart always lies in this line, because strings are not carried over.
            const QChar close = nState == InString ? strText.at(nStart) : QLatin1Char('/');
            ++i;
            // i has already moved on, so i - 2 is the character before ch. In 'it\'s' the quote at
            // column 4 follows a backslash and is passed over; the one at column 6 closes, and 7
            // characters are coloured.
            if (ch == close && strText.at(i - 2) != QLatin1Char('\\')) {
                setFormat(nStart, i - nStart, colour(MUCodeEdit::String));
                nState = Start;
            }
            break;
        }
        case InComment:
            if (ch == QLatin1Char('*') && next == QLatin1Char('/')) {
                i += 2;
                setFormat(nStart, i - nStart, colour(MUCodeEdit::Comment));
                nState = Start;
            } else {
                ++i;
            }
            break;
        default:
            nState = Start;
            break;
        }
    }

    // Strings and expressions still open here are dropped, without colour. When the number stored
    // below differs from the one the line had before, Qt highlights the next line too, so opening
    // a comment or adding a brace works its way down the text.
    int nEndState = Start;
    if (nState == InComment) {
        setFormat(nStart, nLength - nStart, colour(MUCodeEdit::Comment));
        nEndState = InComment;
    }
    applyMarks(strText);
    storeBraces(lsBraces);
    // Multiplied rather than shifted: the depth may be negative.
    setCurrentBlockState(nEndState | (nDepth * 16));
}
