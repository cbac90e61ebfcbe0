/*
 * Checks the element property record: defaults, inherit flags, cloning, the 3D test, project JSON
 * and export. The record combines plain public fields, five style groups held by pointer, and a
 * map of inherit flags in which a missing number means inherited. Export works in two channels: it
 * fills an object under short keys and returns a list of keys that were left out because their
 * value is the default. With the inherit test switched on, properties that are inherited appear in
 * neither. fillRecord supplies the populated record that the cloning, reading and round-trip tests
 * start from.
 */
#include "testregistry.h"

#include "model/elements/mubackground.h"
#include "model/elements/muborder.h"
#include "model/elements/muclip.h"
#include "model/elements/muelementproperty.h"
#include "model/elements/mufiltereffect.h"
#include "model/elements/mushadow.h"

#include <QtTest>
#include <cmath>
#include <limits>

using InheritMap = QMap<int, bool>;
using KeyList = QList<QString>;

namespace {
// The inherit flags are written too, so two equal results also mean equal sets of flags switched
// off.
QJsonObject projectOf(const MUElementProperty &record)
{
    QJsonObject jo;
    record.serialize(jo);
    return jo;
}

// Text that is not valid JSON gives an empty object, and parse then reads plain defaults, so a
// typo in a test string shows up as default values.
QJsonObject fromJson(const char *szJson)
{
    return QJsonDocument::fromJson(QByteArray(szJson)).object();
}

// A record with a non-default value in every field and group.
void fillRecord(MUElementProperty &record)
{
    record.m_nCoordinateType = MU::BottomRight;
    record.m_dSizeW = 0.75;
    record.m_dSizeH = 1.2;
    record.m_nUnitW = MU::UnitPercent;
    record.m_nUnitH = MU::UnitAuto;
    record.m_dPositionX = 12.5;
    record.m_dPositionY = 0.1;
    record.m_nUnitX = MU::UnitPx;
    record.m_nUnitY = MU::UnitPercent;
    record.m_dOpacity = 0.33;
    record.m_dOriginRatioX = 0.1;
    record.m_dOriginRatioY = 0.9;
    record.m_dOriginZ = 4;
    record.m_dTranslateX = 1;
    record.m_dTranslateY = 2;
    record.m_dTranslateZ = 3;
    record.m_dScaleX = 1.5;
    record.m_dScaleY = 0.5;
    record.m_dScaleZ = 2;
    record.m_dSkewX = 10;
    record.m_dSkewY = -10;
    record.m_dRotateX = 15;
    record.m_dRotateY = 25;
    record.m_dRotateZ = 35;
    record.m_nOverFlowType = MU::OverflowScroll;
    record.m_nDisplay = 0;
    record.m_strValueCursor = QStringLiteral("pointer");
    record.m_strTitle = QStringLiteral("Title");
    record.m_nTabIndex = 3;
    record.m_strClassName = QStringLiteral("box");
    // The groups are used through their pointers and must exist already; defaults() checks that a
    // new record has all five.
    record.m_pBorder->setStyle(MUBorder::BorderSolid);
    record.m_pBorder->setColor(QColor(1, 2, 3));
    record.m_pBackground->setFillStyle(MUBackground::FillSolid);
    record.m_pBackground->setSolidColor(QColor(9, 9, 9));
    record.m_pShadow->setStyle(MUShadow::ShadowDrop);
    record.m_pFilter->setBlur(2);
    record.m_pClip->setStyle(MUClip::ClipCircle);
    // 0 and 96 are the two ends of the range that setInherits(false) covers. The map is assigned
    // directly, without going through the setters.
    record.m_mapInherits = {{0, false}, {16, false}, {96, false}};
}
} // namespace

