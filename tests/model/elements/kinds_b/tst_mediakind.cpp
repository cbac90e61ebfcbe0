/*
 * Creates audio and video elements through the element factory and checks their starting values,
 * the keys they write for the runtime, how parsing settles on a resource, and the usage counts
 * they keep on resources. Each function ending in _data fills a table, and Qt Test runs the
 * function of the same stem once per row. The tests share no state: each one that needs resources
 * builds its own manager. Where the element sits in a scoped pointer, it is declared after the
 * manager and so is destroyed first, while its resources still exist.
 */
#include "testregistry.h"

#include "kindsbfixtures.h"
#include "model/elements/muborder.h"
#include "model/elements/mubackground.h"
#include "model/elements/mumedia.h"

#include <QtTest>

using namespace kindsb;

namespace {

// The cast is unchecked, so pass only the audio or video type. The caller owns the element
// returned.
MUMedia *createMedia(MU::ElementType eType)
{
    return static_cast<MUMedia *>(MUElementFactory::createElement(eType));
}

} // namespace

class TestMediaKind : public QObject
{
    Q_OBJECT

private slots:
    void newElement_data();
    void newElement();
    void runtimeKeys_data();
    void runtimeKeys();
    void parseResource_data();
    void parseResource();
    void parseReadingDefaults();
    void roundTrip_data();
    void roundTrip();
    void resourceMapHoldsOnlyMedia();
    void usageCountsReturnToStart();
    void resourceOutlivingElementsAtTeardown();
    void volumeIsAQtProperty();
};

void TestMediaKind::newElement_data()
{
    // The element type travels as int, which QFETCH can read without a metatype registration for
    // MU::ElementType. The same holds for the other tables here.
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("controls");
    QTest::addColumn<bool>("aspectLocked");
    // The two kinds share every other starting value checked below; height, controls and the
    // aspect lock are where they part.
    QTest::newRow("audio") << int(MU::ElementAudio) << 30.0 << true << false;
    QTest::newRow("video") << int(MU::ElementVideo) << 250.0 << false << true;
}

void TestMediaKind::newElement()
{
    QFETCH(int, type);
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementType(type)));
    QVERIFY(pMedia);
    QCOMPARE(int(pMedia->getType()), type);
    QCOMPARE(pMedia->getSizeW(), 460.0);
    // QTEST compares with the column of that name in the current row, so these columns need no
    // QFETCH.
    QTEST(pMedia->getSizeH(), "height");
    QCOMPARE(pMedia->getUnitW(), MU::UnitPx);
    QCOMPARE(pMedia->getBorder()->getWidth(), 0);
    QTEST(pMedia->hasControls(), "controls");
    QTEST(pMedia->isAspectRatioLocked(), "aspectLocked");
    QCOMPARE(pMedia->getVolume(), 1.0);
    QVERIFY(pMedia->isPreload());
    QVERIFY(!pMedia->isAutoplay());
    QVERIFY(!pMedia->isLoop());
    QVERIFY(!pMedia->isInfoLoaded());
    QCOMPARE(pMedia->getDuration(), 0);
    QVERIFY(!pMedia->getMediaResource());
    // A plain element record.
    QCOMPARE(QByteArray(pMedia->getLayoutProperty()->metaObject()->className()), QByteArray("MUElementProperty"));
}

