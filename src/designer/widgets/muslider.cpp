#include "widgets/muslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <cmath>

MUMouseWheelAdjustmentValue::MUMouseWheelAdjustmentValue(QObject *parent) : QObject(parent)
{
}

bool MUMouseWheelAdjustmentValue::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    auto *pWidget = qobject_cast<QWidget *>(pWatched);
    if (!pWidget)
        return QObject::eventFilter(pWatched, pEvent);
    if (pWidget->focusPolicy() != Qt::StrongFocus)
        pWidget->setFocusPolicy(Qt::StrongFocus);
    if (pEvent->type() == QEvent::Wheel && !pWidget->hasFocus()) {
        pEvent->ignore();
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

MUSlider::MUSlider(QWidget *parent) : QSlider(parent)
{
    installEventFilter(new MUMouseWheelAdjustmentValue(this));
}

void MUSlider::mousePressEvent(QMouseEvent *pEvent)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect rcHandle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QPoint pt(int(std::round(pEvent->localPos().x())), int(std::round(pEvent->localPos().y())));
    if (pEvent->button() != Qt::LeftButton || rcHandle.contains(pt)) {
        QSlider::mousePressEvent(pEvent);
        return;
    }
    const QRect rcGroove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    double dPosition = 0.0;
    double dLength = 0.0;
    if (orientation() == Qt::Horizontal) {
        dPosition = pt.x();
        dLength = rcGroove.width();
    } else {
        dLength = rcGroove.height();
        dPosition = dLength - pt.y();
    }
    if (dLength > 0.0)
        setValue(int(std::round(minimum() + (maximum() - minimum()) * dPosition / dLength)));
    pEvent->accept();
}
