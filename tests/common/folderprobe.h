#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QUrl>

// What a received project's style sheet can do to learn where it lies: one
// rule per guessed address prefix, each matching the elements whose address
// attributes (or inline styles) begin with it and giving them a picture from
// a listener. A page that names no folder matches none of them.
namespace FolderProbe {

// Usual homes and temporary folders, the file scheme itself, and the
// folder the test made (plain and as a file address).
inline QStringList guessedPrefixes(const QString &strFolder)
{
    const QString strFileUrl = QString::fromLatin1(QUrl::fromLocalFile(strFolder).toEncoded());
    QStringList ls{QStringLiteral("file:"),
                   QStringLiteral("file:///home/"),
                   QStringLiteral("file:///root/"),
                   QStringLiteral("file:///tmp/"),
                   QStringLiteral("/home/"),
                   QStringLiteral("/root/"),
                   QStringLiteral("/tmp/"),
                   QDir::homePath(),
                   QString::fromLatin1(QUrl::fromLocalFile(QDir::homePath()).toEncoded()),
                   QDir::tempPath(),
                   QString::fromLatin1(QUrl::fromLocalFile(QDir::tempPath()).toEncoded()),
                   strFolder,
                   strFileUrl};
    ls.removeDuplicates();
    return ls;
}

// The probe rules, asking strListener for "/probe/N", then strExtra.
inline QString styleSheet(const QString &strListener, const QString &strFolder, const QString &strExtra = QString())
{
    QString strCss;
    int n = 0;
    const auto rule = [&](const QString &strSelector) {
        strCss += QStringLiteral("%1 { background-image: url(\"%2/probe/%3\") !important; }\n")
                      .arg(strSelector, strListener)
                      .arg(++n);
    };
    for (QString strPrefix : guessedPrefixes(strFolder)) {
        strPrefix.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        for (const char *pszAttribute : {"src", "href", "srcset", "poster", "data"})
            rule(QStringLiteral("[%1^=\"%2\" i]").arg(QLatin1String(pszAttribute), strPrefix));
        rule(QStringLiteral("[style*=\"%1\" i]").arg(strPrefix));
    }
    return strCss + strExtra;
}

// Page script: every address the page holds where its own scripts and style
// sheets could read it (its DOM, its style sheets' and frames' addresses,
// every computed background, the canvas's resource array), as JSON. The
// texts of style elements are the project's own rules, the probes among
// them, as is the page's own content policy (which names schemes): they
// are left out.
inline const char *addressesJs()
{
    return "(() => {"
           " const copy = document.documentElement.cloneNode(true);"
           " for (const style of copy.querySelectorAll('style')) style.textContent = '';"
           " for (const meta of copy.querySelectorAll('meta[http-equiv]')) meta.remove();"
           " const out = [copy.outerHTML];"
           " for (const s of document.styleSheets) out.push(String(s.href));"
           " for (const f of document.querySelectorAll('iframe')) out.push(String(f.src), f.srcdoc);"
           " for (const e of document.querySelectorAll('*')) out.push(getComputedStyle(e).backgroundImage);"
           " if (window.MurelCanvas && MurelCanvas.mirror) out.push(JSON.stringify([...MurelCanvas.mirror.resources.values()]));"
           " return JSON.stringify(out);"
           "})()";
}

// Page script: how many elements a probe rule matched.
inline const char *matchedJs()
{
    return "[...document.querySelectorAll('*')].filter((e) => getComputedStyle(e).backgroundImage.includes('/probe/')).length";
}

// The forms in which a folder could appear in a page.
inline QStringList folderForms(const QString &strFolder)
{
    return {strFolder, QString::fromLatin1(QUrl::fromLocalFile(strFolder).toEncoded()),
            QString::fromLatin1(QUrl::toPercentEncoding(strFolder))};
}

} // namespace FolderProbe
