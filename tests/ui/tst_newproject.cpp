/*
 * Takes project documents through their life on real folders: made in memory, saved in place or
 * under a new name, packed, imported, and given a preloader document. The tests share a fresh
 * temporary folder and the path Demo/Demo.murel in it, both set by init(); the file itself appears
 * only once a test saves. Dialogs are answered by code, so a DialogAnswer must exist before the
 * call that opens the project dialog, while MUMessageBoxResponder records the message boxes.
 * Results are checked in the document as well as on disk, including what a cancelled, aborted or
 * failed operation must leave untouched.
 */
#include "filefixtures.h"
#include "testregistry.h"
#include "waits.h"

#include "core/documentmanager.h"
#include "dialogs/munewprojectdialog.h"
#include "export/muhttpserver.h"
#include "ui/imessagebox.h"
#include "model/document/mubreakpointmanager.h"
#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/mupreloader.h"
#include "model/document/muscene.h"
#include "model/document/muscenemanager.h"
#include "model/elements/mubackground.h"
#include "model/io/mupackage.h"
#include "model/services/muprogresssink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QDirIterator>
#include <QPointer>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Gives an empty array when the file cannot be opened, so a comparison with non-empty bytes also
// proves that the file is there.
QByteArray fileBytes(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString& strPath, const QByteArray& ba)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

// A missing file or broken JSON gives an empty object, on which lookups yield their fallback
// values instead of failing.
QJsonObject readProject(const QString& strPath)
{
    return QJsonDocument::fromJson(fileBytes(strPath)).object();
}

// Answers the project dialog with a name and a location, or cancels.
class DialogAnswer
{
public:
    DialogAnswer(const QString& strName, const QString& strLocation, bool bOk = true)
    {
        // The responder reads m_bUseAsDefault through this when the dialog runs, so a test may
        // still set it after construction. For the same reason the object has to stay alive and in
        // place for as long as the responder is installed.
        MUNewProjectDialog::setResponder([this, strName, strLocation, bOk](MUNewProjectDialog& dialog) {
            // What the dialog proposes is recorded first, as the answers below overwrite it.
            m_lsTitles.append(dialog.windowTitle());
            m_lsProposed.append(dialog.getProjectName());
            m_lsLocations.append(dialog.getLocation());
            // A null name keeps the proposed one; an empty but non-null name would be entered. The
            // location is set in either case, even to an empty string.
            if (!strName.isNull())
                dialog.setProjectName(strName);
            dialog.setLocation(strLocation);
            dialog.setUseAsDefault(m_bUseAsDefault);
            return bOk;
        });
    }
    // The responder is static and points to this object, so left installed it would make the next
    // dialog call into a destroyed one.
    ~DialogAnswer() { MUNewProjectDialog::setResponder({}); }
    QStringList m_lsTitles;
    QStringList m_lsProposed;
    QStringList m_lsLocations;
    // "Use as default location" checked.
    bool m_bUseAsDefault = false;
};

// Presses Abort on every progress dialog as soon as it shows, while alive.
class AbortProgress : public QObject
{
public:
    // A filter on the application object sees the events of other objects too, so a dialog created
    // deep inside an import is caught without a pointer to it.
    AbortProgress() { qApp->installEventFilter(this); }
    ~AbortProgress() override { qApp->removeEventFilter(this); }
    int m_nAborted = 0;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        auto* pProgress = qobject_cast<QProgressDialog*>(pWatched);
        if (pProgress && pEvent->type() == QEvent::Show) {
            // The abort waits for the event loop, so that the dialog is not cancelled from within
            // its own show event. It may be deleted by then, which the guarded pointer detects,
            // and with this as its context the timer does not fire once the filter is gone.
            QPointer<QProgressDialog> guard(pProgress);
            QTimer::singleShot(0, this, [this, guard] {
                if (guard) {
                    ++m_nAborted;
                    guard->cancel();
                }
            });
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// Incompressible bytes, so that a package of them is as large on disk.
QByteArray noise(int nBytes)
{
    // Rounds up to whole 32-bit words: 5 bytes need (5 + 3) / 4 = 2 words, of which the first 5
    // bytes are copied out.
    QVector<quint32> vWords((nBytes + 3) / 4);
    QRandomGenerator::global()->fillRange(vWords.data(), vWords.size());
    return QByteArray(reinterpret_cast<const char*>(vWords.constData()), nBytes);
}

} // namespace

class TestNewProject : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tempDocumentDefaults();
    void tempDocumentResponsive();
    void tempDocumentNeedsPath();
    void saveAsMovesProject();
    void saveAsCancelled_data();
    void saveAsCancelled();
    void firstSaveInPlaceDropsTheUnsavedMark();
    void firstSaveAsProposesTheNewProjectsFolder_data();
    void firstSaveAsProposesTheNewProjectsFolder();
    void importPackage();
    void importPackageCancelled();
    void importPackageAbortedKeepsTheFolder_data();
    void importPackageAbortedKeepsTheFolder();
    void importPackageReplacesAnExistingProject();
    void importKeepsTheDefaultLocationOnceImported_data();
    void importKeepsTheDefaultLocationOnceImported();
    void preloaderNewWhenMissing();
    void preloaderUnreadableKeptAside();
    void preloaderSavedAndReopened();
    void preloaderCloseDetaches();
    void fileHistoryResults();

private:
    // Saves a project of 320 x 240 with two scenes and packs it.
    bool packProject(const QString& strPackage);

