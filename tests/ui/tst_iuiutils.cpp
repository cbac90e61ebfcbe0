/*
 * Checks where a popup is placed next to its anchor and how a dock's visibility is saved and
 * restored. The popup cases work from the real geometry of the primary screen. The dock cases use
 * a shown main window and a settings file in a temporary folder, so nothing is carried over from
 * an earlier run.
 */
#include "testregistry.h"
#include "waits.h"
#include "ui/iuiutils.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void popupPositionBelowAboveAndShifted();
    void dockStateRoundTrip();
    void restoreStateWithoutHistoryHides();
};

void TestWindowPlacement::popupPositionBelowAboveAndShifted()
{
    QScreen* pScreen = QGuiApplication::primaryScreen();
    QVERIFY(pScreen);
    const QRect screen = pScreen->availableGeometry();
    QWidget popup;
    popup.resize(100, 50);
    const QSize anchor(30, 20);

    // Room below: right under the anchor.
    IUtils::popupPosition(&popup, screen.topLeft() + QPoint(10, 10), anchor);
    // The anchor is 20 high, so the popup starts at 10 + 20 = 30.
    QCOMPARE(popup.pos(), screen.topLeft() + QPoint(10, 30));

    // Anchor at the bottom edge: above it.
    const QPoint bottom(screen.left() + 10, screen.bottom() - 20);
    IUtils::popupPosition(&popup, bottom, anchor);
    QCOMPARE(popup.pos(), QPoint(bottom.x(), bottom.y() - 50));

    // Anchor at the right edge: shifted left just enough to end at the edge.
    const QPoint right(screen.right() - 30, screen.top() + 10);
    IUtils::popupPosition(&popup, right, anchor);
    // QRect::right() is the last column inside the screen, so the edge lies at right() + 1 and the
    // popup of width 100 starts 100 before it.
    QCOMPARE(popup.pos(), QPoint(screen.right() + 1 - 100, right.y() + 20));
}

void TestWindowPlacement::dockStateRoundTrip()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("dock.ini"), QSettings::IniFormat);
    QMainWindow window;
    auto* pDock = new QDockWidget(QStringLiteral("Resources"), &window);
    pDock->setObjectName(QStringLiteral("ResourcePanel"));
    pDock->setWidget(new QWidget);
    window.addDockWidget(Qt::LeftDockWidgetArea, pDock);
    window.show();
    // A dock counts as visible only while its window is shown, so the window has to be up before
    // any visibility check.
    QVERIFY(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    QVERIFY(pDock->isVisible());

    // Saving also hides the dock, but the value stored is the visibility from before. The keys
    // start with the dock's object name.
    IUtils::saveState(pDock, &settings);
    QVERIFY(!pDock->isVisible());
    QCOMPARE(settings.value("ResourcePanel/visible").toBool(), true);
    QVERIFY(settings.contains("ResourcePanel/active"));

    IUtils::restoreState(pDock, &settings);
    QVERIFY(pDock->isVisible());

    // A hidden dock is stored as hidden and stays hidden.
    pDock->hide();
    IUtils::saveState(pDock, &settings);
    QCOMPARE(settings.value("ResourcePanel/visible").toBool(), false);
    QCOMPARE(settings.value("ResourcePanel/active").toBool(), false);
    IUtils::restoreState(pDock, &settings);
    QVERIFY(!pDock->isVisible());
}

// With nothing stored under its name, a dock that was visible ends up hidden.
void TestWindowPlacement::restoreStateWithoutHistoryHides()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("dock.ini"), QSettings::IniFormat);
    QMainWindow window;
    auto* pDock = new QDockWidget(&window);
    pDock->setObjectName(QStringLiteral("NeverSaved"));
    window.addDockWidget(Qt::LeftDockWidgetArea, pDock);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    QVERIFY(pDock->isVisible());
    IUtils::restoreState(pDock, &settings);
    QVERIFY(!pDock->isVisible());
}

MUREL_TEST(TestWindowPlacement)

#include "tst_iuiutils.moc"
