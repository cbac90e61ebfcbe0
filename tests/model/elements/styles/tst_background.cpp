/*
 * Tests the background group of an element: its fill style, solid colour, gradient and image, the
 * compact export array and the saved JSON form. The recurring rule is the usage count: a group
 * adds one to its image resource while it is an attached image fill, and gives it back on a style
 * change, a swap of the image, detachResources() or destruction. Resources belong to a
 * MUResourceManager made in the test, and parse() uses such a manager to turn a saved id back into
 * a resource. Missing or malformed JSON falls back to defaults that partly differ from those of
 * the constructor.
 */
#include "testregistry.h"

#include "model/elements/mubackground.h"
#include "model/resources/muresource.h"
#include "model/resources/muresourcemanager.h"

#include <QPixmapCache>
#include <QtTest>

namespace {
// The manager takes over the new resource, so the tests do not delete what they get back. Type and
// id are set first, so that addResource() sees them complete.
MUResource *addResource(MUResourceManager &manager, MUResource::ResourceType nType, int nId = -1)
{
    auto *pResource = new MUResource();
    pResource->setType(nType);
    pResource->setId(nId);
    manager.addResource(pResource);
    return pResource;
}

QJsonArray exportOf(const MUBackground &background)
{
    QJsonArray ja;
    background.serializeToExport(ja, false);
    return ja;
}

using Stops = QVector<QPair<double, QColor>>;
} // namespace

class TestBackground : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void exportForms_data();
    void exportForms();
    void sortedStops_data();
    void sortedStops();
    void lastStopColor();
    void imageCounting();
    void attachDetach();
    void copyCountsImage();
    void destroyedCopyReleasesCount();
    void resourceMap();
    void imageExportSize();
    void parseDefaults();
    void parseImageLookup_data();
    void parseImageLookup();
    void parseStops();
    void roundTrip();
    void writtenImageId();
    void malformed();
    void qtProperties();
};

void TestBackground::defaults()
{
    MUBackground background(MUBackground::FillNone);
    QCOMPARE(background.getSolidColor(), QColor(74, 134, 232, 255));
    QCOMPARE(background.getGradientStopColors(), (Stops{{0, QColor(0, 0, 0)}, {1, QColor(255, 255, 255)}}));
    QCOMPARE(background.getRadialOriginX(), 0.5);
    QCOMPARE(background.getRadialOriginY(), 0.5);
    QCOMPARE(background.getRadialGradientSizeParam(), MUBackground::FarthestCorner);
    QCOMPARE(background.getRadialGradientShapeType(), MUBackground::ShapeEllipse);
    QCOMPARE(background.getImageFillType(), MUBackground::ImageStretch);
    QVERIFY(!background.getImageResource());
}

void TestBackground::exportForms_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("gradientType");
    QTest::addColumn<QJsonArray>("expected");
    // A stop is written as its position in percent followed by red, green, blue and alpha, so the
    // default stops at 0 and 1 become 0 and 100.
    const QJsonArray jaStops{QJsonArray{0, 0, 0, 0, 255}, QJsonArray{100, 255, 255, 255, 255}};
    QTest::newRow("none") << 0 << 0 << QJsonArray{0};
    QTest::newRow("solid") << 1 << 0 << QJsonArray{1, 74, 134, 232, 255};
    QTest::newRow("linear") << 2 << 0 << QJsonArray{2, 0, 30, jaStops};
    // The origin is written in percent too, 0.25 as 25 and 0.75 as 75. The closing 1 and 3 are the
    // shape and size defaults, which exportForms() leaves untouched.
    QTest::newRow("radial") << 2 << 1 << QJsonArray{2, 1, 25, 75, jaStops, 1, 3};
    // A gradient type outside the known ones ends the array after the type: no angle, no stops.
    QTest::newRow("unknown gradient") << 2 << 5 << QJsonArray{2, 5};
    QTest::newRow("image without resource") << 3 << 0 << QJsonArray{3};
}

