/*
 * Plants symbolic links in a temporary project folder, runs the writers and the opening code
 * against them, and then checks what the disk holds. init() builds a fresh folder with an empty
 * Demo and the file outside/victim, which has to survive. The table-driven write test prepares
 * what its writer needs, plants the link, runs the writer and compares both places; planting
 * earlier would let the preparation itself meet the link. The write hook is static, so cleanup()
 * clears it before another test can run into it. Further tests cover a linked backup, an oversized
 * package and remembered export folders.
 */
#include "testregistry.h"

#include "model/document/mudocument.h"
#include "model/document/mulocationmanager.h"
#include "model/document/mupreloader.h"
#include "model/io/mudocumentfiles.h"
#include "model/io/mupackage.h"
#include "model/io/muprojectfile.h"
#include "model/io/musafewrite.h"
#include "model/io/muzip.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"
#include "model/services/mupromptservice.h"

#include "filefixtures.h"

#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QUndoStack>
#include <QtTest>

#include <sys/stat.h>

using MurelTest::listTree;
using MurelTest::readFile;
using MurelTest::writeFile;

namespace SafeWriteRows {
// A new value needs a row in kWriters and a case in the switch that runs the writer, and perhaps
// preparation ahead of the link, as PreloaderSave and PackageExtraction have.
enum class Writer { Save, Backup, PreloaderSave, ResourceImport, PackageExtraction };
// The first two put the link at the name of the file being written, the last two at a folder above
// it. FolderSwapped does so during the write, the others before it starts.
enum class Hostile { LinkAtName, DanglingLink, LinkedFolder, FolderSwapped };
} // namespace SafeWriteRows
// Lets QtTest carry the enums through addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the namespace that holds the enums.
Q_DECLARE_METATYPE(SafeWriteRows::Writer)
Q_DECLARE_METATYPE(SafeWriteRows::Hostile)

using SafeWriteRows::Hostile;
using SafeWriteRows::Writer;

using MurelTest::isLinkAt;
using MurelTest::isRegularAt;

namespace {

// init() writes these bytes and the write test compares them afterwards, so a write that follows a
// link onto the victim shows as changed content.
const QByteArray kVictim("the author's own file");

// Whether a box says strPart, in its text or its details.
bool anyTextContains(const MUMessageBoxResponder &responder, const QString &strPart)
{
    // Looks through every recorded request, as the wanted box need not be the last one. With no
    // box recorded the answer is false.
    for (const MUMessageBoxRequest &request : responder.requests()) {
        if (request.m_strText.contains(strPart) || request.m_strDetailedText.contains(strPart))
            return true;
    }
    return false;
}

// The folder, a step of it turned into a link to strTarget; the real one
// kept beside it under ".moved".
bool swapForLink(const QString &strFolder, const QString &strTarget)
{
    // The rename comes first because a link cannot be made under a name still in use. If it fails,
    // no link is made; it also fails when the ".moved" name already exists, so a folder can be
    // swapped just once.
    return QFile::rename(strFolder, strFolder + QStringLiteral(".moved")) && QFile::link(strTarget, strFolder);
}

} // namespace

// Every writer of a project folder, its backup, a preloader and a package
// unpacked: a link a received project ships never carries a write out.
class TestSafeWrite : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writersNeverWriteOutsideTheirFolder_data();
    void writersNeverWriteOutsideTheirFolder();
    void aLinkIsNoBackupAtOpening();
    void aPackageOfTooManyEntriesIsRefusedLeavingNothing();
    void savedPackagesHoldNoFolderOfTheAuthor();
    void rememberedExportFolderOnlyWhenTheAuthorExportedThere_data();
    void rememberedExportFolderOnlyWhenTheAuthorExportedThere();

private:
    // Plain joining with a slash: strRelative must not start with one, and init() must have run,
    // as m_pDir is null before that.
    QString path(const QString &strRelative) const { return m_pDir->path() + QLatin1Char('/') + strRelative; }
    QScopedPointer<QTemporaryDir> m_pDir;
};

void TestSafeWrite::init()
{
    // Qt calls init() before each test and each data row. Resetting the pointer deletes the
    // previous QTemporaryDir, which removes its folder from the disk, so rows share no files.
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/sw-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    QVERIFY(QDir().mkpath(path("Demo")));
    QVERIFY(writeFile(path("outside/victim"), kVictim));
}

