/*
 * Keeps the player folder and the browser settings in variables private to this source file, so
 * all callers in the process share them. path() falls back to a default while no folder is stored,
 * and the validity checks read the folder's listing anew on each call.
 */
#include "export/muengine.h"

#include "core/icore.h"

#include <QDir>

namespace {
QString mPath;
QString strBrowserPath;
bool bPathChanged = false;
bool bUseBuiltinBrowser = false;
} // namespace

QString MUEngine::path()
{
    return mPath.isEmpty() ? defaultPath() : mPath;
}

QString MUEngine::defaultPath()
{
    QString strRoot = ICore::resourcePath();
    if (!strRoot.endsWith(QLatin1Char('/')))
        strRoot += QLatin1Char('/');
    return QDir(strRoot + QStringLiteral("resources/canvas/player")).absolutePath();
}

void MUEngine::setPath(const QString &strPath)
{
    // Compares with the stored text, not with path(): naming the default folder while nothing is
    // stored still raises the flag. Storing the same text again leaves a raised flag up.
    if (strPath != mPath)
        bPathChanged = true;
    mPath = strPath;
}

bool MUEngine::pathChanged()
{
    const bool bChanged = bPathChanged;
    bPathChanged = false;
    return bChanged;
}

bool MUEngine::isValid()
{
    return isValidPath(path());
}

bool MUEngine::isValidPath(const QString &strPath)
{
    if (strPath.isEmpty() || path().isNull())
        return false;
    // The name filters ignore case by default but contains() does not, so "MUPlayer.js" is listed
    // and still fails.
    const QStringList lsFiles = QDir(strPath).entryList({QStringLiteral("*.js"), QStringLiteral("*.html"),
                                                         QStringLiteral("*.css")},
                                                        QDir::Files | QDir::Readable);
    return lsFiles.contains(QStringLiteral("muplayer.js")) && lsFiles.contains(QStringLiteral("muplayer.html"))
        && lsFiles.contains(QStringLiteral("muplayer.css"));
}

QString MUEngine::browserPath()
{
    return strBrowserPath;
}

void MUEngine::setBrowserPath(const QString &strPath)
{
    strBrowserPath = strPath;
}

bool MUEngine::useBuiltinBrowser()
{
    return bUseBuiltinBrowser;
}

void MUEngine::setUseBuiltinBrowser(bool bUse)
{
    bUseBuiltinBrowser = bUse;
}