void TestBackground::exportForms()
{
    QFETCH(int, style);
    QFETCH(int, gradientType);
    QFETCH(QJsonArray, expected);
    MUBackground background(static_cast<MUBackground::FillStyle>(style));
    background.setGradientType(static_cast<MUBackground::GradientType>(gradientType));
    background.setLinearGradientAngle(30);
    background.setRadialOriginX(0.25);
    background.setRadialOriginY(0.75);
    QCOMPARE(exportOf(background), expected);
}

void TestBackground::sortedStops_data()
{
    QTest::addColumn<Stops>("stops");
    QTest::addColumn<QJsonArray>("expected");
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    // Equal positions do not keep their order: red, green comes out as green, red. This order is
    // part of the expected export, so replacing the sort by a stable one makes the row fail.
    QTest::newRow("two equal positions swap") << Stops{{0.5, red}, {0.5, green}}
                                              << QJsonArray{QJsonArray{50, 0, 255, 0, 255},
                                                            QJsonArray{50, 255, 0, 0, 255}};
    // With three equal positions the first stop moves to the end: red, green, blue becomes green,
    // blue, red.
    QTest::newRow("three equal positions rotate")
        << Stops{{0.2, red}, {0.2, green}, {0.2, blue}}
        << QJsonArray{QJsonArray{20, 0, 255, 0, 255}, QJsonArray{20, 0, 0, 255, 255},
                      QJsonArray{20, 255, 0, 0, 255}};
    QTest::newRow("unsorted") << Stops{{1, blue}, {0, red}, {0.5, green}}
                              << QJsonArray{QJsonArray{0, 255, 0, 0, 255}, QJsonArray{50, 0, 255, 0, 255},
                                            QJsonArray{100, 0, 0, 255, 255}};
    QTest::newRow("none") << Stops{} << QJsonArray{};
}

void TestBackground::sortedStops()
{
    QFETCH(Stops, stops);
    QFETCH(QJsonArray, expected);
    MUBackground background(MUBackground::FillGradient);
    background.setGradientStopColors(stops);
    QCOMPARE(background.getSortedGradientStops(), expected);
    QCOMPARE(background.getGradientStopColors(), stops); // sorting works on a copy
}

void TestBackground::lastStopColor()
{
    MUBackground background(MUBackground::FillGradient);
    // Blue and green share the highest position 1; the one that comes first in the list wins.
    background.setGradientStopColors({{0.2, Qt::red}, {1, Qt::blue}, {1, Qt::green}});
    QCOMPARE(background.getLastGradientStopColor(), QColor(Qt::blue));
    background.setGradientStopColors({});
    QVERIFY(!background.getLastGradientStopColor().isValid());
}

void TestBackground::imageCounting()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage);
    MUResource *pOther = addResource(manager, MUResource::ResourceImage);

    MUBackground background(MUBackground::FillImage);
    background.setImageResource(pImage);
    QCOMPARE(pImage->getUsageCount(), 1);
    // Leaving the image fill releases the count but keeps the resource pointer, so switching back
    // counts it again without a new setImageResource().
    background.setFillStyle(MUBackground::FillSolid);
    QCOMPARE(pImage->getUsageCount(), 0);
    background.setFillStyle(MUBackground::FillImage);
    QCOMPARE(pImage->getUsageCount(), 1);
    background.setFillStyle(MUBackground::FillImage); // same style: nothing
    QCOMPARE(pImage->getUsageCount(), 1);

    // Changing the image while it is shown moves the count.
    background.setImageResource(pOther);
    QCOMPARE(pImage->getUsageCount(), 0);
    QCOMPARE(pOther->getUsageCount(), 1);

    // Not shown: another image counts nothing.
    background.setFillStyle(MUBackground::FillNone);
    QCOMPARE(pOther->getUsageCount(), 0);
    // The resource is remembered here and counted later, when the style turns to image fill;
    // setting null then releases it again.
    background.setImageResource(pImage);
    QCOMPARE(pImage->getUsageCount(), 0);
    QCOMPARE(pOther->getUsageCount(), 0);

    background.setFillStyle(MUBackground::FillImage);
    background.setImageResource(nullptr);
    QCOMPARE(pImage->getUsageCount(), 0);
}

