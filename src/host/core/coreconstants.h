#pragma once

// Ids that the host registers and that plugins may use. Action ids and
// container ids are separate namespaces.
namespace Core {
namespace Constants {

// Containers
constexpr char MU_MENU_BAR[] = "Murel.MenuBar";
constexpr char MU_MENU_FILE[] = "MenuBar.File";
constexpr char MU_MENU_EDIT[] = "MenuBar.Edit";
constexpr char MU_MENU_VIEW[] = "MenuBar.View";
constexpr char MU_MENU_HELP[] = "MenuBar.Help";
constexpr char MU_SAVE_AS[] = "File.SaveAs";
constexpr char MU_RECENT_PROJECTS[] = "File.Recent_Projects";

// Actions
constexpr char MU_NEW[] = "File.New";
constexpr char MU_OPEN[] = "File.Open";
constexpr char MU_SAVE[] = "File.Save";
constexpr char MU_SAVE_AS_PROJECT[] = "File.SaveAs.Project";
constexpr char MU_SAVE_AS_PACKAGE[] = "File.SaveAs.Package";
constexpr char MU_CLOSE[] = "File.Close";
constexpr char MU_PREFERENCES[] = "File.Preferences";
constexpr char MU_EXIT[] = "File.Exit";
constexpr char MU_CLEAR_RECENT[] = "File.Recent_Projects.Clear";
constexpr char MU_PREVIEW_CURRENT_IN_BROWSER[] = "File.Preview_Current_Scene_In_Browser";
constexpr char MU_PREVIEW_PROJECT_IN_BROWSER[] = "File.Preview_Project_In_Browser";
constexpr char MU_EXPORT_HTML[] = "File.Export_To_HTML5";
constexpr char MU_ABOUT[] = "Help.About";
constexpr char MU_HELP_COMMUNITY[] = "Help.Community";
constexpr char MU_CHECKUPDATES[] = "Help.CheckUpdates";

// Settings keys of the host
constexpr char MU_SETTINGS_RECENT_FILES[] = "Host/RecentFiles";
constexpr char MU_SETTINGS_UPDATE_URL[] = "Host/UpdateUrl";
constexpr char MU_SETTINGS_SHORTCUTS_GROUP[] = "KeyboardShortcuts";

constexpr int MU_MAX_RECENT_FILES = 10;

} // namespace Constants
} // namespace Core
