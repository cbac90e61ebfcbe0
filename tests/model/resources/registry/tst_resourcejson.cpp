/*
 * Round trips and malformed input for resource JSON. Each round-trip test fills a resource, lets
 * MUResourceManager::serializeResource write it, has parseResource build a new object from the
 * result, and compares the getters as well as a second serialization with the first. The class of
 * the returned object matters too, since parseResource picks it from the "type" number and hands
 * it back as an MUResource pointer. The remaining tests feed hand-made JSON and separate three
 * outcomes: no object at all, an object with defaults, and an object kept without the refused
 * values, with a warning.
 */
#include "testregistry.h"

#include "model/resources/mediaresource.h"
#include "model/resources/mufontresource.h"
#include "model/resources/mugooglefontinfo.h"
#include "model/resources/muotherresource.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {

using ResourcePtr = std::unique_ptr<MUResource>;

// Starts from an empty object, so the keys a test finds afterwards are exactly those
// serializeResource wrote.
QJsonObject toJson(const MUResource *pResource)
{
    QJsonObject jo;
    MUResourceManager::serializeResource(pResource, jo);
    return jo;
}

// Text that does not parse as a JSON object gives an empty QJsonObject and no error. A typing slip
// in a literal therefore shows up as a missing "type", not as a parse failure.
QJsonObject fromText(const char *pJson)
{
    return QJsonDocument::fromJson(QByteArray(pJson)).object();
}

// A failing QCOMPARE returns from this helper only, so the calling test runs on after it and is
// still reported as failed. Callers must check pRead for null first, because it is dereferenced at
// once.
void compareCommon(const MUResource *pRead, const MUResource *pWritten)
{
    QCOMPARE(pRead->getId(), pWritten->getId());
    QCOMPARE(pRead->getUuid(), pWritten->getUuid());
    QCOMPARE(pRead->getName(), pWritten->getName());
    QCOMPARE(pRead->getType(), pWritten->getType());
    QCOMPARE(pRead->isDeleted(), pWritten->isDeleted());
    QCOMPARE(pRead->getDataSize(), pWritten->getDataSize());
    QCOMPARE(pRead->getFileName(), pWritten->getFileName());
    QCOMPARE(pRead->getHashedFileName(), pWritten->getHashedFileName());
    // typeid on the dereferenced pointers yields the dynamic class. It fails when parseResource
    // returns a plain MUResource for a type that needs a subclass, which the getters above would
    // not reveal.
    QCOMPARE(typeid(*pRead).name(), typeid(*pWritten).name());
}

} // namespace

// Qt Test runs the private slots. One ending in _data fills a table, and the slot of the same name
// then runs once per row. There are no fields, so no test depends on another having run. Q_OBJECT
// in a .cpp file is why the .moc include at the end is needed.
class TestResourceJson : public QObject
{
    Q_OBJECT
private slots:
    void plainKinds_data();
    void plainKinds();
    void media();
    void codeKinds_data();
    void codeKinds();
    void fonts();
    void stops_data();
    void stops();
    void defaults();
    void hostileFileNames_data();
    void hostileFileNames();
    void hostileMediaNames();
    void hostileNumbers();
};

// The numbers are MUResource::ResourceType values as they stand in stored JSON, so renumbering the
// enum breaks these rows. The three types here come back as MUResource itself, not as a subclass.
void TestResourceJson::plainKinds_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strFile");
    QTest::newRow("image") << 0 << "photo.png";
    QTest::newRow("symbol") << 3 << "card.murelsym";
    QTest::newRow("misc") << 8 << "notes.txt";
}

