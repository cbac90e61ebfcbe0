#include "widgets/muslider.h"

#include "widgets/mumixedvaluewidgets.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

#include <cmath>

MUSlider::MUSlider(QWidget* parent)
    : MUSlider(Qt::Vertical, parent)
{
}

MUSlider::MUSlider(Qt::Orientation eOrientation, QWidget* parent)
    : QSlider(eOrientation, parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

int MUSlider::valueAtPoint(const QPoint& point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    double dPosition = 0;
    double dLength = 0;
    if (orientation() == Qt::Horizontal) {
        dPosition = point.x();
        dLength = groove.width();
    } else {
        dLength = groove.height();
        dPosition = dLength - point.y();
    }
    if (dLength <= 0)
        return value();
    double dValue = minimum() + (maximum() - minimum()) * dPosition / dLength;
    if (invertedAppearance())
        dValue = maximum() + minimum() - dValue;
    return static_cast<int>(std::round(dValue));
}

void MUSlider::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint point(static_cast<int>(std::round(event->localPos().x())),
                       static_cast<int>(std::round(event->localPos().y())));
    if (event->button() == Qt::LeftButton && !handle.contains(point)) {
        setValue(valueAtPoint(point));
        event->accept();
        return;
    }
    QSlider::mousePressEvent(event);
}
