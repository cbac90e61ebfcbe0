/*
 * Checks the colours that TimelineColor hands out for an id. An element colour comes from a table
 * looked up by the id modulo 13, with #ffeb3b where the key has no entry, and is opaque; a
 * keyframe colour is checked for its translucency.
 */
#include "testregistry.h"

#include "timeline/mutimelinecolor.h"

#include <QtTest>

class TestTimelineColor : public QObject
{
    Q_OBJECT
private slots:
    void colourFollowsTheIdModuloTheTable_data()
    {
        QTest::addColumn<int>("nId");
        QTest::addColumn<QString>("strColor");
        QTest::newRow("0") << 0 << "#8bc34a";
        QTest::newRow("13 wraps to 0") << 13 << "#8bc34a";
        QTest::newRow("-13 keeps the sign: key 0") << -13 << "#8bc34a";
        // 12 % 13 stays 12, one past the last key 11, so the fallback answers.
        QTest::newRow("12 has no entry") << 12 << "#ffeb3b";
        QTest::newRow("-1 scene") << -1 << "#ffeb3b";
        // C++ remainders keep the dividend's sign: -14 % 13 is -1.
        QTest::newRow("-14 key -1") << -14 << "#ffeb3b";
        QTest::newRow("11 last") << 11 << "#cddc39";
        QTest::newRow("-2 no entry") << -2 << "#ffeb3b";
    }
    void colourFollowsTheIdModuloTheTable()
    {
        QFETCH(int, nId);
        QFETCH(QString, strColor);
        const QColor color = TimelineColor::getInstance()->getColorElementFromId(nId);
        QCOMPARE(color.name(), strColor);
        QCOMPARE(color.alpha(), 255);
    }
    void keyframeColourIsTranslucent()
    {
        const QColor color = TimelineColor::getInstance()->getColorKeyFrameFromId(8);
        QCOMPARE(color.name(), QStringLiteral("#e91e63"));
        QCOMPARE(color.alpha(), 100);
    }
};

MUREL_TEST(TestTimelineColor)
#include "tst_timelinecolor.moc"
