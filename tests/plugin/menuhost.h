#pragma once

#include "testregistry.h"

#include "core/actionmanager.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/pluginmanager.h"
#include "plugin/mudesignerplugin.h"

#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The host with the designer in it, on a settings file of its own. stop()
// shuts both down as the application does; start() may follow again on the
// same settings, as a restart.
struct MenuHost {
    MenuHost() : m_pDir(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/menus-XXXXXX"))) {}
    ~MenuHost()
    {
        stop();
        ExtensionSystem::PluginManager::setSettings(nullptr);
    }

    bool start(const std::function<void(QSettings &)> &fnPreset = {})
    {
        auto *pSettings = new QSettings(m_pDir->filePath(QStringLiteral("murel.ini")), QSettings::IniFormat);
        if (fnPreset)
            fnPreset(*pSettings);
        ExtensionSystem::PluginManager::setSettings(pSettings);
        m_pHost.reset(new MUHost);
        m_pPlugin = new MUDesignerPlugin;
        m_pHost->pluginManager()->addStaticPlugin(m_pPlugin, QJsonObject{{"Name", "designer"}, {"Version", "1.0.0"}},
                                                  true);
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

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<MUHost> m_pHost;
    QPointer<MUDesignerPlugin> m_pPlugin;
};

// What a menu or toolbar shows, one token per entry: a command's id, "-"
// for a separator, "menu:" and the container id for a sub-menu.
inline QString entryToken(QAction *pAction)
{
    if (pAction->isSeparator())
        return QStringLiteral("-");
    const QString strName = pAction->objectName();
    if (!strName.isEmpty()) {
        ContextAction *pCommand = ActionManager::getAction(strName);
        if (pCommand && pCommand->getAction() == pAction)
            return strName;
    }
    if (pAction->menu())
        return QStringLiteral("menu:") + pAction->menu()->objectName();
    return QStringLiteral("?") + pAction->text();
}

inline QStringList entryTokens(const QList<QAction *> &lsActions)
{
    QStringList lsTokens;
    for (QAction *pAction : lsActions)
        lsTokens << entryToken(pAction);
    return lsTokens;
}
