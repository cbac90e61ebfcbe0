/*
 * Pins the static catalogue lookups of MUKeyframe: names, Qt property names, export keys, groups,
 * value limits, animated ids, permitted element kinds and unit signs. Ids are written as plain
 * integers and cast to MU::ElementProperty, so a renumbered enum value fails here instead of
 * passing unnoticed. The two _data slots fill tables that Qt Test feeds row by row to the slot
 * with the same name minus the suffix, while the other slots loop over id ranges or check fixed
 * values. No element or keyframe is built and the class has no fields, so the slots do not depend
 * on each other's order.
 */
#include "testregistry.h"

#include "model/animation/mukeyframe.h"

#include <QtTest>

class TestPropertyCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void idsWithoutEntry();
    void animatedList();
    void canAnimateByKind_data();
    void canAnimateByKind();
    void transitions();
    void unitSignOfCode();
};

void TestPropertyCatalogue::rows_data()
{
    // Column names and types must match the QFETCH calls in rows() exactly; Qt Test checks both at
    // run time, not when compiling. That is why qtProperty is streamed as a QByteArray and not as
    // a bare literal.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nameNoTr");
    QTest::addColumn<QByteArray>("qtProperty");
    QTest::addColumn<QString>("exportKey");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    QTest::newRow("left") << 0 << "Left" << "Left" << QByteArray("m_dPositionX") << "lt" << "Position and Size"
                          << -10000 << 10000;
    // Left and right map to the same Qt property, m_dPositionX. Only the id and the export key
    // ("lt" or "rt") tell them apart, so a lookup from the Qt property back to an id would be
    // ambiguous.
    QTest::newRow("right") << 1 << "Right" << "Right" << QByteArray("m_dPositionX") << "rt" << "Position and Size"
                           << -10000 << 10000;
    QTest::newRow("bottom") << 3 << "Bottom" << "Bottom" << QByteArray("m_dPositionY") << "b" << "Position and Size"
                            << -10000 << 10000;
    QTest::newRow("width") << 4 << "Width" << "Width" << QByteArray("m_dSizeW") << "w" << "Position and Size" << 0
                           << 10000;
    // The limits 0 and -1 form an empty range, with the maximum below the minimum. Rows such as
    // location, display and shadow color expect it, and so do ids without an entry, so it must not
    // be used to clamp a value.
    QTest::newRow("location") << 6 << "Location" << "Location" << QByteArray("m_ptTranslateXY") << "pos"
                              << "Transform" << 0 << -1;
    QTest::newRow("skew x") << 9 << "Skew X" << "Skew X" << QByteArray("m_dSkewX") << "skX" << "Transform" << -60
                            << 60;
    QTest::newRow("opacity") << 14 << "Opacity" << "Opacity" << QByteArray("m_dOpacity") << "o" << "General" << 0
                             << 100;
    QTest::newRow("display") << 15 << "Display" << "Display" << QByteArray("m_nDisplay") << "d" << "General" << 0
                             << -1;
    QTest::newRow("border width") << 16 << "Border Width" << "Border Width" << QByteArray("m_nWidth") << "lw"
                                  << "Border" << 0 << 10000;
    // Has a Qt property but no export key, which is why idsWithoutEntry() tests that link in one
    // direction only.
    QTest::newRow("gradient radius") << 22 << "Gradient Radius" << "Gradient Radius" << QByteArray("m_dRadialRadius")
                                     << "" << "Background" << 0 << -1;
    QTest::newRow("font size") << 25 << "Font Size" << "Font Size" << QByteArray("m_nFontSize") << "fz" << "Text"
                               << 0 << 256;
    // The two name lookups differ here: "Letter Spacing" against "Letter Space". Word spacing does
    // the same, so one name cannot stand in for the other.
    QTest::newRow("letter spacing") << 26 << "Letter Spacing" << "Letter Space" << QByteArray("m_nLetterSpace")
                                    << "ls" << "Text" << -10000 << 10000;
    QTest::newRow("word spacing") << 27 << "Word Spacing" << "Word Space" << QByteArray("m_nWordSpace") << "ws"
                                  << "Text" << -10000 << 10000;
    QTest::newRow("volume") << 34 << "Volume" << "Volume" << QByteArray("m_dVolume") << "vol" << "Media" << 0 << 100;
    QTest::newRow("bottom left radius") << 37 << "Bottom Left Radius" << "Bottom Left Radius"
                                        << QByteArray("m_nBottomLeft") << "blr" << "Corner" << 0 << 10000;
    // Playback has a name and a group but neither a Qt property nor an export key; its entries are
    // not addressed through this catalogue's keys.
    QTest::newRow("playback") << 39 << "Playback" << "Playback" << QByteArray() << "" << "Playback" << 0 << -1;
    QTest::newRow("inherit-only 45") << 45 << "" << "" << QByteArray() << "" << "" << 0 << -1;
    // Only getNameByType knows this id. The other lookups return empty values, so a non-empty name
    // does not prove that the rest of the entry exists.
    QTest::newRow("clip style") << 62 << "Clip Style" << "" << QByteArray() << "" << "" << 0 << -1;
    QTest::newRow("clip oval co-vertex") << 68 << "Clip Oval Co-Vertex" << "Clip Oval Co-Vertex"
                                         << QByteArray("m_dCOvalCoVertex") << "coc" << "Clip" << 0 << 10000;
    QTest::newRow("shadow style") << 70 << "" << "" << QByteArray() << "" << "" << 0 << -1;
    QTest::newRow("shadow blur") << 71 << "Shadow Blur Radius" << "Shadow Blur Radius"
                                 << QByteArray("m_nShBlurRadius") << "shr" << "Shadow" << 0 << 50;
    QTest::newRow("shadow color") << 74 << "Shadow Color" << "Shadow Color" << QByteArray("m_shColor") << "shc"
                                  << "Shadow" << 0 << -1;
    QTest::newRow("hue") << 76 << "Hue Filter" << "Hue Filter" << QByteArray("m_nHue") << "fhf" << "Filter" << 0
                         << 360;
    QTest::newRow("saturate") << 79 << "Saturate Filter" << "Saturate Filter" << QByteArray("m_dSaturate") << "fsf"
                              << "Filter" << 0 << 1000;
    QTest::newRow("blur") << 82 << "Blur Filter" << "Blur Filter" << QByteArray("m_nBlur") << "fbf" << "Filter" << 0
                          << 300;
    // Exported as "tX" yet in no group, unlike scale z, which belongs to "Transform".
    QTest::newRow("translate x") << 84 << "Translate X" << "Translate X" << QByteArray("m_dTranslateX") << "tX" << ""
                                 << -10000 << 10000;
    QTest::newRow("scale z") << 89 << "Scale Z" << "Scale Z" << QByteArray("m_dScaleZ") << "sZ" << "Transform"
                             << -10000 << 10000;
    QTest::newRow("id 91") << 91 << "" << "" << QByteArray() << "" << "" << 0 << -1;
    // The minimum is 1, so zero is outside the range for this property.
    QTest::newRow("perspective z") << 96 << "Perspective Origin Z" << "Perspective Origin Z"
                                   << QByteArray("m_dPerspectiveOrgZ") << "psoZ" << "Perspective" << 1 << 10000;
    // Ids just past either end, 97 and -1, must give the same empty answers as a gap inside the
    // range. A lookup that indexes a table needs a bounds check on both sides to keep this.
    QTest::newRow("above 96") << 97 << "" << "" << QByteArray() << "" << "" << 0 << -1;
    QTest::newRow("negative") << -1 << "" << "" << QByteArray() << "" << "" << 0 << -1;
}