void TestSafeWrite::cleanup()
{
    // Needed although the write test clears the hook itself: a failed QVERIFY returns early and
    // would leave a hook that captures a finished test's paths.
    MUSafeWrite::setBeforeWriteHook({});
}

void TestSafeWrite::writersNeverWriteOutsideTheirFolder_data()
{
    QTest::addColumn<Writer>("eWriter");
    QTest::addColumn<Hostile>("eHostile");
    QTest::addColumn<QString>("strTarget"); // below the project folder "Demo"
    // Targets are relative to Demo. Whether one holds a slash later decides which folder is turned
    // into a link.
    const struct {
        const char *pszName;
        Writer eWriter;
        const char *pszTarget;
    } kWriters[] = {
        {"save", Writer::Save, "Demo.murel"},
        {"backup", Writer::Backup, "Demo.murelbak"},
        {"preloader", Writer::PreloaderSave, "Demo_res/preloader/preloader.murel"},
        {"resource import", Writer::ResourceImport, "Demo_res/photo.png"},
        {"package extraction", Writer::PackageExtraction, "Demo_res/photo.png"},
    };
    const struct {
        const char *pszName;
        Hostile eHostile;
    } kCases[] = {
        {"link at the name", Hostile::LinkAtName},
        {"dangling link", Hostile::DanglingLink},
        {"linked folder inside", Hostile::LinkedFolder},
        {"folder swapped for a link while writing", Hostile::FolderSwapped},
    };
    // Crosses 5 writers with 4 cases, which gives 20, less the linked-folder case for save and
    // backup, whose targets hold no slash: 18 rows.
    for (const auto &writer : kWriters) {
        for (const auto &hostile : kCases) {
            // A file right in the project folder has no folder inside.
            if (hostile.eHostile == Hostile::LinkedFolder && !QByteArray(writer.pszTarget).contains('/'))
                continue;
            QTest::newRow(QByteArray(writer.pszName).append(", ").append(hostile.pszName).constData())
                << writer.eWriter << hostile.eHostile << QString::fromLatin1(writer.pszTarget);
        }
    }
}

