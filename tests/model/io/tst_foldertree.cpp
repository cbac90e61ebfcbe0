/*
 * Copies, measures and removes real folder trees in temporary directories and compares what is on
 * disk afterwards with what is expected. Tree supplies a source folder with hidden entries and
 * links, plus a second folder the links lead to, so that a call which follows a link shows up as a
 * change there. For a refusal the return value alone is not enough; the tests also look at what is
 * still on disk.
 */
#include "testregistry.h"

#include "model/io/mufilefailure.h"
#include "model/io/mufoldertree.h"
#include "model/services/mulongtask.h"

#include "filefixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using MurelTest::listEntries;
using MurelTest::readFile;
using MurelTest::writeFile;

namespace {

// A folder of the author's with what an author keeps, and a folder outside
// it that links point at.
struct Tree {
    // Two separate folders, so that what the links point at lies beyond dir. Both are deleted when
    // the Tree goes out of scope, also after a failed check.
    QTemporaryDir dir;
    QTemporaryDir outside;
    QString path(const QString &strRel) const { return dir.filePath(strRel); }

    // Stops at the first step that fails, so a true result means the tree is complete. The links
    // come last because QFile::link does not create the folder a link is put in. The visible files
    // are four with 3 + 1 + 1 + 1 = 6 bytes, sums that copyCountsBytesAndFiles() relies on.
    bool fill()
    {
        return writeFile(path("src/top.txt"), "top") && writeFile(path("src/.hidden"), "h")
            && writeFile(path("src/.hiddendir/x"), "x") && writeFile(path("src/a/one.txt"), "1")
            && writeFile(path("src/a/b/two.txt"), "2") && writeFile(path("src/a/b/c/three.txt"), "3")
            && writeFile(outside.filePath("secret"), "the author's key")
            && writeFile(outside.filePath("inner/deep.txt"), "deep")
            && QFile::link(outside.filePath("secret"), path("src/filelink"))
            && QFile::link(outside.path(), path("src/dirlink"))
            && QFile::link(outside.path(), path("src/a/b/dirlink"));
    }
    QStringList outsideNow() const { return listEntries(outside.path()); }
};

const QStringList kOutside{"inner", "inner/deep.txt", "secret"};

} // namespace

class TestFolderTree : public QObject
{
    Q_OBJECT
private slots:
    void copyLeavesOutHiddenEntriesAndLinks();
    void copyOfALinkedFolderReadsNothing();
    void copyNeverWritesOverAFile();
    void copyStopsWhenTheWorkIsCancelled();
    void copyCountsBytesAndFiles();
    void removeTakesTheTreeAndNothingALinkPointsAt_data();
    void removeTakesTheTreeAndNothingALinkPointsAt();
    void removeRefusesTheBaseAndPathsOutside_data();
    void removeRefusesTheBaseAndPathsOutside();
    void removeFileRemovesOneNameBelowTheBase();
    void removeSaysWhatStayed();
};

// Three folders and four files arrive; .hidden, .hiddendir with its file and the three links do
// not. The listing is compared whole, so an entry too many fails just as one missing does.
void TestFolderTree::copyLeavesOutHiddenEntriesAndLinks()
{
    Tree tree;
    QVERIFY(tree.fill());
    QVERIFY(QDir().mkpath(tree.path("dst")));
    MUFileFailure failure;
    QVERIFY2(MUFolderTree::copy(tree.path(""), "src", tree.path("dst"), "copy", nullptr, &failure),
             qPrintable(failure.text()));
    QCOMPARE(listEntries(tree.path("dst/copy")),
             QStringList({"a", "a/b", "a/b/c", "a/b/c/three.txt", "a/b/two.txt", "a/one.txt", "top.txt"}));
    QCOMPARE(readFile(tree.path("dst/copy/a/b/c/three.txt")), QByteArray("3"));
    QCOMPARE(tree.outsideNow(), kOutside);
}

