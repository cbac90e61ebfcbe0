#pragma once

#include <Qt>

class QDockWidget;
class QWidget;

// One dock of the main window, as data: MUDesignerPlugin builds, places,
// registers and tears down every dock from a list of these rows, in order.
struct MUDockRow {
    const char *pszTitle; // translated in MUDesignerPlugin
    const char *pszObjectName;
    // Makes the panel with the dock as its parent.
    QWidget *(*pfnCreatePanel)(QDockWidget *pDock);
    Qt::DockWidgetArea eArea;
    const char *pszToggleId;
    // Host context (its id is its name); null for none.
    const char *pszContext = nullptr;
    // The context follows the panel instead of the dock.
    bool bContextOnPanel = false;
    // Object name of an earlier row's dock that this one is tabbed onto.
    const char *pszTabifyOnto = nullptr;
    // The toggle opens a group of its own in the View menu.
    bool bSeparatorBefore = false;
    // An empty title-bar widget hides the dock's title bar.
    bool bNoTitleBar = false;
    // The context stays registered when the plugin shuts down.
    bool bKeepContext = false;
    // Runs once the dock is placed and its context registered.
    void (*pfnAttached)(QDockWidget *pDock, QWidget *pPanel) = nullptr;
};
