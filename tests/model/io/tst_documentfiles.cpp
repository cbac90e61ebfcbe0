/*
 * Checks how a project travels between a document in memory and its files: saving, reopening,
 * backups, packages, failed writes, Save As, older formats and remembered folders. init() gives
 * every run of a test its own temporary folder and a project path in it. The tests act through
 * MUDocumentFiles or the document's own open() and save(), then look at the result on disk with
 * fileBytes() or a second MUDocument. A MUMessageBoxResponder plays the user: an answer has to be
 * queued before the call that asks, and the recorded requests show which boxes came up. Size
 * limits and small disks make writes fail with a known system error.
 */
#include "testregistry.h"

#include "model/services/mupromptservice.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/mufilelocker.h"
#include "model/io/muprojectfile.h"
#include "model/io/muzip.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include "filefixtures.h"
#include "filesizelimit.h"
#include "smalldisk.h"

#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>
#include <QtTest>

#include <cerrno>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so an empty result
// does not tell whether the file exists.
QByteArray fileBytes(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The JSON of the document as it is in memory, without writing any file.
QJsonObject projectOf(MUDocument& doc)
{
    QJsonObject jo;
    doc.saveData(jo);
    return jo;
}

// Pushes a command that does nothing: the undo stack is no longer clean, while the document's data
// stays as it was. The stack takes ownership of the command.
void makeDirty(MUDocument& doc)
{
    doc.getUndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
}

// Opens in doc a new project written at strPath in the file format before
// the current one, its reading's question answered; the responder is left
// without requests.
bool openOlderProject(MUDocument& doc, const QString& strPath, MUMessageBoxResponder& responder)
{
    MUDocument fresh;
    QJsonObject joRoot = projectOf(fresh);
    // toObject() returns a copy, so the changed object has to be inserted into the root again for
    // the new version to reach the file.
    QJsonObject joDocument = joRoot.value("document").toObject();
    joDocument.insert("docVersion", 2);
    joRoot.insert("document", joDocument);
    if (MUProjectFile::writeProject(strPath, joRoot) != MUProjectFile::WriteOk)
        return false;
    doc.setFileName(strPath);
    // Queued before open(), which asks about the older format while it reads.
    responder.answerNext(MUPrompt::Yes);
    const bool bOpened = doc.open();
    // Forgets the question just answered, so that callers count their own boxes from zero.
    responder.clear();
    // The document keeps format 2 after reading; only a later save brings it to the current one.
    return bOpened && doc.getFileFormat() == 2;
}

// Answers Save As with one project file while it lives.
class SaveAsAnswer : public MUPromptService
{
public:
    // Installs itself as the prompt service, so the call that asks for a file must come while this
    // object lives. The destructor takes the pointer out again, or the service would point at a
    // dead object.
    explicit SaveAsAnswer(const QString& strFile) : m_strFile(strFile) { install(this); }
    ~SaveAsAnswer() override { install(nullptr); }
    // Cancel, so that a question the test did not expect is not agreed to by accident.
    MUPrompt::Button showMessage(const MUMessageBoxRequest&) override { return MUPrompt::Cancel; }
    QString askProjectFile(const QString&, const QString&, const QString&, MUProjectPlace*) override { return m_strFile; }
    MUProgressSink* createProgress(const QString&, const QString&, qint64) override { return nullptr; }

private:
    QString m_strFile;
};

} // namespace

class TestDocumentFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveReopenSameJson();
    void backupOnlyWhenModified();
    void openBackupThenSave();
    void openFailures();
    void openReadsScenesApartAsWhole();
    void aFailedSaveNamesThePathAndTheReasonAndKeepsTheFile_data();
    void aFailedSaveNamesThePathAndTheReasonAndKeepsTheFile();
    void packageRoundTrip();
    void closeFromBackup_data();
    void closeFromBackup();
    void saveToOtherPath();
    void newProjectSavedAtItsOwnPlace();
    void saveToOtherSuffixes();
    void documentAsksFormatOnSave();
    void aSaveThatFailedAsksTheFormatAgain();
    void saveAsKeepsOldProjectWithResources();
    void aReopenedProjectImportsFromItsOwnFolder_data();
    void aReopenedProjectImportsFromItsOwnFolder();
    void projectFoldersAreWrittenBackAsRead_data();
    void projectFoldersAreWrittenBackAsRead();

private:
    QScopedPointer<QTemporaryDir> m_pDir;
    QString m_strProject;
};

void TestDocumentFiles::init()
{
    // reset() deletes the folder of the run before, and QTemporaryDir removes its files with it.
    // The X characters are replaced to make the name unique.
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/df-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    // Only the path is set here; the file does not exist until a test writes it.
    m_strProject = m_pDir->path() + QStringLiteral("/Demo.murel");
}

