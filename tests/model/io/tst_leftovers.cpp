// What a killed editor leaves, and what only looks like it: the sweep
// removes the editor's own leftovers at the next use of their folder, sets
// back what a killed act had set aside, and leaves every file and folder of
// the author's alone, whatever its name.
#include "testregistry.h"
#include "filefixtures.h"
#include "killededitor.h"
#include "waits.h"

#include "core/hostseams.h"
#include "model/document/mudocument.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/mupackage.h"
#include "model/io/muprivatefolder.h"
#include "model/io/muprojectfile.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mulongtask.h"
#include "model/services/mupromptservice.h"

#include <QtTest>

#include <sys/stat.h>

using MurelTest::listEntries;
using MurelTest::listTree;
using MurelTest::readFile;
using MurelTest::writeFile;

namespace {

// The content follows from size and seed alone. The offset runs 0, 7, 14 up to 84 and starts again
// after 13 bytes, as 13 * 7 = 91; with 'a' (97) the highest sum is 181, which the cast brings back
// into a char.
QByteArray patterned(int nSize, char cSeed)
{
    QByteArray ba(nSize, Qt::Uninitialized);
    for (int i = 0; i < nSize; ++i)
        ba[i] = char(cSeed + (i * 7) % 91);
    return ba;
}

// A package of a project with two resources, written by the editor.
QString writePackage(const QString &strPackage, const QString &strSources)
{
    writeFile(strSources + QStringLiteral("/photo.png"), patterned(3000, 'a'));
    writeFile(strSources + QStringLiteral("/song.mp3"), patterned(2500000, 'b'));
    MUPackageWriter writer;
    // Tests that use this package count the messages shown, so the writer must not announce its
    // success.
    writer.setShowSuccessMessage(false);
    // aKilledReplaceImportLeavesTheOldProject() looks for exactly these bytes to see that the new
    // project file is in place.
    writer.setProjectData(QByteArrayLiteral("{\"document\":{}}"));
    writer.setResourceFiles({strSources + QStringLiteral("/photo.png"), strSources + QStringLiteral("/song.mp3")});
    return writer.write(strPackage) ? strPackage : QString();
}

// A project the editor saved at strProject, with one picture.
bool saveProject(const QString &strProject, const QString &strPicture)
{
    MUDocument doc;
    // The file name is set first, as the picture goes into the resource folder beside the project:
    // Mine.murel gets Mine_res/a.png. At the end save() runs only if the picture was added.
    doc.setFileName(strProject);
    doc.setTitle(QStringLiteral("Old"));
    auto *pImage = new MUResource();
    pImage->setType(MUResource::ResourceImage);
    pImage->setFileName(QStringLiteral("a.png"));
    return doc.getResourceManager()->addResource(pImage, strPicture) && doc.save();
}

// The editor's temporary files and private folders in strFolder and below.
QStringList leftovers(const QString &strFolder)
{
    QStringList ls;
    for (const QString &strEntry : listEntries(strFolder)) {
        // The last name of a path decides, not its folders: .murel-save-0123456789abcdef counts,
        // but draft.txt inside it does not. Folders and files both appear, relative to strFolder.
        if (QFileInfo(strEntry).fileName().startsWith(QStringLiteral(".murel-")))
            ls << strEntry;
    }
    return ls;
}

// What an author may keep that looks like the editor's own: a folder and a
// project named like private folders, one of the exact form (its hash not
// the mark of its inode) and a file of the form of a temporary file, both
// private to the user.
struct LookAlikes {
    QString strFolder;
    // Has to run before the act under test, so that the sweep meets these entries. The modes are
    // set after the writes, as otherwise the umask would have a say in them. A false result means
    // the set is incomplete.
    bool place()
    {
        const QString strExact = strFolder + QStringLiteral("/.murel-save-0123456789abcdef");
        const QString strTemp = strFolder + QStringLiteral("/.murel-0123456789abcdef.tmp");
        return writeFile(strFolder + QStringLiteral("/.murel-extract-Ab12Cd/notes.txt"), "the author's notes")
            && writeFile(strFolder + QStringLiteral("/.murel-package-Pk1234/.murel-package-Pk1234.murel"), "{}")
            && writeFile(strFolder + QStringLiteral("/.murel-package-Pk1234/.murel-package-Pk1234_res/pic.png"),
                         "the author's picture")
            && writeFile(strExact + QStringLiteral("/draft.txt"), "a draft") && writeFile(strTemp, "kept")
            && ::chmod(QFile::encodeName(strExact).constData(), 0700) == 0
            && ::chmod(QFile::encodeName(strTemp).constData(), 0600) == 0;
    }
    static QStringList all()
    {
        return {QStringLiteral(".murel-0123456789abcdef.tmp"), QStringLiteral(".murel-extract-Ab12Cd/notes.txt"),
                QStringLiteral(".murel-package-Pk1234/.murel-package-Pk1234.murel"),
                QStringLiteral(".murel-package-Pk1234/.murel-package-Pk1234_res/pic.png"),
                QStringLiteral(".murel-save-0123456789abcdef/draft.txt")};
    }
    // Files the act itself adds are passed over, so what counts is that the five from all() are
    // still there, in the same order. Two of them are also read, to notice one that was replaced
    // or emptied under its old name.
    bool intact() const
    {
        QStringList lsThere;
        for (const QString &strFile : listTree(strFolder)) {
            if (all().contains(strFile))
                lsThere << strFile;
        }
        return lsThere == all() && readFile(strFolder + QStringLiteral("/.murel-extract-Ab12Cd/notes.txt"))
            == "the author's notes"
            && readFile(strFolder + QStringLiteral("/.murel-package-Pk1234/.murel-package-Pk1234_res/pic.png"))
            == "the author's picture";
    }
};

enum class Act { SavePackage, OpenPackage, Save, SaveAs, Open, Insert };

} // namespace

