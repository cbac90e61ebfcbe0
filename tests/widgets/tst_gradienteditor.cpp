/*
 * Exercises the gradient editor by clicking its buttons, sending mouse events to its preview bar
 * and calling the bar directly, then reading the outcome from the gradientStopsChanged signal and
 * the child widgets. Stops are loaded first and the signal spy is created afterwards, so the
 * counts cover only the action under test. The stop list keeps the order in which stops were given
 * or added, not their order along the strip, and the selection is an index into that list. Tests
 * that aim at pixels show the editor at a fixed size and wait for exposure, because the
 * coordinates come from the laid-out width of the bar.
 */
#include "testregistry.h"
#include "waits.h"
#include "widgets/mucolorpicker.h"
#include "widgets/mugradienteditor.h"
#include "widgettestutil.h"

#include <QtTest>

using WidgetTest::sendMouse;

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestGradientEditor : public QObject
{
    Q_OBJECT
private slots:
    void addPlacesTheStopBesideTheSelected_data();
    void addPlacesTheStopBesideTheSelected();
    void clickOnTheStripAddsABlackStop();
    void twoStopsCannotBeRemoved();
    void dragStopsAtTheEnds_data();
    void dragStopsAtTheEnds();
    void validatedGradientSortsAndSeparates();
    void unspecifiedShowsOnlyTheCheckerboard();
};

namespace {
// The list is deliberately out of position order: index 0 is the stop at dFirst and index 1 the
// blue one at 0.0. Tests can thus tell list order from strip order.
QGradientStops twoStops(double dFirst, const QColor& first = Qt::red)
{
    return {qMakePair(dFirst, first), qMakePair(0.0, QColor(Qt::blue))};
}
} // namespace

void TestGradientEditor::addPlacesTheStopBesideTheSelected_data()
{
    QTest::addColumn<double>("selected");
    QTest::addColumn<double>("added");
    // The new stop lies 0.02 above the selected one while that fits: 0.5 gives 0.52. From 0.99 the
    // sum would be 1.01, beyond the end, so it goes below instead, to 0.97.
    QTest::newRow("room above") << 0.5 << 0.52;
    QTest::newRow("near the end") << 0.99 << 0.97;
    QTest::newRow("at the end") << 1.0 << 0.98;
}

void TestGradientEditor::addPlacesTheStopBesideTheSelected()
{
    QFETCH(double, selected);
    QFETCH(double, added);
    MUGradientEditor editor;
    // After loading, index 0 is the selected stop, so the new position is measured from this value
    // and the new colour is copied from its red, not from the blue stop.
    editor.setGradientStops(twoStops(selected));
    QSignalSpy spy(&editor, &MUGradientEditor::gradientStopsChanged);
    editor.findChild<QPushButton*>("m_pButtonAdd")->click();
    QCOMPARE(spy.count(), 1);
    const QGradientStops stops = spy.at(0).at(0).value<QGradientStops>();
    QCOMPARE(stops.size(), 3);
    // The added stop is appended at index 2 wherever it lies on the strip, and it becomes the
    // selected one.
    QCOMPARE(stops.at(2).first, added);
    QCOMPARE(stops.at(2).second, QColor(Qt::red));
    QCOMPARE(editor.previewWidget()->getCurrentIndex(), 2);
}

