/*
 * Paints the time ruler with its playhead and lets the mouse drag the current time. The scale,
 * origin and time are read from the timeline view on each use, and the ticks are kept in a pixmap
 * that is redrawn only after rulerChanged or a resize. A press starts a drag, moves seek directly
 * while the pointer is inside, and past an edge a timer takes over to scroll and seek until the
 * pointer returns or the button is released. Time 0 lies 6 pixels right of the origin, so
 * conversions between pointer and time have to allow for that margin.
 */
#include "timeline/mutimelinerulerpanel.h"

#include "model/animation/mutimeline.h"
#include "timeline/mutimelineview.h"
#include "timeline/mutimelineviewgraphicsscene.h"
#include "timeline/mutimelinewindow.h"
#include "ui/iui.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cmath>

MUTimelineRulerPanel::MUTimelineRulerPanel(MUTimelineWindow *pWindow) : QWidget(pWindow), m_pWindow(pWindow)
{
    m_pmPlayhead = IUi::getInstance()->getPixmap(QStringLiteral("timeline_play_head"), IUi::ImageStateNormal,
                                                 IUi::ImageSizeNone, QStringLiteral(":/designer/images/"));
    // The top is chosen so that the lower edge of the image rests at y = 24, whatever its height.
    m_ptPlayhead = QPoint(0, 24 - m_pmPlayhead.height());
    m_pScrollTimer = new QTimer(this);
    connect(m_pScrollTimer, &QTimer::timeout, this, &MUTimelineRulerPanel::resizeViewRect);
    // With tracking on, move events arrive without a pressed button too, which is why
    // mouseMoveEvent tests m_bDragging first.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

MUTimelineRulerPanel::~MUTimelineRulerPanel()
{
    disconnect(m_pScrollTimer, &QTimer::timeout, this, &MUTimelineRulerPanel::resizeViewRect);
}

double MUTimelineRulerPanel::getPixelPerSec() const
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    return pTimeline ? pTimeline->getPixelPerSec() : 50.0;
}

// Converts a length only, without the origin or the 6 pixel margin. At 50 pixels per second, 1500
// ms gives 75 pixels.
int MUTimelineRulerPanel::time2Pixel(long nMs) const
{
    return qRound(getPixelPerSec() * nMs / 1000.0);
}

int MUTimelineRulerPanel::pixel2Time(int nPixels) const
{
    return std::max(qRound(nPixels / getPixelPerSec() * 1000.0), 0);
}

int MUTimelineRulerPanel::originX() const
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    return pView ? pView->getViewStart().x() : 0;
}

int MUTimelineRulerPanel::currentTime() const
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    return pView ? pView->getCurrentTime() : 0;
}

// Stops a running timeline before setting the time. Negative times become 0, so callers may pass
// the result for a pointer left of the start.
void MUTimelineRulerPanel::seek(int nMs)
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    if (MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr) {
        pTimeline->stop();
        pTimeline->setCurrentTime(std::max(nMs, 0));
    }
}

// Takes the scale in hundredths, so 5000 means 50 pixels per second. The scene is refreshed as
// well, to keep the lanes in line with the ruler.
void MUTimelineRulerPanel::setPixelPerSec(int nValue)
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    MUTimeline *pTimeline = pView ? pView->getCurrentTimeline() : nullptr;
    if (!pTimeline)
        return;
    pTimeline->setPixelPerSec(nValue / 100.0);
    pView->getTimelineSceneGraph()->refresh();
    rulerChanged();
}

// A null pixmap tells paintEvent to draw the ticks again. paintEvent itself notices only a new
// size, so a change of scale or origin has to come through here.
void MUTimelineRulerPanel::rulerChanged()
{
    m_pmRuler = QPixmap();
    update();
}