void TestPropertyCatalogue::rows()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, nameNoTr);
    QFETCH(QByteArray, qtProperty);
    QFETCH(QString, exportKey);
    QFETCH(QString, group);
    QFETCH(int, min);
    QFETCH(int, max);
    auto const prop = static_cast<MU::ElementProperty>(id);
    QCOMPARE(MUKeyframe::getNameByType(prop), name);
    QCOMPARE(MUKeyframe::getNameByType_NoTR(prop), nameNoTr);
    QCOMPARE(MUKeyframe::getPropertyNameByType(prop), qtProperty);
    QCOMPARE(MUKeyframe::getExportedPropertyNameByType(prop), exportKey);
    // The flag must not change the group text for the ids tested, so both values are compared with
    // the same column.
    QCOMPARE(MUKeyframe::getGroupNameByPropType(prop, false), group);
    QCOMPARE(MUKeyframe::getGroupNameByPropType(prop, true), group);
    QCOMPARE(MUKeyframe::getMinMaxKeyValue(prop), qMakePair(min, max));
}

void TestPropertyCatalogue::idsWithoutEntry()
{
    // Covers the whole gap from 40 to 61, of which the table in rows_data() samples only 45. The
    // id is the failure message because the loop would otherwise not show where it stopped.
    for (int nId = 40; nId <= 61; ++nId) {
        auto const prop = static_cast<MU::ElementProperty>(nId);
        QVERIFY2(MUKeyframe::getNameByType(prop).isEmpty(), qPrintable(QString::number(nId)));
        QVERIFY(MUKeyframe::getPropertyNameByType(prop).isEmpty());
        QVERIFY(MUKeyframe::getExportedPropertyNameByType(prop).isEmpty());
    }
    // Every id that has an export key also has a Qt property, and no two
    // ids share an export key.
    QSet<QString> setKeys;
    for (int nId = 0; nId <= 96; ++nId) {
        auto const prop = static_cast<MU::ElementProperty>(nId);
        QString const strKey = MUKeyframe::getExportedPropertyNameByType(prop);
        if (strKey.isEmpty())
            continue;
        QVERIFY(!MUKeyframe::getPropertyNameByType(prop).isEmpty());
        QVERIFY2(!setKeys.contains(strKey), qPrintable(strKey));
        setKeys.insert(strKey);
    }
    // The total catches a key that vanishes, which the loop would skip silently. Of the 97 ids
    // scanned, 67 have keys and 30 do not; 22 of those 30 are the gap from 40 to 61, and others
    // are 22, 39, 62, 70 and 91.
    QCOMPARE(setKeys.size(), 67);
}

