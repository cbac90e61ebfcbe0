/*
 * Runs MUProjectFile::moveProject() on real files and compares the folders, the message boxes and
 * the history list afterwards. init() builds a small project under one/ and an empty folder two/,
 * and makeMove() packs the paths, two callbacks and pointers to the fixture's history and locker
 * into a MUProjectMove. Each test adjusts those members or the files before the call, so the order
 * is init(), changes, makeMove(), move, checks. A MUMessageBoxResponder made before the move
 * supplies the answers and keeps the requests for texts() to read.
 */
#include "testregistry.h"
#include "filefixtures.h"

#include "model/services/mupromptservice.h"
#include "model/io/mufilelocker.h"
#include "model/io/muprojectfile.h"

#include <QtTest>

namespace {

using MurelTest::listTree;
using MurelTest::readFile;
using MurelTest::writeFile;

// Keeps the order in which the boxes were asked, so a test can compare the whole list or pick the
// first or last text.
QStringList texts(const MUMessageBoxResponder& responder)
{
    QStringList ls;
    for (const MUMessageBoxRequest& r : responder.requests())
        ls << r.m_strText;
    return ls;
}

} // namespace

class TestProjectMove : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void movesSavedProject();
    void movesTemporaryProject();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void refusals_data();
    void refusals();
    void missingHistoryFileStopsWithoutDeleting();

private:
    MUProjectMove makeMove(bool bTemp);

    QScopedPointer<QTemporaryDir> m_pDir;
    QString m_strSource;
    QString m_strTarget;
    // Paths relative to the folder of the project file. The move edits this list in place: entries
    // it carries over change from Demo_res/ to New_res/, and the preview entry is dropped.
    QStringList m_lsHistory;
    // A successful move leaves the target and its resources locked here, so init() has to release
    // them before the next test.
    MUFileLocker m_locker;
    bool m_bSaveOk = true;
};

// QtTest calls this before each test function and again for each data row, so no row sees files
// left by another.
void TestProjectMove::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/mv-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    m_strSource = m_pDir->path() + "/one/Demo.murel";
    m_strTarget = m_pDir->path() + "/two/New.murel";
    // The text marks the version: "saved before" is the state on disk, "saved now" is what the
    // save callback writes.
    QVERIFY(writeFile(m_strSource, "saved before"));
    QVERIFY(writeFile(m_pDir->path() + "/one/Demo_res/a.png", "A"));
    // In the history but not among the resource files makeMove() lists, so it stands for a file
    // the project has stopped using. The move takes it away from one/, while a.png is copied and
    // stays.
    QVERIFY(writeFile(m_pDir->path() + "/one/Demo_res/gone.png", "G"));
    QVERIFY(writeFile(m_pDir->path() + "/one/Demo_res/preview/Demo.html", "H"));
    QVERIFY(QDir().mkpath(m_pDir->path() + "/two"));
    m_lsHistory = QStringList{"Demo_res/a.png", "Demo_res/gone.png", "Demo_res/preview/Demo.html"};
    m_locker.unlockAll();
    m_bSaveOk = true;
}

MUProjectMove TestProjectMove::makeMove(bool bTemp)
{
    MUProjectMove move;
    move.m_strSource = m_strSource;
    move.m_strTarget = m_strTarget;
    move.m_bTemp = bTemp;
    move.m_lsResourceFiles = QStringList{m_pDir->path() + "/one/Demo_res/a.png"};
    move.m_plsHistory = &m_lsHistory;
    move.m_pLocker = &m_locker;
    // The save goes to the source path, not the target. m_bSaveOk is read when the callback runs,
    // so a test may set it at any time before the move; false leaves the source unwritten.
    move.m_fnSaveInPlace = [this] { return m_bSaveOk && writeFile(m_strSource, "saved now"); };
    // Decides by the end of the path alone: /two/Open.murel counts as open, New.murel does not.
    move.m_fnIsOpenElsewhere = [](const QString& strPath) { return strPath.endsWith("Open.murel"); };
    return move;
}

void TestProjectMove::movesSavedProject()
{
    MUMessageBoxResponder responder;
    MUProjectMove move = makeMove(false);
    QVERIFY(MUProjectFile::moveProject(move));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(readFile(m_strTarget), QByteArray("saved now"));
    QCOMPARE(listTree(m_pDir->path() + "/two"), QStringList({"New.murel", "New_res/a.png", "New_res/gone.png"}));
    // The old place keeps the project as it was, with the files it still uses.
    QCOMPARE(readFile(m_strSource), QByteArray("saved before"));
    QCOMPARE(listTree(m_pDir->path() + "/one"),
             QStringList({"Demo.murel", "Demo_res/a.png", "Demo_res/preview/Demo.html"}));
    QCOMPARE(m_lsHistory, QStringList({"New_res/a.png", "New_res/gone.png"}));
    QVERIFY(m_locker.isLocked(m_strTarget));
    QVERIFY(m_locker.isLocked(m_pDir->path() + "/two/New_res/a.png"));
}

