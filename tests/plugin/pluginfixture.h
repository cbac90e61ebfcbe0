#pragma once

#include "testregistry.h"

#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "plugin/mudesignerplugin.h"

#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

// The real host with the designer plugin in it, on a settings file of its
// own. stop() shuts both down as the application does; start() may follow
// again on the same settings.
struct PluginHost {
    explicit PluginHost(const QVector<MUDockRow> &lsRows = MUDesignerPlugin::productDockRows()) : m_lsRows(lsRows)
    {
        m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/plugin-XXXXXX")));
    }
    ~PluginHost()
    {
        stop();
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    QString settingsPath() const { return m_pDir->filePath(QStringLiteral("murel.ini")); }
    QString path(const QString &strName) const { return m_pDir->filePath(strName); }

    // Presets run on the settings store before the plugin starts.
    bool start(const std::function<void(QSettings &)> &fnPreset = {})
    {
        auto *pSettings = new QSettings(settingsPath(), QSettings::IniFormat);
        if (fnPreset)
            fnPreset(*pSettings);
        ExtensionSystem::PluginManager::setSettings(pSettings);
        m_pHost.reset(new MUHost);
        m_pPlugin = new MUDesignerPlugin(m_lsRows);
        m_pHost->pluginManager()->addStaticPlugin(
            m_pPlugin, QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}}, true);
        return m_pHost->start({}, {});
    }
    void stop()
    {
        m_pHost.reset();
        if (ExtensionSystem::PluginManager::settings())
            ExtensionSystem::PluginManager::settings()->sync();
    }
    MainWindow *window() const { return m_pHost ? m_pHost->mainWindow() : nullptr; }
    MUDesignerPlugin *plugin() const { return m_pPlugin.data(); }

    QVector<MUDockRow> m_lsRows;
    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUHost> m_pHost;
    QPointer<MUDesignerPlugin> m_pPlugin;
};
