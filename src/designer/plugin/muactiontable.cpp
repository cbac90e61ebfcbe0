/*
 * Describes the designer's actions and menus in one constant table and builds them from it.
 * initActions walks the rows from top to bottom and branches on their kind: it equips an action of
 * the host, creates a menu, adds a separator, generates a family of entries, or creates and
 * registers a single action. Rows find their container by id at that moment, so a menu's row has
 * to stand above the rows that go into it. The handler cells decide whether a click reaches a
 * plugin slot or the active editor. Actions made directly from a row are kept by id for
 * designerAction.
 */
#include "plugin/muactionrow.h"
#include "ui/mudesignerconstants.h"
#include "plugin/mudesignerplugin.h"
#include "plugin/mudesignereditor.h"

#include "core/actionmanager.h"
#include "core/coreconstants.h"
#include "core/documentmanager.h"
#include "core/icore.h"
#include "core/mainwindow.h"
#include "commands/canvas/mucanvasarrangement.h"
#include "model/animation/mukeyframe.h"
#include "model/animation/mutimeline.h"
#include "ui/action.h"
#include "ui/iui.h"
#include "model/elements/muautoshapemanager.h"
#include "timeline/mutimelinescenepanel.h"
#include "widgets/mufieldedits.h"

#include <QDebug>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QUndoGroup>

#include <iterator>
#include <memory>

using namespace Core::Constants;
using namespace Designer::Constants;

