/*
 * Shows a pixmap over a checkerboard, either fitted to the window or at a zoom factor with
 * scrolling by drag. The viewer paints and turns Ctrl+wheel into zoom requests; the zoom control
 * holds the factor and the fit mode, and the dialog carries both back to the viewer. When fitted,
 * the scroll area sizes the viewer and imageRect works out the scale itself. Otherwise the dialog
 * sizes the viewer from the pixmap and the factor.
 */
#include "panels/resources/muimageviewer.h"

#include "widgets/muzoomcontrol.h"
#include "widgets/mumixedvaluewidgets.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

QPixmap checkerTile()
{
    QPixmap tile(10, 10);
    tile.fill(Qt::white);
    QPainter painter(&tile);
    const QColor grey(230, 230, 230);
    // Two grey squares on one diagonal of a white tile form a checkerboard when repeated, which
    // makes transparent parts of the image visible.
    painter.fillRect(0, 0, 5, 5, grey);
    painter.fillRect(5, 5, 5, 5, grey);
    return tile;
}

} // namespace

MUImageViewer::MUImageViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imageViewer"));
    setMouseTracking(true);
}

void MUImageViewer::setFitToViewport(bool bFit)
{
    m_bFitToViewport = bFit;
    // The open hand shows that the image can be dragged, which mousePressEvent allows only outside
    // fit mode.
    setCursor(bFit ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

QRect MUImageViewer::imageRect() const
{
    if (m_pixmap.isNull() || m_pixmap.width() <= 0 || m_pixmap.height() <= 0)
        return QRect();
    const double dW = width();
    const double dH = height();
    // At a fixed zoom the image is centred along each side where it is smaller than the widget,
    // and starts at 0 otherwise. A 200x100 image at factor 1 in a 300x300 widget lands at (50,
    // 100).
    if (!m_bFitToViewport) {
        const double dDrawnW = m_pixmap.width() * m_dZoomFactor;
        const double dDrawnH = m_pixmap.height() * m_dZoomFactor;
        const double dX = dDrawnW < dW ? (dW - dDrawnW) / 2 : 0;
        const double dY = dDrawnH < dH ? (dH - dDrawnH) / 2 : 0;
        return QRect(qRound(dX), qRound(dY), qRound(dDrawnW), qRound(dDrawnH));
    }
    if (dH <= 0)
        return QRect();
    const double dRatio = double(m_pixmap.width()) / m_pixmap.height();
    // The widget is narrower in proportion than the image, so the width sets the scale. A 200x100
    // image in a 100x100 widget has ratio 2 and is drawn 100x50 at y 25.
    if (dW / dH <= dRatio)
        return QRect(0, qRound((dH - dW / dRatio) / 2), qRound(dW), qRound(dW / dRatio));
    // Here the height sets the scale: a 100x100 image in a 300x100 widget keeps its size at x 100.
    return QRect(qRound((dW - dRatio * dH) / 2), 0, qRound(dRatio * dH), qRound(dH));
}

void MUImageViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), checkerTile());
    const QRect rcImage = imageRect();
    // Without a pixmap only the checkerboard is drawn.
    if (rcImage.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rcImage, m_pixmap);
}

void MUImageViewer::mousePressEvent(QMouseEvent *pEvent)
{
    QWidget::mousePressEvent(pEvent);
    if (m_bFitToViewport || pEvent->button() != Qt::LeftButton)
        return;
    m_bDragging = true;
    setCursor(Qt::ClosedHandCursor);
    // Global positions are needed because scrolling moves this widget under the pointer, which
    // would distort positions relative to it.
    m_ptLast = pEvent->globalPos();
}

void MUImageViewer::mouseMoveEvent(QMouseEvent *pEvent)
{
    QWidget::mouseMoveEvent(pEvent);
    if (!m_bDragging || m_bFitToViewport)
        return;
    const QPoint ptNow = pEvent->globalPos();
    if (m_pScrollArea) {
        QScrollBar *pH = m_pScrollArea->horizontalScrollBar();
        QScrollBar *pV = m_pScrollArea->verticalScrollBar();
        // The image follows the pointer: moving from x 100 to 110 lowers the scroll value by 10.
        // The scroll bar keeps the value within its range.
        pH->setValue(pH->value() + m_ptLast.x() - ptNow.x());
        pV->setValue(pV->value() + m_ptLast.y() - ptNow.y());
    }
    m_ptLast = ptNow;
}

