#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QDockWidget;
class QSettings;
class QWidget;

// The helpers of IUtils that place and remember windows.
namespace IUtils {

// Where a popup of size popup goes for an anchor whose global top-left is
// pos and whose size is anchorSize, inside the area avail: below the anchor;
// above it when there is no room below; at the area's top and beside the
// anchor when there is room neither way; shifted left just enough to end at
// the area's right edge when there is no room on the right. Its top-left
// always lies inside the area, even for a popup larger than the area.
QPoint popupPlace(const QRect& avail, const QPoint& pos, const QSize& anchorSize, const QSize& popup);

// Moves a popup by popupPlace inside the available geometry (no task bar or
// dock) of the screen that holds the anchor. It reads the popup's current
// size, so the popup must have its size before the call.
void popupPosition(QWidget* pPopup, const QPoint& pos, const QSize& anchorSize);

// Store and restore a dock's visibility under the group named by its object
// name ("visible", "active"). Without pSettings the host's settings are used.
// saveState hides the dock after storing it. A dock never stored is hidden
// by restoreState unless eNeverStored says Show.
enum class NeverStored { Hide, Show };
void saveState(QDockWidget* pDock, QSettings* pSettings = nullptr);
void restoreState(QDockWidget* pDock, QSettings* pSettings = nullptr, NeverStored eNeverStored = NeverStored::Hide);

} // namespace IUtils
