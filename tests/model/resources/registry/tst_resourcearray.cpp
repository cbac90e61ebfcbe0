#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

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

void touch(const QString &strPath)
{
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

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
    void htmlPageOnCanvasIsItsText_data();
    void htmlPageOnCanvasIsItsText();
};

void TestResourceArray::includeOrderRoundTrip()
{
    QTemporaryDir dir;
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    MUResource *pA = addCode(manager, MUResource::ResourceJs, "a", 2);
    MUResource *pB = addCode(manager, MUResource::ResourceJs, "b", 5);
    addCode(manager, MUResource::ResourceCss, "gone", 3, true);
    addCode(manager, MUResource::ResourceCss, "s", 4);
    QVERIFY(manager.setJsCssResourceOrder(pB, 0));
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
    QCOMPARE(namesOf(read.getOrderedJsResources()), (QStringList{"b", "a"}));
    QCOMPARE(read.findResourceById(5)->getName(), QStringLiteral("b"));
    QJsonArray jaAgain;
    read.serialize(jaAgain);
    QCOMPARE(jaAgain, jaResources);
}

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
    joUrl.insert("resourceType", 1);
    const QJsonArray jaResources{entry(0, 1, "here.png"), entry(0, 2, "gone.png"), joVideo, joGoneAudio, joUrl};

    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    QTest::ignoreMessage(QtWarningMsg, "Resource file gone.png is missing");
    QTest::ignoreMessage(QtWarningMsg, "Resource file clip.mp4 is missing");
    QTest::ignoreMessage(QtWarningMsg, "Resource file gone.mp3 is missing");
    QVERIFY(!manager.parse(jaResources, 3));
    QCOMPARE(manager.getIdResourceMap().keys(), (QList<int>{1, 3, 6}));
    auto *pVideo = static_cast<MediaResource *>(manager.findResourceById(3));
    QCOMPARE(pVideo->getFileNames(), QStringList{"clip.webm"});

    // A media resource with no file names at all is dropped without a mark.
    QJsonObject joEmpty = entry(1, 9, QString());
    joEmpty.insert("fileNames", QJsonArray());
    MUResourceManager other(nullptr);
    other.setResourceFolderPath(dir.path());
    QVERIFY(other.parse(QJsonArray{joEmpty, entry(0, 1, "here.png")}, 3));
    QCOMPARE(other.getIdResourceMap().keys(), QList<int>{1});
}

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
    QVERIFY(manager.parse(QJsonArray(), 3));
}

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
    QVERIFY(manager.getAbsTempFilename(pKept, false).isEmpty());
    QVERIFY(manager.loadResouceAsPixmap(pKept).isNull());
}

