#include "iplugin.h"

#include "pluginmanager.h"

namespace ExtensionSystem {

IPlugin::IPlugin(QObject *parent) : QObject(parent) {}

IPlugin::~IPlugin()
{
    // Objects not released by the manager (a plugin destroyed outside the
    // manager's shutdown) still leave the pool and are freed here.
    const QList<QObject *> lsObjects = m_lsAutoReleased;
    m_lsAutoReleased.clear();
    for (int i = lsObjects.size() - 1; i >= 0; --i) {
        PluginManager::removeObject(lsObjects.at(i));
        delete lsObjects.at(i);
    }
}

void IPlugin::addAutoReleasedObject(QObject *pObject)
{
    if (!pObject || m_lsAutoReleased.contains(pObject))
        return;
    m_lsAutoReleased.append(pObject);
    PluginManager::addObject(pObject);
}

void IPlugin::addObject(QObject *pObject)
{
    PluginManager::addObject(pObject);
}

void IPlugin::removeObject(QObject *pObject)
{
    PluginManager::removeObject(pObject);
}

} // namespace ExtensionSystem