void TestResourceJson::plainKinds()
{
    QFETCH(int, nType);
    QFETCH(QString, strFile);
    MUResource resource;
    resource.setType(MUResource::ResourceType(nType));
    resource.setId(12);
    resource.setName("Mon nom é");
    resource.setFileName(strFile);
    // Larger than 32 bits can hold (4294967295) but below 2^53, so a JSON number, which is a
    // double, still carries it exactly. A detour through int would be caught here.
    resource.setDataSize(123456789012LL);
    resource.setDeleted(true);
    const QJsonObject jo = toJson(&resource);
    // keys() returns the names sorted, hence the alphabetical list. Comparing the whole list also
    // fails on an extra key, not just on a missing one.
    QCOMPARE(QStringList(jo.keys()),
             (QStringList{"dataSize", "deleted", "fileName", "id", "name", "type", "uuid"}));
    QCOMPARE(jo.value("uuid").toString(), resource.getUuid().toString());
    QVERIFY(jo.value("uuid").toString().startsWith('{'));
    QCOMPARE(jo.value("dataSize").toDouble(), 123456789012.0);

    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    QVERIFY(pRead);
    compareCommon(pRead.get(), &resource);
    // Writing the parsed object again catches a value that was lost in reading but has no getter
    // in compareCommon.
    QCOMPARE(toJson(pRead.get()), jo);
    // The underscore depends on the type, so this shows that the parsed object has both its type
    // and its file name when the hashed name is asked for.
    if (nType == MUResource::ResourceSymbol)
        QVERIFY(pRead->getHashedFileName().endsWith('_'));
}

void TestResourceJson::media()
{
    MediaResource video;
    video.setType(MUResource::ResourceVideo);
    video.setId(3);
    video.setName("clip");
    // A media resource holds one file name per format, so the second call adds to the first. The
    // webm name is set first on purpose: the array below must follow the format order, not the
    // order of the calls.
    video.setFileName("clip.webm");
    video.setFileName("clip.mp4");
    video.setSize(QSize(640, 360));
    const QJsonObject jo = toJson(&video);
    QCOMPARE(jo.value("fileNames").toArray(), (QJsonArray{"clip.mp4", "clip.webm"}));
    QCOMPARE(jo.value("mediaW").toInt(), 640);
    QCOMPARE(jo.value("mediaH").toInt(), 360);
    QVERIFY(!jo.contains("fileName"));

    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    // Gives null if parseResource chose another class. The result is only a view; pRead goes on
    // owning the object.
    auto *pMedia = dynamic_cast<MediaResource *>(pRead.get());
    QVERIFY(pMedia);
    QCOMPARE(pMedia->getFileNames(), video.getFileNames());
    QCOMPARE(pMedia->getHashedFileNames(), video.getHashedFileNames());
    QCOMPARE(pMedia->getSize(), QSize(640, 360));
    QCOMPARE(pMedia->getId(), 3);
    QCOMPARE(pMedia->getUuid(), video.getUuid());
    QCOMPARE(toJson(pMedia), jo);

    // Without a valid size a video writes none; audio never does.
    video.setSize(QSize(0, 360));
    QVERIFY(!toJson(&video).contains("mediaW"));
    MediaResource audio;
    audio.setType(MUResource::ResourceAudio);
    audio.setFileName("a.mp3");
    // 5 x 5 would be a valid size, so the missing keys below are due to the audio type and not to
    // the size.
    audio.setSize(QSize(5, 5));
    const QJsonObject joAudio = toJson(&audio);
    QVERIFY(!joAudio.contains("mediaW") && !joAudio.contains("mediaH"));
    QCOMPARE(joAudio.value("fileNames").toArray(), QJsonArray{"a.mp3"});

    // The size is taken only when both values are present and positive.
    QJsonObject joHalf = jo;
    joHalf.remove("mediaH");
    ResourcePtr pHalf(MUResourceManager::parseResource(joHalf));
    QVERIFY(!static_cast<MediaResource *>(pHalf.get())->hasValidSize());
}

