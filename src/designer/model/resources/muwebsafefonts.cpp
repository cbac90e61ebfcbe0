#include "model/resources/muwebsafefonts.h"

#include "model/util/iutils.h"

#include <QHash>
#include <QReadWriteLock>
#include <QRegularExpression>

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

// Web-font family (lower case) to its generic family, for the process.
struct WebFontKinds {
    QReadWriteLock lock;
    QHash<QString, QString> hashGeneric;
};

WebFontKinds& webFontKinds()
{
    static WebFontKinds s_kinds;
    return s_kinds;
}

// The name as the lists hold it: quotes the author or the text editor put
// around it do not make it another family.
QString bareName(const QString& strFamily)
{
    QString strName = strFamily.trimmed();
    strName.remove(QLatin1Char('"'));
    strName.remove(QLatin1Char('\''));
    return strName.trimmed();
}

bool isGeneric(const QString& strName)
{
    for (const char* pszGeneric : kGenericFamilies) {
        if (strName.compare(QLatin1String(pszGeneric), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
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

// A font-family value of the HTML with the generic family of its first
// family after it; unchanged when it names a generic family already, or
// when its first family has none known.
QString withGeneric(const QString& strValue)
{
    const QStringList lsFamilies = splitFamilies(strValue);
    for (const QString& strFamily : lsFamilies) {
        if (isGeneric(bareName(strFamily)))
            return strValue;
    }
    const QString strGeneric = muGenericFontFamily(lsFamilies.first());
    if (strGeneric.isEmpty())
        return strValue;
    QString strOut = strValue;
    while (!strOut.isEmpty() && strOut.back().isSpace())
        strOut.chop(1);
    return strOut + QStringLiteral(", ") + strGeneric;
}

// The declarations of a style attribute's (decoded) value with each
// font-family given its generic family.
QString styleWithGenerics(const QString& strStyle)
{
    static const QRegularExpression s_reFamily(QStringLiteral("(^|;)(\\s*font-family\\s*:)"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString strOut;
    int nPos = 0;
    QRegularExpressionMatchIterator it = s_reFamily.globalMatch(strStyle);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int nValueStart = match.capturedEnd(2);
        if (nValueStart < nPos)
            continue;
        // The value runs to the first semicolon outside quotes.
        int nEnd = nValueStart;
        QChar chQuote;
        for (; nEnd < strStyle.size(); ++nEnd) {
            const QChar ch = strStyle.at(nEnd);
            if (!chQuote.isNull()) {
                if (ch == chQuote)
                    chQuote = QChar();
            } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                chQuote = ch;
            } else if (ch == QLatin1Char(';')) {
                break;
            }
        }
        QString strValue = strStyle.mid(nValueStart, nEnd - nValueStart);
        // "!important" stays last.
        static const QRegularExpression s_reImportant(QStringLiteral("\\s*!\\s*important\\s*$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch important = s_reImportant.match(strValue);
        QString strImportant;
        if (important.hasMatch()) {
            strImportant = important.captured(0);
            strValue.truncate(important.capturedStart(0));
        }
        strOut += strStyle.mid(nPos, nValueStart - nPos) + withGeneric(strValue) + strImportant;
        nPos = nEnd;
    }
    strOut += strStyle.mid(nPos);
    return strOut;
}

// An attribute value as written between its quotes, with the quote
// characters of its entities decoded; the other entities stay as written.
QString decodeQuotes(QString strRaw)
{
    static const QRegularExpression s_reDouble(QStringLiteral("&(?:quot|#34|#x22);"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression s_reSingle(QStringLiteral("&(?:apos|#39|#x27);"),
                                               QRegularExpression::CaseInsensitiveOption);
    strRaw.replace(s_reDouble, QStringLiteral("\""));
    strRaw.replace(s_reSingle, QStringLiteral("'"));
    return strRaw;
}

QString encodeQuote(QString strValue, QChar chQuote)
{
    if (chQuote == QLatin1Char('"'))
        strValue.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    else if (chQuote == QLatin1Char('\''))
        strValue.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    return strValue;
}

} // namespace

QStringList muWebSafeFontFamilies()
{
    QStringList lsFamilies;
    for (const WebSafeRow& row : kWebSafeRows)
        lsFamilies << QString::fromLatin1(row.pszFamily);
    return lsFamilies;
}

QString muGenericFontFamily(const QString& strFamily)
{
    // CSS names ignore case.
    const QString strName = bareName(strFamily);
    for (const WebSafeRow& row : kWebSafeRows) {
        if (strName.compare(QLatin1String(row.pszFamily), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.pszGeneric);
    }
    WebFontKinds& kinds = webFontKinds();
    QReadLocker locker(&kinds.lock);
    return kinds.hashGeneric.value(strName.toLower());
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

void muNoteWebFontCategory(const QString& strFamily, const QString& strCategory)
{
    const QString strName = bareName(strFamily).toLower();
    const QString strGeneric = muGenericForWebFontCategory(strCategory);
    if (strName.isEmpty() || strGeneric.isEmpty())
        return;
    WebFontKinds& kinds = webFontKinds();
    {
        QReadLocker locker(&kinds.lock);
        if (kinds.hashGeneric.value(strName) == strGeneric)
            return;
    }
    QWriteLocker locker(&kinds.lock);
    kinds.hashGeneric.insert(strName, strGeneric);
}

QString muPageFontFamily(const QString& strFamily)
{
    const QString strCss = IUtils::addBracketStringFontFamily(strFamily);
    // A list the author wrote names no known family as a whole: left as it is.
    const QString strGeneric = muGenericFontFamily(strFamily);
    return strGeneric.isEmpty() ? strCss : strCss + QStringLiteral(", ") + strGeneric;
}

QString muPageFontHtml(const QString& strHtml)
{
    // Cheap way out for the usual text without a family of its own.
    if (!strHtml.contains(QLatin1String("font-family"), Qt::CaseInsensitive)
        && !strHtml.contains(QLatin1String("face"), Qt::CaseInsensitive))
        return strHtml;
    // A style attribute, or a face attribute, quoted either way, inside a tag.
    static const QRegularExpression s_reAttribute(
        QStringLiteral("(<[A-Za-z][^>]*?\\s)(style|face)(\\s*=\\s*)(\"([^\"]*)\"|'([^']*)')"),
        QRegularExpression::CaseInsensitiveOption);
    QString strOut;
    int nPos = 0;
    int nSearch = 0;
    while (true) {
        const QRegularExpressionMatch match = s_reAttribute.match(strHtml, nSearch);
        if (!match.hasMatch())
            break;
        const bool bDouble = match.capturedStart(5) >= 0;
        const int nValue = bDouble ? 5 : 6;
        const QChar chQuote = bDouble ? QLatin1Char('"') : QLatin1Char('\'');
        const QString strDecoded = decodeQuotes(match.captured(nValue));
        const bool bStyle = match.captured(2).compare(QLatin1String("style"), Qt::CaseInsensitive) == 0;
        const QString strNew = bStyle ? styleWithGenerics(strDecoded) : withGeneric(strDecoded);
        if (strNew != strDecoded) {
            strOut += strHtml.mid(nPos, match.capturedStart(nValue) - nPos) + encodeQuote(strNew, chQuote);
            nPos = match.capturedEnd(nValue);
        }
        // The rest of the tag may hold another attribute.
        nSearch = match.capturedEnd(0);
    }
    if (nPos == 0)
        return strHtml;
    strOut += strHtml.mid(nPos);
    return strOut;
}
