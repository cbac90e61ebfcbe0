/*
 * Checks how a frame rectangle is limited to its sheet and how the canvas turns mouse input into
 * changes of that rectangle. Data tables drive the frame's setters directly; the Custom helper
 * then opens the whole dialog, so that events sent to the canvas reach the current frame and the
 * dialog's boxes. Points are given in sheet coordinates and shifted by sheetOrigin() before they
 * are sent. The last test grabs the canvas as a picture and compares pixels before and during a
 * preview.
 */
#include "spritefixture.h"
#include "waits.h"

#include "dialogs/muspritesheetframe.h"
#include "dialogs/muspritesheetgenerator.h"
#include "dialogs/muspritesheetscanvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Sends one event straight to the widget and returns once it has been handled. In Qt, button names
// the button that changed, which is none for a move, while buttons holds those still down
// afterwards, so a release passes none.
void sendMouse(QWidget *pWidget, QEvent::Type eType, const QPoint &pt, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = eType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(eType, QPointF(pt), pWidget->mapToGlobal(pt), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

// Presses at a sheet point, drags by the offset with the left button held
// and releases.
void drag(MUSpriteSheetsCanvas *pCanvas, const QPoint &ptSheet, const QPoint &offset)
{
    const QPoint ptStart = pCanvas->sheetOrigin() + ptSheet;
    sendMouse(pCanvas, QEvent::MouseButtonPress, ptStart, Qt::LeftButton);
    // Both moves are measured from the press. A handler that added each distance to a frame
    // already moved would end too far: for an offset of 10, 5 plus 10 gives 15.
    sendMouse(pCanvas, QEvent::MouseMove, ptStart + offset / 2, Qt::LeftButton);
    sendMouse(pCanvas, QEvent::MouseMove, ptStart + offset, Qt::LeftButton);
    sendMouse(pCanvas, QEvent::MouseButtonRelease, ptStart + offset, Qt::NoButton);
}

} // namespace

// The sprite frame's limits and the sheet canvas: handles, cursors,
// dragging, clicking and the preview picture.
class TestSpriteSheetFrame : public QObject
{
    Q_OBJECT

    // A shown tool in custom mode on a sheet with one frame, placed as asked.
    struct Custom {
        explicit Custom(const QSize &sheet, const QRect &frame)
            : fx(sheet)
            , dialog(nullptr)
        {
            dialog.setDocument(fx.doc());
            dialog.setImage(fx.m_pImage);
            dialog.resize(900, 700);
            dialog.show();
            dialog.m_pCustomSpriteRadioBtn->click();
            dialog.createNewFrame();
            pFrame = dialog.getCurrentFrame();
            pFrame->setSize(frame.size());
            pFrame->setPosition(frame.topLeft());
            pCanvas = dialog.getCanvas();
        }
        // Declared before the dialog so that it is destroyed after it, which keeps the document
        // alive as long as the dialog exists.
        MurelTest::SpriteFixture fx;
        MUSpriteSheetGenerator dialog;
        MUSpriteSheetFrame *pFrame = nullptr;
        MUSpriteSheetsCanvas *pCanvas = nullptr;
    };

private slots:
    // On the 400 px wide sheet a 40 px frame can start at 400 - 40 = 360 at most, and a frame
    // starting at 360 can be 40 px wide at most. No side goes below 8 px.
    void settersKeepTheFrameInsideTheSheet_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QString>("setter");
        QTest::addColumn<int>("value");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<int>("emitted");
        QTest::newRow("left past the right side") << QRect(0, 0, 40, 50) << "left" << 380 << QRect(360, 0, 40, 50) << 1;
        QTest::newRow("left below zero") << QRect(20, 0, 40, 50) << "left" << -5 << QRect(0, 0, 40, 50) << 1;
        QTest::newRow("width past the right side") << QRect(360, 0, 40, 50) << "width" << 60 << QRect(360, 0, 40, 50) << 1;
        QTest::newRow("width below the minimum") << QRect(0, 0, 40, 50) << "width" << 3 << QRect(0, 0, 8, 50) << 1;
        QTest::newRow("top past the bottom") << QRect(0, 0, 40, 50) << "top" << 280 << QRect(0, 250, 40, 50) << 1;
        QTest::newRow("height past the bottom") << QRect(0, 250, 40, 50) << "height" << 90 << QRect(0, 250, 40, 50) << 1;
        QTest::newRow("height below the minimum") << QRect(0, 0, 40, 50) << "height" << 0 << QRect(0, 0, 40, 8) << 1;
        QTest::newRow("equal left") << QRect(30, 0, 40, 50) << "left" << 30 << QRect(30, 0, 40, 50) << 0;
        QTest::newRow("equal width") << QRect(30, 0, 40, 50) << "width" << 40 << QRect(30, 0, 40, 50) << 0;
        // The rectangle stays at 360, yet one signal is sent, because the asked 370 differs from
        // the current value. A listener that shows 370 thus gets the chance to go back to 360.
        QTest::newRow("limited left") << QRect(360, 0, 40, 50) << "left" << 370 << QRect(360, 0, 40, 50) << 1;
    }
    void settersKeepTheFrameInsideTheSheet()
    {
        QFETCH(QRect, start);
        QFETCH(QString, setter);
        QFETCH(int, value);
        QFETCH(QRect, expected);
        QFETCH(int, emitted);
        MUSpriteSheetFrame frame;
        frame.setBoundingRect(QRect(0, 0, 400, 300));
        // Size goes before position: a fresh frame is 100 px wide, so a left of 360 set first
        // would be cut to 300.
        frame.setSize(start.size());
        frame.setPosition(start.topLeft());
        QCOMPARE(frame.getRect(), start);
        QSignalSpy spy(&frame, &MUSpriteSheetFrame::spriteFrameChanged);
        if (setter == "left")
            frame.setLeft(value);
        else if (setter == "top")
            frame.setTop(value);
        else if (setter == "width")
            frame.setWidth(value);
        else
            frame.setHeight(value);
        QCOMPARE(frame.getRect(), expected);
        QCOMPARE(spy.count(), emitted);
        // getRight() is the first column after the frame, x plus width, unlike QRect::right(),
        // which is one less.
        QCOMPARE(frame.getRight(), expected.x() + expected.width());
    }

    // New bounds are stored without touching the frame or sending a signal. The frame keeps its
    // starting size of 100 by 150 at 300, 100, so code that shrinks the bounds must not expect the
    // frame to follow.
    void boundingRectDoesNotLimitAgain()
    {
        MUSpriteSheetFrame frame;
        frame.setBoundingRect(QRect(0, 0, 400, 300));
        frame.setPosition(QPoint(300, 100));
        QSignalSpy spy(&frame, &MUSpriteSheetFrame::spriteFrameChanged);
        frame.setBoundingRect(QRect(0, 0, 50, 50));
        QCOMPARE(frame.getRect(), QRect(300, 100, 100, 150));
        QCOMPARE(spy.count(), 0);
    }

    // Codes run clockwise from 2 at the top-left corner to 9 at the left edge, with 1 for the body
    // and 0 for outside. A handle reaches 4 px into the frame: 54, 54 still hits the corner, 55,
    // 55 is already the body. Where two edges meet, the corner wins.
    void hitCodesAndCursors_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("cursor");
        // The frame spans 50..149 in both directions.
        QTest::newRow("4 px from the top-left corner") << QPoint(54, 54) << 2 << int(Qt::SizeFDiagCursor);
        QTest::newRow("top edge") << QPoint(100, 52) << 3 << int(Qt::SizeVerCursor);
        QTest::newRow("top-right corner") << QPoint(150, 48) << 4 << int(Qt::SizeBDiagCursor);
        QTest::newRow("right edge") << QPoint(147, 100) << 5 << int(Qt::SizeHorCursor);
        QTest::newRow("bottom-right corner") << QPoint(150, 150) << 6 << int(Qt::SizeFDiagCursor);
        QTest::newRow("bottom edge") << QPoint(100, 147) << 7 << int(Qt::SizeVerCursor);
        QTest::newRow("bottom-left corner") << QPoint(48, 150) << 8 << int(Qt::SizeBDiagCursor);
        QTest::newRow("left edge") << QPoint(52, 100) << 9 << int(Qt::SizeHorCursor);
        QTest::newRow("5 px inside every edge") << QPoint(55, 55) << 1 << int(Qt::SizeAllCursor);
        QTest::newRow("middle") << QPoint(100, 100) << 1 << int(Qt::SizeAllCursor);
        QTest::newRow("outside") << QPoint(30, 100) << 0 << int(Qt::ArrowCursor);
    }
    void hitCodesAndCursors()
    {
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QFETCH(int, cursor);
        Custom c(QSize(400, 300), QRect(50, 50, 100, 100));
        QCOMPARE(c.pCanvas->getCPSpriteFrame(point), code);
        // No row expects this shape, so the arrow for the outside point must come from the move
        // and cannot be a leftover default.
        c.pCanvas->setCursor(Qt::WaitCursor);
        sendMouse(c.pCanvas, QEvent::MouseMove, c.pCanvas->sheetOrigin() + point, Qt::NoButton);
        QCOMPARE(int(c.pCanvas->cursor().shape()), cursor);
    }

    // The corner moves by the dragged distance and does not jump to the mouse: left 50 + 10 = 60,
    // top 50 + 20 = 70, while right and bottom stay at 150, leaving 90 by 80. No move comes before
    // the press, so the press itself has to find the handle.
    void aPressOnAHandleResizes()
    {
        Custom c(QSize(400, 300), QRect(50, 50, 100, 100));
        drag(c.pCanvas, QPoint(54, 54), QPoint(10, 20));
        QCOMPARE(c.pFrame->getRect(), QRect(60, 70, 90, 80));
    }

    // A handle drag keeps the opposite side fixed. The first row asks for left 50 + 95 = 145, but
    // with the right side at 150 it stops at 142 to leave 8 px. In the third row the corner would
    // reach -40, -30 and stops at 0, 0, so the frame grows to 150 by 140. A body drag keeps the
    // size and stops at the sheet's edge.
    void dragsKeepTheFrameOnTheSheet_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("grab");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("left edge past the right edge") << QRect(50, 50, 100, 100) << QPoint(50, 100) << QPoint(95, 0)
                                                       << QRect(142, 50, 8, 100);
        QTest::newRow("body past the left edge") << QRect(50, 50, 100, 100) << QPoint(100, 100) << QPoint(-80, 10)
                                                 << QRect(0, 60, 100, 100);
        QTest::newRow("top-left corner past the sheet's") << QRect(50, 40, 100, 100) << QPoint(52, 42)
                                                          << QPoint(-90, -70) << QRect(0, 0, 150, 140);
        QTest::newRow("right edge past the sheet") << QRect(300, 50, 60, 100) << QPoint(359, 100) << QPoint(80, 0)
                                                   << QRect(300, 50, 100, 100);
        QTest::newRow("bottom edge above the top") << QRect(50, 50, 100, 100) << QPoint(100, 149) << QPoint(0, -150)
                                                   << QRect(50, 50, 100, 8);
    }
    void dragsKeepTheFrameOnTheSheet()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, grab);
        QFETCH(QPoint, offset);
        QFETCH(QRect, expected);
        Custom c(QSize(400, 300), start);
        QSignalSpy spy(c.pFrame, &MUSpriteSheetFrame::spriteFrameChanged);
        drag(c.pCanvas, grab, offset);
        QCOMPARE(c.pFrame->getRect(), expected);
        QVERIFY(spy.count() > 0);
        // The boxes follow the frame.
        QCOMPARE(c.dialog.m_pXSpinBox->value(), expected.x());
        QCOMPARE(c.dialog.m_pWidthSpinBox->value(), expected.width());
    }

    // The frame's centre goes to the click: 300 - 100 / 2 = 250 and 200 - 150 / 2 = 125. For 395,
    // 295 that would be 345, 220, which is cut to 400 - 100 = 300 and 300 - 150 = 150.
    void aClickOutsideCentresTheFrame_data()
    {
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("free") << QPoint(300, 200) << QPoint(250, 125);
        QTest::newRow("limited to the sheet") << QPoint(395, 295) << QPoint(300, 150);
    }
    void aClickOutsideCentresTheFrame()
    {
        QFETCH(QPoint, click);
        QFETCH(QPoint, expected);
        Custom c(QSize(400, 300), QRect(0, 0, 100, 150));
        const QPoint pt = c.pCanvas->sheetOrigin() + click;
        sendMouse(c.pCanvas, QEvent::MouseButtonPress, pt, Qt::LeftButton);
        // A press outside the frame starts no drag, so this move must not shift it.
        sendMouse(c.pCanvas, QEvent::MouseMove, pt + QPoint(30, 30), Qt::LeftButton);
        sendMouse(c.pCanvas, QEvent::MouseButtonRelease, pt, Qt::NoButton);
        QCOMPARE(c.pFrame->getPosition(), expected);
        QCOMPARE(c.pFrame->getSize(), QSize(100, 150));
    }

    void gridModeIgnoresTheMouse()
    {
        Custom c(QSize(400, 300), QRect(50, 50, 100, 100));
        c.dialog.m_pDefaultSpriteRadioBtn->click();
        QCOMPARE(c.dialog.getSpriteMode(), int(MUSpriteSheetGenerator::ModeGrid));
        QCOMPARE(c.dialog.getCurrentFrame(), c.pFrame);
        c.pCanvas->setCursor(Qt::ArrowCursor);
        sendMouse(c.pCanvas, QEvent::MouseMove, c.pCanvas->sheetOrigin() + QPoint(54, 54), Qt::NoButton);
        QCOMPARE(c.pCanvas->cursor().shape(), Qt::ArrowCursor);
        drag(c.pCanvas, QPoint(100, 100), QPoint(40, 40));
        // A drag by nothing is a click, which in custom mode would centre the frame at 250, 200.
        drag(c.pCanvas, QPoint(300, 250), QPoint(0, 0));
        QCOMPARE(c.pFrame->getRect(), QRect(50, 50, 100, 100));
    }

    void thePreviewPaintsOnlyTheFramePicture()
    {
        MurelTest::SpriteFixture fx(QSize(400, 100), QSize(100, 100));
        MUSpriteSheetGenerator dialog(nullptr);
        dialog.setDocument(fx.doc());
        dialog.setImage(fx.m_pImage);
        dialog.resize(700, 650);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kHangGuardMs));
        dialog.m_pColumnSpinBox->setValue(4);
        MUSpriteSheetsCanvas *pCanvas = dialog.getCanvas();
        const QImage sheet = dialog.getPixmap().toImage();
        QCOMPARE(sheet.size(), QSize(400, 100));

        QImage still = pCanvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint ptOrigin = pCanvas->sheetOrigin();
        // The grid is outlined in red over the sheet.
        QCOMPARE(still.pixelColor(ptOrigin + QPoint(100, 50)), QColor(255, 0, 0));

        dialog.m_pPlayAnimationBtn->click();
        QVERIFY(dialog.isPreviewingAnimation());
        QCOMPARE(dialog.getPreviewingFrame(), dialog.getDefaultSpriteFrames().first());
        // Steps by hand. The preview timer fires through the event loop, which does not run
        // between here and the grab, so it cannot add a step of its own.
        dialog.playAnimation();
        MUSpriteSheetFrame *pShown = dialog.getPreviewingFrame();
        QCOMPARE(pShown, dialog.getDefaultSpriteFrames().at(1));
        const QImage shot = pCanvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(pCanvas->minimumSize(), QSize(120, 120));
        // The picture is centred across the canvas, so it starts half its 100 px left of the
        // middle; its top is 10 px down, the margin that also makes the minimum size 100 + 20.
        const int x0 = pCanvas->width() / 2 - 50;
        const QImage expected = sheet.copy(pShown->getRect());
        // The count covers the picture too, so the shown tile itself must hold no pure red.
        int nRed = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                nRed += shot.pixelColor(x, y) == QColor(255, 0, 0);
        QCOMPARE(nRed, 0);
        // Translucent sheet pixels are passed over because they would be mixed with the
        // checkerboard behind them.
        for (const QPoint &pt : {QPoint(50, 50), QPoint(20, 20), QPoint(80, 70)}) {
            const QColor want = expected.pixelColor(pt);
            if (want.alpha() == 255)
                QCOMPARE(shot.pixelColor(QPoint(x0, 10) + pt), want);
        }
        // The rest of the sheet is not drawn: left of the picture is the checkerboard.
        const QColor left = shot.pixelColor(x0 - 5, 60);
        QVERIFY(left == QColor(Qt::white) || left.saturation() == 0);

        dialog.m_pStopAnimationBtn->click();
        QVERIFY(!dialog.isPreviewingAnimation());
        pCanvas->grab();
        QCOMPARE(pCanvas->minimumSize(), QSize(420, 120));
    }
};

MUREL_TEST(TestSpriteSheetFrame)
#include "tst_spritesheetframe.moc"
