/*
 * Turns plugin libraries and in-process plugin objects into specs in one list, orders them by
 * dependency, starts them and takes them down again. A non-empty error text on a spec marks it as
 * failed, and resolving and loading go by that text. Plugins initialize with dependencies first,
 * while the later life-cycle calls and the shutdown walk the order backwards. The object pool and
 * the settings store are shared by the whole process, so the static functions work without a
 * manager. Paths, arguments and static plugins are read by loadPlugins and must be set before it.
 */
#include "pluginmanager.h"

#include "iplugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLibrary>
#include <QPluginLoader>
#include <QSettings>
#include <QTimer>
#include <QVersionNumber>

namespace ExtensionSystem {

namespace {
PluginManager *g_pInstance = nullptr;
// A QPointer turns null when the application object deletes the store as its child, so settings()
// then makes a new one instead of returning a dead pointer.
QPointer<QSettings> g_pSettings;
bool g_bOwnDefaultSettings = false;
QList<QObject *> &objectPool()
{
    // Built on first use, so an object can be added before a manager exists. The pool holds plain
    // pointers and does not own them.
    static QList<QObject *> lsPool;
    return lsPool;
}
} // namespace

// On failure the spec stays Invalid and keeps the reason in its error text. The name is checked
// first because the later messages quote it.
bool PluginSpec::readMetaData(const QJsonObject &joMeta)
{
    m_strName = joMeta.value(QStringLiteral("Name")).toString();
    m_strVersion = joMeta.value(QStringLiteral("Version")).toString();
    m_lsDependencies.clear();
    if (m_strName.isEmpty()) {
        m_strError = QStringLiteral("Plugin metadata has no name");
        return false;
    }
    // A leading number is enough: "1.2-beta" reads as 1.2, while "beta" gives no number and is
    // refused.
    if (QVersionNumber::fromString(m_strVersion).isNull()) {
        m_strError = QStringLiteral("Plugin \"%1\" has an invalid version \"%2\"").arg(m_strName, m_strVersion);
        return false;
    }
    const QJsonValue jvDeps = joMeta.value(QStringLiteral("Dependencies"));
    // A missing key means no dependencies, but a key with any other type, even a JSON null, is an
    // error.
    if (!jvDeps.isUndefined() && !jvDeps.isArray()) {
        m_strError = QStringLiteral("Plugin \"%1\" has malformed dependencies").arg(m_strName);
        return false;
    }
    for (const QJsonValue &jv : jvDeps.toArray()) {
        const QJsonObject joDep = jv.toObject();
        PluginDependency dep{joDep.value(QStringLiteral("Name")).toString(),
                             joDep.value(QStringLiteral("Version")).toString()};
        // An entry that is not an object ends here too, since it converts to an empty object. A
        // missing version is accepted and sets no minimum.
        if (dep.strName.isEmpty()) {
            m_strError = QStringLiteral("Plugin \"%1\" names a dependency without a name").arg(m_strName);
            return false;
        }
        m_lsDependencies.append(dep);
    }
    m_eState = Read;
    return true;
}

PluginManager::PluginManager(QObject *parent) : QObject(parent)
{
    // The first manager stays the instance; a second one does not replace it and gets no pool
    // signals.
    if (!g_pInstance)
        g_pInstance = this;
}

PluginManager::~PluginManager()
{
    // Must come before the specs are deleted, as it works through them, and before the instance is
    // cleared, so that aboutToRemoveObject still reaches its listeners.
    shutdown();
    qDeleteAll(m_lsSpecs);
    m_lsSpecs.clear();
    if (g_pInstance == this)
        g_pInstance = nullptr;
    if (g_pSettings)
        g_pSettings->sync();
}

PluginManager *PluginManager::instance()
{
    return g_pInstance;
}

QSettings *PluginManager::settings()
{
    if (!g_pSettings) {
        // The user's configuration folder, in INI form so it is readable.
        g_pSettings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                    QStringLiteral("Murel"), QStringLiteral("murel"),
                                    QCoreApplication::instance());
        g_bOwnDefaultSettings = true;
    }
    return g_pSettings;
}

void PluginManager::setSettings(QSettings *pSettings)
{
    // Without this check, passing the current store again would delete it and then keep the dead
    // pointer.
    if (g_pSettings == pSettings)
        return;
    if (g_pSettings) {
        g_pSettings->sync();
        delete g_pSettings.data();
    }
    g_pSettings = pSettings;
    g_bOwnDefaultSettings = false;
    if (pSettings && !pSettings->parent())
        pSettings->setParent(QCoreApplication::instance());
}