void TestBackground::attachDetach()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage);
    MUBackground background(MUBackground::FillImage);
    background.setImageResource(pImage);
    // Detaching gives back the count and leaves the pointer and the fill style in place, which is
    // why attachResources() can count the image again.
    background.detachResources();
    QCOMPARE(pImage->getUsageCount(), 0);
    background.detachResources(); // nothing counted: nothing to release
    QCOMPARE(pImage->getUsageCount(), 0);
    background.attachResources();
    // The group remembers that it has counted: the second attach must not raise the count to 2.
    background.attachResources();
    QCOMPARE(pImage->getUsageCount(), 1);
    background.setFillStyle(MUBackground::FillSolid);
    background.attachResources(); // not an image fill
    QCOMPARE(pImage->getUsageCount(), 0);
}

void TestBackground::copyCountsImage()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage);
    MUBackground background(MUBackground::FillImage);
    background.setImageResource(pImage);
    background.setImageFillType(MUBackground::ImageTile);
    background.setGradientStopColors({{0.3, Qt::red}});
    background.setSolidColor(Qt::yellow);

    // The copy constructor counts the image for the copy as well, so original and copy hold one
    // each.
    MUBackground *pCopy = new MUBackground(background);
    QCOMPARE(pImage->getUsageCount(), 2);
    QCOMPARE(pCopy->getImageResource(), pImage);
    QCOMPARE(pCopy->getImageFillType(), MUBackground::ImageTile);
    QCOMPARE(pCopy->getSolidColor(), QColor(Qt::yellow));
    pCopy->setGradientStopColors({});
    pCopy->setSolidColor(Qt::black);
    QCOMPARE(background.getGradientStopColors().size(), 1);
    QCOMPARE(background.getSolidColor(), QColor(Qt::yellow));
    // Detaching before the delete must release once, not twice: 2 goes to 1, and the destructor
    // finds nothing left to give back.
    pCopy->detachResources();
    delete pCopy;
    QCOMPARE(pImage->getUsageCount(), 1);

    // A copy of a group that is not an image fill counts nothing.
    background.setFillStyle(MUBackground::FillNone);
    MUBackground copy2(background);
    QCOMPARE(pImage->getUsageCount(), 0);
    QCOMPARE(copy2.getImageResource(), pImage);
}

void TestBackground::destroyedCopyReleasesCount()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage);
    MUBackground background(MUBackground::FillImage);
    background.setImageResource(pImage);
    {
        // Leaving the scope runs the destructor, which has to release the copy's count by itself.
        MUBackground copy(background); // never entered the model, never detached
        QCOMPARE(pImage->getUsageCount(), 2);
    }
    QCOMPARE(pImage->getUsageCount(), 1);

    // The manager goes first, as at the end of a document: the group must
    // not touch the resource it took with it.
    auto *pManager = new MUResourceManager(nullptr);
    MUResource *pGone = addResource(*pManager, MUResource::ResourceImage);
    auto *pLate = new MUBackground(MUBackground::FillImage);
    pLate->setImageResource(pGone);
    // There is no value to compare afterwards; the check is that deleting the group does not
    // access the freed resource.
    delete pManager;
    delete pLate;
}

void TestBackground::resourceMap()
{
    MUResourceManager manager(nullptr);
    MUResource *pOld = addResource(manager, MUResource::ResourceImage);
    MUResource *pNew = addResource(manager, MUResource::ResourceImage);
    MUBackground background(MUBackground::FillImage);
    QMap<MUResource *, MUResource *> map;
    // prepareResourceMap() enters the group's resource with itself as the value, and adds nothing
    // when there is no image. The caller then replaces the values, and updateResourceMap() swaps
    // the resource for the one found under the old key.
    background.prepareResourceMap(map);
    QVERIFY(map.isEmpty());
    background.setImageResource(pOld);
    background.prepareResourceMap(map);
    QCOMPARE(map.value(pOld), pOld);
    map[pOld] = pNew;
    background.updateResourceMap(map);
    QCOMPARE(background.getImageResource(), pNew);
    QCOMPARE(pOld->getUsageCount(), 0);
    QCOMPARE(pNew->getUsageCount(), 1);
}

