/*
 * Edits the colour stops of a gradient on a preview strip with draggable markers, tied to a colour
 * picker, a position spin box and add and remove buttons. The preview holds the stops and the
 * index of the current one; the other controls change them through its slots, and its signals let
 * the editor refresh its fields. Stops keep their list order and only a sorted copy is painted, so
 * the index stays valid when a stop is dragged past another. A drag signals just the position; the
 * whole list follows on release.
 */
#include "widgets/mugradienteditor.h"

#include "ui/iui.h"
#include "widgets/mucolorpicker.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
const QColor kOutline(0x49, 0x49, 0x49);
const QColor kMarker(0xa7, 0xa9, 0xac);
// Distance between a stop and the copy that onAdd places beside it, as a share of the gradient's
// length.
constexpr double kStep = 0.02;
}

MUGradientFillPreviewWidget::MUGradientFillPreviewWidget(QWidget* parent)
    : QWidget(parent)
{
    // The list travels in signals that may be queued or spied on.
    qRegisterMetaType<QGradientStops>("QGradientStops");
}

void MUGradientFillPreviewWidget::setGradientStops(const QGradientStops& stops)
{
    if (!m_stops.isSharedWith(stops))
        m_stops = stops;
    // The current index survives a new list as long as it is in range; otherwise the first stop
    // becomes current, or -1 for an empty list.
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size())
        m_nCurrentIndex = m_stops.isEmpty() ? -1 : 0;
    // Sent even if the index is unchanged, because the stop behind it may have a new colour or
    // position. gradientStopsChanged is not emitted here, so a list set by the owner is not
    // reported back as an edit.
    emit currentIndexChanged(m_nCurrentIndex);
    update();
}

double MUGradientFillPreviewWidget::getCurrentIndexFactor() const
{
    return m_nCurrentIndex >= 0 && m_nCurrentIndex < m_stops.size() ? m_stops.at(m_nCurrentIndex).first : -1.0;
}

QColor MUGradientFillPreviewWidget::getCurrentIndexColor() const
{
    return m_nCurrentIndex >= 0 && m_nCurrentIndex < m_stops.size() ? m_stops.at(m_nCurrentIndex).second
                                                                     : QColor();
}

void MUGradientFillPreviewWidget::setUnspecifiedValue(bool bUnspecified)
{
    m_bUnspecified = bUnspecified;
    update();
}

// Appends whatever the position, so the list sent out is not sorted by position. The new stop is
// made current before either signal goes out. Repainting is left to the caller.
void MUGradientFillPreviewWidget::addStopColorAt(double dPosition, const QColor& color)
{
    m_stops.append(qMakePair(dPosition, color));
    m_nCurrentIndex = m_stops.size() - 1;
    emit currentIndexChanged(m_nCurrentIndex);
    emit gradientStopsChanged(m_stops);
}

void MUGradientFillPreviewWidget::onAdd()
{
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size()) {
        addStopColorAt(0.5, Qt::black);
    } else {
        const QGradientStop current = m_stops.at(m_nCurrentIndex);
        double dPosition = current.first;
        // The copy goes to the right if there is room, else to the left: a stop at 0.5 is copied
        // to 0.52, one at 1.0 to 0.98.
        if (current.first + kStep <= 1.0)
            dPosition = current.first + kStep;
        else if (current.first - kStep >= 0.0)
            dPosition = current.first - kStep;
        addStopColorAt(dPosition, current.second);
    }
    update();
}

void MUGradientFillPreviewWidget::onRemove()
{
    // At least two stops always remain after a removal; updateRemoveButton uses the same limit.
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size() || m_stops.size() < 3)
        return;
    m_stops.removeAt(m_nCurrentIndex);
    // The stop that moves up into the gap becomes current. After removing index 2 of three stops
    // there is none, so index 1 is taken.
    if (m_nCurrentIndex >= m_stops.size())
        m_nCurrentIndex = m_stops.size() - 1;
    emit currentIndexChanged(m_nCurrentIndex);
    emit gradientStopsChanged(m_stops);
    update();
}

void MUGradientFillPreviewWidget::setCurrentIndexFactor(int nPercentage)
{
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size())
        return;
    // The percentage is not clamped here; the spin box that delivers it has to keep it within 0 to
    // 100.
    m_stops[m_nCurrentIndex].first = nPercentage * 0.01;
    emit gradientStopsChanged(m_stops);
    update();
}

void MUGradientFillPreviewWidget::setCurrentIndexColor(QColor color)
{
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size())
        return;
    m_stops[m_nCurrentIndex].second = color;
    update();
    emit gradientStopsChanged(m_stops);
}

