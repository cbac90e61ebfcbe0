/*
 * Checks the readers that take a key from a JSON object and return a fallback when the value is
 * absent or of the wrong kind. Table rows pair a small JSON text with the expected result, and Qt
 * Test runs the slot once per row of the matching `_data` slot. The last slot checks the remaining
 * readers on one shared object, without a table.
 */
#include "testregistry.h"

#include "model/io/mujson.h"

#include <QtTest>

class TestJsonReaders : public QObject
{
    Q_OBJECT
private slots:
    void readInt_data();
    void readInt();
    void readColor_data();
    void readColor();
    void otherTypes();
};

void TestJsonReaders::readInt_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("expected");
    QTest::newRow("int") << QByteArray(R"({"v":42})") << 42;
    QTest::newRow("negative") << QByteArray(R"({"v":-7})") << -7;
    QTest::newRow("int max") << QByteArray(R"({"v":2147483647})") << 2147483647;
    // The literal 2147483648 does not fit an int, so the minimum is built as -2147483647 - 1.
    QTest::newRow("int min") << QByteArray(R"({"v":-2147483648})") << int(-2147483647 - 1);
    // From here on the rows expect the fallback -99, which no input holds, so a result of -99
    // means the value was refused.
    QTest::newRow("above int max") << QByteArray(R"({"v":2147483648})") << -99;
    QTest::newRow("3e9") << QByteArray(R"({"v":3e9})") << -99;
    QTest::newRow("huge") << QByteArray(R"({"v":1e308})") << -99;
    QTest::newRow("below int min") << QByteArray(R"({"v":-2147483649})") << -99;
    QTest::newRow("fraction") << QByteArray(R"({"v":1.5})") << -99;
    QTest::newRow("string") << QByteArray(R"({"v":"5"})") << -99;
    QTest::newRow("bool") << QByteArray(R"({"v":true})") << -99;
    QTest::newRow("null") << QByteArray(R"({"v":null})") << -99;
    QTest::newRow("missing") << QByteArray(R"({})") << -99;
}

void TestJsonReaders::readInt()
{
    QFETCH(QByteArray, json);
    QFETCH(int, expected);
    const QJsonObject jo = QJsonDocument::fromJson(json).object();
    QCOMPARE(MUJson::readInt(jo, "v", -99), expected);
}

void TestJsonReaders::readColor_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QColor>("expected");
    // Colours are stored as a signed 32-bit ARGB number: -16777216 is 0xFF000000, so alpha 255 and
    // black.
    QTest::newRow("opaque black") << QByteArray(R"({"v":-16777216})") << QColor(0, 0, 0);
    QTest::newRow("opaque red") << QByteArray(R"({"v":-65536})") << QColor(255, 0, 0);
    QTest::newRow("half black") << QByteArray(R"({"v":-2147483648})") << QColor(0, 0, 0, 128);
    QTest::newRow("transparent") << QByteArray(R"({"v":0})") << QColor::fromRgba(0);
    // 4294901760 is 0xFFFF0000, the same bits as -65536 above, but it does not fit a signed int,
    // so the fallback green comes back.
    QTest::newRow("unsigned form") << QByteArray(R"({"v":4294901760})") << QColor(Qt::green);
    QTest::newRow("text") << QByteArray(R"({"v":"#ff0000"})") << QColor(Qt::green);
}

void TestJsonReaders::readColor()
{
    QFETCH(QByteArray, json);
    QFETCH(QColor, expected);
    const QJsonObject jo = QJsonDocument::fromJson(json).object();
    QCOMPARE(MUJson::readColor(jo, "v", QColor(Qt::green)), expected);
}

void TestJsonReaders::otherTypes()
{
    const QJsonObject jo = QJsonDocument::fromJson(
        R"({"d":2.5,"s":"x","b":true,"o":{"k":1},"a":[1],"n":3})").object();
    QCOMPARE(MUJson::readDouble(jo, "d", 9), 2.5);
    QCOMPARE(MUJson::readDouble(jo, "s", 9), 9.0);
    QCOMPARE(MUJson::readString(jo, "s"), QStringLiteral("x"));
    QCOMPARE(MUJson::readString(jo, "n", "def"), QStringLiteral("def"));
    QCOMPARE(MUJson::readBool(jo, "b", false), true);
    QCOMPARE(MUJson::readBool(jo, "n", false), false);
    QCOMPARE(MUJson::readObject(jo, "o").value("k").toInt(), 1);
    QVERIFY(MUJson::readObject(jo, "a").isEmpty());
    QCOMPARE(MUJson::readArray(jo, "a").size(), 1);
    QVERIFY(MUJson::readArray(jo, "o").isEmpty());
    QCOMPARE(MUJson::colorToInt(QColor(0, 0, 0)), -16777216);
    // The stored 3 lies above the limit 2 and gives 0; with the limit 3 it is accepted, so the
    // upper bound is inclusive.
    QCOMPARE(MUJson::readEnum(jo, "n", 0, 0, 2), 0);
    QCOMPARE(MUJson::readEnum(jo, "n", 0, 0, 3), 3);
}

MUREL_TEST(TestJsonReaders)
#include "tst_json.moc"