void TestDocumentFiles::saveReopenSameJson()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(m_strProject);
    // Letters outside ASCII show that the text encoding survives the way to disk and back.
    doc.setTitle(QStringLiteral("Grüße"));
    doc.setWidth(1024);
    // Without a change on the undo stack saveBackup() would write nothing, and the check that
    // save() removes the backup would have nothing to remove.
    makeDirty(doc);
    QVERIFY(MUDocumentFiles::saveBackup(doc));
    QVERIFY(QFileInfo::exists(MUProjectFile::backupPath(m_strProject)));
    QSignalSpy saved(&doc, &MUDocument::changesSaved);
    QVERIFY(MUDocumentFiles::save(doc));
    QCOMPARE(saved.count(), 1);
    QVERIFY(doc.getUndoStack()->isClean());
    QVERIFY(!QFileInfo::exists(MUProjectFile::backupPath(m_strProject)));
    QVERIFY(doc.getFileLocker()->isLocked(m_strProject));
    QCOMPARE(responder.count(), 0);

    const QJsonObject joSaved = QJsonDocument::fromJson(fileBytes(m_strProject)).object();
    MUDocument reopened;
    reopened.setFileName(m_strProject);
    // The first document is still alive and holds its lock on this file; a second one in the same
    // process can open it all the same.
    QVERIFY(MUDocumentFiles::open(reopened));
    QCOMPARE(reopened.getTitle(), QStringLiteral("Grüße"));
    QCOMPARE(reopened.getWidth(), 1024);
    // Compares the reopened document in memory with what the first one wrote, so a field lost in
    // either direction shows up.
    QCOMPARE(projectOf(reopened), joSaved);
}

void TestDocumentFiles::backupOnlyWhenModified()
{
    MUDocument doc;
    doc.setFileName(m_strProject);
    // A new document has a clean undo stack, so saveBackup() returns false and leaves no file.
    QVERIFY(!MUDocumentFiles::saveBackup(doc));
    QVERIFY(!QFileInfo::exists(MUProjectFile::backupPath(m_strProject)));
    makeDirty(doc);
    QVERIFY(MUDocumentFiles::saveBackup(doc));
    QVERIFY(doc.getFileHistory().contains(QStringLiteral("Demo.murelbak")));
    // A backup goes to its own file and does not create the project file, even for a project not
    // saved before.
    QVERIFY(!QFileInfo::exists(m_strProject));
}

void TestDocumentFiles::openBackupThenSave()
{
    MUMessageBoxResponder responder;
    {
        MUDocument first;
        first.setFileName(m_strProject);
        first.setTitle(QStringLiteral("saved"));
        QVERIFY(MUDocumentFiles::save(first));
        // Changed after the save, so the project file says "saved" and only the backup holds this
        // title. The title read later tells which of the two was opened.
        first.setTitle(QStringLiteral("unsaved edit"));
        makeDirty(first);
        QVERIFY(MUDocumentFiles::saveBackup(first));
    }
    responder.answerNext(MUPrompt::Ok); // "Open Backup"
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(doc));
    QCOMPARE(doc.getTitle(), QStringLiteral("unsaved edit"));
    QVERIFY(doc.isOpenAsBackup());
    // While the backup is open, the last saved project is kept under the old path and locked
    // there. The save below makes the backup's content the project and drops the old file.
    QVERIFY(QFileInfo::exists(MUProjectFile::oldPath(m_strProject)));
    QVERIFY(doc.getFileLocker()->isLocked(MUProjectFile::oldPath(m_strProject)));
    QVERIFY(MUDocumentFiles::save(doc));
    QVERIFY(!doc.isOpenAsBackup());
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(m_strProject)));
    // The backup's content is now the project.
    MUDocument again;
    again.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(again));
    QCOMPARE(again.getTitle(), QStringLiteral("unsaved edit"));
}

// The sample project opened with its scenes parsed one at a time holds
// what the whole tree gives: both save the same bytes.
void TestDocumentFiles::openReadsScenesApartAsWhole()
{
    MUMessageBoxResponder responder;
    const QString strFrom = qEnvironmentVariable("MUREL_SOURCE_DIR") + QStringLiteral("/examples/FirstProject");
    // An unset or wrong source folder gives an empty list and fails here, not later with a
    // confusing message. The sample is copied, because the test rewrites the project file.
    const QStringList lsFiles = MurelTest::listTree(strFrom);
    QVERIFY(!lsFiles.isEmpty());
    for (const QString& strFile : lsFiles)
        QVERIFY(MurelTest::writeFile(m_pDir->path() + QLatin1Char('/') + strFile,
                                     MurelTest::readFile(strFrom + QLatin1Char('/') + strFile)));
    const QString strProject = m_pDir->path() + QStringLiteral("/FirstProject.murel");
    // The sample as it is (one scene), then with blank scenes after it, which
    // are parsed while the one before them is read.
    for (int nAdded : {0, 3}) {
        // In the second pass this reads the file the first one wrote, then adds three scenes to
        // it.
        QJsonObject joWhole;
        QCOMPARE(MUProjectFile::readProject(strProject, &joWhole), MUProjectFile::ReadOk);
        MUDocument whole;
        whole.setFileName(strProject);
        QVERIFY(whole.loadData(joWhole));
        for (int i = 0; i < nAdded; ++i) {
            auto* pScene = new MUScene;
            pScene->initDefault();
            whole.getSceneManager()->addScene(pScene, -1);
        }
        QByteArray baWhole;
        QVERIFY(whole.saveDataToJson(baWhole));
        // Rewrites the project from the whole tree, so both ways of reading are measured against
        // the same bytes.
        QVERIFY(MurelTest::writeFile(strProject, baWhole));

        QJsonObject joRoot;
        MUProjectFile::SceneTexts scenes;
        QCOMPARE(MUProjectFile::readProjectInParts(strProject, &joRoot, &scenes), MUProjectFile::ReadOk);
        // Makes sure the scenes really were split off; otherwise the comparison below would pass
        // with the whole tree read twice. The sample's one scene gives a count of 1, then 4.
        QVERIFY(scenes.isApart());
        QCOMPARE(scenes.count(), whole.getSceneManager()->getScenes().size());

        MUDocument opened;
        opened.setFileName(strProject);
        QVERIFY(MUDocumentFiles::open(opened));
        QByteArray baOpened;
        QVERIFY(opened.saveDataToJson(baOpened));
        // Bytes are compared, not JSON objects, so a difference in the written form counts as
        // well.
        QCOMPARE(baOpened, baWhole);
    }
    QCOMPARE(responder.count(), 0);
}