class TestElementProperty : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void inheritOperations();
    void setInheritsAll();
    void addInherits();
    void cloneIsIndependent();
    void preserved3D_data();
    void preserved3D();

    void readEmptyObject();
    void roundTrip();
    void rotateKeys_data();
    void rotateKeys();
    void transform2d();
    void inheritArray();
    void malformedJson();

    void exportDefaultBase();
    void exportBox_data();
    void exportBox();
    void exportTransform_data();
    void exportTransform();
    void exportSingleValues_data();
    void exportSingleValues();
    void exportInheritTest();
    void exportCanvas();
};

void TestElementProperty::defaults()
{
    MUElementProperty record;
    QCOMPARE(record.m_dPositionX, 300.0);
    QCOMPARE(record.m_dSizeW, 256.0);
    QCOMPARE(record.m_dSizeH, 128.0);
    QCOMPARE(record.m_strValueCursor, QStringLiteral("auto"));
    // -2 stands for no tab index: export leaves it out, while -1 is written as a real value.
    QCOMPARE(record.m_nTabIndex, -2);
    QVERIFY(record.m_pBorder && record.m_pBackground && record.m_pShadow && record.m_pFilter && record.m_pClip);
    QCOMPARE(record.m_pBackground->getFillStyle(), MUBackground::FillNone);
    // The getter returns the record's own group, so changes made through it reach the record.
    QCOMPARE(record.getBorder(), record.m_pBorder);
    QCOMPARE(record.getClip(), record.m_pClip);
    // The group has no QObject parent, so Qt's parent and child deletion does not take care of it.
    QVERIFY(record.m_pBorder->parent() == nullptr);
}

void TestElementProperty::inheritOperations()
{
    MUElementProperty record;
    // A new record has no entries, and a number without an entry counts as inherited, even 97 to
    // 100, which lie beyond the flag range.
    for (int n = 0; n <= 100; ++n)
        QVERIFY(record.isInherit(n));
    QVERIFY(record.isInheritAll());

    // setInherit returns the state before the call: true at first, because the entry was missing,
    // then false. Setting true again removes the entry instead of storing it, which leaves the map
    // empty.
    QCOMPARE(record.setInherit(16, false), true);
    QVERIFY(!record.isInherit(16));
    QVERIFY(!record.isInheritAll());
    QCOMPARE(record.setInherit(16, true), false);
    QVERIFY(record.getInherits().isEmpty());

    // setInherits replaces the whole map and returns the old one. It stores a true entry as given:
    // flag 5 still counts as inherited, but its mere presence makes isInheritAll false.
    QCOMPARE(record.setInherits(InheritMap{{5, true}}), InheritMap());
    QVERIFY(record.isInherit(5));
    QVERIFY(!record.isInheritAll());

    InheritMap map;
    // Unlike setInherit, this static helper keeps an explicit true entry, so the map ends as {3:
    // true} and not empty.
    MUElementProperty::updateInherit(map, 3, false);
    MUElementProperty::updateInherit(map, 3, true);
    QCOMPARE(map, (InheritMap{{3, true}}));
}

void TestElementProperty::setInheritsAll()
{
    MUElementProperty record;
    record.setInherit(5, false);
    // The bool overload writes false for 0 to 96, which makes 97 entries, and returns the earlier
    // map. Number 97 gets no entry and so stays inherited.
    QCOMPARE(record.setInherits(false), (InheritMap{{5, false}}));
    QCOMPARE(record.getInherits().size(), 97);
    QVERIFY(!record.isInherit(0));
    QVERIFY(!record.isInherit(96));
    QVERIFY(record.isInherit(97));
    // Passing true empties the map; the 97 false entries come back as the previous state.
    const InheritMap mapPrevious = record.setInherits(true);
    QCOMPARE(mapPrevious.size(), 97);
    QVERIFY(record.isInheritAll());
}