void TestProjectMove::movesTemporaryProject()
{
    MUMessageBoxResponder responder;
    MUProjectMove move = makeMove(true);
    QVERIFY(MUProjectFile::moveProject(move));
    QCOMPARE(listTree(m_pDir->path() + "/one"), QStringList());
    // Checked apart from the listing, because listTree() shows files and an empty Demo_res would
    // not appear in it.
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/one/Demo_res"));
    QCOMPARE(listTree(m_pDir->path() + "/two"), QStringList({"New.murel", "New_res/a.png", "New_res/gone.png"}));
}

void TestProjectMove::overwriteQuestion_data()
{
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<bool>("bSaveOk");
    QTest::addColumn<bool>("bResult");
    QTest::newRow("no") << int(MUPrompt::No) << true << false;
    // Answering Yes is not enough to replace the other project: its file and backup must survive
    // if the save then fails.
    QTest::newRow("yes, save fails") << int(MUPrompt::Yes) << false << false;
    QTest::newRow("yes") << int(MUPrompt::Yes) << true << true;
}

void TestProjectMove::overwriteQuestion()
{
    QFETCH(int, eAnswer);
    QFETCH(bool, bSaveOk);
    QFETCH(bool, bResult);
    QVERIFY(writeFile(m_strTarget, "other project"));
    QVERIFY(writeFile(m_pDir->path() + "/two/New.murelbak", "other backup"));
    // A stray file in the target's resource folder, which must survive an accepted overwrite as
    // well.
    QVERIFY(writeFile(m_pDir->path() + "/two/New_res/keep.txt", "K"));
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Button(eAnswer));
    m_bSaveOk = bSaveOk;
    MUProjectMove move = makeMove(false);
    QCOMPARE(MUProjectFile::moveProject(move), bResult);
    // value(0) gives an empty string if no box was shown, so a missing question fails the
    // comparison instead of reading past the list.
    QCOMPARE(texts(responder).value(0),
             QString("The selected folder has an existing project.\nDo you want to overwrite?"));
    QCOMPARE(responder.requests().first().m_defaultButton, MUPrompt::Yes);
    QCOMPARE(readFile(m_pDir->path() + "/two/New_res/keep.txt"), QByteArray("K"));
    if (bResult) {
        QCOMPARE(readFile(m_strTarget), QByteArray("saved now"));
        QVERIFY(!QFileInfo::exists(m_pDir->path() + "/two/New.murelbak"));
    } else {
        // The other project is untouched until this one is saved.
        QCOMPARE(readFile(m_strTarget), QByteArray("other project"));
        QCOMPARE(readFile(m_pDir->path() + "/two/New.murelbak"), QByteArray("other backup"));
        QCOMPARE(listTree(m_pDir->path() + "/one"),
                 QStringList({"Demo.murel", "Demo_res/a.png", "Demo_res/gone.png", "Demo_res/preview/Demo.html"}));
    }
}

// QtTest runs this once, before init() has made the folder for a row, so the rows hold path
// endings that refusals() appends to the current directory.
void TestProjectMove::refusals_data()
{
    QTest::addColumn<QString>("strTarget");
    QTest::addColumn<QString>("strMessage");
    QTest::newRow("no folder") << "/three/New.murel" << "The destination directory is invalid.";
    QTest::newRow("open elsewhere") << "/two/Open.murel" << "Cannot overwrite an opening project!";
}

void TestProjectMove::refusals()
{
    QFETCH(QString, strTarget);
    QFETCH(QString, strMessage);
    m_strTarget = m_pDir->path() + strTarget;
    writeFile(m_pDir->path() + "/two/Open.murel", "open");
    MUMessageBoxResponder responder;
    responder.answerNext(MUPrompt::Yes);
    MUProjectMove move = makeMove(false);
    QVERIFY(!MUProjectFile::moveProject(move));
    // Looks at the last box only, so an overwrite question asked before the refusal does not
    // matter.
    QCOMPARE(texts(responder).last(), strMessage);
    QCOMPARE(readFile(m_strSource), QByteArray("saved before"));
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(m_strSource)));
}

void TestProjectMove::missingHistoryFileStopsWithoutDeleting()
{
    // The order counts: gone.png stands before missing.png, so it has already been moved when the
    // missing file ends the run.
    m_lsHistory = QStringList{"../outside.txt", "Demo_res/gone.png", "Demo_res/missing.png"};
    QVERIFY(writeFile(m_pDir->path() + "/outside.txt", "O"));
    MUMessageBoxResponder responder;
    MUProjectMove move = makeMove(false);
    QVERIFY(!MUProjectFile::moveProject(move));
    // Exactly one box is expected, so the entry outside the project must be passed over without a
    // message.
    QCOMPARE(texts(responder), QStringList{"Error when saving resource file."});
    // gone.png was copied and verified before it was taken away; the missing
    // file stopped the move; the entry outside the project was never used.
    QCOMPARE(readFile(m_pDir->path() + "/two/New_res/gone.png"), QByteArray("G"));
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/one/Demo_res/gone.png"));
    QCOMPARE(readFile(m_pDir->path() + "/outside.txt"), QByteArray("O"));
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/two/outside.txt"));
    QCOMPARE(readFile(m_strSource), QByteArray("saved before"));
}

MUREL_TEST(TestProjectMove)
#include "tst_projectmove.moc"