void TestDocumentFiles::openFailures()
{
    MUMessageBoxResponder responder;
    MUDocument missing;
    missing.setFileName(m_strProject);
    QVERIFY(!MUDocumentFiles::open(missing));
    // value(0) gives an empty request when no box came up, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(responder.requests().value(0).m_strText, QStringLiteral("File doesn't exist."));
    QCOMPARE(responder.requests().value(0).m_strDetailedText, m_strProject + "\n" + qt_error_string(ENOENT));

    QFile f(m_strProject);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not json");
    f.close();
    // Drops the box of the missing file, so that value(0) below is the one for the invalid
    // content.
    responder.clear();
    MUDocument invalid;
    invalid.setFileName(m_strProject);
    QVERIFY(!MUDocumentFiles::open(invalid));
    QCOMPARE(responder.requests().value(0).m_strText, QStringLiteral("The project file format is invalid."));
    QCOMPARE(responder.requests().value(0).m_strDetailedText, m_strProject + "\nillegal value at byte 1.");

    // Cancel in the recovery box reads nothing and changes no file.
    QVERIFY(QFile::copy(m_strProject, MUProjectFile::backupPath(m_strProject)));
    // A backup now lies beside the project, so open() asks first. Clearing lets the count of 1
    // below mean the recovery box alone, with no error box after the cancel.
    responder.clear();
    responder.answerNext(MUPrompt::Cancel);
    MUDocument cancelled;
    cancelled.setFileName(m_strProject);
    QVERIFY(!MUDocumentFiles::open(cancelled));
    QCOMPARE(responder.count(), 1);
    QVERIFY(QFileInfo::exists(MUProjectFile::backupPath(m_strProject)));
}

namespace {
// The ways a write is made to fail. The type is declared ahead of its metatype line, which lets it
// be a column of test data.
enum class Disk { Full, ReadOnly, FileSizeLimit };
}
Q_DECLARE_METATYPE(Disk)

// The save's sentence stays; the box's details name the project file and
// the system's reason, and the last saved file is kept.
void TestDocumentFiles::aFailedSaveNamesThePathAndTheReasonAndKeepsTheFile_data()
{
    QTest::addColumn<Disk>("eDisk");
    QTest::addColumn<QString>("strSentence");
    QTest::addColumn<int>("nErrno");
    // The full disk and the size limit share a sentence and differ in the system's error; the
    // read-only disk has both a sentence and an error of its own.
    QTest::newRow("full disk") << Disk::Full << "Error when saving document information." << ENOSPC;
    QTest::newRow("read-only disk") << Disk::ReadOnly << "Cannot write project data." << EROFS;
    // Where no small disk can be mounted: a write past the limit fails as
    // on a full one.
    QTest::newRow("file size limit") << Disk::FileSizeLimit << "Error when saving document information." << EFBIG;
}

