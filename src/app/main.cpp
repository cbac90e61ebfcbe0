#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void printUsage()
{
    std::printf("Usage: murel [options] [FILE]\n"
                "  FILE                 a project (.murel) or package (.murelpack) to open\n"
                "  --version            print the version and exit\n"
                "  --help               print this help and exit\n"
                "  --quit-after-start   quit as soon as the event loop runs (also MUREL_QUIT_AFTER_START=1)\n");
}

bool hasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    bool bQuitAfterStart = qEnvironmentVariableIntValue("MUREL_QUIT_AFTER_START") == 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("murel %s\n", MUREL_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            bQuitAfterStart = true;
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "murel: no display found; set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one\n");
        return 2;
    }

    // Qt WebEngine in the plugin needs shared GL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Murel"));
    QApplication::setApplicationName(QStringLiteral("Murel"));
    QApplication::setApplicationVersion(QStringLiteral(MUREL_VERSION));

    QStringList lsFiles;
    const QStringList lsArguments = app.arguments();
    for (int i = 1; i < lsArguments.size(); ++i) {
        if (!lsArguments.at(i).startsWith(QLatin1Char('-')))
            lsFiles << lsArguments.at(i);
    }

    MUHost host;
    const QString strPluginDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
    if (!host.start(lsArguments, {strPluginDir}))
        qWarning() << "Some plugins did not load:" << host.pluginManager()->getErrors();
    host.mainWindow()->show();

    for (const QString &strFile : qAsConst(lsFiles)) {
        if (!host.mainWindow()->openDocument(strFile))
            qWarning().noquote() << "murel: could not open" << strFile;
    }

    if (bQuitAfterStart) {
        QTimer::singleShot(0, &app, [&host] {
            // Runs once the event loop (and delayedInitialize) has started.
            QStringList lsPlugins;
            for (auto *pSpec : host.pluginManager()->plugins()) {
                if (pSpec->getState() == ExtensionSystem::PluginSpec::Running)
                    lsPlugins << pSpec->getName() + QLatin1Char(' ') + pSpec->getVersion();
            }
            std::printf("murel: started; plugins: %s\n", qPrintable(lsPlugins.join(QStringLiteral(", "))));
            std::fflush(stdout);
            host.mainWindow()->close();
            QCoreApplication::quit();
        });
    }

    const int nResult = app.exec();
    host.shutdown();
    return nResult;
}