void TestBackground::imageExportSize()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage, 7);
    MUBackground background(MUBackground::FillImage);
    background.setImageResource(pImage);
    background.setImageFillType(MUBackground::ImageFit);
    // No readable file and nothing cached: the size is 0 x 0.
    QCOMPARE(exportOf(background), (QJsonArray{3, 7, 2, 0, 0}));

    QPixmap pixmap(40, 30);
    pixmap.fill(Qt::red);
    // The size is looked up in the pixmap cache under the UUID of the resource, so a cached 40 x
    // 30 pixmap supplies it without a file.
    QVERIFY(QPixmapCache::insert(pImage->getUuid().toString(), pixmap));
    QCOMPARE(exportOf(background), (QJsonArray{3, 7, 2, 40, 30}));
    // QPixmapCache is shared by the whole application, so the entry is taken out again.
    QPixmapCache::remove(pImage->getUuid().toString());
}

void TestBackground::parseDefaults()
{
    MUBackground background(MUBackground::FillNone);
    background.setSolidColor(Qt::red);
    // An empty object keeps neither the current values nor the constructor defaults: the style
    // becomes solid, the origin 0 instead of 0.5, the shape a circle instead of an ellipse, and
    // the stops are emptied.
    QVERIFY(background.parse(QJsonObject(), nullptr));
    QCOMPARE(background.getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(background.getSolidColor(), clDefaultSolidColor);
    QCOMPARE(background.getRadialOriginX(), 0.0);
    QCOMPARE(background.getRadialOriginY(), 0.0);
    QCOMPARE(background.getRadialGradientShapeType(), MUBackground::ShapeCircle);
    QCOMPARE(background.getRadialGradientSizeParam(), MUBackground::ClosestSide);
    QVERIFY(background.getGradientStopColors().isEmpty());
    QVERIFY(!background.getImageResource());
}

void TestBackground::parseImageLookup_data()
{
    QTest::addColumn<int>("imageId");
    QTest::addColumn<bool>("found");
    QTest::newRow("image") << 1 << true;
    // Id 2 exists, but a match needs the image type as well.
    QTest::newRow("audio is no image") << 2 << false;
    QTest::newRow("unknown id") << 42 << false;
    QTest::newRow("none") << -1 << false;
}

void TestBackground::parseImageLookup()
{
    QFETCH(int, imageId);
    QFETCH(bool, found);
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage, 1);
    addResource(manager, MUResource::ResourceAudio, 2);
    MUBackground background(MUBackground::FillNone);
    background.parse(QJsonObject{{"fillStyle", 3}, {"imageResourceId", imageId}}, &manager);
    QCOMPARE(background.getImageResource(), found ? pImage : nullptr);
    QCOMPARE(pImage->getUsageCount(), found ? 1 : 0);
    // With a resource the array has style, id, fill type, width and height; without one the style
    // stands alone.
    QCOMPARE(exportOf(background).size(), found ? 5 : 1);
    background.detachResources();
}

void TestBackground::parseStops()
{
    MUBackground background(MUBackground::FillGradient);
    // The factors decide how many stops there are: four factors with two colours give four stops.
    // The number -65536 is 0xFFFF0000 as a signed 32-bit ARGB value, opaque red.
    background.parse(QJsonDocument::fromJson(R"({"fillStyle":2,
        "gradientStopFactors":[0, 0.5, 1, "x"],
        "gradientStopColors":[-65536, "blue"]})").object(), nullptr);
    const Stops stops = background.getGradientStopColors();
    QCOMPARE(stops.size(), 4);
    QCOMPARE(stops[0], qMakePair(0.0, QColor(255, 0, 0)));
    // Colours missing or malformed: transparent black.
    QCOMPARE(stops[1], qMakePair(0.5, QColor::fromRgba(0)));
    QCOMPARE(stops[2], qMakePair(1.0, QColor::fromRgba(0)));
    QCOMPARE(stops[3].first, 0.0);
}