void TestElementProperty::addInherits()
{
    MUElementProperty record;
    record.setInherits(InheritMap{{17, false}, {40, false}});
    // addInherits merges instead of replacing. The result holds the old state of just the numbers
    // passed in: 16 had no entry and is returned as true, 17 was false. In the record 16 is added,
    // 17 is dropped and 40 is untouched.
    const InheritMap mapPrevious = record.addInherits(InheritMap{{16, false}, {17, true}});
    QCOMPARE(mapPrevious, (InheritMap{{16, true}, {17, false}}));
    QCOMPARE(record.getInherits(), (InheritMap{{16, false}, {40, false}}));
    // Applying the previous flags undoes the change.
    record.addInherits(mapPrevious);
    QCOMPARE(record.getInherits(), (InheritMap{{17, false}, {40, false}}));
}

void TestElementProperty::cloneIsIndependent()
{
    MUElementProperty record;
    fillRecord(record);
    // clone() hands over a raw pointer that the caller must delete; the scoped pointer does so
    // even when a check leaves the test early.
    QScopedPointer<MUElementProperty> pClone(record.clone());
    QCOMPARE(projectOf(*pClone), projectOf(record));
    QCOMPARE(pClone->getInherits(), record.getInherits());
    // Equal content is not enough. If a group pointer were shared, editing the clone would change
    // the original as well, which the edits below test field by field.
    QVERIFY(pClone->m_pBorder != record.m_pBorder);
    QVERIFY(pClone->m_pBackground != record.m_pBackground);
    QVERIFY(pClone->m_pShadow != record.m_pShadow);
    QVERIFY(pClone->m_pFilter != record.m_pFilter);
    QVERIFY(pClone->m_pClip != record.m_pClip);

    pClone->m_pBorder->setColor(Qt::red);
    pClone->m_pClip->setRectTop(50);
    pClone->m_pFilter->setHue(1);
    pClone->m_pShadow->setAngle(2);
    pClone->m_pBackground->setSolidColor(Qt::green);
    pClone->setInherit(0, true);
    pClone->m_strTitle = QStringLiteral("other");
    QCOMPARE(record.m_pBorder->getColor(), QColor(1, 2, 3));
    // fillRecord sets the clip style, the filter blur and the shadow style but not the inset, hue
    // or angle, so 0, 0 and 45 are the defaults of those groups.
    QCOMPARE(record.m_pClip->getRectTop(), 0.0);
    QCOMPARE(record.m_pFilter->getHue(), 0);
    QCOMPARE(record.m_pShadow->getAngle(), 45);
    QCOMPARE(record.m_pBackground->getSolidColor(), QColor(9, 9, 9));
    QVERIFY(!record.isInherit(0));
    QCOMPARE(record.m_strTitle, QStringLiteral("Title"));
}

void TestElementProperty::preserved3D_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("new record") << "" << 0.0 << false;
    QTest::newRow("scale z 0.5") << "scaleZ" << 0.5 << true;
    // Rotation about z stays within the plane, so it does not count as 3D, while rotation about x
    // or y does.
    QTest::newRow("rotate z 45") << "rotateZ" << 45.0 << false;
    QTest::newRow("origin z") << "originZ" << 1.0 << true;
    QTest::newRow("translate z") << "translateZ" << -1.0 << true;
    QTest::newRow("rotate x") << "rotateX" << 10.0 << true;
    QTest::newRow("rotate y") << "rotateY" << 10.0 << true;
    // NaN is unequal to everything, so a test for "not 0" reports 3D, whereas a test for "above or
    // below 0" would not.
    QTest::newRow("rotate y NaN") << "rotateY" << std::numeric_limits<double>::quiet_NaN() << true;
    QTest::newRow("translate x") << "translateX" << 10.0 << false;
}

void TestElementProperty::preserved3D()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, expected);
    MUElementProperty record;
    // The map lets a table row pick a field by name. The pointers go into the local record and are
    // valid as long as it lives.
    QMap<QString, double *> fields{{"scaleZ", &record.m_dScaleZ},         {"rotateZ", &record.m_dRotateZ},
                                   {"originZ", &record.m_dOriginZ},       {"translateZ", &record.m_dTranslateZ},
                                   {"rotateX", &record.m_dRotateX},       {"rotateY", &record.m_dRotateY},
                                   {"translateX", &record.m_dTranslateX}};
    // An empty name means no change. Any other name must be in the map, because value() returns a
    // null pointer for an unknown key and the next line writes through it.
    if (!field.isEmpty())
        *fields.value(field) = value;
    QCOMPARE(record.isPreserved3D(), expected);
}

