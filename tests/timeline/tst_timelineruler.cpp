/*
 * Checks the ruler's conversions: seconds to label text, and milliseconds to pixels and back at
 * the scale used without a timeline.
 */
#include "testregistry.h"

#include "timeline/mutimelinerulerpanel.h"
#include "timeline/mutimelinewindow.h"

#include <QtTest>

class TestTimelineRuler : public QObject
{
    Q_OBJECT
private slots:
    // Hours appear from 3600 s on, and hundredths only when they are not zero after rounding:
    // 59.999 becomes 60.00 and reads "01:00".
    void timeLabels_data()
    {
        QTest::addColumn<double>("dSeconds");
        QTest::addColumn<QString>("strLabel");
        QTest::newRow("0") << 0.0 << "00:00";
        QTest::newRow("0.5") << 0.5 << "00:00.50";
        QTest::newRow("61.25") << 61.25 << "01:01.25";
        QTest::newRow("59.999 carries") << 59.999 << "01:00";
        QTest::newRow("3600") << 3600.0 << "1:00:00";
        QTest::newRow("3723.4") << 3723.4 << "1:02:03.40";
        QTest::newRow("36000") << 36000.0 << "10:00:00";
    }
    void timeLabels()
    {
        QFETCH(double, dSeconds);
        QFETCH(QString, strLabel);
        QCOMPARE(MUTimelineRulerPanel::time2String(dSeconds), strLabel);
    }
    void scaleWithoutTimelineIsFiftyPixelsASecond()
    {
        MUTimelineWindow window;
        MUTimelineRulerPanel *pRuler = window.getTimelineRulerPanel();
        QCOMPARE(pRuler->time2Pixel(1000), 50);
        QCOMPARE(pRuler->time2Pixel(-1000), -50);
        // At this scale -30 px would be -600 ms, but times stop at 0, whereas time2Pixel() does go
        // below zero.
        QCOMPARE(pRuler->pixel2Time(-30), 0);
        QCOMPARE(pRuler->pixel2Time(25), 500);
    }
};

MUREL_TEST(TestTimelineRuler)
#include "tst_timelineruler.moc"
