/*
 * Checks the value widgets that can show a mixed state, along with the slider, combo box, item
 * delegate and scroll area used beside them. makeWidget() and readValue() let the wheel and focus
 * tests run the same steps on four kinds of widget. In the mixed state a spin box holds its
 * minimum but shows no number, so the tests compare the visible text, the value and the emitted
 * signals separately. Focus matters in much of this, so those tests activate a window and wait
 * until it is exposed before sending keys or wheel turns.
 */
#include "testregistry.h"
#include "waits.h"
#include "widgets/mumixedvaluewidgets.h"
#include "widgets/muslider.h"
#include "widgettestutil.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// QAbstractSpinBox keeps lineEdit() protected, so the field is looked up as a child.
QLineEdit* edit(QAbstractSpinBox* pBox)
{
    return pBox->findChild<QLineEdit*>();
}
} // namespace

class TestMixedValueWidgets : public QObject
{
    Q_OBJECT
private slots:
    void wheelPassesToTheParentUnlessFocused_data();
    void wheelPassesToTheParentUnlessFocused();
    void focusPolicyBecomesStrongAtTheNextEvent_data();
    void focusPolicyBecomesStrongAtTheNextEvent();
    void mixedSpinBoxReportsTypedValues_data();
    void mixedSpinBoxReportsTypedValues();
    void setValueShowsTheMinimumSilently();
    void mixedDoubleBoxReportsTypedMinimum();
    void sliderClickJumpsToThePlace_data();
    void sliderClickJumpsToThePlace();
    void delegateDrawsThinSeparators();
    void editableComboWithDisabledEditOpensOnClick();
    void scrollAreaReportsResizes();

private:
    QWidget* makeWidget(const QString& strKind, QWidget* pParent);
    int readValue(QWidget* pWidget);
};

// Values start inside the range, 50 of 0 to 100 or index 1 of 4, so a wheel step has room in
// either direction. A kind that is not named in the branches gives a combo box.
QWidget* TestMixedValueWidgets::makeWidget(const QString& strKind, QWidget* pParent)
{
    QWidget* pWidget = nullptr;
    if (strKind == "spin") {
        auto* pBox = new MUSpinBox(pParent);
        pBox->setRange(0, 100);
        pBox->setValue(50);
        pWidget = pBox;
    } else if (strKind == "double") {
        auto* pBox = new MUDoubleSpinBox(pParent);
        pBox->setRange(0, 100);
        pBox->setValue(50);
        pWidget = pBox;
    } else if (strKind == "slider") {
        auto* pSlider = new MUSlider(Qt::Horizontal, pParent);
        pSlider->setRange(0, 100);
        pSlider->setValue(50);
        pWidget = pSlider;
    } else {
        auto* pCombo = new MUComboBox(pParent);
        pCombo->addItems({"a", "b", "c", "d"});
        pCombo->setCurrentIndex(1);
        pWidget = pCombo;
    }
    pWidget->setObjectName(QStringLiteral("m_pValue"));
    return pWidget;
}

// Brings the four kinds down to one int for comparing. The last cast is not checked, so the widget
// has to be one that makeWidget() builds.
int TestMixedValueWidgets::readValue(QWidget* pWidget)
{
    if (auto* pSpin = qobject_cast<QSpinBox*>(pWidget))
        return pSpin->value();
    if (auto* pDouble = qobject_cast<QDoubleSpinBox*>(pWidget))
        return qRound(pDouble->value());
    if (auto* pSlider = qobject_cast<QSlider*>(pWidget))
        return pSlider->value();
    return qobject_cast<QComboBox*>(pWidget)->currentIndex();
}

void TestMixedValueWidgets::wheelPassesToTheParentUnlessFocused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("spin box") << "spin";
    QTest::newRow("double spin box") << "double";
    QTest::newRow("slider") << "slider";
    QTest::newRow("combo box") << "combo";
}

