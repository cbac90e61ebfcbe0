/*
 * Declares the plugin object that the host's extension system creates through Qt's plugin metadata
 * and drives through the overridden lifecycle calls, initialize first and aboutToShutdown last.
 */
#pragma once

#include "extensionsystem/iplugin.h"

class DesignerPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MurelPlugin_iid FILE "designer.json")
    Q_INTERFACES(ExtensionSystem::IPlugin)
public:
    DesignerPlugin();
    ~DesignerPlugin() override;

    bool initialize(const QStringList &arguments, QString *errorString) override;
    void extensionsInitialized() override;
    bool delayedInitialize() override;
    ShutdownFlag aboutToShutdown() override;
};