void TestMediaKind::runtimeKeys_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("canvas");
    QTest::addColumn<bool>("events");
    QTest::addColumn<bool>("infoLoaded");
    // QJsonObject keeps its keys sorted, so the expected texts are alphabetical whatever order the
    // element writes them in.
    QTest::addColumn<QByteArray>("expected");
    // Volume 0.35, autoplay on, loop on, controls off, preload off.
    QTest::newRow("export with events") << int(MU::ElementAudio) << false << true << false
                                        << QByteArray("{\"ap\":true,\"ct\":false,\"lo\":true,\"pl\":false,\"rs\":7,\"vol\":35}");
    // Only autoplay gives way when events are off: it was set to true but is written as false,
    // while loop stays true.
    QTest::newRow("export without events") << int(MU::ElementAudio) << false << false << false
                                           << QByteArray("{\"ap\":false,\"ct\":false,\"lo\":true,\"pl\":false,\"rs\":7,\"vol\":35}");
    // The canvas overrides two settings: autoplay is false even with events on, and preload is
    // true although it was set to false.
    QTest::newRow("canvas audio") << int(MU::ElementAudio) << true << true << false
                                  << QByteArray("{\"ap\":false,\"ct\":false,\"lo\":true,\"pl\":true,\"rs\":7,\"vol\":35}");
    // useResourceWH needs three things at once: a video, the canvas, and media info not yet
    // loaded. The canvas audio row and the two rows below each drop one of them, and the key
    // disappears.
    QTest::newRow("canvas video without info")
        << int(MU::ElementVideo) << true << false << false
        << QByteArray("{\"ap\":false,\"ct\":false,\"lo\":true,\"pl\":true,\"rs\":7,\"useResourceWH\":1,\"vol\":35}");
    QTest::newRow("canvas video with info") << int(MU::ElementVideo) << true << false << true
                                            << QByteArray("{\"ap\":false,\"ct\":false,\"lo\":true,\"pl\":true,\"rs\":7,\"vol\":35}");
    QTest::newRow("export video without info")
        << int(MU::ElementVideo) << false << false << false
        << QByteArray("{\"ap\":false,\"ct\":false,\"lo\":true,\"pl\":false,\"rs\":7,\"vol\":35}");
}

void TestMediaKind::runtimeKeys()
{
    QFETCH(int, type);
    QFETCH(bool, canvas);
    QFETCH(bool, events);
    QFETCH(bool, infoLoaded);
    QFETCH(QByteArray, expected);
    MUResourceManager manager(nullptr);
    // The resource is a video even in the audio rows; rs carries just its id, 7.
    MUResource *pResource = addResource(manager, MUResource::ResourceVideo, 7);
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementType(type)));
    pMedia->setMediaResource(pResource);
    pMedia->setVolume(0.35);
    // For audio these four flags are all the opposite of a new element's, so a setter without
    // effect would show up in the export.
    pMedia->setAutoplay(true);
    pMedia->setLoop(true);
    pMedia->setControls(false);
    pMedia->setPreload(false);
    pMedia->setInfoLoaded(infoLoaded);
    QJsonObject joRuntime;
    pMedia->serializeToExport(joRuntime, canvas, events);
    QJsonObject joMedia;
    // Only the media keys are copied, which keeps other keys of the element out of the comparison.
    // An absent key stays absent, so a missing useResourceWH is tested too.
    for (const char *pszKey : {"rs", "vol", "ap", "lo", "ct", "pl", "useResourceWH"}) {
        if (joRuntime.contains(pszKey))
            joMedia.insert(pszKey, joRuntime.value(pszKey));
    }
    QCOMPARE(jsonText(joMedia), expected);
    QCOMPARE(joRuntime.value("vol").toDouble(), 35.0);
}

void TestMediaKind::parseResource_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("resourceId");
    QTest::addColumn<bool>("withAudio");
    QTest::addColumn<int>("expectedId");
    // The resources at hand are image 1, audios 4 and 9, and video 12. An id that names either
    // sort of media is taken as it is, even when it does not match the element's own kind.
    QTest::newRow("audio names a video") << int(MU::ElementAudio) << 12 << true << 12;
    QTest::newRow("video names an audio") << int(MU::ElementVideo) << 4 << true << 4;
    // The fallback looks for the element's own kind and takes the last one, so 9 and not 4.
    QTest::newRow("audio without id takes the last audio") << int(MU::ElementAudio) << -1 << true << 9;
    QTest::newRow("audio naming an image takes the last audio") << int(MU::ElementAudio) << 1 << true << 9;
    QTest::newRow("audio naming nothing takes the last audio") << int(MU::ElementAudio) << 40 << true << 9;
    QTest::newRow("video without id takes the last video") << int(MU::ElementVideo) << -1 << true << 12;
    // With the audios left out, video 12 is still there, but the fallback does not cross over to
    // it. In this table -1 stands for no resource.
    QTest::newRow("audio without any audio keeps no resource") << int(MU::ElementAudio) << -1 << false << -1;
}

