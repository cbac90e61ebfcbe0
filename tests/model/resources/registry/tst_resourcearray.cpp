/*
 * Tests how a resource manager writes its resources to a JSON array and reads them back, and how
 * it names and opens their files. Most tests make a temporary folder, give it to the manager with
 * setResourceFolderPath, and then parse entries or add resources by hand. The folder must be set
 * before parsing, because entries are checked against the files in it. The later tests cover the
 * addresses that the editor's pages use and which files can be opened through them.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Sets every field before the resource is handed to the manager; the tests do not delete it
// afterwards. The id is chosen by the caller, so a test can tell the order of ids from the order
// in which scripts and style sheets are included.
MUOtherResource *addCode(MUResourceManager &manager, MUResource::ResourceType nType, const QString &strName,
                         int nId, bool bDeleted = false)
{
    auto *pResource = new MUOtherResource();
    pResource->setType(nType);
    pResource->setResourceType(nType == MUResource::ResourceJs ? MUOtherResource::JsFile : MUOtherResource::CssFile);
    pResource->setName(strName);
    pResource->setFileName(strName + (nType == MUResource::ResourceJs ? ".js" : ".css"));
    pResource->setId(nId);
    pResource->setDeleted(bDeleted);
    manager.addResource(pResource);
    return pResource;
}

// One byte is enough, since the parser is only meant to find the file. A failing QVERIFY here
// records the failure but leaves only this helper, not the test that called it.
void touch(const QString &strPath)
{
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Builds the smallest entry the tests need, with a new uuid each time. The type is the raw number
// stored in the array: 0 is used for pictures, 1 for audio, 2 for video and 3 for symbols.
QJsonObject entry(int nType, int nId, const QString &strFile)
{
    return QJsonObject{{"type", nType}, {"id", nId}, {"uuid", QUuid::createUuid().toString()},
                       {"name", strFile}, {"fileName", strFile}};
}

QStringList namesOf(const QList<MUResource *> &lsResources)
{
    QStringList lsNames;
    for (const MUResource *pResource : lsResources)
        lsNames << pResource->getName();
    return lsNames;
}

} // namespace

class TestResourceArray : public QObject
{
    Q_OBJECT
private slots:
    void includeOrderRoundTrip();
    void missingFiles();
    void stopsKeepEarlier();
    void refusedNameKept();
    void legacyNames();
    void symbols();
    void canvasAddressesNameNoFolder();
    void pageFilesAreTheListedPlainFilesOnly_data();
    void pageFilesAreTheListedPlainFilesOnly();
};

// Writes the resources, reads them into a second manager and writes them again. Both arrays must
// be equal, so order, ids and the other written fields all have to survive.
void TestResourceArray::includeOrderRoundTrip()
{
    QTemporaryDir dir;
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    MUResource *pA = addCode(manager, MUResource::ResourceJs, "a", 2);
    MUResource *pB = addCode(manager, MUResource::ResourceJs, "b", 5);
    addCode(manager, MUResource::ResourceCss, "gone", 3, true);
    addCode(manager, MUResource::ResourceCss, "s", 4);
    // Moves b in front of a. The ids stay as they are; only the places in the written array
    // change, from a, s, b to b, s, a.
    QVERIFY(manager.setJsCssResourceOrder(pB, 0));
    // The files must exist before the second manager parses the array, or it would drop the
    // entries as missing.
    for (const char *pFile : {"a.js", "b.js", "s.css", "gone.css"})
        touch(dir.filePath(QLatin1String(pFile)));
    Q_UNUSED(pA)

    QJsonArray jaResources;
    manager.serialize(jaResources);
    QStringList lsWritten;
    for (const QJsonValue &jv : qAsConst(jaResources)) {
        lsWritten << jv.toObject().value("name").toString();
        QCOMPARE(jv.toObject().value("deleted").toBool(), false);
    }
    // b takes a's place (id 2); the deleted style sheet is neither written
    // nor counted.
    QCOMPARE(lsWritten, (QStringList{"b", "s", "a"}));

    MUResourceManager read(nullptr);
    read.setResourceFolderPath(dir.path());
    QVERIFY(read.parse(jaResources, 3));
    // Reading takes the include order from the array, not from the ids, which would put a (2)
    // before b (5).
    QCOMPARE(namesOf(read.getOrderedJsResources()), (QStringList{"b", "a"}));
    QCOMPARE(read.findResourceById(5)->getName(), QStringLiteral("b"));
    QJsonArray jaAgain;
    read.serialize(jaAgain);
    QCOMPARE(jaAgain, jaResources);
}

// A missing file makes parse return false, but the remaining entries are still read. A media
// resource loses only the names whose files are gone and is dropped when none is left.
void TestResourceArray::missingFiles()
{
    QTemporaryDir dir;
    touch(dir.filePath("here.png"));
    touch(dir.filePath("clip.webm"));
    QJsonObject joVideo = entry(2, 3, QString());
    joVideo.remove("fileName");
    joVideo.insert("fileNames", QJsonArray{"clip.mp4", "clip.webm"});
    QJsonObject joGoneAudio = entry(1, 4, QString());
    joGoneAudio.insert("fileNames", QJsonArray{"gone.mp3"});
    QJsonObject joUrl = entry(5, 6, "https://cdn.example.org/lib.js");
    // This entry names a web address, so no file is looked for in the folder and it is kept.
    joUrl.insert("resourceType", 1);
    const QJsonArray jaResources{entry(0, 1, "here.png"), entry(0, 2, "gone.png"), joVideo, joGoneAudio, joUrl};

    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    // ignoreMessage also makes the test fail if the message never comes, so these lines prove that
    // each missing file is reported once by name.
    QTest::ignoreMessage(QtWarningMsg, "Resource file gone.png is missing");
    QTest::ignoreMessage(QtWarningMsg, "Resource file clip.mp4 is missing");
    QTest::ignoreMessage(QtWarningMsg, "Resource file gone.mp3 is missing");
    QVERIFY(!manager.parse(jaResources, 3));
    // Id 2 has lost its only file and so has id 4. Id 3 stays because clip.webm exists, and id 6
    // is the web address.
    QCOMPARE(manager.getIdResourceMap().keys(), (QList<int>{1, 3, 6}));
    auto *pVideo = static_cast<MediaResource *>(manager.findResourceById(3));
    QCOMPARE(pVideo->getFileNames(), QStringList{"clip.webm"});

    // A media resource with no file names at all is dropped without a mark.
    QJsonObject joEmpty = entry(1, 9, QString());
    joEmpty.insert("fileNames", QJsonArray());
    MUResourceManager other(nullptr);
    other.setResourceFolderPath(dir.path());
    // Unlike the audio entry above, whose listed file was gone, an empty list counts as nothing
    // missing, so the result is true.
    QVERIFY(other.parse(QJsonArray{joEmpty, entry(0, 1, "here.png")}, 3));
    QCOMPARE(other.getIdResourceMap().keys(), QList<int>{1});
}

// An entry without a uuid ends the reading. What came before it is kept, and the third entry is
// not read although its file exists.
void TestResourceArray::stopsKeepEarlier()
{
    QTemporaryDir dir;
    touch(dir.filePath("a.png"));
    QJsonObject joBad = entry(0, 2, "a.png");
    joBad.remove("uuid");
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    QVERIFY(!manager.parse(QJsonArray{entry(0, 1, "a.png"), joBad, entry(0, 3, "a.png")}, 3));
    QCOMPARE(manager.getIdResourceMap().keys(), QList<int>{1});
    // An earlier failure does not stick to the manager: the next call is judged by its own array.
    QVERIFY(manager.parse(QJsonArray(), 3));
}

// A name that leads out of the resource folder is refused although the file really exists there,
// so the refusal cannot be mistaken for a missing file. The resource itself stays under its id
// with an empty file name, and parse still succeeds.
void TestResourceArray::refusedNameKept()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath("res")));
    touch(dir.filePath("secret.png"));
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.filePath("res"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("file name \"\\.\\./secret\\.png\" refused"));
    QVERIFY(manager.parse(QJsonArray{entry(0, 1, "../secret.png")}, 3));
    MUResource *pKept = manager.findResourceById(1);
    QVERIFY(pKept);
    QVERIFY(pKept->getFileName().isEmpty());
    // With the name blank, neither a path nor a picture can be had from the resource.
    QVERIFY(manager.getAbsTempFilename(pKept, false).isEmpty());
    QVERIFY(manager.loadResouceAsPixmap(pKept).isNull());
}

// Older documents stored files under a hashed name. The second argument of parse decides: with 1
// the hashed file is found and photo.png exists afterwards, with 2 only the plain name counts.
void TestResourceArray::legacyNames()
{
    QTemporaryDir dir;
    // This resource belongs to no manager; it only serves to work out the hashed name. Type and
    // file name are set before asking for it.
    MUResource probe;
    probe.setType(MUResource::ResourceImage);
    probe.setFileName("photo.png");
    touch(dir.filePath(probe.getHashedFileName()));

    // This manager has to go first, because the other one makes photo.png appear, and then nothing
    // would be missing here.
    MUResourceManager recent(nullptr);
    recent.setResourceFolderPath(dir.path());
    QTest::ignoreMessage(QtWarningMsg, "Resource file photo.png is missing");
    QVERIFY(!recent.parse(QJsonArray{entry(0, 1, "photo.png")}, 2));
    QVERIFY(!QFile::exists(dir.filePath("photo.png")));

    MUResourceManager old(nullptr);
    old.setResourceFolderPath(dir.path());
    QVERIFY(old.parse(QJsonArray{entry(0, 1, "photo.png")}, 1));
    QVERIFY(QFile::exists(dir.filePath("photo.png")));
    QVERIFY(old.findResourceById(1));
}

// Follows a symbol file from unreadable content to a loaded symbol and back to disk. Parsing only
// needs the file to be there; its content is judged later by loadAllSymbols.
void TestResourceArray::symbols()
{
    QTemporaryDir dir;
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    {
        // The inner block closes the file, so its bytes are on disk before the manager reads them.
        QFile file(dir.filePath("bad.murelsym"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not json");
    }
    QVERIFY(manager.parse(QJsonArray{entry(3, 1, "bad.murelsym")}, 3));
    MUResource *pSymbolResource = manager.findResourceById(1);
    QVERIFY(pSymbolResource->getHashedFileName().endsWith('_'));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("symbol data"));
    // A failed load leaves no half-made entry behind: both the lookup and the map stay empty.
    QVERIFY(!manager.loadAllSymbols());
    QVERIFY(!manager.getSymbolForResource(pSymbolResource));
    QVERIFY(manager.getResourceSymbolMap().isEmpty());

    {
        // Opening for writing empties the file first. An empty JSON object is enough for a symbol,
        // and a second call to loadAllSymbols picks up the new content.
        QFile file(dir.filePath("bad.murelsym"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    QVERIFY(manager.loadAllSymbols());
    MUSymbol *pSymbol = manager.getSymbolForResource(pSymbolResource);
    QVERIFY(pSymbol);
    // The lookup works in both directions, and a null symbol gives no resource.
    QCOMPARE(manager.getResourceForSymbol(pSymbol), pSymbolResource);
    QVERIFY(!manager.getResourceForSymbol(nullptr));

    // Asking for the path with the save flag writes the loaded symbol.
    const QString strPath = manager.getAbsTempFilename(pSymbolResource, true);
    QCOMPARE(strPath, dir.filePath("bad.murelsym"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject joSaved = QJsonDocument::fromJson(file.readAll()).object();
    // The file held only "{}" before, so the "scenes" key must come from the loaded symbol that
    // was just written.
    QVERIFY(joSaved.contains("scenes"));
    // Without a loaded symbol there is nothing to write.
    auto *pOther = new MUResource();
    pOther->setType(MUResource::ResourceSymbol);
    pOther->setFileName("other.murelsym");
    manager.addResource(pOther);
    QVERIFY(manager.getAbsTempFilename(pOther, true).isEmpty());
    // Without the save flag the path is returned even though no such file exists.
    QCOMPARE(manager.getAbsTempFilename(pOther, false), dir.filePath("other.murelsym"));
}

// The editor's pages reach every file by an address of the project scheme
// that names no folder, under a host of this manager's own; the preview and
// the export name the files as before.
void TestResourceArray::canvasAddressesNameNoFolder()
{
    QTemporaryDir dir;
    // The folder names are chosen so they can be searched for in the output, where no part of them
    // may turn up.
    const QString strFolder = dir.filePath("Private Folder/show_res");
    QVERIFY(QDir().mkpath(strFolder));
    // Held by pointer so that the manager can be destroyed in the middle of the test.
    auto pManager = std::make_unique<MUResourceManager>(nullptr);
    pManager->setResourceFolderPath(strFolder);
    struct Row {
        MUResource::ResourceType eType;
        const char *pszFile;
    };
    // The first name has a space, '#' and '?', which must be escaped in an address. Otherwise the
    // part after '#' would be read as a fragment and no longer belong to the path.
    const Row kRows[] = {{MUResource::ResourceImage, "a b#?.png"}, {MUResource::ResourceHtml, "page.html"},
                         {MUResource::ResourceCss, "look.css"},    {MUResource::ResourceJs, "code.js"},
                         {MUResource::ResourceMisc, "data.bin"}};
    QList<MUResource *> lsResources;
    for (const Row &row : kRows) {
        MUResource *pResource = row.eType == MUResource::ResourceCss || row.eType == MUResource::ResourceJs
            ? new MUOtherResource
            : new MUResource;
        pResource->setType(row.eType);
        pResource->setName(QString::fromUtf8(row.pszFile));
        pResource->setFileName(QString::fromUtf8(row.pszFile));
        pManager->addResource(pResource);
        lsResources << pResource;
    }
    auto *pMedia = new MediaResource;
    pMedia->setType(MUResource::ResourceVideo);
    pMedia->setName("clip");
    pMedia->setFileName("clip.mp4");
    pMedia->setFileName("clip.webm");
    pManager->addResource(pMedia);

    QJsonArray jaCanvas;
    pManager->serializeToExport(jaCanvas, true, true);
    const QByteArray baJson = QJsonDocument(jaCanvas).toJson(QJsonDocument::Compact);
    // Searches the whole text, not just the address fields, so a folder name in any other field is
    // noticed too.
    QVERIFY2(!baJson.contains("Private") && !baJson.contains("show_res") && !baJson.contains("file:")
                 && !baJson.contains(dir.path().toUtf8()),
             baJson.constData());
    QString strHost;
    for (const QJsonValue &value : jaCanvas) {
        const QJsonArray jaEntry = value.toArray();
        QStringList lsUrls;
        // Field 3 of an entry holds either one address or a list of them; both go through the same
        // checks.
        if (jaEntry.at(3).isArray()) {
            for (const QJsonValue &file : jaEntry.at(3).toArray())
                lsUrls << file.toString();
        } else {
            lsUrls << jaEntry.at(3).toString();
        }
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!lsUrls.isEmpty());
        for (const QString &strUrl : qAsConst(lsUrls)) {
            const QUrl url(strUrl);
            QCOMPARE(url.scheme(), QStringLiteral("murel-project"));
            // 128 random bits, the same for every file of the project.
            QVERIFY2(QRegularExpression("^[0-9a-f]{32}$").match(url.host()).hasMatch(), qPrintable(strUrl));
            // The first address sets the host, and the ones after it are compared with it.
            if (strHost.isEmpty())
                strHost = url.host();
            QCOMPARE(url.host(), strHost);
        }
    }
    // Fully decoded, the path must be a slash and the original name again, with nothing lost to a
    // query or fragment.
    QCOMPARE(QUrl(pManager->pageUrl("a b#?.png")).path(QUrl::FullyDecoded), QStringLiteral("/a b#?.png"));
    QCOMPARE(MUResourceManager::forPageHost(strHost), pManager.get());
    // Another project has a host of its own.
    MUResourceManager other(nullptr);
    // Uses the same folder on purpose: the host belongs to the manager and cannot be derived from
    // the path.
    other.setResourceFolderPath(strFolder);
    QVERIFY(QUrl(other.pageUrl("page.html")).host() != strHost);
    // Outside the folder there is no address.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lies outside the resource folder"));
    QCOMPARE(pManager->pageUrl("../elsewhere.png"), QString());

    // The preview and the export name the files as before.
    QJsonArray jaPreview;
    // This overload fills the array with the fields of a single resource, so index 3 is read
    // directly. The last flag chooses between page addresses and plain file names.
    pManager->serializeToExport(jaPreview, lsResources.at(1), true, false);
    QCOMPARE(jaPreview.at(3).toString(), QString("page.html"));
    QJsonArray jaExport;
    pManager->serializeToExport(jaExport, lsResources.at(1), false, false);
    QCOMPARE(jaExport.at(3).toString(), lsResources.at(1)->getFileName4Export());

    // A closed project's host reaches nothing.
    pManager.reset();
    QCOMPARE(MUResourceManager::forPageHost(strHost), nullptr);
}

// Each row names a file, says what to put at its place on disk and whether it may be opened. To be
// served, a name must belong to a listed resource of a suitable type and be a plain file.
void TestResourceArray::pageFilesAreTheListedPlainFilesOnly_data()
{
    QTest::addColumn<QString>("strName");
    QTest::addColumn<QString>("strMake"); // FILE, OUTSIDE, INSIDE (links there), FOLDER, NONE
    QTest::addColumn<bool>("bServed");
    QTest::newRow("a listed page") << "page.html" << "FILE" << true;
    QTest::newRow("a listed picture") << "pic.png" << "FILE" << true;
    QTest::newRow("a file no resource lists") << "secret.txt" << "FILE" << false;
    QTest::newRow("a missing file") << "page.html" << "NONE" << false;
    QTest::newRow("a link to a file outside") << "page.html" << "OUTSIDE" << false;
    // A link is refused even when its target lies inside the folder; being a link is what counts,
    // not where it leads.
    QTest::newRow("a link to a file inside") << "page.html" << "INSIDE" << false;
    QTest::newRow("a folder") << "pic.png" << "FOLDER" << false;
    // This file is listed and present, so only its type keeps it from being served.
    QTest::newRow("the symbol's file") << "sym.murelsym" << "FILE" << false;
    QTest::newRow("a web-address style sheet's name") << "https://example.org/x.css" << "NONE" << false;
}

// Puts the object from the row in place, asks openPageFile for it, and on success checks content,
// size and type through the returned descriptor.
void TestResourceArray::pageFilesAreTheListedPlainFilesOnly()
{
    QFETCH(QString, strName);
    QFETCH(QString, strMake);
    QFETCH(bool, bServed);
    QTemporaryDir dir;
    const QString strFolder = dir.filePath("show_res");
    QVERIFY(QDir().mkpath(strFolder));
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(strFolder);
    const QList<QPair<MUResource::ResourceType, QString>> lsListed{{MUResource::ResourceHtml, "page.html"},
                                                                   {MUResource::ResourceImage, "pic.png"},
                                                                   {MUResource::ResourceSymbol, "sym.murelsym"}};
    for (const auto &listed : lsListed) {
        auto *pResource = new MUResource;
        pResource->setType(listed.first);
        pResource->setName(listed.second);
        pResource->setFileName(listed.second);
        manager.addResource(pResource);
    }
    auto *pWebCss = new MUOtherResource;
    pWebCss->setType(MUResource::ResourceCss);
    pWebCss->setName("web");
    pWebCss->setFileName("https://example.org/x.css");
    manager.addResource(pWebCss);
    pWebCss->setResourceType(MUOtherResource::CssUrl);

    const QByteArray baContent("<p>the listed file</p>");
    const auto write = [](const QString &strPath, const QByteArray &ba) {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly) && file.write(ba) == ba.size();
    };
    const QString strPath = strFolder + QLatin1Char('/') + strName;
    if (strMake == "FILE") {
        QVERIFY(write(strPath, baContent));
    } else if (strMake == "FOLDER") {
        QVERIFY(QDir().mkpath(strPath));
    } else if (strMake == "OUTSIDE" || strMake == "INSIDE") {
        // The outside target lies beside show_res, the inside one within it. Both hold the same
        // content as a served page, so only the kind of file can cause the refusal.
        const QString strTarget = strMake == "OUTSIDE" ? dir.filePath("outside.html") : strFolder + "/other.html";
        QVERIFY(write(strTarget, baContent));
        QVERIFY(QFile::link(strTarget, strPath));
    }

    // Starts with values that no success can leave, so the checks at the end prove that both were
    // filled in.
    int nType = -1;
    qint64 nSize = -1;
    const int nFd = manager.openPageFile(strName, &nType, &nSize);
    // A negative descriptor means refused. Rows that expect this end here, as there is nothing to
    // read.
    QCOMPARE(nFd >= 0, bServed);
    if (nFd < 0)
        return;
    QFile file;
    // The descriptor belongs to the caller. AutoCloseHandle passes it on to QFile, which closes
    // it; without the flag it would stay open after each served row.
    QVERIFY(file.open(nFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.readAll(), baContent);
    QCOMPARE(nSize, qint64(baContent.size()));
    // The served rows are one page and one picture, so the ending of the name is enough to tell
    // which type to expect.
    QCOMPARE(nType, int(strName.endsWith(".html") ? MUResource::ResourceHtml : MUResource::ResourceImage));
}

MUREL_TEST(TestResourceArray)
#include "tst_resourcearray.moc"
