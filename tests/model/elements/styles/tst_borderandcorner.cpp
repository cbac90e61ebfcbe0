/*
 * Checks the border and corner style groups through their export arrays, their project JSON,
 * copying and access by Qt property name. Functions ending in _data fill a table, and the test of
 * the same name runs once per row, so column names and types must match on both sides. Tests share
 * no state; groups are built fresh on the stack. Parsing is compared with fixed defaults, which
 * for a border are not the same as the values of a new object.
 */
#include "testregistry.h"

#include "model/elements/muborder.h"
#include "model/elements/mucorner.h"

#include <QtTest>

class TestBorderAndCorner : public QObject
{
    Q_OBJECT
private slots:
    void borderExport_data();
    void borderExport();
    void borderParse_data();
    void borderParse();
    void borderRoundTripAndCopy();
    void borderQtProperties();
    void cornerExport_data();
    void cornerExport();
    void cornerParseAndCopy();
    void cornerQtProperties();
};

void TestBorderAndCorner::borderExport_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QJsonArray>("expected");
    // Style 0 suppresses the whole group, so the width 7 and the colour must leave no trace in the
    // array.
    QTest::newRow("none exports nothing") << 0 << 7 << QColor(1, 2, 3) << QJsonArray();
    // The order is style, width, red, green, blue, alpha; alpha stays on the 0 to 255 scale, so
    // 128 is written as 128.
    QTest::newRow("dotted red half alpha") << 2 << 3 << QColor(255, 0, 0, 128)
                                           << QJsonArray{2, 3, 255, 0, 0, 128};
    QTest::newRow("solid default colour") << 1 << 1 << QColor(0, 0, 0) << QJsonArray{1, 1, 0, 0, 0, 255};
}

void TestBorderAndCorner::borderExport()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QColor, color);
    QFETCH(QJsonArray, expected);
    MUBorder border;
    border.setStyle(static_cast<MUBorder::BorderStyle>(style));
    border.setWidth(width);
    border.setColor(color);
    // The array starts with an element so that the test proves export appends. Code that cleared
    // or replaced the array would lose "before".
    QJsonArray jaOut{QStringLiteral("before")};
    border.serializeToExport(jaOut, true);
    QJsonArray jaExpected{QStringLiteral("before")};
    // Values are added one by one because appending the whole array would nest it as a single
    // element.
    for (const QJsonValue &v : expected)
        jaExpected.append(v);
    QCOMPARE(jaOut, jaExpected);
}

void TestBorderAndCorner::borderParse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    QTest::newRow("empty object") << QByteArray("{}") << 0 << 0 << QColor(0, 0, 0);
    // -16777216 is 0xFF000000 as a signed 32-bit number, opaque black. A missing width reads as 0,
    // although a new border has width 1.
    QTest::newRow("no width reads 0") << QByteArray(R"({"style":1,"color":-16777216})") << 1 << 0 << QColor(0, 0, 0);
    QTest::newRow("signed red") << QByteArray(R"({"style":3,"width":4,"color":-65536})") << 3 << 4
                                << QColor(255, 0, 0);
    // 4294901760 has the same bits as -65536, 0xFFFF0000, but lies above the signed maximum
    // 2147483647. The colour therefore falls back to black instead of red, while style and width
    // are still read.
    QTest::newRow("unsigned colour is not a signed int")
        << QByteArray(R"({"style":1,"width":2,"color":4294901760})") << 1 << 2 << QColor(0, 0, 0);
    // Both numbers fit an int, so parse keeps them; it checks neither the style range nor the sign
    // of the width.
    QTest::newRow("out of range stored as read") << QByteArray(R"({"style":7,"width":-5})") << 7 << -5
                                                 << QColor(0, 0, 0);
    QTest::newRow("huge numbers take defaults") << QByteArray(R"({"style":3e9,"width":1e300,"color":1e20})") << 0
                                                << 0 << QColor(0, 0, 0);
    QTest::newRow("wrong types take defaults")
        << QByteArray(R"({"style":"2","width":[3],"color":"red"})") << 0 << 0 << QColor(0, 0, 0);
    // A fraction is not cut or rounded: 2.5 gives the default 0, not 2 or 3.
    QTest::newRow("fractional width takes default") << QByteArray(R"({"style":1,"width":2.5})") << 1 << 0
                                                     << QColor(0, 0, 0);
}

