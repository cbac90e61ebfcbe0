/*
 * Checks the reading and writing of scenes as clipboard data. Valid data must come back unchanged,
 * and malformed data must be refused without touching the caller's array. The shape that matters
 * most is the "currentBreakpoint" entry, which has to be a pair of non-negative whole numbers.
 */
#include "clipfixtures.h"
#include "testregistry.h"

#include "model/document/muclipboard.h"

#include <QFile>
#include <QtTest>

#include <memory>

// "murel/scene" as another program may have put it on the clipboard.
class TestSceneClipboard : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatItWrites()
    {
        MUDocument doc;
        MUScene *pScene = appendScene(doc, QStringLiteral("Only"));
        QJsonObject joScene;
        pScene->serialize(joScene);
        // Added after serialize() because a scene without this pair is refused, as the "no layout"
        // row shows.
        joScene.insert(QStringLiteral("currentBreakpoint"), QJsonArray{3, 0});
        std::unique_ptr<QMimeData> pData(MUClipBoard::makeSceneData(QJsonArray{joScene}));
        QCOMPARE(pData->formats(), QStringList{QStringLiteral("murel/scene")});
        QJsonArray jaRead;
        QVERIFY(MUClipBoard::readSceneData(pData.get(), jaRead));
        QCOMPARE(jaRead, QJsonArray{joScene});
    }

    void acceptsTheSeedCorpus()
    {
        // The source folder comes from the environment; if it is not set, the path is wrong and
        // open() fails the test.
        QFile file(qEnvironmentVariable("MUREL_SOURCE_DIR") + "/tests/fuzz/corpus/clipboard/scenes");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMimeData data;
        data.setData(QStringLiteral("murel/scene"), file.readAll());
        QJsonArray jaRead;
        QVERIFY(MUClipBoard::readSceneData(&data, jaRead));
        QCOMPARE(jaRead.size(), 2);
    }

    void refusesDataOfTheWrongShape_data()
    {
        QTest::addColumn<QByteArray>("baData");
        const QJsonObject joScene{{"name", "A"}};
        // Changes nothing but the layout, so each row built with it is refused for that value
        // alone.
        const auto with = [&](const QJsonValue &jvLayout) {
            QJsonObject jo = joScene;
            jo.insert(QStringLiteral("currentBreakpoint"), jvLayout);
            return toBinary(QJsonArray{jo});
        };
        QTest::newRow("empty bytes") << QByteArray();
        // The layout here is valid, but the data is JSON text where the binary form is expected.
        QTest::newRow("not binary JSON") << QByteArray("[{\"currentBreakpoint\":[0,0]}]");
        QTest::newRow("empty array") << toBinary(QJsonArray{});
        QTest::newRow("not objects") << toBinary(QJsonArray{1, 2});
        QTest::newRow("no layout") << toBinary(QJsonArray{joScene});
        QTest::newRow("one number") << with(QJsonArray{0});
        QTest::newRow("three numbers") << with(QJsonArray{0, 0, 0});
        QTest::newRow("fraction") << with(QJsonArray{0.5, 0});
        QTest::newRow("negative") << with(QJsonArray{0, -1});
        QTest::newRow("text") << with(QJsonArray{"0", 0});
        // A whole number, yet far beyond the range of an int.
        QTest::newRow("huge") << with(QJsonArray{1e300, 0});
    }
    void refusesDataOfTheWrongShape()
    {
        QFETCH(QByteArray, baData);
        QMimeData data;
        data.setData(QStringLiteral("murel/scene"), baData);
        // A marker value, so that a refusal which clears or partly fills the array is noticed.
        QJsonArray jaRead{QStringLiteral("untouched")};
        QVERIFY(!MUClipBoard::readSceneData(&data, jaRead));
        QCOMPARE(jaRead, QJsonArray{QStringLiteral("untouched")});
    }
};

MUREL_TEST(TestSceneClipboard)
#include "tst_sceneclipboard.moc"