void TestFolderTree::copyOfALinkedFolderReadsNothing()
{
    // A received project's resource folder that points at the author's own.
    Tree tree;
    QVERIFY(tree.fill());
    QVERIFY(QFile::link(tree.outside.path(), tree.path("linked_res")));
    QVERIFY(QDir().mkpath(tree.path("dst")));
    MUFileFailure failure;
    QVERIFY(!MUFolderTree::copy(tree.path(""), "linked_res", tree.path("dst"), "copy", nullptr, &failure));
    QCOMPARE(failure.m_strPath, tree.path("linked_res"));
    QCOMPARE(listEntries(tree.path("dst")), QStringList());
    // Nor through a link on the way.
    QVERIFY(!MUFolderTree::copy(tree.path(""), "src/dirlink/inner", tree.path("dst"), "copy"));
    // Here inner is a real folder and only the step before it is a link, so a look at the last
    // name of the path would not be enough.
    QCOMPARE(listEntries(tree.path("dst")), QStringList());
    // Measuring has to skip the same things as copying, or a progress total would count files that
    // never come.
    QCOMPARE(MUFolderTree::measure(tree.path(""), "linked_res").nFiles, 0);
}

void TestFolderTree::copyNeverWritesOverAFile()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("src/same.txt"), "new"));
    QVERIFY(writeFile(dir.filePath("dst/same.txt"), "old"));
    MUFileFailure failure;
    QVERIFY(!MUFolderTree::copy(dir.path(), "src", dir.path(), "dst", nullptr, &failure));
    QCOMPARE(readFile(dir.filePath("dst/same.txt")), QByteArray("old"));
    QCOMPARE(failure.m_strPath, dir.filePath("dst/same.txt"));
}

void TestFolderTree::copyStopsWhenTheWorkIsCancelled()
{
    Tree tree;
    QVERIFY(tree.fill());
    MULongTask::Work work(1000);
    work.cancel();
    MUFileFailure failure;
    QVERIFY(!MUFolderTree::copy(tree.path(""), "src", tree.path(""), "dst", &work, &failure));
    // A cancel is told apart from an error by what is missing: copy() returns false, but the
    // failure has neither message nor place.
    QVERIFY(failure.m_strMessage.isEmpty() && !failure.hasPlace());
    QCOMPARE(listEntries(tree.path("dst")), QStringList());
}

void TestFolderTree::copyCountsBytesAndFiles()
{
    Tree tree;
    QVERIFY(tree.fill());
    const MUFolderTree::Tally tally = MUFolderTree::measure(tree.path(""), "src");
    QCOMPARE(tally.nFiles, qint64(4));
    QCOMPARE(tally.nBytes, qint64(6)); // "top", "1", "2", "3"
    // The total is made from what measure() found, while copy() reports its own progress. They are
    // to meet exactly, which needs both to take in the same files and bytes.
    MULongTask::Work work(MULongTask::units(tally.nBytes, tally.nFiles));
    QVERIFY(MUFolderTree::copy(tree.path(""), "src", tree.path(""), "dst", &work));
    QCOMPARE(work.done(), work.total());
}

void TestFolderTree::removeTakesTheTreeAndNothingALinkPointsAt_data()
{
    QTest::addColumn<QString>("strRemoved");
    QTest::addColumn<QStringList>("lsLeft");
    const QStringList lsAll{"src", "src/.hidden", "src/.hiddendir", "src/.hiddendir/x", "src/a", "src/a/b",
                            "src/a/b/c", "src/a/b/c/three.txt", "src/a/b/dirlink", "src/a/b/two.txt",
                            "src/a/one.txt", "src/dirlink", "src/filelink", "src/top.txt"};
    QTest::newRow("the whole tree, hidden entries and links inside") << "src" << QStringList();
    QStringList lsWithoutA;
    for (const QString &str : lsAll) {
        // The prefix takes out src/a and the six entries below it and leaves seven; no other name
        // in src begins with an a.
        if (!str.startsWith("src/a"))
            lsWithoutA << str;
    }
    QTest::newRow("a folder inside") << "src/a" << lsWithoutA;
    QStringList lsWithoutLink = lsAll;
    lsWithoutLink.removeAll("src/dirlink");
    QTest::newRow("a link to a folder goes itself") << "src/dirlink" << lsWithoutLink;
    QTest::newRow("through a link on the way: nothing") << "src/dirlink/inner" << lsAll;
}

void TestFolderTree::removeTakesTheTreeAndNothingALinkPointsAt()
{
    QFETCH(QString, strRemoved);
    QFETCH(QStringList, lsLeft);
    Tree tree;
    QVERIFY(tree.fill());
    // True for src/dirlink/inner alone. In src/dirlink no slash follows the link's name, since
    // there the link itself is to be removed: that row must succeed, the other must be refused
    // with the link named.
    const bool bThroughLink = strRemoved.contains("dirlink/");
    MUFileFailure failure;
    QCOMPARE(MUFolderTree::remove(tree.path(""), strRemoved, &failure), !bThroughLink);
    QCOMPARE(listEntries(tree.path("")), lsLeft);
    QCOMPARE(tree.outsideNow(), kOutside);
    if (bThroughLink)
        QCOMPARE(failure.m_strPath, tree.path("src/dirlink"));
}