void TestBorderAndCorner::borderParse()
{
    QFETCH(QByteArray, json);
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QColor, color);
    MUBorder border;
    // Green matches no row, so a black result must come from parse resetting the colour and not
    // from a value left in place.
    border.setColor(Qt::green);
    QVERIFY(border.parse(QJsonDocument::fromJson(json).object(), nullptr));
    QCOMPARE(int(border.getStyle()), style);
    QCOMPARE(border.getWidth(), width);
    QCOMPARE(border.getColor(), color);
}

void TestBorderAndCorner::borderRoundTripAndCopy()
{
    MUBorder border;
    QCOMPARE(int(border.getStyle()), 0);
    QCOMPARE(border.getWidth(), 1);
    QCOMPARE(border.getColor(), QColor(0, 0, 0));

    border.setStyle(MUBorder::BorderDashed);
    border.setWidth(12);
    border.setColor(QColor(10, 20, 30, 40));
    QJsonObject jo;
    border.serialize(jo);
    QCOMPARE(jo.value("color").toInt(), qint32(QColor(10, 20, 30, 40).rgba()));
    QJsonObject joBlack;
    MUBorder().serialize(joBlack);
    // Colours are written as signed numbers, so opaque black is negative. An unsigned 4278190080
    // would be refused on reading, as the unsigned row in borderParse_data shows.
    QCOMPARE(joBlack.value("color").toDouble(), -16777216.0);
    MUBorder read;
    read.parse(jo, nullptr);
    QCOMPARE(read.getStyle(), MUBorder::BorderDashed);
    QCOMPARE(read.getWidth(), 12);
    QCOMPARE(read.getColor(), QColor(10, 20, 30, 40));

    // Edits to the copy must not reach the source.
    MUBorder copy(border);
    copy.setColor(Qt::blue);
    copy.setWidth(1);
    QCOMPARE(border.getColor(), QColor(10, 20, 30, 40));
    QCOMPARE(border.getWidth(), 12);
    QVERIFY(copy.parent() == nullptr);
}

void TestBorderAndCorner::borderQtProperties()
{
    MUBorder border;
    // setProperty returns true only for a declared property that accepts the value. A wrong name
    // would create a dynamic property and return false.
    QVERIFY(border.setProperty("m_nWidth", 9));
    QVERIFY(border.setProperty("m_clBorderColor", QColor(1, 2, 3)));
    QCOMPARE(border.getWidth(), 9);
    QCOMPARE(border.getColor(), QColor(1, 2, 3));
    QCOMPARE(border.property("m_nWidth").type(), QVariant::Int);
}

void TestBorderAndCorner::cornerExport_data()
{
    QTest::addColumn<QList<double>>("radii");
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QJsonArray>("expected");
    QTest::newRow("all zero percent exports nothing") << QList<double>{0, 0, 0, 0} << QList<int>{1, 1, 1, 1}
                                                      << QJsonArray();
    // One non-zero radius is enough to write all four, in the order top left, top right, bottom
    // left, bottom right. A value of 0.001 would be lost if zero were tested after rounding.
    QTest::newRow("one tiny radius") << QList<double>{0, 0, 0, 0.001} << QList<int>{0, 0, 0, 0}
                                     << QJsonArray{0, 0, 0, 0.001};
    // Percent radii are stored as ratios, so 0.25 becomes the string "25%", while px radii stay
    // numbers.
    QTest::newRow("percent then px") << QList<double>{0.25, 10, 10, 10} << QList<int>{1, 0, 0, 0}
                                     << QJsonArray{QStringLiteral("25%"), 10, 10, 10};
    // 0.123456789 times 100 is 12.3456789, shortened to six significant digits. Unit 2 is written
    // as a plain number, like px.
    QTest::newRow("six digits") << QList<double>{0.123456789, 0.5, 3, 4} << QList<int>{1, 1, 2, 0}
                                << QJsonArray{QStringLiteral("12.3457%"), QStringLiteral("50%"), 3, 4};
}

