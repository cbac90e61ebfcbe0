#pragma once

#include <QObject>
#include <QStringList>

namespace ExtensionSystem {

class IPlugin : public QObject
{
    Q_OBJECT
public:
    explicit IPlugin(QObject *parent = nullptr) : QObject(parent) {}
    ~IPlugin() override = default;

    virtual bool initialize(const QStringList &arguments, QString *errorString) = 0;
    virtual void extensionsInitialized() {}
    virtual bool delayedInitialize() { return false; }
    virtual void aboutToShutdown() {}
    virtual QObject *remoteCommand(const QStringList &, const QString &, const QStringList &)
    {
        return nullptr;
    }
};

} // namespace ExtensionSystem

#define MurelPlugin_iid "org.murel.Plugin"
Q_DECLARE_INTERFACE(ExtensionSystem::IPlugin, MurelPlugin_iid)