void TestElementProperty::readEmptyObject()
{
    MUElementProperty record;
    // Filling the record first shows that parse resets fields whose keys are missing instead of
    // leaving them alone.
    fillRecord(record);
    QVERIFY(record.parse(QJsonObject(), nullptr));
    // Defaults for reading differ from those of a new record: position 0 instead of 300, and size
    // 100 by 50 instead of 256 by 128. Changing one set must not change the other.
    QCOMPARE(record.m_dPositionX, 0.0);
    QCOMPARE(record.m_dPositionY, 0.0);
    QCOMPARE(record.m_dSizeW, 100.0);
    QCOMPARE(record.m_dSizeH, 50.0);
    QCOMPARE(record.m_nCoordinateType, MU::TopLeft);
    QCOMPARE(record.m_nUnitW, MU::UnitPx);
    QCOMPARE(record.m_nUnitY, MU::UnitPx);
    QCOMPARE(record.m_dOpacity, 1.0);
    QCOMPARE(record.m_dOriginRatioX, 0.5);
    QCOMPARE(record.m_dOriginRatioY, 0.5);
    QCOMPARE(record.m_dOriginZ, 0.0);
    QCOMPARE(record.m_dTranslateX, 0.0);
    QCOMPARE(record.m_dScaleX, 1.0);
    QCOMPARE(record.m_dScaleZ, 1.0);
    QCOMPARE(record.m_dSkewY, 0.0);
    QCOMPARE(record.m_dRotateZ, 0.0);
    QCOMPARE(record.m_nOverFlowType, MU::OverflowVisible);
    QCOMPARE(record.m_nDisplay, 1);
    QCOMPARE(record.m_nTabIndex, -2);
    QCOMPARE(record.m_strValueCursor, QStringLiteral("auto"));
    QVERIFY(record.m_strTitle.isEmpty());
    QVERIFY(record.m_strClassName.isEmpty());
    QVERIFY(record.getInherits().isEmpty());
    // Groups read from empty objects.
    QCOMPARE(record.m_pBorder->getWidth(), 0);
    // An empty background object reads as a solid fill, although a new record has no fill.
    QCOMPARE(record.m_pBackground->getFillStyle(), MUBackground::FillSolid);
    QCOMPARE(record.m_pShadow->getStyle(), MUShadow::ShadowNone);
    QCOMPARE(record.m_pFilter->getBlur(), 0);
    QCOMPARE(record.m_pClip->getStyle(), MUClip::ClipNone);
}

void TestElementProperty::roundTrip()
{
    MUElementProperty record;
    fillRecord(record);
    const QJsonObject jo = projectOf(record);
    // Both lists are sorted before the comparison, so the order used here does not matter.
    const QStringList lsKeys{"path",   "transform", "opacity", "overflow", "display", "tabIndex",
                             "valueCursor", "title", "border", "background", "shadow", "filter",
                             "clip",  "className", "inherit"};
    QStringList lsWritten = jo.keys();
    lsWritten.sort();
    QStringList lsExpected = lsKeys;
    lsExpected.sort();
    QCOMPARE(lsWritten, lsExpected);
    // Fourteen keys match the fourteen transform fields: three each for origin, translate, scale
    // and rotate, and two for skew.
    QCOMPARE(jo.value("transform").toObject().keys().size(), 14);
    // The z rotation is written under "rotate"; reading accepts that key as well as "rotateZ".
    QCOMPARE(jo.value("transform").toObject().value("rotate").toDouble(), 35.0);
    // Two sizes, two positions, their four units and the coordinate type.
    QCOMPARE(jo.value("path").toObject().keys().size(), 9);
    // The project form lists just the numbers whose flag is false, in ascending order because a
    // QMap iterates by key.
    QCOMPARE(jo.value("inherit").toArray(), (QJsonArray{0, 16, 96}));

    // Also through text, as a project file would carry it.
    const QJsonObject joText = QJsonDocument::fromJson(QJsonDocument(jo).toJson()).object();
    MUElementProperty read;
    QVERIFY(read.parse(joText, nullptr));
    QCOMPARE(projectOf(read), jo);
    QCOMPARE(read.getInherits(), record.getInherits());
    QCOMPARE(read.m_dPositionY, 0.1);
    QCOMPARE(read.m_dOpacity, 0.33);
    QCOMPARE(read.m_nOverFlowType, MU::OverflowScroll);
    QCOMPARE(read.m_pBorder->getColor(), QColor(1, 2, 3));

    // Exporting both records checks that the restored one also behaves the same, in the object and
    // in the returned key list.
    QJsonObject joExportA, joExportB;
    QCOMPARE(read.serializeToExport(joExportA, false, false, MUFontKinds()),
             record.serializeToExport(joExportB, false, false, MUFontKinds()));
    QCOMPARE(joExportA, joExportB);
}

