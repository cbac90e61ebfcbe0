#pragma once

#include <QPoint>
#include <QSize>

class QDockWidget;
class QSettings;
class QWidget;

// The helpers of IUtils that place and remember windows.
namespace IUtils {

// Moves a popup below the anchor whose top-left is the global point pos,
// or above it / beside it / shifted left when the screen is too small.
void popupPosition(QWidget* pPopup, const QPoint& pos, const QSize& anchorSize);

// Store and restore a dock's visibility under the group named by its object
// name ("visible", "active"). Without pSettings the host's settings are used.
// saveState hides the dock after storing it. A dock never stored is hidden
// by restoreState unless eNeverStored says Show.
enum class NeverStored { Hide, Show };
void saveState(QDockWidget* pDock, QSettings* pSettings = nullptr);
void restoreState(QDockWidget* pDock, QSettings* pSettings = nullptr, NeverStored eNeverStored = NeverStored::Hide);

} // namespace IUtils