void PluginManager::addObject(QObject *pObject)
{
    if (!pObject || objectPool().contains(pObject))
        return;
    // Appended before the signal, so a slot already finds the object in the pool.
    objectPool().append(pObject);
    if (g_pInstance)
        emit g_pInstance->objectAdded(pObject);
}

void PluginManager::removeObject(QObject *pObject)
{
    if (!pObject || !objectPool().contains(pObject))
        return;
    // The signal comes before the removal: listeners see an object that is still alive and still
    // in the pool.
    if (g_pInstance)
        emit g_pInstance->aboutToRemoveObject(pObject);
    objectPool().removeAll(pObject);
}

QList<QObject *> PluginManager::allObjects()
{
    return objectPool();
}

// Segments compare as numbers, so "1.10" is higher than "1.9". A missing segment counts as lower,
// so "1.0" is below "1.0.0". The callers here use only the sign.
int PluginManager::compareVersions(const QString &a, const QString &b)
{
    return QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b));
}

void PluginManager::setPluginPaths(const QStringList &lsPaths)
{
    m_lsPluginPaths = lsPaths;
}

PluginSpec *PluginManager::addStaticPlugin(IPlugin *pPlugin, const QJsonObject &joMeta, bool bTakeOwnership)
{
    auto *pSpec = new PluginSpec;
    pSpec->m_pPlugin = pPlugin;
    pSpec->m_bOwnsPlugin = bTakeOwnership;
    pSpec->m_strFilePath = QStringLiteral("<static>");
    if (!pPlugin) {
        pSpec->m_strError = QStringLiteral("No plugin object");
    } else if (pSpec->readMetaData(joMeta)) {
        pSpec->m_eState = PluginSpec::Loaded;
    }
    // A failed spec is listed as well, so getErrors reports it. The manager owns the spec and
    // deletes it in its destructor, whoever owns the plugin object.
    m_lsSpecs.append(pSpec);
    return pSpec;
}

void PluginManager::readPluginFolder(const QString &strPath)
{
    QDir dir(strPath);
    if (!dir.exists())
        return;
    // Sorting by name fixes which of two plugins with the same name is found first.
    const QFileInfoList lsFiles = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &fi : lsFiles) {
        if (!QLibrary::isLibrary(fi.fileName()))
            continue;
        auto *pLoader = new QPluginLoader(fi.absoluteFilePath(), this);
        // The metadata is read without loading the library, so no plugin code runs before the
        // dependencies are checked.
        const QJsonObject joAll = pLoader->metaData();
        if (joAll.value(QStringLiteral("IID")).toString() != QLatin1String(MurelPlugin_iid)) {
            delete pLoader;
            continue;
        }
        auto *pSpec = new PluginSpec;
        pSpec->m_strFilePath = fi.absoluteFilePath();
        pSpec->m_pLoader = pLoader;
        pSpec->readMetaData(joAll.value(QStringLiteral("MetaData")).toObject());
        m_lsSpecs.append(pSpec);
    }
}

PluginSpec *PluginManager::getPlugin(const QString &strName) const
{
    for (PluginSpec *pSpec : m_lsSpecs) {
        // Failed specs are passed over, so a rejected duplicate never hides the usable plugin of
        // that name.
        if (pSpec->m_strName == strName && !pSpec->hasError())
            return pSpec;
    }
    return nullptr;
}

QStringList PluginManager::getErrors() const
{
    QStringList lsErrors;
    for (PluginSpec *pSpec : m_lsSpecs) {
        if (pSpec->hasError())
            lsErrors << pSpec->m_strError;
    }
    return lsErrors;
}