void TestElementProperty::rotateKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("rotate");
    // When both keys are present "rotateZ" is used, so the result is 30 and not 10.
    QTest::newRow("rotateZ wins") << QByteArray(R"({"transform":{"rotateZ":30,"rotate":10}})") << 30.0;
    QTest::newRow("rotate only") << QByteArray(R"({"transform":{"rotate":10}})") << 10.0;
    QTest::newRow("neither") << QByteArray(R"({"transform":{}})") << 0.0;
}

void TestElementProperty::rotateKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(double, rotate);
    MUElementProperty record;
    record.parse(QJsonDocument::fromJson(json).object(), nullptr);
    QCOMPARE(record.m_dRotateZ, rotate);
}

void TestElementProperty::transform2d()
{
    MUElementProperty record;
    record.parse(fromJson(R"({"transform2d":{"scaleX":2,"originX":0.1}})"), nullptr);
    QCOMPARE(record.m_dScaleX, 2.0);
    QCOMPARE(record.m_dOriginRatioX, 0.1);
    // "transform2d" is a fallback for a missing "transform"; the two are not merged. With both
    // present, scaleX comes from neither block and returns to 1 instead of taking the 2.
    record.parse(fromJson(R"({"transform":{"scaleY":3},"transform2d":{"scaleX":2}})"), nullptr);
    QCOMPARE(record.m_dScaleX, 1.0);
    QCOMPARE(record.m_dScaleY, 3.0);
}

void TestElementProperty::inheritArray()
{
    MUElementProperty record;
    // 5 and 16 survive, and the repeated 16 collapses into one entry. 97 and -1 are out of range,
    // and the string, the fraction and 3e9 are no ints. -4294967291 would become 5 if it were cut
    // to 32 bits.
    record.parse(fromJson(R"({"inherit":[5, 16, 16, 97, -1, "x", 2.5, 3e9, -4294967291]})"), nullptr);
    QCOMPARE(record.getInherits(), (InheritMap{{5, false}, {16, false}}));

    QJsonArray jaOut;
    // Entries that are true are skipped, so 45 is not written.
    MUElementProperty::serializeInherit(InheritMap{{16, false}, {17, false}, {45, true}}, jaOut);
    QCOMPARE(jaOut, (QJsonArray{16, 17}));
}