void TestDocumentFiles::aFailedSaveNamesThePathAndTheReasonAndKeepsTheFile()
{
    QFETCH(Disk, eDisk);
    QFETCH(QString, strSentence);
    QFETCH(int, nErrno);
    // Far smaller than the project below.
    MUSmallDisk disk(m_pDir->path() + QStringLiteral("/disk"), 1 << 20);
    // Only the rows that need the disk are skipped; the size limit row writes to the ordinary
    // temporary folder and runs anyway.
    if (eDisk != Disk::FileSizeLimit && !disk.isMounted())
        QSKIP("no small disk can be mounted here; the file size limit stands in for it");
    const QString strProject = eDisk == Disk::FileSizeLimit ? m_strProject : disk.path(QStringLiteral("Demo.murel"));
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(strProject);
    // This save has to succeed before the disk is filled or made read-only, for there to be a last
    // saved file that the failure must keep.
    QVERIFY(MUDocumentFiles::save(doc));
    const QByteArray baSaved = fileBytes(strProject);
    doc.setDescription(QString::fromLatin1(randomBytes(4 << 20).toBase64()));
    makeDirty(doc);
    // Starts as true, so the check after the switch passes only if a save ran and reported
    // failure.
    bool bSaved = true;
    switch (eDisk) {
    case Disk::Full:
        QVERIFY(disk.fill());
        bSaved = MUDocumentFiles::save(doc);
        break;
    case Disk::ReadOnly:
        QVERIFY(disk.makeReadOnly());
        bSaved = MUDocumentFiles::save(doc);
        break;
    case Disk::FileSizeLimit: {
        // The limit holds until the end of this block, so the checks after the switch run without
        // it.
        MUFileSizeLimit limit(100000);
        QVERIFY(limit.isActive());
        bSaved = MUDocumentFiles::save(doc);
        break;
    }
    }
    QVERIFY(!bSaved);
    QCOMPARE(responder.count(), 1);
    const MUMessageBoxRequest request = responder.requests().first();
    QCOMPARE(request.m_strText, strSentence);
    QCOMPARE(request.m_strDetailedText, strProject + QStringLiteral("\n") + qt_error_string(nErrno));
    // The old file must be the same byte for byte. The undo stack stays unclean and the lock stays
    // held, so the author can try again without losing the edit.
    QCOMPARE(fileBytes(strProject), baSaved);
    QVERIFY(!doc.getUndoStack()->isClean());
    QVERIFY(doc.getFileLocker()->isLocked(strProject));
}

void TestDocumentFiles::packageRoundTrip()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(m_strProject);
    doc.setTitle(QStringLiteral("packed"));
    const QString strPackage = m_pDir->path() + QStringLiteral("/Demo.murelpack");
    QVERIFY(MUDocumentFiles::saveToPackage(doc, strPackage));
    QCOMPARE(responder.requests().value(0).m_strText, QStringLiteral("Save to package successfully."));
    QFile file(strPackage);
    MUZipReader zip(&file);
    QVERIFY(zip.open());
    // The project's entry has a fixed name in the package, whatever the project is called.
    // Extracting names it after the target folder instead: "Intro" gives Intro.murel below.
    QCOMPARE(zip.entryNames().value(0), QStringLiteral("murel.murel"));
    // Closes the reader before the same package is read again by extractPackage().
    zip.close();

    const QString strFolder = m_pDir->path() + QStringLiteral("/Intro");
    QVERIFY(MUDocumentFiles::extractPackage(strPackage, strFolder));
    MUDocument opened;
    opened.setFileName(strFolder + QStringLiteral("/Intro.murel"));
    QVERIFY(MUDocumentFiles::open(opened));
    QCOMPARE(opened.getTitle(), QStringLiteral("packed"));
}

void TestDocumentFiles::closeFromBackup_data()
{
    QTest::addColumn<int>("eAnswer");
    QTest::addColumn<bool>("bSaveFails");
    QTest::addColumn<bool>("bResult");
    QTest::addColumn<QString>("strTitleOnDisk");
    QTest::newRow("yes") << int(MUPrompt::Yes) << false << true << "backup";
    // The opened backup already lies at the project's path, so a failed save leaves its content
    // there. "No" is the one answer that brings the earlier saved project back.
    QTest::newRow("yes, save fails") << int(MUPrompt::Yes) << true << false << "backup";
    QTest::newRow("no") << int(MUPrompt::No) << false << true << "saved";
    QTest::newRow("cancel") << int(MUPrompt::Cancel) << false << false << "backup";
}

void TestDocumentFiles::closeFromBackup()
{
    QFETCH(int, eAnswer);
    QFETCH(bool, bSaveFails);
    QFETCH(bool, bResult);
    QFETCH(QString, strTitleOnDisk);
    MUMessageBoxResponder responder;
    {
        MUDocument first;
        first.setFileName(m_strProject);
        first.setTitle(QStringLiteral("saved"));
        // Leaves two versions behind: "saved" in the project file and "backup" in the backup file.
        QVERIFY(MUDocumentFiles::save(first));
        first.setTitle(QStringLiteral("backup"));
        makeDirty(first);
        QVERIFY(MUDocumentFiles::saveBackup(first));
    }
    // Answers the recovery box of open(), which becomes request 0; the question asked on closing
    // is therefore request 1 below.
    responder.answerNext(MUPrompt::Ok);
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(doc));
    makeDirty(doc);
    // 300000 random bytes become 400000 characters in base64, four times the limit set below.
    if (bSaveFails)
        doc.setDescription(QString::fromLatin1(randomBytes(300000).toBase64()));
    responder.answerNext(MUPrompt::Button(eAnswer));
    bool bClosed = false;
    {
        // RLIM_INFINITY lets the other rows run through the same code without a limit. The block
        // ends the limit before anything is checked.
        MUFileSizeLimit limit(bSaveFails ? 100000 : RLIM_INFINITY);
        bClosed = MUDocumentFiles::prepareClose(doc);
    }
    QCOMPARE(bClosed, bResult);
    QCOMPARE(responder.requests().value(1).m_strText,
             QStringLiteral("Do you want to used this backup version of the current project?"));
    QCOMPARE(responder.requests().value(1).m_defaultButton, MUPrompt::Yes);
    // Still open from the backup after a failed save or a cancel.
    QCOMPARE(doc.isOpenAsBackup(), !bResult);
    QCOMPARE(QFileInfo::exists(MUProjectFile::oldPath(m_strProject)), !bResult);
    // After "No" the edits are given up, so the undo stack must not report them as unsaved.
    if (eAnswer == MUPrompt::No)
        QVERIFY(doc.getUndoStack()->isClean());
    MUDocument onDisk;
    onDisk.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(onDisk));
    QCOMPARE(onDisk.getTitle(), strTitleOnDisk);
}

