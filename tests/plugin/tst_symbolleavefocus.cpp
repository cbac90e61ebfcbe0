/*
 * Edits one symbol inside another, clicks a button of the breadcrumb bar and checks two things:
 * how many symbols are still being edited, and that keyboard focus ended up in the canvas. The
 * data rows choose the button, and so how many levels are left at once.
 */
#include "focus.h"
#include "pluginfixture.h"
#include "waits.h"

#include "../commands/core/commandfixture.h"

#include "canvas/mucanvas.h"
#include "plugin/mubreakpointeditors.h"
#include "plugin/mueditingsymbolstackbar.h"
#include "plugin/muresponsivetoolbar.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

// Leaving a symbol by the breadcrumb bar in the real window hands the keys
// back to the canvas.
class TestSymbolLeaveFocus : public QObject
{
    Q_OBJECT
private slots:
    void breadcrumbReturnGivesTheCanvasTheFocus_data()
    {
        // nButton is the index of the button in the bar, nStackAfter the depth left. From a depth
        // of two, button 0 leaves both symbols (2 to 0) and button 1 leaves only the inner one (2
        // to 1).
        QTest::addColumn<int>("nButton");
        QTest::addColumn<int>("nStackAfter");
        QTest::newRow("back to the project") << 0 << 0;
        QTest::newRow("back to the outer symbol") << 1 << 1;
    }
    void breadcrumbReturnGivesTheCanvasTheFocus()
    {
        QFETCH(int, nButton);
        QFETCH(int, nStackAfter);
        PluginHost host;
        QVERIFY(host.start());
        MainWindow *pWindow = host.window();
        pWindow->show();
        pWindow->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks below need this.
        QVERIFY(QTest::qWaitForWindowActive(pWindow, kHangGuardMs));
        MUDocument *pDocument = host.openNewProject(QStringLiteral("Leave"), QSize(640, 480));
        QVERIFY(pDocument);
        MUDesignerEditor *pEditor = PluginFixture::editorOf(pDocument);
        // Responsive, so that the layout selector's fields stand in the
        // focus chain between the bar and the canvas.
        MUResponsiveToolbar *pToolbar = pEditor->getResponsiveToolbar();
        // Emits the popup's signal directly, which spares opening it and typing a width.
        emit pToolbar->getAddPopup()->addHorizontalOK(500);
        QVERIFY(pDocument->isResponsiveMode());

        QTemporaryDir symbols(MurelTest::tempRoot() + QStringLiteral("/leave-XXXXXX"));
        MUSymbol *pOuter = addSymbol(*pDocument, symbols, QStringLiteral("outer.sym"));
        MUSymbol *pInner = addSymbol(*pDocument, symbols, QStringLiteral("inner.sym"));
        QVERIFY(pOuter && pInner);
        // The order matters: outer first, then inner, so that index 1 in the bar stands for the
        // outer symbol.
        pDocument->startEditingSymbol(pOuter);
        pDocument->startEditingSymbol(pInner);

        MUEditingSymbolStackBar *pBar = pEditor->getSymbolStackBar();
        // value() gives null for an index past the end, which the next check reports.
        QPushButton *pButton = pBar->getButtons().value(nButton);
        QVERIFY(pButton && pButton->isEnabled());
        // A layout shows the buttons it takes in once its posted show arrives.
        MU_TRY_VERIFY(pButton->isVisible());
        // Press and release are split to prove that the button really took the focus. Otherwise
        // the canvas could have kept it all along and the last check would show nothing.
        QTest::mousePress(pButton, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(pButton));
        QTest::mouseRelease(pButton, Qt::LeftButton);
        QCOMPARE(pDocument->getEditingSymbolStack().size(), nStackAfter);

        MUCanvas *pCanvas = pEditor->getCanvas();
        QWidget *pFocus = QApplication::focusWidget();
        // The focus may sit on a child widget of the canvas, so descendants count too. No focus at
        // all fails.
        QVERIFY2(pFocus && (pFocus == pCanvas || pCanvas->isAncestorOf(pFocus)), qPrintable(describeFocusWidget()));
    }
};

MUREL_TEST(TestSymbolLeaveFocus)
#include "tst_symbolleavefocus.moc"
