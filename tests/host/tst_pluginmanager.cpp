#include "testregistry.h"
#include "waits.h"

#include "core/actionmanager.h"
#include "core/coreconstants.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "core/muhost.h"
#include "extensionsystem/iplugin.h"
#include "extensionsystem/pluginmanager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using ExtensionSystem::IPlugin;
using ExtensionSystem::PluginManager;
using ExtensionSystem::PluginSpec;

namespace {

QStringList g_lsLog;

class LoggedObject : public QObject
{
public:
    explicit LoggedObject(const QString &strName) : m_strName(strName) {}
    ~LoggedObject() override { g_lsLog << m_strName + ".released"; }
    QString m_strName;
};

class LogPlugin : public IPlugin
{
public:
    LogPlugin(const QString &strName, bool bInitResult = true) : m_strName(strName), m_bInitResult(bInitResult) {}
    ~LogPlugin() override
    {
        g_lsLog << m_strName + ".destroyed" + (ICore::getMainWindow() ? "+window" : "-window");
    }
    bool initialize(const QStringList &, QString *pError) override
    {
        g_lsLog << m_strName + ".initialize";
        // The host's containers and actions exist before any plugin runs.
        m_bHostReady = ActionManager::getActionContainer(QLatin1String(Core::Constants::MU_MENU_BAR))
                       && ActionManager::getActionContainer(QLatin1String(Core::Constants::MU_MENU_EDIT))
                       && ActionManager::getActionContainer(QLatin1String(Core::Constants::MU_MENU_VIEW))
                       && ActionManager::getActionContainer(QLatin1String(Core::Constants::MU_SAVE_AS))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_PREVIEW_CURRENT_IN_BROWSER))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_PREVIEW_PROJECT_IN_BROWSER))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_EXPORT_HTML))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_ABOUT))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_HELP_COMMUNITY))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_CHECKUPDATES))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_SAVE))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_CLOSE))
                       && ActionManager::getAction(QLatin1String(Core::Constants::MU_SAVE_AS_PROJECT));
        addAutoReleasedObject(new LoggedObject(m_strName + ".object"));
        if (!m_bInitResult && pError)
            *pError = m_strName + " refused";
        return m_bInitResult;
    }
    void extensionsInitialized() override { g_lsLog << m_strName + ".extensionsInitialized"; }
    bool delayedInitialize() override
    {
        g_lsLog << m_strName + ".delayedInitialize";
        return true;
    }
    ShutdownFlag aboutToShutdown() override
    {
        g_lsLog << m_strName + ".aboutToShutdown";
        return SynchronousShutdown;
    }
    QString m_strName;
    bool m_bInitResult = true;
    bool m_bHostReady = false;
};

QJsonObject meta(const QString &strName, const QString &strVersion, const QList<QPair<QString, QString>> &lsDeps)
{
    QJsonArray jaDeps;
    for (const auto &dep : lsDeps)
        jaDeps.append(QJsonObject{{"Name", dep.first}, {"Version", dep.second}});
    return QJsonObject{{"Name", strName}, {"Version", strVersion}, {"Dependencies", jaDeps}};
}

} // namespace