void TestDocumentFiles::saveToOtherPath()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(m_strProject);
    // Marks the project as temporary, which makes the move below remove the old project file and
    // its resource folder.
    doc.setIsTempDocument(true);
    QVERIFY(QDir().mkpath(m_pDir->path() + "/Demo_res"));
    QFile res(m_pDir->path() + "/Demo_res/a.png");
    QVERIFY(res.open(QIODevice::WriteOnly));
    res.write("A");
    // Closed before the move, so that the content is on disk when the file is carried over.
    res.close();
    // The resource folder's files are recorded under the folder's name.
    doc.addFileHistory(QStringLiteral("a.png"), true);
    QCOMPARE(doc.getFileHistory(), QStringList{"Demo_res/a.png"});
    QVERIFY(QDir().mkpath(m_pDir->path() + "/other"));
    const QString strTarget = m_pDir->path() + "/other/Moved.murel";
    QSignalSpy moved(&doc, &MUDocument::locationChanged);
    QVERIFY(MUDocumentFiles::saveTo(doc, strTarget));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(doc.getFileName(), strTarget);
    QVERIFY(!doc.isTempDocument());
    // The history follows the project: the folder part changes from Demo_res to Moved_res and the
    // file name stays.
    QCOMPARE(doc.getFileHistory(), QStringList{"Moved_res/a.png"});
    QCOMPARE(fileBytes(m_pDir->path() + "/other/Moved_res/a.png"), QByteArray("A"));
    // A temporary project leaves nothing at its old place.
    QVERIFY(!QFileInfo::exists(m_strProject));
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/Demo_res"));
    // The three export names come from the project's new file name, with the suffix exchanged.
    QCOMPARE(MUDocumentFiles::html5EntryFileName(doc), QStringLiteral("Moved.html"));
    QCOMPARE(MUDocumentFiles::html5DataFileName(doc), QStringLiteral("Moved.js"));
    QCOMPARE(MUDocumentFiles::html5CssFileName(doc), QStringLiteral("Moved.css"));

    // Saving to its own file is a plain save.
    const int nBoxes = responder.count();
    // Same path as the document's own, so nothing is moved: no further box comes up and no file is
    // left at the old path.
    QVERIFY(MUDocumentFiles::saveTo(doc, strTarget));
    QCOMPARE(responder.count(), nBoxes);
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(strTarget)));
}

// A new project is made in its folder before it is ever saved; saving it
// there (Save As answered with the same name and place) writes it and keeps
// its resources.
void TestDocumentFiles::newProjectSavedAtItsOwnPlace()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(320, 240, 1, false));
    // With this flag set, a save taken for a move would remove the old place, which here is the
    // very place just written.
    doc.setIsTempDocument(true);
    QVERIFY(!QFileInfo::exists(m_strProject));
    const QString strResource = doc.getResourceFolderPath() + "/a.png";
    // Opens without a mkpath() before it, so the resource folder is there before the project is
    // first saved.
    QFile res(strResource);
    QVERIFY(res.open(QIODevice::WriteOnly));
    res.write("A");
    res.close();
    doc.addFileHistory(QStringLiteral("a.png"), true);
    // The same file spelled with "/./", which a plain comparison of strings would take for another
    // place.
    QVERIFY(MUDocumentFiles::saveTo(doc, m_pDir->path() + "/./Demo.murel"));
    // Both sides are made absolute paths, since the two spellings may differ while the file is the
    // same.
    QCOMPARE(QFileInfo(doc.getFileName()).absoluteFilePath(), QFileInfo(m_strProject).absoluteFilePath());
    QVERIFY(!doc.isTempDocument());
    MUDocument onDisk;
    onDisk.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(onDisk));
    QCOMPARE(fileBytes(strResource), QByteArray("A"));
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(m_strProject)));
    QCOMPARE(responder.count(), 0);
}

