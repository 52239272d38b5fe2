// The services of the areas above the shell that the menu bars, the application switch and the
// palette placement reach. Those areas hand their procedures in here when they start; an empty
// entry means the area is not part of this build, and its step is left out (a query answers as
// with nothing shown, nothing open and nothing held).
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_menu.h"
#include "win32_types.h"

struct TbxWindowRecord;

struct AppServiceHooks {
  // Menus, command bars and shortcuts: builds the named menu bar or menus from their description;
  // makes the named shortcut table current.
  void (*build_command_bar_menus)(const char* name, bool first_flag, bool second_flag) = nullptr;
  void (*select_shortcut_table)(const char* name) = nullptr;
  // Palette windows: the stored thumbnail-list settings; whether the palettes show; the help tag;
  // the palettes' active or inactive look; the palette windows, by index until null.
  void (*apply_thumbnail_list_settings)() = nullptr;
  bool (*palettes_shown)() = nullptr;
  void (*dismiss_palette_tooltip)() = nullptr;
  void (*set_palettes_active)(bool active) = nullptr;
  HWND (*palette_window_at)(int index) = nullptr;
  // The brush palette's menu and the plug-in menu entries; the workspace menu's filling.
  void (*fill_brush_palette_menu)() = nullptr;
  void (*add_plugin_menu_entries)() = nullptr;
  void (*fill_workspace_menu)(TbxMenuHandle menu) = nullptr;
  // Document windows: the edit area of a layer window and of the front document (null: none);
  // an edit area's document window highlight; the mouse wheel over the front document.
  void* (*edit_area_for_window)(TbxWindowRecord* window) = nullptr;
  void* (*current_edit_area)() = nullptr;
  void (*set_document_highlighted)(void* edit_area, bool highlighted) = nullptr;
  int32_t (*document_wheel_handler)(int32_t delta, uint32_t modifiers, ShortPoint where) = nullptr;
  // Makes the open document whose file name (length-prefixed) equals the name current; false
  // when none has it.
  bool (*make_document_current_by_name)(const unsigned char* name) = nullptr;
  // Pixel selections and clipboard: whether the private clipboard holds something, its export,
  // and the edit commands' enable state.
  bool (*private_clipboard_has_data)() = nullptr;
  void (*export_private_clipboard)() = nullptr;
  void (*update_edit_command_sources)() = nullptr;
  // Command table and menu dispatch: the Edit menu's undo and redo texts; the help pages of a
  // string list (local: a file beside the program) and the support page.
  void (*update_edit_menu)() = nullptr;
  void (*open_help_page)(int16_t list, int16_t item, int16_t local) = nullptr;
  void (*open_support_page)() = nullptr;
  // Tools: suspension around a command (false: a tool refuses it), and its end.
  bool (*suspend_tools)(int16_t reason) = nullptr;
  void (*resume_tools)() = nullptr;
  // Splash, welcome and branded windows; palette windows' Show/Hide Palettes.
  void (*show_welcome_dialog)(int16_t start_page, int16_t shown_by_user) = nullptr;
  void (*toggle_palette_visibility)() = nullptr;
};

AppServiceHooks& app_service_hooks();
