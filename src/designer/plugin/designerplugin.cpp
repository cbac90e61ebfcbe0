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
