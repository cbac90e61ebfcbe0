#include "hostwindow.h"
#include "testregistry.h"
#include "waits.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

// A modal dialog or box that closes gives the keyboard back to the window
// it was over: the platform does not always, and the keys of the main
// window (Ctrl+Q) would go to a window no longer shown.
class TestModalActivation : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pWindow = m_host.make();
        QVERIFY(m_host.showActive());
    }
    void cleanup() { m_host.drop(); }

    void closedModalGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("bBoxOverIt");
        QTest::newRow("a dialog over the main window") << false;
        QTest::newRow("a box over a dialog over the main window") << true;
    }
    void closedModalGivesTheKeyboardBack()
    {
        QFETCH(bool, bBoxOverIt);
        QDialog dialog(m_pWindow);
        bool bDialogActive = false;
        bool bBoxActive = false;
        bool bDialogActiveAgain = false;
        // Each closes what it opened whatever it finds, so nothing is left
        // waiting.
        QTimer::singleShot(0, &dialog, [&] {
            bDialogActive = waitUntil([&] { return QApplication::activeWindow() == &dialog; });
            if (bBoxOverIt) {
                QMessageBox box(QMessageBox::Information, "Murel", "The theme change will take effect from the next run.",
                                QMessageBox::Ok, &dialog);
                QTimer::singleShot(0, &box, [&] {
                    bBoxActive = waitUntil([&] { return QApplication::activeWindow() == &box; });
                    box.accept();
                });
                box.exec();
                bDialogActiveAgain = waitUntil([&] { return QApplication::activeWindow() == &dialog; });
            }
            dialog.accept();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(bDialogActive);
        if (bBoxOverIt) {
            QVERIFY(bBoxActive);
            QVERIFY(bDialogActiveAgain);
        }
        MU_TRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(m_pWindow));
    }

private:
    HostWindowFixture m_host;
    MainWindow *m_pWindow = nullptr;
};

// The main window shown as the program starts (no stored geometry) on a
// screen smaller than its preferred size: all of it, the status bar
// included, lies inside the screen's available area.
class TestMainWindowFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void opensInsideTheScreen()
    {
        HostWindowFixture fixture;
        MainWindow *pWindow = fixture.make();
        const QRect rectAvailable = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(rectAvailable.width() < 1280 || rectAvailable.height() < 800, "the screen must be the smaller");
        pWindow->showInsideScreen();
        QVERIFY(fixture.showActive());
        QVERIFY(rectAvailable.contains(pWindow->frameGeometry()));
        QStatusBar *pStatus = pWindow->statusBar();
        QVERIFY(rectAvailable.contains(QRect(pStatus->mapToGlobal(QPoint(0, 0)), pStatus->size())));
        fixture.drop();
    }
};

MUREL_TEST(TestModalActivation)
MUREL_TEST(TestMainWindowFirstStart)
#include "tst_modalactivation.moc"
