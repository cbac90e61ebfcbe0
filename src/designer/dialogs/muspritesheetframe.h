#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

// One frame of a sprite sheet: a rectangle in sheet pixels that keeps itself
// inside its bounding rectangle (the sheet) and never shrinks below 8 px.
// Parentless: the sprite-sheet dialog's frame lists own it.
class MUSpriteSheetFrame : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 8;

    MUSpriteSheetFrame() = default;

    // Each setter limits the value to the bounding rectangle and emits
    // spriteFrameChanged(), also when the limits leave the value as it was;
    // a request equal to the current value does nothing.
    void setLeft(int nLeft);
    void setTop(int nTop);
    void setWidth(int nWidth);
    void setHeight(int nHeight);
    void setPosition(const QPoint &pt);
    void setSize(const QSize &size);
    // Stored as it is: the current values are not limited again.
    void setBoundingRect(const QRect &rect) { m_rcBounding = rect; }

    int getLeft() const { return m_ptPosition.x(); }
    int getTop() const { return m_ptPosition.y(); }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    int getRight() const { return getLeft() + getWidth(); }
    int getBottom() const { return getTop() + getHeight(); }
    QPoint getPosition() const { return m_ptPosition; }
    QSize getSize() const { return m_size; }
    QRect getRect() const { return QRect(m_ptPosition, m_size); }
    QRect getBoundingRect() const { return m_rcBounding; }

signals:
    void spriteFrameChanged();

private:
    QPoint m_ptPosition{0, 0};
    QSize m_size{100, 150};
    QRect m_rcBounding;
};