void TestMediaKind::parseResource()
{
    QFETCH(int, type);
    QFETCH(int, resourceId);
    QFETCH(bool, withAudio);
    QFETCH(int, expectedId);
    MUResourceManager manager(nullptr);
    addResource(manager, MUResource::ResourceImage, 1);
    if (withAudio) {
        // The ids rise in the order of adding, so the last audio is both the newest and the one
        // with the highest id.
        addResource(manager, MUResource::ResourceAudio, 4);
        addResource(manager, MUResource::ResourceAudio, 9);
    }
    addResource(manager, MUResource::ResourceVideo, 12);

    // Parsing goes through a group, so the child is created from its type in the JSON just as in a
    // nested project.
    MUElement *pParent = MUElementFactory::createElement(MU::ElementGroup);
    QJsonObject joMedia{{"type", type}, {"id", 3}, {"name", "Clip"}, {"resourceId", resourceId}, {"volume", 0.5}};
    QJsonObject joParent{{"type", int(MU::ElementGroup)}, {"children", QJsonArray{joMedia}}};
    // The expected warning must be announced before parse() runs. Qt Test also fails the row if
    // the warning never comes.
    if (expectedId < 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no media resource"));
    QVERIFY(pParent->parse(joParent, &manager));
    // The element is kept even when no media could be found for it.
    QCOMPARE(pParent->getChildren().size(), 1);
    auto *pMedia = qobject_cast<MUMedia *>(pParent->getChildren().first());
    QVERIFY(pMedia);
    QCOMPARE(int(pMedia->getType()), type);
    QCOMPARE(pMedia->getName(), QStringLiteral("Clip"));
    QCOMPARE(pMedia->getVolume(), 0.5);
    QCOMPARE(pMedia->getMediaResource() ? pMedia->getMediaResource()->getId() : -1, expectedId);
    QJsonObject joRuntime;
    pMedia->serializeToExport(joRuntime, false, false);
    // An element without a resource has to write -1 itself: a missing key would read as 0 here and
    // fail.
    QCOMPARE(joRuntime.value("rs").toInt(), expectedId);
    if (MUResource *pResource = pMedia->getMediaResource())
        QCOMPARE(pResource->getUsageCount(), 1);
    // Deleting the group deletes the child, which gives back its count. The manager is still
    // alive, so every resource can be checked, including those the fallback passed over.
    delete pParent;
    for (MUResource *pResource : manager.getIdResourceMap())
        QCOMPARE(pResource->getUsageCount(), 0);
}

void TestMediaKind::parseReadingDefaults()
{
    MUResourceManager manager(nullptr);
    addResource(manager, MUResource::ResourceAudio, 2);
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementAudio));
    // Keys missing from the JSON read as zero or false and do not keep the values of a new
    // element: volume drops from 1.0 to 0.0, and controls and preload turn off.
    QVERIFY(pMedia->parse(QJsonObject{{"resourceId", 2}}, &manager));
    QCOMPARE(pMedia->getVolume(), 0.0);
    QVERIFY(!pMedia->hasControls());
    QVERIFY(!pMedia->isPreload());
    QVERIFY(!pMedia->isAutoplay());
    QVERIFY(!pMedia->isLoop());
    QVERIFY(!pMedia->isInfoLoaded());
    QCOMPARE(pMedia->getDuration(), 0);
}

void TestMediaKind::roundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("audio") << int(MU::ElementAudio);
    QTest::newRow("video") << int(MU::ElementVideo);
}

void TestMediaKind::roundTrip()
{
    QFETCH(int, type);
    MUResourceManager manager(nullptr);
    // This audio is what the fallback would pick for an audio element, so getting id 5 back shows
    // that the stored id was read.
    addResource(manager, MUResource::ResourceAudio, 3);
    MUResource *pVideo = addResource(manager, MUResource::ResourceVideo, 5);
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementType(type)));
    pMedia->setName(QStringLiteral("Clip"));
    pMedia->setMediaResource(pVideo);
    pMedia->setDuration(61500);
    pMedia->setVolume(0.35);
    pMedia->setAutoplay(true);
    pMedia->setLoop(true);
    // The opposite of each kind's starting value: off for audio, on for video.
    pMedia->setControls(type == MU::ElementVideo);
    pMedia->setPreload(false);
    pMedia->setInfoLoaded(true);
    pMedia->addLayoutProperty(pMedia->getLayoutProperty(kBase)->clone(), kWide);
    // Only the wide record changes, to 300 against 460 in the base, so mixing up the two layouts
    // would alter the JSON.
    pMedia->setSizeW(300, kWide);

    const QJsonObject joFirst = projectJson(pMedia.data());
    QCOMPARE(joFirst.value("resourceId").toInt(), 5);
    QCOMPARE(joFirst.value("duration").toInt(), 61500);
    QCOMPARE(joFirst.value("volume").toDouble(), 0.35);
    QCOMPARE(joFirst.value("mediaInfoLoaded").toBool(), true);
    // The qualifier is needed because inside this class the plain name finds the test function
    // itself.
    QCOMPARE(jsonText(kindsb::roundTrip(pMedia.data(), &manager)), jsonText(joFirst));
    QCOMPARE(pVideo->getUsageCount(), 1);
}

