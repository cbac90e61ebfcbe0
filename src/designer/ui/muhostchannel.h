#pragma once

#include "core/icore.h"
#include "core/mainwindow.h"

#include <QWebChannel>

// The main window's web channel, through which pages reach the objects it
// exposes; null before the window exists.
inline QWebChannel *hostChannel()
{
    MainWindow *pWindow = ICore::getMainWindow();
    return pWindow ? pWindow->getChannel() : nullptr;
}
