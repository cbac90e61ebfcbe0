/*
 * Moves and resizes one frame within its bounding rectangle. Position and size limit each other,
 * so the result of setting both depends on which is set first, and a request that differs from the
 * current value is announced even when the limits undo it.
 */
#include "dialogs/muspritesheetframe.h"

#include <algorithm>

void MUSpriteSheetFrame::setLeft(int nLeft)
{
    if (nLeft == getLeft())
        return;
    // On a 128 px wide sheet, a 32 px wide frame asked to go to 120 stops at 96, because 120 + 32
    // passes 128.
    if (nLeft < m_rcBounding.left())
        m_ptPosition.setX(m_rcBounding.left());
    else if (nLeft + getWidth() > m_rcBounding.width())
        m_ptPosition.setX(m_rcBounding.width() - getWidth());
    else
        m_ptPosition.setX(nLeft);
    emit spriteFrameChanged();
}

void MUSpriteSheetFrame::setTop(int nTop)
{
    if (nTop == getTop())
        return;
    if (nTop < m_rcBounding.top())
        m_ptPosition.setY(m_rcBounding.top());
    else if (nTop + getHeight() > m_rcBounding.height())
        m_ptPosition.setY(m_rcBounding.height() - getHeight());
    else
        m_ptPosition.setY(nTop);
    emit spriteFrameChanged();
}

void MUSpriteSheetFrame::setWidth(int nWidth)
{
    if (nWidth == getWidth())
        return;
    // The left edge stays put and the width gives way: at left 60 on a 100 px sheet, a request for
    // 50 becomes 40.
    const int nLimited = getLeft() + nWidth > m_rcBounding.width() ? m_rcBounding.width() - getLeft() : nWidth;
    m_size.setWidth(std::max(nLimited, kMinSize));
    emit spriteFrameChanged();
}

void MUSpriteSheetFrame::setHeight(int nHeight)
{
    if (nHeight == getHeight())
        return;
    const int nLimited = getTop() + nHeight > m_rcBounding.height() ? m_rcBounding.height() - getTop() : nHeight;
    m_size.setHeight(std::max(nLimited, kMinSize));
    emit spriteFrameChanged();
}

void MUSpriteSheetFrame::setPosition(const QPoint &pt)
{
    setLeft(pt.x());
    setTop(pt.y());
}

void MUSpriteSheetFrame::setSize(const QSize &size)
{
    setWidth(size.width());
    setHeight(size.height());
}