// nKind holds MUOtherResource::OtherResourceType values: 0 and 1 are a script file and address, 2
// and 3 the same for style sheets, 4 is an HTML file. The HTML row uses true because that type
// reports itself as included whatever is set.
void TestResourceJson::codeKinds_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<int>("nKind");
    QTest::addColumn<bool>("bInclude");
    QTest::addColumn<QString>("strFile");
    QTest::newRow("js file included") << 5 << 0 << true << "main.js";
    QTest::newRow("js url excluded") << 5 << 1 << false << "https://cdn.example.org/lib.js";
    QTest::newRow("css file excluded") << 6 << 2 << false << "site.css";
    QTest::newRow("css url included") << 6 << 3 << true << "https://example.org/a/b.css";
    QTest::newRow("html") << 7 << 4 << true << "page.html";
}

void TestResourceJson::codeKinds()
{
    QFETCH(int, nType);
    QFETCH(int, nKind);
    QFETCH(bool, bInclude);
    QFETCH(QString, strFile);
    MUOtherResource resource;
    resource.setType(MUResource::ResourceType(nType));
    resource.setResourceType(MUOtherResource::OtherResourceType(nKind));
    resource.setIncludeResource(bInclude);
    resource.setId(2);
    resource.setName("code");
    resource.setFileName(strFile);
    const QJsonObject jo = toJson(&resource);
    QCOMPARE(jo.value("resourceType").toInt(), nKind);
    QCOMPARE(jo.value("fileName").toString(), strFile);
    // Only scripts and style sheets store the flag. An HTML resource has no such key, yet must
    // still read back as included.
    QCOMPARE(jo.contains("includeHeader"), nType != MUResource::ResourceHtml);

    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    auto *pOther = dynamic_cast<MUOtherResource *>(pRead.get());
    QVERIFY(pOther);
    compareCommon(pOther, &resource);
    QCOMPARE(int(pOther->getResourceType()), nKind);
    QCOMPARE(pOther->isIncludeResource(), bInclude);
    // The count of a script or style sheet follows its include flag.
    QCOMPARE(pOther->getUsageCount(), nType == MUResource::ResourceHtml ? 0 : (bInclude ? 1 : 0));
    QCOMPARE(toJson(pOther), jo);
}

void TestResourceJson::fonts()
{
    MUFontResource font;
    font.setType(MUResource::ResourceFont);
    font.setId(9);
    font.setName("Lobster");
    font.setFileName("Lobster-regular.ttf");
    font.setDataSize(4096);
    // The record is a raw pointer that the test never deletes; it is left to the font resource.
    font.m_pGoogleFontInfo = new MUGoogleFontInfo();
    font.m_pGoogleFontInfo->setFamily("Lobster");
    font.m_pGoogleFontInfo->setCategory("display");
    font.m_pGoogleFontInfo->setVariants({"regular"});
    font.m_pGoogleFontInfo->setFiles({{"regular", "https://fonts.example.org/lobster.ttf"}});
    const QJsonObject jo = toJson(&font);
    QVERIFY(jo.value("googlefont").isObject());
    QCOMPARE(jo.value("googlefont").toObject().value("family").toString(), QStringLiteral("Lobster"));

    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    auto *pFont = dynamic_cast<MUFontResource *>(pRead.get());
    // The cast is checked before the member is touched. Without the record the lines below would
    // dereference null.
    QVERIFY(pFont && pFont->m_pGoogleFontInfo);
    compareCommon(pFont, &font);
    QCOMPARE(pFont->m_pGoogleFontInfo->getFamily(), QStringLiteral("Lobster"));
    QCOMPARE(pFont->m_pGoogleFontInfo->getFiles(), font.m_pGoogleFontInfo->getFiles());
    QCOMPARE(toJson(pFont), jo);

    // A font file from disk has no record and writes none.
    MUFontResource plain;
    plain.setType(MUResource::ResourceFont);
    plain.setFileName("mine.otf");
    plain.setId(10);
    const QJsonObject joPlain = toJson(&plain);
    QVERIFY(!joPlain.contains("googlefont"));
    ResourcePtr pPlain(MUResourceManager::parseResource(joPlain));
    QVERIFY(pPlain);
    QVERIFY(!static_cast<MUFontResource *>(pPlain.get())->m_pGoogleFontInfo);
}

