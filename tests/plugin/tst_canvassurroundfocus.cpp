/*
 * Drives a real main window through one keyboard journey: a number typed into the seconds field of
 * the timeline's caption moves the current time, a click beside the stage hands the focus to the
 * canvas, and Home and Alt+T then have to work from there. The steps build on each other, since
 * the time set by typing is what Home has to take back to 0. Waiting macros stand between them
 * because page, focus and time settle in the event loop.
 */
#include "focus.h"
#include "pluginfixture.h"
#include "waits.h"
#include "webpagejs.h"

#include "canvas/mucanvas.h"
#include "events/mueventactiondialog.h"
#include "model/animation/mutimeline.h"
#include "model/animation/mutimelinemanager.h"
#include "model/document/muscene.h"
#include "timeline/mutimeeditor.h"
#include "timeline/mutimelinecaptionpanel.h"
#include "timeline/mutimelinewindow.h"

#include <QApplication>
#include <QtTest>

// A click on the grey area around the stage takes the keyboard back from a
// field, so that the timeline's keys (Home, End, Space, Alt+T) reach it
// again.
class TestCanvasSurroundFocus : public QObject
{
    Q_OBJECT
private slots:
    void surroundClickGivesTheTimelineKeysBack_data()
    {
        QTest::addColumn<bool>("bEnter");
        QTest::newRow("after Enter") << true;
        QTest::newRow("while typing") << false;
    }
    void surroundClickGivesTheTimelineKeysBack()
    {
        QFETCH(bool, bEnter);
        PluginHost host;
        QVERIFY(host.start());
        MainWindow *pWindow = host.window();
        pWindow->resize(1280, 800);
        pWindow->show();
        pWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(pWindow, kHangGuardMs));
        MUDocument *pDocument = host.openNewProject(QStringLiteral("Surround"), QSize(300, 250));
        QVERIFY(pDocument);
        MUEditor *pEditor = PluginFixture::editorOf(pDocument);
        MUCanvas *pCanvas = pEditor->getCanvas();
        QVERIFY(waitJs(pCanvas->page(), "!!(window.MurelCanvas && MurelCanvas.bridge && MurelCanvas.mirror)"));
        // The proxy is the widget clicked further down, so the test cannot go on while it is null.
        MU_TRY_VERIFY(pCanvas->focusProxy() != nullptr);
        MUTimeline *pTimeline = pCanvas->getCurrentScene()->getTimelineManager()->getCurrentTimeline();

        auto *pTimelineWindow = pWindow->findChild<MUTimelineWindow *>();
        QVERIFY(pTimelineWindow);
        MUTimeEditor *pField = pTimelineWindow->getTimelineCaptionPanel()->getTimeEditor()->secondEditor();
        MU_TRY_VERIFY(pField->isVisible());
        QTest::mouseClick(pField, Qt::LeftButton, Qt::NoModifier, pField->rect().center());
        MU_TRY_VERIFY(pField->hasFocus());
        // Selects the old text so that the 2 replaces it; added behind a 0 it would not mean two
        // seconds.
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pField, QStringLiteral("2"));
        if (bEnter)
            QTest::keyClick(pField, Qt::Key_Return);
        else
            QTest::keyClick(pField, Qt::Key_Tab);
        // Two seconds are 2000 on the timeline, which differs from the 0 expected after Home.
        MU_TRY_COMPARE(pTimeline->getCurrentTime(), 2000);
        // Where the author last clicked: back in the field.
        QTest::mouseClick(pField, Qt::LeftButton, Qt::NoModifier, pField->rect().center());
        MU_TRY_VERIFY(pField->hasFocus());

        // The grey area right of the stage, below the rulers.
        QWidget *pView = pCanvas->focusProxy();
        // In a view 900 wide and 600 high this is (870, 300): 30 pixels from the right edge, at
        // half height.
        const QPoint ptSurround(pView->width() - 30, pView->height() / 2);
        QTest::mouseClick(pView, Qt::LeftButton, Qt::NoModifier, ptSurround);
        QWidget *pFocus = QApplication::focusWidget();
        // The focus may sit on the canvas or on a widget inside it; null is ruled out first
        // because the key press needs a receiver.
        QVERIFY2(pFocus && (pFocus == pCanvas || pCanvas->isAncestorOf(pFocus)), qPrintable(describeFocusWidget()));
        QTest::keyClick(pFocus, Qt::Key_Home);
        MU_TRY_COMPARE(pTimeline->getCurrentTime(), 0);
        // Alt+T, Insert Trigger, although the Timeline menu's title takes T.
        MUEventActionDialog *pActions = MUEventActionDialog::getInstance();
        // Hidden beforehand, so that its appearing can be put down to the key.
        QVERIFY(!pActions->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        MU_TRY_VERIFY(pActions->isVisible());
        pActions->hide();
    }
};

MUREL_TEST(TestCanvasSurroundFocus)
#include "tst_canvassurroundfocus.moc"
