/*
 * Carries the program from its command line to its exit code. Options that only print are answered
 * first, then the display and the web engine sandbox are checked, and only after that does the
 * host start, show its window and open the files named. The event loop runs last, and the host is
 * shut down once it returns. The exit code is 0 after --version or --help, 2 without a display, 1
 * when the sandbox check refuses, and otherwise the result of the event loop.
 */
#include "core/actionchannel.h"
#include "core/crashnote.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "core/webengineprocess.h"
#include "core/webenginesandbox.h"
#include "extensionsystem/pluginmanager.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

void printUsage()
{
    std::printf("Usage: murel [options] [FILE]\n"
                "  FILE                 a project (.murel) or package (.murelpack) to open\n"
                "  --version            print the version and exit\n"
                "  --help               print this help and exit\n"
                "  --quit-after-start   quit as soon as the event loop runs (also MUREL_QUIT_AFTER_START=1)\n"
                "  --actions-from-stdin trigger the action named on each line of standard input, as its\n"
                "                       menu entry or shortcut would (e.g. File.Exit); for scripts and tests\n");
}

// Asked before QApplication is constructed, because Qt aborts the process when it can start no
// platform plugin. A variable set to an empty string counts as missing, and a set one is not tried
// out.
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
    // Only the number 1 turns this on: an unset variable or a text such as "true" reads as 0.
    bool bQuitAfterStart = qEnvironmentVariableIntValue("MUREL_QUIT_AFTER_START") == 1;
    bool bActionsFromStdin = false;
    // Reads the raw argv, as no QApplication exists yet. Of --version and --help the first one
    // given wins, and an unknown option passes without a message.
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
        if (std::strcmp(argv[i], "--actions-from-stdin") == 0)
            bActionsFromStdin = true;
    }
    // Comes after the loop so that --version and --help also work on a machine without a display.
    if (!hasDisplay()) {
        std::fprintf(stderr, "murel: no display found; set DISPLAY, or QT_QPA_PLATFORM=offscreen to run without one\n");
        return 2;
    }

    // A crash leaves a line naming the last command in the log.
    CrashNote::install();
    // Qt WebEngine needs its process-wide setup before the application object exists, so this call
    // stays above the next line.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    // QSettings and QStandardPaths derive their default locations from these names, so they are
    // set before the host and its plugins start.
    QApplication::setOrganizationName(QStringLiteral("Murel"));
    QApplication::setApplicationName(QStringLiteral("Murel"));
    QApplication::setApplicationVersion(QStringLiteral(MUREL_VERSION));

    // Chromium would end the program at the first web view with a line of
    // its own; say why and what to do instead.
    const QString strRefusal = WebEngineSandbox::refusalForThisProcess(app.arguments());
    if (!strRefusal.isEmpty()) {
        std::fprintf(stderr, "murel: %s\n", qPrintable(strRefusal));
        // A scripted start has no one to answer a box.
        if (!bQuitAfterStart && !bActionsFromStdin)
            QMessageBox::critical(nullptr, QStringLiteral("Murel"), strRefusal);
        return 1;
    }

    QStringList lsFiles;
    const QStringList lsArguments = app.arguments();
    // Entry 0 is the program itself. Whatever begins with a dash is taken as an option, so a file
    // called "-a.murel" has to be given as "./-a.murel".
    for (int i = 1; i < lsArguments.size(); ++i) {
        if (!lsArguments.at(i).startsWith(QLatin1Char('-')))
            lsFiles << lsArguments.at(i);
    }

    // Declared after app and therefore destroyed before it.
    MUHost host;
    const QString strPluginDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins"));
    // A false result is only logged; the window is still shown and the files are still opened.
    if (!host.start(lsArguments, {strPluginDir}))
        qWarning() << "Some plugins did not load:" << host.pluginManager()->getErrors();
    host.mainWindow()->showInsideScreen();

#ifdef Q_OS_UNIX
    // Read from the start: File > Exit reaches a project still opening.
    std::unique_ptr<ActionChannel> pActionChannel;
    // The pointer stays null without the option. The channel is destroyed before host, but only
    // after host.shutdown() has run.
    if (bActionsFromStdin)
        pActionChannel = std::make_unique<ActionChannel>(STDIN_FILENO);
#else
    Q_UNUSED(bActionsFromStdin)
#endif

    for (const QString &strFile : qAsConst(lsFiles)) {
        if (host.mainWindow()->openDocument(strFile))
            continue;
        // The author left while it opened: the window is closed.
        if (!host.mainWindow()->isVisible())
            break;
        qWarning().noquote() << "murel: could not open" << strFile;
    }

    if (bQuitAfterStart) {
        // A zero timer fires once the loop runs, so every file has been tried by then. Capturing
        // host by reference holds because it lives until main returns.
        QTimer::singleShot(0, &app, [&host] {
            // Runs once the event loop (and delayedInitialize) has started.
            QStringList lsPlugins;
            for (auto *pSpec : host.pluginManager()->plugins()) {
                if (pSpec->getState() == ExtensionSystem::PluginSpec::Running)
                    lsPlugins << pSpec->getName() + QLatin1Char(' ') + pSpec->getVersion();
            }
            std::printf("murel: started; plugins: %s\n", qPrintable(lsPlugins.join(QStringLiteral(", "))));
            // Output to a pipe is buffered in blocks; the flush lets a waiting script read the
            // line before the window closes.
            std::fflush(stdout);
            host.mainWindow()->close();
            QCoreApplication::quit();
        });
    }

    // The result is kept aside because shutdown has to run after the loop has ended and while app
    // still exists.
    const int nResult = app.exec();
    host.shutdown();
    return nResult;
}
