#pragma once

class QWidget;

// The width a window needs for the window manager to show its whole title:
// the title in the title bar's bold font, with room for the window icon and
// the title bar's buttons, which the window manager draws beside it.
int titleBarFitWidth(const QWidget *pWindow);

// Raises the window's minimum width (and its width) so that its title is
// not cut; a window already wide enough keeps its size.
void fitWindowToTitle(QWidget *pWindow);
