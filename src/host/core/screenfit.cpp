#include "screenfit.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace Core {

namespace {

// Room for a title bar and borders while the window manager has not told
// the window its frame yet (a window never shown).
const QMargins kFrameAllowance(4, 32, 4, 4);

QScreen *screenOf(const QWidget *pWindow)
{
    if (QScreen *pScreen = QGuiApplication::screenAt(pWindow->geometry().center()))
        return pScreen;
    if (const QWidget *pParent = pWindow->parentWidget()) {
        if (QScreen *pScreen = QGuiApplication::screenAt(pParent->window()->geometry().center()))
            return pScreen;
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

void fitToAvailableScreen(QWidget *pWindow)
{
    if (!pWindow || !pWindow->isWindow()
        || (pWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    QScreen *pScreen = screenOf(pWindow);
    if (!pScreen)
        return;
    const QRect rectAvailable = pScreen->availableGeometry();
    const QRect rectFrame = pWindow->frameGeometry();
    const QRect rectClient = pWindow->geometry();
    QMargins frame(rectClient.left() - rectFrame.left(), rectClient.top() - rectFrame.top(),
                   rectFrame.right() - rectClient.right(), rectFrame.bottom() - rectClient.bottom());
    if (frame.isNull() && !(pWindow->windowFlags() & Qt::FramelessWindowHint))
        frame = kFrameAllowance;
    const QSize sizeRoom(rectAvailable.width() - frame.left() - frame.right(),
                         rectAvailable.height() - frame.top() - frame.bottom());
    const QSize sizeFitted = pWindow->size().boundedTo(sizeRoom).expandedTo(pWindow->minimumSize());
    if (sizeFitted != pWindow->size())
        pWindow->resize(sizeFitted);
    // The frame's top-left corner inside the area, its bottom-right too
    // where the window is small enough.
    QRect rectOuter(pWindow->pos(), QSize(sizeFitted.width() + frame.left() + frame.right(),
                                          sizeFitted.height() + frame.top() + frame.bottom()));
    if (rectOuter.right() > rectAvailable.right())
        rectOuter.moveRight(rectAvailable.right());
    if (rectOuter.bottom() > rectAvailable.bottom())
        rectOuter.moveBottom(rectAvailable.bottom());
    rectOuter.moveLeft(qMax(rectOuter.left(), rectAvailable.left()));
    rectOuter.moveTop(qMax(rectOuter.top(), rectAvailable.top()));
    if (rectOuter.topLeft() != pWindow->pos())
        pWindow->move(rectOuter.topLeft());
}

} // namespace Core
