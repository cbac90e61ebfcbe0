#include "hostwindow.h"
#include "testregistry.h"
#include "waits.h"

#include "core/contextaction.h"
#include "core/coreconstants.h"
#include "core/actgate.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// File > Exit's key pressed while an act runs: the act is asked to stop
// when it can be, or runs to its end when it cannot, and the window says
// why it stays; it closes once the act has ended, never before.
class TestLeavingDuringActs : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_pWindow = m_host.make();
        QVERIFY(m_host.showActive());
        // Qt's offscreen platform names no key for Quit; a Linux desktop's
        // is Ctrl+Q.
        ContextAction *pExit = ActionManager::getAction(QString::fromLatin1(Core::Constants::MU_EXIT));
        QVERIFY(pExit);
        if (pExit->getShortcuts().isEmpty())
            pExit->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
    void cleanup() { m_host.drop(); }

    void theKeyWaitsForTheActAndSaysWhy_data()
    {
        QTest::addColumn<bool>("bAbortable");
        QTest::addColumn<QString>("strSaid");
        QTest::newRow("an act that can be aborted") << true
                                                    << QStringLiteral("Murel closes once the work under way has ended.");
        QTest::newRow("an act that cannot") << false
                                            << QStringLiteral("Murel closes once the work under way has ended: "
                                                              "it cannot be aborted.");
    }
    void theKeyWaitsForTheActAndSaysWhy()
    {
        QFETCH(bool, bAbortable);
        QFETCH(QString, strSaid);
        int nAsked = 0;
        std::unique_ptr<ActGate::Scope> pAct(new ActGate::Scope([&nAsked] { ++nAsked; }, bAbortable));
        bool bShownWhileRunning = false;
        QString strShown;
        // In the program's own event loop, which the leaving ends.
        QTimer::singleShot(0, this, [&] {
            QWindow *pFocus = QGuiApplication::focusWindow();
            QTest::keyClick(pFocus ? pFocus : m_pWindow->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
            // The act goes on as long as its work does.
            waitUntil([&] { return !m_pWindow->statusBar()->currentMessage().isEmpty(); });
            strShown = m_pWindow->statusBar()->currentMessage();
            bShownWhileRunning = m_pWindow->isVisible();
            pAct.reset();
        });
        bool bStayed = false;
        const int nCode = execUntilExit(&bStayed);
        QCOMPARE(strShown, strSaid);
        QVERIFY(bShownWhileRunning);
        QCOMPARE(nAsked, bAbortable ? 1 : 0);
        QVERIFY2(!bStayed, "the window stayed once the act had ended");
        QCOMPARE(nCode, 0);
        QVERIFY(!m_pWindow->isVisible());
    }

private:
    HostWindowFixture m_host;
    MainWindow *m_pWindow = nullptr;
};

MUREL_TEST(TestLeavingDuringActs)
#include "tst_leavingduringacts.moc"
