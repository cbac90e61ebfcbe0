/*
 * Checks the resource manager against real files: choosing file names, copying in pieces,
 * importing, exporting, measuring and reading old projects. Before each test, init makes a
 * temporary folder and a manager whose resource folder lies inside it, and the helpers at the top
 * write, read and list files there. An import has to find a free name and copy the bytes; if it
 * fails, no file and no resource may remain, and the test deletes the object it still owns.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include "filesizelimit.h"

#include <QtTest>

namespace {

// The parent folder is created first, since opening a file for writing does not do that.
bool putBytes(const QString& strPath, const QByteArray& ba)
{
    QDir().mkpath(QFileInfo(strPath).path());
    QFile f(strPath);
    return f.open(QIODevice::WriteOnly) && f.write(ba) == ba.size();
}

// An empty result can mean an empty or an unreadable file, so the tests compare with content that
// is not empty.
QByteArray getBytes(const QString& strPath)
{
    QFile f(strPath);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The caller owns the result until addResource succeeds; after a failed import the tests delete it
// themselves.
MUResource* image(const QString& strFile, bool bDeleted = false)
{
    auto* pResource = new MUResource();
    pResource->setType(MUResource::ResourceImage);
    pResource->setFileName(strFile);
    pResource->setDeleted(bDeleted);
    return pResource;
}

// Hidden files are listed too, so a leftover under a dotted name would show up. A missing folder
// gives an empty list.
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
    void sizes();
    void legacyNamesWithoutFolder();

private:
    QScopedPointer<QTemporaryDir> m_pDir;
    QScopedPointer<MUResourceManager> m_pManager;
    QString m_strRes;
};

// Qt Test calls this before each test and each data row. Replacing m_pDir removes the previous
// folder with its content, so no test sees files from another.
void TestResourceFiles::init()
{
    m_pDir.reset(new QTemporaryDir(MurelTest::tempRoot() + QStringLiteral("/rf-XXXXXX")));
    QVERIFY(m_pDir->isValid());
    m_strRes = m_pDir->path() + "/Demo_res";
    m_pManager.reset(new MUResourceManager(nullptr));
    m_pManager->setResourceFolderPath(m_strRes);
}

// The expected names follow from the resources that validFileNames registers. photo.png and
// photo_1.png are taken, so the first free number is 2. Clashes ignore case, but the result keeps
// the case asked for, as in PHOTO_2.PNG.
void TestResourceFiles::validFileNames_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strValid");
    QTest::newRow("free") << "new.png" << "new.png";
    QTest::newRow("taken") << "photo.png" << "photo_2.png";
    QTest::newRow("case") << "PHOTO.PNG" << "PHOTO_2.PNG";
    QTest::newRow("deleted keeps its name") << "gone.png" << "gone_1.png";
    QTest::newRow("reserved") << "preview" << "preview_1";
    QTest::newRow("reserved with suffix") << "preview.png" << "preview.png";
    QTest::newRow("cleaned") << "a:b?c.png" << "a_b_c.png";
    QTest::newRow("audio") << "intro.mp3" << "intro_1.mp3";
}

void TestResourceFiles::validFileNames()
{
    QFETCH(QString, strName);
    QFETCH(QString, strValid);
    // Nothing is written to disk here, so the clashes come from the registered names alone,
    // including that of the deleted resource.
    m_pManager->addResource(image("photo.png"));
    m_pManager->addResource(image("photo_1.png"));
    m_pManager->addResource(image("gone.png", true));
    auto* pAudio = new MediaResource();
    pAudio->setType(MUResource::ResourceAudio);
    pAudio->setFileName("intro.mp3");
    m_pManager->addResource(pAudio);
    QCOMPARE(m_pManager->getValidFileName(strName), strValid);
}

// Data is copied in pieces of 1048576 bytes, and bytesWritten reports the size of each piece, not
// a running total: 2500000 is twice 1048576 plus 402848, hence three signals. The function closes
// both devices, so a caller must reopen them before further use.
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
    QVERIFY(putBytes(strSource, randomBytes(2500000)));
    auto* pResource = image("big.bin");
    bool bResult = true;
    {
        // The source is written before the limit starts, and the checks run after it ends with
        // this block, so only the import meets it. The 2500000 bytes do not fit in 1500000, and
        // the part already written must be gone afterwards.
        MUFileSizeLimit limit(1500000);
        QVERIFY(limit.isActive());
        bResult = m_pManager->addResource(pResource, strSource);
    }
    QVERIFY(!bResult);
    QVERIFY(m_pManager->getIdResourceMap().isEmpty());
    QCOMPARE(namesIn(m_strRes), QStringList());
    delete pResource;
}

void TestResourceFiles::importAndCancel()
{
    // 3000000 bytes take three pieces, so the cancel after the first one below leaves data
    // uncopied.
    const QString strSource = m_pDir->path() + "/in/photo.png";
    QVERIFY(putBytes(strSource, randomBytes(3000000)));
    auto* pFirst = image("photo.png");
    QVERIFY(m_pManager->addResource(pFirst, strSource));
    QCOMPARE(pFirst->getFileName(), QString("photo.png"));
    auto* pSecond = image("photo.png");
    QVERIFY(m_pManager->addResource(pSecond, strSource));
    // The free name is written back into the resource, so object and file agree.
    QCOMPARE(pSecond->getFileName(), QString("photo_1.png"));
    QCOMPARE(getBytes(m_strRes + "/photo_1.png"), getBytes(strSource));
    QCOMPARE(m_pManager->getIdResourceMap().size(), 2);

    // Cancelling after the first piece leaves no file and no resource.
    auto* pThird = image("photo.png");
    // Signal and slot belong to the same object in one thread, so the slot runs directly, while
    // the copy is still under way.
    connect(m_pManager.data(), &MUResourceManager::bytesWritten, m_pManager.data(),
            &MUResourceManager::cancelCopyingData);
    QVERIFY(!m_pManager->addResource(pThird, strSource));
    QCOMPARE(namesIn(m_strRes), QStringList({"photo.png", "photo_1.png"}));
    QCOMPARE(m_pManager->getIdResourceMap().size(), 2);
    delete pThird;

    // An unreadable source registers nothing.
    auto* pFourth = image("none.png");
    // The warning has to be announced before the call; Qt Test fails the test if it does not come.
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
    // A second name with another extension is added beside the first, so this one video stands for
    // two files and an import must copy both.
    pVideo->setFileName("clip.mp4");
    pVideo->setFileName("clip.webm");
    other.addResource(pVideo);

    m_pManager->addResource(image("photo.png"));
    QVERIFY(putBytes(m_strRes + "/photo.png", "mine"));
    // The source is read as photo.png from the other project's folder, but that name is taken
    // here, so the copy becomes photo_1.png and the file already present keeps its content.
    QVERIFY(m_pManager->addResource(image("photo.png"), &other));
    // The other manager already holds pVideo, so a clone is handed over instead of sharing one
    // object.
    QVERIFY(m_pManager->addResource(pVideo->clone(), &other));
    QCOMPARE(namesIn(m_strRes), QStringList({"clip.mp4", "clip.webm", "photo.png", "photo_1.png"}));
    QCOMPARE(getBytes(m_strRes + "/photo.png"), QByteArray("mine"));
    QCOMPARE(getBytes(m_strRes + "/photo_1.png"), QByteArray("P"));
    QCOMPARE(getBytes(m_strRes + "/clip.webm"), QByteArray("W"));

    // A missing source file fails; the resource is not registered.
    auto* pMissing = image("missing.png");
    QVERIFY(!m_pManager->addResource(pMissing, &other));
    delete pMissing;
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
    // The name is set after adding, so it did not take part in the manager's choice of a name.
    // Because it leads out of the resource folder, the list below holds an empty string in its
    // place.
    pHostile->MUResource::setFileName("../../outside.png");
    const QString strBase = QDir(m_strRes).path() + "/";
    // With true first, the deleted gone.png is left out; with false it makes the fifth entry. The
    // video gives two paths, and the script that is only a URL gives none.
    QCOMPARE(m_pManager->getAbsTempFilenames(true, false),
             QStringList({strBase + "a.png", strBase + "v.mp4", strBase + "v.webm", QString()}));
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
    // The target exists from the first export, so this also shows that an export replaces old
    // content.
    QVERIFY(m_pManager->saveResourceAsFile(pImage, strTarget));
    QCOMPARE(getBytes(strTarget), QByteArray("A2"));
}

void TestResourceFiles::sizes()
{
    auto* pImage = image("a.png");
    m_pManager->addResource(pImage);
    QVERIFY(putBytes(m_strRes + "/a.png", QByteArray(100, 'a')));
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
    QCOMPARE(m_pManager->getDataSize(pCode, false), 0LL);
    QCOMPARE(m_pManager->getDataSize(pSymbol, true), 0LL);
    // The deleted image still counts: 100 + 10 + 1000 gives 1110. The 5 bytes of script are left
    // out, and the missing s.wav and the symbol add 0. As each size fills its own digit, a wrong
    // total shows which file caused it.
    QCOMPARE(m_pManager->getDataSize(false), 1110LL);
    QCOMPARE(m_pManager->getDataSize({pImage, pAudio}, false), 1100LL);
    // A symbol file cannot be written without its loaded symbol.
    QVERIFY(!m_pManager->saveAllSymbolsState());
}

void TestResourceFiles::legacyNamesWithoutFolder()
{
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(m_pDir->path() + "/none_res");
    // The folder does not exist, yet a path in it counts as temporary. Neither this query nor the
    // cleaning may create the folder.
    QVERIFY(manager.isTempResource(m_pDir->path() + "/none_res/a.png"));
    manager.cleanOldResources();
    QVERIFY(!QFileInfo::exists(m_pDir->path() + "/none_res"));

    // A version-1 project whose file lies only under its hashed name: the
    // reader copies it to its plain name and records both.
    QScopedPointer<MUResource> pProbe(image("a.png"));
    // The probe never joins the manager; it only yields the hashed name, which must equal the one
    // the reader works out for a.png.
    const QString strHashed = pProbe->getHashedFileName();
    QVERIFY(putBytes(m_strRes + "/" + strHashed, "H"));
    const QJsonArray jaResources{QJsonObject{{"type", 0}, {"id", 1}, {"uuid", QUuid::createUuid().toString()},
                                             {"name", "a"}, {"fileName", "a.png"}}};
    QVERIFY(m_pManager->parse(jaResources, 1));
    QCOMPARE(getBytes(m_strRes + "/a.png"), QByteArray("H"));
    QVERIFY(m_pManager->isTempResource(m_strRes + "/a.png"));
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/" + strHashed));
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/other.png"));
    // Without a document saved in the current format nothing is deleted;
    // the lists are emptied.
    m_pManager->cleanOldResources();
    // The file survives while the list is emptied, so a.png, reported as temporary above, no
    // longer is.
    QVERIFY(QFileInfo::exists(m_strRes + "/" + strHashed));
    QVERIFY(!m_pManager->isTempResource(m_strRes + "/a.png"));
}

MUREL_TEST(TestResourceFiles)
#include "tst_resourcefiles.moc"
