/*
 * Drives the colour selector popup, the picker button that opens it and the labelled row around
 * that button, mostly by sending mouse events at fixed pixel positions and counting signals. A
 * pick travels from the selector to the picker and on to the row, and each level is watched
 * through its own colorChanged. The positions and hit codes listed in hitCodes_data() are reused
 * by later tests, so moving a part of the selector affects them together. The pixel reader belongs
 * to the selector class and not to one object, so it outlives a test unless cleanup() resets it.
 */
#include "testregistry.h"
#include "waits.h"
#include "widgets/muargbcolorpicker.h"
#include "widgets/mucolorpicker.h"
#include "widgets/muoverridelabel.h"
#include "widgettestutil.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using WidgetTest::click;

namespace {
// Pixmaps store premultiplied pixels: a translucent colour comes back
// within rounding.
bool near(const QColor& actual, const QColor& expected, int nTolerance = 2)
{
    // The tolerance covers the three colour channels; alpha has to match exactly.
    return qAbs(actual.red() - expected.red()) <= nTolerance && qAbs(actual.green() - expected.green()) <= nTolerance
        && qAbs(actual.blue() - expected.blue()) <= nTolerance && actual.alpha() == expected.alpha();
}
} // namespace
using WidgetTest::sendMouse;

// QtTest runs the private slots in the order of their declaration and calls a slot once per row of
// its _data partner. answerDialog() stands outside the slots section so that it is not run as a
// test.
class TestColorPicker : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void hitCodes_data();
    void hitCodes();
    void setColorSelectsItsCell();
    void dialogColoursFillTheRecentRow();
    void eyedropperTakesAnOpaquePixel();
    void eyedropperEndsWithoutSending_data();
    void eyedropperEndsWithoutSending();
    void swatchIcon_data();
    void swatchIcon();
    void openSelectorScreenshot();
    void rowSetColorIsSilent();
    void rowPassesPicksCloseAndOverride();

private:
    // Answers the next "More Colors" with the colour.
    void answerDialog(MUColorSelector* pSelector, const QColor& color);
};

// QtTest calls this after each test function, and after each data row. The readers installed below
// capture locals by reference, so one left in place would point into a finished stack frame.
void TestColorPicker::cleanup()
{
    MUColorSelector::setPixelReader({});
}

// A code of -1 means that nothing is hit. The standard row runs from 71 to 80, ten cells; without
// alpha its last column still answers at x = 189 and ends before 190.
void TestColorPicker::hitCodes_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    QTest::newRow("standard cell") << true << QPoint(19, 50) << 71;
    QTest::newRow("theme cell") << true << QPoint(19, 131) << 20;
    QTest::newRow("more colours") << true << QPoint(100, 210) << 60;
    QTest::newRow("eyedropper") << true << QPoint(100, 240) << 1000;
    QTest::newRow("recent slot") << true << QPoint(19, 270) << 61;
    QTest::newRow("alpha bar") << true << QPoint(205, 100) << 1001;
    QTest::newRow("between the rows") << true << QPoint(100, 80) << -1;
    QTest::newRow("no alpha, right edge") << false << QPoint(190, 50) << -1;
    QTest::newRow("no alpha, last column") << false << QPoint(189, 50) << 80;
    QTest::newRow("no alpha, bar place") << false << QPoint(195, 100) << -1;
}

void TestColorPicker::hitCodes()
{
    QFETCH(bool, alpha);
    QFETCH(QPoint, point);
    QFETCH(int, code);
    MUColorSelector selector;
    selector.setHasAlpha(alpha);
    // The alpha bar accounts for the 20 extra pixels, which is why x = 205 can only be hit with
    // alpha on.
    QCOMPARE(selector.width(), alpha ? 220 : 200);
    QCOMPARE(selector.getHitCodeFromPoint(point), code);
}