// Needed for an Act to be used as a column of test data. The macro specialises a Qt template, so
// it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Act)

class TestLeftovers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whatOnlyLooksLikeTheEditorsSurvivesEveryAct_data();
    void whatOnlyLooksLikeTheEditorsSurvivesEveryAct();
    void namesOfTheEditorsFormAreRefused_data();
    void namesOfTheEditorsFormAreRefused();
    void aKilledReplaceImportLeavesTheOldProject_data();
    void aKilledReplaceImportLeavesTheOldProject();
    void aKilledInsertsFileGoesAtTheNextUseOfItsFolder_data();
    void aKilledInsertsFileGoesAtTheNextUseOfItsFolder();

private:
    // Carries out the act in strFolder: a project's folder, where it is
    // saved, saved as, opened or inserted into, a package saved or opened.
    bool actIn(Act eAct, const QString &strFolder);

    // A fresh folder for each data row: init() replaces it, which deletes the one before.
    QScopedPointer<QTemporaryDir> m_pDir;
};

void TestLeftovers::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/left-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    QVERIFY(writeFile(m_pDir->filePath(QStringLiteral("picture.png")), MurelTest::pngBytes(QSize(4, 4))));
}

void TestLeftovers::cleanup()
{
    // The hook is not tied to the test function that set it, so it is cleared before the next one
    // runs. The wait lets removals still under way finish before init() deletes their folder.
    MULongWorkSteps::setHook({});
    MUPrivateFolder::waitForRemovals();
}

// Returns whether the act succeeded, including the steps it needs first. Open and Insert save a
// project at Mine.murel before the act proper, so a project already there is written over.
// Pictures and packages used as a source lie in m_pDir, outside strFolder, so they do not show up
// in its listing.
bool TestLeftovers::actIn(Act eAct, const QString &strFolder)
{
    const QString strProject = strFolder + QStringLiteral("/Mine.murel");
    switch (eAct) {
    case Act::SavePackage: {
        MUPackageWriter writer;
        writer.setShowSuccessMessage(false);
        writer.setProjectData(QByteArrayLiteral("{}"));
        writer.setResourceFiles({m_pDir->filePath(QStringLiteral("picture.png"))});
        return writer.write(strFolder + QStringLiteral("/Mine.murelpack"));
    }
    case Act::OpenPackage: {
        const QString strPackage =
            writePackage(m_pDir->filePath(QStringLiteral("in.murelpack")), m_pDir->filePath(QStringLiteral("src")));
        return !strPackage.isEmpty() && MUPackageReader().extract(strPackage, strFolder);
    }
    case Act::Save:
        return saveProject(strProject, m_pDir->filePath(QStringLiteral("picture.png")));
    case Act::SaveAs: {
        // From elsewhere into the folder, its resources staged there.
        const QString strFrom = m_pDir->filePath(QStringLiteral("elsewhere/Mine.murel"));
        if (!QDir().mkpath(QFileInfo(strFrom).absolutePath()))
            return false;
        MUDocument doc;
        doc.setFileName(strFrom);
        auto *pImage = new MUResource();
        pImage->setType(MUResource::ResourceImage);
        pImage->setFileName(QStringLiteral("a.png"));
        // The first save makes a project in elsewhere with its picture; the second, given a path,
        // has to carry both over to strProject.
        return doc.getResourceManager()->addResource(pImage, m_pDir->filePath(QStringLiteral("picture.png")))
            && doc.save() && doc.save(strProject);
    }
    case Act::Open: {
        if (!saveProject(strProject, m_pDir->filePath(QStringLiteral("picture.png"))))
            return false;
        MUDocument doc;
        doc.setFileName(strProject);
        return MUDocumentFiles::open(doc);
    }
    case Act::Insert: {
        MUDocument doc;
        doc.setFileName(strProject);
        if (!doc.save())
            return false;
        // The new picture is called b.png, so it does not meet the a.png that saveProject() puts
        // in the same folder.
        auto *pImage = new MUResource();
        pImage->setType(MUResource::ResourceImage);
        pImage->setFileName(QStringLiteral("b.png"));
        return doc.getResourceManager()->addResource(pImage, m_pDir->filePath(QStringLiteral("picture.png")));
    }
    }
    return false;
}

