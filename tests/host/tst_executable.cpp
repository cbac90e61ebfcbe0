#include "testregistry.h"
#include "waits.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The TCP ports a process listens on, read from Linux's /proc: the socket
// inodes among its open files, matched in the kernel's socket tables.
QList<quint16> listeningPortsOfProcess(qint64 nPid)
{
    QSet<QByteArray> setInodes;
    QDirIterator it(QStringLiteral("/proc/%1/fd").arg(nPid), QDir::Files | QDir::System);
    while (it.hasNext()) {
        const QString strTarget = QFileInfo(it.next()).symLinkTarget();
        const QString strName = strTarget.section('/', -1);
        if (strName.startsWith("socket:["))
            setInodes.insert(strName.mid(8).chopped(1).toLatin1());
    }
    QList<quint16> lsPorts;
    for (const char *pszTable : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile table(QString::fromLatin1(pszTable));
        if (!table.open(QIODevice::ReadOnly))
            continue;
        table.readLine();
        while (!table.atEnd()) {
            const QList<QByteArray> lsFields = table.readLine().simplified().split(' ');
            // local address, state 0A (listening), inode
            if (lsFields.size() > 9 && lsFields.at(3) == "0A" && setInodes.contains(lsFields.at(9)))
                lsPorts << quint16(lsFields.at(1).split(':').value(1).toUInt(nullptr, 16));
        }
    }
    return lsPorts;
}

// Copies a folder tree.
bool copyProjectFolder(const QString &strFrom, const QString &strTo)
{
    QDir().mkpath(strTo);
    QDirIterator it(strFrom, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString strPath = it.next();
        const QString strTarget = strTo + "/" + QDir(strFrom).relativeFilePath(strPath);
        if (it.fileInfo().isDir() ? !QDir().mkpath(strTarget) : !QFile::copy(strPath, strTarget))
            return false;
    }
    return true;
}

// The first example with its first element animated by nKeys keys of its
// Left, written at strFile; false when it could not be written.
bool writeProjectOfKeys(const QString &strFile, int nKeys)
{
    QFile example(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/examples/FirstProject/FirstProject.murel");
    if (!example.open(QIODevice::ReadOnly))
        return false;
    QJsonObject joProject = QJsonDocument::fromJson(example.readAll()).object();
    QJsonObject joDocument = joProject.value("document").toObject();
    QJsonArray jaScenes = joDocument.value("scenes").toArray();
    QJsonObject joScene = jaScenes.at(0).toObject();
    const int nElement = joScene.value("children").toArray().at(0).toObject().value("id").toInt();
    QJsonArray jaKeys;
    QJsonArray jaSegments;
    for (int i = 0; i < nKeys; ++i) {
        const QJsonObject joValue{{"val", i % 500}};
        jaKeys.append(QJsonObject{{"time", i * 40}, {"type", 6}, {"value", joValue}, {"value_minus", joValue}});
        if (i > 0)
            jaSegments.append(QJsonObject{{"easing_curve", 0}, {"has_transition", true}});
    }
    const QJsonObject joKeyframe{{"duration", (nKeys - 1) * 40}, {"elementId", nElement}, {"keyValues", jaKeys},
                                 {"keyframeSegments", jaSegments}, {"type", 2}, {"unit", "px"}};
    QJsonObject joTimelines = joScene.value("timelines").toObject();
    QJsonArray jaTimelines = joTimelines.value("timelines").toArray();
    QJsonObject joTimeline = jaTimelines.at(0).toObject();
    QJsonArray jaLayouts = joTimeline.value("respAnims").toArray();
    QJsonObject joLayout = jaLayouts.at(0).toObject();
    joLayout.insert("animations", QJsonArray{QJsonObject{{"auto_orient", false}, {"element_id", nElement},
                                                        {"inherit", QJsonArray()}, {"keyframes", QJsonArray{joKeyframe}}}});
    jaLayouts.replace(0, joLayout);
    joTimeline.insert("respAnims", jaLayouts);
    jaTimelines.replace(0, joTimeline);
    joTimelines.insert("timelines", jaTimelines);
    joScene.insert("timelines", joTimelines);
    jaScenes.replace(0, joScene);
    joDocument.insert("scenes", jaScenes);
    joDocument.insert("resources", QJsonArray());
    joProject.insert("document", joDocument);
    QDir().mkpath(QFileInfo(strFile).path());
    QFile file(strFile);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(joProject).toJson(QJsonDocument::Compact)) > 0;
}

} // namespace