class TestPluginManager : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        g_lsLog.clear();
        m_pSettingsDir.reset(new QTemporaryDir);
        PluginManager::setSettings(new QSettings(m_pSettingsDir->filePath("host.ini"), QSettings::IniFormat));
    }
    void cleanup() { PluginManager::setSettings(nullptr); }

    void lifeCycleRunsInOrderAndPluginsGoBeforeTheWindow()
    {
        auto *pBase = new LogPlugin("base");
        auto *pUser = new LogPlugin("user");
        QPointer<MainWindow> pWindow;
        {
            MUHost host;
            // Added dependent first: the manager must still initialise base first.
            host.pluginManager()->addStaticPlugin(pUser, meta("user", "1.0.0", {{"base", "1.0.0"}, {"core", "1.0.0"}}), true);
            host.pluginManager()->addStaticPlugin(pBase, meta("base", "1.2.0", {{"core", "1.0.0"}}), true);
            QVERIFY(host.start({}, {}));
            pWindow = host.mainWindow();
            QVERIFY(pWindow);
            QVERIFY(pBase->m_bHostReady);
            QCOMPARE(g_lsLog, QStringList({"base.initialize", "user.initialize", "user.extensionsInitialized",
                                           "base.extensionsInitialized"}));
            MU_TRY_COMPARE(g_lsLog.size(), 6);
            QCOMPARE(g_lsLog.mid(4), QStringList({"user.delayedInitialize", "base.delayedInitialize"}));
            QCOMPARE(host.pluginManager()->getPlugin("user")->getState(), PluginSpec::Running);
            g_lsLog.clear();
            host.shutdown();
            QVERIFY(!pWindow);
        }
        QCOMPARE(g_lsLog, QStringList({"user.aboutToShutdown", "base.aboutToShutdown", "user.object.released",
                                       "base.object.released", "user.destroyed+window", "base.destroyed+window"}));
    }

    void dependencyProblemsStopThePlugin_data()
    {
        QTest::addColumn<QString>("strDepName");
        QTest::addColumn<QString>("strDepVersion");
        QTest::addColumn<bool>("bBaseInit");
        QTest::addColumn<bool>("bUserRuns");
        QTest::newRow("satisfied") << "base" << "1.0.0" << true << true;
        QTest::newRow("missing plugin") << "nothere" << "1.0.0" << true << false;
        QTest::newRow("version too new") << "base" << "1.3" << true << false;
        QTest::newRow("core too new") << "core" << "2.0.0" << true << false;
        QTest::newRow("core satisfied") << "core" << "0.9" << true << true;
        QTest::newRow("base refuses") << "base" << "1.0.0" << false << false;
    }
    void dependencyProblemsStopThePlugin()
    {
        QFETCH(QString, strDepName);
        QFETCH(QString, strDepVersion);
        QFETCH(bool, bBaseInit);
        QFETCH(bool, bUserRuns);
        PluginManager manager;
        auto *pBase = new LogPlugin("base", bBaseInit);
        auto *pUser = new LogPlugin("user");
        manager.addStaticPlugin(pBase, meta("base", "1.2.0", {}), true);
        manager.addStaticPlugin(pUser, meta("user", "1.0.0", {{strDepName, strDepVersion}}), true);
        manager.loadPlugins();
        QCOMPARE(g_lsLog.contains("user.initialize"), bUserRuns);
        QCOMPARE(manager.getPlugin("user") != nullptr, bUserRuns);
        QCOMPARE(manager.getErrors().isEmpty(), bUserRuns && bBaseInit);
        manager.shutdown();
        // Also a plugin that never ran is destroyed, and its objects released.
        QVERIFY(g_lsLog.contains("user.destroyed-window"));
        QCOMPARE(g_lsLog.contains("base.object.released"), true);
        QVERIFY(!g_lsLog.contains("user.aboutToShutdown") || bUserRuns);
    }

    void invalidMetadataIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("joMeta");
        QTest::newRow("no name") << QJsonObject{{"Version", "1.0.0"}};
        QTest::newRow("bad version") << QJsonObject{{"Name", "x"}, {"Version", "one"}};
        QTest::newRow("deps not a list") << QJsonObject{{"Name", "x"}, {"Version", "1.0.0"}, {"Dependencies", "core"}};
    }
    void invalidMetadataIsRefused()
    {
        QFETCH(QJsonObject, joMeta);
        PluginManager manager;
        manager.addStaticPlugin(new LogPlugin("x"), joMeta, true);
        manager.loadPlugins();
        QVERIFY(!g_lsLog.contains("x.initialize"));
        QCOMPARE(manager.getErrors().size(), 1);
    }

    void settingsPointAtTheGivenFile()
    {
        const QString strFile = m_pSettingsDir->filePath("other.ini");
        PluginManager::setSettings(new QSettings(strFile, QSettings::IniFormat));
        QCOMPARE(PluginManager::settings()->fileName(), strFile);
        PluginManager::settings()->setValue("Murel/AutoUpdate", false);
        PluginManager::settings()->sync();
        QCOMPARE(QSettings(strFile, QSettings::IniFormat).value("Murel/AutoUpdate").toBool(), false);
    }

    void loadsTheDesignerPlugin()
    {
        const QString strBin = qEnvironmentVariable("MUREL_BIN_DIR");
        if (strBin.isEmpty())
            QSKIP("MUREL_BIN_DIR is not set");
        MUHost host;
        QVERIFY2(host.start({}, {strBin + "/plugins"}), qPrintable(host.pluginManager()->getErrors().join("; ")));
        PluginSpec *pSpec = host.pluginManager()->getPlugin("designer");
        QVERIFY(pSpec);
        QCOMPARE(pSpec->getVersion(), QString("1.0.0"));
        QCOMPARE(pSpec->getDependencies().size(), 1);
        QCOMPARE(pSpec->getDependencies().first().strName, QString("core"));
        QCOMPARE(pSpec->getState(), PluginSpec::Running);
        QPointer<IPlugin> pPlugin = pSpec->getPlugin();
        QVERIFY(pPlugin);
        host.shutdown();
        QVERIFY(!pPlugin);
    }

private:
    QScopedPointer<QTemporaryDir> m_pSettingsDir;
};

MUREL_TEST(TestPluginManager)
#include "tst_pluginmanager.moc"