    // Replaced by init() before each test and each data row; the reset deletes the previous folder
    // with all that was left in it.
    QScopedPointer<QTemporaryDir> m_pDir;
    // The project path below m_pDir. init() makes its folder but not the file, so a test can tell
    // whether something was saved.
    QString m_strProject;
};

void TestNewProject::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/np-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    m_strProject = m_pDir->path() + QStringLiteral("/Demo/Demo.murel");
    QVERIFY(QDir().mkpath(m_pDir->path() + QStringLiteral("/Demo")));
}

void TestNewProject::tempDocumentDefaults()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QSignalSpy status(&doc, &IDocument::statusChanged);
    QVERIFY(doc.openTempDocument(800, 600, 3, false));
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Ready"));
    // Opening makes the resource folder on disk at once, while the project file waits for save().
    QVERIFY(QFileInfo(m_pDir->path() + QStringLiteral("/Demo/Demo_res")).isDir());
    QVERIFY(!QFileInfo::exists(m_strProject));

    QVERIFY(doc.save());
    QCOMPARE(boxes.count(), 0);
    const QJsonObject joDocument = readProject(m_strProject).value("document").toObject();
    QCOMPARE(joDocument.value("width").toInt(), 800);
    QCOMPARE(joDocument.value("height").toInt(), 600);
    QCOMPARE(joDocument.value("viewportWMeta").toInt(), -3);
    QCOMPARE(joDocument.value("viewportHMeta").toInt(), -3);
    // The fallback is the opposite of what is expected, so a missing key fails here instead of
    // passing as false. The same goes for hasCustomLoader below.
    QCOMPARE(joDocument.value("initResponsive").toBool(true), false);
    QCOMPARE(joDocument.value("docVersion").toInt(), 3);
    QCOMPARE(joDocument.value("hasCustomLoader").toBool(true), false);

    const QJsonArray jaScenes = joDocument.value("scenes").toArray();
    QCOMPARE(jaScenes.size(), 3);
    for (int i = 0; i < jaScenes.size(); ++i) {
        const QJsonObject joScene = jaScenes.at(i).toObject();
        // Scene names count from 1, so index 0 is Scene_1 and index 2 is Scene_3.
        QCOMPARE(joScene.value("name").toString(), QStringLiteral("Scene_%1").arg(i + 1));
        QCOMPARE(joScene.value("isSelected").toBool(), i == 0);
        const QJsonArray jaTimelines = joScene.value("timelines").toObject().value("timelines").toArray();
        QCOMPARE(jaTimelines.size(), 1);
        QCOMPARE(jaTimelines.at(0).toObject().value("name").toString(), QStringLiteral("Timeline"));
    }
    const QList<MUScene*> lsScenes = doc.getSceneManager()->getScenes();
    QCOMPARE(lsScenes.size(), 3);
    QCOMPARE(lsScenes.at(2)->getComputedW(), 800.0);
    QCOMPARE(lsScenes.at(2)->getComputedH(), 600.0);
    // The selection in memory has to agree with the isSelected flags read from the file: the first
    // scene and no other.
    QCOMPARE(doc.getSceneManager()->getSelectedScenes(), QList<MUScene*>{lsScenes.first()});
}