// Returns a copy sorted by position, as QGradient expects, and leaves the caller's list and
// indexes alone. Each pass swaps the largest remaining position to the end of the unsorted part.
// The sort is not stable: A and B, both at 0.5, come out as B, A.
QGradientStops MUGradientFillPreviewWidget::validatedGradient(const QGradientStops& stops)
{
    QGradientStops sorted = stops;
    for (int i = sorted.size() - 1; i > 0; --i) {
        int nMax = 0;
        for (int j = 1; j <= i; ++j) {
            if (sorted.at(j).first > sorted.at(nMax).first)
                nMax = j;
        }
        if (nMax != i)
            std::swap(sorted[nMax], sorted[i]);
    }
    // QGradient keeps one colour per position, so two stops at 0.5 are set to 0.5 and 0.500001;
    // both colours survive and meet in a hard edge.
    for (int i = 0; i + 1 < sorted.size(); ++i) {
        if (sorted.at(i).first == sorted.at(i + 1).first)
            sorted[i + 1].first += 1e-06;
    }
    return sorted;
}

// Turns a widget x into a stop position, with the strip inset by 10 px on both sides. At a width
// of 220 the strip is 200 px long, so x = 110 gives 0.5 and x = 5 is clamped to 0. A widget too
// narrow for a strip gives 0.
double MUGradientFillPreviewWidget::positionAt(int nX) const
{
    const int nLength = width() - 20;
    return nLength > 0 ? qBound(0.0, (nX - 10) / double(nLength), 1.0) : 0.0;
}

void MUGradientFillPreviewWidget::paintStopColor(QPainter& painter, const QPair<double, QColor>& stop,
                                                 const QRectF& area, bool bSelected)
{
    const int nCx = static_cast<int>(std::round(area.x() + stop.first * area.width()));
    // With the area passed by paintEvent this is the height - 19, one pixel below the strip's
    // outline, so the triangle's tip points at the strip from underneath.
    const int nTy = static_cast<int>(std::round(area.y() + area.height() - 14));
    QPainterPath triangle;
    triangle.moveTo(nCx, nTy);
    triangle.lineTo(nCx + 5, nTy + 5);
    triangle.lineTo(nCx - 5, nTy + 5);
    triangle.closeSubpath();
    painter.fillPath(triangle, bSelected ? QColor(0xFF, 0x00, 0x00) : kMarker);
    const QRect square(nCx - 4, nTy + 6, 8, 8);
    // The tile goes under the colour so that a translucent stop can be recognised.
    painter.drawTiledPixmap(square, IUi::getInstance()->getTilePixmap());
    painter.fillRect(square, stop.second);
    painter.setPen(kMarker);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square);
}

void MUGradientFillPreviewWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int nW = width();
    const int nH = height();
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, nW - 1, nH - 1);
    const QRect strip(10, 5, nW - 20, nH - 25);
    painter.drawTiledPixmap(strip, IUi::getInstance()->getTilePixmap());
    // An unspecified value shows the bare tiles, without gradient or markers, though the stops are
    // kept.
    if (m_bUnspecified)
        return;
    const int nLength = nW - 20;
    // Spans the same 10 px inset as positionAt and the markers, so each marker stands under its
    // own colour.
    QLinearGradient gradient(10, 5, 10 + nLength, 5);
    gradient.setStops(validatedGradient(m_stops));
    painter.fillRect(strip, gradient);
    painter.setPen(kOutline);
    painter.drawRect(strip);
    const QRectF area(10, 5, nLength, nH - 10);
    for (int i = 0; i < m_stops.size(); ++i) {
        if (i != m_nCurrentIndex)
            paintStopColor(painter, m_stops.at(i), area, false);
    }
    // Painted last so that the current marker lies on top of those it overlaps.
    if (m_nCurrentIndex >= 0 && m_nCurrentIndex < m_stops.size())
        paintStopColor(painter, m_stops.at(m_nCurrentIndex), area, true);
}

void MUGradientFillPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    m_bButtonDown = true;
    const QPoint point = event->pos();
    const int nW = width();
    const int nH = height();
    if (!QRect(5, 5, nW - 10, nH - 10).contains(point))
        return;
    m_bPressedInArea = true;
    const double dLength = nW - 20;
    int nPressed = -1;
    if (dLength > 0 && point.y() >= 5 && point.y() <= nH - 5) {
        // A stop is hit up to 5 px either side of its centre, at any height within the area. At a
        // width of 220, x = 110 accepts positions 0.475 to 0.525. If several match, the lowest
        // index wins.
        const double dLow = (point.x() - 15) / dLength;
        const double dHigh = (point.x() - 5) / dLength;
        for (int i = 0; i < m_stops.size(); ++i) {
            if (m_stops.at(i).first >= dLow && m_stops.at(i).first <= dHigh) {
                nPressed = i;
                break;
            }
        }
    }
    // Pressing the current stop changes nothing yet. Another stop becomes current, and a miss
    // while a stop is current adds a black one there. Either way a following move drags the stop
    // that is now current.
    if (nPressed != m_nCurrentIndex) {
        if (nPressed < 0) {
            addStopColorAt(positionAt(point.x()), Qt::black);
        } else {
            m_nCurrentIndex = nPressed;
            emit currentIndexChanged(m_nCurrentIndex);
        }
    }
    update();
}

void MUGradientFillPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Both flags are needed: a press on the outer border sets only m_bButtonDown and must not
    // start a drag.
    if (!m_bButtonDown || !m_bPressedInArea)
        return;
    m_bMoved = true;
    if (m_nCurrentIndex < 0 || m_nCurrentIndex >= m_stops.size())
        return;
    const double dPosition = positionAt(event->pos().x());
    m_stops[m_nCurrentIndex].first = dPosition;
    emit currentFactorChanged(dPosition);
    update();
}

void MUGradientFillPreviewWidget::mouseReleaseEvent(QMouseEvent*)
{
    // Reports the whole drag as one change of the list; a press and release without movement sends
    // nothing from here.
    if (m_bMoved && m_nCurrentIndex >= 0 && m_nCurrentIndex < m_stops.size())
        emit gradientStopsChanged(m_stops);
    m_bButtonDown = false;
    m_bMoved = false;
    m_bPressedInArea = false;
}

MUGradientEditor::MUGradientEditor(QWidget* parent)
    : QWidget(parent)
    , m_pPreview(new MUGradientFillPreviewWidget)
{
    // Must come first, since it creates the layout and the controls used below. The preview has no
    // parent until insertWidget places it in that layout.
    setupUi(this);
    m_pPreview->setObjectName(QStringLiteral("m_pGradientPreview"));
    m_pPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pPaintLayout->insertWidget(0, m_pPreview);

    connect(m_pButtonAdd, &QPushButton::clicked, m_pPreview, &MUGradientFillPreviewWidget::onAdd);
    connect(m_pButtonRemove, &QPushButton::clicked, m_pPreview, &MUGradientFillPreviewWidget::onRemove);
    connect(m_pColorPicker, &MUColorPicker::colorChanged, m_pPreview,
            &MUGradientFillPreviewWidget::setCurrentIndexColor);
    connect(m_pColorPicker->getColorSelector(), &MUColorSelector::editFinish, this,
            &MUGradientEditor::editingFinished);
    connect(m_pSpinPosition, QOverload<int>::of(&QSpinBox::valueChanged), m_pPreview,
            &MUGradientFillPreviewWidget::setCurrentIndexFactor);
    connect(m_pSpinPosition, &QSpinBox::editingFinished, this, &MUGradientEditor::editingFinished);
    connect(m_pPreview, &MUGradientFillPreviewWidget::currentIndexChanged, this,
            &MUGradientEditor::onCurrentIndexChanged);
    connect(m_pPreview, &MUGradientFillPreviewWidget::currentFactorChanged, this,
            &MUGradientEditor::onCurrentFactorChanged);
    connect(m_pPreview, &MUGradientFillPreviewWidget::gradientStopsChanged, this,
            &MUGradientEditor::gradientStopsChanged);
    connect(m_pPreview, &MUGradientFillPreviewWidget::gradientStopsChanged, this,
            &MUGradientEditor::updateRemoveButton);
}

MUGradientEditor::~MUGradientEditor()
{
    // The focused spin box emits editingFinished while QWidget deletes the
    // children; by then this is no longer a gradient editor.
    m_pSpinPosition->disconnect(this);
    m_pColorPicker->getColorSelector()->disconnect(this);
    // The spin box and the picker stay connected to the preview, so this also stops a late change
    // from reaching the editor through it.
    m_pPreview->disconnect(this);
}

void MUGradientEditor::setGradientStops(const QGradientStops& stops)
{
    m_pPreview->setGradientStops(stops);
    // Needed here because the preview's setter does not emit gradientStopsChanged, which otherwise
    // triggers this update.
    updateRemoveButton();
}

void MUGradientEditor::setUnspecifiedValue(bool bUnspecified)
{
    m_pPreview->setUnspecifiedValue(bUnspecified);
    m_pPreview->update();
    setDisabled(bUnspecified);
}

void MUGradientEditor::onCurrentIndexChanged(int nIndex)
{
    if (nIndex < 0) {
        m_pColorPicker->setEnabled(false);
        m_pSpinPosition->setEnabled(false);
        label->setEnabled(false);
        return;
    }
    m_pColorPicker->setColor(m_pPreview->getCurrentIndexColor());
    // Without the blocker the rounded value would be written back: a stop at 0.374 shows as 37,
    // and setCurrentIndexFactor would then move it to 0.37 and report an edit.
    const QSignalBlocker blocker(m_pSpinPosition);
    m_pSpinPosition->setValue(static_cast<int>(std::round(m_pPreview->getCurrentIndexFactor() * 100)));
}

void MUGradientEditor::onCurrentFactorChanged(double dFactor)
{
    // Blocked so that a drag is neither snapped to whole percents nor reported as a list change at
    // every step.
    const QSignalBlocker blocker(m_pSpinPosition);
    m_pSpinPosition->setValue(static_cast<int>(std::round(dFactor * 100)));
}

void MUGradientEditor::updateRemoveButton()
{
    m_pButtonRemove->setEnabled(m_pPreview->gradientStops().size() >= 3);
}
