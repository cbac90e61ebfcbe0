#pragma once

#include <QKeySequence>

class MUDesignerPlugin;
class MUDesignerEditor;

// The slot that a command's triggered signal reaches; at most one is set.
// pfnInt receives the row's nArg (one slot serves the zoom presets, one the
// alignments, and so on).
struct MUActionHandler {
    void (MUDesignerPlugin::*pfnVoid)() = nullptr;
    void (MUDesignerPlugin::*pfnBool)(bool) = nullptr; // receives the checked state
    void (MUDesignerPlugin::*pfnInt)(int) = nullptr;
    void (MUDesignerEditor::*pfnEditor)() = nullptr; // run on the active editor, when there is one
};

// One step of building the designer's commands and menus, as data.
// MUDesignerPlugin::initActions walks the rows in order; the order of the
// rows is the order of the entries in every menu and of the registrations.
struct MUActionRow {
    enum Kind {
        Action,       // a QAction of the plugin, registered under pszId
        UndoAction,   // made by the host's undo group
        RedoAction,
        HostAction,   // registered by the host; the row adds an icon and a handler
        Menu,         // a menu container titled pszText, added to pszContainer
        MenuBarMenu,  // a menu container put into the menu bar ahead of the View menu
        Separator,    // a separator at the end of pszContainer's menu
        ShapeMenus,   // a menu per shape group, with the shapes; for the next row's action
        KeyframeMenus,// a menu per property group in pszContainer, with the properties
        GridEntries,  // one checkable entry per timeline grid size in pszContainer
    };
    enum Flag : unsigned {
        Checkable = 0x1,
        Checked = 0x2,
        Disabled = 0x4,
        Invisible = 0x8,
        SeparatorAhead = 0x10, // a separator in pszContainer ahead of this entry
        NoEntry = 0x20,        // registered but not put into pszContainer
        WithShapeMenus = 0x40, // opens the menus that the last ShapeMenus row built
    };

    Kind eKind;
    const char *pszId;
    const char *pszText; // translated in MUDesignerPlugin
    const char *pszIcon; // a name under the plugin's images, 16-pixel size
    int nKey;            // one key combination (Qt::CTRL | Qt::Key_G), 0 for none
    QKeySequence::StandardKey eStandardKey; // used when nKey is 0; beside nKey, a second key
    unsigned nFlags;
    const char *pszContainer;
    const char *pszData;        // a string on the command's action
    const char *pszDescription; // translated in MUDesignerPlugin
    MUActionHandler handler;
    int nArg;
};

// The designer's command rows, in building order.
const MUActionRow *muActionRows(int *pnCount);