namespace {

using R = MUActionRow;
// Marks a row without a standard key. initActions compares with the same enumerator, so a row with
// this and a key of 0 gets no default shortcut.
constexpr auto kNoStd = QKeySequence::UnknownKey;
// An empty flag set: none of the bit tests on nFlags succeeds.
constexpr unsigned kNone = 0;

// Marks the text for translation in the context MUDesignerPlugin and leaves it a plain literal, so
// the table can hold it. The translation itself happens in initActions through tr(), whose context
// is the class name; the two must stay equal or the texts are not found.
#define TR(s) QT_TRANSLATE_NOOP("MUDesignerPlugin", s)

// Handler cells: V a plain slot, B a slot taking the checked state, I a slot
// taking the row's nArg, E a step of the active editor. Rows that other parts
// connect themselves stay empty.
#define V(slot) MUActionHandler{&MUDesignerPlugin::slot, nullptr, nullptr}
// triggered(bool) delivers the state after the click, so switching the rulers on calls
// showRuler(true).
#define B(slot) MUActionHandler{nullptr, &MUDesignerPlugin::slot, nullptr}
// The row's last column becomes the argument: the 75% row ends in zoomChanged(75), and the
// alignment rows share one slot that gets a different constant from each.
#define I(slot) MUActionHandler{nullptr, nullptr, &MUDesignerPlugin::slot}
// The slot belongs to MUDesignerEditor and not to the plugin, so it has a cell of its own and is
// called through withEditor.
#define E(slot) MUActionHandler{nullptr, nullptr, nullptr, &MUDesignerEditor::slot}

// Sits in the cell for slots without arguments, so the checked state that triggered carries is
// dropped.
const MUActionHandler kCommunity{&MUDesignerPlugin::openCommunity, nullptr, nullptr};
// The cast names the signature that takes a bool, and the second cell makes connectHandler pass on
// the value that triggered carries.
const MUActionHandler kCheckUpdates{nullptr, static_cast<void (MUDesignerPlugin::*)(bool)>(&MUDesignerPlugin::checkUpdates),
                                    nullptr};

// clang-format off
const MUActionRow kRows[] = {
    // File and Help actions belong to the host; the designer gives some an icon.
    {R::HostAction, MU_PREVIEW_CURRENT_IN_BROWSER, nullptr, "c_preview", 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(onCurrentPreview), 0},
    {R::HostAction, MU_PREVIEW_PROJECT_IN_BROWSER, nullptr, "preview", 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(onPreview), 0},
    {R::HostAction, MU_EXPORT_HTML, nullptr, "export", 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(onExport), 0},
    {R::Action, MU_SAVE_AS_PACKAGE, TR("Package"), nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_P, kNoStd, kNone, MU_SAVE_AS,
     nullptr, TR("Save document as package file"), V(saveAsPackage), 0},

    // Edit menu
    {R::UndoAction, MU_UNDO, nullptr, "undo", 0, QKeySequence::Undo, kNone, MU_MENU_EDIT, nullptr, TR("Undo"), {}, 0},
    {R::RedoAction, MU_REDO, nullptr, "redo", 0, QKeySequence::Redo, kNone, MU_MENU_EDIT, nullptr, TR("Redo"), {}, 0},
    {R::Action, MU_CUT, TR("Cu&t"), "cut", 0, QKeySequence::Cut, R::Disabled | R::SeparatorAhead, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_COPY, TR("&Copy"), "copy", 0, QKeySequence::Copy, R::Disabled, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_PASTE, TR("&Paste"), "paste", 0, QKeySequence::Paste, R::Disabled, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_PASTE_WITH_ANIMATION, TR("Paste with Animation"), nullptr, 0, kNoStd, R::Disabled, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    // Shown by the rich-text editor while text is edited.
    {R::Action, MU_TEXT_PASTE_AS_PLAIN, TR("Paste as Plain Text"), nullptr, 0, kNoStd, R::Invisible, MU_MENU_EDIT, "insertText", nullptr, {}, 0},
    {R::Action, MU_DELETE, TR("&Delete"), "delete", Qt::Key_Backspace, QKeySequence::Delete, R::Disabled, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_SELECTALL, TR("Select &All"), nullptr, 0, QKeySequence::SelectAll, R::Disabled, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    // The panels rename through their own actions under this id; the menu
    // only gets the separator that ends the clipboard group.
    {R::Action, MU_RENAME, TR("Rename"), nullptr, Qt::Key_Return, kNoStd, R::Disabled | R::SeparatorAhead | R::NoEntry, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Menu, MU_MENU_GROUP_ELEMENTS, TR("&Group"), nullptr, 0, kNoStd, R::SeparatorAhead, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_EDIT_GROUP_ELEMENTS_GROUP, TR("Group"), "group", Qt::CTRL | Qt::Key_G, kNoStd, R::SeparatorAhead, MU_MENU_GROUP_ELEMENTS, nullptr, nullptr, E(groupElements), 0},
    {R::Action, MU_EDIT_GROUP_ELEMENTS_UNGROUP, TR("Ungroup"), "ungroup", Qt::CTRL | Qt::SHIFT | Qt::Key_G, kNoStd, kNone, MU_MENU_GROUP_ELEMENTS, nullptr, nullptr, E(ungroupElement), 0},
    {R::Action, MU_EDIT_GROUP_ELEMENTS_ADD_TO_GROUP, TR("Add to Group"), "add_to_group", 0, kNoStd, kNone, MU_MENU_GROUP_ELEMENTS, nullptr, nullptr, E(addToGroup), 0},
    {R::Action, MU_EDIT_GROUP_ELEMENTS_REMOVE_FROM_GROUP, TR("Remove from Group"), "remove_from_group", 0, kNoStd, kNone, MU_MENU_GROUP_ELEMENTS, nullptr, nullptr, E(removeFromGroup), 0},
    {R::Action, MU_EDIT_GROUP_ELEMENTS_LAYOUT_GROUP, TR("Layout Group"), "layout_group", 0, kNoStd, kNone, MU_MENU_GROUP_ELEMENTS, nullptr, nullptr, E(layoutGroup), 0},
    {R::Action, MU_EDIT_CONVERT_TO_SYMBOL, TR("Convert to Symbol"), "convert_symbol", 0, kNoStd, R::SeparatorAhead, MU_MENU_EDIT, nullptr, nullptr, E(convertToSymbol), 0},
    // For the canvas context menu.
    {R::Action, MU_EDIT_RESTORE_ORIGINAL_SIZE, TR("Restore Original Size"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(restoreOriginalSize), 0},
    {R::Action, MU_EDIT_REMOVE_ALL_OVERRIDES, TR("Remove All Overrides"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(removeAllOverrides), 0},
    {R::Menu, MU_MENU_SIZE, TR("&Size"), nullptr, 0, kNoStd, R::SeparatorAhead, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_ALIGN_SAME_WIDTH, TR("Make Same Width"), "same_width", 0, kNoStd, kNone, MU_MENU_SIZE, nullptr, nullptr, I(makeSameSize), MU::SameWidth},
    {R::Action, MU_ALIGN_SAME_HEIGHT, TR("Make Same Height"), "same_height", 0, kNoStd, kNone, MU_MENU_SIZE, nullptr, nullptr, I(makeSameSize), MU::SameHeight},
    {R::Action, MU_ALIGN_SAME_SIZE, TR("Make Same Size"), "same_size", 0, kNoStd, kNone, MU_MENU_SIZE, nullptr, nullptr, I(makeSameSize), MU::SameWidthAndHeight},
    {R::Menu, MU_MENU_ALIGNMENT, TR("&Alignment"), nullptr, 0, kNoStd, kNone, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_ALIGN_LEFT, TR("Align Left"), "align_left", Qt::SHIFT | Qt::Key_L, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignLeft},
    {R::Action, MU_ALIGN_RIGHT, TR("Align Right"), "align_right", Qt::SHIFT | Qt::Key_R, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignRight},
    {R::Action, MU_ALIGN_TOP, TR("Align Top"), "align_top", Qt::SHIFT | Qt::Key_T, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignTop},
    {R::Action, MU_ALIGN_BOTTOM, TR("Align Bottom"), "align_bottom", Qt::SHIFT | Qt::Key_B, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignBottom},
    {R::Action, MU_ALIGN_HCENTER, TR("Align Center"), "align_hcenter", Qt::SHIFT | Qt::Key_E, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignHCenter},
    {R::Action, MU_ALIGN_VCENTER, TR("Align Middle"), "align_vcenter", Qt::SHIFT | Qt::Key_M, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::AlignVCenter},
    {R::Action, MU_ALIGN_DIST_LEFT_EDGE, TR("Distribute Left Edge"), "align_dist_left_edge", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistLeftEdge},
    {R::Action, MU_ALIGN_DIST_HORZ_CENTER, TR("Distribute Horizontal Center"), "align_dist_horz_center", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistHorzCenter},
    {R::Action, MU_ALIGN_DIST_RIGHT_EDGE, TR("Distribute Right Edge"), "align_dist_right_edge", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistRightEdge},
    {R::Action, MU_ALIGN_DIST_TOP_EDGE, TR("Distribute Top Edge"), "align_dist_top_edge", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistTopEdge},
    {R::Action, MU_ALIGN_DIST_VERT_CENTER, TR("Distribute Vertical Center"), "align_dist_vert_center", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistVertCenter},
    {R::Action, MU_ALIGN_DIST_BOTTOM_EDGE, TR("Distribute Bottom Edge"), "align_dist_bottom_edge", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistBottomEdge},
    {R::Action, MU_ALIGN_DIST_HORZ_SPACE, TR("Space Horizontally"), "align_dist_horz_space", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistHorzSpace},
    {R::Action, MU_ALIGN_DIST_VERT_SPACE, TR("Space Vertically"), "align_dist_vert_space", 0, kNoStd, kNone, MU_MENU_ALIGNMENT, nullptr, nullptr, I(alignSelection), MU::DistVertSpace},
    {R::Menu, MU_MENU_DISPLAY_ORDER, TR("&Display Order"), nullptr, 0, kNoStd, kNone, MU_MENU_EDIT, nullptr, nullptr, {}, 0},
    {R::Action, MU_ALIGN_ORDER_FRONT, TR("Bring to Front"), "order_front", 0, kNoStd, kNone, MU_MENU_DISPLAY_ORDER, nullptr, nullptr, I(arrangeDisplayOrder), MU::BringToFront},
    {R::Action, MU_ALIGN_ORDER_FORWARD, TR("Bring Forward"), "order_forward", 0, kNoStd, kNone, MU_MENU_DISPLAY_ORDER, nullptr, nullptr, I(arrangeDisplayOrder), MU::BringForward},
    {R::Action, MU_ALIGN_ORDER_BACK, TR("Send to Back"), "order_back", 0, kNoStd, kNone, MU_MENU_DISPLAY_ORDER, nullptr, nullptr, I(arrangeDisplayOrder), MU::SendToBack},
    {R::Action, MU_ALIGN_ORDER_BACKWARD, TR("Send Backward"), "order_backward", 0, kNoStd, kNone, MU_MENU_DISPLAY_ORDER, nullptr, nullptr, I(arrangeDisplayOrder), MU::SendBackward},
    // For the canvas and elements panel context menus.
    {R::Action, MU_LOCK_ALL_ELEMENT, TR("Lock All"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(lockAllElements), 0},
    {R::Action, MU_LOCK_ELEMENT, TR("Lock"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(lockElements), 0},
    {R::Action, MU_HIDE_ALL_ELEMENT, TR("Hide All"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(hideAllElements), 0},
    {R::Action, MU_HIDE_ELEMENT, TR("Hide"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(hideElements), 0},

    // View menu
    {R::Action, MU_VIEW_RULER, TR("&Rulers"), nullptr, 0, kNoStd, R::Checkable | R::Checked, MU_MENU_VIEW, nullptr, nullptr, B(showRuler), 0},
    {R::Action, MU_VIEW_CANVAS_SNAP, TR("&Canvas Snapping"), "timeline_snap", 0, kNoStd, R::Checkable | R::Checked, MU_MENU_VIEW, nullptr, nullptr, B(enableCanvasSnap), 0},
    {R::Menu, VEX_STAGE_VIEW, TR("&Stage View"), nullptr, 0, kNoStd, R::SeparatorAhead, MU_MENU_VIEW, nullptr, nullptr, {}, 0},
    {R::Action, VEX_STAGE_FRONT_VIEW, TR("&Front View"), nullptr, 0, kNoStd, kNone, VEX_STAGE_VIEW, nullptr, nullptr, V(onStageViewChanged), 0},
    {R::Action, VEX_STAGE_TOP_VIEW, TR("&Top View"), nullptr, 0, kNoStd, kNone, VEX_STAGE_VIEW, nullptr, nullptr, V(onStageViewChanged), 0},
    {R::Action, VEX_STAGE_SIDE_VIEW, TR("&Side View"), nullptr, 0, kNoStd, kNone, VEX_STAGE_VIEW, nullptr, nullptr, V(onStageViewChanged), 0},
    {R::Separator, nullptr, nullptr, nullptr, 0, kNoStd, kNone, VEX_STAGE_VIEW, nullptr, nullptr, {}, 0},
    {R::Action, VEX_STAGE_RESET_VIEW, TR("&Reset View"), nullptr, 0, kNoStd, kNone, VEX_STAGE_VIEW, nullptr, nullptr, V(onStageViewChanged), 0},
    {R::Menu, MU_MENU_ZOOM, TR("Zoom"), "zoom_in", 0, kNoStd, kNone, MU_MENU_VIEW, nullptr, nullptr, {}, 0},
    {R::Action, MU_VIEW_CANVAS_ZOOM_IN, TR("Zoom In"), "zoom_in", Qt::CTRL | Qt::Key_Equal, kNoStd, kNone, MU_MENU_ZOOM, nullptr, nullptr, V(zoomIn), 0},
    {R::Action, MU_VIEW_CANVAS_ZOOM_OUT, TR("Zoom Out"), "zoom_out", Qt::CTRL | Qt::Key_Minus, kNoStd, kNone, MU_MENU_ZOOM, nullptr, nullptr, V(zoomOut), 0},
    {R::Separator, nullptr, nullptr, nullptr, 0, kNoStd, kNone, MU_MENU_ZOOM, nullptr, nullptr, {}, 0},
    // Independent toggles: the active canvas's zoom factor checks one.
    {R::Action, MU_VIEW_CANVAS_ZOOM_50, TR("50%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 50},
    {R::Action, MU_VIEW_CANVAS_ZOOM_75, TR("75%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 75},
    {R::Action, MU_VIEW_CANVAS_ZOOM_100, TR("100%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 100},
    {R::Action, MU_VIEW_CANVAS_ZOOM_200, TR("200%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 200},
    {R::Action, MU_VIEW_CANVAS_ZOOM_300, TR("300%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 300},
    {R::Action, MU_VIEW_CANVAS_ZOOM_400, TR("400%"), nullptr, 0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, I(zoomChanged), 400},
    {R::Separator, nullptr, nullptr, nullptr, 0, kNoStd, kNone, MU_MENU_ZOOM, nullptr, nullptr, {}, 0},
    {R::Action, MU_VIEW_CANVAS_ZOOM_FIT, TR("&Fit on Screen"), "zoom_auto_fit", Qt::CTRL | Qt::Key_0, kNoStd, R::Checkable, MU_MENU_ZOOM, nullptr, nullptr, V(zoomFit), 0},

    // Scene menu
    {R::MenuBarMenu, MU_MENU_SCENE, TR("&Scene"), nullptr, 0, kNoStd, kNone, MU_MENU_BAR, nullptr, nullptr, {}, 0},
    {R::Action, MU_INSERT_BLANK_SCENE, TR("&Blank Scene"), "insert_blank_scene", 0, kNoStd, kNone, MU_MENU_SCENE, nullptr, nullptr, E(insertBlankScene), 0},
    {R::Action, MU_DUPLICATE_SCENE, TR("Duplicate Scene"), nullptr, 0, kNoStd, kNone, MU_MENU_SCENE, nullptr, nullptr, E(duplicateScene), 0},
    // The timeline connects these to its own slots; the canvas shows them.
    {R::Action, MU_OPEN_EVENT_ACTIONS, TR("Event Handlers"), "open_actions", 0, kNoStd, kNone, nullptr, nullptr, nullptr, {}, 0},
    {R::Action, MU_COPY_EVENT_ACTIONS, TR("Copy All Event Actions"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, {}, 0},
    {R::Action, MU_PASTE_EVENT_ACTIONS, TR("Paste Event Actions"), nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, {}, 0},

    // Element menu
    {R::MenuBarMenu, MU_MENU_ELEMENT, TR("&Element"), nullptr, 0, kNoStd, kNone, MU_MENU_BAR, nullptr, nullptr, {}, 0},
    {R::Action, MU_INSERT_RECTANGLE, TR("Rectangle Div"), "insert_rectangle", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertRectangle), 0},
    {R::Action, MU_INSERT_ROUNDED_RECT, TR("Rounded Rectangle Div"), "insert_roundedrect", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertRoundedRect), 0},
    {R::Action, MU_INSERT_ELLIPSE, TR("Ellipse Div"), "insert_ellipse", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertEllipse), 0},
    {R::Action, MU_INSERT_TEXT, TR("&Text"), "insert_text", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertText), 0},
    {R::Action, MU_INSERT_HTML_WIDGET, TR("HTML Widget"), "html", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertHtmlWidget), 0},
    {R::Action, MU_INSERT_IMAGE, TR("&Image"), "insert_image", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertImage), 0},
    {R::Action, MU_INSERT_AUDIO, TR("&Audio"), "audio", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertAudio), 0},
    {R::Action, MU_INSERT_VIDEO, TR("&Video"), "video", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertVideo), 0},
    {R::Action, MU_INSERT_SYMBOL, TR("&Symbol"), "insert_symbol", 0, kNoStd, kNone, MU_MENU_ELEMENT, nullptr, nullptr, V(insertSymbol), 0},
    {R::ShapeMenus, MU_INSERT_SHAPE, nullptr, nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, {}, 0},
    {R::Action, MU_INSERT_SHAPE, TR("Shape"), "insert_shape", 0, kNoStd, R::WithShapeMenus, MU_MENU_ELEMENT, nullptr, nullptr, {}, 0},

    // Timeline menu: the timeline window connects these and keeps their states.
    {R::MenuBarMenu, MU_MENU_TIMELINE, TR("&Timeline"), nullptr, 0, kNoStd, kNone, MU_MENU_BAR, nullptr, nullptr, {}, 0},
    {R::Action, MU_PLAY_TIMELINE, TR("Play/Stop"), "play_preview", Qt::Key_Space, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_GO_TO_START, TR("Go to Start"), "start_preview", Qt::Key_Home, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_GO_TO_END, TR("Go to End"), "end_preview", Qt::Key_End, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_LOOP_TIMNELINE, TR("Loop Playback"), "loop", 0, kNoStd, R::Checkable, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_AUTOKEYFRAME_MODE, TR("Auto-Keyframe Mode"), "autokeyframe_off", Qt::Key_K, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Menu, MU_ADD_KEYFRAME, TR("Add Keyframe"), nullptr, 0, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::KeyframeMenus, MU_ADD_KEYFRAME, nullptr, nullptr, 0, kNoStd, kNone, MU_ADD_KEYFRAME, nullptr, nullptr, {}, 0},
    {R::Action, MU_INSERT_LABEL, TR("Insert Label"), "label", Qt::ALT | Qt::Key_L, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_INSERT_TRIGGER, TR("Insert Trigger"), "action", Qt::ALT | Qt::Key_T, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_OPEN_TIMELINE_ACTIONS, TR("Event Handlers"), "open_actions", 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_CREATE_TRANSITION, TR("Create Transition"), nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_T, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_REMOVE_TRANSITION, TR("Remove Transition"), nullptr, Qt::SHIFT | Qt::Key_Delete, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_INVERT_ANIM_SEGMENT, TR("Invert Animation Segment"), nullptr, 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_SHOW_ANIMATED_ELEMENT_ONLY, TR("Show Animated Elements Only"), "timeline_show_animated", 0, kNoStd, R::Checkable | R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_SNAPPING, TR("Snapping"), "timeline_snap", Qt::ALT | Qt::Key_Semicolon, kNoStd, R::Checkable, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Menu, MU_SNAP_TO, TR("Snap To"), nullptr, 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_SNAP_TO_GRID, TR("Grid"), nullptr, 0, kNoStd, R::Checkable, MU_SNAP_TO, nullptr, nullptr, {}, 0},
    {R::Action, MU_SNAP_TO_PLAYHEAD, TR("Playhead"), nullptr, 0, kNoStd, R::Checkable, MU_SNAP_TO, nullptr, nullptr, {}, 0},
    {R::Action, MU_SNAP_TO_KEYFRAMES, TR("Keyframes, Labels, Triggers"), nullptr, 0, kNoStd, R::Checkable, MU_SNAP_TO, nullptr, nullptr, {}, 0},
    {R::Action, MU_SHOW_GRID, TR("Show Grid"), "timeline_show_grid", 0, kNoStd, R::Checkable, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Menu, MU_GRID, TR("Grid"), nullptr, 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::GridEntries, MU_GRID, nullptr, nullptr, 0, kNoStd, R::Checkable, MU_GRID, nullptr, nullptr, {}, 0},
    {R::Action, MU_ZOOM_IN, TR("Zoom In"), "zoom_in", 0, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_ZOOM_OUT, TR("Zoom Out"), "zoom_out", 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_ZOOM_TO_FIT, TR("Zoom Fit"), "timeline_zoom_fit", 0, kNoStd, kNone, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},
    {R::Action, MU_EXPAND_COLLAPSE_ALL, TR("Expand/Collapse All"), "expand_all", Qt::CTRL | Qt::SHIFT | Qt::Key_Period, kNoStd, R::SeparatorAhead, MU_MENU_TIMELINE, nullptr, nullptr, {}, 0},

    // Text formatting: the rich-text editor registers its own toolbar actions
    // under these ids and reads the command to run from the data.
    {R::Action, MU_TEXT_ALIGN_LEFT, TR("Align Left"), "text_align_left", Qt::CTRL | Qt::Key_L, kNoStd, R::Checkable, nullptr, "justifyleft", nullptr, {}, 0},
    {R::Action, MU_TEXT_ALIGN_RIGHT, TR("Align Right"), "text_align_right", Qt::CTRL | Qt::Key_R, kNoStd, R::Checkable, nullptr, "justifyright", nullptr, {}, 0},
    {R::Action, MU_TEXT_ALIGN_JUSTIFY, TR("Justify"), "text_align_justify", Qt::CTRL | Qt::Key_J, kNoStd, R::Checkable, nullptr, "justifyfull", nullptr, {}, 0},
    {R::Action, MU_TEXT_ALIGN_HCENTER, TR("Center"), "text_align_center", Qt::CTRL | Qt::Key_E, kNoStd, R::Checkable, nullptr, "justifycenter", nullptr, {}, 0},
    {R::Action, MU_TEXT_BOLD, TR("Bold"), "text_bold", Qt::CTRL | Qt::Key_B, kNoStd, R::Checkable, nullptr, "bold", nullptr, {}, 0},
    {R::Action, MU_TEXT_ITALIC, TR("Italic"), "text_italic", Qt::CTRL | Qt::Key_I, kNoStd, R::Checkable, nullptr, "italic", nullptr, {}, 0},
    {R::Action, MU_TEXT_UNDERLINE, TR("Underline"), "text_underline", Qt::CTRL | Qt::Key_U, kNoStd, R::Checkable, nullptr, "underline", nullptr, {}, 0},
    {R::Action, MU_TEXT_STRIKETHROUGH, TR("Strikethrough"), "text_strike_through", 0, kNoStd, R::Checkable, nullptr, "strikethrough", nullptr, {}, 0},
    {R::Action, MU_TEXT_SUPERSCRIPT, TR("Superscript"), "text_superscript", 0, kNoStd, R::Checkable, nullptr, "superscript", nullptr, {}, 0},
    {R::Action, MU_TEXT_SUBSCRIPT, TR("Subscript"), "text_subscript", 0, kNoStd, R::Checkable, nullptr, "subscript", nullptr, {}, 0},

    {R::HostAction, MU_ABOUT, nullptr, nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, V(showAbout), 0},
    {R::HostAction, MU_HELP_COMMUNITY, nullptr, nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, kCommunity, 0},
    // triggered(bool) passes false for this plain action: a check from the
    // menu always reports its result.
    {R::HostAction, MU_CHECKUPDATES, nullptr, nullptr, 0, kNoStd, kNone, nullptr, nullptr, nullptr, kCheckUpdates, 0},
};
// clang-format on

#undef TR
#undef V
#undef B
#undef I
#undef E

// A container by id, logged once per id when the host lacks it.
ActionContainer *container(const char *pszId, QSet<QByteArray> &setMissing)
{
    // Rows without a container are normal, for example those meant for context menus, so a null id
    // gives null without a warning.
    if (!pszId)
        return nullptr;
    ActionContainer *pContainer = ActionManager::getActionContainer(QLatin1String(pszId));
    // The set holds QByteArray keys, so ids are compared by content and not by pointer. If the
    // Edit menu were absent, its many rows would cause one warning between them, because the set
    // lives as long as the whole run of initActions.
    if (!pContainer && !setMissing.contains(pszId)) {
        setMissing.insert(pszId);
        qWarning() << "No menu" << pszId << "for the designer's entries; they are left out";
    }
    // The result can be null, so callers have to test it or pass it to something that accepts
    // null, as place does.
    return pContainer;
}

// Puts a registered command into its menu. With a null container nothing is placed, but the
// command stays registered and can still be reached by its id.
void place(ActionContainer *pContainer, ContextAction *pAction, unsigned nFlags)
{
    if (!pContainer || !pAction)
        return;
    // This flag and SeparatorAhead are independent. The Rename row sets both, so it skips the
    // entry and still asks for the separator.
    if (!(nFlags & MUActionRow::NoEntry))
        pContainer->addAction(pAction, 0);
    // Comes after addAction because the separator is positioned relative to the entry, which has
    // to be in the menu first.
    if (nFlags & MUActionRow::SeparatorAhead)
        pContainer->addSeparatorBefore(pAction, 0);
}

} // namespace

// Gives access to the table without copying it. The rows have static storage, so the pointer stays
// valid and must not be freed.
const MUActionRow *muActionRows(int *pnCount)
{
    // The count is optional and comes from the array itself, so a row can be added or removed
    // without updating a number elsewhere.
    if (pnCount)
        *pnCount = int(std::size(kRows));
    return kRows;
}

// Looks the name up in the designer's own image directory at the 16-pixel size. initActions calls
// it only for rows that name an icon, so the others keep whatever icon they have.
QIcon MUDesignerPlugin::designerIcon(const char *pszName)
{
    return IUi::getInstance()->getIcon(QLatin1String(pszName), IUi::ImageSize16, QLatin1String(MU_IMAGES_DIR));
}

// Tests the four cells in a fixed order and connects the first one that is set, so a row gets at
// most one handler. An empty handler connects nothing, which is how rows that are connected
// elsewhere pass through here.
void MUDesignerPlugin::connectHandler(QAction *pAction, const MUActionHandler &handler, int nArg)
{
    // UniqueConnection works for pointers to member functions, so equipping the same action twice
    // keeps a single connection for the first two cells. Qt cannot compare lambdas, so the last
    // two go without it; calling this twice for one action with such a handler would run the slot
    // twice per click.
    if (handler.pfnVoid)
        connect(pAction, &QAction::triggered, this, handler.pfnVoid, Qt::UniqueConnection);
    else if (handler.pfnBool)
        connect(pAction, &QAction::triggered, this, handler.pfnBool, Qt::UniqueConnection);
    else if (handler.pfnInt)
        connect(pAction, &QAction::triggered, this, [this, pfn = handler.pfnInt, nArg] { (this->*pfn)(nArg); });
    else if (handler.pfnEditor)
        connect(pAction, &QAction::triggered, this, [this, pfn = handler.pfnEditor] { withEditor(pfn); });
}

// Turns the table into live actions and menus in a single pass. The host's own actions and
// containers must be registered before this runs, since rows refer to them by id and a failed
// lookup leaves the row out with a warning. A problem in one row ends that row alone, because
// break leaves the switch and not the loop.
void MUDesignerPlugin::initActions()
{
    MainWindow *pWindow = ICore::getMainWindow();
    QSet<QByteArray> setMissing;
    // Carries the shape menu from the ShapeMenus row to the later row flagged WithShapeMenus. If
    // their order were swapped, this would still be null at the second row and the Shape entry
    // would have no submenu.
    QMenu *pShapeMenus = nullptr;
    int nRows = 0;
    const MUActionRow *pRows = muActionRows(&nRows);
    for (int i = 0; i < nRows; ++i) {
        const MUActionRow &row = pRows[i];
        // Separator rows have a null id; their branch does not use this string.
        const QString strId = QLatin1String(row.pszId);
        switch (row.eKind) {
        // The host owns this action, so the designer adds just an icon and a handler. The columns
        // for text, keys, flags and container are not read for this kind, and the action does not
        // enter m_mapActions, so designerAction does not find it.
        case MUActionRow::HostAction: {
            ContextAction *pHost = ActionManager::getAction(strId);
            if (!pHost) {
                qWarning() << "The host has no action" << row.pszId << "for the designer to equip";
                break;
            }
            if (row.pszIcon)
                pHost->getAction()->setIcon(designerIcon(row.pszIcon));
            // The designer has no QAction of its own here, so the handler is connected to the
            // command's action.
            connectHandler(pHost->getAction(), row.handler, row.nArg);
            break;
        }
        case MUActionRow::Menu:
        case MUActionRow::MenuBarMenu: {
            // The container is created before its parent is looked up. Even if the parent is
            // absent, later rows that name this id still find their menu.
            ActionContainer *pMenu = ActionManager::createMenuContainer(tr(row.pszText), strId);
            // A container need not have a QMenu, so menu() is tested before it is used.
            if (row.pszIcon && pMenu->menu())
                pMenu->menu()->setIcon(designerIcon(row.pszIcon));
            ActionContainer *pInto = container(row.pszContainer, setMissing);
            if (!pInto)
                break;
            // The Scene, Element and Timeline menus go into the menu bar relative to the View
            // menu, not at its end. SeparatorAhead is not read for them.
            if (row.eKind == MUActionRow::MenuBarMenu) {
                pInto->insertMenu(pMenu, container(MU_MENU_VIEW, setMissing));
            } else {
                // A submenu is appended, so its position follows from the order of the rows. The
                // separator comes second because it is placed relative to the submenu.
                pInto->addMenu(pMenu, 0);
                if (row.nFlags & MUActionRow::SeparatorAhead)
                    pInto->addSeparatorBefore(pMenu, 0);
            }
            break;
        }
        case MUActionRow::Separator:
            // The separator is appended to the QMenu directly, so it lands between the entries of
            // the rows around it: in the Zoom menu, after Zoom Out and before 50%.
            if (ActionContainer *pInto = container(row.pszContainer, setMissing)) {
                if (pInto->menu())
                    pInto->menu()->addSeparator();
            }
            break;
        // The menu is built but not shown anywhere yet, so this row names no container. Its id
        // becomes the prefix of the generated ids.
        case MUActionRow::ShapeMenus:
            pShapeMenus = buildShapeMenus(strId);
            break;
        // Shares its id with the Menu row above it in the table. That id serves both as the
        // container to fill and as the prefix of the generated ids.
        case MUActionRow::KeyframeMenus:
            buildKeyframeMenus(strId, container(row.pszContainer, setMissing));
            break;
        // The row's flags are handed on, so Checkable in the table applies to each generated
        // entry.
        case MUActionRow::GridEntries:
            buildGridEntries(strId, container(row.pszContainer, setMissing), row.nFlags);
            break;
        // These three kinds differ only in how the QAction comes about; registration, keys, flags
        // and placement are the same for all.
        case MUActionRow::Action:
        case MUActionRow::UndoAction:
        case MUActionRow::RedoAction: {
            QAction *pAction = nullptr;
            if (row.eKind == MUActionRow::Action) {
                pAction = new QAction(tr(row.pszText), this);
            } else {
                // Actions made by the undo group follow whichever stack is active, including their
                // enabled state, and run undo or redo themselves. That is why the Undo and Redo
                // rows have empty handlers and no text; with an empty prefix Qt supplies its
                // default wording.
                QUndoGroup *pUndoGroup = DocumentManager::getInstance()->getUndoGroup();
                pAction = row.eKind == MUActionRow::UndoAction ? pUndoGroup->createUndoAction(this, QString())
                                                               : pUndoGroup->createRedoAction(this, QString());
            }
            if (row.pszIcon)
                pAction->setIcon(designerIcon(row.pszIcon));
            // Has to come before the checked state, since only a checkable action can be checked.
            if (row.nFlags & MUActionRow::Checkable)
                pAction->setCheckable(true);
            // Rulers and Canvas Snapping start checked, which agrees with the defaults in
            // MUCanvasFlags. No handler is connected yet, so nothing runs because of it.
            if (row.nFlags & MUActionRow::Checked)
                pAction->setChecked(true);
            // Registration can be refused. The row is then dropped before keys, menu and map, so
            // designerAction returns null for its id; the QAction itself remains a child of the
            // plugin.
            ContextAction *pCommand = ActionManager::registerAction(pAction, strId, pWindow, false);
            if (!pCommand) {
                qWarning() << "The host refused the designer's action" << row.pszId;
                break;
            }
            // An explicit key takes precedence and moves the standard key to the alternates.
            // Delete has both, so Backspace is its default and the platform's Delete key its
            // alternate. Copy has a key of 0 and gets the standard key as default, and Group has
            // just Ctrl+G.
            if (row.nKey) {
                pCommand->setDefaultKeySequence(QKeySequence(row.nKey));
                // Backspace deletes as on the Mac, and the platform's Delete key as well.
                if (row.eStandardKey != QKeySequence::UnknownKey)
                    pCommand->setDefaultAlternateKeys({QKeySequence(row.eStandardKey)});
            } else if (row.eStandardKey != QKeySequence::UnknownKey)
                pCommand->setDefaultKeySequence(QKeySequence(row.eStandardKey));
            // Rows without a description leave the command's own untouched.
            if (row.pszDescription)
                pCommand->setDescription(tr(row.pszDescription));
            // Visibility is set on the command, whereas the Disabled flag below acts on the
            // designer's own action.
            if (row.nFlags & MUActionRow::Invisible)
                pCommand->setVisible(false);
            // The clipboard, delete, select and rename rows start disabled and have no handler in
            // the table; whatever code serves them also has to enable them.
            if (row.nFlags & MUActionRow::Disabled)
                pAction->setEnabled(false);
            // The data is the name of an editing command, such as justifyleft for Align Left, and
            // is stored as a QString. Rows without data are left alone, so their actions keep an
            // invalid QVariant.
            if (row.pszData) {
                // The command's proxy mirrors the data of the action in force.
                pAction->setData(QString::fromLatin1(row.pszData));
                // Sets the same data on the command's action, so it can be read from either of the
                // two objects.
                pCommand->getAction()->setData(QString::fromLatin1(row.pszData));
            }
            // The flag alone is not enough: the ShapeMenus row must have run already.
            // QAction::setMenu does not take ownership, so the menu stays a child of the main
            // window.
            if (pShapeMenus && (row.nFlags & MUActionRow::WithShapeMenus))
                pCommand->getAction()->setMenu(pShapeMenus);
            // Connected to the designer's own action and not to the command's, unlike the rows for
            // host actions.
            connectHandler(pAction, row.handler, row.nArg);
            // Placement comes after registration because menus take the command, not the bare
            // QAction. Rows without a container end up in no menu but can still be found by id.
            place(container(row.pszContainer, setMissing), pCommand, row.nFlags);
            // Reached by rows of the Action, UndoAction and RedoAction kinds whose registration
            // succeeded. Generated shape, keyframe and grid entries are not recorded here.
            m_mapActions.insert(strId, pAction);
            break;
        }
        }
    }
    // A field of the window that has taken its value leaves these keys to
    // the commands.
    ContextAction *pUndo = ActionManager::getAction(QLatin1String(MU_UNDO));
    ContextAction *pRedo = ActionManager::getAction(QLatin1String(MU_REDO));
    // Both commands are needed. If either one could not be registered, the handover is not
    // installed at all.
    if (pUndo && pRedo)
        MUFieldHistoryKeys::install(pUndo->getAction(), pRedo->getAction());
    // The timeline's images are read on the image worker while the rest of
    // the window is made, after the icons of the actions.
    MUTimelineScenePanel::readImagesAhead();
}

// Builds one submenu per shape group with one action per shape, and returns the menu that holds
// them. Ids nest as shape id, group name and shape name, joined by dots, so equal shape names in
// two groups would not collide.
QMenu *MUDesignerPlugin::buildShapeMenus(const QString &strShapeId)
{
    // Lives with the main window; only the Element menu's Shape entry shows it.
    auto *pMenu = new QMenu(ICore::getMainWindow());
    MainWindow *pWindow = ICore::getMainWindow();
    MUAutoShapeManager *pShapes = MUAutoShapeManager::getInstance();
    // Counts through the enum with both ends included, which relies on the group values being
    // consecutive. A group added after GroupStars appears in the menu once this bound is moved.
    for (int nGroup = MUAutoShape::GroupBasicShapes; nGroup <= MUAutoShape::GroupStars; ++nGroup) {
        const auto eGroup = static_cast<MUAutoShape::AutoShapeGroup>(nGroup);
        const QString strGroup = MUAutoShape::getAutoShapeGroupName(eGroup);
        // The group's title is also part of its id, so renaming a group changes its id and the ids
        // of all shapes below it.
        const QString strGroupId = QStringLiteral("%1.%2").arg(strShapeId, strGroup);
        ActionContainer *pGroup = ActionManager::createMenuContainer(strGroup, strGroupId);
        // The caller owns the returned map, and the unique_ptr deletes it at the end of each turn.
        // The map holds raw pointers, so the shapes themselves are not deleted with it. If the
        // result is null, the group still gets its submenu, but an empty one.
        const std::unique_ptr<QMap<int, MUAutoShape *>> pGroupShapes(pShapes->getAutoShapes(eGroup));
        if (pGroupShapes) {
            // qAsConst keeps the loop from detaching the shared map. A QMap is walked in ascending
            // key order, which fixes the order of the entries.
            for (MUAutoShape *pShape : qAsConst(*pGroupShapes)) {
                const int nType = pShape->getAutoShapeType();
                // The shape type is passed to the Action along with its icon and name. Together
                // with the int overload of triggered connected below, this lets the single slot
                // insertShape serve all shapes.
                auto *pAction = new Action(QIcon(pShape->getShapePixmap(static_cast<MUAutoShape::AutoShapeType>(nType))),
                                           pShape->getAutoShapeName(), this, nType);
                connect(pAction, qOverload<int>(&Action::triggered), this, &MUDesignerPlugin::insertShape);
                // The id starts with the group's id, so moving a shape to another group gives its
                // action a new id.
                ContextAction *pCommand = ActionManager::registerAction(
                    pAction, QStringLiteral("%1.%2").arg(strGroupId, pShape->getAutoShapeName()), pWindow, false);
                pGroup->addAction(pCommand, 0);
            }
        }
        // The outer menu is a plain QMenu and not a registered container, so the group's QMenu is
        // added to it directly. QMenu::addMenu does not take ownership of a menu passed in this
        // way.
        pMenu->addMenu(pGroup->menu());
    }
    return pMenu;
}

// Walks the animatable properties once and sorts them into submenus, one per property group. A
// submenu is created when the first property of its group turns up, so the submenus appear in the
// order in which getAnimatedProps first mentions each group.
void MUDesignerPlugin::buildKeyframeMenus(const QString &strAddKeyframeId, ActionContainer *pAddKeyframe)
{
    MainWindow *pWindow = ICore::getMainWindow();
    // Remembers the submenus made so far during this call, keyed by the title shown.
    QMap<QString, ActionContainer *> mapGroups;
    const QVector<MU::ElementProperty> lsProps = MUKeyframe::getAnimatedProps();
    for (MU::ElementProperty prop : lsProps) {
        // Titles and ids come from separate calls: this name is displayed, while the one fetched
        // with false goes into the id. Keeping them apart lets a title change without changing the
        // id.
        const QString strGroup = MUKeyframe::getGroupNameByPropType(prop, true);
        // For an unknown key value() returns a null pointer, which marks the first property of a
        // group.
        ActionContainer *pGroup = mapGroups.value(strGroup);
        if (!pGroup) {
            pGroup = ActionManager::createMenuContainer(
                strGroup, QStringLiteral("%1.%2").arg(strAddKeyframeId, MUKeyframe::getGroupNameByPropType(prop, false)));
            // Without the Add Keyframe menu the submenus and their actions are still created and
            // registered; they just have no parent menu to appear in.
            if (pAddKeyframe)
                pAddKeyframe->addMenu(pGroup, 0);
            mapGroups.insert(strGroup, pGroup);
        }
        // No handler is connected and the action is not stored in m_mapActions, so code that wants
        // to serve it has to look it up by its id.
        auto *pAction = new QAction(MUKeyframe::getNameByType(prop), this);
        // The id joins the prefix and the property name and leaves out the group. A property can
        // therefore move to another group and keep its id, but its name must be unique across all
        // groups.
        ContextAction *pCommand = ActionManager::registerAction(
            pAction, QStringLiteral("%1.%2").arg(strAddKeyframeId, MUKeyframe::getNameByType_NoTR(prop)), pWindow, false);
        pGroup->addAction(pCommand, 0);
    }
}

// Adds one entry per grid size to the Grid menu. Of the flags passed in, only Checkable is read.
void MUDesignerPlugin::buildGridEntries(const QString &strGridId, ActionContainer *pGrid, unsigned nFlags)
{
    MainWindow *pWindow = ICore::getMainWindow();
    // Both ends are included, and the enum values between them have to be consecutive for the cast
    // in the loop to name a real size.
    for (int nSize = MUTimeline::Grid_1PerSecond; nSize <= MUTimeline::Grid_30PerSecond; ++nSize) {
        // Grid names are English in every language, and so are their ids.
        const QString strName = MUTimeline::getGridName(static_cast<MUTimeline::Grid_Size>(nSize));
        auto *pAction = new QAction(strName, this);
        // The mask leaves a nonzero number when the flag is set, which converts to true. No
        // QActionGroup joins the entries, so checking one does not uncheck the others; code that
        // wants a single choice has to keep it itself.
        pAction->setCheckable(nFlags & MUActionRow::Checkable);
        // The name is both the entry's title and the last part of its id, so renaming a grid size
        // changes the id under which its action is found.
        ContextAction *pCommand =
            ActionManager::registerAction(pAction, QStringLiteral("%1.%2").arg(strGridId, strName), pWindow, false);
        // The entries are registered even when there is no Grid menu to show them.
        if (pGrid)
            pGrid->addAction(pCommand, 0);
    }
}

// Returns the QAction that the designer made for an id, not the command's action that the host
// manages. The result is null for unknown ids, for host actions, for menus and for generated
// entries, so callers must test it. It is filled by initActions, and before that each lookup gives
// null.
QAction *MUDesignerPlugin::designerAction(const QString &strId) const
{
    // value() leaves the map unchanged for an unknown id, where operator[] would insert an empty
    // entry and could not be used in a const method.
    return m_mapActions.value(strId).data();
}