void TestBorderAndCorner::cornerExport()
{
    QFETCH(QList<double>, radii);
    QFETCH(QList<int>, units);
    QFETCH(QJsonArray, expected);
    MUCorner corner;
    corner.setTopLeft(radii[0]);
    corner.setTopRight(radii[1]);
    corner.setBottomLeft(radii[2]);
    corner.setBottomRight(radii[3]);
    corner.setUnitTopLeft(static_cast<MU::MeasureUnit>(units[0]));
    corner.setUnitTopRight(static_cast<MU::MeasureUnit>(units[1]));
    corner.setUnitBottomLeft(static_cast<MU::MeasureUnit>(units[2]));
    corner.setUnitBottomRight(static_cast<MU::MeasureUnit>(units[3]));
    QJsonArray jaOut;
    corner.serializeToExport(jaOut);
    QCOMPARE(jaOut, expected);
}

void TestBorderAndCorner::cornerParseAndCopy()
{
    MUCorner corner;
    corner.setTopLeft(1.5);
    corner.setTopRight(0.25);
    corner.setBottomLeft(3);
    corner.setBottomRight(4);
    corner.setUnitTopRight(MU::UnitPercent);
    corner.setUnitBottomRight(MU::UnitAuto);
    QJsonObject jo;
    corner.serialize(jo);
    // Four radii and four units, with a key for each.
    QCOMPARE(jo.keys().size(), 8);
    MUCorner read;
    read.parse(jo, nullptr);
    QCOMPARE(read.getTopLeft(), 1.5);
    QCOMPARE(read.getTopRight(), 0.25);
    QCOMPARE(read.getBottomLeft(), 3.0);
    QCOMPARE(read.getBottomRight(), 4.0);
    QCOMPARE(read.getUnitTopLeft(), MU::UnitPx);
    QCOMPARE(read.getUnitTopRight(), MU::UnitPercent);
    QCOMPARE(read.getUnitBottomRight(), MU::UnitAuto);

    // Missing or malformed keys read as 0 px.
    MUCorner bad;
    bad.setTopLeft(9);
    // Covers a string, a number too large for an int, and -1, which fits an int but is no unit.
    // Unlike the border style, a unit out of range is replaced.
    bad.parse(QJsonDocument::fromJson(R"({"tl":"x","unitTR":1e12,"unitBL":-1})").object(), nullptr);
    QCOMPARE(bad.getTopLeft(), 0.0);
    QCOMPARE(bad.getUnitTopRight(), MU::UnitPx);
    QCOMPARE(bad.getUnitBottomLeft(), MU::UnitPx);

    MUCorner copy(corner);
    copy.setTopLeft(99);
    QCOMPARE(corner.getTopLeft(), 1.5);
    QCOMPARE(copy.getUnitTopRight(), MU::UnitPercent);
}

void TestBorderAndCorner::cornerQtProperties()
{
    MUCorner corner;
    // The values run 1, 2.25, 3.5, 4.75, so the last name must end at 4.75 and the fractions need
    // properties that hold doubles.
    const char *names[] = {"m_nTopLeft", "m_nTopRight", "m_nBottomLeft", "m_nBottomRight"};
    double dValue = 1;
    for (const char *name : names) {
        QVERIFY2(corner.setProperty(name, dValue), name);
        QCOMPARE(corner.property(name).toDouble(), dValue);
        dValue += 1.25;
    }
    QCOMPARE(corner.getBottomRight(), 4.75);
}

MUREL_TEST(TestBorderAndCorner)
#include "tst_borderandcorner.moc"