// Each row breaks one of the three keys parseResource insists on: type, id and uuid. An id must be
// a JSON number, so the text "4" does not count. An empty uuid stops the reading, while a
// non-empty unreadable one is replaced, as hostileNumbers() shows.
void TestResourceJson::stops_data()
{
    QTest::addColumn<QByteArray>("baJson");
    QTest::newRow("no type") << QByteArray(R"({"id":1,"uuid":"{8b5c2d0e-0000-4000-8000-000000000001}"})");
    QTest::newRow("type -1") << QByteArray(R"({"type":-1,"id":1,"uuid":"{8b5c2d0e-0000-4000-8000-000000000001}"})");
    QTest::newRow("no id") << QByteArray(R"({"type":0,"uuid":"{8b5c2d0e-0000-4000-8000-000000000001}"})");
    QTest::newRow("id text") << QByteArray(R"({"type":0,"id":"4","uuid":"{8b5c2d0e-0000-4000-8000-000000000001}"})");
    QTest::newRow("no uuid") << QByteArray(R"({"type":0,"id":1,"fileName":"a.png"})");
    QTest::newRow("empty uuid") << QByteArray(R"({"type":0,"id":1,"uuid":""})");
}

void TestResourceJson::stops()
{
    QFETCH(QByteArray, baJson);
    ResourcePtr pRead(MUResourceManager::parseResource(fromText(baJson.constData())));
    QVERIFY(!pRead);
}

// Only type, id, uuid and file name are given. A missing include flag must read as false, with a
// count of 0, unlike a newly constructed script or style sheet, which starts out included.
void TestResourceJson::defaults()
{
    ResourcePtr pRead(MUResourceManager::parseResource(
        fromText(R"({"type":5,"id":4,"uuid":"{8b5c2d0e-0000-4000-8000-000000000001}","fileName":"a.js"})")));
    auto *pJs = dynamic_cast<MUOtherResource *>(pRead.get());
    QVERIFY(pJs);
    QCOMPARE(pJs->getResourceType(), MUOtherResource::JsFile);
    QVERIFY(!pJs->isIncludeResource());
    QCOMPARE(pJs->getUsageCount(), 0);
    QVERIFY(pJs->getName().isEmpty());
    QVERIFY(!pJs->isDeleted());
    QCOMPARE(pJs->getDataSize(), qint64(0));
    QCOMPARE(pJs->getUuid(), QUuid("{8b5c2d0e-0000-4000-8000-000000000001}"));

    // Registered as read, joining the include order.
    MUResourceManager manager(nullptr);
    // From here on the manager holds the pointer; release() keeps pRead from deleting the object
    // as well at the end of the test. The lookup by 4 shows that addResource keeps an id that is
    // already set.
    MUResource *pRaw = pRead.release();
    manager.addResource(pRaw);
    QCOMPARE(manager.findResourceById(4), pRaw);
    QCOMPARE(manager.getOrderedJsResources(), (QList<MUResource *>{pRaw}));
}

// Six types times eight names give 48 rows, with the type number in each tag to keep the tags
// distinct. Media type 1 is left to hostileMediaNames(), since its names sit in an array.
void TestResourceJson::hostileFileNames_data()
{
    QTest::addColumn<int>("nType");
    QTest::addColumn<QString>("strFile");
    for (int nType : {0, 3, 4, 5, 7, 8}) {
        const QString strType = QString::number(nType);
        QTest::newRow(qPrintable(strType + " empty")) << nType << QString();
        QTest::newRow(qPrintable(strType + " dot")) << nType << ".";
        QTest::newRow(qPrintable(strType + " dot dot")) << nType << "..";
        QTest::newRow(qPrintable(strType + " up")) << nType << "../../.bashrc";
        QTest::newRow(qPrintable(strType + " absolute")) << nType << "/etc/passwd";
        QTest::newRow(qPrintable(strType + " backslash")) << nType << "..\\x.png";
        // Joined from pieces because a plain literal would end at the NUL. The result has 10
        // characters, while an interface that takes C strings would see only "a.png".
        QTest::newRow(qPrintable(strType + " nul")) << nType << QString("a.png") + QChar(0) + ".txt";
        // Has no separator at all, yet on Windows it names a file on another drive.
        QTest::newRow(qPrintable(strType + " drive")) << nType << "C:x.png";
    }
}