void TestNewProject::tempDocumentResponsive()
{
    // The host's default breakpoints become the project's.
    DocumentManager* pManager = DocumentManager::getInstance();
    // The breakpoint lists belong to a shared instance, so they are kept here and put back
    // straight after the open. The result of the open is checked only then, because a failing
    // QVERIFY returns at once and would leave the changed lists to later tests.
    const DocumentManager::BreakpointList lsH = pManager->getHBreakpoints();
    const DocumentManager::BreakpointList lsV = pManager->getVBreakpoints();
    pManager->setHBreakpoints({{480, true}, {900, true}});
    pManager->setVBreakpoints({});
    MUDocument doc;
    doc.setFileName(m_strProject);
    const bool bOpened = doc.openTempDocument(1024, 768, 1, true);
    pManager->setHBreakpoints(lsH);
    pManager->setVBreakpoints(lsV);
    QVERIFY(bOpened);
    // The base breakpoint and the two from the host.
    QCOMPARE(doc.getBreakpointManager()->countHBreakpoints(), 3);
    const QVector<QPair<int, int>> lsIds = doc.getBreakpointManager()->getAllBreakpointIds(false);
    // Without this the loop at the end would pass on an empty list, having compared nothing.
    QVERIFY(lsIds.size() >= 2);
    QCOMPARE(doc.getCurrentLayoutId(false), doc.getBreakpointManager()->getBreakpointBySize(1024, 768));
    QVERIFY(doc.isInitResponsive());
    QCOMPARE(doc.getViewportWidth(), int(MUDocument::DeviceWidth));
    QCOMPARE(doc.getViewportHeight(), int(MUDocument::NotSet));
    MUScene* pScene = doc.getSceneManager()->getScenes().value(0);
    QVERIFY(pScene);
    QCOMPARE(pScene->getUnitW(), MU::UnitPercent);
    QCOMPARE(pScene->getUnitH(), MU::UnitPercent);
    QCOMPARE(pScene->getSizeW(), 1.0);
    QCOMPARE(pScene->getSizeH(), 1.0);
    QVector<QPair<int, int>> lsSceneIds = pScene->getAllLayoutIds();
    for (const auto& id : lsIds)
        QVERIFY(lsSceneIds.contains(id));
}

void TestNewProject::tempDocumentNeedsPath()
{
    MUDocument doc;
    // No file name was set, so the open is refused, and it must not leave half-made scenes behind.
    QVERIFY(!doc.openTempDocument(800, 600, 1, false));
    QCOMPARE(doc.getSceneManager()->getScenes().size(), 0);
}

void TestNewProject::saveAsMovesProject()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    doc.setIsTempDocument(true);
    QVERIFY(doc.openTempDocument(640, 480, 1, false));
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-target-XXXXXX"));
    DialogAnswer answer(QStringLiteral("Renamed"), target.path());
    QVERIFY(doc.saveAs());
    QCOMPARE(answer.m_lsTitles, QStringList{"Save As"});
    QCOMPARE(answer.m_lsProposed, QStringList{"Demo"});
    // The location names the parent folder: the project gets a folder of its own in it, so the
    // name Renamed leads to Renamed/Renamed.murel.
    const QString strNew = target.path() + QStringLiteral("/Renamed/Renamed.murel");
    QCOMPARE(doc.getFileName(), strNew);
    QCOMPARE(readProject(strNew).value("document").toObject().value("width").toInt(), 640);
    // The HTTP server is one shared instance with its own list of allowed folders, so the move has
    // to enter the resource folder of the new place there.
    QVERIFY(MUHttpServer::getInstance()->getAllowedDirs().contains(doc.getResourceFolderPath()));
}

void TestNewProject::saveAsCancelled_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<bool>("bOk");
    QTest::addColumn<int>("nBoxes");
    // A cancel is the user's own choice and ends without a message.
    QTest::newRow("cancel") << "Other" << false << 0;
    // The dialog is accepted here, but the name would lead out of the folder picked, so saveAs()
    // refuses it and says so in one message box.
    QTest::newRow("name outside the folder") << "../Other" << true << 1;
}