void TestPropertyCatalogue::animatedList()
{
    // Order is part of the expectation, since the vectors are compared element by element. It is
    // not numeric: 14 and 15 come first, 83 follows 13, and 68 precedes 67.
    QVector<int> const expected = {14, 15, 0,  1,  2,  3,  4,  5,  12, 13, 83, 6,  86, 87, 88, 11, 7,
                                   8,  89, 9,  10, 19, 20, 21, 18, 16, 17, 71, 72, 73, 74, 75, 76, 77,
                                   78, 79, 80, 81, 82, 35, 36, 37, 38, 63, 64, 65, 66, 68, 67, 69, 23,
                                   24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 39, 94, 95, 96};
    // Guards the literal itself, so a slip while editing the list is reported before the catalogue
    // is blamed.
    QCOMPARE(expected.size(), 66);
    QVector<MU::ElementProperty> lsProps = MUKeyframe::getAnimatedProps();
    QVector<int> actual;
    for (MU::ElementProperty prop : lsProps)
        actual.append(prop);
    QCOMPARE(actual, expected);

    // A fresh copy each time: changing one does not change the next.
    lsProps.clear();
    QCOMPARE(MUKeyframe::getAnimatedProps().size(), 66);

    // Runs past both ends of the id range, so isAnimatedProp must answer false for -1 and for 97
    // to 100 as well as for the gaps.
    for (int nId = -1; nId <= 100; ++nId)
        QCOMPARE(MUKeyframe::isAnimatedProp(static_cast<MU::ElementProperty>(nId)), expected.contains(nId));
}

void TestPropertyCatalogue::canAnimateByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("expected");
    // Kinds are plain integers and the row names say which element each one means. Text properties
    // are accepted here on text, div, shape and free form, but refused on image and symbol.
    QTest::newRow("font size on image") << 0 << 25 << false;
    QTest::newRow("font size on text") << 4 << 25 << true;
    QTest::newRow("text colour on div") << 5 << 23 << true;
    QTest::newRow("text indent on shape") << 9 << 29 << true;
    QTest::newRow("line height on free form") << 11 << 28 << true;
    QTest::newRow("text colour on symbol") << 7 << 23 << false;
    QTest::newRow("border colour on video") << 2 << 17 << false;
    QTest::newRow("border width on audio") << 1 << 16 << false;
    QTest::newRow("gradient origin y on audio") << 1 << 21 << false;
    QTest::newRow("border colour on image") << 0 << 17 << true;
    // Accepted although id 22 is missing from the list in animatedList(). The check by kind does
    // not consult that list, so a caller that needs both conditions has to ask both.
    QTest::newRow("gradient radius on image") << 0 << 22 << true;
    // Translate x and y are refused even on a div, while translate z is accepted on a video; the
    // three axes are not treated alike.
    QTest::newRow("translate x on div") << 5 << 84 << false;
    QTest::newRow("translate y on scene") << 8 << 85 << false;
    QTest::newRow("translate z on video") << 2 << 86 << true;
    // Volume passes even for an image, so a true result is no proof that the property is
    // meaningful for that kind.
    QTest::newRow("volume on image") << 0 << 34 << true;
    QTest::newRow("opacity on audio") << 1 << 14 << true;
}

void TestPropertyCatalogue::canAnimateByKind()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(bool, expected);
    QCOMPARE(MUKeyframe::canAnimateType(kind, static_cast<MU::ElementProperty>(id)), expected);
}

void TestPropertyCatalogue::transitions()
{
    // Display, id 15, is the single exception. Ids without an entry, such as 45, also answer true,
    // so this call cannot be used to test whether an id exists.
    for (int nId = 0; nId <= 96; ++nId)
        QCOMPARE(MUKeyframe::canHaveTransition(static_cast<MU::ElementProperty>(nId)), nId != 15);
}

void TestPropertyCatalogue::unitSignOfCode()
{
    QCOMPARE(MUKeyframe::getUnitSignOfCode(0), QString("px"));
    QCOMPARE(MUKeyframe::getUnitSignOfCode(1), QString("%"));
    // A code other than the two known ones gives an empty string. QString equality treats null and
    // empty alike, so either form passes.
    QCOMPARE(MUKeyframe::getUnitSignOfCode(2), QString());
}

// The .moc include that follows is required because a Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would not be built in.
MUREL_TEST(TestPropertyCatalogue)
#include "tst_propertycatalogue.moc"
