/*
 * Drives a MUEasingCurveButton and, through it, the list and the popup picker that belong to it.
 * The tests rely on one mapping throughout: a row number in the list equals the QEasingCurve::Type
 * value of its curve, so types and rows are used interchangeably. Curves are set from code,
 * hovered by calling the picker's slot directly, or reached by a click that opens the popup. Every
 * test builds its own button, so no state passes from one to the next.
 */
#include "testregistry.h"
#include "waits.h"
#include "widgets/mueasingcurvepicker.h"
#include "widgettestutil.h"

#include <QListWidget>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QtTest>

class TestEasingCurvePicker : public QObject
{
    Q_OBJECT
private slots:
    void listsTheFortyOneCurves();
    void newButtonShowsLinearWithoutTooltip();
    void setEasingCurveType_data();
    void setEasingCurveType();
    void unspecifiedKeepsTheRow();
    void hoverPreviewDuration_data();
    void hoverPreviewDuration();
    void popupOpensInsideTheScreen_data();
    void popupOpensInsideTheScreen();
};

void TestEasingCurvePicker::listsTheFortyOneCurves()
{
    MUEasingCurveButton button;
    QListWidget* pList = button.getListWidget();
    QCOMPARE(pList->objectName(), QString("m_pListWidget"));
    // Rows follow the enum from Linear (0) to OutInBounce (40), which makes 41; OutBounce is row
    // 38 for the same reason.
    QCOMPARE(pList->count(), 41);
    QCOMPARE(pList->item(0)->text(), QString("Linear"));
    QCOMPARE(pList->item(38)->text(), QString("OutBounce"));
    QCOMPARE(pList->item(40)->text(), QString("OutInBounce"));
    QCOMPARE(pList->item(40)->toolTip(), QString("OutInBounce"));
    // Two looks per row: the light graph and the dark one.
    const QIcon icon = pList->item(3)->icon();
    QVERIFY(!icon.pixmap(16, 16, QIcon::Normal).isNull());
    QVERIFY(icon.pixmap(16, 16, QIcon::Normal).toImage() != icon.pixmap(16, 16, QIcon::Disabled).toImage());
    // Different curves draw different graphs.
    QVERIFY(pList->item(0)->icon().pixmap(16, 16).toImage() != pList->item(38)->icon().pixmap(16, 16).toImage());
}

void TestEasingCurvePicker::newButtonShowsLinearWithoutTooltip()
{
    MUEasingCurveButton button;
    QCOMPARE(button.getEasingCurveType(), QEasingCurve::Linear);
    QVERIFY(button.toolTip().isEmpty());
    QVERIFY(!button.icon().isNull());
    // QIcon has no equality operator, so the button's icon is matched to the row's by comparing
    // rendered pixels.
    QCOMPARE(button.icon().pixmap(16, 16).toImage(), button.getListWidget()->item(0)->icon().pixmap(16, 16).toImage());
}

void TestEasingCurvePicker::setEasingCurveType_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::newRow("list blocked") << true;
    QTest::newRow("list not blocked") << false;
}

void TestEasingCurvePicker::setEasingCurveType()
{
    QFETCH(bool, blocked);
    MUEasingCurveButton button;
    QSignalSpy spy(&button, &MUEasingCurveButton::emitEasingCurveChanged);
    // With the list blocked, its own signals cannot drive the button. The tooltip, type and icon
    // checked below must therefore be updated by the setter even then; just the change signal may
    // stay away.
    button.getListWidget()->blockSignals(blocked);
    button.setEasingCurveType(QEasingCurve::OutBounce);
    button.getListWidget()->blockSignals(false);
    QCOMPARE(button.toolTip(), QString("Easing: OutBounce"));
    QCOMPARE(button.getEasingCurveType(), QEasingCurve::OutBounce);
    QCOMPARE(button.icon().pixmap(16, 16).toImage(), button.getListWidget()->item(38)->icon().pixmap(16, 16).toImage());
    QCOMPARE(spy.count(), blocked ? 0 : 1);
    // The signal carries the type as an int, 38 for OutBounce. The guard matters because the
    // blocked run leaves the spy empty and at(0) would be out of range.
    if (!blocked)
        QCOMPARE(spy.at(0).at(0).toInt(), 38);
    QVERIFY(!button.getEasingCurvePicker()->isVisible());
}