void TestNewProject::saveAsCancelled()
{
    QFETCH(QString, strName);
    QFETCH(bool, bOk);
    QFETCH(int, nBoxes);
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(640, 480, 1, false));
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-target-XXXXXX"));
    DialogAnswer answer(strName, target.path(), bOk);
    QVERIFY(!doc.saveAs());
    QCOMPARE(boxes.count(), nBoxes);
    QCOMPARE(doc.getFileName(), m_strProject);
    // A refused save must not leave an empty project folder in the target either.
    QVERIFY(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    QVERIFY(QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).contains("Demo"));
    // Seen from the project's own folder Demo, ../Other would be this path.
    QVERIFY(!QFileInfo::exists(m_pDir->path() + QStringLiteral("/Other")));
}

void TestNewProject::firstSaveInPlaceDropsTheUnsavedMark()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(300, 250, 1, false));
    doc.setIsTempDocument(true);
    // With its place chosen, a temporary document saves to the name it already has, and its first
    // save() makes it an ordinary project.
    doc.setPlaceChosen(true);
    // There are no changes to save, yet save() still has to write the file and send the notice. A
    // shortcut for unmodified documents would break both.
    QVERIFY(!doc.isModified());
    // Connected after the setup calls, so that only notices sent by save() are counted.
    QSignalSpy marks(&doc, &IDocument::modifyChanged);
    QVERIFY(doc.save());
    QVERIFY(!doc.isTempDocument());
    QCOMPARE(doc.getFileName(), m_strProject);
    QVERIFY(QFileInfo::exists(m_strProject));
    // The editor takes the unsaved mark off its tab on this notice.
    QCOMPARE(marks.count(), 1);
    QCOMPARE(marks.at(0).at(0).toBool(), false);
}

void TestNewProject::firstSaveAsProposesTheNewProjectsFolder_data()
{
    QTest::addColumn<bool>("bPlaceChosen");
    QTest::addColumn<bool>("bProposesItsFolder");
    QTest::newRow("named in New Project") << true << true;
    QTest::newRow("temporary copy") << false << false;
}

void TestNewProject::firstSaveAsProposesTheNewProjectsFolder()
{
    QFETCH(bool, bPlaceChosen);
    QFETCH(bool, bProposesItsFolder);
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(300, 250, 1, false));
    doc.setIsTempDocument(true);
    doc.setPlaceChosen(bPlaceChosen);
    // The answer is a cancel; the test only needs the location the dialog opens with, which is
    // recorded before the empty one is entered.
    DialogAnswer answer(QString(), QString(), false);
    QVERIFY(!doc.saveAs());
    QCOMPARE(answer.m_lsLocations.size(), 1);
    // New Project put the project's own folder Demo into this folder.
    const QString strChosen = QDir(m_pDir->path()).absolutePath();
    if (bProposesItsFolder)
        QCOMPARE(answer.m_lsLocations.first(), strChosen);
    else
        QVERIFY2(answer.m_lsLocations.first() != strChosen, qPrintable(answer.m_lsLocations.first()));
}

bool TestNewProject::packProject(const QString& strPackage)
{
    MUDocument doc;
    doc.setFileName(m_strProject);
    // The chain fixes the order of opening, saving and packing, and ends at the first step that
    // fails. The document is destroyed on return, while the project stays on disk in Demo.
    return doc.openTempDocument(320, 240, 2, false) && doc.save() && doc.saveToPackage(strPackage);
}

void TestNewProject::importPackage()
{
    MUMessageBoxResponder boxes;
    // The upper-case ending checks that a package is recognized whatever the case of its suffix.
    const QString strPackage = m_pDir->path() + QStringLiteral("/Shared.MURELPACK");
    QVERIFY(packProject(strPackage));
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-import-XXXXXX"));
    // The null name accepts the proposal, which comes from the package's file name: Shared.
    DialogAnswer answer(QString(), target.path());
    MUDocument imported;
    imported.setFileName(strPackage);
    QVERIFY(imported.open());
    QCOMPARE(answer.m_lsTitles, QStringList{"Import Project"});
    QCOMPARE(answer.m_lsProposed, QStringList{"Shared"});
    const QString strProject = target.path() + QStringLiteral("/Shared/Shared.murel");
    // After the import the document stands for the unpacked project and no longer for the package,
    // so a later save goes to the project.
    QCOMPARE(imported.getFileName(), strProject);
    QVERIFY(QFileInfo(strProject).isFile());
    QCOMPARE(imported.getWidth(), 320);
    QCOMPARE(imported.getSceneManager()->getScenes().size(), 2);
    // Importing reads the package and leaves it where it was.
    QVERIFY(QFileInfo::exists(strPackage));
}