void TestGradientEditor::clickOnTheStripAddsABlackStop()
{
    MUGradientEditor editor;
    editor.resize(337, 138);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    editor.setGradientStops({qMakePair(0.0, QColor(Qt::red)), qMakePair(1.0, QColor(Qt::yellow))});
    QPushButton* pRemove = editor.findChild<QPushButton*>("m_pButtonRemove");
    QVERIFY(!pRemove->isEnabled());
    MUGradientFillPreviewWidget* pBar = editor.findChild<MUGradientFillPreviewWidget*>("m_pGradientPreview");
    QVERIFY(pBar);
    QSignalSpy spy(&editor, &MUGradientEditor::gradientStopsChanged);
    // The strip is inset by 10 pixels on both sides of the bar, so position 0.0 is at x = 10 and
    // 1.0 at x = width - 10.
    const int nLength = pBar->width() - 20;
    const int nX = 10 + nLength / 4;
    sendMouse(pBar, QEvent::MouseButtonPress, QPoint(nX, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(pBar, QEvent::MouseButtonRelease, QPoint(nX, 10), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    const QGradientStops stops = spy.at(0).at(0).value<QGradientStops>();
    QCOMPARE(stops.size(), 3);
    QCOMPARE(stops.at(2).second, QColor(Qt::black));
    // The integer division for nX drops a fraction of a pixel, so the expected position is worked
    // out again from nX. With a length of 301, for example, it would be 75 / 301 = 0.249, which
    // the spin box still rounds to 25.
    QCOMPARE(stops.at(2).first, (nX - 10) / double(nLength));
    QCOMPARE(editor.findChild<MUColorPicker*>("m_pColorPicker")->getColor(), QColor(Qt::black));
    QCOMPARE(editor.findChild<QSpinBox*>("m_pSpinPosition")->value(), 25);
    QVERIFY(pRemove->isEnabled());
    WidgetTest::saveShot(&editor, "gradienteditor");
}

void TestGradientEditor::twoStopsCannotBeRemoved()
{
    MUGradientEditor editor;
    editor.setGradientStops(twoStops(0.5));
    QVERIFY(!editor.findChild<QPushButton*>("m_pButtonRemove")->isEnabled());
    QSignalSpy spy(&editor, &MUGradientEditor::gradientStopsChanged);
    // Calling the slot directly goes round the disabled button and shows that the bar itself
    // refuses to go below two stops.
    editor.previewWidget()->onRemove();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(editor.previewWidget()->gradientStops().size(), 2);

    // With three, the last one goes and the selection moves back.
    editor.previewWidget()->addStopColorAt(0.7, Qt::green);
    QVERIFY(editor.findChild<QPushButton*>("m_pButtonRemove")->isEnabled());
    editor.findChild<QPushButton*>("m_pButtonRemove")->click();
    QCOMPARE(editor.previewWidget()->gradientStops(), twoStops(0.5));
    QCOMPARE(editor.previewWidget()->getCurrentIndex(), 1);
}

void TestGradientEditor::dragStopsAtTheEnds_data()
{
    QTest::addColumn<int>("overshoot");
    QTest::addColumn<int>("percent");
    // A negative overshoot is taken as the x coordinate itself, a positive one is added to the
    // width of the bar. Both targets are outside the widget, and the stop must be clamped to 0 or
    // 100 percent.
    QTest::newRow("past the left end") << -60 << 0;
    QTest::newRow("past the right end") << 60 << 100;
}

void TestGradientEditor::dragStopsAtTheEnds()
{
    QFETCH(int, overshoot);
    QFETCH(int, percent);
    MUGradientEditor editor;
    editor.resize(337, 138);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    editor.setGradientStops(twoStops(0.5));
    MUGradientFillPreviewWidget* pBar = editor.previewWidget();
    QSpinBox* pSpin = editor.findChild<QSpinBox*>("m_pSpinPosition");
    QCOMPARE(pSpin->value(), 50);
    QSignalSpy spy(&editor, &MUGradientEditor::gradientStopsChanged);
    // The stop at 0.5 has its marker in the middle of the strip, and the row 10 pixels above the
    // bottom edge is where markers can be grabbed. Pressing there must pick index 0 rather than
    // add a stop.
    const int nMarker = 10 + (pBar->width() - 20) / 2;
    const int nY = pBar->height() - 10;
    sendMouse(pBar, QEvent::MouseButtonPress, QPoint(nMarker, nY), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(pBar->getCurrentIndex(), 0);
    const int nEnd = overshoot < 0 ? overshoot : pBar->width() + overshoot;
    // The drag goes through a point halfway to the target first. A move event carries no button of
    // its own, only the held left button in the button state.
    sendMouse(pBar, QEvent::MouseMove, QPoint((nMarker + nEnd) / 2, nY), Qt::NoButton, Qt::LeftButton);
    sendMouse(pBar, QEvent::MouseMove, QPoint(nEnd, nY), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(pSpin->value(), percent);
    // The spin box follows the drag at once, but listeners get a single signal on release, not one
    // per move.
    QCOMPARE(spy.count(), 0);
    sendMouse(pBar, QEvent::MouseButtonRelease, QPoint(nEnd, nY), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at 0.0, so the
    // left end has to be exactly zero. The blue stop is already there, and the reported position
    // is not shifted away from it.
    QCOMPARE(spy.at(0).at(0).value<QGradientStops>().at(0).first, percent / 100.0);
}

void TestGradientEditor::validatedGradientSortsAndSeparates()
{
    const QColor a(Qt::red), b(Qt::green), c(Qt::blue);
    // Two stops share 0.5 here. Sorting puts the later one in the list, blue, first, and the
    // earlier one, red, is moved up by 1e-06 so that no two positions are equal.
    const QGradientStops input = {qMakePair(0.5, a), qMakePair(0.2, b), qMakePair(0.5, c)};
    const QGradientStops output = MUGradientFillPreviewWidget::validatedGradient(input);
    QCOMPARE(output.size(), 3);
    QCOMPARE(output.at(0).second, b);
    QCOMPARE(output.at(0).first, 0.2);
    QCOMPARE(output.at(1).second, c);
    QCOMPARE(output.at(1).first, 0.5);
    QCOMPARE(output.at(2).second, a);
    QCOMPARE(output.at(2).first, 0.5 + 1e-06);
}

void TestGradientEditor::unspecifiedShowsOnlyTheCheckerboard()
{
    MUGradientEditor editor;
    editor.resize(337, 138);
    // With red at both ends the whole strip is one colour, so the sampled pixel does not depend on
    // how colours are blended.
    editor.setGradientStops({qMakePair(0.0, QColor(Qt::red)), qMakePair(1.0, QColor(Qt::red))});
    MUGradientFillPreviewWidget* pBar = editor.previewWidget();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor, kHangGuardMs));
    const QPoint inStrip(pBar->width() / 2 + 2, 7);
    QCOMPARE(pBar->grab().toImage().pixelColor(inStrip), QColor(Qt::red));
    editor.setUnspecifiedValue(true);
    QVERIFY(!editor.isEnabled());
    const QImage image = pBar->grab().toImage();
    const QColor pixel = image.pixelColor(inStrip);
    // The pixel may fall on either of the two colours of the checkerboard, so both are accepted.
    QVERIFY(pixel == QColor(Qt::white) || pixel == QColor("#E6E6E6"));
    // No marker below the strip either.
    const int nMarkerX = 10;
    QVERIFY(image.pixelColor(nMarkerX, pBar->height() - 10) != QColor("#a7a9ac"));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a source file
// and not in a header.
MUREL_TEST(TestGradientEditor)
#include "tst_gradienteditor.moc"