void TestDocumentFiles::saveToOtherSuffixes()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(m_strProject);
    // An unknown suffix is refused with false alone; no box explains it.
    QVERIFY(!MUDocumentFiles::saveTo(doc, m_pDir->path() + "/Project.txt"));
    QCOMPARE(responder.count(), 0);
    // The package suffix is recognised in capitals too. Writing a package is an export: the
    // document keeps its own file name.
    QVERIFY(MUDocumentFiles::saveTo(doc, m_pDir->path() + "/Project.MURELPACK"));
    QVERIFY(QFileInfo::exists(m_pDir->path() + "/Project.MURELPACK"));
    QCOMPARE(doc.getFileName(), m_strProject);
    MUDocument dotted;
    dotted.setFileName(m_pDir->path() + "/a.b.murel");
    // Only the last suffix is cut off, so the dot inside "a.b" stays in the name.
    QCOMPARE(MUDocumentFiles::html5EntryFileName(dotted), QStringLiteral("a.b.html"));
}

void TestDocumentFiles::documentAsksFormatOnSave()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    QVERIFY(openOlderProject(doc, m_strProject, responder));
    const QByteArray baBefore = fileBytes(m_strProject);
    responder.answerNext(MUPrompt::No);
    // "No" makes save() return false after a single box and leaves the file as it was, in the
    // older format.
    QVERIFY(!doc.save());
    QCOMPARE(responder.count(), 1);
    QCOMPARE(fileBytes(m_strProject), baBefore);
    responder.answerNext(MUPrompt::Yes);
    // The undo stack is clean here, yet the file is written: a save is carried out even without
    // edits, and this one raises docVersion from 2 to 3.
    QVERIFY(doc.save());
    QCOMPARE(doc.getFileFormat(), 3);
    QCOMPARE(QJsonDocument::fromJson(fileBytes(m_strProject)).object().value("document").toObject().value("docVersion"),
             QJsonValue(3));
    responder.clear();
    // The document is now in format 3, so there is nothing left to ask.
    QVERIFY(doc.save());
    QCOMPARE(responder.count(), 0);
}

// The project is in the current format once its file is written in it, not
// when the author agrees: a save that failed asks again.
void TestDocumentFiles::aSaveThatFailedAsksTheFormatAgain()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    QVERIFY(openOlderProject(doc, m_strProject, responder));
    const QByteArray baBefore = fileBytes(m_strProject);
    // Far larger than the limit below.
    doc.setDescription(QString::fromLatin1(randomBytes(1 << 20).toBase64()));
    // The description set above is about 1.4 million characters, against the 100000 bytes allowed
    // below.
    makeDirty(doc);
    {
        MUFileSizeLimit limit(100000);
        QVERIFY(limit.isActive());
        // Only the format question gets an answer queued; the second box reports the failure.
        responder.answerNext(MUPrompt::Yes);
        QVERIFY(!doc.save());
    }
    // The format question, then the failure.
    QCOMPARE(responder.count(), 2);
    QCOMPARE(fileBytes(m_strProject), baBefore);
    // Still 2 although the author agreed, so the next save asks again. With the limit gone, that
    // save needs one box and ends in format 3.
    QCOMPARE(doc.getFileFormat(), 2);

    responder.clear();
    responder.answerNext(MUPrompt::Yes);
    QVERIFY(doc.save());
    QCOMPARE(responder.count(), 1);
    QCOMPARE(doc.getFileFormat(), 3);
}

void TestDocumentFiles::saveAsKeepsOldProjectWithResources()
{
    MUMessageBoxResponder responder;
    const QString strSource = m_pDir->path() + "/photo.png";
    QFile source(strSource);
    QVERIFY(source.open(QIODevice::WriteOnly));
    // Not a real image. The three bytes are enough, because the test follows the file as it is
    // copied and never shows it.
    source.write("PNG");
    source.close();

    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.getResourceManager());
    auto* pImage = new MUResource();
    pImage->setType(MUResource::ResourceImage);
    pImage->setFileName("photo.png");
    // Takes the file from outside the project into Demo_res and records it in the history, which
    // the next line checks.
    QVERIFY(doc.getResourceManager()->addResource(pImage, strSource));
    QCOMPARE(doc.getFileHistory(), QStringList{"Demo_res/photo.png"});
    QVERIFY(doc.save());

    QVERIFY(QDir().mkpath(m_pDir->path() + "/copy"));
    const QString strTarget = m_pDir->path() + "/copy/Second.murel";
    // This project is not temporary, so Save As copies the resources and leaves the first project
    // complete, unlike the move in saveToOtherPath().
    QVERIFY(doc.save(strTarget));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(doc.getFileName(), strTarget);
    QCOMPARE(fileBytes(m_pDir->path() + "/copy/Second_res/photo.png"), QByteArray("PNG"));
    // The old project still has the file of the resource it uses.
    QCOMPARE(fileBytes(m_pDir->path() + "/Demo_res/photo.png"), QByteArray("PNG"));
    QVERIFY(QFileInfo::exists(m_strProject));
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(m_strProject)));
    // The history names the new folder alone; the old project's files are no longer this
    // document's concern.
    QCOMPARE(doc.getFileHistory(), QStringList{"Second_res/photo.png"});
}