void TestFolderTree::removeRefusesTheBaseAndPathsOutside_data()
{
    QTest::addColumn<QString>("strPath");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    // The temporary folders do not exist yet when the rows are made, so the test puts their paths
    // into the bracketed words later.
    QTest::newRow("the base, absolute") << QStringLiteral("<base>");
    QTest::newRow("the base, with a slash") << QStringLiteral("<base>/");
    QTest::newRow("parent") << QStringLiteral("..");
    // Worked out name by name, sub/.. is the base again and the second .. its parent, so a check
    // for a leading .. would miss it.
    QTest::newRow("out and back") << QStringLiteral("sub/../..");
    QTest::newRow("elsewhere, absolute") << QStringLiteral("<outside>");
}

void TestFolderTree::removeRefusesTheBaseAndPathsOutside()
{
    QFETCH(QString, strPath);
    Tree tree;
    QVERIFY(tree.fill());
    strPath.replace("<base>", tree.path("src")).replace("<outside>", tree.outside.path());
    const QStringList lsBefore = listEntries(tree.path(""));
    // The base is src and not the whole temporary folder, so that .. leads to a folder whose
    // listing is compared below.
    QVERIFY(!MUFolderTree::remove(tree.path("src"), strPath));
    QVERIFY(!MUFolderTree::removeFile(tree.path("src"), strPath));
    QCOMPARE(listEntries(tree.path("")), lsBefore);
    QCOMPARE(tree.outsideNow(), kOutside);
}

void TestFolderTree::removeFileRemovesOneNameBelowTheBase()
{
    Tree tree;
    QVERIFY(tree.fill());
    QVERIFY(MUFolderTree::removeFile(tree.path(""), "src/a/one.txt"));
    QVERIFY(!QFileInfo::exists(tree.path("src/a/one.txt")));
    // A link goes itself; a folder stays.
    QVERIFY(MUFolderTree::removeFile(tree.path(""), tree.path("src/filelink")));
    QVERIFY(!MUFolderTree::removeFile(tree.path(""), "src/a/b"));
    QVERIFY(QFileInfo(tree.path("src/a/b/two.txt")).isFile());
    // Never through a link on the way.
    MUFileFailure failure;
    QVERIFY(!MUFolderTree::removeFile(tree.path(""), "src/dirlink/secret", &failure));
    QCOMPARE(failure.m_strPath, tree.path("src/dirlink"));
    QCOMPARE(tree.outsideNow(), kOutside);
}

void TestFolderTree::removeSaysWhatStayed()
{
    QTemporaryDir dir;
    const QString strDir = dir.filePath("victim");
    QVERIFY(writeFile(strDir + "/a_locked/stuck", "x"));
    QVERIFY(writeFile(strDir + "/z_after", "x"));
    // A file that cannot be deleted: a read-only folder stops a normal user;
    // root needs the immutable attribute.
    const bool bRoot = ::geteuid() == 0;
    // Root passes over permission bits, so a read-only folder would not hold it back. Where chattr
    // fails, the test is skipped.
    if (bRoot) {
        if (QProcess::execute("chattr", {"+i", strDir + "/a_locked/stuck"}) != 0)
            QSKIP("no immutable attribute on this file system");
    } else {
        // Deleting a file needs write permission on its folder, not on the file. Read and execute
        // stay, so the folder can still be listed and entered.
        QFile::setPermissions(strDir + "/a_locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    MUFileFailure failure;
    // The results are checked after the lock is undone: a failing QVERIFY returns at once and
    // would leave a file the temporary folder cannot delete.
    const bool bRemoved = MUFolderTree::remove(dir.path(), "victim", &failure);
    const bool bStuckLeft = QFileInfo::exists(strDir + "/a_locked/stuck");
    if (bRoot)
        QProcess::execute("chattr", {"-i", strDir + "/a_locked/stuck"});
    else
        QFile::setPermissions(strDir + "/a_locked",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!bRemoved);
    QVERIFY(bStuckLeft);
    // The place named is the folder asked for, although what stayed is a_locked/stuck, two levels
    // below.
    QCOMPARE(failure.m_strPath, strDir);
    QVERIFY(!failure.m_strReason.isEmpty());
}

MUREL_TEST(TestFolderTree)
#include "tst_foldertree.moc"
