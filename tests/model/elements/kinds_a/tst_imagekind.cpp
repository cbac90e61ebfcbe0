/*
 * Checks how an image places its picture, keeps its alternative text and finds its resource.
 * Placement is held in a MUImageProperty record as four values with a unit each, and leaves it in
 * the export as the four entries of "ir". Tests reach it directly on a record or through the
 * MUImage accessors, which work on the record of the current or a named layout. The parse tests
 * fill a resource manager first, because the id in the JSON is looked up there.
 */
#include "testregistry.h"
#include "layoutkeys.h"

#include "kindsfixtures.h"
#include "model/elements/muimage.h"
#include "model/elements/muimageproperty.h"

#include <QtTest>

namespace {
} // namespace

class TestImageKind : public QObject
{
    Q_OBJECT
private slots:
    void newImageDefaults();
    void placementExport_data();
    void placementExport();
    void nonBasePlacement_data();
    void nonBasePlacement();
    void recordWithoutPlacementKeys();
    void accessorsWithoutRecord();
    void bgImgData();
    void altTextSavedCopiedExported();
    void altTextPerLayoutExport();
    void parseChoosesResource_data();
    void parseChoosesResource();
    void parseWithoutAnyImageKeepsElement();
};

void TestImageKind::newImageDefaults()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    auto *pImage = qobject_cast<MUImage *>(pElement.data());
    QVERIFY(pImage);
    QCOMPARE(pImage->getType(), MU::ElementImage);
    QVERIFY(pImage->isAspectRatioLocked());
    QVERIFY(qobject_cast<MUImageProperty *>(pImage->getLayoutProperty(kBase)));
    // Percent values are held as fractions, so 1.0 is the full width and is exported as "100%".
    QCOMPARE(pImage->getBgImageW(), 1.0);
    QCOMPARE(pImage->getBgImageUnitW(), MU::UnitPercent);
    QCOMPARE(pImage->getBgImageUnitX(), MU::UnitPx);
    QVERIFY(!pImage->getImageResource());
    QJsonObject joElement;
    pImage->serializeToExport(joElement, true, false);
    // An element without a resource writes -1 and keeps the key.
    QCOMPARE(joElement.value("rs").toInt(), -1);
    QCOMPARE(jsonText(joElement.value("ir")), QByteArray(R"([0,0,"100%","100%"])"));
}

// Only x and width vary; y stays 0 and the height is fixed at 1 px, hence the plain 0 and 1 in
// each result. The unit columns are cast to MU::MeasureUnit, where 0 is px and 1 is percent. A px
// value is written as a number, a percent value as text.
void TestImageKind::placementExport_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("unitX");
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("unitW");
    QTest::addColumn<QByteArray>("ir");
    QTest::newRow("defaults") << 0.0 << 0 << 1.0 << 1 << QByteArray(R"([0,0,"100%",1])");
    // The fraction is multiplied by 100 without losing digits: 0.333333 becomes 33.3333.
    QTest::newRow("six digits") << 0.0 << 0 << 0.333333 << 1 << QByteArray(R"([0,0,"33.3333%",1])");
    QTest::newRow("half") << 0.0 << 0 << 0.5 << 1 << QByteArray(R"([0,0,"50%",1])");
    QTest::newRow("pixels") << 12.5 << 0 << 80.0 << 0 << QByteArray(R"([12.5,0,80,1])");
    QTest::newRow("percent x") << 0.1 << 1 << 80.0 << 0 << QByteArray(R"(["10%",0,80,1])");
}

void TestImageKind::placementExport()
{
    QFETCH(double, x);
    QFETCH(int, unitX);
    QFETCH(double, w);
    QFETCH(int, unitW);
    QFETCH(QByteArray, ir);
    MUImageProperty record;
    record.m_dBgImageX = x;
    record.m_nBgImageUnitX = MU::MeasureUnit(unitX);
    record.m_dBgImageW = w;
    record.m_nBgImageUnitW = MU::MeasureUnit(unitW);
    record.m_nBgImageUnitH = MU::UnitPx; // height 1 in px
    QJsonObject joValues;
    record.serializeToExport(joValues, false, false, MUFontKinds());
    QCOMPARE(jsonText(joValues.value("ir")), ir);
}

// A layout other than the base writes its placement only if it overrides a placement property.
// Opacity is overridden in one row to show that other properties do not bring "ir" along.
void TestImageKind::nonBasePlacement_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<bool>("written");
    QTest::newRow("none") << -1 << false;
    QTest::newRow("opacity") << int(MU::PropOpacity) << false;
    QTest::newRow("background y") << int(MU::PropBackgroundY) << true;
    QTest::newRow("background height") << int(MU::PropBackgroundHeight) << true;
}

void TestImageKind::nonBasePlacement()
{
    QFETCH(int, property);
    QFETCH(bool, written);
    MUImageProperty record;
    if (property >= 0)
        record.setInherit(property, false);
    QJsonObject joValues;
    record.serializeToExport(joValues, false, true, MUFontKinds());
    QCOMPARE(joValues.contains("ir"), written);
    // Overriding a single value writes all four, because the entries are told apart by position
    // alone.
    if (written)
        QCOMPARE(joValues.value("ir").toArray().size(), 4);
}

