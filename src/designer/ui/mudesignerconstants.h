#pragma once

// Ids and keys that the designer registers with the host: its commands and
// menus, dock toggles, contexts and settings keys. Other parts (canvas,
// panels, timeline, text editor) look commands up and register their own
// actions under these ids, so they never change; a few read oddly and are
// kept as they are because saved shortcuts refer to them. Action ids and
// context ids are free text; a context's id is also its name.
namespace Designer {
namespace Constants {

// Edit menu
constexpr char MU_UNDO[] = "Edit.Undo";
constexpr char MU_REDO[] = "Edit.Redo";
constexpr char MU_CUT[] = "Edit.Cut";
constexpr char MU_COPY[] = "Edit.Copy";
constexpr char MU_PASTE[] = "Edit.Paste";
constexpr char MU_PASTE_WITH_ANIMATION[] = "Edit.Paste_With_Animation";
constexpr char MU_TEXT_PASTE_AS_PLAIN[] = "Text.Paste_As_Plain";
constexpr char MU_DELETE[] = "Edit.Delete";
constexpr char MU_SELECTALL[] = "Edit.Select_All";
constexpr char MU_RENAME[] = "Edit.Rename";
constexpr char MU_MENU_GROUP_ELEMENTS[] = "Edit.Group_Elements";
constexpr char MU_EDIT_GROUP_ELEMENTS_GROUP[] = "Edit.Group_Elements.Group";
constexpr char MU_EDIT_GROUP_ELEMENTS_UNGROUP[] = "Edit.Group_Elements.Ungroup";
constexpr char MU_EDIT_GROUP_ELEMENTS_ADD_TO_GROUP[] = "Edit.Group_Elements.Add_To_Group";
constexpr char MU_EDIT_GROUP_ELEMENTS_REMOVE_FROM_GROUP[] = "Edit.Group_Elements.Remove_From_Group";
constexpr char MU_EDIT_GROUP_ELEMENTS_LAYOUT_GROUP[] = "Edit.Group_Elements.Layout_Group";
// Registered by each canvas for its own sub-window.
constexpr char MU_EDIT_SYMBOL[] = "Edit.Edit_Symbol";
constexpr char MU_EDIT_CONVERT_TO_SYMBOL[] = "Edit.Convert_To_Symbol";
constexpr char MU_EDIT_RESTORE_ORIGINAL_SIZE[] = "Edit.Restore_Original_Size";
constexpr char MU_EDIT_REMOVE_ALL_OVERRIDES[] = "Edit.Remove_All_Overrides";
constexpr char MU_MENU_SIZE[] = "Edit.Size";
constexpr char MU_ALIGN_SAME_WIDTH[] = "Edit.Size.Same_Width";
constexpr char MU_ALIGN_SAME_HEIGHT[] = "Edit.Size.Same_Height";
constexpr char MU_ALIGN_SAME_SIZE[] = "Edit.Size.Same_Size";
constexpr char MU_MENU_ALIGNMENT[] = "Edit.Alignment";
constexpr char MU_ALIGN_LEFT[] = "Edit.Alignment.Left";
constexpr char MU_ALIGN_RIGHT[] = "Edit.Alignment.Right";
constexpr char MU_ALIGN_TOP[] = "Edit.Alignment.Top";
constexpr char MU_ALIGN_BOTTOM[] = "Edit.Alignment.Bottom";
constexpr char MU_ALIGN_HCENTER[] = "Edit.Alignment.Center";
constexpr char MU_ALIGN_VCENTER[] = "Edit.Alignment.Middle";
constexpr char MU_ALIGN_DIST_LEFT_EDGE[] = "Edit.Alignment.Dist_Left_Edge";
constexpr char MU_ALIGN_DIST_HORZ_CENTER[] = "Edit.Alignment.Dist_Horz_Center";
constexpr char MU_ALIGN_DIST_RIGHT_EDGE[] = "Edit.Alignment.Dist_Right_Edge";
constexpr char MU_ALIGN_DIST_TOP_EDGE[] = "Edit.Alignment.Dist_Top_Edge";
constexpr char MU_ALIGN_DIST_VERT_CENTER[] = "Edit.Alignment.Dist_Vert_Center";
constexpr char MU_ALIGN_DIST_BOTTOM_EDGE[] = "Edit.Alignment.Dist_Bottom_Edge";
constexpr char MU_ALIGN_DIST_HORZ_SPACE[] = "Edit.Alignment.Dist_Horz_Space";
constexpr char MU_ALIGN_DIST_VERT_SPACE[] = "Edit.Alignment.Dist_Vert_Space";
constexpr char MU_MENU_DISPLAY_ORDER[] = "Edit.DisplayOrder";
constexpr char MU_ALIGN_ORDER_FRONT[] = "Edit.DisplayOrder.Bring_To_Front";
constexpr char MU_ALIGN_ORDER_FORWARD[] = "Edit.DisplayOrder.Bring_Forward";
constexpr char MU_ALIGN_ORDER_BACK[] = "Edit.DisplayOrder.Send_To_Back";
constexpr char MU_ALIGN_ORDER_BACKWARD[] = "Edit.DisplayOrder.Send_Backward";

// Element lock and visibility, for context menus
constexpr char MU_LOCK_ALL_ELEMENT[] = "Edit.Lock_All";
constexpr char MU_LOCK_ELEMENT[] = "Edit.Lock";
constexpr char MU_HIDE_ALL_ELEMENT[] = "Edit.Hide ALL";
constexpr char MU_HIDE_ELEMENT[] = "Edit.Hide";

// View menu
constexpr char MU_VIEW_RULER[] = "View.Ruler";
constexpr char MU_VIEW_CANVAS_SNAP[] = "View.Canvas.Snap";
constexpr char VEX_STAGE_VIEW[] = "View.Stage";
constexpr char VEX_STAGE_FRONT_VIEW[] = "View.Stage.Front_View";
constexpr char VEX_STAGE_TOP_VIEW[] = "View.Stage.Top_View";
constexpr char VEX_STAGE_SIDE_VIEW[] = "View.Stage.Side_View";
constexpr char VEX_STAGE_RESET_VIEW[] = "View.Stage.Reset_View";
// The canvas zoom menu of the View menu.
constexpr char MU_MENU_ZOOM[] = "Timeline.Zoom";
constexpr char MU_VIEW_CANVAS_ZOOM_IN[] = "View.Canvas.Zoom_In";
constexpr char MU_VIEW_CANVAS_ZOOM_OUT[] = "View.Canvas.Zoom_nOut";
constexpr char MU_VIEW_CANVAS_ZOOM_50[] = "View.Canvas.Zoom_50%";
constexpr char MU_VIEW_CANVAS_ZOOM_75[] = "View.Canvas.Zoom_75%";
constexpr char MU_VIEW_CANVAS_ZOOM_100[] = "View.Canvas.Zoom_100%";
constexpr char MU_VIEW_CANVAS_ZOOM_200[] = "View.Canvas.Zoom_200%";
constexpr char MU_VIEW_CANVAS_ZOOM_300[] = "View.Canvas.Zoom_300%";
constexpr char MU_VIEW_CANVAS_ZOOM_400[] = "View.Canvas.Zoom_400%";
constexpr char MU_VIEW_CANVAS_ZOOM_FIT[] = "View.Canvas.Zoom_Fit_on_Screen";
constexpr char MU_VIEW_TOOLBARS[] = "View.Toolbars";

// Scene menu and event actions
constexpr char MU_MENU_SCENE[] = "MenuBar.Scene";
constexpr char MU_INSERT_BLANK_SCENE[] = "Scene.Blank_Scene";
constexpr char MU_DUPLICATE_SCENE[] = "Scene.Duplicate_Scene";
constexpr char MU_OPEN_EVENT_ACTIONS[] = "View.Event_Actions_Dialog";
constexpr char MU_COPY_EVENT_ACTIONS[] = "Edit.Copy_Event_Actions";
constexpr char MU_PASTE_EVENT_ACTIONS[] = "Edit.Paste_Event_Actions";

// Element menu
constexpr char MU_MENU_ELEMENT[] = "MenuBar.Element";
constexpr char MU_INSERT_RECTANGLE[] = "Element.Rectangle";
constexpr char MU_INSERT_ROUNDED_RECT[] = "Element.Rounded_Rectangle";
constexpr char MU_INSERT_ELLIPSE[] = "Element.Ellipse";
constexpr char MU_INSERT_TEXT[] = "Element.Text";
constexpr char MU_INSERT_HTML_WIDGET[] = "Element.Html_Widget";
constexpr char MU_INSERT_IMAGE[] = "Element.Image";
constexpr char MU_INSERT_AUDIO[] = "Element.Audio";
constexpr char MU_INSERT_VIDEO[] = "Element.Video";
constexpr char MU_INSERT_SYMBOL[] = "Element.Symbol";
// Also the first part of the shape group menu ids.
constexpr char MU_INSERT_SHAPE[] = "Element.Shape";
constexpr char MU_INSERT_SHAPE_ON_TOOLBAR[] = "Element.Shape_On_ToolBar";

// Timeline menu
constexpr char MU_MENU_TIMELINE[] = "MenuBar.Timeline";
constexpr char MU_PLAY_TIMELINE[] = "Timeline.Play";
constexpr char MU_GO_TO_START[] = "Timeline.Go_To_Start";
constexpr char MU_GO_TO_END[] = "Timeline.Go_To_End";
constexpr char MU_LOOP_TIMNELINE[] = "Timeline.Loop";
constexpr char MU_AUTOKEYFRAME_MODE[] = "Timeline.Auto_Keyframe_Mode";
// Also the first part of the property group menu and entry ids.
constexpr char MU_ADD_KEYFRAME[] = "Timeline.Add_Keyframe";
constexpr char MU_INSERT_LABEL[] = "Timeline.Insert_Label";
constexpr char MU_INSERT_TRIGGER[] = "Timeline.Insert_Trigger";
constexpr char MU_OPEN_TIMELINE_ACTIONS[] = "Timeline.Open_Timeline_Actions";
constexpr char MU_CREATE_TRANSITION[] = "Timeline.Create_Transition";
constexpr char MU_REMOVE_TRANSITION[] = "Timeline.Remove_Transition";
constexpr char MU_INVERT_ANIM_SEGMENT[] = "Timeline.Invert_Animation_Segment";
constexpr char MU_SHOW_ANIMATED_ELEMENT_ONLY[] = "Timeline.Show_Animated_Element_Only";
constexpr char MU_SNAPPING[] = "Timeline.Snapping";
constexpr char MU_SNAP_TO[] = "Timeline.Snap_To";
constexpr char MU_SNAP_TO_GRID[] = "Timeline.Snap_To.Grid";
constexpr char MU_SNAP_TO_PLAYHEAD[] = "Timeline.Snap_To.Playhead";
constexpr char MU_SNAP_TO_KEYFRAMES[] = "Timeline.Snap_To.Keyframes";
constexpr char MU_SHOW_GRID[] = "Timeline.Show_Grid";
// Also the first part of the grid size entry ids.
constexpr char MU_GRID[] = "Timeline.Grid";
constexpr char MU_ZOOM_IN[] = "Timeline.Zoom_In";
constexpr char MU_ZOOM_OUT[] = "Timeline.Zoom_Out";
constexpr char MU_ZOOM_TO_FIT[] = "Timeline.Zoom_Fit";
constexpr char MU_EXPAND_COLLAPSE_ALL[] = "Timeline.Expand_Collapse_All";

// Text formatting, run by the rich-text editor
constexpr char MU_TEXT_ALIGN_LEFT[] = "Text.Align_Left";
constexpr char MU_TEXT_ALIGN_RIGHT[] = "Text.Align_Right";
constexpr char MU_TEXT_ALIGN_JUSTIFY[] = "Text.Align_Justify";
constexpr char MU_TEXT_ALIGN_HCENTER[] = "Text.Align_Center";
constexpr char MU_TEXT_BOLD[] = "Text.Bold";
constexpr char MU_TEXT_ITALIC[] = "Text.Italic";
constexpr char MU_TEXT_UNDERLINE[] = "Text.Underline";
constexpr char MU_TEXT_STRIKETHROUGH[] = "Text.Strike_through";
constexpr char MU_TEXT_SUPERSCRIPT[] = "Text.Super_script";
constexpr char MU_TEXT_SUBSCRIPT[] = "Text.Sub_script";

// Toolbars, by object name (the saved window state refers to them)
constexpr char MU_TOOLBAR_EDIT[] = "toolbar_edit";
constexpr char MU_TOOLBAR_INSERT[] = "toolbar_insert";
constexpr char MU_TOOLBAR_ALIGNMENT[] = "toolbar_alignment";
constexpr char MU_UNDO_BUTTON[] = "undo_button";
constexpr char MU_REDO_BUTTON[] = "redo_button";

// Toggle actions of the docks, shown in the View menu.
constexpr char MU_VIEW_PROPERTIES_DOCK[] = "View.Properties";
constexpr char MU_VIEW_SCENES_DOCK[] = "View.Scenes";
constexpr char MU_VIEW_DOCUMENT_DOCK[] = "View.Document";
constexpr char MU_VIEW_TIMELINE_DOCK[] = "View.Timeline";
constexpr char MU_VIEW_ELEMENTS_DOCK[] = "View.Elements";
constexpr char MU_VIEW_RESOURCES_DOCK[] = "View.Resources";
constexpr char MU_VIEW_FUNCTIONS_DOCK[] = "View.Functions";
constexpr char MU_VIEW_BREAKPOINTS_DOCK[] = "View.Breakpoints";

// Host contexts
constexpr char MU_CTX_SCENE[] = "Scene";
constexpr char MU_CTX_SCENE_NAME[] = "Scene";
constexpr char MU_CTX_DOCUMENT[] = "Document";
constexpr char MU_CTX_DOCUMENT_NAME[] = "Document";
constexpr char MU_CTX_TIMELINE[] = "Timeline";
constexpr char MU_CTX_TIMELINE_NAME[] = "Timeline";
constexpr char MU_CTX_ELEMENT[] = "Element";
constexpr char MU_CTX_ELEMENT_NAME[] = "Element";
constexpr char MU_CTX_BREAKPOINT[] = "Breakpoint";
constexpr char MU_CTX_BREAKPOINT_NAME[] = "Breakpoint";
constexpr char MU_CTX_CANVAS[] = "Canvas";
constexpr char MU_CTX_CANVAS_NAME[] = "Canvas";

// Settings keys
constexpr char MU_SETTINGS_WINDOW_STATE[] = "Designer/windowState";
constexpr char MU_SETTINGS_WINDOW_GEOMETRY[] = "Designer/windowGeometry";
constexpr char MU_SETTINGS_AUTO_UPDATE[] = "Murel/AutoUpdate";
constexpr char MU_SETTINGS_LANGUAGE[] = "Murel/Language";

// Where the plugin's images are compiled in.
constexpr char MU_IMAGES_DIR[] = ":/designer/images/";

} // namespace Constants
} // namespace Designer
