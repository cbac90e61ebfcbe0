#pragma once

#include "waits.h"

#include "core/actionmanager.h"
#include "core/contextmanager.h"
#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"

#include <QScopedPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The host's main window alone, with settings of its own in a temporary
// folder; drop() takes down the window and the managers it filled.
class HostWindowFixture
{
public:
    MainWindow *make()
    {
        m_pSettingsDir.reset(new QTemporaryDir);
        ExtensionSystem::PluginManager::setSettings(
            new QSettings(m_pSettingsDir->filePath("host.ini"), QSettings::IniFormat));
        m_pWindow = new MainWindow;
        return m_pWindow;
    }
    // Shown and active, as the keys an author presses need it.
    bool showActive()
    {
        m_pWindow->show();
        m_pWindow->activateWindow();
        return QTest::qWaitForWindowActive(m_pWindow, kHangGuardMs);
    }
    void drop()
    {
        delete m_pWindow;
        m_pWindow = nullptr;
        ActionManager::destroyInstance();
        ContextManager::destroyInstance();
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }
    MainWindow *window() const { return m_pWindow; }

private:
    QScopedPointer<QTemporaryDir> m_pSettingsDir;
    MainWindow *m_pWindow = nullptr;
};
