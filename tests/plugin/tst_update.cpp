/*
 * Runs the plugin in a test host and checks when it looks for updates, what it then tells the user
 * and which pages it opens. Each test starts its own PluginHost; those that let a check run first
 * create an UpdateServer, whose preset puts its address into the settings the host starts with.
 * Results come back through the event loop, so these tests wait for QSimpleUpdater's finished
 * signal or for a prompt. Prompts and opened addresses are kept in lists local to the test,
 * through handlers that cleanup() removes.
 */
#include "pluginfixture.h"
#include "updateserver.h"
#include "waits.h"

#include "core/actionmanager.h"
#include "core/hostseams.h"
#include "core/qsimpleupdater.h"

#include <QtTest>

class TestPluginUpdate : public QObject
{
    Q_OBJECT
    QString m_strVersion;
private slots:
    void initTestCase()
    {
        m_strVersion = QCoreApplication::applicationVersion();
        // The tests below expect a message naming 2.7.0, so a check that took its version from the
        // application would log 1.0.0 and fail them.
        QCoreApplication::setApplicationVersion("1.0.0");
    }
    void cleanupTestCase() { QCoreApplication::setApplicationVersion(m_strVersion); }
    void cleanup()
    {
        // Runs after each test and data row, also when a failed check returned early. The handlers
        // fill lists on the test's stack, so they must not outlive it.
        MUHostPrompt::setResponder({});
        MUDesktop::setOpener({});
    }

    void automaticCheckFollowsTheSetting_data()
    {
        QTest::addColumn<QVariant>("vSetting");
        QTest::addColumn<bool>("bArmed");
        // An invalid QVariant stands for a missing key: the lambda below then writes nothing, and
        // the timer must still be armed.
        QTest::newRow("absent") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
    }

    void automaticCheckFollowsTheSetting()
    {
        QFETCH(QVariant, vSetting);
        QFETCH(bool, bArmed);
        PluginHost host;
        QVERIFY(host.start([&vSetting](QSettings &settings) {
            if (vSetting.isValid())
                settings.setValue("Murel/AutoUpdate", vSetting);
        }));
        QTimer *pTimer = host.plugin()->updateTimer();
        QCOMPARE(pTimer->isActive(), bArmed);
        QVERIFY(pTimer->isSingleShot());
        if (bArmed) {
            const int nInterval = pTimer->interval();
            // Both ends are allowed, but only whole seconds: 20000 and 60000 pass, 20500 fails
            // because 20500 % 1000 is 500.
            QVERIFY2(nInterval >= 20000 && nInterval <= 60000 && nInterval % 1000 == 0,
                     qPrintable(QString::number(nInterval)));
        }
    }

    void intervalsCoverWholeSecondsFromTwentyToSixty()
    {
        PluginHost host;
        QVERIFY(host.start());
        QSet<int> setSeen;
        for (int i = 0; i < 400; ++i) {
            host.plugin()->extensionsInitialized();
            setSeen << host.plugin()->updateTimer()->interval();
        }
        // From 20 to 60 s there are 41 whole seconds. 400 even draws almost surely hit more than
        // 30 of them, while a fixed interval would leave one.
        QVERIFY(setSeen.size() > 30);
        for (int n : qAsConst(setSeen))
            QVERIFY(n >= 20000 && n <= 60000 && n % 1000 == 0);
    }

    void manualCheckStopsTheTimerAndReports()
    {
        UpdateServer server("{\"latest\": \"0.0.1\", \"url\": \"https://example.org/get\"}");
        PluginHost host;
        QVERIFY(host.start(server.preset()));
        QStringList lsPrompts;
        PluginFixture::keepPrompts(lsPrompts);
        QVERIFY(host.plugin()->updateTimer()->isActive());
        QSignalSpy spyFinished(QSimpleUpdater::getInstance(), &QSimpleUpdater::checkingFinished);
        QTest::ignoreMessage(QtInfoMsg, "Checking updates for version 2.7.0 ...");
        ActionManager::getAction("Help.CheckUpdates")->getAction()->trigger();
        // Tested before waiting for the reply, so the action itself must stop the timer.
        QVERIFY(!host.plugin()->updateTimer()->isActive());
        QVERIFY(waitUntil([&] { return spyFinished.count() > 0; }));
        QCOMPARE(lsPrompts.size(), 1);
        QVERIFY2(lsPrompts.first().contains("latest version"), qPrintable(lsPrompts.first()));
        QCOMPARE(server.m_lsPaths, QStringList{"/updates/murel/updates.json"});
        // Once the check has finished and its queued work has run, nothing is
        // left that could ask again: the automatic check stays off.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!host.plugin()->updateTimer()->isActive());
        QCOMPARE(spyFinished.count(), 1);
        QCOMPARE(server.m_lsPaths.size(), 1);
    }

    void automaticCheckWithoutUpdateSaysNothing()
    {
        UpdateServer server("{\"latest\": \"0.0.1\", \"url\": \"https://example.org/get\"}");
        PluginHost host;
        QVERIFY(host.start(server.preset()));
        QStringList lsPrompts;
        PluginFixture::keepPrompts(lsPrompts);
        QTimer *pTimer = host.plugin()->updateTimer();
        QSignalSpy spyFinished(QSimpleUpdater::getInstance(), &QSimpleUpdater::checkingFinished);
        QTest::ignoreMessage(QtInfoMsg, "Checking updates for version 2.7.0 ...");
        // Replaces the drawn wait of at least 20 s with 1 ms. The timer stays single-shot, so it
        // is inactive once it has fired.
        pTimer->start(1);
        // Any prompt comes before the check reports that it finished.
        QVERIFY(waitUntil([&] { return spyFinished.count() > 0; }));
        QCOMPARE(server.m_lsPaths.size(), 1);
        QCOMPARE(lsPrompts, QStringList());
        QVERIFY(!pTimer->isActive());
    }

    void aNewerVersionOffersItsPageOnly()
    {
        // 99.0.0 is above the 2.7.0 being checked, while the 0.0.1 of the other tests is below it.
        UpdateServer server("{\"latest\": \"99.0.0\", \"url\": \"https://example.org/get\"}");
        PluginHost host;
        QVERIFY(host.start(server.preset()));
        QStringList lsPrompts;
        PluginFixture::keepPrompts(lsPrompts);
        QList<QUrl> lsOpened;
        PluginFixture::keepOpenedUrls(lsOpened);
        QTest::ignoreMessage(QtInfoMsg, "Checking updates for version 2.7.0 ...");
        host.plugin()->checkUpdates(true);
        MU_TRY_COMPARE(lsPrompts.size(), 1);
        QVERIFY(lsPrompts.first().contains("https://example.org/get"));
        QCOMPARE(lsOpened, QList<QUrl>{QUrl("https://example.org/get")});
    }

    void communityOpensTheForumPage()
    {
        PluginHost host;
        QVERIFY(host.start());
        QList<QUrl> lsOpened;
        PluginFixture::keepOpenedUrls(lsOpened);
        ActionManager::getAction("Help.Community")->getAction()->trigger();
        QCOMPARE(lsOpened.size(), 1);
        // Only the scheme and the path are fixed; the host name may change but must not be empty.
        QCOMPARE(lsOpened.first().scheme(), QStringLiteral("https"));
        QCOMPARE(lsOpened.first().path(), QStringLiteral("/c/murel"));
        QVERIFY(!lsOpened.first().host().isEmpty());
    }
};

MUREL_TEST(TestPluginUpdate)
#include "tst_update.moc"
