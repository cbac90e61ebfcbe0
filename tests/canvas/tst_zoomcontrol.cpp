/*
 * Drives the zoom control and its slider without an editor or a page. Changes made by the user,
 * through slider, preset or number box, must be announced by signals, while a factor set from
 * outside only updates what is shown.
 */
#include "canvasfixture.h"

#include "widgets/muzoomcontrol.h"
#include "widgets/muslider.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

class TestZoomControl : public QObject
{
    Q_OBJECT
private slots:
    void zoomOutStopsAtTheFloorExactly()
    {
        MUZoomControl control;
        control.setZoomFactor(1.0);
        // Nine clicks lead from 100% to a displayed 10%, yet the button stays enabled: repeated
        // steps in floating point can end slightly above 0.1. The tenth click must land on the
        // floor and disable the button.
        for (int i = 0; i < 9; ++i)
            control.zoomOutButton()->click();
        QCOMPARE(control.percentageButton()->text(), QStringLiteral("10%"));
        QVERIFY(control.zoomOutButton()->isEnabled());
        control.zoomOutButton()->click();
        QCOMPARE(control.getZoomFactor(), 0.1);
        QVERIFY(!control.zoomOutButton()->isEnabled());
        // More calls than needed: in steps of 0.1, 39 lead from 0.1 to 4.0, and the rest must be
        // held at the ceiling.
        for (int i = 0; i < 40; ++i)
            control.zoomIn();
        QCOMPARE(control.getZoomFactor(), 4.0);
        QVERIFY(!control.zoomInButton()->isEnabled());
    }

    void sliderMapsToZoom_data()
    {
        QTest::addColumn<int>("nValue");
        QTest::addColumn<int>("nPercent");
        // The scale has two straight halves that meet at 100%: 0 to 500 covers 10% to 100%, and
        // 500 to 1000 covers 100% to 400%. So 250 gives 10 + 90 / 2 = 55, and 750 gives 100 + 300
        // / 2 = 250.
        QTest::newRow("0") << 0 << 10;
        QTest::newRow("250") << 250 << 55;
        QTest::newRow("500") << 500 << 100;
        QTest::newRow("750") << 750 << 250;
        QTest::newRow("1000") << 1000 << 400;
    }
    void sliderMapsToZoom()
    {
        QFETCH(int, nValue);
        QFETCH(int, nPercent);
        MUZoomControl control;
        control.setZoomFactor(1.0);
        control.setFitToViewport(true);
        // A slider reports only real changes, so it must stand somewhere other than nValue first.
        // The spies come after this move and do not count it.
        control.slider()->setValue(nValue == 500 ? 499 : 500);
        QSignalSpy spyZoom(&control, &MUZoomControl::zoomChanged);
        QSignalSpy spyFit(&control, &MUZoomControl::fitToViewportChanged);
        control.slider()->setValue(nValue);
        QCOMPARE(qRound(control.getZoomFactor() * 100), nPercent);
        QCOMPARE(control.percentageButton()->text(), QStringLiteral("%1%").arg(nPercent));
        QCOMPARE(spyZoom.count(), 1);
        QCOMPARE(qRound(spyZoom.first().first().toDouble() * 100), nPercent);
        QCOMPARE(spyFit.count(), 1);
        QCOMPARE(spyFit.first().first().toBool(), false);
        QVERIFY(!control.isFitToViewport());
        // Told from outside, the slider lands where it started.
        control.setZoomFactor(nPercent / 100.0);
        // Turning the factor back into a whole slider position can lose a fraction, so one step of
        // difference is accepted.
        QVERIFY(qAbs(control.slider()->value() - nValue) <= 1);
    }

    void factorFromOutsideIsShownSilently()
    {
        MUZoomControl control;
        QSignalSpy spyZoom(&control, &MUZoomControl::zoomChanged);
        QSignalSpy spyFit(&control, &MUZoomControl::fitToViewportChanged);
        control.setZoomFactor(2.0);
        // 200% lies a third of the way from 100% to 400%, so 500 + 500 / 3 = 666.67, cut to 666.
        QCOMPARE(control.slider()->value(), 666);
        QCOMPARE(control.percentageButton()->text(), QStringLiteral("200%"));
        QVERIFY(control.popup()->findChild<QAbstractButton *>("zoom_200")->isChecked());
        control.setZoomFactor(1.25);
        // 125% is shown by the free value's button, unlike 200%, which has its own preset.
        QVERIFY(control.popup()->findChild<QAbstractButton *>("zoom_value")->isChecked());
        QCOMPARE(control.popup()->percentageBox()->value(), 125);
        QCOMPARE(spyZoom.count(), 0);
        QCOMPARE(spyFit.count(), 0);
    }

    void popupPresetClosesAndZooms()
    {
        MUZoomControl control;
        control.show();
        control.percentageButton()->click();
        MUZoomControlPopup *pPopup = control.popup();
        QVERIFY(pPopup->isVisible());
        QSignalSpy spyZoom(&control, &MUZoomControl::zoomChanged);
        pPopup->findChild<QAbstractButton *>("zoom_300")->click();
        QVERIFY(!pPopup->isVisible());
        QCOMPARE(spyZoom.count(), 1);
        QCOMPARE(spyZoom.first().first().toDouble(), 3.0);
        control.percentageButton()->click();
        pPopup->percentageBox()->setValue(150);
        // Unlike a preset, a number entered in the box leaves the popup open.
        QVERIFY(pPopup->isVisible());
        QCOMPARE(spyZoom.last().first().toDouble(), 1.5);
        QVERIFY(pPopup->findChild<QAbstractButton *>("zoom_value")->isChecked());
    }

    void sliderClickJumpsToThePlace()
    {
        MUSlider slider;
        slider.setOrientation(Qt::Horizontal);
        slider.setRange(0, 100);
        slider.resize(200, 20);
        slider.show();
        QSignalSpy spy(&slider, &QSlider::valueChanged);
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
        // Three quarters along a range of 100 is about 75; the loose bound leaves room for the
        // handle's width. A single page step from 0 would fall far short of it.
        QVERIFY(slider.value() > 60);
        QCOMPARE(spy.count(), 1);
    }
};

MUREL_TEST(TestZoomControl)
#include "tst_zoomcontrol.moc"