void TestElementProperty::malformedJson()
{
    MUElementProperty record;
    // Whole blocks have the wrong type here as well as single values: an array for "path", a
    // string for "transform" and an object for "inherit". Each is treated as if it were missing.
    // "display" expects a number, so true falls back to the default 1.
    record.parse(fromJson(R"({"path":[1,2], "opacity":"0.5", "overflow":3e9, "display":true,
        "tabIndex":1e100, "valueCursor":5, "title":{"a":1}, "className":null,
        "border":"x", "background":7, "transform":"bad", "inherit":{"5":1}})"),
                 nullptr);
    QCOMPARE(record.m_dPositionX, 0.0);
    QCOMPARE(record.m_dSizeW, 100.0);
    QCOMPARE(record.m_dOpacity, 1.0);
    QCOMPARE(record.m_nOverFlowType, MU::OverflowVisible);
    QCOMPARE(record.m_nDisplay, 1);
    QCOMPARE(record.m_nTabIndex, -2);
    QCOMPARE(record.m_strValueCursor, QStringLiteral("auto"));
    QVERIFY(record.m_strTitle.isEmpty());
    QVERIFY(record.m_strClassName.isEmpty());
    QCOMPARE(record.m_dScaleX, 1.0);
    QCOMPARE(record.m_pBackground->getFillStyle(), MUBackground::FillSolid);
    QVERIFY(record.getInherits().isEmpty());

    // Units and anchors beyond their enumerations take the default.
    record.parse(fromJson(R"({"path":{"unitW":9,"unitX":-1,"coordinateType":4294967296,"unitH":2}})"), nullptr);
    // A bad entry does not spoil its neighbours: unitW and unitX fall back to px, while the valid
    // unitH of 2 is read from the same block.
    QCOMPARE(record.m_nUnitW, MU::UnitPx);
    QCOMPARE(record.m_nUnitX, MU::UnitPx);
    QCOMPARE(record.m_nCoordinateType, MU::TopLeft);
    QCOMPARE(record.m_nUnitH, MU::UnitAuto);
}

void TestElementProperty::exportDefaultBase()
{
    MUElementProperty record;
    QJsonObject jo;
    const KeyList lsReset = record.serializeToExport(jo, false, false, MUFontKinds());
    // The keys "r", "f" and "fe" are written even for a record at its defaults; the other keys are
    // left out and returned in the list.
    const QJsonObject joExpected{{"r", QJsonArray{300, 300, 256, 128, 0}},
                                 {"f", QJsonArray{0}},
                                 {"fe", QJsonArray{0, 0, 100, 100, 100, 0, 0, 0}}};
    QCOMPARE(jo, joExpected);
    // The lists are compared element by element, so the order in which export visits the keys is
    // fixed by this check.
    QCOMPARE(lsReset, (KeyList{"t", "l", "sh", "wc", "o", "of", "d", "cl", "tb", "c", "tl"}));
}

void TestElementProperty::exportBox_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("unitW");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("unitX");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("width percent") << 0.5 << 1 << 300.0 << 0
                                   << QJsonArray{300, 300, QStringLiteral("50%"), 128, 0};
    // An auto size is scaled like a percentage but ends in "a": 1.2 becomes "120a".
    QTest::newRow("width auto") << 1.2 << 2 << 300.0 << 0 << QJsonArray{300, 300, QStringLiteral("120a"), 128, 0};
    QTest::newRow("position px fraction") << 256.0 << 0 << 12.5 << 0 << QJsonArray{12.5, 300, 256, 128, 0};
    // 1.0 / 3 avoids integer division, which would give 0. The result is cut to six significant
    // digits, "33.3333%".
    QTest::newRow("position third percent") << 256.0 << 0 << 1.0 / 3 << 1
                                            << QJsonArray{QStringLiteral("33.3333%"), 300, 256, 128, 0};
}

void TestElementProperty::exportBox()
{
    QFETCH(double, w);
    QFETCH(int, unitW);
    QFETCH(double, x);
    QFETCH(int, unitX);
    QFETCH(QJsonArray, expected);
    MUElementProperty record;
    record.m_dSizeW = w;
    record.m_nUnitW = static_cast<MU::MeasureUnit>(unitW);
    record.m_dPositionX = x;
    record.m_nUnitX = static_cast<MU::MeasureUnit>(unitX);
    QJsonObject jo;
    record.serializeGeomToExport(jo, false);
    QCOMPARE(jo.value("r").toArray(), expected);
}