void TestMixedValueWidgets::wheelPassesToTheParentUnlessFocused()
{
    QFETCH(QString, kind);
    MUScrollArea area;
    area.resize(200, 150);
    auto* pContent = new QWidget;
    // The content is far taller than the 150 pixel area, so there is something to scroll when the
    // wheel event is passed on.
    pContent->setMinimumSize(180, 1000);
    auto* pLayout = new QVBoxLayout(pContent);
    QWidget* pWidget = makeWidget(kind, pContent);
    pLayout->addWidget(pWidget);
    pLayout->addStretch();
    auto* pOther = new QLineEdit(pContent);
    pLayout->addWidget(pOther);
    area.setWidget(pContent);
    area.show();
    // Keyboard focus exists only in the active window, so setFocus() below depends on this.
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowExposed(&area, kHangGuardMs));
    // Another field takes the focus, so the widget under test is certain not to have it in the
    // first half.
    pOther->setFocus();
    area.verticalScrollBar()->setValue(0);

    // Qt hands an ignored wheel event on to the parent; the filter must
    // leave it ignored and keep it from the widget.
    auto turnWheel = [pWidget] {
        const QPoint centre = pWidget->rect().center();
        // An angle delta of -120 is one notch towards the user. sendEvent() delivers at once, so
        // the accepted flag can be read straight after it.
        QWheelEvent event(centre, pWidget->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pWidget, &event);
        return event.isAccepted();
    };
    const int nBefore = readValue(pWidget);
    QVERIFY(!turnWheel());
    QCOMPARE(readValue(pWidget), nBefore);

    pWidget->setFocus();
    MU_TRY_VERIFY(pWidget->hasFocus());
    QVERIFY(turnWheel());
    // Only a difference is asked for, because how far one notch goes depends on the kind of
    // widget.
    QVERIFY(readValue(pWidget) != nBefore);
}

void TestMixedValueWidgets::focusPolicyBecomesStrongAtTheNextEvent_data()
{
    // Uses the same four kinds, under the same column name.
    wheelPassesToTheParentUnlessFocused_data();
}

void TestMixedValueWidgets::focusPolicyBecomesStrongAtTheNextEvent()
{
    QFETCH(QString, kind);
    QWidget parent;
    QWidget* pWidget = makeWidget(kind, &parent);
    // The policy is changed from outside and stays changed until some event arrives. StrongFocus
    // covers Tab and click but not the wheel, so turning the wheel over a widget does not give it
    // focus.
    pWidget->setFocusPolicy(Qt::NoFocus);
    QCOMPARE(pWidget->focusPolicy(), Qt::NoFocus);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(pWidget, &event);
    QCOMPARE(pWidget->focusPolicy(), Qt::StrongFocus);
}

void TestMixedValueWidgets::mixedSpinBoxReportsTypedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("value");
    // The box already holds 0 in the mixed state, so a plain QSpinBox would see no change. A typed
    // 0 has to be reported all the same, since the user chose it.
    QTest::newRow("the held minimum and Return") << "0" << int(Qt::Key_Return) << QList<int>{0} << 0;
    QTest::newRow("another number and Return") << "42" << int(Qt::Key_Return) << QList<int>{42} << 42;
    QTest::newRow("the held minimum and Tab") << "0" << int(Qt::Key_Tab) << QList<int>{0} << 0;
    // An empty field means nothing was entered, so leaving it reports nothing and the value stays
    // at the minimum.
    QTest::newRow("a cleared field and Tab") << "" << int(Qt::Key_Tab) << QList<int>{} << 0;
    // The arrow steps from the held minimum, so the first press gives 0 + 1 = 1.
    QTest::newRow("the up arrow") << "" << int(Qt::Key_Up) << QList<int>{1} << 1;
}

