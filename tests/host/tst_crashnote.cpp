#include "testregistry.h"

#include "core/crashnote.h"
#include "core/idocument.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <QtTest>

namespace {

// A command that merges into another of its id, as a drag's steps do.
class Step : public QUndoCommand
{
public:
    Step(const QString &strName, int nId = -1) : QUndoCommand(strName), m_nId(nId) {}
    int id() const override { return m_nId; }
    bool mergeWith(const QUndoCommand *) override { return true; }

private:
    int m_nId;
};

} // namespace

// Every document's undo stack tells the crash note which command it ran
// last, and how.
class TestCrashNote : public QObject
{
    Q_OBJECT
private slots:
    void theLastCommandIsNamedWithWhatHappenedToIt_data()
    {
        QTest::addColumn<QStringList>("lsActs");
        QTest::addColumn<QString>("strNoted");
        QTest::newRow("submitted") << QStringList{"push Move"} << "submitted \"Move\"";
        QTest::newRow("two submitted") << QStringList{"push Move", "push Rename"} << "submitted \"Rename\"";
        QTest::newRow("undone") << QStringList{"push Move", "push Rename", "undo"} << "undone \"Rename\"";
        QTest::newRow("undone twice") << QStringList{"push Move", "push Rename", "undo", "undo"} << "undone \"Move\"";
        QTest::newRow("redone") << QStringList{"push Move", "push Rename", "undo", "undo", "redo"}
                                << "redone \"Move\"";
        // A new command where one stood to be redone, the stack as long as
        // before: submitted, not redone.
        QTest::newRow("submitted over a redo") << QStringList{"push Move", "push Rename", "undo", "push Group"}
                                               << "submitted \"Group\"";
        QTest::newRow("merged into the last") << QStringList{"push Drag#7", "push Drag#7"} << "submitted \"Drag\"";
        QTest::newRow("other document") << QStringList{"push Move", "other Paste"} << "submitted \"Paste\"";
        QTest::newRow("quotes and non-ASCII kept") << QStringList{"push Rename \"Ü\""}
                                                   << "submitted \"Rename \"Ü\"\"";
    }
    void theLastCommandIsNamedWithWhatHappenedToIt()
    {
        QFETCH(QStringList, lsActs);
        QFETCH(QString, strNoted);
        IDocument document;
        IDocument other;
        for (const QString &strAct : qAsConst(lsActs)) {
            const QString strVerb = strAct.section(' ', 0, 0);
            QString strName = strAct.section(' ', 1);
            int nId = -1;
            if (strName.contains('#')) {
                nId = strName.section('#', 1).toInt();
                strName = strName.section('#', 0, 0);
            }
            if (strVerb == "push")
                document.getUndoStack()->push(new Step(strName, nId));
            else if (strVerb == "other")
                other.getUndoStack()->push(new Step(strName, nId));
            else if (strVerb == "undo")
                document.getUndoStack()->undo();
            else if (strVerb == "redo")
                document.getUndoStack()->redo();
        }
        QCOMPARE(CrashNote::lastCommand(), strNoted);
    }

    // A name longer than the line's room is cut at a whole character.
    void aLongNameIsCutAtACharacter()
    {
        CrashNote::noteCommand(CrashNote::Step::Submitted, QString(600, QChar(0x00DC)));
        const QString strNoted = CrashNote::lastCommand();
        QVERIFY(strNoted.startsWith("submitted \""));
        QVERIFY(strNoted.toUtf8().size() <= 512);
        QVERIFY(!strNoted.contains(QChar::ReplacementCharacter));
    }
};

MUREL_TEST(TestCrashNote)
#include "tst_crashnote.moc"