// Setting a colour from code moves the selection without a signal, while a click on a different
// cell sends one. The click replaces red, green and blue but keeps the alpha already held: 128
// survives the change from (204, 65, 37) to (224, 102, 102).
void TestColorPicker::setColorSelectsItsCell()
{
    MUColorPicker picker;
    picker.setObjectName(QStringLiteral("m_pColorPicker"));
    MUColorSelector* pSelector = picker.getColorSelector();
    QSignalSpy spy(&picker, &MUColorPicker::colorChanged);
    picker.setColor(QColor(204, 65, 37, 128));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(pSelector->selectedCode(), 20);
    QCOMPARE(pSelector->alphaHandleOffset(), 77);
    QCOMPARE(pSelector->readOutText(), QString("rgba(204, 65, 37, 128)"));

    QTest::mouseClick(&picker, Qt::LeftButton);
    QVERIFY(pSelector->isVisible());
    // This cell, code 20, is already selected, so clicking it changes nothing and must not emit.
    click(pSelector, QPoint(19, 131));
    QCOMPARE(spy.count(), 0);
    click(pSelector, QPoint(37, 131));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<QColor>(), QColor(224, 102, 102, 128));
    QCOMPARE(picker.getColor(), QColor(224, 102, 102, 128));
    pSelector->hide();

    // A colour of no palette selects no cell; any cell then sends.
    picker.setColor(QColor(1, 2, 3));
    // 60 is also the hit code of the "more colours" entry, so a colour found in no cell marks that
    // entry.
    QCOMPARE(pSelector->selectedCode(), 60);
    click(pSelector, QPoint(19, 131));
    QCOMPARE(spy.count(), 2);
}

// Must be called before the click that opens the dialog. The dialog runs inside that click, so the
// queued timer fires from the dialog's own event loop, fills in the colour and accepts; the click
// then returns with the result already sent. With the selector as context, the timer is dropped if
// the selector dies first.
void TestColorPicker::answerDialog(MUColorSelector* pSelector, const QColor& color)
{
    QTimer::singleShot(0, pSelector, [pSelector, color] {
        QColorDialog* pDialog = pSelector->findChild<QColorDialog*>("m_pColorDialog");
        QVERIFY(pDialog && pDialog->isVisible());
        pDialog->setCurrentColor(color);
        pDialog->accept();
    });
}