// Missing keys do not give the values of a new image. That one starts at 100 % of the width, while
// a record read without the keys ends with size 0 in px.
void TestImageKind::recordWithoutPlacementKeys()
{
    MUImageProperty record;
    QVERIFY(record.parse(QJsonObject(), nullptr));
    QCOMPARE(record.m_dBgImageW, 0.0);
    QCOMPARE(record.m_dBgImageH, 0.0);
    QCOMPARE(record.m_nBgImageUnitW, MU::UnitPx);
    QCOMPARE(record.m_nBgImageUnitH, MU::UnitPx);
    QCOMPARE(record.m_dBgImageX, 0.0);
    QCOMPARE(record.m_nBgImageUnitX, MU::UnitPx);
}

// The current layout has no record here. The getters then answer with the values of a new image,
// and what is set is dropped.
void TestImageKind::accessorsWithoutRecord()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    auto *pImage = static_cast<MUImage *>(pElement.data());
    pImage->setCurrentLayoutID(kWide);
    QCOMPARE(pImage->getBgImageW(), 1.0);
    QCOMPARE(pImage->getBgImageUnitW(), MU::UnitPercent);
    QCOMPARE(pImage->getBgImageUnitH(), MU::UnitPercent);
    QCOMPARE(pImage->getAlt(), QString());
    pImage->setBgImageX(40);
    QCOMPARE(pImage->getBgImageX(), 0.0);
    // The 40 must not land in the base record instead.
    QCOMPARE(pImage->getBgImageX(kBase), 0.0);
    // The Qt property also works on the current layout, so this value is dropped as well.
    pImage->setProperty("m_dBgImageW", 0.5);
    QCOMPARE(pImage->getBgImageW(kBase), 1.0);

    pImage->setCurrentLayoutID(kBase);
    // QObject::setProperty returns true only for a property declared in the class, so this also
    // shows that the name is declared and that no dynamic property was made.
    QVERIFY(pImage->setProperty("m_dBgImageW", 0.5));
    QCOMPARE(pImage->getBgImageW(kBase), 0.5);
    QCOMPARE(pImage->property("m_dBgImageW").toDouble(), 0.5);
}

void TestImageKind::bgImgData()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    auto *pImage = static_cast<MUImage *>(pElement.data());
    pImage->setBgImageY(7, kBase);
    QJsonObject joData;
    // A layout without a record adds nothing to the object.
    pImage->getBgImgData(joData, kWide);
    QVERIFY(joData.isEmpty());
    pImage->getBgImgData(joData);
    // A value and a unit for each of x, y, width and height.
    QCOMPARE(joData.size(), 8);
    QCOMPARE(joData.value("bgImgY").toDouble(), 7.0);
    QCOMPARE(joData.value("bgImgWUnit").toInt(), 1);
}

void TestImageKind::altTextSavedCopiedExported()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    auto *pImage = static_cast<MUImage *>(pElement.data());
    // Brackets and quotes show that the text is passed on as it is, without escaping, at each
    // stage below.
    pImage->setAlt(QStringLiteral("A <red> \"logo\""));
    QCOMPARE(pImage->getAlt(), QStringLiteral("A <red> \"logo\""));

    QScopedPointer<MUElement> pCopy(pImage->clone());
    QCOMPARE(static_cast<MUImage *>(pCopy.data())->getAlt(), pImage->getAlt());

    const QJsonObject joProject = projectJson(pImage);
    const QJsonObject joValues = joProject.value("respProps").toArray().at(0).toObject().value("values").toObject();
    QCOMPARE(joValues.value("alt").toString(), pImage->getAlt());

    QScopedPointer<MUElement> pRead(createKind(MU::ElementImage));
    MUResourceManager manager(nullptr);
    // The saved image has no resource. One image in the manager gives parse something to fall back
    // on; parseWithoutAnyImageKeepsElement covers the case with none.
    addResource(manager, MUResource::ResourceImage, 1);
    QVERIFY(pRead->parse(joProject, &manager));
    QCOMPARE(static_cast<MUImage *>(pRead.data())->getAlt(), pImage->getAlt());

    QJsonObject joExport;
    pImage->serializeToExport(joExport, false, false);
    const QJsonObject joBase = joExport.value("rp").toArray().at(0).toArray().at(2).toObject();
    QCOMPARE(joBase.value("alt").toString(), pImage->getAlt());
    QJsonObject joCanvas;
    // With true as the second argument the text stands on the element object itself, with false in
    // the values of the base entry of "rp".
    pImage->serializeToExport(joCanvas, true, false);
    QCOMPARE(joCanvas.value("alt").toString(), pImage->getAlt());
}

