#pragma once

// Ids that the designer registers with the host. Action ids and context ids
// are free text; a context's id is also its name.
namespace Designer {
namespace Constants {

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

} // namespace Constants
} // namespace Designer
