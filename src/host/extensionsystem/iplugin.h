#pragma once

#include <QObject>
#include <QStringList>

namespace ExtensionSystem {

// Base of every plugin object. The plugin manager calls the life-cycle
// operations in the order initialize, extensionsInitialized,
// delayedInitialize and, at the end, aboutToShutdown; then it releases the
// plugin's auto-released objects and destroys the plugin.
class IPlugin : public QObject
{
    Q_OBJECT
public:
    enum ShutdownFlag { SynchronousShutdown, AsynchronousShutdown };

    explicit IPlugin(QObject *parent = nullptr);
    ~IPlugin() override;

public slots:
    virtual bool initialize(const QStringList &arguments, QString *errorString) = 0;
    virtual void extensionsInitialized() {}
    virtual bool delayedInitialize() { return false; }
    virtual ShutdownFlag aboutToShutdown() { return SynchronousShutdown; }
    virtual QObject *remoteCommand(const QStringList &, const QString &, const QStringList &)
    {
        return nullptr;
    }

public:
    // Hands an object to the plugin manager's object pool; the manager
    // removes and deletes it after aboutToShutdown, before the plugin goes.
    void addAutoReleasedObject(QObject *pObject);
    void addObject(QObject *pObject);
    void removeObject(QObject *pObject);

private:
    QList<QObject *> m_lsAutoReleased;
    friend class PluginManager;
};

} // namespace ExtensionSystem

#define MurelPlugin_iid "org.murel.Plugin"
Q_DECLARE_INTERFACE(ExtensionSystem::IPlugin, MurelPlugin_iid)