void TestNewProject::importPackageCancelled()
{
    MUMessageBoxResponder boxes;
    const QString strPackage = m_pDir->path() + QStringLiteral("/Shared.murelpack");
    // These bytes are no package, which does not matter here: the dialog comes up regardless, and
    // the cancel ends the import.
    QVERIFY(putFile(strPackage, "not opened"));
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-import-XXXXXX"));
    DialogAnswer answer(QString(), target.path(), false);
    MUDocument imported;
    imported.setFileName(strPackage);
    QVERIFY(!imported.open());
    QCOMPARE(answer.m_lsTitles.size(), 1);
    // The document keeps the package as its name, as nothing was unpacked that it could stand for.
    QCOMPARE(imported.getFileName(), strPackage);
    QVERIFY(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestNewProject::importPackageAbortedKeepsTheFolder_data()
{
    QTest::addColumn<QString>("strLocation");
    QTest::addColumn<QStringList>("lsBefore");
    QTest::newRow("new project folder") << "in" << QStringList();
    // Neither new nor new/deeper exists beforehand, so folders made on the way to the project have
    // to go again as well, not just the project's own.
    QTest::newRow("location typed that is missing") << "new/deeper" << QStringList();
    // Shared exists already and holds a file that belongs to no project, so the clean-up may not
    // simply delete the whole folder.
    QTest::newRow("folder with other files") << "in" << QStringList{"in/Shared/notes.txt"};
    // The user agrees to overwrite this project and then aborts, so the project file, its backup
    // and its resources must all still be there afterwards.
    QTest::newRow("project of that name")
        << "in" << QStringList{"in/Shared/Shared.murel", "in/Shared/Shared.murelbak", "in/Shared/Shared_res/old.png"};
}

void TestNewProject::importPackageAbortedKeepsTheFolder()
{
    QFETCH(QString, strLocation);
    QFETCH(QStringList, lsBefore);
    MUMessageBoxResponder boxes;
    // A package larger than what unpacks without a progress dialog.
    const QString strPackage = m_pDir->path() + QStringLiteral("/Shared.murelpack");
    const QString strBig = m_pDir->path() + QStringLiteral("/big.bin");
    // One MiB (1 << 20 bytes) above the limit leaves a margin, so the package does not end up
    // right at it. The size is checked again below once the package is written.
    QVERIFY(putFile(strBig, noise(int(MUProgressSink::minimumBytesToShow()) + (1 << 20))));
    {
        MUPackageWriter writer;
        writer.setProjectData(QByteArrayLiteral("{}"));
        writer.setResourceFiles({strBig});
        QVERIFY(writer.write(strPackage));
    }
    QVERIFY(QFileInfo(strPackage).size() > MUProgressSink::minimumBytesToShow());
    QTemporaryDir root(MurelTest::tempRoot() + QStringLiteral("/np-abort-XXXXXX"));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("in"))));
    // The files hold their own relative path as content, so one that was overwritten or swapped
    // with another shows up in the last loop.
    for (const QString& strFile : lsBefore)
        QVERIFY(putFile(root.filePath(strFile), strFile.toUtf8()));
    // Taken once the files are in place and before the import starts: this is the state the abort
    // has to restore.
    const QStringList lsTree = MurelTest::listEntries(root.path());
    boxes.clear();

    DialogAnswer answer(QString(), root.filePath(strLocation));
    // Has to exist before open(), which does not return until the import has ended, so the abort
    // must come from inside that call.
    AbortProgress abort;
    MUDocument imported;
    imported.setFileName(strPackage);
    QVERIFY(!imported.open());
    // One abort also proves that a progress dialog was shown; without one the import would not
    // have been interrupted.
    QCOMPARE(abort.m_nAborted, 1);
    QCOMPARE(imported.getFileName(), strPackage);
    // The overwrite and folder questions only: the abort says nothing.
    for (const MUMessageBoxRequest& request : boxes.requests())
        QCOMPARE(request.m_eKind, MUMessageBoxRequest::Question);
    // What was unpacked, and the folders made for it, go off the main thread.
    QTRY_COMPARE_WITH_TIMEOUT(MurelTest::listEntries(root.path()), lsTree, kHangGuardMs);
    // Read after the wait above, so these are the contents left once the clean-up is through.
    for (const QString& strFile : lsBefore)
        QCOMPARE(fileBytes(root.filePath(strFile)), strFile.toUtf8());
}

