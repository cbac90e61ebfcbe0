#include "editfixture.h"
#include "waits.h"

#include "timeline/mutimelinecaptionpanel.h"
#include "widgets/mueasingcurvepicker.h"

#include <QCursor>
#include <QScreen>
#include <QtTest>

namespace {

// Whether two edges agree. The offscreen platform draws a popup up to 2
// pixels away from where it was moved (a frame margin that the widget
// reports only once the popup was shown), so they may differ by that.
bool edgesMeetEasingPopup(int nEdge, int nExpected)
{
    return qAbs(nEdge - nExpected) <= 2;
}

// The popup's rectangle, its size and place as the widget reports them.
QRect easingPopupRectOnScreen(QWidget *pPopup)
{
    return QRect(pPopup->pos(), pPopup->size());
}

QString easingPopupDescription(const QRect &rect, const QRect &avail)
{
    return QStringLiteral("%1,%2 %3x%4 on %5,%6 %7x%8")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(avail.x())
        .arg(avail.y())
        .arg(avail.width())
        .arg(avail.height());
}

} // namespace

class TestTimelineEasingPopup : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TimelineHost> m_p;

private slots:
    void init()
    {
        m_p.reset(new TimelineHost);
        QVERIFY(m_p->open());
        // The window as it opens on a screen it fills, the timeline at the
        // bottom of the screen.
        QScreen *pScreen = QGuiApplication::primaryScreen();
        QVERIFY(pScreen);
        m_p->host.window()->setGeometry(pScreen->availableGeometry());
        m_p->host.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_p->host.window(), kHangGuardMs));
        QVERIFY(m_p->timeline());
    }
    void cleanup() { m_p.reset(); }

    void easingButtonOpensItsListInsideTheScreen()
    {
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        MUTimelineCaptionPanel *pCaption = m_p->pWindow->getTimelineCaptionPanel();
        MUEasingCurveButton *pButton = pCaption->getEasingCurveButton();
        QVERIFY(pButton->isVisible());
        // The window moved down until its timeline tool bar sits near the
        // screen's bottom, as in a window whose timeline dock is short.
        QWidget *pWindow = m_p->host.window();
        const int nDown = avail.bottom() - 60 - pButton->mapToGlobal(QPoint(0, 0)).y();
        pWindow->move(pWindow->pos() + QPoint(0, nDown));
        MU_TRY_COMPARE(pButton->mapToGlobal(QPoint(0, 0)).y(), avail.bottom() - 60);
        const QPoint anchor = pButton->mapToGlobal(QPoint(0, 0));
        MUEasingCurvePicker *pPicker = pButton->getEasingCurvePicker();
        // The fixture's point: too little room under the button.
        QVERIFY(anchor.y() + pButton->height() + pPicker->sizeHint().height() > avail.bottom() + 1);

        pButton->click();
        QVERIFY(pPicker->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(pPicker, kHangGuardMs));
        const QRect popup = easingPopupRectOnScreen(pPicker);
        QVERIFY2(avail.adjusted(-2, -2, 2, 2).contains(popup), qPrintable(easingPopupDescription(popup, avail)));
        // Above the button, its bottom on the button's top.
        QVERIFY2(edgesMeetEasingPopup(popup.bottom() + 1, anchor.y()), qPrintable(easingPopupDescription(popup, avail)));
        pPicker->hide();
    }

    void easingActionOpensTheListAtTheCursorInsideTheScreen()
    {
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        MUEasingCurvePicker *pPicker = m_p->pWindow->getTimelineCaptionPanel()->getEasingCurvePicker();
        // The context menu's Easing entry, chosen near the screen's corner.
        QCursor::setPos(avail.right() - 20, avail.bottom() - 20);
        m_p->view()->showEasingCurvePicker();
        QVERIFY(pPicker->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(pPicker, kHangGuardMs));
        const QRect popup = easingPopupRectOnScreen(pPicker);
        QVERIFY2(avail.adjusted(-2, -2, 2, 2).contains(popup), qPrintable(easingPopupDescription(popup, avail)));
        QVERIFY2(edgesMeetEasingPopup(popup.bottom() + 1, QCursor::pos().y()),
                 qPrintable(easingPopupDescription(popup, avail)));
        pPicker->hide();
    }
};

MUREL_TEST(TestTimelineEasingPopup)
#include "tst_timelineeasingpopup.moc"