void TestDocumentFiles::projectFoldersAreWrittenBackAsRead_data()
{
    QTest::addColumn<QByteArray>("baLocations"); // what the file holds under "locations"; empty: no key
    QTest::addColumn<int>("nChosen");              // an id the author then chooses a folder for; 0: none
    QTest::addColumn<QByteArray>("baWritten");     // what is written back; empty: no key
    // Builds an object with an empty folder for each id from first to last, both included; the
    // comma goes before each key but the first.
    QByteArray baEmpty = "{";
    for (int nId = MULocationManager::FirstDocumentLocation; nId <= MULocationManager::LastDocumentLocation; ++nId)
        baEmpty += (nId > MULocationManager::FirstDocumentLocation ? ",\"" : "\"") + QByteArray::number(nId) + "\":\"\"";
    baEmpty += "}";
    const QByteArray baElsewhere = R"({"1001":"/home/ada/Documents","1013":"/home/ada/Pictures","1017":""})";
    QTest::newRow("every folder empty") << baEmpty << 0 << baEmpty;
    QTest::newRow("another machine's folders") << baElsewhere << 0 << baElsewhere;
    // An empty key, a number as value and a key that is no id must all come back unchanged, though
    // none of them names a folder the program can use.
    QTest::newRow("other keys and values") << QByteArray(R"({"":0.5,"1003":"/v","origi18":""})") << 0
                                           << QByteArray(R"({"":0.5,"1003":"/v","origi18":""})");
    // A file without the key and a file with an empty object are different cases, and each must be
    // written back as it was.
    QTest::newRow("no folders") << QByteArray() << 0 << QByteArray();
    QTest::newRow("an empty object") << QByteArray("{}") << 0 << QByteArray("{}");
    // Only the entry for the chosen id, 1013, changes. CHOSEN is a marker that the test replaces,
    // as the temporary folder is not known when the rows are made.
    QTest::newRow("one chosen, the others as read")
        << baElsewhere << int(MULocationManager::ImportImageLocation)
        << QByteArray(R"({"1001":"/home/ada/Documents","1013":"CHOSEN","1017":""})");
    // Just the chosen id is added; the ids without a choice are not filled in.
    QTest::newRow("one chosen in a file without folders")
        << QByteArray() << int(MULocationManager::ImportAudioLocation) << QByteArray(R"({"1014":"CHOSEN"})");
}

void TestDocumentFiles::projectFoldersAreWrittenBackAsRead()
{
    QFETCH(QByteArray, baLocations);
    QFETCH(int, nChosen);
    QFETCH(QByteArray, baWritten);
    MUMessageBoxResponder responder;
    MULocationManager *pLocations = MULocationManager::getInstance();
    const QString strChosen = m_pDir->path() + QStringLiteral("/chosen");
    QVERIFY(QDir().mkpath(strChosen));
    baWritten.replace("CHOSEN", strChosen.toUtf8());
    {
        MUDocument doc;
        doc.setFileName(m_strProject);
        QVERIFY(MUDocumentFiles::save(doc));
    }
    QJsonObject joRoot = QJsonDocument::fromJson(fileBytes(m_strProject)).object();
    // A save writes this key by itself, so it is taken out first. Then the file holds what the row
    // says, or no key at all.
    joRoot.remove(QStringLiteral("locations"));
    if (!baLocations.isEmpty())
        joRoot.insert(QStringLiteral("locations"), QJsonDocument::fromJson(baLocations).object());
    // Written by the project's own writer, so the file has the layout a save produces and the
    // bytes can be compared later.
    QCOMPARE(MUProjectFile::writeProject(m_strProject, joRoot), MUProjectFile::WriteOk);
    const QByteArray baBefore = fileBytes(m_strProject);

    MUDocument opened;
    opened.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(opened));
    // What the file names alone is never offered.
    for (int nId = MULocationManager::FirstDocumentLocation; nId <= MULocationManager::LastDocumentLocation; ++nId) {
        const auto eId = MULocationManager::DocumentLocationId(nId);
        // The folders read from the file are kept for writing back, but asking for one of them
        // gives the general default until the author chooses.
        QCOMPARE(pLocations->getHistoryLocation(&opened, eId), pLocations->getDefaultLocation(nId));
    }
    if (nChosen)
        pLocations->setHistoryLocation(&opened, MULocationManager::DocumentLocationId(nChosen), strChosen);
    // Merges the choice, if any, into what was read. Without a choice the whole file must come out
    // with the same bytes as before.
    QVERIFY(MUDocumentFiles::save(opened));
    const QJsonObject joSaved = QJsonDocument::fromJson(fileBytes(m_strProject)).object();
    if (baWritten.isEmpty())
        QVERIFY(!joSaved.contains(QStringLiteral("locations")));
    else
        QCOMPARE(joSaved.value(QStringLiteral("locations")).toObject(), QJsonDocument::fromJson(baWritten).object());
    if (!nChosen)
        QCOMPARE(fileBytes(m_strProject), baBefore);

    // Saved under a new name, it holds the same; saved again there, too.
    const QString strMoved = m_pDir->path() + QStringLiteral("/moved/Moved.murel");
    QVERIFY(QDir().mkpath(m_pDir->path() + QStringLiteral("/moved")));
    // Must exist before saveAs(), which asks it for the new path and gets strMoved without a
    // dialog.
    SaveAsAnswer answer(strMoved);
    QVERIFY(opened.saveAs());
    QCOMPARE(opened.getFileName(), strMoved);
    const QByteArray baMoved = fileBytes(strMoved);
    QCOMPARE(QJsonDocument::fromJson(baMoved).object().value(QStringLiteral("locations")),
             joSaved.value(QStringLiteral("locations")));
    // Nothing is offered for the new name until the author chooses again.
    if (nChosen)
        QCOMPARE(pLocations->getHistoryLocation(&opened, MULocationManager::DocumentLocationId(nChosen)),
                 pLocations->getDefaultLocation(nChosen));
    // Makes the document modified again without changing its data, so this second save has to
    // produce the same bytes as the first one at the new place.
    makeDirty(opened);
    QVERIFY(MUDocumentFiles::save(opened));
    QCOMPARE(fileBytes(strMoved), baMoved);
}