void TestNewProject::importPackageReplacesAnExistingProject()
{
    MUMessageBoxResponder boxes;
    const QString strPackage = m_pDir->path() + QStringLiteral("/Shared.murelpack");
    QVERIFY(packProject(strPackage));
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-import-XXXXXX"));
    const QString strFolder = target.filePath(QStringLiteral("Shared"));
    // Three of these belong to the old project and notes.txt does not. All hold the same bytes, so
    // a file that still reads old was not replaced.
    for (const char* pszFile : {"Shared.murel", "Shared.murelbak", "Shared_res/old.png", "notes.txt"})
        QVERIFY(putFile(strFolder + QLatin1Char('/') + QLatin1String(pszFile), "old"));
    // Boxes raised while packing are dropped, so that the first request below is the first one of
    // the import.
    boxes.clear();
    DialogAnswer answer(QString(), target.path());
    MUDocument imported;
    imported.setFileName(strPackage);
    QVERIFY(imported.open());
    // value(0) yields a default request when no box came up, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(boxes.requests().value(0).m_strText,
             QStringLiteral("The folder contains an existing project.\nDo you want to overwrite it?"));
    QCOMPARE(imported.getFileName(), strFolder + QStringLiteral("/Shared.murel"));
    QCOMPARE(imported.getWidth(), 320);
    // The old project went whole; what else the folder held stays.
    QVERIFY(!QFileInfo::exists(strFolder + QStringLiteral("/Shared.murelbak")));
    QVERIFY(!QFileInfo::exists(strFolder + QStringLiteral("/Shared_res/old.png")));
    QCOMPARE(fileBytes(strFolder + QStringLiteral("/notes.txt")), QByteArray("old"));
}

void TestNewProject::importKeepsTheDefaultLocationOnceImported_data()
{
    QTest::addColumn<bool>("bPackage");
    QTest::newRow("import failed") << false;
    QTest::newRow("imported") << true;
}

void TestNewProject::importKeepsTheDefaultLocationOnceImported()
{
    QFETCH(bool, bPackage);
    MUMessageBoxResponder boxes;
    const QString strPackage = m_pDir->path() + QStringLiteral("/Shared.murelpack");
    // The failing row gets a file that is no package, so the dialog is accepted and the import
    // itself goes wrong afterwards.
    QVERIFY(bPackage ? packProject(strPackage) : putFile(strPackage, "no package"));
    boxes.clear();
    MULocationManager* pLocations = MULocationManager::getInstance();
    const QString strKept = pLocations->getHistoryLocation(MULocationManager::ProjectLocation);
    const QString strBefore = m_pDir->path() + QStringLiteral("/before");
    // A known starting value that differs from the target, so that both outcomes can be told
    // apart: changed to the target or left as it was.
    pLocations->setHistoryLocation(MULocationManager::ProjectLocation, strBefore);
    QTemporaryDir target(MurelTest::tempRoot() + QStringLiteral("/np-import-XXXXXX"));
    DialogAnswer answer(QString(), target.path());
    answer.m_bUseAsDefault = true;
    MUDocument imported;
    imported.setFileName(strPackage);
    QCOMPARE(imported.open(), bPackage);
    // Read before the kept location is put back, so that the comparison below sees what the import
    // left.
    const QString strNow = pLocations->getHistoryLocation(MULocationManager::ProjectLocation);
    pLocations->setHistoryLocation(MULocationManager::ProjectLocation, strKept);
    // The checked box takes effect only with a successful import. A failed one leaves the earlier
    // location and reports itself in one message box.
    QCOMPARE(strNow, bPackage ? target.path() : strBefore);
    QCOMPARE(boxes.count(), bPackage ? 0 : 1);
}

