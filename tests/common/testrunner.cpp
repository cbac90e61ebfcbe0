#include "testrunner.h"

#include "testregistry.h"

#include "commands/muactiontable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>

void designerInitResources();

namespace MurelTest {

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

// Lives until the process ends, after the application.
static std::unique_ptr<QTemporaryDir> g_pHome;

QString tempRoot()
{
    return g_pHome ? g_pHome->path() : QString();
}

void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    g_pHome = std::make_unique<QTemporaryDir>();
    // A test program a test starts (another editor of the same user, one
    // to kill) shares its configuration folder, where the user's editors
    // keep what they share (the secret of the mark on what they leave).
    QByteArray baConfig = qgetenv("MUREL_TEST_CONFIG_HOME");
    if (baConfig.isEmpty()) {
        baConfig = QFile::encodeName(g_pHome->path() + "/config");
        qputenv("MUREL_TEST_CONFIG_HOME", baConfig);
    }
    qputenv("XDG_CONFIG_HOME", baConfig);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(g_pHome->path() + "/cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(g_pHome->path() + "/data"));
}

void prepareApplication(QCoreApplication &app)
{
    app.setOrganizationName("MurelTest");
    app.setApplicationName("murel-tests");
    QStandardPaths::setTestModeEnabled(true);
    designerInitResources();

    // An action that cannot find its operands is a builder's fault: it fails
    // the test that met it, so such a fault cannot pass for a quiet no-op.
    MUActionTable::setRefusalHook([](const QString &strWhy) {
        QTest::qFail(qPrintable(QStringLiteral("an action was refused: ") + strWhy), __FILE__, __LINE__);
    });
}

// A class that leaves a mouse button or a modifier down (a press without
// its release, a click with Control held) must not change how the next
// class's views select.
static void releaseInputState()
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton && QGuiApplication::keyboardModifiers() == Qt::NoModifier)
        return;
    QWindow window;
    qt_handleMouseEvent(&window, QPointF(), QPointF(), Qt::NoButton, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, 0);
}

// Whether the class's source lies in tests/<folder> itself (not below it).
// The compiler names the source by an absolute path, or by one relative to
// the build folder when a compiler cache rewrites it.
static bool liesIn(const Entry &entry, const QString &strFolder)
{
    const QString strDir = QFileInfo(QDir::fromNativeSeparators(QString::fromLocal8Bit(entry.file))).path();
    const QString strWanted = QStringLiteral("tests/") + QDir::cleanPath(strFolder);
    return strDir == strWanted || strDir.endsWith(QLatin1Char('/') + strWanted);
}

int runSelectedClasses(const QStringList &args)
{
    QStringList lsClasses;
    QStringList lsFolders;
    QStringList lsSelection;
    QStringList lsPassArgs;
    for (int i = 0; i < args.size(); ++i) {
        if ((args[i] == "-class" || args[i] == "-folder") && i + 1 < args.size()) {
            (args[i] == "-class" ? lsClasses : lsFolders) << args[i + 1];
            lsSelection << args[i] << args[i + 1];
            ++i;
        } else {
            lsPassArgs << args[i];
        }
    }
    const bool bAll = lsClasses.isEmpty() && lsFolders.isEmpty();

    int nRun = 0;
    int nFailures = 0;
    for (const Entry &entry : registry()) {
        const bool bSelected = bAll || lsClasses.contains(QString::fromLatin1(entry.name))
                               || std::any_of(lsFolders.cbegin(), lsFolders.cend(),
                                              [&](const QString &strFolder) { return liesIn(entry, strFolder); });
        if (!bSelected)
            continue;
        std::unique_ptr<QObject> test(entry.create());
        nFailures += QTest::qExec(test.get(), lsPassArgs);
        releaseInputState();
        ++nRun;
    }
    // A misspelt name must not pass for a class that passed.
    if (!bAll && nRun == 0) {
        std::fprintf(stderr, "no test class matches %s\n", qPrintable(lsSelection.join(' ')));
        return 1;
    }
    return nFailures == 0 ? 0 : 1;
}

} // namespace MurelTest