void TestEasingCurvePicker::unspecifiedKeepsTheRow()
{
    MUEasingCurveButton button;
    const QSignalBlocker blocker(button.getListWidget());
    button.setEasingCurveType(QEasingCurve::InQuad);
    // Clears just the icon. The current row survives, so the type and tooltip still answer InQuad
    // afterwards.
    button.setUnspecifiedValue();
    QVERIFY(button.icon().isNull());
    QCOMPARE(button.getEasingCurveType(), QEasingCurve::InQuad);
    QCOMPARE(button.toolTip(), QString("Easing: InQuad"));
}

void TestEasingCurvePicker::hoverPreviewDuration_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("duration");
    // Durations are in milliseconds: the two elastic curves run for 10 seconds, InBack for 2.
    QTest::newRow("InOutElastic") << int(QEasingCurve::InOutElastic) << 10000;
    QTest::newRow("InBack") << int(QEasingCurve::InBack) << 2000;
    QTest::newRow("OutElastic") << int(QEasingCurve::OutElastic) << 10000;
}

void TestEasingCurvePicker::hoverPreviewDuration()
{
    QFETCH(int, type);
    QFETCH(int, duration);
    MUEasingCurveButton button;
    MUEasingCurvePicker* pPicker = button.getEasingCurvePicker();
    // Calls the slot directly, so neither a mouse nor a visible popup is needed. No event loop
    // runs before the checks, so the group cannot have finished by then.
    pPicker->onHoverChanged(button.getListWidget()->item(type));
    QCOMPARE(pPicker->dotAnimation()->duration(), duration);
    QCOMPARE(pPicker->squareAnimation()->duration(), duration);
    QCOMPARE(pPicker->dotAnimation()->easingCurve().type(), QEasingCurve::Type(type));
    QCOMPARE(pPicker->animationGroup()->state(), QAbstractAnimation::Running);
    // The dot ends at the curve's end, the square beside it at the right.
    const QPointF end = pPicker->dotAnimation()->endValue().toPointF();
    // 200 / 3.0 + 100 - 4 is 162.67, which the int cast cuts to 162. The cast back to double gives
    // QCOMPARE two operands of the same type.
    QCOMPARE(end.x(), double(int(200 / 3.0 + 100 - 4)));
    QCOMPARE(pPicker->squareAnimation()->endValue().toPointF().x(), double(200 - 12 - 5));
}

void TestEasingCurvePicker::popupOpensInsideTheScreen_data()
{
    QTest::addColumn<QString>("edge");
    QTest::newRow("bottom edge") << "bottom";
    QTest::newRow("right edge") << "right";
}

void TestEasingCurvePicker::popupOpensInsideTheScreen()
{
    QFETCH(QString, edge);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    MUEasingCurveButton button;
    button.setObjectName(QStringLiteral("m_pEasingButton"));
    button.resize(40, 24);
    // Near the bottom, the 24 px high button leaves 7 px of screen beneath it, so the popup has to
    // open above. Near the right, it starts 45 px before the last column, so the popup has to
    // shift left.
    if (edge == "bottom")
        button.move(screen.left() + 20, screen.bottom() - 30);
    else
        button.move(screen.right() - 45, screen.top() + 20);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button, kHangGuardMs));
    MUEasingCurvePicker* pPicker = button.getEasingCurvePicker();
    button.click();
    QVERIFY(pPicker->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(pPicker, kHangGuardMs));
    const QPoint anchor = button.mapToGlobal(QPoint(0, 0));
    // The offscreen platform shifts a popup's contents by its 2-pixel
    // frame margin.
    const QPoint expected = edge == "bottom"
        ? QPoint(anchor.x(), anchor.y() - pPicker->height())
        : QPoint(screen.right() + 1 - pPicker->width(), anchor.y() + button.height());
    // Allows 2 px of shift on both axes, which adds up to a Manhattan length of 4. On failure the
    // message gives the actual position.
    QVERIFY2((pPicker->pos() - expected).manhattanLength() <= 4,
             qPrintable(QString("%1,%2").arg(pPicker->x()).arg(pPicker->y())));
    QCOMPARE(pPicker->animationGroup()->state(), QAbstractAnimation::Running);
    if (edge == "right")
        WidgetTest::saveShot(pPicker, "easingpicker");
    pPicker->hide();
    // Hiding must stop the preview, or it would keep running behind a closed popup.
    QCOMPARE(pPicker->animationGroup()->state(), QAbstractAnimation::Stopped);
}

// A Q_OBJECT class declared in a .cpp needs its moc output included in that same file, hence the
// include that follows.
MUREL_TEST(TestEasingCurvePicker)
#include "tst_easingcurvepicker.moc"