#ifdef Q_OS_LINUX
// A child that leaves no core file behind when it crashes on purpose.
class CorelessProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};
#endif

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

    // The project file of a copy of the first project for the running row,
    // under strFolder-<row>/; empty when it could not be copied.
    QString copyOfFirstProject(const QString &strFolder) const
    {
        const QString strCopy = m_dir.filePath(QString("%1-%2/FirstProject").arg(strFolder, QTest::currentDataTag()));
        if (!copyProjectFolder(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/examples/FirstProject", strCopy))
            return QString();
        return strCopy + "/FirstProject.murel";
    }

    // Starts the program with the scene pictures' log on and no update
    // check (which would reach for the network); its standard error
    // gathers in baErr.
    bool startEditor(QProcess &process, QByteArray &baErr, const QStringList &lsArgs)
    {
        QSettings(m_dir.filePath("config/Murel/murel.ini"), QSettings::IniFormat)
            .setValue("Murel/AutoUpdate", false);
        QProcessEnvironment env = environment(true);
        env.insert("QT_LOGGING_RULES", "murel.thumbnails.debug=true");
        process.setProcessEnvironment(env);
        connect(&process, &QProcess::readyReadStandardError, this,
                [&] { baErr += process.readAllStandardError(); });
        process.start(murel(), lsArgs);
        return process.waitForStarted(kHangGuardMs);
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

    // File > Exit as the author chooses it (the action, as its menu entry
    // and shortcut reach it) ends the process, and the ports it listened on
    // are free again for the next start.
    void fileExitEndsTheProgram_data()
    {
        QTest::addColumn<bool>("bWithProject");
        QTest::newRow("no project") << false;
        QTest::newRow("a project with a drawn thumbnail") << true;
    }
    void fileExitEndsTheProgram()
    {
        QFETCH(bool, bWithProject);
        if (!QFileInfo::exists("/proc/self/fd"))
            QSKIP("needs /proc to see the program's ports");
        QStringList lsArgs{"--actions-from-stdin"};
        if (bWithProject) {
            const QString strProject = copyOfFirstProject("exit");
            QVERIFY(!strProject.isEmpty());
            lsArgs << strProject;
        }

        QProcess process;
        QByteArray baErr;
        QVERIFY(startEditor(process, baErr, lsArgs));

        // The web channel listens from the start.
        QList<quint16> lsPorts;
        MU_TRY_VERIFY(!(lsPorts = listeningPortsOfProcess(process.processId())).isEmpty()
                      || process.state() != QProcess::Running);
        QVERIFY2(!lsPorts.isEmpty(), baErr);
        if (bWithProject)
            MU_TRY_VERIFY(baErr.contains("Scene thumbnail drawn") || process.state() != QProcess::Running);
        QVERIFY2(process.state() == QProcess::Running, baErr);
        QVERIFY2(!bWithProject || baErr.contains("Scene thumbnail drawn"), baErr);

        process.write("File.Exit\n");
        const bool bEnded = process.waitForFinished(kHangGuardMs);
        if (!bEnded) {
            process.kill();
            process.waitForFinished(kHangGuardMs);
        }
        QVERIFY2(bEnded, "the program still runs after File > Exit");
        baErr += process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, baErr.right(4000));
        QCOMPARE(process.exitCode(), 0);
        for (quint16 nPort : qAsConst(lsPorts)) {
            QTcpServer server;
            QVERIFY2(server.listen(QHostAddress::LocalHost, nPort), qPrintable(QString::number(nPort)));
        }
    }

#ifdef Q_OS_LINUX
    // A crash leaves its line in the log and the program still ends by its
    // signal. Between commands no command is being run: the commands the
    // author ran before are not named as if they had crashed.
    void aCrashBetweenCommandsSaysNoneInTheLog()
    {
        const QString strActs = QStringLiteral("Scene.Blank_Scene\nEdit.Undo\nEdit.Redo\n");
        const QString strProject = copyOfFirstProject("crash");
        QVERIFY(!strProject.isEmpty());
        CorelessProcess process;
        QByteArray baErr;
        QVERIFY(startEditor(process, baErr, {"--actions-from-stdin", strProject}));
        // The project is open and shown once its first picture is drawn.
        MU_TRY_VERIFY(baErr.contains("Scene thumbnail drawn") || process.state() != QProcess::Running);
        QVERIFY2(process.state() == QProcess::Running, baErr.right(4000));
        // The actions run in order: the word on a name that is no action
        // says the ones before it have run.
        process.write((strActs + "Test.Mark\n").toUtf8());
        MU_TRY_VERIFY(baErr.contains("no action \"Test.Mark\"") || baErr.contains("no action Test.Mark")
                      || process.state() != QProcess::Running);
        QVERIFY2(process.state() == QProcess::Running, baErr.right(4000));

        ::kill(pid_t(process.processId()), SIGSEGV);
        QVERIFY(process.waitForFinished(kHangGuardMs));
        baErr += process.readAllStandardError();
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), SIGSEGV);
        const QByteArray baLine = QByteArray("murel: fatal signal ") + QByteArray::number(SIGSEGV)
            + "; the command being run: none\n";
        QVERIFY2(baErr.contains(baLine), baErr.right(4000));
    }
