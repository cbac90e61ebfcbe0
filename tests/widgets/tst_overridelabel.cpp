/*
 * Shows a MUOverrideLabel, drives it through its setters and real mouse clicks, and compares what
 * can be seen from outside: its "overridden" property, cursor, tooltip, popup menu and
 * removeOverride signal. A table test runs four combinations of override, disabling and menu
 * setting. The other tests cover a repeated value, a menu dismissed or used, and disabling that is
 * taken back. The tests share no label, so they can run in whatever order.
 */
#include "testregistry.h"
#include "waits.h"
#include "widgets/muoverridelabel.h"

#include <QMenu>
#include <QProxyStyle>
#include <QtTest>

namespace {
// Counts how often the label is polished again.
class CountingStyle : public QProxyStyle
{
public:
    int nPolished = 0;
    using QProxyStyle::polish;
    // Declaring this overload hides the base class's overloads for a palette and an application,
    // so the using-declaration above brings them back. Polishing through those is not counted.
    void polish(QWidget* pWidget) override
    {
        ++nPolished;
        QProxyStyle::polish(pWidget);
    }
};
} // namespace

class TestOverrideLabel : public QObject
{
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void sameValueTwiceRepolishesNothing();
    void menuChoiceEmitsOnceClosingNothing();
    void disablingHidesTheOverrideUntilTurnedOff();
};

void TestOverrideLabel::stateTable_data()
{
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("showMenu");
    QTest::addColumn<bool>("property");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<QString>("click"); // nothing, menu, signal
    const QString strTip = "Click to remove property override";
    QTest::newRow("not overridden") << false << false << true << false << int(Qt::ArrowCursor) << QString() << "nothing";
    // Disabling wins over the override: the label looks and reacts as if nothing were overridden.
    QTest::newRow("overridden, disabled") << true << true << true << false << int(Qt::ArrowCursor) << QString() << "nothing";
    QTest::newRow("overridden, with menu") << true << false << true << true << int(Qt::PointingHandCursor) << strTip << "menu";
    // Without a menu the hand cursor stays, the tooltip is empty and the click itself emits
    // removeOverride.
    QTest::newRow("overridden, no menu") << true << false << false << true << int(Qt::PointingHandCursor) << QString() << "signal";
}

void TestOverrideLabel::stateTable()
{
    QFETCH(bool, overridden);
    QFETCH(bool, disabled);
    QFETCH(bool, showMenu);
    QFETCH(bool, property);
    QFETCH(int, cursor);
    QFETCH(QString, tooltip);
    QFETCH(QString, click);

    MUOverrideLabel label;
    label.setObjectName(QStringLiteral("m_pLabelX"));
    label.setText("X");
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label, kHangGuardMs));
    label.setShowMenu(showMenu);
    label.disableOverride(disabled);
    label.setOverride(overridden);
    QCOMPARE(label.property("overridden").toBool(), property);
    QCOMPARE(int(label.cursor().shape()), cursor);
    QCOMPARE(label.toolTip(), tooltip);

    // Attached after the setters have run, so it counts what the click emits and nothing earlier.
    QSignalSpy spy(&label, &MUOverrideLabel::removeOverride);
    QTest::mouseClick(&label, Qt::LeftButton);
    QMenu* pMenu = label.findChild<QMenu*>("m_pOverrideMenu");
    QVERIFY(pMenu);
    // Reached while the menu is still open, so opening it must not block until a choice is made.
    QCOMPARE(pMenu->isVisible(), click == "menu");
    QCOMPARE(spy.count(), click == "signal" ? 1 : 0);
    pMenu->hide();
}

void TestOverrideLabel::sameValueTwiceRepolishesNothing()
{
    MUOverrideLabel label;
    CountingStyle style;
    label.setStyle(&style);
    label.setOverride(true);
    // The baseline has to be above zero, or the equality further down would hold for a style that
    // is never asked.
    const int nPolished = style.nPolished;
    QVERIFY(nPolished > 0);
    // Cursor and tooltip are spoiled by hand to tell what a repeated value touches: the cursor
    // stays spoiled, the tooltip is written again.
    label.setCursor(Qt::IBeamCursor);
    label.setToolTip("stale");
    label.setOverride(true);
    QCOMPARE(style.nPolished, nPolished);
    QCOMPARE(label.cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(label.toolTip(), QString("Click to remove property override"));
    label.setOverride(false);
    QVERIFY(style.nPolished > nPolished);
    // The label does not own its style, and the style, declared later, is destroyed first, so the
    // label has to let go of it here.
    label.setStyle(nullptr);
}

void TestOverrideLabel::menuChoiceEmitsOnceClosingNothing()
{
    MUOverrideLabel label;
    label.setText("Color");
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label, kHangGuardMs));
    label.setOverride(true);
    QSignalSpy spy(&label, &MUOverrideLabel::removeOverride);
    QMenu* pMenu = label.findChild<QMenu*>("m_pOverrideMenu");

    QTest::mouseClick(&label, Qt::LeftButton);
    QVERIFY(pMenu->isVisible());
    // Dismissing the menu without a choice must leave the signal count at 0.
    pMenu->hide();
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(&label, Qt::LeftButton);
    QVERIFY(pMenu->isVisible());
    // value(0) gives a null pointer for an empty menu, which the next check reports, where at(0)
    // would assert.
    QAction* pAction = pMenu->actions().value(0);
    QVERIFY(pAction);
    QCOMPARE(pAction->text(), QString("Remove Property Override"));
    pAction->trigger();
    // trigger() runs the action without a click on the menu, so the menu is hidden by hand.
    pMenu->hide();
    QCOMPARE(spy.count(), 1);
}

void TestOverrideLabel::disablingHidesTheOverrideUntilTurnedOff()
{
    MUOverrideLabel label;
    label.setOverride(true);
    label.disableOverride(true);
    QCOMPARE(label.property("overridden").toBool(), false);
    // No second setOverride(true) is made: the label must have remembered the override while it
    // was disabled.
    label.disableOverride(false);
    QCOMPARE(label.property("overridden").toBool(), true);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
}

MUREL_TEST(TestOverrideLabel)
#include "tst_overridelabel.moc"
