#include "testregistry.h"

#include "commands/muactiontable.h"

#ifdef MUREL_TEST_WIDGETS
#include "core/webengineprocess.h"
#include "plugin/mudesignereditor.h"
#include "ui/muuiservices.h"

#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <cstdlib>
#include <memory>

void designerInitResources();

namespace MurelTest {

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

static QString g_tempRoot;

QString tempRoot()
{
    return g_tempRoot;
}

} // namespace MurelTest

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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    if (qgetenv("QTWEBENGINE_DISABLE_SANDBOX").isEmpty())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Settings, caches and config go to a private folder, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));
    MurelTest::g_tempRoot = home.path();

#ifdef MUREL_TEST_WIDGETS
    // As murel's main does.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    app.setOrganizationName("MurelTest");
    app.setApplicationName("murel-tests");
    QStandardPaths::setTestModeEnabled(true);
    designerInitResources();
#ifdef MUREL_TEST_WIDGETS
    // As the plugin does at start-up.
    MUUiServices::install();
    MUDesignerEditor::installFinishing();
#endif

    // An action that cannot find its operands is a builder's fault: it fails
    // the test that met it, so such a fault cannot pass for a quiet no-op.
    MUActionTable::setRefusalHook([](const QString &strWhy) {
        QTest::qFail(qPrintable(QStringLiteral("an action was refused: ") + strWhy), __FILE__, __LINE__);
    });

    QStringList selected;
    QStringList passArgs;
    const QStringList args = app.arguments();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "-class" && i + 1 < args.size())
            selected << args[++i];
        else
            passArgs << args[i];
    }

    int failures = 0;
    for (const auto &entry : MurelTest::registry()) {
        if (!selected.isEmpty() && !selected.contains(QString::fromLatin1(entry.name)))
            continue;
        std::unique_ptr<QObject> test(entry.create());
        failures += QTest::qExec(test.get(), passArgs);
        releaseInputState();
    }
#ifdef MUREL_TEST_WIDGETS
    MUDesignerEditor::uninstallFinishing();
    MUUiServices::uninstall();
#endif
    return failures == 0 ? 0 : 1;
}