void TestLeftovers::whatOnlyLooksLikeTheEditorsSurvivesEveryAct_data()
{
    QTest::addColumn<Act>("eAct");
    QTest::addColumn<QString>("strWhere"); // below the folder the act uses
    QTest::newRow("a package saved beside them") << Act::SavePackage << QString();
    QTest::newRow("a package opened into their folder") << Act::OpenPackage << QString();
    QTest::newRow("a project saved beside them") << Act::Save << QString();
    QTest::newRow("a project saved as beside them") << Act::SaveAs << QString();
    QTest::newRow("a project opened beside them") << Act::Open << QString();
    // An insert copies into the resource folder, so the look-alikes wait there and not beside the
    // project.
    QTest::newRow("a picture inserted beside them") << Act::Insert << QStringLiteral("/Mine_res");
}

void TestLeftovers::whatOnlyLooksLikeTheEditorsSurvivesEveryAct()
{
    QFETCH(Act, eAct);
    QFETCH(QString, strWhere);
    MUMessageBoxResponder responder;
    const QString strFolder = m_pDir->filePath(QStringLiteral("Folder"));
    LookAlikes alike{strFolder + strWhere};
    QVERIFY(alike.place());
    QVERIFY(actIn(eAct, strFolder));
    MUPrivateFolder::waitForRemovals();
    QVERIFY2(alike.intact(), qPrintable(listTree(alike.strFolder).join(QLatin1Char(' '))));
    // The act's own leftovers went, the author's look-alikes stayed.
    QStringList lsAlike;
    // These are the look-alikes whose own name begins with .murel-, folders included; notes.txt,
    // pic.png and draft.txt do not count in leftovers(). With strWhere /Mine_res, mid(1) drops the
    // slash and the first entry becomes Mine_res/.murel-0123456789abcdef.tmp. Equality means that
    // none was lost and that the act left none of its own.
    for (const char *pszEntry : {".murel-0123456789abcdef.tmp", ".murel-extract-Ab12Cd", ".murel-package-Pk1234",
                                    ".murel-package-Pk1234/.murel-package-Pk1234.murel",
                                    ".murel-package-Pk1234/.murel-package-Pk1234_res", ".murel-save-0123456789abcdef"})
        lsAlike << (strWhere.isEmpty() ? QString() : strWhere.mid(1) + QLatin1Char('/')) + QString::fromLatin1(pszEntry);
    lsAlike.sort();
    QCOMPARE(leftovers(strFolder), lsAlike);
    QCOMPARE(responder.count(), 0);
}

void TestLeftovers::namesOfTheEditorsFormAreRefused_data()
{
    QTest::addColumn<Act>("eAct");
    QTest::addColumn<QString>("strName");
    QTest::newRow("a package opened as a project of that name") << Act::OpenPackage << ".murel-package-Pk1234";
    QTest::newRow("a package saved under that name") << Act::SavePackage << ".murel-package-Pk1234.murelpack";
    QTest::newRow("a project saved as that name") << Act::SaveAs << ".murel-extract-Ab12Cd.murel";
    // The capital M shows that the case of the letters does not matter for the refusal.
    QTest::newRow("any name of that form") << Act::OpenPackage << ".Murel-anything";
}