MUREL_TEST(TestDocumentFiles)
void TestDocumentFiles::aReopenedProjectImportsFromItsOwnFolder_data()
{
    QTest::addColumn<bool>("bChosen");
    QTest::newRow("nothing imported") << false;
    QTest::newRow("pictures chosen") << true;
}

void TestDocumentFiles::aReopenedProjectImportsFromItsOwnFolder()
{
    QFETCH(bool, bChosen);
    MUMessageBoxResponder responder;
    // One shared instance for all documents, which is why the defaults changed below are noted
    // first and put back at the end.
    MULocationManager *pLocations = MULocationManager::getInstance();
    // The general folders the import dialogs fall back on, all there.
    QMap<int, QString> mapDefaults;
    for (int nId = MULocationManager::ImportFileLocation; nId <= MULocationManager::ImportHtmlLocation; ++nId) {
        // Has to be read before setDefaultLocation() below replaces it.
        mapDefaults.insert(nId, pLocations->getDefaultLocation(nId));
        // A separate, existing folder for each id. A wrong fallback then gives a path that differs
        // from the project's folder and shows which id it came from.
        const QString strDefault = m_pDir->path() + QStringLiteral("/general/%1").arg(nId);
        QVERIFY(QDir().mkpath(strDefault));
        pLocations->setDefaultLocation(nId, strDefault);
    }
    const QString strPictures = m_pDir->path() + QStringLiteral("/pictures");
    QVERIFY(QDir().mkpath(strPictures));
    const QString strFolder = QFileInfo(m_strProject).absolutePath();
    {
        MUDocument doc;
        doc.setFileName(m_strProject);
        // Saved with and without a chosen picture folder; the choice belongs to this document and
        // is made before the save that writes it.
        makeDirty(doc);
        if (bChosen)
            pLocations->setHistoryLocation(&doc, MULocationManager::ImportImageLocation, strPictures);
        QVERIFY(MUDocumentFiles::save(doc));
    }
    // The project file names a folder for every id, as it always has.
    const QJsonObject joLocations =
        QJsonDocument::fromJson(fileBytes(m_strProject)).object().value(QStringLiteral("locations")).toObject();
    // Both ends of the range count, hence the + 1. Unlike a file that was read without the key, a
    // new project gets an entry for each id.
    QCOMPARE(joLocations.size(), MULocationManager::LastDocumentLocation - MULocationManager::FirstDocumentLocation + 1);
    // 1013 is the id for image imports: it holds the chosen folder or, without a choice, the
    // default set above.
    QCOMPARE(joLocations.value(QStringLiteral("1013")).toString(),
             bChosen ? strPictures : pLocations->getDefaultLocation(MULocationManager::ImportImageLocation));

    MUDocument opened;
    opened.setFileName(m_strProject);
    QVERIFY(MUDocumentFiles::open(opened));
    for (int nId = MULocationManager::ImportFileLocation; nId <= MULocationManager::ImportHtmlLocation; ++nId) {
        const auto eId = MULocationManager::DocumentLocationId(nId);
        const bool bPictures = bChosen && eId == MULocationManager::ImportImageLocation;
        // Imports start in the project's own folder unless the author chose another one. The
        // general default exists and is written in the file, yet it must not be taken here.
        QCOMPARE(pLocations->getImportFolder(&opened, eId), bPictures ? strPictures : strFolder);
        // The other acts still offer what the file says.
        QCOMPARE(pLocations->getHistoryLocation(&opened, eId),
                 bPictures ? strPictures : pLocations->getDefaultLocation(nId));
    }
    // Saved again, the file holds what it held.
    makeDirty(opened);
    // Saving after a plain reopen must not replace the written folders with the project's folder
    // that the import dialogs now use.
    QVERIFY(MUDocumentFiles::save(opened));
    QCOMPARE(QJsonDocument::fromJson(fileBytes(m_strProject)).object().value(QStringLiteral("locations")).toObject(),
             joLocations);
    // Puts the shared defaults back, so that tests run later in the same process do not see this
    // test's folders.
    for (auto it = mapDefaults.cbegin(); it != mapDefaults.cend(); ++it)
        pLocations->setDefaultLocation(it.key(), it.value());
}

#include "tst_documentfiles.moc"
