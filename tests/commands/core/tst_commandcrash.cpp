#include "testregistry.h"
#include "waits.h"

#include "commands/mucommand.h"
#include "commands/mucommandaction.h"
#include "core/crashnote.h"
#include "model/document/mudocument.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

namespace {

// Set in the child process this test starts: the run of "Move" to crash in.
constexpr char kCrashIn[] = "MUREL_CRASH_IN";

// A notice that takes the process down in one run of its command: "run"
// (the first), "undo" or "redo".
class CrashingAction : public MUCommandAction
{
public:
    CrashingAction(MUDocument *pDocument, const QByteArray &baWhen)
        : MUCommandAction(MUCommandAction::StopAllTasks, pDocument, 0, false), m_baWhen(baWhen)
    {
    }
    void redo() override
    {
        crashIf(m_nRedos++ == 0 ? "run" : "redo");
        MUCommandAction::redo();
    }
    void undo() override
    {
        crashIf("undo");
        MUCommandAction::undo();
    }

private:
    void crashIf(const QByteArray &baRun)
    {
        if (baRun != m_baWhen)
            return;
        // No core file from a crash made on purpose.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        std::raise(SIGSEGV);
    }

    QByteArray m_baWhen;
    int m_nRedos = 0;
};

} // namespace

// The crash line names the command whose run crashed, and how it was
// being run, not the step before it.
class TestCommandCrash : public QObject
{
    Q_OBJECT
private slots:
    void aCrashInsideACommandNamesIt_data()
    {
        QTest::addColumn<QString>("strLine");
        QTest::newRow("run") << "the command being run: running \"Move\"";
        QTest::newRow("undo") << "the command being run: undoing \"Move\"";
        QTest::newRow("redo") << "the command being run: redoing \"Move\"";
    }
    void aCrashInsideACommandNamesIt()
    {
        QFETCH(QString, strLine);
        if (qEnvironmentVariableIsSet(kCrashIn)) {
            // The child: "Rename" done, then "Move" submitted, undone and
            // redone, until the run named crashes.
            CrashNote::install();
            MUDocument document;
            document.submitCommand(new MUCommand(&document, QStringLiteral("Rename"), nullptr, nullptr), true);
            auto *pMove = new MUCommand(&document, QStringLiteral("Move"), nullptr, nullptr);
            pMove->addAction(new CrashingAction(&document, qgetenv(kCrashIn)));
            document.submitCommand(pMove, true);
            document.getUndoStack()->undo();
            document.getUndoStack()->redo();
            QFAIL("the run of \"Move\" did not crash");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kCrashIn), QString::fromLatin1(QTest::currentDataTag()));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-class"), QStringLiteral("TestCommandCrash"), QStringLiteral("-nocrashhandler"),
                     QStringLiteral("aCrashInsideACommandNamesIt:") + QString::fromLatin1(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(kHangGuardMs));
        const QString strErrors = QString::fromUtf8(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(strErrors.contains(QStringLiteral("murel: fatal signal %1; ").arg(SIGSEGV) + strLine),
                 qPrintable(strErrors));
    }

    // A command is named while it runs, and no more once it is over.
    void theNoteGoesWhenTheRunIsOver()
    {
        MUDocument document;
        QString strInside;
        auto *pCommand = new MUCommand(&document, QStringLiteral("Group"), nullptr, nullptr);
        pCommand->addAction(new MUCommandAction(MUCommandAction::StopAllTasks, &document, 0, false));
        QObject::connect(&document, &IDocument::dataChanged, &document, [&] {
            if (strInside.isEmpty())
                strInside = CrashNote::commandBeingRun();
        });
        document.submitCommand(pCommand, true);
        QCOMPARE(strInside, QStringLiteral("running \"Group\""));
        QCOMPARE(CrashNote::commandBeingRun(), QStringLiteral("none"));
    }
};

MUREL_TEST(TestCommandCrash)
#include "tst_commandcrash.moc"
