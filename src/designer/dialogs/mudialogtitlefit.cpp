#include "dialogs/mudialogtitlefit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace {
// The window icon, the minimise, maximise and close buttons a desktop's
// window manager draws whatever the dialog asks for, and the margins on
// both sides of the title, each about as wide as the bar is high.
constexpr int kTitleBarButtonRoom = 6;
} // namespace

int titleBarFitWidth(const QWidget *pWindow)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int nText = QFontMetrics(font).horizontalAdvance(pWindow->windowTitle());
    const int nBar = pWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, pWindow);
    return nText + kTitleBarButtonRoom * nBar;
}

void fitWindowToTitle(QWidget *pWindow)
{
    const int nWidth = titleBarFitWidth(pWindow);
    if (pWindow->minimumWidth() < nWidth)
        pWindow->setMinimumWidth(nWidth);
    if (pWindow->width() < nWidth)
        pWindow->resize(nWidth, pWindow->height());
}