void TestResourceJson::hostileFileNames()
{
    QFETCH(int, nType);
    QFETCH(QString, strFile);
    // Kind 4 goes with type 7, the HTML type; the other rows pass 0.
    QJsonObject jo{{"type", nType}, {"id", 6}, {"uuid", QUuid::createUuid().toString()}, {"name", "kept"},
                   {"fileName", strFile}, {"resourceType", nType == 7 ? 4 : 0}};
    // Must be set before parsing. The test also fails if the announced warning never comes, so
    // this demands the warning as well as hiding it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("file name .* refused"));
    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    // Kept, with a warning, but without a file.
    QVERIFY(pRead);
    QCOMPARE(pRead->getName(), QStringLiteral("kept"));
    QCOMPARE(pRead->getId(), 6);
    QVERIFY(pRead->getFileName().isEmpty());
}

// A refused entry must not end the reading of the array: "ok.ogg" stands between two refused paths
// and is the one name that remains.
void TestResourceJson::hostileMediaNames()
{
    QJsonObject jo{{"type", 1},
                   {"id", 2},
                   {"uuid", QUuid::createUuid().toString()},
                   {"fileNames", QJsonArray{"../x.mp3", "ok.ogg", "/tmp/y.wav", 7}}};
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"\\.\\./x\\.mp3\" refused"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"/tmp/y\\.wav\" refused"));
    // Stems from the entry 7, which is a number and not a string, and is therefore reported as an
    // empty name.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\"\" refused"));
    ResourcePtr pRead(MUResourceManager::parseResource(jo));
    auto *pMedia = dynamic_cast<MediaResource *>(pRead.get());
    QVERIFY(pMedia);
    QCOMPARE(pMedia->getFileNames(), QStringList{"ok.ogg"});
    QVERIFY(!pMedia->hasFormat(MediaResource::FormatMp3));
    QVERIFY(!pMedia->hasFormat(MediaResource::FormatWav));
}

void TestResourceJson::hostileNumbers()
{
    // Sizes that do not fit count as unknown; an unreadable uuid gets a new one.
    for (const char *pSize : {"-5", "1e300", "\"big\""}) {
        const QByteArray baJson = QByteArray(R"({"type":0,"id":1,"uuid":"not-a-uuid","fileName":"a.png","dataSize":)")
                                  + pSize + "}";
        // One call covers one message, so it has to be repeated in every pass of the loop.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("uuid \"not-a-uuid\" unreadable"));
        ResourcePtr pRead(MUResourceManager::parseResource(fromText(baJson.constData())));
        QVERIFY(pRead);
        QCOMPARE(pRead->getDataSize(), qint64(0));
        QVERIFY(!pRead->getUuid().isNull());
    }
    // A kind outside the table falls back to a script file.
    ResourcePtr pOdd(MUResourceManager::parseResource(fromText(
        R"({"type":5,"id":1,"uuid":"{8b5c2d0e-0000-4000-8000-000000000001}","resourceType":99,"fileName":"a.js"})")));
    QCOMPARE(static_cast<MUOtherResource *>(pOdd.get())->getResourceType(), MUOtherResource::JsFile);
}

MUREL_TEST(TestResourceJson)
#include "tst_resourcejson.moc"