void TestMixedValueWidgets::mixedSpinBoxReportsTypedValues()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QList<int>, emitted);
    QFETCH(int, value);

    QWidget window;
    auto* pLayout = new QVBoxLayout(&window);
    auto* pBox = new MUSpinBox(&window);
    pBox->setObjectName(QStringLiteral("m_pSpin"));
    pBox->setRange(0, 100);
    // Without this, typing 42 would report 4 and then 42. Now the value is reported only when it
    // is committed.
    pBox->setKeyboardTracking(false);
    pLayout->addWidget(pBox);
    // Tab needs a second widget to move to, otherwise the box would not lose the focus.
    pLayout->addWidget(new QLineEdit(&window));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    pBox->setUnSpecifiedValue();
    pBox->setFocus();
    MU_TRY_VERIFY(pBox->hasFocus());
    QCOMPARE(edit(pBox)->text(), QString());

    QSignalSpy spy(pBox, QOverload<int>::of(&QSpinBox::valueChanged));
    QTest::keyClicks(pBox, typed);
    QTest::keyClick(window.focusWidget(), Qt::Key(key));
    QList<int> actual;
    // The emitted values are gathered in order, so one comparison covers both their number and
    // their content.
    for (const QList<QVariant>& args : qAsConst(spy))
        actual << args.at(0).toInt();
    QCOMPARE(actual, emitted);
    QCOMPARE(pBox->value(), value);
    // The mixed state lasts until the owner shows a value.
    QVERIFY(pBox->isUnSpecified());
    if (key == Qt::Key_Up)
        QCOMPARE(edit(pBox)->text(), QString());
}

void TestMixedValueWidgets::setValueShowsTheMinimumSilently()
{
    MUSpinBox box;
    box.setRange(0, 100);
    box.setSuffix("%");
    box.setUnSpecifiedValue();
    // The suffix stays visible in the mixed state; only the number is left out.
    QCOMPARE(edit(&box)->text(), QString("%"));
    QSignalSpy spy(&box, QOverload<int>::of(&QSpinBox::valueChanged));
    // The new value equals the held one, so no signal is due, but the text has to change from "%"
    // to "0%" and the mixed state has to end.
    box.setValue(0);
    QCOMPARE(edit(&box)->text(), QString("0%"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!box.isUnSpecified());
}

void TestMixedValueWidgets::mixedDoubleBoxReportsTypedMinimum()
{
    MUDoubleSpinBox box;
    box.setRange(0.0, 1.0);
    box.setKeyboardTracking(false);
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowExposed(&box, kHangGuardMs));
    box.setUnSpecifiedValue();
    QSignalSpy spy(&box, QOverload<double>::of(&QDoubleSpinBox::valueChanged));
    // As with the int box, a typed minimum equals the held value and must still be reported,
    // exactly once.
    QTest::keyClicks(&box, "0.0");
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toDouble(), 0.0);

    spy.clear();
    edit(&box)->clear();
    // The box does not accept a letter, so the field is still empty when Enter is pressed, and an
    // empty field reports nothing.
    QTest::keyClicks(&box, "x");
    QTest::keyClick(&box, Qt::Key_Enter);
    QCOMPARE(spy.count(), 0);
}

void TestMixedValueWidgets::sliderClickJumpsToThePlace_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("value");
    // A coordinate of -1 means the middle of the slider in that direction. On a groove of 200
    // pixels, x = 50 is a quarter of the way, so the value is 25 of 100. A right click leaves it
    // at 0.
    QTest::newRow("horizontal, left click") << int(Qt::Horizontal) << 100 << int(Qt::LeftButton) << QPoint(50, -1) << 25;
    QTest::newRow("horizontal, right click") << int(Qt::Horizontal) << 100 << int(Qt::RightButton) << QPoint(50, -1) << 0;
    // A vertical slider grows upwards: on a groove of 100 pixels, y = 30 leaves 70 below it, so
    // the value is 7 of 10.
    QTest::newRow("vertical, left click") << int(Qt::Vertical) << 10 << int(Qt::LeftButton) << QPoint(-1, 30) << 7;
}