void MUImageViewer::mouseReleaseEvent(QMouseEvent *pEvent)
{
    QWidget::mouseReleaseEvent(pEvent);
    if (pEvent->button() != Qt::LeftButton || !m_bDragging)
        return;
    m_bDragging = false;
    setCursor(m_bFitToViewport ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

void MUImageViewer::wheelEvent(QWheelEvent *pEvent)
{
    if (!(pEvent->modifiers() & Qt::ControlModifier)) {
        // The base class ignores the event, so it goes on to the scroll area and scrolls as usual.
        QWidget::wheelEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (pEvent->angleDelta().y() >= 1)
        emit zoomIn();
    else
        emit zoomOut();
}

MUImageViewDialog::MUImageViewDialog(QWidget *parent, const QString &strTitle, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setWindowTitle(strTitle);
    m_pViewer = new MUImageViewer;
    m_pScrollArea = new MUScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("imageScrollArea"));
    // The scroll area takes ownership of the viewer, which was created without a parent.
    m_pScrollArea->setWidget(m_pViewer);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pViewer->setScrollArea(m_pScrollArea);

    m_pZoomControl = new MUZoomControl(this);
    m_pZoomControl->setObjectName(QStringLiteral("imageZoomControl"));
    m_pZoomControl->setFitToViewport(true);
    auto *pRow = new QHBoxLayout;
    pRow->setContentsMargins(0, 0, 0, 0);
    pRow->setSpacing(0);
    // Equal expanding spacers on both sides keep the zoom control centred.
    pRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pRow->addWidget(m_pZoomControl);
    pRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));

    connect(m_pViewer, &MUImageViewer::zoomIn, m_pZoomControl, &MUZoomControl::zoomIn);
    connect(m_pViewer, &MUImageViewer::zoomOut, m_pZoomControl, &MUZoomControl::zoomOut);
    connect(m_pZoomControl, &MUZoomControl::fitToViewportChanged, this, &MUImageViewDialog::onFitToViewportChanged);
    connect(m_pZoomControl, &MUZoomControl::zoomChanged, this, &MUImageViewDialog::onZoomFactorChanged);
    connect(m_pScrollArea, &MUScrollArea::sizeChanged, this, &MUImageViewDialog::onViewportSizeChanged);

    auto *pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pScrollArea);
    pLayout->addLayout(pRow);
    setMinimumSize(320, 240);
}

void MUImageViewDialog::setPixmap(const QPixmap &pixmap)
{
    m_pViewer->setPixmap(pixmap);
}

void MUImageViewDialog::showEvent(QShowEvent *pEvent)
{
    QDialog::showEvent(pEvent);
    // Fits the image once the dialog is being shown, so a pixmap set beforehand gets its factor
    // here; setPixmap does not compute one.
    onFitToViewportChanged();
    m_pViewer->setZoomFactor(m_pZoomControl->getZoomFactor());
    m_pViewer->update();
    m_pZoomControl->setZoomFactor(m_pZoomControl->getZoomFactor());
}

void MUImageViewDialog::onZoomFactorChanged()
{
    m_pViewer->setZoomFactor(m_pZoomControl->getZoomFactor());
    m_pViewer->update();
}

void MUImageViewDialog::onFitToViewportChanged()
{
    const bool bFit = m_pZoomControl->isFitToViewport();
    // Must be switched off before the viewer is resized, as a resizable scroll area would set the
    // viewer's size itself.
    m_pScrollArea->setWidgetResizable(bFit);
    m_pViewer->setFitToViewport(bFit);
    if (!bFit)
        updateOnNotFitToViewport();
    onViewportSizeChanged();
    m_pViewer->update();
}

void MUImageViewDialog::onViewportSizeChanged()
{
    if (!m_pZoomControl->isFitToViewport()) {
        updateOnNotFitToViewport();
        return;
    }
    const QSize sizePixmap = m_pViewer->getPixmapSize();
    // Without an image there is nothing to fit: the factor stays.
    if (sizePixmap.width() <= 0 || sizePixmap.height() <= 0)
        return;
    // The smaller ratio lets the whole image fit: 800x300 in a 400x300 area gives min(0.5, 1) =
    // 0.5. Painting in fit mode does not use this factor; it keeps the control and viewer current
    // for when fit mode ends.
    const double dFactor = qMin(double(m_pScrollArea->width()) / sizePixmap.width(),
                                double(m_pScrollArea->height()) / sizePixmap.height());
    m_pZoomControl->setZoomFactor(dFactor);
    m_pViewer->setZoomFactor(dFactor);
}

void MUImageViewDialog::updateOnNotFitToViewport()
{
    // This is the viewport size as if no scroll bars were shown, so their appearing does not alter
    // the result.
    const QSize sizeViewport = m_pScrollArea->maximumViewportSize();
    const double dFactor = m_pZoomControl->getZoomFactor();
    const QSize sizePixmap = m_pViewer->getPixmapSize();
    // The viewer is at least as large as the viewport, so the checkerboard fills it and imageRect
    // can centre the image. A 1000x200 pixmap at 0.5 in a 400x300 viewport gives 500x300, which
    // scrolls sideways only.
    m_pViewer->resize(qMax(sizeViewport.width(), int(std::lround(sizePixmap.width() * dFactor))),
                      qMax(sizeViewport.height(), int(std::lround(sizePixmap.height() * dFactor))));
}
