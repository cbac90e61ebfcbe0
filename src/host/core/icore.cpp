/*
 * Hands out the main window, the settings and the resource folder, which is looked up anew on each
 * call until setResourcePath() fixes it.
 */
#include "icore.h"

#include "extensionsystem/pluginmanager.h"
#include "mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace {
// Turns null by itself when the window is destroyed, so getMainWindow() does not return a dangling
// pointer.
QPointer<MainWindow> g_pMainWindow;
QString g_strResourcePath;
} // namespace

MainWindow *ICore::getMainWindow()
{
    return g_pMainWindow.data();
}

void ICore::setMainWindow(MainWindow *pWindow)
{
    g_pMainWindow = pWindow;
}

QString ICore::resourcePath()
{
    if (!g_strResourcePath.isEmpty())
        return g_strResourcePath;
    const QString strEnv = qEnvironmentVariable("MUREL_RESOURCE_PATH");
    if (!strEnv.isEmpty())
        return QDir(strEnv).absolutePath();
    const QDir dirApp(QCoreApplication::applicationDirPath());
    if (!dirApp.exists(QStringLiteral("resources"))) {
        // Test programs live outside the bin folder; CTest names it.
        const QString strBin = qEnvironmentVariable("MUREL_BIN_DIR");
        if (!strBin.isEmpty() && QDir(strBin).exists(QStringLiteral("resources")))
            return QDir(strBin).absolutePath();
    }
    // Returned even when it holds no resources folder.
    return dirApp.absolutePath();
}

void ICore::setResourcePath(const QString &strPath)
{
    // QDir of an empty string means the current directory, so an empty path is kept empty and
    // restores the lookup.
    g_strResourcePath = strPath.isEmpty() ? QString() : QDir(strPath).absolutePath();
}

QSettings *ICore::settings()
{
    return ExtensionSystem::PluginManager::settings();
}