// No inherit flag is cleared for the alternative text. A layout exports it when it differs from
// the text of the base layout, even if the layout overrides nothing else.
void TestImageKind::altTextPerLayoutExport()
{
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    auto *pImage = static_cast<MUImage *>(pElement.data());
    pImage->setAlt(QStringLiteral("logo"), kBase);
    // The clone starts with the base text, so the two layouts agree until setAlt changes one.
    QVERIFY(pImage->addLayoutProperty(pImage->getLayoutProperty(kBase)->clone(), kWide));
    QJsonObject joExport;
    pImage->serializeToExport(joExport, false, false);
    // The same text as the base layout, nothing overridden: no entry.
    QCOMPARE(joExport.value("rp").toArray().size(), 1);

    pImage->setAlt(QStringLiteral("logo, small"), kWide);
    // A fresh object makes sure that no key of the previous export is left over.
    joExport = QJsonObject();
    pImage->serializeToExport(joExport, false, false);
    const QJsonArray jaRp = joExport.value("rp").toArray();
    QCOMPARE(jaRp.size(), 2);
    // An entry holds the two numbers of the layout key and then the values, here the text alone.
    QCOMPARE(jsonText(jaRp.at(1)), QByteArray(R"([1,0,{"alt":"logo, small"}])"));
    QCOMPARE(jaRp.at(0).toArray().at(2).toObject().value("alt").toString(), QStringLiteral("logo"));

    // Next to values the layout overrides.
    pImage->setInherit(MU::PropBackgroundX, false, kWide);
    joExport = QJsonObject();
    pImage->serializeToExport(joExport, false, false);
    const QJsonObject joWide = joExport.value("rp").toArray().at(1).toArray().at(2).toObject();
    QVERIFY(joWide.contains("ir"));
    QCOMPARE(joWide.value("alt").toString(), QStringLiteral("logo, small"));
}

// An id that does not lead to an image falls back to image 5, the last image added and not the
// first. The audio resource 6 comes after it, so simply taking the last resource would fail. A
// resourceId of -1 leaves the key out of the JSON.
void TestImageKind::parseChoosesResource_data()
{
    QTest::addColumn<int>("resourceId");
    QTest::addColumn<int>("chosen");
    QTest::newRow("image") << 2 << 2;
    QTest::newRow("video") << 4 << 5;
    QTest::newRow("unknown") << 99 << 5;
    QTest::newRow("missing") << -1 << 5;
}

void TestImageKind::parseChoosesResource()
{
    QFETCH(int, resourceId);
    QFETCH(int, chosen);
    MUResourceManager manager(nullptr);
    addResource(manager, MUResource::ResourceImage, 2);
    addResource(manager, MUResource::ResourceVideo, 4);
    addResource(manager, MUResource::ResourceImage, 5);
    addResource(manager, MUResource::ResourceAudio, 6);
    QJsonObject joElement{{"type", 0}, {"name", "Logo"}};
    if (resourceId >= 0)
        joElement.insert("resourceId", resourceId);
    QScopedPointer<MUElement> pElement(createKind(MU::ElementImage));
    QVERIFY(pElement->parse(joElement, &manager));
    auto *pImage = static_cast<MUImage *>(pElement.data());
    QVERIFY(pImage->getImageResource());
    QCOMPARE(pImage->getImageResource()->getId(), chosen);
    // Whether it was named or chosen as fallback, the resource is counted as used once, and the
    // element remembers that it was counted.
    QCOMPARE(pImage->getImageResource()->getUsageCount(), 1);
    QVERIFY(pImage->isResourceCounted());
    QCOMPARE(pImage->getName(), QStringLiteral("Logo"));
}

// Id 3 exists but is a video, and there is no image to fall back on. The element has to stay in
// its group without a resource, so that its name and place are not lost.
void TestImageKind::parseWithoutAnyImageKeepsElement()
{
    MUResourceManager manager(nullptr);
    MUResource *pVideo = addResource(manager, MUResource::ResourceVideo, 3);
    const QJsonObject joImage{{"type", 0}, {"name", "Lost"}, {"resourceId", 3}};
    const QJsonObject joGroup{{"type", 6}, {"name", "Group"}, {"children", QJsonArray{joImage}}};
    QScopedPointer<MUElement> pGroup(createKind(MU::ElementGroup));
    // This must come before the parse. It also makes the test fail if the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no image resource"));
    QVERIFY(pGroup->parse(joGroup, &manager));
    QCOMPARE(pGroup->getChildren().size(), 1);
    auto *pImage = qobject_cast<MUImage *>(pGroup->getChildren().first());
    QVERIFY(pImage);
    QCOMPARE(pImage->getName(), QStringLiteral("Lost"));
    QVERIFY(!pImage->getImageResource());
    // The video that was turned down must not be left counted as used.
    QCOMPARE(pVideo->getUsageCount(), 0);
    // The id 3 from the JSON is not kept: saving writes -1.
    QCOMPARE(projectJson(pImage).value("resourceId").toInt(), -1);
    QJsonObject joExport;
    pImage->serializeToExport(joExport, false, false);
    QCOMPARE(joExport.value("rs").toInt(), -1);
}

MUREL_TEST(TestImageKind)
#include "tst_imagekind.moc"
