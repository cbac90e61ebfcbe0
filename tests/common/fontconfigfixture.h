#pragma once

#include "waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <fontconfig/fontconfig.h>

// A font configuration of the test's own: only the six DejaVu faces of
// fonts-dejavu-core, and the names the pages use resolved to them. A browser
// started with it draws the same faces on a bare server and on a desktop
// with metric substitutes (Nimbus, Liberation) for Arial or Georgia, or with
// more DejaVu faces (fonts-dejavu-extra shares the core's folder).
namespace FontConfigFixture {

// Writes fonts.conf, a folder of links to the faces and a cache folder into
// strFolder; the file's path, or empty when a face is missing or a file
// could not be written.
inline QString write(const QString &strFolder)
{
    const QString strFaces = strFolder + QStringLiteral("/faces");
    const QString strCache = strFolder + QStringLiteral("/fontcache");
    if (!QDir().mkpath(strFaces) || !QDir().mkpath(strCache))
        return QString();
    for (const char *pszFace : {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSerif",
                                "DejaVuSerif-Bold"}) {
        const QString strName = QLatin1String(pszFace) + QStringLiteral(".ttf");
        const QString strFace = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + strName;
        if (!QFile::exists(strFace) || !QFile::link(strFace, strFaces + QLatin1Char('/') + strName))
            return QString();
    }
    QString strAliases;
    const QList<QPair<QString, QString>> lsAliases{{"Arial", "DejaVu Sans"},  {"sans-serif", "DejaVu Sans"},
                                                   {"Georgia", "DejaVu Serif"}, {"serif", "DejaVu Serif"},
                                                   {"monospace", "DejaVu Sans Mono"}};
    for (const auto &alias : lsAliases)
        strAliases += QStringLiteral("  <alias binding=\"same\"><family>%1</family><prefer><family>%2</family></prefer></alias>\n")
                          .arg(alias.first, alias.second);
    const QString strConf = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                           "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                           "<fontconfig>\n"
                                           "  <dir>%1</dir>\n"
                                           "  <cachedir>%2</cachedir>\n"
                                           "%3"
                                           "</fontconfig>\n")
                                .arg(strFaces, strCache, strAliases);
    const QString strFile = strFolder + QStringLiteral("/fonts.conf");
    QFile file(strFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(strConf.toUtf8()) != strConf.toUtf8().size())
        return QString();
    return strFile;
}

// The environment of a child process that uses the configuration strFile.
inline QProcessEnvironment environment(const QString &strFile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), strFile);
    env.remove(QStringLiteral("FONTCONFIG_PATH"));
    return env;
}

// A face of the test's own, for a family no machine has: DejaVu Sans named
// strFamily, its OS/2 table declaring the IBM class nClass (the class, not
// the subclass) and the PANOSE family kind nPanoseFamily, written by
// fontTools into strFolder. Its path, or empty when it could not be made.
inline QString writeDeclaringFace(const QString &strFolder, const QString &strFamily, int nClass, int nPanoseFamily)
{
    static const char kScript[] = R"(import sys
from fontTools.ttLib import TTFont
source, target, family, kind, panose = sys.argv[1:6]
font = TTFont(source)
for record in font['name'].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID in (3, 6):
        record.string = family.replace(' ', '')
font['OS/2'].sFamilyClass = int(kind) << 8
font['OS/2'].panose.bFamilyType = int(panose)
font.save(target)
)";
    const QString strFace = strFolder + QLatin1Char('/') + QString(strFamily).remove(QLatin1Char(' ')) + ".ttf";
    if (!QDir().mkpath(strFolder))
        return QString();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QLatin1String(kScript), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                  strFace, strFamily, QString::number(nClass), QString::number(nPanoseFamily)});
    if (!waitUntil([&] { return python.state() == QProcess::NotRunning; }) || python.exitCode() != 0
        || !QFile::exists(strFace)) {
        qWarning().noquote() << "fontTools:" << python.readAllStandardError();
        return QString();
    }
    return strFace;
}

// Installs the face strFace for this process's own font look-ups (not for
// the engines a test starts); it stays installed while the process runs.
inline bool installInProcess(const QString &strFace)
{
    return FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8 *>(QFile::encodeName(strFace).constData()));
}

} // namespace FontConfigFixture