void TestNewProject::preloaderNewWhenMissing()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(640, 360, 2, false));
    // Claims a custom loader although no preloader file exists. initPreloaderDocument() has to
    // make a new one and take the claim back, as checked below.
    doc.setHasCustomLoader(true);
    QVERIFY(doc.initPreloaderDocument());
    // The test deletes the preloader through this pointer. Being declared after doc, it is
    // destroyed first, while the document it is attached to still exists.
    QScopedPointer<MUDocument> pPreloader(doc.getPreloaderDoc());
    QVERIFY(pPreloader);
    QVERIFY(pPreloader->isPreloader());
    QVERIFY(!doc.hasCustomLoader());
    QCOMPARE(pPreloader->getFileName(),
             m_pDir->path() + QStringLiteral("/Demo/Demo_res/preloader/preloader.murel"));
    QCOMPARE(pPreloader->getWidth(), 640);
    QCOMPARE(pPreloader->getHeight(), 360);
    QCOMPARE(pPreloader->getSceneManager()->getScenes().size(), 1);
    QCOMPARE(pPreloader->getSceneManager()->getScenes().first()->getBackground()->getFillStyle(),
             MUBackground::FillNone);
    // A new preloader lives in memory only until it is saved, so merely opening it leaves no file
    // in the project.
    QVERIFY(!QFileInfo::exists(pPreloader->getFileName()));
    QCOMPARE(boxes.count(), 0);
    // A second call keeps the attached preloader.
    QVERIFY(doc.initPreloaderDocument());
    QCOMPARE(doc.getPreloaderDoc(), pPreloader.data());
}

void TestNewProject::preloaderUnreadableKeptAside()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(640, 360, 1, false));
    const QString strStored = doc.getResourceFolderPath() + QStringLiteral("/preloader/preloader.murel");
    // Not valid JSON, so reading the stored preloader has to fail.
    const QByteArray baStored("{\"document\": broken");
    QVERIFY(putFile(strStored, baStored));
    // Takes the first name used for a file put aside, which forces the numbered one,
    // .unreadable-2.
    QVERIFY(putFile(strStored + QStringLiteral(".unreadable"), "older"));
    doc.setHasCustomLoader(true);
    QVERIFY(doc.initPreloaderDocument());
    QScopedPointer<MUDocument> pPreloader(doc.getPreloaderDoc());
    QVERIFY(pPreloader);
    QVERIFY(!doc.hasCustomLoader());
    // The author's file is kept under a free name, the earlier one untouched.
    QCOMPARE(fileBytes(strStored + QStringLiteral(".unreadable-2")), baStored);
    QCOMPARE(fileBytes(strStored + QStringLiteral(".unreadable")), QByteArray("older"));
    QVERIFY(!boxes.requests().isEmpty());
    // The message has to name the file the old preloader went to, or the user could not find it
    // again.
    QVERIFY(boxes.requests().last().m_strText.contains(QStringLiteral("preloader.murel.unreadable-2")));
    // Saving the new preloader does not write over it.
    QVERIFY(pPreloader->save());
    QCOMPARE(fileBytes(strStored + QStringLiteral(".unreadable-2")), baStored);
    // Cleared when the stored file could not be read, the flag is set again now that a usable
    // preloader has been saved.
    QVERIFY(doc.hasCustomLoader());
}

