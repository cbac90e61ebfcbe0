/*
 * Checks the conversion of JSON arrays and objects to Qt's binary form and back. What was written
 * must read back equal, while bytes that are no complete binary document, or whose root is of the
 * other kind, are refused.
 */
#include "testregistry.h"

#include "model/util/mubinaryjson.h"

#include <QJsonDocument>
#include <QtTest>

// The binary JSON that the clipboard and the layer list's drags carry.
class TestBinaryJson : public QObject
{
    Q_OBJECT
private slots:
    void roundTrips()
    {
        const QJsonArray ja{105, 102, QStringLiteral("x")};
        QJsonArray jaRead;
        QVERIFY(MUBinaryJson::toArray(MUBinaryJson::fromArray(ja), jaRead));
        QCOMPARE(jaRead, ja);
        const QJsonObject jo{{"ids", ja}, {"n", 3}};
        QJsonObject joRead;
        QVERIFY(MUBinaryJson::toObject(MUBinaryJson::fromObject(jo), joRead));
        QCOMPARE(joRead, jo);
    }

    void refusesOtherInput_data()
    {
        QTest::addColumn<QByteArray>("baData");
        QTest::addColumn<bool>("bArray");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("text JSON") << QByteArray("[1,2]") << true;
        QTest::newRow("truncated") << MUBinaryJson::fromArray(QJsonArray{1, 2, 3}).left(12) << true;
        QTest::newRow("object read as array") << MUBinaryJson::fromObject(QJsonObject{{"a", 1}}) << true;
        // The only row with the flag false, so the only one that goes through toObject.
        QTest::newRow("array read as object") << MUBinaryJson::fromArray(QJsonArray{1}) << false;
        // A root size near 4 GiB wraps around when Qt adds the header to it.
        QTest::newRow("root size wraps") << QByteArray::fromBase64(
            "cWJqcwEAAAD+////AgAAAPhptUefAJcJCQAAAHgAAACaDAAABgBhY3Rpb6+VBf7///9hbHVlAAAADAAAAAEAAAAAAAAADAAAABwAAABMAAAAWAAAAIUBAAA=")
                                          << true;
        // Bytes 8 to 11 hold the root's size, lowest byte first. They are set to 255, more than
        // two small numbers take up. The explicit length of 4 keeps the zero bytes, which would
        // otherwise end the string.
        QTest::newRow("root size past the data")
            << MUBinaryJson::fromArray(QJsonArray{1, 2}).replace(8, 4, QByteArray("\xff\x00\x00\x00", 4)) << true;
    }
    void refusesOtherInput()
    {
        QFETCH(QByteArray, baData);
        QFETCH(bool, bArray);
        // The outputs stay as they were.
        QJsonArray ja{7};
        QJsonObject jo{{"kept", true}};
        if (bArray) {
            QVERIFY(!MUBinaryJson::toArray(baData, ja));
            QCOMPARE(ja, QJsonArray{7});
        } else {
            QVERIFY(!MUBinaryJson::toObject(baData, jo));
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(jo, (QJsonObject{{"kept", true}}));
        }
    }
};

MUREL_TEST(TestBinaryJson)
#include "tst_binaryjson.moc"
