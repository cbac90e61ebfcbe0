#include "testregistry.h"

#include "core/crashnote.h"

#include <QtTest>

#include <memory>
#include <vector>

// The note a crash would write: the command being run and how, for as
// long as its run lasts.
class TestCrashNote : public QObject
{
    Q_OBJECT
private slots:
    // Notes open in the order the lists give and close innermost first; the
    // note after each step.
    void theCommandBeingRunIsNamedUntilItsRunEnds_data()
    {
        QTest::addColumn<QStringList>("lsSteps");
        QTest::addColumn<QStringList>("lsNoted");
        QTest::newRow("nothing run") << QStringList{} << QStringList{};
        QTest::newRow("one run") << QStringList{"run Move", "end"} << QStringList{"running \"Move\"", "none"};
        QTest::newRow("undo then redo") << QStringList{"undo Move", "end", "redo Move", "end"}
                                        << QStringList{"undoing \"Move\"", "none", "redoing \"Move\"", "none"};
        // A notice run inside the undo of a command: the command is named
        // again once the notice is over.
        QTest::newRow("inside another") << QStringList{"undo Move", "run Pause", "end", "end"}
                                        << QStringList{"undoing \"Move\"", "running \"Pause\"", "undoing \"Move\"",
                                                       "none"};
        QTest::newRow("quotes and non-ASCII kept") << QStringList{"run Rename \"Ü\""}
                                                   << QStringList{"running \"Rename \"Ü\"\""};
    }
    void theCommandBeingRunIsNamedUntilItsRunEnds()
    {
        QFETCH(QStringList, lsSteps);
        QFETCH(QStringList, lsNoted);
        QCOMPARE(CrashNote::commandBeingRun(), QStringLiteral("none"));
        std::vector<std::unique_ptr<CrashNote::Running>> vecOpen;
        QStringList lsSeen;
        for (const QString &strStep : qAsConst(lsSteps)) {
            const QString strVerb = strStep.section(' ', 0, 0);
            if (strVerb == "end") {
                vecOpen.pop_back();
            } else {
                const CrashNote::Step eStep = strVerb == "undo" ? CrashNote::Step::Undoing
                                              : strVerb == "redo" ? CrashNote::Step::Redoing
                                                                  : CrashNote::Step::Running;
                vecOpen.push_back(std::make_unique<CrashNote::Running>(eStep, strStep.section(' ', 1)));
            }
            lsSeen << CrashNote::commandBeingRun();
        }
        while (!vecOpen.empty())
            vecOpen.pop_back();
        QCOMPARE(lsSeen, lsNoted);
    }

    // A name longer than the line's room is cut at a whole character.
    void aLongNameIsCutAtACharacter()
    {
        const CrashNote::Running running(CrashNote::Step::Running, QString(600, QChar(0x00DC)));
        const QString strNoted = CrashNote::commandBeingRun();
        QVERIFY(strNoted.startsWith("running \""));
        QVERIFY(strNoted.toUtf8().size() <= 512);
        QVERIFY(!strNoted.contains(QChar::ReplacementCharacter));
    }
};

MUREL_TEST(TestCrashNote)
#include "tst_crashnote.moc"