// Depth-first walk that appends a plugin after its dependencies, so lsOrder can be started from
// front to back. lsVisiting holds the path from the first plugin down to this one. If A needs B
// and a missing C, A fails but B stays in the order and runs alone.
bool PluginManager::resolve(PluginSpec *pSpec, QList<PluginSpec *> &lsOrder, QList<PluginSpec *> &lsVisiting)
{
    if (lsOrder.contains(pSpec))
        return true;
    if (pSpec->hasError())
        return false;
    // If A needs B and B needs A, the walk comes back to A while it is still on the path. A gets
    // the cycle error, B then fails because of A, and the outer call for A keeps the cycle text.
    if (lsVisiting.contains(pSpec)) {
        pSpec->m_strError = QStringLiteral("Plugin \"%1\" is part of a dependency cycle").arg(pSpec->m_strName);
        return false;
    }
    lsVisiting.append(pSpec);
    pSpec->m_lsDependencySpecs.clear();
    for (const PluginDependency &dep : pSpec->m_lsDependencies) {
        // The host has no spec, so its version is compared directly: a plugin asking for core
        // "1.1" fails against "1.0.0", one asking for "1.0" passes.
        if (dep.strName == coreName()) {
            if (compareVersions(coreVersion(), dep.strVersion) < 0) {
                pSpec->m_strError = QStringLiteral("Plugin \"%1\" needs core %2, the host is %3")
                                        .arg(pSpec->m_strName, dep.strVersion, coreVersion());
                lsVisiting.removeAll(pSpec);
                return false;
            }
            continue;
        }
        PluginSpec *pDep = getPlugin(dep.strName);
        // The version is a minimum with no upper limit: 2.0 satisfies a need for 1.5.
        if (!pDep || compareVersions(pDep->m_strVersion, dep.strVersion) < 0) {
            pSpec->m_strError = QStringLiteral("Plugin \"%1\" needs %2 %3, which is missing")
                                    .arg(pSpec->m_strName, dep.strName, dep.strVersion);
            lsVisiting.removeAll(pSpec);
            return false;
        }
        if (!resolve(pDep, lsOrder, lsVisiting)) {
            if (!pSpec->hasError())
                pSpec->m_strError = QStringLiteral("Plugin \"%1\" needs %2, which failed: %3")
                                        .arg(pSpec->m_strName, dep.strName, pDep->m_strError);
            lsVisiting.removeAll(pSpec);
            return false;
        }
        pSpec->m_lsDependencySpecs.append(pDep);
    }
    lsVisiting.removeAll(pSpec);
    lsOrder.append(pSpec);
    return true;
}

void PluginManager::loadPlugins()
{
    for (const QString &strPath : qAsConst(m_lsPluginPaths))
        readPluginFolder(strPath);

    // Two plugins of one name: the first found is used.
    for (int i = 0; i < m_lsSpecs.size(); ++i) {
        for (int j = 0; j < i; ++j) {
            // Only specs without an error count, so a broken first copy does not block a good
            // second one.
            if (!m_lsSpecs[i]->hasError() && !m_lsSpecs[j]->hasError()
                && m_lsSpecs[i]->m_strName == m_lsSpecs[j]->m_strName)
                m_lsSpecs[i]->m_strError = QStringLiteral("Plugin \"%1\" is present twice").arg(m_lsSpecs[i]->m_strName);
        }
    }

    QList<PluginSpec *> lsOrder;
    for (PluginSpec *pSpec : qAsConst(m_lsSpecs)) {
        if (pSpec->m_eState >= PluginSpec::Initialized)
            continue;
        QList<PluginSpec *> lsVisiting;
        resolve(pSpec, lsOrder, lsVisiting);
    }

    QList<PluginSpec *> lsInitialized;
    for (PluginSpec *pSpec : qAsConst(lsOrder)) {
        // On a repeated loadPlugins, a plugin already running can enter the order as a dependency
        // of a new one; it must not be initialized again.
        if (pSpec->m_eState >= PluginSpec::Initialized)
            continue;
        bool bDepsOk = true;
        for (PluginSpec *pDep : qAsConst(pSpec->m_lsDependencySpecs)) {
            // A dependency may resolve and still fail in initialize. It stands earlier in the
            // order, so its outcome is known here, and the failure passes on down the chain.
            if (pDep->hasError() || pDep->m_eState < PluginSpec::Initialized)
                bDepsOk = false;
        }
        if (!bDepsOk) {
            pSpec->m_strError = QStringLiteral("Plugin \"%1\" depends on a plugin that failed").arg(pSpec->m_strName);
            continue;
        }
        if (!pSpec->m_pPlugin && pSpec->m_pLoader) {
            QObject *pInstance = pSpec->m_pLoader->instance();
            pSpec->m_pPlugin = qobject_cast<IPlugin *>(pInstance);
            if (!pSpec->m_pPlugin) {
                pSpec->m_strError = QStringLiteral("Plugin \"%1\" could not be loaded: %2")
                                        .arg(pSpec->m_strName, pSpec->m_pLoader->errorString());
                continue;
            }
        }
        pSpec->m_eState = PluginSpec::Loaded;
        QString strError;
        if (!pSpec->m_pPlugin->initialize(m_lsArguments, &strError)) {
            // The fallback text is needed because hasError only looks for a non-empty text: with
            // an empty one the failed plugin would count as good.
            pSpec->m_strError = strError.isEmpty()
                                    ? QStringLiteral("Plugin \"%1\" failed to initialise").arg(pSpec->m_strName)
                                    : strError;
            qWarning().noquote() << pSpec->m_strError;
            continue;
        }
        pSpec->m_eState = PluginSpec::Initialized;
        lsInitialized.append(pSpec);
        // Kept for the later passes over all calls, while lsInitialized covers this call alone. A
        // plugin whose initialize failed is in neither, so it never gets aboutToShutdown.
        m_lsLoadOrder.append(pSpec);
    }

    // Dependents first, so a plugin sees what the plugins built on it added.
    for (int i = lsInitialized.size() - 1; i >= 0; --i) {
        lsInitialized[i]->m_pPlugin->extensionsInitialized();
        lsInitialized[i]->m_eState = PluginSpec::Running;
    }

    for (PluginSpec *pSpec : m_lsSpecs) {
        if (pSpec->hasError())
            qWarning().noquote() << "Plugin error:" << pSpec->m_strError;
    }

    // The flag keeps a second loadPlugins from queuing another timer before the first has fired.
    if (!lsInitialized.isEmpty() && !m_bDelayedPending) {
        m_bDelayedPending = true;
        QTimer::singleShot(0, this, &PluginManager::runDelayedInitialize);
    }
    emit pluginsChanged();
}

