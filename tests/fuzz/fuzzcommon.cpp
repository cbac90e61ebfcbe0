#include "fuzzcommon.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void designerInitResources();

namespace MurelFuzz {

static QTemporaryDir *g_pHome = nullptr;

void initApplication(int *pArgc, char ***pArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every rejected input would otherwise print its warnings.
    if (qgetenv("MUREL_FUZZ_VERBOSE").isEmpty())
        qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false;*.info=false");
    g_pHome = new QTemporaryDir();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_pHome->path() + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_pHome->path() + "/cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_pHome->path() + "/data"));
    // Lives as long as the process; libFuzzer never returns to us.
    auto *pApp = new QGuiApplication(*pArgc, *pArgv);
    pApp->setOrganizationName(QStringLiteral("MurelFuzz"));
    pApp->setApplicationName(QStringLiteral("murel-fuzz"));
    QStandardPaths::setTestModeEnabled(true);
    designerInitResources();
}

QString tempRoot()
{
    return g_pHome->path();
}

bool writeFile(const QString &strPath, const QByteArray &baData)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(baData) == baData.size();
}

void fail(const char *pszCheck, const QByteArray &baDetail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", pszCheck, baDetail.constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace MurelFuzz