void TestNewProject::preloaderSavedAndReopened()
{
    MUMessageBoxResponder boxes;
    QString strPreloader;
    {
        // Both documents are destroyed at the end of this block, so the reopened ones further down
        // have to get their state from disk.
        MUDocument doc;
        doc.setFileName(m_strProject);
        QVERIFY(doc.openTempDocument(500, 400, 1, false));
        // The main project needs a file on disk by now, because saving the preloader writes the
        // flag into it.
        QVERIFY(doc.save());
        QVERIFY(doc.initPreloaderDocument());
        QScopedPointer<MUDocument> pPreloader(doc.getPreloaderDoc());
        // Checked again after reopening, to see that the setting went through the file.
        static_cast<MUPreloader*>(pPreloader.data())->setUseLoadingIndicator(false);
        strPreloader = pPreloader->getFileName();
        QVERIFY(pPreloader->save());
        // Saving the preloader records it in the main project on disk.
        QVERIFY(doc.hasCustomLoader());
        QCOMPARE(readProject(m_strProject).value("document").toObject().value("hasCustomLoader").toBool(), true);
    }
    const QByteArray baStored = fileBytes(strPreloader);
    QVERIFY(!baStored.isEmpty());
    MUDocument reopened;
    reopened.setFileName(m_strProject);
    QVERIFY(reopened.open());
    QVERIFY(reopened.hasCustomLoader());
    QVERIFY(reopened.initPreloaderDocument());
    QScopedPointer<MUDocument> pPreloader(reopened.getPreloaderDoc());
    QVERIFY(pPreloader);
    QVERIFY(!static_cast<MUPreloader*>(pPreloader.data())->isUseLoadingIndicator());
    QVERIFY(reopened.hasCustomLoader());
    // Attaching a stored preloader only reads it: its file stays the same byte for byte and is not
    // put aside as unreadable.
    QCOMPARE(fileBytes(strPreloader), baStored);
    QVERIFY(!QFileInfo::exists(strPreloader + QStringLiteral(".unreadable")));
}

void TestNewProject::preloaderCloseDetaches()
{
    MUMessageBoxResponder boxes;
    MUDocument doc;
    doc.setFileName(m_strProject);
    QVERIFY(doc.openTempDocument(500, 400, 1, false));
    QVERIFY(doc.initPreloaderDocument());
    QScopedPointer<MUDocument> pPreloader(doc.getPreloaderDoc());
    // Sends the signal of a closing document without closing anything: doc has to drop its
    // pointer, while the preloader itself lives on in pPreloader.
    emit pPreloader->aboutToClose();
    QCOMPARE(doc.getPreloaderDoc(), nullptr);
    // Saving it afterwards no longer reaches the main document.
    emit pPreloader->changesSaved();
    QVERIFY(!doc.hasCustomLoader());
    // An attached preloader follows the stage alignment; a detached one not.
    QVERIFY(doc.initPreloaderDocument());
    // Two preloaders exist at this point: the new one attached to doc and the detached first one
    // in pPreloader.
    doc.setAlignment(1);
    QCOMPARE(doc.getPreloaderDoc()->getAlignment(), 1);
    doc.setAlignment(2);
    // The detached preloader still has the alignment 4 it had before; neither the 1 nor the 2 set
    // on doc has reached it.
    QCOMPARE(pPreloader->getAlignment(), 4);
    // This is the second preloader, which no scoped pointer holds, so the test deletes it itself.
    delete doc.getPreloaderDoc();
    QCOMPARE(doc.getPreloaderDoc(), nullptr);
    // A preloader deleted without closing leaves no dangling pointer.
    QVERIFY(doc.initPreloaderDocument());
    delete doc.getPreloaderDoc();
    QCOMPARE(doc.getPreloaderDoc(), nullptr);
}

void TestNewProject::fileHistoryResults()
{
    MUDocument doc;
    // The history needs only a file name to make paths relative to; the document is not opened.
    doc.setFileName(m_strProject);
    // With true the name counts from the resource folder, so a.png is kept as Demo_res/a.png. With
    // false, as further down, the path is taken as given and stored relative to the project
    // folder, which leaves Demo.murelbak.
    QVERIFY(doc.addFileHistory(QStringLiteral("a.png"), true));
    // Adding an entry that is already listed returns false and makes no duplicate; removing one
    // that is gone returns false as well.
    QVERIFY(!doc.addFileHistory(QStringLiteral("a.png"), true));
    QCOMPARE(doc.getFileHistory(), QStringList{"Demo_res/a.png"});
    QVERIFY(doc.addFileHistory(m_pDir->path() + QStringLiteral("/Demo/Demo.murelbak"), false));
    QCOMPARE(doc.getFileHistory().last(), QStringLiteral("Demo.murelbak"));
    QVERIFY(doc.removeFileHistory(QStringLiteral("a.png"), true));
    QVERIFY(!doc.removeFileHistory(QStringLiteral("a.png"), true));
    QCOMPARE(doc.getFileHistory(), QStringList{"Demo.murelbak"});
}

MUREL_TEST(TestNewProject)
#include "tst_newproject.moc"
