// The main of the tests with windows and pages: started as murel starts.
#include "testrunner.h"

#include "core/webengineprocess.h"
#include "plugin/mudesignereditor.h"
#include "dialogs/muuiservices.h"

#include <QApplication>

int main(int argc, char **argv)
{
    MurelTest::prepareProcess();
    // As murel's main does.
    WebEngineProcess::prepare();
    QApplication app(argc, argv);
    MurelTest::prepareApplication(app);
    // As the plugin does at start-up.
    MUUiServices::install();
    MUDesignerEditor::installFinishing();
    const int nExit = MurelTest::runSelectedClasses(app.arguments());
    MUDesignerEditor::uninstallFinishing();
    MUUiServices::uninstall();
    return nExit;
}
