/*
 * Runs designerInitResources on construction, installs the model's UI services in initialize and
 * uninstalls them in aboutToShutdown, whose SynchronousShutdown result lets the host carry on
 * without waiting for the plugin.
 */
#include "designerplugin.h"

#include "ui/muuiservices.h"

void designerInitResources();

DesignerPlugin::DesignerPlugin()
{
    designerInitResources();
}

DesignerPlugin::~DesignerPlugin() = default;

bool DesignerPlugin::initialize(const QStringList &, QString *)
{
    // The model asks the author through these from now on.
    MUUiServices::install();
    return true;
}

void DesignerPlugin::extensionsInitialized() {}

bool DesignerPlugin::delayedInitialize()
{
    return true;
}

ExtensionSystem::IPlugin::ShutdownFlag DesignerPlugin::aboutToShutdown()
{
    MUUiServices::uninstall();
    return SynchronousShutdown;
}
