#include "testregistry.h"

#include "core/webenginesandbox.h"

#include <QtTest>

// Whether the editor explains, before Chromium ends it, that the web views
// cannot start for root with their sandbox on.
class TestWebEngineSandbox : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_baDisable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        m_bHadDisable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        m_baFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        m_bHadFlags = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    void cleanup()
    {
        if (m_bHadDisable)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", m_baDisable);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        if (m_bHadFlags)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", m_baFlags);
        else
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }

    void sandboxIsOffByTheVariableTheFlagsOrTheArguments_data()
    {
        QTest::addColumn<QByteArray>("baDisable");
        QTest::addColumn<QByteArray>("baFlags");
        QTest::addColumn<QStringList>("lsArguments");
        QTest::addColumn<bool>("bOff");
        QTest::newRow("nothing") << QByteArray() << QByteArray("--disable-gpu") << QStringList{"murel"} << false;
        QTest::newRow("variable") << QByteArray("1") << QByteArray() << QStringList{"murel"} << true;
        QTest::newRow("engine flags") << QByteArray() << QByteArray("--disable-gpu --no-sandbox")
                                      << QStringList{"murel"} << true;
        QTest::newRow("argument") << QByteArray() << QByteArray() << QStringList{"murel", "--no-sandbox"} << true;
        QTest::newRow("a look-alike") << QByteArray() << QByteArray("--no-sandboxes") << QStringList{"murel"}
                                      << false;
    }
    void sandboxIsOffByTheVariableTheFlagsOrTheArguments()
    {
        QFETCH(QByteArray, baDisable);
        QFETCH(QByteArray, baFlags);
        QFETCH(QStringList, lsArguments);
        QFETCH(bool, bOff);
        if (!baDisable.isNull())
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", baDisable);
        if (!baFlags.isNull())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", baFlags);
        QCOMPARE(WebEngineSandbox::isSwitchedOff(lsArguments), bOff);
    }

    void onlyRootWithTheSandboxOnIsRefused_data()
    {
        QTest::addColumn<bool>("bRoot");
        QTest::addColumn<bool>("bSandboxOff");
        QTest::addColumn<bool>("bRefused");
        QTest::newRow("normal user") << false << false << false;
        QTest::newRow("root, sandbox on") << true << false << true;
        QTest::newRow("root, sandbox off knowingly") << true << true << false;
    }
    void onlyRootWithTheSandboxOnIsRefused()
    {
        QFETCH(bool, bRoot);
        QFETCH(bool, bSandboxOff);
        QFETCH(bool, bRefused);
        const QString strText = WebEngineSandbox::refusal(bRoot, bSandboxOff);
        QCOMPARE(!strText.isEmpty(), bRefused);
        if (!bRefused)
            return;
        // Why, and both ways out with the risk of the second.
        for (const char *pszPart : {"root", "sandbox", "normal user", "QTWEBENGINE_DISABLE_SANDBOX=1",
                                    "project from someone else"})
            QVERIFY2(strText.contains(QLatin1String(pszPart)), pszPart);
    }

private:
    QByteArray m_baDisable;
    QByteArray m_baFlags;
    bool m_bHadDisable = false;
    bool m_bHadFlags = false;
};

MUREL_TEST(TestWebEngineSandbox)
#include "tst_webenginesandbox.moc"