void TestElementProperty::exportTransform_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QJsonArray>("expected");
    // The slots are rotate, scale, skew, translate and origin. The inner array is wrapped in a
    // QJsonValue because a brace list holding a single array may be taken as a copy of it instead
    // of a nested array.
    QTest::newRow("rotate z") << "rotateZ" << 30.0 << QJsonArray{QJsonValue(QJsonArray{0, 0, 30})};
    // Slots at their default before the changed one are held by empty arrays, so that the position
    // still tells which transform is meant; slots after it are left off.
    QTest::newRow("translate x") << "translateX" << 10.0
                                 << QJsonArray{QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray{10, 0, 0}};
    // Setting one origin value writes the whole slot. The ratios are scaled by 100, so x is 0 and
    // the untouched y, 0.5, becomes 50.
    QTest::newRow("origin x 0") << "originX" << 0.0
                                << QJsonArray{QJsonArray(), QJsonArray(), QJsonArray(), QJsonArray(),
                                              QJsonArray{0, 50, 0}};
    QTest::newRow("scale y") << "scaleY" << 0.5 << QJsonArray{QJsonArray(), QJsonArray{100, 50, 100}};
    QTest::newRow("skew x") << "skewX" << 5.0 << QJsonArray{QJsonArray(), QJsonArray(), QJsonArray{5, 0}};
}

void TestElementProperty::exportTransform()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QJsonArray, expected);
    MUElementProperty record;
    QMap<QString, double *> fields{{"rotateZ", &record.m_dRotateZ},
                                   {"translateX", &record.m_dTranslateX},
                                   {"originX", &record.m_dOriginRatioX},
                                   {"scaleY", &record.m_dScaleY},
                                   {"skewX", &record.m_dSkewX}};
    *fields.value(field) = value;
    QJsonObject jo;
    // The key list is empty because "t" was written; it would be returned only if the transform
    // were at its default.
    QCOMPARE(record.serializeGeomToExport(jo, false), KeyList());
    QCOMPARE(jo.value("t").toArray(), expected);
    QJsonObject joFull;
    QVERIFY(!record.serializeToExport(joFull, false, false, MUFontKinds()).contains("t"));
    QCOMPARE(joFull.value("t").toArray(), expected);
}

void TestElementProperty::exportSingleValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("expected"); // undefined: left out and listed
    // 0.5 is written as 50, and on that scale 0.996 is 99.6, close enough to 100 to count as full
    // opacity and be left out.
    QTest::newRow("opacity 0.996 counts as 1") << "opacity" << QVariant(0.996) << "o" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("opacity 0.5") << "opacity" << QVariant(0.5) << "o" << QJsonValue(50);
    QTest::newRow("display 0") << "display" << QVariant(0) << "d" << QJsonValue(0);
    QTest::newRow("display 1") << "display" << QVariant(1) << "d" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("overflow hidden") << "overflow" << QVariant(1) << "of" << QJsonValue(1);
    QTest::newRow("tab -1") << "tab" << QVariant(-1) << "tb" << QJsonValue(-1);
    QTest::newRow("tab -2") << "tab" << QVariant(-2) << "tb" << QJsonValue(QJsonValue::Undefined);
    // The comparison with the default is case-sensitive, so "Auto" is written while "auto" is left
    // out.
    QTest::newRow("cursor Auto") << "cursor" << QVariant("Auto") << "c" << QJsonValue("Auto");
    QTest::newRow("cursor auto") << "cursor" << QVariant("auto") << "c" << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("title") << "title" << QVariant("Hi") << "tl" << QJsonValue("Hi");
    QTest::newRow("class") << "class" << QVariant("a b") << "cl" << QJsonValue("a b");
}

