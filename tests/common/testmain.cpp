// The main of the model, command and export tests: no widgets, no web engine.
#include "testrunner.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    MurelTest::prepareProcess();
    QGuiApplication app(argc, argv);
    MurelTest::prepareApplication(app);
    return MurelTest::runSelectedClasses(app.arguments());
}
