#pragma once

#include <QObject>
#include <QSlider>

// Lets a wheel change a value only while the watched widget has the focus;
// otherwise the wheel goes to what encloses the widget (a page, a dialog).
// Also keeps the widget's focus policy at Qt::StrongFocus.
class MUMouseWheelAdjustmentValue : public QObject
{
public:
    explicit MUMouseWheelAdjustmentValue(QObject *parent);

    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;
};

// A slider on which a left click outside the handle moves the value
// straight to the clicked place.
class MUSlider : public QSlider
{
public:
    explicit MUSlider(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *pEvent) override;
};
