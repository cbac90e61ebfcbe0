#include "model/resources/muwebsafefonts.h"

#include "model/resources/mufontutils.h"
#include "model/util/iutils.h"

#include <QMutexLocker>

#include <QVarLengthArray>

namespace {

struct WebSafeRow {
    const char* pszFamily;
    const char* pszGeneric;
};

const WebSafeRow kWebSafeRows[] = {
    {"Arial", "sans-serif"},
    {"Georgia", "serif"},
    {"Palatino Linotype", "serif"},
    {"Times New Roman", "serif"},
    {"Comic Sans MS", "cursive"},
    {"Impact", "sans-serif"},
    {"Lucida Sans Unicode", "sans-serif"},
    {"Tahoma, Geneva", "sans-serif"},
    {"Trebuchet MS", "sans-serif"},
    {"Verdana", "sans-serif"},
    {"Courier New", "monospace"},
    {"Lucida Console", "monospace"},
};

const char* const kGenericFamilies[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};

// Elements whose content an HTML parser reads as text up to their end tag:
// a tag written inside is no tag.
const char* const kRawTextElements[] = {"script", "style",   "textarea", "title",   "xmp",
                                        "iframe", "noembed", "noframes", "noscript"};

// The name as the lists hold it: quotes the author or the text editor put
// around it do not make it another family.
QString bareName(const QString& strFamily)
{
    QString strName = strFamily.trimmed();
    strName.remove(QLatin1Char('"'));
    strName.remove(QLatin1Char('\''));
    return strName.trimmed();
}

// The family without the foundry QFontDatabase names after a family that
// several foundries install: "Family [Foundry]".
QString withoutFoundry(const QString& strName)
{
    if (!strName.endsWith(QLatin1Char(']')))
        return strName;
    const int nOpen = strName.lastIndexOf(QLatin1String(" ["));
    if (nOpen <= 0 || strName.indexOf(QLatin1Char('['), nOpen + 2) >= 0 || nOpen + 3 >= strName.size())
        return strName;
    const QString strFamily = strName.left(nOpen).trimmed();
    return strFamily.isEmpty() ? strName : strFamily;
}

bool isGeneric(const QString& strName)
{
    for (const char* pszGeneric : kGenericFamilies) {
        if (strName.compare(QLatin1String(pszGeneric), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// CSS names ignore case.
QString webSafeGeneric(const QString& strName)
{
    for (const WebSafeRow& row : kWebSafeRows) {
        if (strName.compare(QLatin1String(row.pszFamily), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.pszGeneric);
    }
    return QString();
}

// The families of a CSS font-family value, split at commas outside quotes.
QStringList splitFamilies(const QString& strValue)
{
    QStringList lsFamilies;
    QString strCurrent;
    QChar chQuote;
    for (const QChar ch : strValue) {
        if (!chQuote.isNull()) {
            if (ch == chQuote)
                chQuote = QChar();
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            chQuote = ch;
        } else if (ch == QLatin1Char(',')) {
            lsFamilies << strCurrent;
            strCurrent.clear();
            continue;
        }
        strCurrent += ch;
    }
    lsFamilies << strCurrent;
    return lsFamilies;
}

// A font-family value with each family that is not named as pages know it
// named so, quoted; the others stay as written.
QString withPageNames(const QString& strValue)
{
    const QStringList lsFamilies = splitFamilies(strValue);
    QStringList lsOut;
    bool bChanged = false;
    for (const QString& strFamily : lsFamilies) {
        const QString strName = bareName(strFamily);
        const QString strPage = withoutFoundry(strName);
        if (strPage == strName) {
            lsOut << strFamily;
            continue;
        }
        int nBlanks = 0;
        while (nBlanks < strFamily.size() && strFamily.at(nBlanks).isSpace())
            ++nBlanks;
        lsOut << strFamily.left(nBlanks) + QLatin1Char('\'') + strPage + QLatin1Char('\'');
        bChanged = true;
    }
    return bChanged ? lsOut.join(QLatin1Char(',')) : strValue;
}

// A font-family value as pages get it: families by their page names, the
// generic family after them when there is one to add.
QString withGeneric(const QString& strValue, const MUFontKinds& kinds)
{
    const QString strNamed = withPageNames(strValue);
    const QString strGeneric = kinds.genericFor(strNamed);
    if (strGeneric.isEmpty())
        return strNamed;
    QString strOut = strNamed;
    while (!strOut.isEmpty() && strOut.back().isSpace())
        strOut.chop(1);
    return strOut + QStringLiteral(", ") + strGeneric;
}

// The blanks of HTML and CSS.
bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\f')
           || ch == QLatin1Char('\r');
}

bool isAsciiLetter(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// Whether the text from nFrom to nTo is the ASCII word, in any letter case.
bool isWord(const QString& str, int nFrom, int nTo, const char* pszWord)
{
    const QLatin1String word(pszWord);
    return nTo - nFrom == word.size()
           && QStringView(str).mid(nFrom, nTo - nFrom).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether the declaration name from nFrom to nTo, blanks around it, is
// font-family.
bool namesFontFamily(const QString& strStyle, int nFrom, int nTo)
{
    while (nFrom < nTo && isBlank(strStyle.at(nFrom)))
        ++nFrom;
    while (nTo > nFrom && isBlank(strStyle.at(nTo - 1)))
        --nTo;
    return isWord(strStyle, nFrom, nTo, "font-family");
}

// Where a declaration's value ends before a trailing "!important" and the
// blanks ahead of it; nEnd when it has none.
int endBeforeImportant(const QString& strStyle, int nFrom, int nEnd)
{
    int n = nEnd;
    while (n > nFrom && isBlank(strStyle.at(n - 1)))
        --n;
    const int nWord = n - 9;
    if (nWord < nFrom || !isWord(strStyle, nWord, n, "important"))
        return nEnd;
    n = nWord;
    while (n > nFrom && isBlank(strStyle.at(n - 1)))
        --n;
    if (n == nFrom || strStyle.at(n - 1) != QLatin1Char('!'))
        return nEnd;
    n -= 1;
    while (n > nFrom && isBlank(strStyle.at(n - 1)))
        --n;
    return n;
}

// The declarations of a style attribute's (decoded) value with each
// font-family given its generic family; one pass.
QString styleWithGenerics(const QString& strStyle, const MUFontKinds& kinds)
{
    const int nSize = strStyle.size();
    QString strOut;
    int nCopied = 0;
    bool bChanged = false;
    int nStart = 0;
    while (nStart <= nSize) {
        // A declaration runs to the first semicolon outside quotes,
        // brackets and comments; its name to its first colon.
        int nEnd = nStart;
        int nColon = -1;
        int nDepth = 0;
        QChar chQuote;
        for (; nEnd < nSize; ++nEnd) {
            const QChar ch = strStyle.at(nEnd);
            if (!chQuote.isNull()) {
                if (ch == QLatin1Char('\\'))
                    ++nEnd;
                else if (ch == chQuote)
                    chQuote = QChar();
            } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                chQuote = ch;
            } else if (ch == QLatin1Char('/') && nEnd + 1 < nSize && strStyle.at(nEnd + 1) == QLatin1Char('*')) {
                const int nClose = strStyle.indexOf(QLatin1String("*/"), nEnd + 2);
                nEnd = nClose < 0 ? nSize - 1 : nClose + 1;
            } else if (ch == QLatin1Char('(')) {
                ++nDepth;
            } else if (ch == QLatin1Char(')')) {
                nDepth = qMax(0, nDepth - 1);
            } else if (ch == QLatin1Char(';') && nDepth == 0) {
                break;
            } else if (ch == QLatin1Char(':') && nColon < 0) {
                nColon = nEnd;
            }
        }
        nEnd = qMin(nEnd, nSize);
        if (nColon >= 0 && namesFontFamily(strStyle, nStart, nColon)) {
            const int nValueEnd = endBeforeImportant(strStyle, nColon + 1, nEnd);
            const QString strValue = strStyle.mid(nColon + 1, nValueEnd - nColon - 1);
            const QString strNew = withGeneric(strValue, kinds);
            if (strNew != strValue) {
                strOut += QStringView(strStyle).mid(nCopied, nColon + 1 - nCopied);
                strOut += strNew;
                nCopied = nValueEnd;
                bChanged = true;
            }
        }
        nStart = nEnd + 1;
    }
    if (!bChanged)
        return strStyle;
    strOut += QStringView(strStyle).mid(nCopied);
    return strOut;
}

// An attribute value as written, with the quote characters of its entities
// decoded; the other entities stay as written.
QString decodeQuotes(QStringView raw)
{
    static const struct {
        const char* pszEntity;
        char chQuote;
    } kEntities[] = {{"&quot;", '"'},  {"&#34;", '"'},  {"&#x22;", '"'},
                     {"&apos;", '\''}, {"&#39;", '\''}, {"&#x27;", '\''}};
    QString strOut;
    strOut.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('&')) {
            bool bDecoded = false;
            for (const auto& entity : kEntities) {
                const QLatin1String name(entity.pszEntity);
                if (raw.mid(i, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    strOut += QLatin1Char(entity.chQuote);
                    i += name.size() - 1;
                    bDecoded = true;
                    break;
                }
            }
            if (bDecoded)
                continue;
        }
        strOut += raw.at(i);
    }
    return strOut;
}

QString encodeQuote(QString strValue, QChar chQuote)
{
    if (chQuote == QLatin1Char('"'))
        strValue.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    else if (chQuote == QLatin1Char('\''))
        strValue.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return strValue;
}

// The rewritten copy of a text, built as the scan goes: everything up to
// nCopied is in strOut once the first attribute changed.
class PageHtmlWriter
{
public:
    PageHtmlWriter(const QString& strHtml, const MUFontKinds& kinds) : m_strHtml(strHtml), m_kinds(kinds) {}

    // An attribute value to rewrite: its place in the text and its quote
    // (null when it has none).
    struct Value {
        bool bStyle = false;
        int nFrom = 0;
        int nTo = 0;
        QChar chQuote;
    };

    void rewrite(const Value& value)
    {
        const QString strDecoded = decodeQuotes(QStringView(m_strHtml).mid(value.nFrom, value.nTo - value.nFrom));
        const QString strNew = value.bStyle ? styleWithGenerics(strDecoded, m_kinds) : withGeneric(strDecoded, m_kinds);
        if (strNew == strDecoded)
            return;
        if (!m_bChanged)
            m_strOut.reserve(m_strHtml.size() + m_strHtml.size() / 4);
        m_strOut += QStringView(m_strHtml).mid(m_nCopied, value.nFrom - m_nCopied);
        // A value without quotes gets them: the generic family comes after a
        // blank.
        if (value.chQuote.isNull())
            m_strOut += QLatin1Char('"') + encodeQuote(strNew, QLatin1Char('"')) + QLatin1Char('"');
        else
            m_strOut += encodeQuote(strNew, value.chQuote);
        m_nCopied = value.nTo;
        m_bChanged = true;
    }

    QString result()
    {
        if (!m_bChanged)
            return m_strHtml;
        m_strOut += QStringView(m_strHtml).mid(m_nCopied);
        return m_strOut;
    }

    // Reads the tag whose name starts at i (after "<" or "</"), rewriting
    // its style attributes and a <font>'s face once the tag is whole; then
    // passes over the raw text of an element that has it. Returns where
    // the scan goes on.
    int tag(int i, bool bStartTag)
    {
        const QString& s = m_strHtml;
        const int n = s.size();
        const int nNameStart = i;
        while (i < n && !isBlank(s.at(i)) && s.at(i) != QLatin1Char('/') && s.at(i) != QLatin1Char('>'))
            ++i;
        const int nNameEnd = i;
        const bool bFont = bStartTag && isWord(s, nNameStart, nNameEnd, "font");
        QVarLengthArray<Value, 4> values;
        bool bClosed = false;
        while (i < n) {
            while (i < n && (isBlank(s.at(i)) || s.at(i) == QLatin1Char('/')))
                ++i;
            if (i >= n)
                break;
            if (s.at(i) == QLatin1Char('>')) {
                ++i;
                bClosed = true;
                break;
            }
            // A name's first character may be "=".
            const int nAttrStart = i++;
            while (i < n && !isBlank(s.at(i)) && s.at(i) != QLatin1Char('/') && s.at(i) != QLatin1Char('>')
                   && s.at(i) != QLatin1Char('='))
                ++i;
            const int nAttrEnd = i;
            while (i < n && isBlank(s.at(i)))
                ++i;
            if (i >= n || s.at(i) != QLatin1Char('='))
                continue;
            ++i;
            while (i < n && isBlank(s.at(i)))
                ++i;
            if (i >= n || s.at(i) == QLatin1Char('>'))
                continue;
            Value value;
            if (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('\'')) {
                value.chQuote = s.at(i);
                value.nFrom = i + 1;
                const int nClose = s.indexOf(value.chQuote, value.nFrom);
                // A value that never closes takes the tag with it.
                if (nClose < 0)
                    return n;
                value.nTo = nClose;
                i = nClose + 1;
            } else {
                value.nFrom = i;
                while (i < n && !isBlank(s.at(i)) && s.at(i) != QLatin1Char('>'))
                    ++i;
                value.nTo = i;
            }
            if (!bStartTag)
                continue;
            value.bStyle = isWord(s, nAttrStart, nAttrEnd, "style");
            if (value.bStyle || (bFont && isWord(s, nAttrStart, nAttrEnd, "face")))
                values.append(value);
        }
        // A tag the text ends in is no tag.
        if (!bClosed)
            return n;
        for (const Value& value : values)
            rewrite(value);
        if (bStartTag)
            return afterRawText(i, nNameStart, nNameEnd);
        return i;
    }

private:
    // Where the markup goes on after the content of an element that holds
    // raw text: at its end tag; i for any other element.
    int afterRawText(int i, int nNameStart, int nNameEnd) const
    {
        const QString& s = m_strHtml;
        if (isWord(s, nNameStart, nNameEnd, "plaintext"))
            return s.size();
        for (const char* pszName : kRawTextElements) {
            if (!isWord(s, nNameStart, nNameEnd, pszName))
                continue;
            const QString strEnd = QStringLiteral("</") + QLatin1String(pszName);
            for (int nAt = s.indexOf(strEnd, i, Qt::CaseInsensitive); nAt >= 0;
                 nAt = s.indexOf(strEnd, nAt + 1, Qt::CaseInsensitive)) {
                const int nAfter = nAt + strEnd.size();
                if (nAfter >= s.size() || isBlank(s.at(nAfter)) || s.at(nAfter) == QLatin1Char('/')
                    || s.at(nAfter) == QLatin1Char('>'))
                    return nAt;
            }
            return s.size();
        }
        return i;
    }

    const QString& m_strHtml;
    const MUFontKinds& m_kinds;
    QString m_strOut;
    int m_nCopied = 0;
    bool m_bChanged = false;
};

} // namespace

QString muPageFamilyName(const QString& strFamily)
{
    return withoutFoundry(bareName(strFamily));
}

QStringList muWebSafeFontFamilies()
{
    QStringList lsFamilies;
    for (const WebSafeRow& row : kWebSafeRows)
        lsFamilies << QString::fromLatin1(row.pszFamily);
    return lsFamilies;
}

QString muGenericForWebFontCategory(const QString& strCategory)
{
    const QString strKey = strCategory.trimmed().toLower();
    if (strKey == QLatin1String("serif") || strKey == QLatin1String("sans-serif")
        || strKey == QLatin1String("monospace"))
        return strKey;
    if (strKey == QLatin1String("handwriting"))
        return QStringLiteral("cursive");
    // Display faces are mostly heavy headline sans faces; "fantasy" is
    // whatever a system picks (Papyrus on one, Impact on another, nothing
    // on many), so a reader without the face keeps a plain readable one.
    if (strKey == QLatin1String("display"))
        return QStringLiteral("sans-serif");
    return QString();
}

QString MUInstalledFontKinds::genericFor(const QString& strFamily) const
{
    const QString strKey = strFamily.toLower();
    {
        QMutexLocker locker(&m_mutex);
        const auto it = m_hashKinds.constFind(strKey);
        if (it != m_hashKinds.cend())
            return it.value();
    }
    // Read outside the lock: two threads asking at once read the same font.
    const QString strGeneric = muInstalledFontGeneric(strFamily);
    QMutexLocker locker(&m_mutex);
    m_hashKinds.insert(strKey, strGeneric);
    return strGeneric;
}

void MUFontKinds::addWebFont(const QString& strFamily, const QString& strCategory)
{
    const QString strName = bareName(strFamily).toLower();
    const QString strGeneric = muGenericForWebFontCategory(strCategory);
    if (strName.isEmpty() || strGeneric.isEmpty() || m_hashWebFonts.contains(strName))
        return;
    m_hashWebFonts.insert(strName, strGeneric);
}

QString MUFontKinds::genericFor(const QString& strFamilies) const
{
    const QStringList lsFamilies = splitFamilies(strFamilies);
    QStringList lsNames;
    for (const QString& strFamily : lsFamilies) {
        const QString strName = muPageFamilyName(strFamily);
        if (isGeneric(strName))
            return QString();
        lsNames << strName;
    }
    if (lsNames.first().isEmpty())
        return QString();
    // The first family; failing that, the first ones read as one entry.
    QString strName;
    for (int i = 0; i < lsNames.size(); ++i) {
        strName = i == 0 ? lsNames.at(0) : strName + QStringLiteral(", ") + lsNames.at(i);
        QString strGeneric = webSafeGeneric(strName);
        if (strGeneric.isEmpty() && i == 0)
            strGeneric = m_hashWebFonts.value(strName.toLower());
        if (!strGeneric.isEmpty())
            return strGeneric;
    }
    if (m_pInstalled) {
        const QString strGeneric = m_pInstalled->genericFor(lsNames.first());
        if (!strGeneric.isEmpty())
            return strGeneric;
    }
    // A family written without a kind draws in each engine's own default,
    // serif in one and sans-serif in another, where the face is missing.
    return QStringLiteral("sans-serif");
}

QString muPageFontFamily(const QString& strFamily, const MUFontKinds& kinds)
{
    const QString strNamed = withPageNames(strFamily);
    const QString strCss = IUtils::addBracketStringFontFamily(strNamed);
    const QString strGeneric = kinds.genericFor(strNamed);
    return strGeneric.isEmpty() ? strCss : strCss + QStringLiteral(", ") + strGeneric;
}

QString muPageFontHtml(const QString& strHtml, const MUFontKinds& kinds)
{
    // Cheap way out for the usual text without a family of its own.
    if (!strHtml.contains(QLatin1String("font-family"), Qt::CaseInsensitive)
        && !strHtml.contains(QLatin1String("face"), Qt::CaseInsensitive))
        return strHtml;
    PageHtmlWriter writer(strHtml, kinds);
    const int n = strHtml.size();
    int i = 0;
    while (true) {
        i = strHtml.indexOf(QLatin1Char('<'), i);
        if (i < 0 || i + 1 >= n)
            break;
        const QChar ch = strHtml.at(i + 1);
        if (isAsciiLetter(ch)) {
            i = writer.tag(i + 1, true);
        } else if (ch == QLatin1Char('/') && i + 2 < n && isAsciiLetter(strHtml.at(i + 2))) {
            i = writer.tag(i + 2, false);
        } else if (QStringView(strHtml).mid(i, 4) == QLatin1String("<!--")) {
            // "<!-->" and "<!--->" end where they begin.
            int nClose = strHtml.indexOf(QLatin1String("-->"), i + 2);
            i = nClose < 0 ? n : nClose + 3;
        } else if (ch == QLatin1Char('!') || ch == QLatin1Char('?') || ch == QLatin1Char('/')) {
            // Bogus comments, up to the next ">"; "</>" is nothing.
            const int nClose = strHtml.indexOf(QLatin1Char('>'), i + 2);
            i = nClose < 0 ? n : nClose + 1;
        } else {
            ++i;
        }
    }
    return writer.result();
}
