#include "testregistry.h"
#include "waits.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestExecutable : public QObject
{
    Q_OBJECT
private:
    QString murel() const { return qEnvironmentVariable("MUREL_BIN_DIR") + "/murel"; }

    QProcessEnvironment environment(bool bWithDisplay) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (bWithDisplay)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        else
            env.remove("QT_QPA_PLATFORM");
        return env;
    }

    int run(const QStringList &lsArgs, bool bWithDisplay, QByteArray *pOut, QByteArray *pErr = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment(bWithDisplay));
        process.start(murel(), lsArgs);
        if (!process.waitForFinished(kHangGuardMs)) {
            process.kill();
            process.waitForFinished(kHangGuardMs);
            return -1;
        }
        *pOut = process.readAllStandardOutput();
        if (pErr)
            *pErr = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("MUREL_BIN_DIR") || !QFileInfo(murel()).isExecutable())
            QSKIP("the murel executable is not built");
    }

    void startsLoadsThePluginAndQuits()
    {
        QByteArray baOut, baErr;
        QCOMPARE(run({"--quit-after-start"}, true, &baOut, &baErr), 0);
        QVERIFY2(baOut.contains("murel: started; plugins: designer 1.0.0"), baOut + baErr);
    }

    void missingFileStillStartsAndQuits()
    {
        QByteArray baOut, baErr;
        QCOMPARE(run({"--quit-after-start", m_dir.filePath("nothere.murel")}, true, &baOut, &baErr), 0);
        QVERIFY(baErr.contains("could not open"));
    }

    void versionNeedsNoDisplay()
    {
        QByteArray baOut;
        QCOMPARE(run({"--version"}, false, &baOut), 0);
        QCOMPARE(baOut.trimmed(), QByteArray("murel 1.0.0"));
    }

    void withoutDisplayItExplainsAndFails()
    {
        QByteArray baOut, baErr;
        QCOMPARE(run({}, false, &baOut, &baErr), 2);
        QVERIFY(baErr.contains("no display"));
    }

private:
    QTemporaryDir m_dir;
};

MUREL_TEST(TestExecutable)
#include "tst_executable.moc"
