/*
 * Checks where a popup is put beside its anchor and how the easing picker shows itself. The table
 * test passes plain rectangles to IUtils::popupPlace and needs no window. The picker tests go
 * through a MUEasingCurveButton and the picker it hands out: one opens it near the bottom of the
 * screen and measures its size and position, the other recolours it and reads a pixel of the
 * preview graph. The measurements are taken after the popup is exposed and its posted events are
 * delivered, as its geometry may still change before that.
 */
#include "testregistry.h"
#include "waits.h"
#include "ui/iuiutils.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgettestutil.h"

#include <QGraphicsView>
#include <QLayout>
#include <QListWidget>
#include <QScreen>
#include <QtTest>

namespace {

// The picker's bottom edge and the bottom of its preview plus the layout's
// bottom margin: a popup shorter than its contents cuts the preview.
int easingPickerContentBottom(MUEasingCurvePicker* pPicker)
{
    auto* pView = pPicker->findChild<QGraphicsView*>(QStringLiteral("m_pEasingGraphicsView"));
    const int nMargin = pPicker->layout() ? pPicker->layout()->contentsMargins().bottom() : 0;
    // mapTo carries the point through the widgets between view and picker, so nesting does not
    // matter. A y equal to the view's height is the first row below it, which makes the result
    // comparable with a height.
    return pView->mapTo(pPicker, QPoint(0, pView->height())).y() + nMargin;
}

} // namespace

class TestPopupPlacement : public QObject
{
    Q_OBJECT
private slots:
    void placesInsideTheAvailableArea_data();
    void placesInsideTheAvailableArea();
    void easingPickerFlipsAboveAButtonNearTheBottom();
    void easingGraphsUseThePaletteColours();
};

void TestPopupPlacement::placesInsideTheAvailableArea_data()
{
    QTest::addColumn<QRect>("avail");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QSize>("anchorSize");
    QTest::addColumn<QSize>("popup");
    QTest::addColumn<QPoint>("expected");
    // An area 800 x 570 below a 30-pixel bar; anchors 40 x 20.
    const QRect avail(0, 30, 800, 570);
    const QSize button(40, 20);
    // The normal place: left edges aligned, top at the anchor's bottom, 100 + 20 = 120.
    QTest::newRow("room below") << avail << QPoint(100, 100) << button << QSize(200, 150) << QPoint(100, 120);
    // 430 + 20 + 150 = 600, just the area's lower edge 30 + 570. QRect::bottom() would say 599, so
    // a comparison that is off by one sends this popup above.
    QTest::newRow("fits exactly below") << avail << QPoint(100, 430) << button << QSize(200, 150)
                                        << QPoint(100, 450);
    // Below it would end at 500 + 20 + 150 = 670, past 600, so it ends at the anchor's top: 500 -
    // 150 = 350.
    QTest::newRow("no room below: above") << avail << QPoint(100, 500) << button << QSize(200, 150)
                                          << QPoint(100, 350);
    // 700 + 200 = 900 runs past 800, so x becomes 800 - 200 = 600 while y stays below the anchor.
    QTest::newRow("no room right: shifted to end at the edge")
        << avail << QPoint(700, 100) << button << QSize(200, 150) << QPoint(600, 120);
    QTest::newRow("no room below nor right") << avail << QPoint(700, 560) << button << QSize(200, 150)
                                             << QPoint(600, 410);
    // Below ends at 720 and above starts at -100, so neither fits. The popup goes to the top, 30,
    // and moves to x = 100 + 40 so that it does not cover its anchor.
    QTest::newRow("room neither way: at the top, beside the anchor")
        << avail << QPoint(100, 300) << button << QSize(200, 400) << QPoint(140, 30);
    // Nothing fits, so the top-left corner wins and the popup overhangs at the right and the
    // bottom.
    QTest::newRow("popup larger than the area: top-left inside")
        << avail << QPoint(300, 300) << button << QSize(900, 700) << QPoint(0, 30);
    // Directly above the anchor it would still end at 650, outside the area, so it is pulled up to
    // end at 600.
    QTest::newRow("anchor below the area") << avail << QPoint(100, 650) << button << QSize(200, 150)
                                           << QPoint(100, 450);
    QTest::newRow("anchor right of the area") << avail << QPoint(900, 100) << button << QSize(200, 150)
                                              << QPoint(600, 120);
    // Catches sums that forget the area's own left edge: x = 1600 + 1024 - 300 = 2324, and y = 700
    // - 260 = 440.
    QTest::newRow("area not at the origin") << QRect(1600, 0, 1024, 768) << QPoint(2550, 700) << button
                                            << QSize(300, 260) << QPoint(2324, 440);
}

