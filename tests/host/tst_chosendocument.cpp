#include "hostwindow.h"
#include "testregistry.h"
#include "waits.h"

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

// The document area activates whichever document window gets the
// keyboard. A field hidden while it has the keyboard hands it on along the
// window's chain, as Tab does, into whatever comes next: when that is
// another project's window, the keyboard goes back to the project the
// author chose instead, which stays the active one.
class TestChosenDocument : public QObject
{
    Q_OBJECT
private:
    HostWindowFixture m_host;
    MainWindow *m_pWindow = nullptr;

    QMdiSubWindow *addDocument(const QString &strName)
    {
        auto *pContent = new QWidget;
        auto *pField = new QLineEdit(pContent);
        pField->setObjectName(strName);
        auto *pLayout = new QVBoxLayout(pContent);
        pLayout->addWidget(pField);
        QMdiSubWindow *pWindow = m_pWindow->getMdiArea()->addSubWindow(pContent);
        pWindow->show();
        return pWindow;
    }

private slots:
    void init()
    {
        m_pWindow = m_host.make();
        QVERIFY(m_host.showActive());
    }
    void cleanup() { m_host.drop(); }

    void aHiddenFieldNeverHandsTheKeyboardToAnotherProject_data()
    {
        QTest::addColumn<bool>("bTab");
        QTest::newRow("the field hidden") << false;
        QTest::newRow("Tab from the dock's last field") << true;
    }
    void aHiddenFieldNeverHandsTheKeyboardToAnotherProject()
    {
        QFETCH(bool, bTab);
        QMdiSubWindow *pA = addDocument(QStringLiteral("fieldOfA"));
        // A dock's page made after A's window and before B's: B's field
        // follows it along the chain.
        auto *pDock = new QDockWidget(QStringLiteral("Properties"), m_pWindow);
        auto *pPages = new QStackedWidget(pDock);
        auto *pPage = new QWidget;
        auto *pDockField = new QLineEdit(pPage);
        pDockField->setObjectName(QStringLiteral("dockField"));
        new QVBoxLayout(pPage);
        pPage->layout()->addWidget(pDockField);
        pPages->addWidget(pPage);
        pPages->addWidget(new QWidget);
        pDock->setWidget(pPages);
        m_pWindow->addDockWidget(Qt::RightDockWidgetArea, pDock);
        QMdiSubWindow *pB = addDocument(QStringLiteral("fieldOfB"));
        m_pWindow->getMdiArea()->setActiveSubWindow(pA);
        MU_TRY_COMPARE(m_pWindow->getMdiArea()->activeSubWindow(), pA);

        MU_TRY_VERIFY(pDockField->isVisible() && pB->findChild<QLineEdit *>()->isVisible());
        pDockField->setFocus(Qt::MouseFocusReason);
        MU_TRY_VERIFY(pDockField->hasFocus());
        if (bTab)
            QTest::keyClick(pDockField, Qt::Key_Tab);
        else
            pDockField->hide();
        QCoreApplication::processEvents();
        QCOMPARE(m_pWindow->getMdiArea()->activeSubWindow(), pA);
        QCOMPARE(m_pWindow->getMdiArea()->currentSubWindow(), pA);
        QWidget *pFocus = QApplication::focusWidget();
        QVERIFY2(!pB->isAncestorOf(pFocus), qPrintable(pFocus ? pFocus->objectName() : QStringLiteral("none")));
    }

    void theAuthorsChoiceStillMovesTheKeyboard()
    {
        QMdiSubWindow *pA = addDocument(QStringLiteral("fieldOfA"));
        QMdiSubWindow *pB = addDocument(QStringLiteral("fieldOfB"));
        m_pWindow->getMdiArea()->setActiveSubWindow(pA);
        MU_TRY_COMPARE(m_pWindow->getMdiArea()->activeSubWindow(), pA);
        // Its tab, then a click into its window.
        m_pWindow->getMdiArea()->setActiveSubWindow(pB);
        MU_TRY_COMPARE(m_pWindow->getMdiArea()->activeSubWindow(), pB);
        QVERIFY(pB->isAncestorOf(QApplication::focusWidget()));
        auto *pFieldOfA = pA->findChild<QLineEdit *>(QStringLiteral("fieldOfA"));
        m_pWindow->getMdiArea()->setViewMode(QMdiArea::SubWindowView);
        pFieldOfA->setFocus(Qt::MouseFocusReason);
        MU_TRY_COMPARE(m_pWindow->getMdiArea()->activeSubWindow(), pA);
    }
};

MUREL_TEST(TestChosenDocument)
#include "tst_chosendocument.moc"
