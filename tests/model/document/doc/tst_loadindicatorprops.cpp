/*
 * Pins down how the loading indicator's settings turn into JSON and back. The compact project form
 * stores colour and shape as numbers, while the export form stores them as text, and parsing is
 * checked for what it drops and what it puts in place of absent keys.
 */
#include "testregistry.h"

#include "model/document/muloadindicatorprops.h"

#include <QtTest>

class TestLoadIndicatorProps : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAsJson();
    void shapeNames_data();
    void shapeNames();
    void roundTripMakesOpaque();
    void emptyObjectGivesZeros();
};

void TestLoadIndicatorProps::defaultsAsJson()
{
    MULoadIndicatorProps props;
    QJsonObject jo;
    // QJsonObject keeps its keys sorted, so comparing the whole compact text is stable. The colour
    // is the signed 32-bit ARGB value: 0xff2090e6 reads as -14642970, and the export writes the
    // same colour as #2090e6.
    props.serialize(jo);
    QCOMPARE(QJsonDocument(jo).toJson(QJsonDocument::Compact),
             QByteArray("{\"color\":-14642970,\"density\":9,\"diameter\":60,\"range\":1,\"shape\":0,\"speed\":1}"));
    QJsonObject joExport;
    props.serializeToExport(joExport);
    QCOMPARE(QJsonDocument(joExport).toJson(QJsonDocument::Compact),
             QByteArray("{\"color\":\"#2090e6\",\"density\":9,\"diameter\":60,\"range\":1,\"shape\":\"oval\",\"speed\":1}"));
}

void TestLoadIndicatorProps::shapeNames_data()
{
    QTest::addColumn<int>("nShape");
    QTest::addColumn<QString>("strName");
    QTest::newRow("oval") << 0 << "oval";
    QTest::newRow("spiral") << 1 << "spiral";
    QTest::newRow("square") << 2 << "square";
    QTest::newRow("rect") << 3 << "rect";
    QTest::newRow("roundRect") << 4 << "roundRect";
    // Numbers outside the enum, such as 7 and -1, fall back to "oval" in both the getter and the
    // export.
    QTest::newRow("unknown") << 7 << "oval";
    QTest::newRow("negative") << -1 << "oval";
}

void TestLoadIndicatorProps::shapeNames()
{
    QFETCH(int, nShape);
    QFETCH(QString, strName);
    MULoadIndicatorProps props;
    props.setShape(MULoadIndicatorProps::PreloaderShape(nShape));
    QCOMPARE(props.getShapeName(), strName);
    QJsonObject jo;
    props.serializeToExport(jo);
    QCOMPARE(jo.value("shape").toString(), strName);
}

void TestLoadIndicatorProps::roundTripMakesOpaque()
{
    MULoadIndicatorProps props;
    props.setDiameter(80);
    props.setDensity(12);
    props.setRange(0.25);
    props.setSpeed(3);
    // Alpha 100 is chosen to show the loss: the colour comes back with the same red, green and
    // blue but alpha 255.
    props.setColor(QColor(10, 20, 30, 100));
    props.setShape(MULoadIndicatorProps::RoundRect);
    QJsonObject jo;
    props.serialize(jo);
    // Through text, as in a project file.
    const QJsonObject joRead = QJsonDocument::fromJson(QJsonDocument(jo).toJson()).object();
    MULoadIndicatorProps read;
    read.parse(joRead);
    QCOMPARE(read.getDiameter(), 80);
    QCOMPARE(read.getDensity(), 12);
    QCOMPARE(read.getRange(), 0.25);
    QCOMPARE(read.getSpeed(), 3);
    QCOMPARE(read.getColor(), QColor(10, 20, 30, 255));
    QCOMPARE(read.getShape(), MULoadIndicatorProps::RoundRect);
}

void TestLoadIndicatorProps::emptyObjectGivesZeros()
{
    MULoadIndicatorProps props;
    // Parsing does not keep defaults for absent keys: the diameter drops from 60 to 0, and the
    // colour becomes opaque black.
    props.parse(QJsonObject());
    QCOMPARE(props.getDiameter(), 0);
    QCOMPARE(props.getDensity(), 0);
    QCOMPARE(props.getRange(), 0.0);
    QCOMPARE(props.getSpeed(), 0);
    QCOMPARE(props.getColor(), QColor(0, 0, 0));
    QCOMPARE(props.getShape(), MULoadIndicatorProps::Oval);
}

MUREL_TEST(TestLoadIndicatorProps)
#include "tst_loadindicatorprops.moc"
