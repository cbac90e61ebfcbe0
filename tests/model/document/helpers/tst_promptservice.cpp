/*
 * Calls the static functions of MUPromptService first with neither a service nor a responder
 * present, then with a counting service installed. The unattended cases expect the logged message
 * as well as the answer, so a silent fallback fails too. The last case puts a scoped responder
 * over the installed service and checks which of them gets the question. The installed service is
 * shared static state, so that case sets it back to null at its end.
 */
#include "testregistry.h"

#include "model/services/muprogresssink.h"
#include "model/services/mupromptservice.h"

#include <QtTest>

// With no prompt service installed (a program without windows), each box
// takes its unattended answer and says so in the log.
class TestPromptService : public QObject
{
    Q_OBJECT
private slots:
    void unattendedAnswers_data();
    void unattendedAnswers();
    void projectQuestionIsCancelled();
    void noProgressWithoutService();
    void responderComesBeforeService();
};

void TestPromptService::unattendedAnswers_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("answer");
    QTest::newRow("default wins") << int(MUPrompt::Yes | MUPrompt::No) << int(MUPrompt::Yes) << int(MUPrompt::Yes);
    // A default of 0 names no button, so the answer comes from the offered set, here Cancel out of
    // Yes, No and Cancel.
    QTest::newRow("cancel before no") << int(MUPrompt::Yes | MUPrompt::No | MUPrompt::Cancel) << 0
                                      << int(MUPrompt::Cancel);
    QTest::newRow("no, not yes") << int(MUPrompt::Yes | MUPrompt::No) << 0 << int(MUPrompt::No);
    QTest::newRow("ok alone") << int(MUPrompt::Ok) << 0 << int(MUPrompt::Ok);
    QTest::newRow("no buttons") << 0 << 0 << int(MUPrompt::Cancel);
}

void TestPromptService::unattendedAnswers()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, answer);
    // With a service or a responder present the question would go there, and the expected message
    // would not be logged.
    QVERIFY(!MUPromptService::installed());
    QVERIFY(!MUPromptService::hasResponder());
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^No prompt service: answering .*Title - Text$"));
    const MUPrompt::Button eAnswer = MUPromptService::question(QStringLiteral("Title"), QStringLiteral("Text"),
        MUPrompt::Buttons(buttons), MUPrompt::Button(defaultButton));
    QCOMPARE(int(eAnswer), answer);
}

void TestPromptService::projectQuestionIsCancelled()
{
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^No prompt service: cancelling Save As for Project$"));
    QVERIFY(MUPromptService::projectFile(QStringLiteral("Save As"), QStringLiteral("Project"), QString()).isEmpty());
}

void TestPromptService::noProgressWithoutService()
{
    // The total, 1099511627776, does not fit in 32 bits.
    QVERIFY(!MUPromptService::progress(QStringLiteral("Copying"), QStringLiteral("Abort"), 1LL << 40));
}

void TestPromptService::responderComesBeforeService()
{
    class Recording : public MUPromptService
    {
    public:
        int m_nShown = 0;
        MUPrompt::Button showMessage(const MUMessageBoxRequest &) override { ++m_nShown; return MUPrompt::Ok; }
        QString askProjectFile(const QString &, const QString &, const QString &, MUProjectPlace *) override
        {
            return {};
        }
        MUProgressSink *createProgress(const QString &, const QString &, qint64) override { return nullptr; }
    } service;
    MUPromptService::install(&service);
    {
        MUMessageBoxResponder responder;
        responder.answerNext(MUPrompt::No);
        QCOMPARE(MUPromptService::question(QStringLiteral("T"), QStringLiteral("Q")), MUPrompt::No);
        QCOMPARE(responder.count(), 1);
    }
    // The responder took the question, so the service has shown nothing; with the responder
    // destroyed, the next call reaches it.
    QCOMPARE(service.m_nShown, 0);
    QCOMPARE(MUPromptService::information(QStringLiteral("T"), QStringLiteral("I")), MUPrompt::Ok);
    QCOMPARE(service.m_nShown, 1);
    // The service is a local object, so the static pointer has to be cleared before it goes out of
    // scope.
    MUPromptService::install(nullptr);
}

MUREL_TEST(TestPromptService)

#include "tst_promptservice.moc"