void TestLeftovers::namesOfTheEditorsFormAreRefused()
{
    QFETCH(Act, eAct);
    QFETCH(QString, strName);
    MUMessageBoxResponder responder;
    const QString strPlace = m_pDir->filePath(QStringLiteral("place"));
    // The folder starts empty, so the last check can show that a refused act leaves nothing in it.
    QVERIFY(QDir().mkpath(strPlace));
    const QString strTarget = strPlace + QLatin1Char('/') + strName;
    bool bDone = false;
    if (eAct == Act::OpenPackage) {
        const QString strPackage =
            writePackage(m_pDir->filePath(QStringLiteral("in.murelpack")), m_pDir->filePath(QStringLiteral("src")));
        QVERIFY(!strPackage.isEmpty());
        bDone = MUPackageReader().extract(strPackage, strTarget);
    } else if (eAct == Act::SavePackage) {
        MUPackageWriter writer;
        writer.setProjectData(QByteArrayLiteral("{}"));
        bDone = writer.write(strTarget);
    } else {
        MUDocument doc;
        QVERIFY(QDir().mkpath(m_pDir->filePath(QStringLiteral("Mine"))));
        doc.setFileName(m_pDir->filePath(QStringLiteral("Mine/Mine.murel")));
        QVERIFY(doc.save());
        // The project is first saved under an ordinary name; clearing drops whatever that showed,
        // so the count below covers saveTo() alone.
        responder.clear();
        bDone = MUDocumentFiles::saveTo(doc, strTarget);
    }
    QVERIFY(!bDone);
    QCOMPARE(responder.count(), 1);
    // A project is named without its suffix. completeBaseName() cuts at the last dot, which gives
    // .murel-extract-Ab12Cd; baseName() would cut at the first and give nothing. The package names
    // are shown whole.
    const QString strShown = eAct == Act::SaveAs ? QFileInfo(strName).completeBaseName() : strName;
    QCOMPARE(responder.requests().first().m_strText, MUPrivateFolder::reservedNameMessage(strShown));
    QCOMPARE(listEntries(strPlace), QStringList());
}

void TestLeftovers::aKilledReplaceImportLeavesTheOldProject_data()
{
    QTest::addColumn<Act>("eNextUse");
    QTest::newRow("the project opened") << Act::Open;
    QTest::newRow("a package saved beside it") << Act::SavePackage;
}

void TestLeftovers::aKilledReplaceImportLeavesTheOldProject()
{
    QFETCH(Act, eNextUse);
    const QString strFolder = m_pDir->filePath(QStringLiteral("Mine"));
    const QString strProject = strFolder + QStringLiteral("/Mine.murel");
    // This function runs in two processes. The test starts a second one further down, and there
    // actToPlay() is not empty, so it takes this branch, does the import in the first one's folder
    // and is killed in the middle. Paths come through the environment because init() gave the
    // second process a folder of its own.
    if (!KilledEditor::actToPlay().isEmpty()) {
        // Held once the first new file is in place, the old project set
        // aside whole.
        MULongWorkSteps::setHook([](qint64 nDone, qint64 nTotal, const std::function<bool()> &) {
            // Three files come in, the project and two resources. With less than three files'
            // units left, at least one is done; nDone < nTotal keeps it from holding once the
            // whole is finished.
            if (nTotal - nDone < 3 * MULongTask::kFileUnits && nDone < nTotal)
                KilledEditor::sayHeldAndWait();
        });
        MUPackageReader reader;
        reader.setProgressThreshold(0);
        reader.setReplaceProject(true);
        reader.extract(qEnvironmentVariable("MUREL_TEST_PACKAGE"), qEnvironmentVariable("MUREL_TEST_FOLDER"));
        QFAIL("the import ended before it was held");
    }
    MUMessageBoxResponder responder;
    QVERIFY(saveProject(strProject, m_pDir->filePath(QStringLiteral("picture.png"))));
    // The state before the import, which has to be found again after the kill, the project file to
    // the byte and the rest by name.
    const QByteArray baOld = readFile(strProject);
    const QStringList lsOld = listTree(strFolder);
    QCOMPARE(lsOld, QStringList({"Mine.murel", "Mine_res/a.png"}));
    const QString strPackage =
        writePackage(m_pDir->filePath(QStringLiteral("new.murelpack")), m_pDir->filePath(QStringLiteral("src")));
    QVERIFY(!strPackage.isEmpty());

    KilledEditor::Process other;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MUREL_TEST_PACKAGE"), strPackage);
    environment.insert(QStringLiteral("MUREL_TEST_FOLDER"), strFolder);
    QVERIFY(other.start("TestLeftovers", QStringLiteral("replace"), environment));
    // Killed with the new project file in place and the old project aside.
    QCOMPARE(readFile(strProject), QByteArray("{\"document\":{}}"));
    // Killed while held, so the import gets no chance to tidy up; setting the old project back is
    // left to the next use.
    QVERIFY(other.kill());

    // Not through actIn(), whose Open first saves a fresh project and would write over the one
    // that has to be recovered. The title Old comes from saveProject(); the project data in the
    // package has none.
    if (eNextUse == Act::Open) {
        MUDocument doc;
        doc.setFileName(strProject);
        QVERIFY(MUDocumentFiles::open(doc));
        QCOMPARE(doc.getTitle(), QStringLiteral("Old"));
    } else {
        QVERIFY(actIn(eNextUse, strFolder));
    }
    MUPrivateFolder::waitForRemovals();
    QCOMPARE(readFile(strProject), baOld);
    QCOMPARE(readFile(strFolder + QStringLiteral("/Mine_res/a.png")),
             readFile(m_pDir->filePath(QStringLiteral("picture.png"))));
    QStringList lsNow = listTree(strFolder);
    // A package saved as the next use belongs there and is taken out of the comparison; when the
    // project was opened there is nothing to take out.
    lsNow.removeAll(QStringLiteral("Mine.murelpack"));
    QCOMPARE(lsNow, lsOld);
    QCOMPARE(responder.count(), 0);
}

