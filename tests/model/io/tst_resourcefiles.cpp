/*
 * Checks MUResourceManager against real files: choosing names, copying in pieces, importing,
 * exporting, measuring sizes, reading an old project and writing the runtime JSON arrays. init()
 * gives each test a new temporary directory and a new manager pointed at Demo_res, which does not
 * exist yet. A typical test registers resources, puts bytes under their names, calls the manager
 * and compares the folder or the array. Ownership follows the result of addResource(): an accepted
 * resource is left to the manager, a refused one is deleted by the test.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include "filesizelimit.h"

#include <QtTest>

namespace {

// Creates the parent folder first, so tests can write into Demo_res before the manager has made
// it. An existing file is truncated, and a short write returns false.
bool putBytes(const QString& strPath, const QByteArray& ba)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

// A file that cannot be opened reads as empty, the same as an empty file. Tests that care about
// absence therefore use QFileInfo::exists() or namesIn().
QByteArray getBytes(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The caller owns the result until a manager accepts it.
MUResource* image(const QString& strFile, bool bDeleted = false)
{
    auto* pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    pResource->setFileName(strFile);
    pResource->setDeleted(bDeleted);
    return pResource;
}

// Hidden files are included so that a leftover with a dot name would show up. Subfolders are not
// listed, and a folder that does not exist gives an empty list.
QStringList namesIn(const QString& strFolder)
{
    QStringList ls = QDir(strFolder).entryList(QDir::Files | QDir::Hidden);
    ls.sort();
    return ls;
}

} // namespace

class TestResourceFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void validFileNames_data();
    void validFileNames();
    void copyPieces();
    void shortWriteFails();
    void importAndCancel();
    void importFromAnotherProject();
    void allPaths();
    void saveAsFile();
    void cancelledSaveKeepsTheTarget();
    void sizes();
    void legacyNamesWithoutFolder();
    void runtimeArrays();
    void runtimeCanvasIncludePositions();

private:
    QScopedPointer<QTemporaryDir> m_pDir;
    // Declared after m_pDir, so when the fixture is destroyed the manager goes first, while its
    // folder still exists.
    QScopedPointer<MUResourceManager> m_pManager;
    QString m_strRes;
};

void TestResourceFiles::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/rf-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    m_strRes = m_pDir->path() + "/Demo_res";
    m_pManager.reset(new MUResourceManager(nullptr));
    m_pManager->setResourceFolderPath(m_strRes);
}

void TestResourceFiles::validFileNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strValid");
    QTest::newRow("free") << "new.png" << "new.png";
    // photo_1.png is registered too, so the counter moves on to 2.
    QTest::newRow("taken") << "photo.png" << "photo_2.png";
    QTest::newRow("case") << "PHOTO.PNG" << "PHOTO_2.PNG";
    // Clashes with photo_1.png without regard to case. The number already in the name is not
    // counted up; a new one is appended to the whole base name, giving Photo_1_1.PNG.
    QTest::newRow("numbered, case") << "Photo_1.PNG" << "Photo_1_1.PNG";
    QTest::newRow("deleted keeps its name") << "gone.png" << "gone_1.png";
    // Just the bare name is reserved, as a folder called preview would collide with it; the next
    // row shows that preview.png stays free.
    QTest::newRow("reserved") << "preview" << "preview_1";
    QTest::newRow("reserved with suffix") << "preview.png" << "preview.png";
    QTest::newRow("cleaned") << "a:b?c.png" << "a_b_c.png";
    // Audio and image resources share one set of names, since their files lie in the same folder.
    QTest::newRow("audio") << "intro.mp3" << "intro_1.mp3";
}

// No file is written here, so the clashes come from the registered resources alone, including the
// one marked deleted.
void TestResourceFiles::validFileNames()
{
    QFETCH(QString, strName);
    QFETCH(QString, strValid);
    m_pManager->addResource(image("photo.png"));
    m_pManager->addResource(image("photo_1.png"));
    m_pManager->addResource(image("gone.png", true));
    auto* pAudio = new MediaResource();
    pAudio->setType(MUResource::ResourceAudio);
    pAudio->setFileName("intro.mp3");
    m_pManager->addResource(pAudio);
    QCOMPARE(m_pManager->getValidFileName(strName), strValid);
}

// The copy works in pieces of 1048576 bytes: 2500000 is two full pieces plus 402848. bytesWritten
// reports the size of each piece, not a running total. The caller opens both devices, and
// copyResourceData() closes them.
void TestResourceFiles::copyPieces()
{
    QByteArray baData = randomBytes(2500000);
    QBuffer source(&baData);
    QByteArray baOut;
    QBuffer target(&baOut);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(target.open(QIODevice::WriteOnly));
    QSignalSpy spy(m_pManager.data(), &MUResourceManager::bytesWritten);
    QVERIFY(m_pManager->copyResourceData(&source, &target));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toLongLong(), 1048576LL);
    QCOMPARE(spy.at(1).at(0).toLongLong(), 1048576LL);
    QCOMPARE(spy.at(2).at(0).toLongLong(), 402848LL);
    QCOMPARE(baOut, baData);
    QVERIFY(!source.isOpen());
    QVERIFY(!target.isOpen());
}

void TestResourceFiles::shortWriteFails()
{
    const QString strSource = m_pDir->path() + "/big.bin";
    // The source has to be written before the limit below applies, because it is larger than that
    // limit itself.
    QVERIFY(putBytes(strSource, randomBytes(2500000)));
    auto* pResource = image("big.bin");
    bool bResult = true;
    {
        // 1500000 lies between the first piece (1048576) and the end of the second (2097152), so
        // the copy starts well and fails midway. The result is only stored in this block and
        // checked once the limit object is gone.
        MUFileSizeLimit limit(1500000);
        QVERIFY(limit.isActive());
        bResult = m_pManager->addResource(pResource, strSource);
    }
    QVERIFY(!bResult);
    QVERIFY(m_pManager->getIdResourceMap().isEmpty());
    // The part already written must be removed again, not left under the resource's name.
    QCOMPARE(namesIn(m_strRes), QStringList());
    delete pResource;
}

void TestResourceFiles::importAndCancel()
{
    const QString strSource = m_pDir->path() + "/in/photo.png";
    // 3000000 bytes make three pieces (two full ones and 902848), so a cancel after the first
    // still has work to stop.
    QVERIFY(putBytes(strSource, randomBytes(3000000)));
    auto* pFirst = image("photo.png");
    QVERIFY(m_pManager->addResource(pFirst, strSource));
    QCOMPARE(pFirst->getFileName(), QString("photo.png"));
    auto* pSecond = image("photo.png");
    QVERIFY(m_pManager->addResource(pSecond, strSource));
    // addResource() renames the resource itself when the name is taken, so callers must read the
    // file name back afterwards.
    QCOMPARE(pSecond->getFileName(), QString("photo_1.png"));
    QCOMPARE(getBytes(m_strRes + "/photo_1.png"), getBytes(strSource));
    QCOMPARE(m_pManager->getIdResourceMap().size(), 2);

    // Cancelling after the first piece leaves no file and no resource.
    auto* pThird = image("photo.png");
    // Sender and receiver are the same object, so the slot runs directly inside the copy loop,
    // before the next piece. The connection stays for the rest of this test.
    connect(m_pManager.data(), &MUResourceManager::bytesWritten, m_pManager.data(),
            &MUResourceManager::cancelCopyingData);
    QVERIFY(!m_pManager->addResource(pThird, strSource));
    QCOMPARE(namesIn(m_strRes), QStringList({"photo.png", "photo_1.png"}));
    QCOMPARE(m_pManager->getIdResourceMap().size(), 2);
    delete pThird;

    // An unreadable source registers nothing.
    auto* pFourth = image("none.png");
    // Must be set up before the call that warns. QtTest also fails the test if the expected
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Could not read file .*none.png"));
    QVERIFY(!m_pManager->addResource(pFourth, m_pDir->path() + "/none.png"));
    delete pFourth;
}

void TestResourceFiles::importFromAnotherProject()
{
    MUResourceManager other(nullptr);
    const QString strOtherRes = m_pDir->path() + "/Other_res";
    other.setResourceFolderPath(strOtherRes);
    QVERIFY(putBytes(strOtherRes + "/photo.png", "P"));
    QVERIFY(putBytes(strOtherRes + "/clip.mp4", "M"));
    QVERIFY(putBytes(strOtherRes + "/clip.webm", "W"));
    auto* pVideo = new MediaResource();
    pVideo->setType(MUResource::ResourceVideo);
    pVideo->setFileName("clip.mp4");
    // For a MediaResource a second setFileName() adds another format beside the first instead of
    // replacing it. Both files have to be copied on import.
    pVideo->setFileName("clip.webm");
    other.addResource(pVideo);

    m_pManager->addResource(image("photo.png"));
    // The manager's own photo.png has other content than the imported one, which shows below that
    // the import takes a new name and does not overwrite.
    QVERIFY(putBytes(m_strRes + "/photo.png", "mine"));
    QVERIFY(m_pManager->addResource(image("photo.png"), &other));
    // A clone is passed because the original still belongs to the other manager; registering the
    // same object twice would give it two owners.
    QVERIFY(m_pManager->addResource(pVideo->clone(), &other));
    QCOMPARE(namesIn(m_strRes), QStringList({"clip.mp4", "clip.webm", "photo.png", "photo_1.png"}));
    QCOMPARE(getBytes(m_strRes + "/photo.png"), QByteArray("mine"));
    QCOMPARE(getBytes(m_strRes + "/photo_1.png"), QByteArray("P"));
    QCOMPARE(getBytes(m_strRes + "/clip.webm"), QByteArray("W"));

    // A missing source file fails; the resource is not registered.
    auto* pMissing = image("missing.png");
    QVERIFY(!m_pManager->addResource(pMissing, &other));
    delete pMissing;
    // The two images and the video; the failed import adds nothing.
    QCOMPARE(m_pManager->getIdResourceMap().size(), 3);
}

void TestResourceFiles::allPaths()
{
    m_pManager->addResource(image("a.png"));
    m_pManager->addResource(image("gone.png", true));
    auto* pVideo = new MediaResource();
    pVideo->setType(MUResource::ResourceVideo);
    pVideo->setFileName("v.mp4");
    pVideo->setFileName("v.webm");
    m_pManager->addResource(pVideo);
    auto* pUrl = new MUOtherResource();
    pUrl->setType(MUResource::ResourceJs);
    pUrl->setResourceType(MUOtherResource::JsUrl);
    pUrl->setFileName("https://example.org/x.js");
    m_pManager->addResource(pUrl);
    auto* pHostile = image("x.png");
    m_pManager->addResource(pHostile);
    // Set after registration, since addResource() may change the name it is given. The path it
    // would form climbs out of the resource folder.
    pHostile->MUResource::setFileName("../../outside.png");
    const QString strBase = QDir(m_strRes).path() + "/";
    // With true the deleted gone.png is left out. Neither the web address nor the name leading
    // outside may yield a path; between them they leave one empty entry. A video contributes one
    // path for each of its formats.
    QCOMPARE(m_pManager->getAbsTempFilenames(true, false),
             QStringList({strBase + "a.png", strBase + "v.mp4", strBase + "v.webm", QString()}));
    // With false the deleted image is listed as well, which makes five entries.
    QCOMPARE(m_pManager->getAbsTempFilenames(false, false).size(), 5);
}

void TestResourceFiles::saveAsFile()
{
    auto* pImage = image("a.png");
    m_pManager->addResource(pImage);
    QVERIFY(putBytes(m_strRes + "/a.png", "A"));
    const QString strTarget = m_pDir->path() + "/out/copy.png";
    QVERIFY(QDir().mkpath(m_pDir->path() + "/out"));
    QVERIFY(m_pManager->saveResourceAsFile(pImage, strTarget));
    QCOMPARE(getBytes(strTarget), QByteArray("A"));
    // A missing source leaves no empty target behind.
    QVERIFY(QFile::remove(m_strRes + "/a.png"));
    const QString strOther = m_pDir->path() + "/out/other.png";
    QVERIFY(!m_pManager->saveResourceAsFile(pImage, strOther));
    QVERIFY(!QFileInfo::exists(strOther));
    // The source is only read: a read-only resource file can be exported.
    QVERIFY(putBytes(m_strRes + "/a.png", "A2"));
    QFile::setPermissions(m_strRes + "/a.png", QFile::ReadOwner);
    // strTarget still holds "A" from the first export, so this also shows that an existing target
    // is replaced.
    QVERIFY(m_pManager->saveResourceAsFile(pImage, strTarget));
    QCOMPARE(getBytes(strTarget), QByteArray("A2"));
}

void TestResourceFiles::cancelledSaveKeepsTheTarget()
{
    auto* pImage = image("a.png");
    m_pManager->addResource(pImage);
    // Three full pieces, so cancelling at the first signal stops the save well before its end.
    QVERIFY(putBytes(m_strRes + "/a.png", QByteArray(3 * 1048576, 'n')));
    const QString strTarget = m_pDir->path() + "/kept.png";
    QVERIFY(putBytes(strTarget, "author's file"));
    // Abort during the first block.
    const QMetaObject::Connection connection = connect(m_pManager.data(), &MUResourceManager::bytesWritten, m_pManager.data(),
                                                       &MUResourceManager::cancelCopyingData);
    QVERIFY(!m_pManager->saveResourceAsFile(pImage, strTarget));
    disconnect(connection);
    QCOMPARE(getBytes(strTarget), QByteArray("author's file"));
    // The pattern kept.png* also catches a working file whose name begins with the target's, so an
    // aborted save may not leave one behind.
    QCOMPARE(QDir(m_pDir->path()).entryList({"kept.png*"}, QDir::Files), QStringList{"kept.png"});
    // Uncancelled, it replaces the file.
    QVERIFY(m_pManager->saveResourceAsFile(pImage, strTarget));
    QCOMPARE(getBytes(strTarget), QByteArray(3 * 1048576, 'n'));
}

void TestResourceFiles::sizes()
{
    auto* pImage = image("a.png");
    m_pManager->addResource(pImage);
    QVERIFY(putBytes(m_strRes + "/a.png", QByteArray(100, 'a')));
    // Marked deleted, yet its 10 bytes count in the total below.
    auto* pGone = image("g.png", true);
    m_pManager->addResource(pGone);
    QVERIFY(putBytes(m_strRes + "/g.png", QByteArray(10, 'g')));
    auto* pAudio = new MediaResource();
    pAudio->setType(MUResource::ResourceAudio);
    pAudio->setFileName("s.mp3");
    pAudio->setFileName("s.wav");
    m_pManager->addResource(pAudio);
    QVERIFY(putBytes(m_strRes + "/s.mp3", QByteArray(1000, 's'))); // s.wav missing: 0
    auto* pCode = new MUOtherResource();
    pCode->setType(MUResource::ResourceJs);
    pCode->setResourceType(MUOtherResource::JsFile);
    pCode->setFileName("c.js");
    m_pManager->addResource(pCode);
    QVERIFY(putBytes(m_strRes + "/c.js", QByteArray(5, 'c')));
    auto* pSymbol = image("sym.murelsym");
    pSymbol->setType(MUResource::ResourceSymbol);
    m_pManager->addResource(pSymbol);

    QCOMPARE(m_pManager->getDataSize(pImage, false), 100LL);
    QCOMPARE(m_pManager->getDataSize(pAudio, false), 1000LL);
    // c.js has 5 bytes on disk, but with false as the flag code files count as 0.
    QCOMPARE(m_pManager->getDataSize(pCode, false), 0LL);
    QCOMPARE(m_pManager->getDataSize(pSymbol, true), 0LL);
    // 100 for a.png, 10 for the deleted g.png and 1000 for s.mp3 make 1110; c.js and the symbol
    // add nothing.
    QCOMPARE(m_pManager->getDataSize(false), 1110LL);
    QCOMPARE(m_pManager->getDataSize({pImage, pAudio}, false), 1100LL);
    // A symbol file cannot be written without its loaded symbol.
    QVERIFY(!m_pManager->saveAllSymbolsState());
}

void TestResourceFiles::legacyNamesWithoutFolder()
{
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(m_pDir->path() + "/none_res");
    // While the resource folder does not exist, a path in it is reported as temporary. In an
    // existing folder an unlisted file is not, as other.png shows further down.
    QVERIFY(manager.isTempResource(m_pDir->path() + "/none_res/a.png"));
    // Cleaning must cope with the missing folder and must not create it.
    manager.cleanOldResources();
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/none_res"));

    // A version-1 project whose file lies only under its hashed name: the
    // reader copies it to its plain name and records both.
    QScopedPointer<MUResource> pProbe(image("a.png"));
    const QString strHashed = pProbe->getHashedFileName();
    QVERIFY(putBytes(m_strRes + "/" + strHashed, "H"));
    const QJsonArray jaResources{QJsonObject{{"type", 0}, {"id", 1}, {"uuid", QUuid::createUuid().toString()},
                                             {"name", "a"}, {"fileName", "a.png"}}};
    QVERIFY(m_pManager->parse(jaResources, 1));
    QCOMPARE(getBytes(m_strRes + "/a.png"), QByteArray("H"));
    // The plain copy counts as temporary after parsing; the hashed file, which belongs to the old
    // project, does not.
    QVERIFY(m_pManager->isTempResource(m_strRes + "/a.png"));
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/" + strHashed));
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/other.png"));
    // Without a document saved in the current format nothing is deleted;
    // the lists are emptied.
    m_pManager->cleanOldResources();
    QVERIFY(QFileInfo::exists(m_strRes + "/" + strHashed));
    // The file a.png is still there; the answer changes because the list that named it has been
    // emptied.
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/a.png"));
}

namespace {

// Builds a script or style file with a given usage count. Any type other than ResourceJs becomes a
// CSS file.
MUOtherResource* code(MUResource::ResourceType nType, const QString& strName, int nUsage)
{
    auto* pCode = new MUOtherResource();
    pCode->setType(nType);
    pCode->setResourceType(nType == MUResource::ResourceJs ? MUOtherResource::JsFile : MUOtherResource::CssFile);
    pCode->setName(strName);
    pCode->setFileName(strName + (nType == MUResource::ResourceJs ? ".js" : ".css"));
    // A script included in the page header counts as used once.
    pCode->setIncludeResource(nUsage > 0);
    // Starts at 1 because the include flag has already counted once: for nUsage 2 the flag gives
    // one and the loop adds one, for 0 or 1 the loop does nothing.
    for (int i = 1; i < nUsage; ++i)
        pCode->increaseUsageCount();
    return pCode;
}

// Comparing the compact text checks order, nesting and value types in one step.
QByteArray compact(const QJsonArray& ja)
{
    return QJsonDocument(ja).toJson(QJsonDocument::Compact);
}

} // namespace

// Entries begin with id, type and name. They are grouped by type and not by id: image 1, audio 4,
// font 5, style 3, script 2. The first flag selects stored file names instead of export names, the
// second selects the canvas form.
void TestResourceFiles::runtimeArrays()
{
    auto* pImage = image("photo.png");
    pImage->setName("Photo");
    m_pManager->addResource(pImage);                                          // id 1
    m_pManager->addResource(code(MUResource::ResourceJs, "a", 0));            // id 2
    m_pManager->addResource(code(MUResource::ResourceCss, "s", 0));           // id 3
    auto* pAudio = new MediaResource();
    pAudio->setType(MUResource::ResourceAudio);
    pAudio->setName("Intro");
    pAudio->setFileName("intro.MP3");
    pAudio->setFileName("intro.wav");
    m_pManager->addResource(pAudio);                                          // id 4
    auto* pFont = new MUFontResource();
    pFont->setType(MUResource::ResourceFont);
    pFont->setName("Sans");
    pFont->setFileName("sans.ttf");
    pFont->setDeleted(true);
    m_pManager->addResource(pFont);                                           // id 5

    QJsonArray jaExport;
    m_pManager->serializeToExport(jaExport, false, false);
    const QString strImageExport = pImage->getFileName4Export();
    // The export name of audio is built from the resource name and a lower-case suffix, so
    // intro.MP3 becomes Intro.mp3. The deleted font is left out. The image's export name is asked
    // from the resource rather than written out here.
    QCOMPARE(compact(jaExport),
             QString("[[1,0,\"Photo\",\"%1\"],[4,1,\"Intro\",[\"Intro.mp3\",\"Intro.wav\"]],[3,6,\"s\"],[2,5,\"a\"]]")
                 .arg(strImageExport)
                 .toUtf8());

    QJsonArray jaLocal;
    m_pManager->serializeToExport(jaLocal, true, false);
    // Stored names are kept as they are, including the upper-case suffix of intro.MP3.
    QCOMPARE(compact(jaLocal),
             QByteArray("[[1,0,\"Photo\",\"photo.png\"],[4,1,\"Intro\",[\"intro.MP3\",\"intro.wav\"]],"
                        "[3,6,\"s\"],[2,5,\"a\"]]"));

    // The canvas lists deleted resources too, with the project's page
    // addresses, which name no folder.
    QJsonArray jaCanvas;
    m_pManager->serializeToExport(jaCanvas, true, true);
    QCOMPARE(jaCanvas.size(), 5);
    const QString strPhoto = m_pManager->pageUrl("photo.png");
    QVERIFY(strPhoto.startsWith("murel-project://") && !strPhoto.contains(QDir(m_strRes).path()));
    // Cutting the file name off one page address leaves the common start, from which the other
    // expected addresses are built.
    const QString strBase = strPhoto.chopped(int(strlen("photo.png")));
    QCOMPARE(jaCanvas.at(0).toArray().at(3).toString(), strPhoto);
    QCOMPARE(jaCanvas.at(1).toArray().at(3).toArray().at(1).toString(), strBase + "intro.wav");
    // The deleted font keeps its entry, but with an empty address.
    QCOMPARE(compact(jaCanvas.at(2).toArray()), QByteArray("[5,4,\"Sans\",\"\",0]"));
    QCOMPARE(compact(jaCanvas.at(3).toArray()),
             QString("[3,6,\"s\",\"%1s.css\",0]").arg(strBase).toUtf8());
}

void TestResourceFiles::runtimeCanvasIncludePositions()
{
    auto* pA = code(MUResource::ResourceJs, "a", 1);
    auto* pB = code(MUResource::ResourceJs, "b", 0);
    auto* pC = code(MUResource::ResourceJs, "c", 2);
    auto* pUrl = new MUOtherResource();
    pUrl->setType(MUResource::ResourceJs);
    pUrl->setResourceType(MUOtherResource::JsUrl);
    pUrl->setName("lib");
    pUrl->setFileName("https://example.org/lib.js");
    pUrl->increaseUsageCount();
    // The casts give the braced list a single element type, without which the range loop would not
    // compile. The order of adding sets the ids 1 to 4.
    for (MUResource* pResource : {static_cast<MUResource*>(pA), static_cast<MUResource*>(pB),
                                  static_cast<MUResource*>(pC), static_cast<MUResource*>(pUrl)})
        m_pManager->addResource(pResource);
    QJsonArray jaCanvas;
    m_pManager->serializeToExport(jaCanvas, true, true);
    QCOMPARE(jaCanvas.size(), 4);
    QCOMPARE(jaCanvas.at(0).toArray().size(), 6);
    // The sixth value is the position among the scripts in use, counted from 0. Script a gets 0, b
    // is unused and has no sixth value, c gets 1 and lib gets 2.
    QCOMPARE(jaCanvas.at(0).toArray().at(5).toInt(), 0);
    QCOMPARE(jaCanvas.at(1).toArray().size(), 5);
    QCOMPARE(jaCanvas.at(2).toArray().at(5).toInt(), 1);
    QCOMPARE(compact(jaCanvas.at(3).toArray()),
             QByteArray("[4,5,\"lib\",\"https://example.org/lib.js\",1,2]"));
    // One resource's entry alone is its entry in the whole array.
    const QList<MUResource*> lsInOrder{pA, pB, pC, pUrl};
    for (int i = 0; i < lsInOrder.size(); ++i) {
        QJsonArray jaOne;
        m_pManager->serializeToExport(jaOne, lsInOrder.at(i), true, true);
        // The overload for one resource fills the array with the fields themselves, not with a
        // nested entry. It must still work out the position from the whole set: c alone has to
        // give 1, not 0.
        QCOMPARE(compact(jaOne), compact(jaCanvas.at(i).toArray()));
    }
    // Outside the canvas scripts carry only id, type and name.
    QJsonArray jaExport;
    m_pManager->serializeToExport(jaExport, false, false);
    // Within one type the entries follow the ids, so index 2 is c with id 3.
    QCOMPARE(compact(jaExport.at(2).toArray()), QByteArray("[3,5,\"c\"]"));
}

MUREL_TEST(TestResourceFiles)
#include "tst_resourcefiles.moc"