void TestMixedValueWidgets::sliderClickJumpsToThePlace()
{
    QFETCH(int, orientation);
    QFETCH(int, maximum);
    QFETCH(int, button);
    QFETCH(QPoint, point);
    QFETCH(int, value);

    MUSlider slider{Qt::Orientation(orientation)};
    slider.setObjectName(QStringLiteral("m_pZoomSlider"));
    slider.setRange(0, maximum);
    const bool bHorizontal = orientation == Qt::Horizontal;
    const int nWanted = bHorizontal ? 200 : 100;
    slider.resize(bHorizontal ? QSize(nWanted, 30) : QSize(30, nWanted));
    // Size the widget so that the style's groove has the wanted length.
    for (int i = 0; i < 3; ++i) {
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = slider.orientation();
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
        const int nLength = bHorizontal ? groove.width() : groove.height();
        if (nLength == nWanted)
            break;
        slider.resize(slider.size() + (bHorizontal ? QSize(nWanted - nLength, 0) : QSize(0, nWanted - nLength)));
    }
    const QPoint at(point.x() < 0 ? slider.width() / 2 : point.x(), point.y() < 0 ? slider.height() / 2 : point.y());
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    QSignalSpy pressed(&slider, &QSlider::sliderPressed);
    WidgetTest::sendMouse(&slider, QEvent::MouseButtonPress, at, Qt::MouseButton(button), Qt::MouseButton(button));
    QCOMPARE(slider.value(), value);
    // The jump is one change and not a series of page steps. Where the value stays at 0 there is
    // no signal at all.
    QCOMPARE(changed.count(), value == 0 ? 0 : 1);
    if (button == Qt::LeftButton)
        QCOMPARE(pressed.count(), 0);
}

void TestMixedValueWidgets::delegateDrawsThinSeparators()
{
    QComboBox combo;
    combo.addItems({"Stretch", "Center"});
    // Row 0 is Stretch, row 1 the separator and row 2 Center.
    combo.insertSeparator(1);
    MUComboBoxItemDelegate delegate;
    QStyleOptionViewItem option;
    const QModelIndex separator = combo.model()->index(1, 0);
    const QModelIndex item = combo.model()->index(0, 0);
    QCOMPARE(delegate.sizeHint(option, separator), QSize(0, 2));
    QCOMPARE(delegate.sizeHint(option, item), QSize(0, 25));
    // An invalid index is measured like an ordinary item.
    QCOMPARE(delegate.sizeHint(option, QModelIndex()), QSize(0, 25));

    QImage image(40, 9, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        option.rect = QRect(0, 0, 40, 9);
        delegate.paint(&painter, option, separator);
    }
    // The line is one pixel high and centred: in a rectangle 9 pixels high it is at y = 4, and the
    // rows above and below keep the background.
    QCOMPARE(image.pixelColor(20, 4), QColor("#201f1f"));
    QCOMPARE(image.pixelColor(20, 3), QColor(Qt::white));
    QCOMPARE(image.pixelColor(20, 5), QColor(Qt::white));
}

void TestMixedValueWidgets::editableComboWithDisabledEditOpensOnClick()
{
    MUComboBox combo;
    combo.setEditable(true);
    combo.addItems({"one", "two"});
    combo.lineEdit()->setEnabled(false);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo, kHangGuardMs));
    QSignalSpy released(&combo, &MUComboBox::mouseReleasedOnMe);
    // The press is near the left edge, over the text field and away from the arrow. An editable
    // QComboBox normally opens only from its arrow, so this shows the extra handling for a
    // disabled field.
    WidgetTest::sendMouse(&combo, QEvent::MouseButtonPress, QPoint(5, combo.height() / 2), Qt::LeftButton,
                          Qt::LeftButton);
    MU_TRY_VERIFY(combo.view()->isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the test ends.
    combo.hidePopup();
}

void TestMixedValueWidgets::scrollAreaReportsResizes()
{
    MUScrollArea area;
    // Qt holds back resize events while a widget is hidden. Showing the area first makes the two
    // calls below deliver theirs at once, and creating the spy after that leaves the initial
    // resize out of the count.
    area.show();
    QSignalSpy spy(&area, &MUScrollArea::sizeChanged);
    area.resize(300, 200);
    area.resize(310, 200);
    QCOMPARE(spy.count(), 2);
}

MUREL_TEST(TestMixedValueWidgets)
#include "tst_mixedvaluewidgets.moc"
