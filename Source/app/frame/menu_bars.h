// The program's menus: loading and registering the menus by id, the command-bar menu bars and
// shortcut tables, and the menus found by name afterwards; the layer's event handler for menu
// enabling and the mouse wheel.
#pragma once

#include <cstdint>

#include "tbx_event.h"
#include "tbx_menu.h"
#include "TbxEventTypeEntry.h"

// The menus found by name once the bars are built.
struct MenuBarGlobals {
  TbxMenuHandle fileMenu = nullptr;
  uint8_t menusExist = 0;
  int16_t window_menu_first_document_item = 0;  // the menu's own items and a dividing line come before
  TbxMenuHandle customPaletteMenu = nullptr;
  int16_t firstAddedCustomPaletteItem = 0;
  TbxMenuHandle arrangePalettesMenu = nullptr;
  int16_t firstAddedArrangeItem = 0;
  int16_t dynamicPluginsItem = 0;
};
MenuBarGlobals& menu_bar_globals();

// The menus loaded by id, in the order they are loaded.
constexpr int kBarMenuCount = 14;
extern const int16_t kBarMenuIds[kBarMenuCount];
constexpr int kHierarchicalMenuCount = 8;
extern const int16_t kHierarchicalMenuIds[kHierarchicalMenuCount];
constexpr int kLateMenuCount = 3;
extern const int16_t kLateMenuIds[kLateMenuCount];

void build_menu_bars();
// Frees the menus build_menu_bars loaded and forgets them, at the end of the run.
void release_menu_bars();

// The layer's application menu: item 1 opens the about window.
constexpr int16_t kApplicationMenu = 1;
TbxMenuHandle application_menu();
// The submenu of the main window's native menu bar that holds the program's own commands (the
// welcome window's among them).
constexpr int kNativeCommandSubmenu = 9;
// Enables or greys a command of that submenu by its id; false when the submenu is missing.
bool enable_native_menu_command(uint32_t command, bool enable);

// The event types handed to the layer: ('menu', 4) enable a menu's items, ('mous', 10) the wheel.
constexpr uint32_t kMenuEventClass = 0x6D656E75;   // 'menu'
constexpr uint32_t kMouseEventClass = 0x6D6F7573;  // 'mous'
constexpr uint32_t kMenuEnableEventKind = 4;
constexpr uint32_t kMouseWheelEventKind = 10;
constexpr int kLayerEventTypeCount = 2;
extern const TbxEventTypeEntry kLayerEventTypes[kLayerEventTypeCount];

// The property an item's command is kept under.
constexpr uint32_t kCommandPropertyCreator = 0x564F5631;  // 'VOV1'
constexpr uint32_t kCommandPropertyTag = 0x47554944;      // 'GUID'

TbxResult install_layer_event_handler();
int32_t layer_event_handler(void* handler_call, TbxLayerEvent* event);
// A menu about to open: every item that stands for a command is updated by the command's own
// procedure (only enabled while the modal override holds). Other events are not handled.
int32_t menu_event_handler(void* handler_call, TbxLayerEvent* event);