void TestLeftovers::aKilledInsertsFileGoesAtTheNextUseOfItsFolder_data()
{
    QTest::addColumn<Act>("eNextUse");
    QTest::newRow("another insert") << Act::Insert;
    QTest::newRow("the project opened") << Act::Open;
}

void TestLeftovers::aKilledInsertsFileGoesAtTheNextUseOfItsFolder()
{
    QFETCH(Act, eNextUse);
    const QString strFolder = m_pDir->filePath(QStringLiteral("Mine"));
    const QString strProject = strFolder + QStringLiteral("/Mine.murel");
    const QString strVideo = m_pDir->filePath(QStringLiteral("video.mp4"));
    // The second process again, as in the import test, but held while it copies a file into the
    // resource folder. Its own strFolder lies in another temporary folder, so it works in
    // strTheirs instead.
    if (!KilledEditor::actToPlay().isEmpty()) {
        const QString strTheirs = qEnvironmentVariable("MUREL_TEST_FOLDER");
        // Held with the first piece of the copy written.
        MULongWorkSteps::setHook([](qint64 nDone, qint64, const std::function<bool()> &) {
            // With nDone above 0 part of the copy is written, so the kill leaves an unfinished
            // file behind.
            if (nDone > 0)
                KilledEditor::sayHeldAndWait();
        });
        MUDocument doc;
        doc.setFileName(strTheirs + QStringLiteral("/Mine.murel"));
        auto *pVideo = new MUResource();
        pVideo->setType(MUResource::ResourceImage);
        pVideo->setFileName(QStringLiteral("video.mp4"));
        // Announces 8 << 20 = 8388608 bytes, the size of the video the first process writes. It is
        // declared before addResource() so that the copy runs within its lifetime.
        MULongTask::Act act(QStringLiteral("Inserting..."), QStringLiteral("Abort"), 8 << 20, 0);
        doc.getResourceManager()->addResource(pVideo, qEnvironmentVariable("MUREL_TEST_SOURCE"));
        QFAIL("the insert ended before it was held");
    }
    MUMessageBoxResponder responder;
    QVERIFY(saveProject(strProject, m_pDir->filePath(QStringLiteral("picture.png"))));
    QVERIFY(writeFile(strVideo, patterned(8 << 20, 'v')));

    KilledEditor::Process other;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("MUREL_TEST_FOLDER"), strFolder);
    environment.insert(QStringLiteral("MUREL_TEST_SOURCE"), strVideo);
    QVERIFY(other.start("TestLeftovers", QStringLiteral("insert"), environment));
    QVERIFY(other.kill());
    const QStringList lsLeft = leftovers(strFolder + QStringLiteral("/Mine_res"));
    QCOMPARE(lsLeft.size(), 1);
    QVERIFY2(lsLeft.first().endsWith(QStringLiteral(".tmp")), qPrintable(lsLeft.first()));

    QVERIFY(actIn(eNextUse, strFolder));
    MUPrivateFolder::waitForRemovals();
    // Searched from the project folder, so Mine_res below it is covered too. The sweep must take
    // the leftover alone: a.png still has to match its source.
    QCOMPARE(leftovers(strFolder), QStringList());
    QCOMPARE(readFile(strFolder + QStringLiteral("/Mine_res/a.png")),
             readFile(m_pDir->filePath(QStringLiteral("picture.png"))));
    QCOMPARE(responder.count(), 0);
}

MUREL_TEST(TestLeftovers)
#include "tst_leftovers.moc"
