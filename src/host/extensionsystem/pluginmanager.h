#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QPluginLoader;
class QSettings;

namespace ExtensionSystem {

class IPlugin;

struct PluginDependency {
    QString strName;
    QString strVersion;
};

// What the manager knows of one plugin: its metadata, where it came from
// and how far its life cycle got.
class PluginSpec
{
public:
    enum State { Invalid, Read, Resolved, Loaded, Initialized, Running, Stopped, Deleted };

    QString getName() const { return m_strName; }
    QString getVersion() const { return m_strVersion; }
    QList<PluginDependency> getDependencies() const { return m_lsDependencies; }
    QString getFilePath() const { return m_strFilePath; }
    IPlugin *getPlugin() const { return m_pPlugin; }
    State getState() const { return m_eState; }
    bool hasError() const { return !m_strError.isEmpty(); }
    QString getErrorString() const { return m_strError; }

private:
    friend class PluginManager;
    bool readMetaData(const QJsonObject &joMeta);

    QString m_strName;
    QString m_strVersion;
    QList<PluginDependency> m_lsDependencies;
    QString m_strFilePath;
    QPluginLoader *m_pLoader = nullptr;
    IPlugin *m_pPlugin = nullptr;
    bool m_bOwnsPlugin = true;
    State m_eState = Invalid;
    QString m_strError;
    QList<PluginSpec *> m_lsDependencySpecs;
};

// Loads plugin libraries from the plugin folder, checks their dependencies
// and runs their life cycle; keeps the object pool and the settings store.
// The host itself counts as the plugin "core" 1.0.0.
class PluginManager : public QObject
{
    Q_OBJECT
public:
    PluginManager(QObject *parent = nullptr);
    ~PluginManager() override;

    static PluginManager *instance();

    // The settings store, valid while the manager lives. Without one set, a
    // store in the user's configuration folder is made on first use.
    static QSettings *settings();
    // Takes ownership; a null store brings the default one back on next use.
    static void setSettings(QSettings *pSettings);

    static void addObject(QObject *pObject);
    static void removeObject(QObject *pObject);
    static QList<QObject *> allObjects();
    template<typename T>
    static T *getObject()
    {
        const QList<QObject *> lsObjects = allObjects();
        for (QObject *pObject : lsObjects) {
            if (T *pResult = qobject_cast<T *>(pObject))
                return pResult;
        }
        return nullptr;
    }

    static QString coreName() { return QStringLiteral("core"); }
    static QString coreVersion() { return QStringLiteral("1.0.0"); }
    // -1, 0, 1 as version text a is lower, equal or higher than b.
    static int compareVersions(const QString &a, const QString &b);

    void setPluginPaths(const QStringList &lsPaths);
    QStringList getPluginPaths() const { return m_lsPluginPaths; }
    void setArguments(const QStringList &lsArguments) { m_lsArguments = lsArguments; }

    // An in-process plugin object with its metadata ({"Name", "Version",
    // "Dependencies"}); the manager does not delete it unless bTakeOwnership.
    PluginSpec *addStaticPlugin(IPlugin *pPlugin, const QJsonObject &joMeta, bool bTakeOwnership = false);

    // Reads the plugin folders, resolves dependencies, and runs
    // initialize and extensionsInitialized; delayedInitialize follows from
    // the event loop (or at once through runDelayedInitialize).
    void loadPlugins();
    void runDelayedInitialize();
    // aboutToShutdown on every running plugin (dependents first), then the
    // auto-released objects are deleted, then the plugins.
    void shutdown();

    QList<PluginSpec *> plugins() const { return m_lsSpecs; }
    PluginSpec *getPlugin(const QString &strName) const;
    QStringList getErrors() const;

signals:
    void objectAdded(QObject *pObject);
    void aboutToRemoveObject(QObject *pObject);
    void pluginsChanged();

private:
    void readPluginFolder(const QString &strPath);
    bool resolve(PluginSpec *pSpec, QList<PluginSpec *> &lsOrder, QList<PluginSpec *> &lsVisiting);
    void releaseAutoReleased(PluginSpec *pSpec);

    QStringList m_lsPluginPaths;
    QStringList m_lsArguments;
    QList<PluginSpec *> m_lsSpecs;
    QList<PluginSpec *> m_lsLoadOrder;
    bool m_bDelayedPending = false;
    bool m_bShutDown = false;
};

} // namespace ExtensionSystem
