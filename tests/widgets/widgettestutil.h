#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QWidget>

// Helpers of the widget tests.
namespace WidgetTest {

// Sends a mouse event straight to the widget, hidden or not; the global
// position follows from the widget's place.
inline void sendMouse(QWidget* pWidget, QEvent::Type eType, const QPoint& pos,
                      Qt::MouseButton eButton = Qt::LeftButton, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(eType, pos, pWidget->mapToGlobal(pos), eButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &event);
}

inline void click(QWidget* pWidget, const QPoint& pos)
{
    sendMouse(pWidget, QEvent::MouseMove, pos, Qt::NoButton);
    sendMouse(pWidget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(pWidget, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
}

// Saves a grab for a person to look at, beside the test executable.
inline QString saveShot(QWidget* pWidget, const QString& strName)
{
    const QString strDir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(strDir);
    const QString strPath = strDir + QLatin1Char('/') + strName + QStringLiteral(".png");
    pWidget->grab().save(strPath);
    return strPath;
}

} // namespace WidgetTest
