#pragma once

class QWidget;

namespace Core {

// Fits a window that is about to be shown into the available area of its
// screen (the one under its middle, else the primary one): a window larger
// than the area is made smaller, down to its minimum size, keeping room for
// the window manager's frame, and moved so that it lies inside the area.
// A window that fits is left as it is.
void fitToAvailableScreen(QWidget *pWindow);

} // namespace Core
