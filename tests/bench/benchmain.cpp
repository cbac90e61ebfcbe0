#include "benchmain.h"

#include "core/webengineprocess.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // On a desktop the windows a benchmark shows are on the screen, where
    // the author sees them; QT_QPA_PLATFORM names another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // As murel's main does.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    return benchMain(app, argc, argv);
}