void TestElementProperty::exportSingleValues()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, key);
    QFETCH(QJsonValue, expected);
    MUElementProperty record;
    // The fields have different types, so a chain of names is used here instead of a map of double
    // pointers.
    if (field == "opacity")
        record.m_dOpacity = value.toDouble();
    else if (field == "display")
        record.m_nDisplay = value.toInt();
    else if (field == "overflow")
        record.m_nOverFlowType = static_cast<MU::OverFlowType>(value.toInt());
    else if (field == "tab")
        record.m_nTabIndex = value.toInt();
    else if (field == "cursor")
        record.m_strValueCursor = value.toString();
    else if (field == "title")
        record.m_strTitle = value.toString();
    else if (field == "class")
        record.m_strClassName = value.toString();
    QJsonObject jo;
    const KeyList lsReset = record.serializeToExport(jo, false, false, MUFontKinds());
    // value() returns Undefined for a missing key, so one comparison covers both written rows and
    // rows left out.
    QCOMPARE(jo.value(key), expected);
    // The key must be in exactly one place, the object or the list. A key in both, or in neither,
    // fails.
    QCOMPARE(lsReset.contains(key), expected.isUndefined());
}

void TestElementProperty::exportInheritTest()
{
    MUElementProperty record;
    fillRecord(record);
    // Clearing the flags makes everything inherited. Although the fields hold other values, export
    // with the inherit test on must write nothing and list nothing.
    record.setInherits(InheritMap());
    QJsonObject jo;
    QCOMPARE(record.serializeToExport(jo, false, true, MUFontKinds()), KeyList());
    QVERIFY(jo.isEmpty());

    // One border flag is enough to write the complete border: style 1, width 1, then the colour 1,
    // 2, 3 with alpha 255.
    record.setInherit(MU::PropBorderWidth, false);
    QCOMPARE(record.serializeToExport(jo, false, true, MUFontKinds()), KeyList());
    QCOMPARE(jo, (QJsonObject{{"l", QJsonArray{1, 1, 1, 2, 3, 255}}}));

    MUElementProperty plain;
    // The flag is off but the border style is none, so "l" goes into the list instead of the
    // object. That keeps an override with the default value apart from an inherited one, which
    // appears nowhere.
    plain.setInherit(MU::PropBorderWidth, false);
    QJsonObject joPlain;
    QCOMPARE(plain.serializeToExport(joPlain, false, true, MUFontKinds()), KeyList{"l"});
    QVERIFY(joPlain.isEmpty());

    // A non-base layout overriding box, transform, fill and cursor.
    MUElementProperty layout;
    // Each flag brings in the key of its group: width gives "r" and fill gives "f", both written
    // even at defaults. Scale z, opacity and cursor are at their defaults, so "t", "o" and "c" are
    // listed.
    layout.setInherits(InheritMap{{MU::PropWidth, false}, {MU::PropScaleZ, false}, {MU::PropFill, false},
                                  {MU::PropCursor, false}, {MU::PropOpacity, false}});
    QJsonObject joLayout;
    QCOMPARE(layout.serializeToExport(joLayout, false, true, MUFontKinds()), (KeyList{"t", "o", "c"}));
    QCOMPARE(joLayout, (QJsonObject{{"r", QJsonArray{300, 300, 256, 128, 0}}, {"f", QJsonArray{0}}}));
}

void TestElementProperty::exportCanvas()
{
    MUElementProperty record;
    // All three values differ from their defaults, so their absence below is due to the second
    // argument and not to default handling.
    record.m_nTabIndex = 4;
    record.m_strValueCursor = QStringLiteral("move");
    record.m_strTitle = QStringLiteral("t");
    QJsonObject jo;
    const KeyList lsReset = record.serializeToExport(jo, true, false, MUFontKinds());
    for (const char *szKey : {"tb", "c", "tl"}) {
        QVERIFY(!jo.contains(szKey));
        QVERIFY(!lsReset.contains(szKey));
    }
    // This is the list from exportDefaultBase without its last three keys.
    QCOMPARE(lsReset, (KeyList{"t", "l", "sh", "wc", "o", "of", "d", "cl"}));
    QVERIFY(jo.contains("r") && jo.contains("f") && jo.contains("fe"));
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class
// definition.
MUREL_TEST(TestElementProperty)
#include "tst_elementproperty.moc"
