#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class MainWindow;

namespace ExtensionSystem {
class PluginManager;
}

// Starts and ends the host: the managers, the main window and the plugins,
// in an order that destroys documents and plugins before the main window.
class MUHost : public QObject
{
    Q_OBJECT
public:
    explicit MUHost(QObject *parent = nullptr);
    ~MUHost() override;

    // Static plugins for tests are added to pluginManager() before start().
    ExtensionSystem::PluginManager *pluginManager() const { return m_pPluginManager; }
    MainWindow *mainWindow() const { return m_pMainWindow.data(); }

    // Builds the main window, loads the plugins of the folders and applies
    // the stored shortcuts. Returns false when a plugin failed.
    bool start(const QStringList &lsArguments, const QStringList &lsPluginPaths);
    // Closes the documents without asking, shuts the plugins down and
    // destroys them, then the main window and the managers.
    void shutdown();

private:
    ExtensionSystem::PluginManager *m_pPluginManager = nullptr;
    QPointer<MainWindow> m_pMainWindow;
    bool m_bStarted = false;
};
