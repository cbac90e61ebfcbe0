#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class MUTimelineWindow;
class QTimer;

// The 24 px time ruler above the timeline view, with the draggable
// playhead. It also owns the one time scale of every lane: times are
// milliseconds, the scale is the current timeline's pixels per second
// (50 without a timeline) and time 0 stands 6 px right of the scene origin.
class MUTimelineRulerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MUTimelineRulerPanel(MUTimelineWindow *pWindow);
    ~MUTimelineRulerPanel() override;

    int time2Pixel(long nMs) const;
    // Never negative.
    int pixel2Time(int nPixels) const;
    double getPixelPerSec() const;
    // Takes the zoom slider's value (pixels per second x 100).
    void setPixelPerSec(int nValue);
    // Redraws the cached ticks and labels.
    void drawRuler();
    // Drops the cached ticks and labels and asks for a paint, which draws
    // them again: reloads and scrolls that come together draw them once,
    // and a ruler that is not shown not at all.
    void rulerChanged();
    static QString time2String(double dSeconds);

    QPoint getPlayheadPos() const { return m_ptPlayhead; }
    bool isDraggingPlayhead() const { return m_bDragging; }
    QTimer *scrollTimer() const { return m_pScrollTimer; }

public slots:
    // One tick of the scroll timer while the playhead is dragged past an end.
    void resizeViewRect();

protected:
    void paintEvent(QPaintEvent *pEvent) override;
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;

private:
    int originX() const;
    int currentTime() const;
    void seek(int nMs);

    MUTimelineWindow *m_pWindow = nullptr;
    QPixmap m_pmRuler;
    QPixmap m_pmPlayhead;
    int m_nGrabOffset = 0;
    QPoint m_ptPlayhead;
    bool m_bDragging = false;
    QTimer *m_pScrollTimer = nullptr;
    int m_nPressX = 0;
    bool m_bPressPending = false;
};