void TestSafeWrite::writersNeverWriteOutsideTheirFolder()
{
    QFETCH(Writer, eWriter);
    QFETCH(Hostile, eHostile);
    QFETCH(QString, strTarget);
    MUMessageBoxResponder responder;
    const QString strProject = path("Demo/Demo.murel");
    QVERIFY(writeFile(path("photo.png"), "PNG"));

    // What the writer works on, made before the project turns hostile.
    MUDocument doc;
    doc.setFileName(strProject);
    QVERIFY(doc.openTempDocument(100, 100, 1, false));
    QString strPackage;
    // Has to precede the planting, and gives the PreloaderSave case below the document it
    // dereferences.
    if (eWriter == Writer::PreloaderSave)
        QVERIFY(doc.initPreloaderDocument());
    if (eWriter == Writer::PackageExtraction) {
        // A second document in a folder of its own, so that the resource in the package does not
        // already lie in Demo when it is unpacked there.
        MUDocument packed;
        packed.setFileName(path("packed/Packed.murel"));
        QVERIFY(packed.openTempDocument(100, 100, 1, false));
        auto *pImage = new MUResource();
        pImage->setType(MUResource::ResourceImage);
        pImage->setFileName(QStringLiteral("photo.png"));
        QVERIFY(packed.getResourceManager()->addResource(pImage, path("photo.png")));
        strPackage = path("Demo.murelpack");
        QVERIFY(MUDocumentFiles::saveToPackage(packed, strPackage));
        // The folder a package unpacks into is made by the project dialog.
        QVERIFY(QDir().mkpath(path("Demo/Demo_res")));
    }
    // Drops the boxes of the preparation, so that the search for "is a link" below sees just those
    // of the writer under test.
    responder.clear();

    const QString strFinal = path("Demo/") + strTarget;
    // For "Demo_res/preloader/preloader.murel" this is Demo/Demo_res, not the deeper preloader
    // folder; for "Demo.murel" it is Demo itself.
    const QString strInner = strTarget.contains(QLatin1Char('/')) ? path("Demo/Demo_res") : path("Demo");
    switch (eHostile) {
    case Hostile::LinkAtName:
        QVERIFY(QDir().mkpath(QFileInfo(strFinal).path()));
        // The result is not checked, as the file may not exist yet. Removing it matters where it
        // does, since the link could not be made over it.
        QFile::remove(strFinal);
        QVERIFY(QFile::link(path("outside/victim"), strFinal));
        break;
    case Hostile::DanglingLink:
        QVERIFY(QDir().mkpath(QFileInfo(strFinal).path()));
        QFile::remove(strFinal);
        // Nothing exists at outside/created. A writer that follows the link would create it, and
        // the listing of the outside folder would then show a second name.
        QVERIFY(QFile::link(path("outside/created"), strFinal));
        break;
    case Hostile::LinkedFolder:
        // There is no mkpath here: the rename needs the folder to exist from the preparation,
        // otherwise the row fails at this line.
        QVERIFY(swapForLink(strInner, path("outside")));
        break;
    case Hostile::FolderSwapped: {
        // Once the writer has opened the folder of its first file, the
        // folder is moved away and a link to the author's files put in
        // its place.
        auto pbSwapped = std::make_shared<bool>(false);
        // The hook may run for several files, and the shared flag limits the swap to the first
        // success. It is held by pointer because the lambda outlives this block and its captures
        // are const.
        MUSafeWrite::setBeforeWriteHook([strInner, pbSwapped, this](const QString &) {
            if (!*pbSwapped)
                *pbSwapped = swapForLink(strInner, path("outside"));
        });
        break;
    }
    }

    bool bWritten = false;
    switch (eWriter) {
    case Writer::Save:
        bWritten = MUDocumentFiles::save(doc);
        break;
    case Writer::Backup:
        // A pushed command leaves the undo stack no longer clean, so the document has an unsaved
        // edit when the backup is made. The stack owns the command.
        doc.getUndoStack()->push(new QUndoCommand(QStringLiteral("edit")));
        bWritten = MUDocumentFiles::saveBackup(doc);
        break;
    case Writer::PreloaderSave:
        bWritten = MUDocumentFiles::save(*doc.getPreloaderDoc());
        break;
    case Writer::ResourceImport: {
        auto *pImage = new MUResource();
        pImage->setType(MUResource::ResourceImage);
        pImage->setFileName(QStringLiteral("photo.png"));
        bWritten = doc.getResourceManager()->addResource(pImage, path("photo.png"));
        // A refused import leaves the resource with the caller, so it is deleted here; after a
        // success it must not be, as the manager has it.
        if (!bWritten)
            delete pImage;
        break;
    }
    case Writer::PackageExtraction:
        bWritten = MUDocumentFiles::extractPackage(strPackage, path("Demo"));
        break;
    }
    MUSafeWrite::setBeforeWriteHook({});

    // Nothing outside is written or created.
    QCOMPARE(listTree(path("outside")), QStringList{"victim"});
    // The listing catches files that were added or removed, this comparison a victim overwritten
    // in place. Both are needed.
    QCOMPARE(readFile(path("outside/victim")), kVictim);
    switch (eHostile) {
    case Hostile::LinkAtName:
    case Hostile::DanglingLink:
        // The link is replaced by the file, not followed. An import takes
        // no name whose place leads out of the resource folder and is
        // refused instead.
        if (eWriter == Writer::ResourceImport) {
            QVERIFY(!bWritten);
            QVERIFY(isLinkAt(strFinal));
        } else {
            QVERIFY(bWritten);
            QVERIFY(isRegularAt(strFinal));
        }
        break;
    case Hostile::LinkedFolder:
        QVERIFY(!bWritten);
        QVERIFY(isLinkAt(strInner));
        // The author is told why, where the writer speaks to the author
        // (the backup and an import run without a box of their own).
        if (eWriter == Writer::PreloaderSave || eWriter == Writer::PackageExtraction)
            QVERIFY2(anyTextContains(responder, QStringLiteral("is a link")),
                     qPrintable(responder.requests().value(0).m_strText));
        break;
    case Hostile::FolderSwapped:
        // bWritten is left unchecked, as either outcome is accepted once the folder is moved
        // mid-write. The link standing here shows that the hook did run; without it the checks
        // above would pass with nothing swapped.
        QVERIFY(isLinkAt(strInner));
        break;
    }
}