void PluginManager::runDelayedInitialize()
{
    // After a direct call or a shutdown the flag is clear, so the timer still queued does nothing.
    if (!m_bDelayedPending)
        return;
    m_bDelayedPending = false;
    for (int i = m_lsLoadOrder.size() - 1; i >= 0; --i) {
        PluginSpec *pSpec = m_lsLoadOrder[i];
        if (pSpec->m_eState == PluginSpec::Running && pSpec->m_pPlugin)
            pSpec->m_pPlugin->delayedInitialize();
    }
}

void PluginManager::releaseAutoReleased(PluginSpec *pSpec)
{
    if (!pSpec->m_pPlugin)
        return;
    QList<QObject *> lsObjects = pSpec->m_pPlugin->m_lsAutoReleased;
    // Cleared before anything is deleted, so the plugin's own destructor finds no objects to
    // delete a second time.
    pSpec->m_pPlugin->m_lsAutoReleased.clear();
    // Last added goes first: A, B, C are deleted as C, B, A, so an object may rely on those added
    // before it.
    for (int i = lsObjects.size() - 1; i >= 0; --i) {
        removeObject(lsObjects.at(i));
        delete lsObjects.at(i);
    }
}

void PluginManager::shutdown()
{
    if (m_bShutDown)
        return;
    // Set before any plugin is called, so a nested call, or the destructor's after an explicit
    // shutdown, returns at once.
    m_bShutDown = true;
    m_bDelayedPending = false;

    // Each pass finishes before the next starts: in aboutToShutdown a plugin can still reach the
    // auto-released objects of the others. A static plugin the caller owns must live until this
    // function returns.
    for (int i = m_lsLoadOrder.size() - 1; i >= 0; --i) {
        PluginSpec *pSpec = m_lsLoadOrder[i];
        if (pSpec->m_pPlugin && pSpec->m_eState >= PluginSpec::Initialized) {
            pSpec->m_pPlugin->aboutToShutdown();
            pSpec->m_eState = PluginSpec::Stopped;
        }
    }
    for (int i = m_lsLoadOrder.size() - 1; i >= 0; --i)
        releaseAutoReleased(m_lsLoadOrder[i]);

    // Dependents go before the plugins they build on; then every other
    // plugin that got an object, also those whose initialize failed.
    QList<PluginSpec *> lsDestroyOrder;
    for (int i = m_lsLoadOrder.size() - 1; i >= 0; --i)
        lsDestroyOrder << m_lsLoadOrder[i];
    for (int i = m_lsSpecs.size() - 1; i >= 0; --i) {
        if (!lsDestroyOrder.contains(m_lsSpecs[i]))
            lsDestroyOrder << m_lsSpecs[i];
    }
    for (PluginSpec *pSpec : qAsConst(lsDestroyOrder)) {
        if (!pSpec->m_pPlugin)
            continue;
        // Catches objects added by a plugin whose initialize then failed, as the pass above covers
        // only the load order.
        releaseAutoReleased(pSpec);
        if (pSpec->m_pLoader) {
            // Deleted here so its destructor runs while the host still
            // exists; the library stays mapped until the process ends, as
            // code of it may still be referenced (resources, metatypes).
            delete pSpec->m_pPlugin;
            pSpec->m_pPlugin = nullptr;
        } else if (pSpec->m_bOwnsPlugin) {
            delete pSpec->m_pPlugin;
            pSpec->m_pPlugin = nullptr;
        } else {
            // The caller keeps the object; only the spec forgets it.
            pSpec->m_pPlugin = nullptr;
        }
        pSpec->m_eState = PluginSpec::Deleted;
    }
    m_lsLoadOrder.clear();
}

} // namespace ExtensionSystem
