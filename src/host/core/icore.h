#pragma once

#include <QString>

class MainWindow;
class QSettings;

// Entry point to the host's services for plugins.
class ICore
{
public:
    static MainWindow *getMainWindow();
    // The folder that holds the host's "resources" folder (pages are found
    // under resourcePath() + "/resources/..."): the executable's folder, or
    // the folder named by MUREL_RESOURCE_PATH, or one set with setResourcePath;
    // programs outside the bin folder fall back to MUREL_BIN_DIR.
    static QString resourcePath();
    static void setResourcePath(const QString &strPath);
    static QSettings *settings();

private:
    friend class MainWindow;
    static void setMainWindow(MainWindow *pWindow);
};
