#include "designerplugin.h"

void designerInitResources();

DesignerPlugin::DesignerPlugin()
{
    designerInitResources();
}

DesignerPlugin::~DesignerPlugin() = default;

bool DesignerPlugin::initialize(const QStringList &, QString *)
{
    return true;
}

void DesignerPlugin::extensionsInitialized() {}

bool DesignerPlugin::delayedInitialize()
{
    return true;
}

ExtensionSystem::IPlugin::ShutdownFlag DesignerPlugin::aboutToShutdown()
{
    return SynchronousShutdown;
}