void TestPopupPlacement::placesInsideTheAvailableArea()
{
    QFETCH(QRect, avail);
    QFETCH(QPoint, anchor);
    QFETCH(QSize, anchorSize);
    QFETCH(QSize, popup);
    QFETCH(QPoint, expected);
    QCOMPARE(IUtils::popupPlace(avail, anchor, anchorSize, popup), expected);
}

void TestPopupPlacement::easingPickerFlipsAboveAButtonNearTheBottom()
{
    QScreen* pScreen = QGuiApplication::primaryScreen();
    QVERIFY(pScreen);
    const QRect avail = pScreen->availableGeometry();
    MUEasingCurveButton button;
    button.resize(32, 24);
    // As on the timeline's tool bar in a window that fills the screen.
    button.move(avail.left() + 400, avail.bottom() - 150);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button, kHangGuardMs));
    MUEasingCurvePicker* pPicker = button.getEasingCurvePicker();
    button.click();
    QVERIFY(pPicker->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(pPicker, kHangGuardMs));
    // Delivers layout requests and resizes still in the queue, so the sizes read below are the
    // final ones.
    QCoreApplication::sendPostedEvents();
    WidgetTest::saveShot(pPicker, QStringLiteral("easingpicker_above"));

    // Nothing of it is cut: the whole preview and its margin fit.
    QVERIFY2(pPicker->height() >= easingPickerContentBottom(pPicker),
             qPrintable(QStringLiteral("%1 < %2").arg(pPicker->height()).arg(easingPickerContentBottom(pPicker))));
    // Above the button, and shifted left just enough to end at the screen's
    // right edge (the offscreen platform shifts a popup's contents by its
    // 2-pixel frame margin).
    const QPoint anchor = button.mapToGlobal(QPoint(0, 0));
    // QRect::right() is the last column inside, hence the + 1. The x presumes a screen on which
    // the picker, starting 400 pixels in, would run past the right edge.
    const QPoint expected(avail.right() + 1 - pPicker->width(), anchor.y() - pPicker->height());
    // The length is the sum of both axes, so 4 allows the 2-pixel shift in x and in y together.
    QVERIFY2((pPicker->pos() - expected).manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(pPicker->x())
                            .arg(pPicker->y())
                            .arg(pPicker->width())
                            .arg(pPicker->height())
                            .arg(avail.width())
                            .arg(avail.height())));
    pPicker->hide();
}

void TestPopupPlacement::easingGraphsUseThePaletteColours()
{
    MUEasingCurveButton button;
    MUEasingCurvePicker* pPicker = button.getEasingCurvePicker();
    QPalette palette = pPicker->palette();
    // The curve must follow the Text role; a colour this unusual would hardly come from the
    // default palette.
    palette.setColor(QPalette::Text, QColor(170, 20, 40));
    pPicker->setPalette(palette);
    // The preview of Linear, as hovering its row draws it.
    pPicker->onHoverChanged(pPicker->listWidget()->item(0));
    auto* pView = pPicker->findChild<QGraphicsView*>(QStringLiteral("m_pEasingGraphicsView"));
    // The graph is the view's background brush, not an item in a scene, so it can be read without
    // grabbing the widget.
    const QImage graph = pView->backgroundBrush().texture().toImage();
    // The pixel checked next depends on this size: 66.7 + 50 falls in column 116 and 133.3 - 50 in
    // row 83.
    QCOMPARE(graph.size(), QSize(200, 200));
    // Linear at half way: x = 200/3 + 50, y = 200 * 2/3 - 50.
    QCOMPARE(graph.pixelColor(116, 83), QColor(170, 20, 40));
    pPicker->hide();
}

MUREL_TEST(TestPopupPlacement)
#include "tst_popupplacement.moc"