void TestColorPicker::dialogColoursFillTheRecentRow()
{
    MUColorSelector selector;
    QSignalSpy spy(&selector, &MUColorSelector::colorChanged);
    QList<QColor> colors;
    // Eleven colours, one more than the recent row keeps, so that the oldest has to fall out.
    for (int i = 0; i < 11; ++i)
        colors << QColor(10 * i, 200 - 10 * i, 7 * i);
    for (const QColor& color : qAsConst(colors)) {
        answerDialog(&selector, color);
        click(&selector, QPoint(100, 210));
        QCOMPARE(spy.last().at(0).value<QColor>(), color);
        // 61 is the first recent slot: each newly chosen colour goes to the front and becomes the
        // selection.
        QCOMPARE(selector.selectedCode(), 61);
    }
    // Newest first, from index 10 down to 1; colors.at(0), which is (0, 200, 0), has been pushed
    // out.
    QList<QColor> expected;
    for (int i = 10; i >= 1; --i)
        expected << colors.at(i);
    QCOMPARE(selector.recentColors(), expected);

    // A colour already in the row keeps its place: (50, 150, 35) is neither moved to the front nor
    // added a second time.
    answerDialog(&selector, colors.at(5));
    click(&selector, QPoint(100, 210));
    QCOMPARE(selector.recentColors(), expected);

    // A cancelled dialog changes nothing and says so.
    QSignalSpy canceled(&selector, &MUColorSelector::selectionCanceled);
    // Taken as a count because the repeated colour above may or may not have sent; what matters is
    // that cancelling adds nothing.
    const int nSent = spy.count();
    QTimer::singleShot(0, &selector, [&selector] { selector.findChild<QColorDialog*>()->reject(); });
    sendMouse(&selector, QEvent::MouseMove, QPoint(100, 210), Qt::NoButton);
    // The press alone opens the dialog, so the cancellation has already been counted when this
    // call returns, with no release sent.
    sendMouse(&selector, QEvent::MouseButtonPress, QPoint(100, 210), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(canceled.count(), 1);
    QCOMPARE(spy.count(), nSent);
    QCOMPARE(selector.recentColors(), expected);
}

// Runs a whole eyedropper pick: a press on the eyedropper hides the selector and grabs the mouse,
// and a later click elsewhere samples the screen. The stub reader returns alpha 40 and the picker
// starts at alpha 128, yet the result has alpha 255, so neither of the two may leak through.
void TestColorPicker::eyedropperTakesAnOpaquePixel()
{
    QPoint asked;
    MUColorSelector::setPixelReader([&asked](const QPoint& pos) {
        asked = pos;
        return QColor(10, 20, 30, 40);
    });
    MUColorPicker picker;
    picker.setColor(QColor(204, 65, 37, 128));
    MUColorSelector* pSelector = picker.getColorSelector();
    QTest::mouseClick(&picker, Qt::LeftButton);
    QSignalSpy spy(pSelector, &MUColorSelector::colorChanged);

    sendMouse(pSelector, QEvent::MouseMove, QPoint(100, 240), Qt::NoButton);
    sendMouse(pSelector, QEvent::MouseButtonPress, QPoint(100, 240), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(pSelector->isPicking());
    QVERIFY(!pSelector->isVisible());
    // Once hidden, the selector receives mouse events from elsewhere only through the grab.
    QCOMPARE(QWidget::mouseGrabber(), pSelector);
    // This release belongs to the click that started picking. Treating it as the sample would take
    // the colour under the eyedropper entry itself.
    sendMouse(pSelector, QEvent::MouseButtonRelease, QPoint(100, 240), Qt::LeftButton);
    QVERIFY(pSelector->isPicking());

    // Well outside the selector, which is at most 220 pixels wide.
    const QPoint away(400, 500);
    sendMouse(pSelector, QEvent::MouseMove, away, Qt::NoButton);
    sendMouse(pSelector, QEvent::MouseButtonPress, away, Qt::LeftButton, Qt::LeftButton);
    sendMouse(pSelector, QEvent::MouseButtonRelease, away, Qt::LeftButton);
    QVERIFY(!pSelector->isPicking());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // The reader works in screen coordinates, so the widget position must have been mapped to
    // global before the call.
    QCOMPARE(asked, pSelector->mapToGlobal(away));
    QCOMPARE(spy.last().at(0).value<QColor>(), QColor(10, 20, 30, 255));
    QCOMPARE(picker.getColor(), QColor(10, 20, 30, 255));
    // value(0) yields an invalid colour on an empty list, so a missing entry fails the comparison
    // instead of asserting inside QList.
    QCOMPARE(pSelector->recentColors().value(0), QColor(10, 20, 30, 255));
    QCOMPARE(pSelector->selectedCode(), 61);
}

void TestColorPicker::eyedropperEndsWithoutSending_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("escape") << "escape";
    QTest::newRow("application loses focus") << "focus";
}

// Starts picking, ends it by one of the two ways, then sends the late release. The mouse grab must
// be gone, the reader untouched and the old blue still held.
void TestColorPicker::eyedropperEndsWithoutSending()
{
    QFETCH(QString, how);
    bool bRead = false;
    MUColorSelector::setPixelReader([&bRead](const QPoint&) {
        bRead = true;
        return QColor(Qt::red);
    });
    MUColorSelector selector;
    selector.setColor(QColor(0, 0, 255));
    sendMouse(&selector, QEvent::MouseMove, QPoint(100, 240), Qt::NoButton);
    sendMouse(&selector, QEvent::MouseButtonPress, QPoint(100, 240), Qt::LeftButton, Qt::LeftButton);
    QVERIFY(selector.isPicking());
    // Created after setColor() and the start of picking, so the count covers just the ending and
    // the late release.
    QSignalSpy spy(&selector, &MUColorSelector::colorChanged);
    if (how == "escape") {
        QTest::keyClick(&selector, Qt::Key_Escape);
    } else {
        // Emits the application's signal by hand, which reaches the selector's handler without a
        // real change of focus that a test run could not rely on.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    }
    QVERIFY(!selector.isPicking());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    // The release that would have sampled arrives late: nothing is taken.
    sendMouse(&selector, QEvent::MouseMove, QPoint(400, 500), Qt::NoButton);
    sendMouse(&selector, QEvent::MouseButtonRelease, QPoint(400, 500), Qt::LeftButton);
    QVERIFY(!bRead);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(selector.getColor(), QColor(0, 0, 255));
}

// The widths sit on the limits. The swatch ends at x = width - 23, which is 0 for width 23 and -1
// for 22, so there it disappears. The chevron starts at x = width - 18, which is 4 for width 22
// and -1 for 17, so there it goes too.
void TestColorPicker::swatchIcon_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("unspecified");
    QTest::addColumn<bool>("swatch");
    QTest::addColumn<bool>("chevron");
    QTest::newRow("picker size") << QSize(46, 23) << true << false << true << true;
    QTest::newRow("disabled") << QSize(46, 23) << false << false << true << true;
    QTest::newRow("unspecified") << QSize(46, 23) << true << true << false << true;
    QTest::newRow("width 23") << QSize(23, 23) << true << false << true << true;
    QTest::newRow("width 22") << QSize(22, 23) << true << false << false << true;
    QTest::newRow("width 17") << QSize(17, 23) << true << false << false << false;
}

void TestColorPicker::swatchIcon()
{
    QFETCH(QSize, size);
    QFETCH(bool, enabled);
    QFETCH(bool, unspecified);
    QFETCH(bool, swatch);
    QFETCH(bool, chevron);
    MUColorPicker picker;
    const QColor color(10, 200, 30, 128);
    picker.setColor(color);
    if (unspecified)
        picker.setUnspecifiedValue();
    // The colour is passed in, but the unspecified state is read from the picker, so it has to be
    // set before this call.
    const QImage image = picker.createColorPixmap(color, size, enabled).toImage();
    const int nW = size.width();
    const int nH = size.height();
    // The pixmap leaves out a margin of 10 pixels in each direction: 46 x 23 gives 36 x 13.
    QCOMPARE(image.size(), QSize(nW - 10, nH - 10));
    const QColor gray(Qt::gray);
    if (swatch) {
        QCOMPARE(image.pixelColor(0, 0), gray);
        // Far corner of the gray frame; for 46 x 23 this is (23, 12), on the last row.
        QCOMPARE(image.pixelColor(nW - 23, nH - 11), gray);
        // The frame takes one pixel on each side, so a filled inside exists from width 25 on,
        // where x runs from 1 to 1. At 23 the frame is a single column.
        if (nW >= 25) {
            QVERIFY(near(image.pixelColor(1, 1), color));
            QVERIFY(near(image.pixelColor(nW - 24, nH - 12), color));
        }
    } else {
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
    }
    // Integer division: height 23 gives row 5 as the top of the chevron.
    const int nY0 = (nH - 12) / 2;
    // The two arms, row by row, down to the tip. For 46 x 23 they start at (28, 5) and (34, 5) and
    // meet at (31, 8).
    const QList<QPoint> points = {{nW - 18, nY0}, {nW - 12, nY0}, {nW - 17, nY0 + 1}, {nW - 13, nY0 + 1},
                                  {nW - 16, nY0 + 2}, {nW - 14, nY0 + 2}, {nW - 15, nY0 + 3}};
    const QColor expected = enabled ? QColor("#a8a8a8") : QColor("#7c7c7c");
    for (const QPoint& point : points) {
        // At width 17 the left end lies at x = -1, and pixelColor() must not be asked for a point
        // outside the image.
        if (!image.valid(point))
            continue;
        QCOMPARE(image.pixelColor(point), chevron ? expected : QColor(Qt::transparent));
    }
    if (chevron) {
        // Makes sure the tip was really compared above and not skipped as out of range.
        QVERIFY(image.valid(nW - 15, nY0 + 3));
        // The chevron is open: its inside stays empty.
        QCOMPARE(image.pixelColor(nW - 15, nY0 + 1).alpha(), 0);
    }
    // Literal numbers for the normal size check the formulas above independently of nW and nH.
    if (size == QSize(46, 23)) {
        QCOMPARE(image.size(), QSize(36, 13));
        QCOMPARE(image.pixelColor(28, 5), chevron ? expected : QColor(Qt::transparent));
        QCOMPARE(image.pixelColor(31, 8), expected);
    }
}

void TestColorPicker::openSelectorScreenshot()
{
    MUColorPicker picker;
    picker.setColor(QColor(204, 65, 37, 128));
    MUColorSelector* pSelector = picker.getColorSelector();
    pSelector->addColorToRecentUsed(QColor(30, 144, 255));
    pSelector->addColorToRecentUsed(QColor(255, 215, 0, 200));
    QTest::mouseClick(&picker, Qt::LeftButton);
    // The window has to be exposed before it is hovered and captured.
    QVERIFY(QTest::qWaitForWindowExposed(pSelector, kHangGuardMs));
    // The tooltip follows the hovered cell, not the selected colour, and an opaque colour reads as
    // rgb() where the translucent one above reads as rgba().
    sendMouse(pSelector, QEvent::MouseMove, QPoint(55, 95), Qt::NoButton);
    QCOMPARE(pSelector->toolTip(), QString("rgb(252, 229, 205)"));
    const QString strPath = WidgetTest::saveShot(pSelector, "colorselector");
    QVERIFY(QFileInfo::exists(strPath));
    const QImage shot(strPath);
    // Background, and the alpha bar's opaque end in the colour.
    QCOMPARE(shot.pixelColor(5, 150), QColor("#353535"));
    // x = 205 lies in the alpha bar. Red, green and blue may be off by 8 here, but alpha must
    // still be 255.
    QVERIFY(near(shot.pixelColor(205, 192), QColor(204, 65, 37), 8));
    pSelector->hide();
}

// Two different colours are set, so silence cannot come from the value being unchanged. The row
// must also hand the colour down to its inner picker.
void TestColorPicker::rowSetColorIsSilent()
{
    MUARGBColorPicker row;
    QSignalSpy spy(&row, &MUARGBColorPicker::colorChanged);
    row.setColor(QColor(Qt::red));
    row.setColor(QColor(Qt::blue));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(row.getColor(), QColor(Qt::blue));
    QCOMPARE(row.getColorPicker()->getColor(), QColor(Qt::blue));
    QCOMPARE(row.getLabel()->text(), QString("Color"));
    QCOMPARE(row.getAddKeyframeButton()->property("isKeyframe").toBool(), true);
    QCOMPARE(row.getColorPicker()->focusPolicy(), Qt::NoFocus);
}

// Follows one edit through the row: the pick is reported at once, the end of the edit when the
// selector closes. The row reports the black pick but goes on holding blue until its owner calls
// setColor().
void TestColorPicker::rowPassesPicksCloseAndOverride()
{
    MUARGBColorPicker row;
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row, kHangGuardMs));
    row.setColor(QColor(Qt::blue));
    QSignalSpy changed(&row, &MUARGBColorPicker::colorChanged);
    QSignalSpy finished(&row, &MUARGBColorPicker::editFinish);
    QSignalSpy keyframe(&row, &MUARGBColorPicker::colorKeyframeAdded);
    QSignalSpy removed(&row, &MUARGBColorPicker::removeOverride);

    MUColorPicker* pPicker = row.findChild<MUColorPicker*>("m_pColorPicker");
    QTest::mouseClick(pPicker, Qt::LeftButton);
    MUColorSelector* pSelector = pPicker->getColorSelector();
    QVERIFY(pSelector->isVisible());
    click(pSelector, QPoint(19, 50));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QColor>(), QColor(Qt::black));
    // Picking does not finish the edit, since the selector stays open for further picks.
    QCOMPARE(finished.count(), 0);
    pSelector->hide();
    QCOMPARE(finished.count(), 1);
    // The row keeps the colour the page gave it.
    QCOMPARE(row.getColor(), QColor(Qt::blue));

    row.findChild<QToolButton*>("m_pAddKeyframeButton")->click();
    QCOMPARE(keyframe.count(), 1);

    // Set before the label is clicked, so that the click opens the menu with the remove action.
    row.setOverride(true);
    MUOverrideLabel* pLabel = row.findChild<MUOverrideLabel*>("m_pLabel");
    QTest::mouseClick(pLabel, Qt::LeftButton);
    QMenu* pMenu = pLabel->findChild<QMenu*>("m_pOverrideMenu");
    QVERIFY(pMenu->isVisible());
    pMenu->actions().value(0)->trigger();
    // Triggering an action from code does not close its menu, so it is hidden by hand.
    pMenu->hide();
    QCOMPARE(removed.count(), 1);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
MUREL_TEST(TestColorPicker)
#include "tst_colorpicker.moc"