void MUTimelineRulerPanel::drawRuler()
{
    const int w = width();
    const int h = height();
    m_pmRuler = QPixmap(std::max(w, 1), std::max(h, 1));
    m_pmRuler.fill(QColor(0x33, 0x33, 0x33));
    QPainter painter(&m_pmRuler);
    QFont font = painter.font();
    font.setPointSize(8);
    // Qt keeps one of the two sizes, so this pixel size replaces the point size set above.
    font.setPixelSize(11);
    painter.setFont(font);
    const QPen penDim(QColor(0x66, 0x66, 0x66), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen penLabel(QColor(0xA0, 0xA0, 0xA0), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(penDim);
    painter.drawLine(0, h - 1, w, h - 1);

    const double pps = getPixelPerSec();
    // The step is the gap between small ticks in pixels. At 100 pixels per second it is 10 pixels
    // for 0.1 s, at 20 it is 20 pixels for 1 s, and at 2 it is 20 pixels for 10 s. From 500 and
    // 5000 on, a tick stands for 0.01 s and 0.001 s.
    double step = pps >= 50 ? pps / 10 : (pps < 5 ? pps * 10 : pps);
    if (pps >= 500)
        step = pps / 100;
    if (pps >= 5000)
        step = pps / 1000;

    const int o = originX();
    if (o + 6 > w)
        return;
    const QFontMetrics fm = painter.fontMetrics();
    // Each round draws a block of ten ticks, and blocks wholly left of the widget are skipped. The
    // loop moves on by the step, so it needs a scale above 0.
    for (double g = o; g + 6 <= w; g += 10 * step) {
        if (g + 10 * step < 0)
            continue;
        for (int i = 0; i < 10; ++i) {
            const int X = qRound(g + i * step + 6.0);
            // Only a labelled tick spells out its time and measures it.
            auto drawLabel = [&] {
                const QString strLabel = time2String((i * step + (g - o)) / pps);
                painter.setPen(penLabel);
                painter.drawText(QPointF(X - fm.horizontalAdvance(strLabel) / 2 + 2, 10.0), strLabel);
            };
            if (i == 0) {
                painter.setPen(penDim);
                painter.drawLine(X + 1, 5 * h / 8, X + 1, h);
                if (step >= 5)
                    drawLabel();
            } else if (i == 5) {
                // The pen is still the dim one set for tick 4. Tick 6 sets it again, since a label
                // drawn here changes it.
                painter.drawLine(X + 1, 6 * h / 8, X + 1, h);
                if (step >= 10)
                    drawLabel();
            } else {
                painter.setPen(penDim);
                painter.drawLine(X + 1, 7 * h / 8, X + 1, h);
            }
        }
    }
}

// Leaves out hours and hundredths when they are zero: 3661.5 gives 1:01:01.50 and 60 gives 01:00.
QString MUTimelineRulerPanel::time2String(double dSeconds)
{
    const double dWhole = std::trunc(dSeconds);
    int nHundredths = qRound((dSeconds - dWhole) * 100);
    int nCarry = 0;
    // Rounding can reach a full second. For 59.999 the hundredths come to 100, so they are set to
    // 0 and one second is carried, giving 01:00.
    if (nHundredths == 100) {
        nHundredths = 0;
        nCarry = 1;
    }
    const long long nTotalSeconds = static_cast<long long>(dWhole) + nCarry;
    const long long nTotalMinutes = static_cast<long long>(std::trunc(nTotalSeconds / 60.0));
    const long long nHours = static_cast<long long>(std::trunc(nTotalMinutes / 60.0));
    const long long nMinutes = nTotalMinutes - 60 * nHours;
    const long long nSeconds = nTotalSeconds - 60 * nTotalMinutes;
    auto padded = [](long long n) {
        return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
    };
    const QString strHours = QString::number(nHours);
    const QString strCc = padded(nHundredths);
    const QString strMs = padded(nMinutes) + QLatin1Char(':') + padded(nSeconds);
    const bool bNoHours = strHours == QLatin1String("0");
    const bool bNoCc = strCc == QLatin1String("00");
    if (bNoHours && bNoCc)
        return strMs;
    if (bNoHours)
        return strMs + QLatin1Char('.') + strCc;
    if (bNoCc)
        return strHours + QLatin1Char(':') + strMs;
    return strHours + QLatin1Char(':') + strMs + QLatin1Char('.') + strCc;
}

void MUTimelineRulerPanel::paintEvent(QPaintEvent *)
{
    const int o = originX();
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_pmRuler.isNull() || m_pmRuler.size() != size())
        drawRuler();
    painter.drawPixmap(0, 0, m_pmRuler);
    // Centres the image on the current time. The position is kept because mousePressEvent uses it
    // to tell whether the playhead was hit.
    m_ptPlayhead.setX(static_cast<int>(o + 6 + time2Pixel(currentTime()) - 0.5 * m_pmPlayhead.width()));
    painter.drawPixmap(m_ptPlayhead, m_pmPlayhead);
}

void MUTimelineRulerPanel::mousePressEvent(QMouseEvent *pEvent)
{
    const int X = qRound(pEvent->localPos().x());
    m_nPressX = X;
    m_bPressPending = true;
    m_bDragging = true;
    // Distance from the playhead's centre to the pointer, kept during the drag. With the image at
    // x = 100 and 16 pixels wide, a press at 111 gives 3. A press beside the image gives 0.
    m_nGrabOffset = static_cast<int>(X - (0.5 * m_pmPlayhead.width() + m_ptPlayhead.x()));
    if (X < m_ptPlayhead.x() || X > m_ptPlayhead.x() + m_pmPlayhead.width() - 2)
        m_nGrabOffset = 0;
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    if (!pView)
        return;
    pView->refreshSceneRect();
    seek(qRound((X - 6 - originX()) / getPixelPerSec() * 1000));
    pView->notifyTimestampChanged(false);
}

void MUTimelineRulerPanel::mouseMoveEvent(QMouseEvent *pEvent)
{
    if (!m_bDragging)
        return;
    const int X = qRound(pEvent->localPos().x());
    if (m_bPressPending) {
        // Moves of less than 5 pixels from the press are ignored, so a slightly shaky click does
        // not start a drag.
        if (std::abs(X - m_nPressX) < 5)
            return;
        m_bPressPending = false;
    }
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    if (!pView)
        return;
    const int w = width();
    MUTimeline *pTimeline = pView->getCurrentTimeline();
    const bool bPastRight = X > w;
    const bool bPastLeft = X < 0 && pTimeline && pTimeline->getCurrentTime() > 0;
    QScrollBar *pBar = pView->horizontalScrollBar();
    if (bPastRight || (bPastLeft && pBar->value() != pBar->minimum()))
        m_pScrollTimer->start(30);
    else if (!bPastRight && !bPastLeft && m_pScrollTimer->isActive())
        m_pScrollTimer->stop();
    // While the timer runs, resizeViewRect does the seeking, and a second seek from here would
    // compete with it.
    if (m_pScrollTimer->isActive())
        return;
    const int o = originX();
    // Keeps the playhead between the widget's edges. With origin 0, no grab offset and 50 pixels
    // per second, a pointer at 206 gives 200 pixels and so 4000 ms.
    int s = std::min(X - m_nGrabOffset - o, w - o) - 6;
    s = std::max(s, -6 - o);
    const int t = std::max(qRound(s / getPixelPerSec() * 1000), 0);
    int c = currentTime();
    const int cx = time2Pixel(c);
    MUTimelineViewGraphicsScene *pScene = pView->getTimelineSceneGraph();
    // Ctrl alone turns snapping off for the move, and checkSnapping is then not called at all.
    if (pEvent->modifiers() == Qt::ControlModifier || !pScene->checkSnapping(c)) {
        seek(t);
    } else if (std::abs(s - cx) < 11) {
        // The playhead stays on its target until the pointer leaves it by 11 px.
        seek(c);
    } else {
        pScene->resetSnapping();
        seek(t);
    }
    pView->notifyTimestampChanged(true);
}

// Runs on the timer, so there is no mouse event and the pointer is read from QCursor. The scroll
// step grows with the distance: 60 pixels past the right edge gives 10 per tick, just past it
// gives 4.
void MUTimelineRulerPanel::resizeViewRect()
{
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    if (!pView)
        return;
    const int X = mapFromGlobal(QCursor::pos()).x();
    const int w = width();
    QScrollBar *pBar = pView->horizontalScrollBar();
    if (X > w) {
        const int nStep = (X - w + 40) / 10;
        int v = pBar->value() + nStep;
        if (v >= pBar->maximum()) {
            QRectF r = pView->getTimelineSceneGraph()->itemsBounds();
            r.setWidth(r.width() + nStep);
            pView->setSceneRect(r);
            // The maximum is read again because the new scene rectangle can change the bar's
            // range.
            v = pBar->maximum();
        }
        pBar->setValue(v);
    }
    if (X < 0)
        pBar->setValue(pBar->value() - (40 - X) / 10);
    pView->viewport()->update();
    // Read after scrolling, since the origin depends on the view's position.
    const int o = originX();
    const int m = 6 + (pView->verticalScrollBar()->isVisible() ? pView->verticalScrollBar()->width() : 0);
    int s = X - 6 - o - m - m_nGrabOffset;
    if (s > w - 6 - o)
        s = w - 6 - o - m;
    else if (s < -6 - o)
        s = -o;
    seek(qRound(s / getPixelPerSec() * 1000));
    pView->notifyTimestampChanged(true);
}

// The drag state and the timer are cleared even without a view, so scrolling cannot go on after
// the button is released.
void MUTimelineRulerPanel::mouseReleaseEvent(QMouseEvent *)
{
    m_bPressPending = false;
    MUTimelineView *pView = m_pWindow ? m_pWindow->getTimelineView() : nullptr;
    if (pView)
        pView->getTimelineSceneGraph()->resetSnapping();
    m_bDragging = false;
    if (m_pScrollTimer->isActive())
        m_pScrollTimer->stop();
    if (pView)
        pView->notifyTimestampChanged(false);
}