#endif

    // A project that takes long to open shows the window meanwhile, and
    // File > Exit chosen then ends the opening and the program.
    void exitWhileAProjectOpensEndsTheProgram()
    {
        QSettings(m_dir.filePath("config/Murel/murel.ini"), QSettings::IniFormat)
            .setValue("Murel/AutoUpdate", false);
        const QString strProject = m_dir.filePath("keys/Keys/Keys.murel");
        QVERIFY(writeProjectOfKeys(strProject, 300000));

        QProcess process;
        QProcessEnvironment env = environment(true);
        env.insert("QT_LOGGING_RULES", "murel.opening.info=true");
        process.setProcessEnvironment(env);
        QByteArray baErr;
        connect(&process, &QProcess::readyReadStandardError, this,
                [&] { baErr += process.readAllStandardError(); });
        process.start(murel(), {"--actions-from-stdin", strProject});
        QVERIFY(process.waitForStarted(kHangGuardMs));
        MU_TRY_VERIFY(baErr.contains("murel.opening: opening Keys.murel") || process.state() != QProcess::Running);
        QVERIFY2(process.state() == QProcess::Running, baErr.right(4000));

        process.write("File.Exit\n");
        const bool bEnded = process.waitForFinished(kHangGuardMs);
        if (!bEnded) {
            process.kill();
            process.waitForFinished(kHangGuardMs);
        }
        QVERIFY2(bEnded, "the program still runs after File > Exit");
        baErr += process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, baErr.right(4000));
        QCOMPARE(process.exitCode(), 0);
        // It left the project unread, with no complaint that it could not
        // open it.
        QVERIFY2(baErr.contains("murel.opening: left while opening"), baErr.right(4000));
        QVERIFY2(!baErr.contains("could not open"), baErr.right(4000));
    }

    // As root with the web engine's sandbox on, Chromium would end the
    // program at the first web view with a line of its own.
    void asRootWithTheSandboxOnItExplainsAndFails()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            QSKIP("needs the root user");
#else
        QSKIP("Chromium refuses root on Linux");
#endif
        QProcess process;
        QProcessEnvironment env = environment(true);
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");
        env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        process.setProcessEnvironment(env);
        process.start(murel(), {"--quit-after-start"});
        QVERIFY(process.waitForFinished(kHangGuardMs));
        const QByteArray baErr = process.readAllStandardError();
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(baErr.contains("cannot start as the root user"), baErr.right(2000));
        QVERIFY2(baErr.contains("QTWEBENGINE_DISABLE_SANDBOX=1"), baErr.right(2000));
        QVERIFY(!process.readAllStandardOutput().contains("murel: started"));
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