void TestResourceArray::legacyNames()
{
    QTemporaryDir dir;
    MUResource probe;
    probe.setType(MUResource::ResourceImage);
    probe.setFileName("photo.png");
    touch(dir.filePath(probe.getHashedFileName()));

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

void TestResourceArray::symbols()
{
    QTemporaryDir dir;
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(dir.path());
    {
        QFile file(dir.filePath("bad.murelsym"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not json");
    }
    QVERIFY(manager.parse(QJsonArray{entry(3, 1, "bad.murelsym")}, 3));
    MUResource *pSymbolResource = manager.findResourceById(1);
    QVERIFY(pSymbolResource->getHashedFileName().endsWith('_'));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("symbol data"));
    QVERIFY(!manager.loadAllSymbols());
    QVERIFY(!manager.getSymbolForResource(pSymbolResource));
    QVERIFY(manager.getResourceSymbolMap().isEmpty());

    {
        QFile file(dir.filePath("bad.murelsym"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    QVERIFY(manager.loadAllSymbols());
    MUSymbol *pSymbol = manager.getSymbolForResource(pSymbolResource);
    QVERIFY(pSymbol);
    QCOMPARE(manager.getResourceForSymbol(pSymbol), pSymbolResource);
    QVERIFY(!manager.getResourceForSymbol(nullptr));

    // Asking for the path with the save flag writes the loaded symbol.
    const QString strPath = manager.getAbsTempFilename(pSymbolResource, true);
    QCOMPARE(strPath, dir.filePath("bad.murelsym"));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject joSaved = QJsonDocument::fromJson(file.readAll()).object();
    QVERIFY(joSaved.contains("scenes"));
    // Without a loaded symbol there is nothing to write.
    auto *pOther = new MUResource();
    pOther->setType(MUResource::ResourceSymbol);
    pOther->setFileName("other.murelsym");
    manager.addResource(pOther);
    QVERIFY(manager.getAbsTempFilename(pOther, true).isEmpty());
    QCOMPARE(manager.getAbsTempFilename(pOther, false), dir.filePath("other.murelsym"));
}

// A page inside the editor shows an HTML page resource from its text: a
// frame loaded from the resource folder would tell the page's script where
// the project lies.
void TestResourceArray::htmlPageOnCanvasIsItsText_data()
{
    QTest::addColumn<QByteArray>("baFile");
    QTest::addColumn<QString>("strLinkTo"); // "OUTSIDE" or "INSIDE": the file is a link there
    QTest::addColumn<QString>("strText");
    QTest::newRow("utf-8") << QByteArray("<!DOCTYPE html><p>\xc3\xa9t\xc3\xa9</p>") << QString()
                           << QString::fromUtf8("<!DOCTYPE html><p>\xc3\xa9t\xc3\xa9</p>");
    QTest::newRow("declared charset") << QByteArray("<meta charset=\"iso-8859-1\"><p>\xe9t\xe9</p>") << QString()
                                      << QString::fromUtf8("<meta charset=\"iso-8859-1\"><p>\xc3\xa9t\xc3\xa9</p>");
    QTest::newRow("byte-order mark") << QByteArray("\xff\xfe<\0p\0>\0", 8) << QString() << QString("<p>");
    QTest::newRow("missing file") << QByteArray() << QString() << QString();
    QTest::newRow("link to a file outside") << QByteArray("<p>page</p>") << "OUTSIDE" << QString();
    QTest::newRow("link to a file inside") << QByteArray("<p>page</p>") << "INSIDE" << QString();
}

void TestResourceArray::htmlPageOnCanvasIsItsText()
{
    QFETCH(QByteArray, baFile);
    QFETCH(QString, strLinkTo);
    QFETCH(QString, strText);
    QTemporaryDir dir;
    const QString strFolder = dir.filePath("Private Folder/show_res");
    QVERIFY(QDir().mkpath(strFolder));
    MUResourceManager manager(nullptr);
    manager.setResourceFolderPath(strFolder);
    auto *pPage = new MUResource;
    pPage->setType(MUResource::ResourceHtml);
    pPage->setName("page");
    pPage->setFileName("page.html");
    pPage->setId(7);
    manager.addResource(pPage);
    if (strLinkTo.isEmpty() && !baFile.isEmpty()) {
        QFile file(strFolder + "/page.html");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(baFile);
    } else if (!strLinkTo.isEmpty()) {
        const QString strTarget = strLinkTo == "OUTSIDE" ? dir.filePath("outside.html") : strFolder + "/other.html";
        QFile file(strTarget);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(baFile);
        file.close();
        QVERIFY(QFile::link(strTarget, strFolder + "/page.html"));
        if (strLinkTo == "OUTSIDE")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("lies outside the resource folder"));
    }

    QJsonArray jaCanvas;
    manager.serializeToExport(jaCanvas, pPage, true, true);
    QCOMPARE(jaCanvas.size(), 5);
    QCOMPARE(jaCanvas.at(1).toInt(), int(MUResource::ResourceHtml));
    QCOMPARE(jaCanvas.at(3).toString(), QString());
    QCOMPARE(jaCanvas.at(4).toString(), strText);
    const QByteArray baJson = QJsonDocument(jaCanvas).toJson(QJsonDocument::Compact);
    QVERIFY2(!baJson.contains("Private Folder") && !baJson.contains("show_res") && !baJson.contains("file:"),
             baJson.constData());

    // The preview and the export name the file as before.
    QJsonArray jaPreview;
    manager.serializeToExport(jaPreview, pPage, true, false);
    QCOMPARE(jaPreview.at(3).toString(), QString("page.html"));
    QJsonArray jaExport;
    manager.serializeToExport(jaExport, pPage, false, false);
    QCOMPARE(jaExport.at(3).toString(), pPage->getFileName4Export());
}

MUREL_TEST(TestResourceArray)
#include "tst_resourcearray.moc"
