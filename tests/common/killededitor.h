#pragma once

#include "waits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

// Another editor of the same user, killed in the middle of an act: this
// test program again, running the same test function and data row, which
// sees kKilledActVariable set to the act to play. It says "held" at the
// point where it is to be killed and waits there; the test kills it with
// SIGKILL, as the system or the author does, so that nothing of its own
// clean-up runs.
namespace KilledEditor {

constexpr char kKilledActVariable[] = "MUREL_TEST_KILLED_ACT";

// The act this process is to play and be killed in; empty in the test
// itself.
inline QString actToPlay()
{
    return qEnvironmentVariable(kKilledActVariable);
}

// In the played act: says so and waits to be killed (or for the test that
// started it to close its input, after which it ends without a word).
[[noreturn]] inline void sayHeldAndWait()
{
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    std::_Exit(1);
}

// The other editor: started by start(), killed by kill() or at the end.
class Process
{
public:
    ~Process()
    {
        m_process.kill();
        m_process.waitForFinished(kHangGuardMs);
    }

    // Starts this program on the current test function and row of the
    // class pszClass with strAct to play and the variables of environment
    // added; true once it held.
    bool start(const char *pszClass, const QString &strAct,
               const QProcessEnvironment &environment = QProcessEnvironment())
    {
        QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
        all.insert(environment);
        all.insert(QString::fromLatin1(kKilledActVariable), strAct);
        m_process.setProcessEnvironment(all);
        QString strFunction = QString::fromLatin1(QTest::currentTestFunction());
        if (QTest::currentDataTag() && *QTest::currentDataTag())
            strFunction += QLatin1Char(':') + QString::fromUtf8(QTest::currentDataTag());
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("-class"), QString::fromLatin1(pszClass), strFunction});
        if (!m_process.waitForStarted(kHangGuardMs))
            return false;
        QByteArray baSaid;
        waitUntil([&] {
            baSaid += m_process.readAllStandardOutput();
            return baSaid.contains("held\n") || m_process.state() != QProcess::Running;
        });
        return m_process.state() == QProcess::Running && baSaid.contains("held\n");
    }

    // Kills it (SIGKILL) and waits for its end.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(kHangGuardMs) && m_process.exitStatus() == QProcess::CrashExit;
    }

private:
    QProcess m_process;
};

} // namespace KilledEditor
