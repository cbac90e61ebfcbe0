/*
 * Turns list positions into category and script keys, filters font entries by them, and builds the
 * texts for a chosen font and for a script call. An empty key from categoryKey() or scriptKey()
 * makes matches() skip that test, so position 0 filters nothing. The functions share no changing
 * state and need no order of calls.
 */
#include "model/resources/muwebfontcatalogue.h"

#include "model/resources/mugooglefontinfo.h"

namespace {

// Backslash, quote and every line terminator a script knows; other
// control characters are escaped too so the text stays on one line.
QString escapeForSingleQuotes(const QString& strText)
{
    QString strOut;
    strOut.reserve(strText.size() + 8);
    for (const QChar c : strText) {
        switch (c.unicode()) {
        case '\\':
            strOut += QLatin1String("\\\\");
            break;
        case '\'':
            strOut += QLatin1String("\\'");
            break;
        case '\n':
            strOut += QLatin1String("\\n");
            break;
        case '\r':
            strOut += QLatin1String("\\r");
            break;
        case 0x2028:
            strOut += QLatin1String("\\u2028");
            break;
        case 0x2029:
            strOut += QLatin1String("\\u2029");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                strOut += QString("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                strOut += c;
        }
    }
    return strOut;
}

} // namespace

namespace MUWebFontCatalogue {

QString categoryKey(int nIndex)
{
    static const char* const kKeys[] = {"", "serif", "sans-serif", "display", "handwriting", "monospace"};
    // Covers -1 as well as positions past the table, so kKeys is never read out of bounds.
    if (nIndex <= 0 || nIndex >= int(sizeof(kKeys) / sizeof(kKeys[0])))
        return QString();
    return QString::fromLatin1(kKeys[nIndex]);
}

QString scriptKey(int nIndex, const QString& strEntryText)
{
    if (nIndex <= 0)
        return QString();
    // Lower case comes first because the replacement is case-sensitive: "Latin Extended" becomes
    // "latin extended", then "latin-ext".
    return strEntryText.toLower().replace(QLatin1String(" extended"), QLatin1String("-ext"));
}

bool isListable(const MUGoogleFontInfo* pInfo)
{
    return pInfo && !pInfo->m_strFamily.isEmpty() && !pInfo->m_strCategory.isEmpty()
        && !pInfo->m_lsSubsets.isEmpty();
}

bool matches(const MUGoogleFontInfo* pInfo, const QString& strSearch, const QString& strCategoryKey,
             const QString& strScriptKey)
{
    // Also rejects null, which the tests below rely on when they dereference pInfo.
    if (!isListable(pInfo))
        return false;
    if (!strSearch.isEmpty() && !pInfo->m_strFamily.contains(strSearch, Qt::CaseInsensitive))
        return false;
    if (!strCategoryKey.isEmpty() && !pInfo->m_strCategory.toLower().contains(strCategoryKey))
        return false;
    return strScriptKey.isEmpty() || pInfo->m_lsSubsets.contains(strScriptKey);
}

QString pageValue(const QString& strFamily, const QString& strVariant)
{
    return strVariant.isEmpty() ? strFamily : strFamily + QLatin1Char(':') + strVariant;
}

} // namespace MUWebFontCatalogue

QString styleNameFromVariant(const QString& strVariant)
{
    static const char* const kNames[][2] = {
        {"100", "Thin "},      {"200", "Extra Light "}, {"300", "Light "}, {"400", "Regular "},
        {"500", "Medium "},    {"600", "Semi Bold "},   {"700", "Bold "},  {"800", "Extra Bold "},
        {"900", "Black "},     {"italic", "Italic"},    {"regular", "Regular"},
    };
    QString strName = strVariant;
    // Replaces parts of the text, so "700italic" becomes "Bold Italic". The "Regular " made from
    // "400" is not hit again by the "regular" row, as case counts.
    for (const auto& row : kNames)
        strName.replace(QLatin1String(row[0]), QLatin1String(row[1]));
    return strName;
}

QString generateStringScript(const QString& strName, const QString& strValue)
{
    // One arg() call fills both places; with chained calls a "%2" inside strName would itself be
    // replaced.
    return QString("setElementStyle('%1', '%2')").arg(escapeForSingleQuotes(strName), escapeForSingleQuotes(strValue));
}
