#pragma once

#include <QSlider>

// A slider with the wheel rule of the mixed-value widgets whose groove
// jumps: a left click beside the handle moves it straight to the clicked
// place instead of paging towards it.
class MUSlider : public QSlider
{
public:
    explicit MUSlider(QWidget* parent = nullptr);
    explicit MUSlider(Qt::Orientation eOrientation, QWidget* parent = nullptr);

    // The value a click at the widget point would set (the clicked place
    // along the groove's length, measured from the widget's edge).
    int valueAtPoint(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