void TestSafeWrite::aLinkIsNoBackupAtOpening()
{
    MUMessageBoxResponder responder;
    const QString strProject = path("Demo/Demo.murel");
    {
        // One document is saved twice under different titles, so the title read later tells which
        // of the two files was opened.
        MUDocument doc;
        doc.setFileName(strProject);
        doc.setTitle(QStringLiteral("saved"));
        QVERIFY(MUDocumentFiles::save(doc));
        // A valid project elsewhere, linked as the backup.
        doc.setTitle(QStringLiteral("elsewhere"));
        doc.setFileName(path("outside/other.murel"));
        QVERIFY(MUDocumentFiles::save(doc));
    }
    // The link leads to a project that was saved successfully, so it is the link and not broken
    // content that has to rule it out as a backup.
    QVERIFY(QFile::link(path("outside/other.murel"), MUProjectFile::backupPath(strProject)));
    responder.clear();
    // If a box did appear, this answer would accept the backup and the title would read
    // "elsewhere"; the count of 0 below also shows that no box came up.
    responder.answerNext(MUPrompt::Ok); // "Open Backup", were it asked
    MUDocument opened;
    opened.setFileName(strProject);
    QVERIFY(MUDocumentFiles::open(opened));
    QCOMPARE(responder.count(), 0);
    QCOMPARE(opened.getTitle(), QStringLiteral("saved"));
    QVERIFY(isRegularAt(strProject));
    QVERIFY(!QFileInfo::exists(MUProjectFile::oldPath(strProject)));
}

void TestSafeWrite::aPackageOfTooManyEntriesIsRefusedLeavingNothing()
{
    // 65,534 empty entries, stored (as many as an archive's end record
    // counts): far more than any project has.
    const QString strPackage = path("many.murelpack");
    {
        QFile file(strPackage);
        MUZipWriter zip(&file);
        QVERIFY(zip.open());
        MUZipWriter::EntryOptions stored;
        stored.nMethod = 0;
        stored.nLevel = 0;
        // i runs from 0 to 65,533, which makes 0xfffe entries. The first is named murel.murel, so
        // the package does not lack a project entry.
        for (int i = 0; i < 0xfffe; ++i) {
            QVERIFY(zip.beginEntry(i == 0 ? QStringLiteral("murel.murel") : QStringLiteral("murel_res/%1").arg(i),
                                   stored));
            QVERIFY(zip.endEntry());
        }
        // Closed inside the block, so that the archive is complete on disk before the reader opens
        // it.
        QVERIFY(zip.close());
    }
    MUMessageBoxResponder responder;
    MUPackageReader reader;
    QVERIFY(!reader.extract(strPackage, path("imported/Many")));
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.requests().first().m_strText,
             QStringLiteral("The package holds far more files than a project has and cannot be opened."));
    // Neither imported nor imported/Many existed before. Checking the parent shows that the
    // refusal left not even the outer folder.
    QVERIFY(!QFileInfo::exists(path("imported")));
}

void TestSafeWrite::savedPackagesHoldNoFolderOfTheAuthor()
{
    MUMessageBoxResponder responder;
    MUDocument doc;
    doc.setFileName(path("Demo/Demo.murel"));
    QVERIFY(doc.openTempDocument(100, 100, 1, false));
    MULocationManager *pLocations = MULocationManager::getInstance();
    // These two folders lie below the temporary directory, whose path is searched for in the
    // packed JSON further down.
    pLocations->setHistoryLocation(&doc, MULocationManager::ExportHtml5Location, path("site"));
    pLocations->setHistoryLocation(&doc, MULocationManager::ImportImageLocation, path("pictures"));
    // A preloader is packed with its own project data.
    QVERIFY(doc.initPreloaderDocument());
    doc.setHasCustomLoader(true);
    const QString strPackage = path("Demo.murelpack");
    QVERIFY(MUDocumentFiles::saveToPackage(doc, strPackage));

    QFile file(strPackage);
    MUZipReader zip(&file);
    QVERIFY(zip.open());
    // Searching the raw bytes for the temporary folder catches a path stored under any key, beyond
    // the two keys tested by name. It works because QJsonDocument writes slashes unescaped.
    const QByteArray baFolder = QFile::encodeName(m_pDir->path());
    for (const QString &strEntry : {QStringLiteral("murel.murel"), QStringLiteral("murel_res/preloader/preloader.murel")}) {
        bool bRead = false;
        const QByteArray baJson = zip.readEntry(strEntry, &bRead);
        QVERIFY2(bRead, qPrintable(strEntry));
        const QJsonObject joRoot = QJsonDocument::fromJson(baJson).object();
        // Guards the checks that follow: JSON that fails to parse gives an empty object, which
        // contains no key and would pass them.
        QVERIFY(!joRoot.isEmpty());
        QVERIFY(!joRoot.contains(QStringLiteral("locationsProjectFile")));
        QVERIFY(!joRoot.contains(QStringLiteral("locations")));
        QVERIFY2(!baJson.contains(baFolder), baJson.constData());
    }
    // The project's own file still remembers them.
    QVERIFY(MUDocumentFiles::save(doc));
    const QJsonObject joSaved = QJsonDocument::fromJson(readFile(path("Demo/Demo.murel"))).object();
    // Under "1000" the project file keeps the folder set above for ExportHtml5Location. Finding it
    // after the package was saved shows that packing left the document's own locations alone.
    QCOMPARE(joSaved.value(QStringLiteral("locations")).toObject().value(QStringLiteral("1000")).toString(),
             path("site"));
}