void TestBackground::roundTrip()
{
    MUBackground background(MUBackground::FillGradient);
    background.setGradientType(MUBackground::GradientRadial);
    background.setSolidColor(QColor(1, 2, 3, 4));
    background.setLinearGradientAngle(-725);
    // The origins differ from the 0 that parse() uses for a missing key, so a lost key would show
    // up.
    background.setRadialOriginX(0.125);
    background.setRadialOriginY(0.875);
    background.setRadialGradientShapeType(MUBackground::ShapeCircle);
    background.setRadialGradientSizeParam(MUBackground::ClosestCorner);
    background.setImageFillType(MUBackground::ImageFill);
    background.setGradientStopColors({{0.1, QColor(9, 8, 7, 6)}, {0.9, QColor(200, 100, 50)}});
    QJsonObject jo;
    background.serialize(jo);
    QCOMPARE(jo.keys().size(), 12);
    QCOMPARE(jo.value("imageResourceId").toInt(), -1);

    MUBackground read(MUBackground::FillNone);
    read.parse(jo, nullptr);
    QJsonObject jo2;
    read.serialize(jo2);
    QCOMPARE(jo2, jo);
    QCOMPARE(read.getGradientStopColors(), background.getGradientStopColors());
    QCOMPARE(exportOf(read), exportOf(background));
}

void TestBackground::writtenImageId()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage, 5);
    MUBackground counted(MUBackground::FillImage);
    counted.setImageResource(pImage);
    MUBackground notCounted(MUBackground::FillSolid);
    notCounted.setImageResource(pImage);
    pImage->setDeleted(true);

    QJsonObject jo;
    counted.serialize(jo);
    QCOMPARE(jo.value("imageResourceId").toInt(), 5);
    // A deleted resource keeps its id in the output while the group itself counts it. The group
    // that does not count it writes -1, although the other one holds the usage count at 1.
    notCounted.serialize(jo);
    QCOMPARE(jo.value("imageResourceId").toInt(), -1);
    pImage->setDeleted(false);
    // Once the resource is no longer deleted, its id is written even by the group that does not
    // count it.
    notCounted.serialize(jo);
    QCOMPARE(jo.value("imageResourceId").toInt(), 5);
    counted.detachResources();
}

void TestBackground::malformed()
{
    MUResourceManager manager(nullptr);
    MUResource *pImage = addResource(manager, MUResource::ResourceImage, 1);
    MUBackground background(MUBackground::FillNone);
    // 3e9, 3000000000 and 1e10 exceed the int maximum 2147483647 and fall back to defaults.
    // 4294967297 is 2^32 + 1, which cut to 32 bits would give 1, the id of pImage.
    background.parse(QJsonDocument::fromJson(R"({"fillStyle":3e9, "solidColor":3000000000,
        "linearGradientAngle":1e10, "radialOriginX":"0.5", "imageResourceId":4294967297,
        "gradientStopFactors":{"a":1}})").object(), &manager);
    QCOMPARE(background.getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(background.getSolidColor(), clDefaultSolidColor);
    QCOMPARE(background.getLinearGradientAngle(), 0);
    QCOMPARE(background.getRadialOriginX(), 0.0);
    // 4294967297 must not wrap around to id 1.
    QVERIFY(!background.getImageResource());
    QCOMPARE(pImage->getUsageCount(), 0);
    QVERIFY(background.getGradientStopColors().isEmpty());
}

void TestBackground::qtProperties()
{
    MUBackground background(MUBackground::FillSolid);
    // setProperty() returns true just for a declared property whose type fits, so renaming one of
    // these properties fails here.
    QVERIFY(background.setProperty("m_clSolidColor", QColor(Qt::magenta)));
    QVERIFY(background.setProperty("m_nLinearGradientAngle", 90));
    QVERIFY(background.setProperty("m_dRadialOriginX", 0.2));
    QVERIFY(background.setProperty("m_dRadialOriginY", 0.8));
    QCOMPARE(background.getSolidColor(), QColor(Qt::magenta));
    QCOMPARE(background.getLinearGradientAngle(), 90);
    QCOMPARE(background.getRadialOriginX(), 0.2);
    QCOMPARE(background.getRadialOriginY(), 0.8);
}

MUREL_TEST(TestBackground)
#include "tst_background.moc"
