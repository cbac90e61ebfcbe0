#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class MUScrollArea;
class MUZoomControl;
class QScrollArea;

// Draws one image on a transparency checkerboard, either fitted into the
// widget (centred, aspect kept) or at a zoom factor (centred while smaller
// than the widget). While not fitting, a left-button drag moves the scroll
// area's bars so the image follows the pointer; Ctrl+wheel asks for a
// zoom step. An empty pixmap shows the checkerboard only.
class MUImageViewer : public QWidget
{
    Q_OBJECT
public:
    explicit MUImageViewer(QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap) { m_pixmap = pixmap; }
    QSize getPixmapSize() const { return m_pixmap.size(); }
    // Not owned.
    void setScrollArea(QScrollArea *pScrollArea) { m_pScrollArea = pScrollArea; }
    double getZoomFactor() const { return m_dZoomFactor; }
    bool isFitToViewport() const { return m_bFitToViewport; }
    // Where the image is drawn now; empty without an image.
    QRect imageRect() const;

signals:
    void zoomIn();
    void zoomOut();

public slots:
    // The owner repaints.
    void setZoomFactor(double dFactor) { m_dZoomFactor = dFactor; }
    void setFitToViewport(bool bFit);

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
    void mouseReleaseEvent(QMouseEvent *pEvent) override;
    void mouseMoveEvent(QMouseEvent *pEvent) override;
    void wheelEvent(QWheelEvent *pEvent) override;
    void paintEvent(QPaintEvent *pEvent) override;

private:
    QPointer<QScrollArea> m_pScrollArea;
    QPixmap m_pixmap;
    QPoint m_ptLast;
    double m_dZoomFactor = 1.0;
    bool m_bFitToViewport = false;
    bool m_bDragging = false;
};

// The image preview: the viewer in a scroll area with a centred zoom
// control under it; it opens fitted to the window.
class MUImageViewDialog : public QDialog
{
    Q_OBJECT
public:
    MUImageViewDialog(QWidget *parent, const QString &strTitle, Qt::WindowFlags flags);

    void setPixmap(const QPixmap &pixmap);
    MUImageViewer *viewer() const { return m_pViewer; }
    MUScrollArea *scrollArea() const { return m_pScrollArea; }
    MUZoomControl *zoomControl() const { return m_pZoomControl; }

protected:
    void showEvent(QShowEvent *pEvent) override;

private slots:
    void onFitToViewportChanged();
    void onZoomFactorChanged();
    void onViewportSizeChanged();

private:
    void updateOnNotFitToViewport();

    MUImageViewer *m_pViewer = nullptr;
    MUScrollArea *m_pScrollArea = nullptr;
    MUZoomControl *m_pZoomControl = nullptr;
};