void TestSafeWrite::rememberedExportFolderOnlyWhenTheAuthorExportedThere_data()
{
    QTest::addColumn<QString>("strRemembered");
    QTest::addColumn<QString>("strHistoryProject"); // "" when the author's history has none
    QTest::addColumn<QString>("strHistoryFolder");
    QTest::addColumn<bool>("bKept");
    const QString strHere = QStringLiteral("Demo/Demo.murel");
    // The one row that keeps the folder: the history names both the same project and the same
    // folder. Each other row breaks at least one of these.
    QTest::newRow("exported there on this computer") << "site" << strHere << "site" << true;
    // What a received file says, even naming the very path where it is
    // kept, chooses nothing.
    QTest::newRow("the file alone") << "site" << QString() << QString() << false;
    QTest::newRow("the file alone, the author's autostart folder") << "home/.config/autostart" << QString() << QString()
                                                                    << false;
    QTest::newRow("exported elsewhere on this computer") << "site" << strHere << "other" << false;
    QTest::newRow("another project exported there") << "site" << "Other/Other.murel" << "site" << false;
    // The history holds the absolute path of site, while the file says "./site", so the two differ
    // although the folder of that name exists.
    QTest::newRow("relative") << "./site" << strHere << "site" << false;
}

void TestSafeWrite::rememberedExportFolderOnlyWhenTheAuthorExportedThere()
{
    QFETCH(QString, strRemembered);
    QFETCH(QString, strHistoryProject);
    QFETCH(QString, strHistoryFolder);
    QFETCH(bool, bKept);
    MUMessageBoxResponder responder;
    const QString strProject = path("Demo/Demo.murel");
    {
        MUDocument doc;
        doc.setFileName(strProject);
        QVERIFY(MUDocumentFiles::save(doc));
    }
    QJsonObject joRoot = QJsonDocument::fromJson(readFile(strProject)).object();
    const QString strFolder = strRemembered.startsWith(QLatin1Char('.')) ? strRemembered : path(strRemembered);
    // Makes the folder in every row, so a refusal cannot come from its absence. For "./site",
    // mid(2) drops the "./" and site is made below the temporary directory, while strFolder stays
    // "./site".
    QVERIFY(QDir().mkpath(path(strRemembered.startsWith(QLatin1Char('.')) ? strRemembered.mid(2) : strRemembered)));
    joRoot.insert(QStringLiteral("locations"), QJsonObject{{QStringLiteral("1000"), strFolder}});
    // As an earlier build wrote it: the file naming where it was saved.
    joRoot.insert(QStringLiteral("locationsProjectFile"), strProject);
    QVERIFY(writeFile(strProject, QJsonDocument(joRoot).toJson(QJsonDocument::Compact)));
    // The location manager is a single instance that outlives a row. Earlier entries do not match
    // here because the paths contain each row's own temporary directory.
    if (!strHistoryProject.isEmpty())
        MULocationManager::getInstance()->rememberDocumentFolder(path(strHistoryProject), MULocationManager::ExportHtml5Location,
                                                                  path(strHistoryFolder));

    MUDocument opened;
    opened.setFileName(strProject);
    QVERIFY(MUDocumentFiles::open(opened));
    const QString strOffered =
        MULocationManager::getInstance()->getHistoryLocation(&opened, MULocationManager::ExportHtml5Location);
    // A folder that is not kept has to come back as an empty string, not as some other default.
    QCOMPARE(strOffered, bKept ? strFolder : QString());
}

MUREL_TEST(TestSafeWrite)
#include "tst_safewrite.moc"