void TestMediaKind::resourceMapHoldsOnlyMedia()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage, 1);
    MUResource *pAudio = addResource(manager, MUResource::ResourceAudio, 2);
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementAudio));
    // The background image is a resource as well, but the map must not list it.
    pMedia->getBackground()->setFillStyle(MUBackground::FillImage);
    pMedia->getBackground()->setImageResource(pImage);
    pMedia->setMediaResource(pAudio);
    QMap<MUResource *, MUResource *> mapResources;
    pMedia->prepareResourceMap(mapResources);
    QCOMPARE(mapResources.keys(), QList<MUResource *>{pAudio});

    MUResource *pOther = addResource(manager, MUResource::ResourceAudio, 3);
    // The key is the old resource and the value its replacement; updating the element must move
    // the usage count along with the pointer.
    mapResources[pAudio] = pOther;
    pMedia->updateResourceMap(mapResources);
    QCOMPARE(pMedia->getMediaResource(), pOther);
    QCOMPARE(pAudio->getUsageCount(), 0);
    QCOMPARE(pOther->getUsageCount(), 1);
}

void TestMediaKind::usageCountsReturnToStart()
{
    MUResourceManager manager(nullptr);
    MUResource *pAudio = addResource(manager, MUResource::ResourceAudio, 1);
    MUResource *pVideo = addResource(manager, MUResource::ResourceVideo, 2);
    const QList<int> lsStart = usageCounts(manager);

    MUMedia *pMedia = createMedia(MU::ElementVideo);
    pMedia->setMediaResource(pAudio);
    // Setting a second resource releases the first, so the audio falls back to 0.
    pMedia->setMediaResource(pVideo);
    QCOMPARE(pAudio->getUsageCount(), 0);
    QCOMPARE(pVideo->getUsageCount(), 1);

    MUElement *pClone = pMedia->clone();
    QCOMPARE(pVideo->getUsageCount(), 2);
    QVERIFY(static_cast<MUMedia *>(pClone)->isResourceCounted());

    // Detaching twice releases once; attaching twice counts once.
    pClone->detachResources();
    pClone->detachResources();
    QCOMPARE(pVideo->getUsageCount(), 1);
    pClone->attachResources();
    pClone->attachResources();
    QCOMPARE(pVideo->getUsageCount(), 2);

    delete pClone;
    QCOMPARE(pVideo->getUsageCount(), 1);
    // Detaching already gave the count back, so the deletion that follows must not release it
    // again.
    pMedia->detachResources();
    delete pMedia;
    QCOMPARE(usageCounts(manager), lsStart);
}

void TestMediaKind::resourceOutlivingElementsAtTeardown()
{
    // A document deletes its resources before its elements: the element
    // must not touch a resource that is gone.
    auto *pManager = new MUResourceManager(nullptr);
    MUResource *pAudio = addResource(*pManager, MUResource::ResourceAudio, 1);
    MUMedia *pMedia = createMedia(MU::ElementAudio);
    pMedia->setMediaResource(pAudio);
    MUElement *pClone = pMedia->clone();
    // No check follows, since the resource is gone: the test passes if both deletions run through
    // without reading it.
    delete pManager;
    delete pClone;
    delete pMedia;
}

void TestMediaKind::volumeIsAQtProperty()
{
    QScopedPointer<MUMedia> pMedia(createMedia(MU::ElementAudio));
    // setProperty() returns true only for a property declared with Q_PROPERTY; an undeclared name
    // would become a dynamic property and return false.
    QVERIFY(pMedia->setProperty("m_dVolume", 0.25));
    QCOMPARE(pMedia->getVolume(), 0.25);
    QCOMPARE(pMedia->property("m_dVolume").toDouble(), 0.25);
}

// The .moc include has to come after the class, because the generated code for a Q_OBJECT class in
// a .cpp file needs its definition.
MUREL_TEST(TestMediaKind)
#include "tst_mediakind.moc"
