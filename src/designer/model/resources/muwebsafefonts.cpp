#include "model/resources/muwebsafefonts.h"

#include "model/util/iutils.h"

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

} // namespace

QStringList muWebSafeFontFamilies()
{
    QStringList lsFamilies;
    for (const WebSafeRow& row : kWebSafeRows)
        lsFamilies << QString::fromLatin1(row.pszFamily);
    return lsFamilies;
}

QString muPageFontFamily(const QString& strFamily)
{
    const QString strCss = IUtils::addBracketStringFontFamily(strFamily);
    // The name as the lists hold it: quotes the author or the text editor
    // put around it do not make it another family; CSS names ignore case.
    QString strName = strFamily.trimmed();
    strName.remove(QLatin1Char('"'));
    strName.remove(QLatin1Char('\''));
    for (const WebSafeRow& row : kWebSafeRows) {
        if (strName.compare(QLatin1String(row.pszFamily), Qt::CaseInsensitive) == 0)
            return strCss + QStringLiteral(", ") + QLatin1String(row.pszGeneric);
    }
    return strCss;
}
