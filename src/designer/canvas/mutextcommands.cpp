/*
 * Writes the values of text commands in the form the page expects and reads back the page's format
 * report. The helpers are pure functions from a value to a string, so they can be called in any
 * order. In the other direction, fromJson fills a report from one JSON object and never fails:
 * keys that are missing or of the wrong type take default values.
 */
#include "canvas/mutextcommands.h"

namespace MUTextCommands {

QString colorValue(const QColor &color)
{
    // Red, green and blue stay whole numbers, while alpha is scaled to 0..1: 128 / 255.0 is
    // written 0.501961, and 255 gives 1.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alpha() / 255.0, 'g', 6));
}

QString pxValue(int nPx)
{
    return QStringLiteral("%1px").arg(nPx);
}

QString lineHeightValue(int nPercent)
{
    // Six significant digits hide binary rounding noise, so 110 gives "1.1" and 100 gives "1".
    return QString::number(nPercent * 0.01, 'g', 6);
}

QString fontFamilyValue(const QString &strFamily)
{
    // A comma marks a list with fallbacks, which is returned before any quote is touched.
    if (strFamily.contains(QLatin1Char(',')))
        return strFamily;
    QString str = strFamily;
    str.remove(QLatin1Char('"'));
    if (!strFamily.contains(QLatin1Char('\'')))
        str = QLatin1Char('\'') + str + QLatin1Char('\'');
    return str;
}

QString characterValue(int nCodePoint)
{
    return QStringLiteral("&#%1;").arg(nCodePoint);
}

QString linkValue(const QString &strAddress, const QString &strText)
{
    // Escaping covers double quotes, so the address cannot end the href attribute early. Both
    // texts are filled in by one arg call; with two chained calls, a "%2F" in the address would be
    // taken for the second place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(strAddress.toHtmlEscaped(), strText.toHtmlEscaped());
}

QString normalizeShortcutPattern(const QString &strSequence)
{
    if (strSequence.isEmpty())
        return strSequence;
    QString str = strSequence.toLower();
    // "Ctrl+K, Ctrl+B" is by now "ctrl+k, ctrl+b" and becomes "ctrl+k+ctrl+b". The loop cuts the
    // last "ctrl+", five characters, leaving "ctrl+k+b", and the final replacement gives
    // "meta+k+b".
    str.replace(QLatin1String(", "), QLatin1String("+"));
    // A sequence holds the modifier once per key; the page wants it once.
    while (str.count(QLatin1String("ctrl+")) >= 2)
        str.remove(str.lastIndexOf(QLatin1String("ctrl+")), 5);
    // Has to follow the loop, which looks for "ctrl+".
    str.replace(QLatin1String("ctrl"), QLatin1String("meta"));
    return str;
}

} // namespace MUTextCommands

// A missing colour gives an empty object and so 0, 0, 0, 0: a valid, fully transparent black, not
// an invalid QColor.
static QColor colorOf(const QJsonValue &jv)
{
    const QJsonObject jo = jv.toObject();
    return QColor(jo.value(QStringLiteral("r")).toInt(), jo.value(QStringLiteral("g")).toInt(), jo.value(QStringLiteral("b")).toInt(),
                  jo.value(QStringLiteral("a")).toInt());
}

MUTextFormatReport MUTextFormatReport::fromJson(const QJsonObject &jo)
{
    MUTextFormatReport report;
    const auto b = [&jo](const char *pszKey) { return jo.value(QLatin1String(pszKey)).toBool(); };
    // No conversion takes place: a fraction such as 14.5 or a string reads as 0, and in the lambda
    // above a number reads as false.
    const auto i = [&jo](const char *pszKey) { return jo.value(QLatin1String(pszKey)).toInt(); };
    report.foreground = colorOf(jo.value(QStringLiteral("foreground")));
    report.background = colorOf(jo.value(QStringLiteral("background")));
    report.fontName = jo.value(QStringLiteral("fontname")).toString().remove(QLatin1Char('"'));
    report.fontSize = i("fontsize");
    report.bold = b("bold");
    report.italic = b("italic");
    report.underline = b("underline");
    report.strikethrough = b("strikethrough");
    report.superscript = b("superscript");
    report.subscript = b("subscript");
    report.alignment = i("alignment");
    report.wordSpace = i("wordspace");
    report.letterSpace = i("letterspace");
    report.lineHeight = jo.value(QStringLiteral("lineheight")).toDouble();
    report.textIndent = i("textindent");
    report.canCopy = b("cancopy");
    report.selection = jo.value(QStringLiteral("selection")).toString();
    return report;
}
