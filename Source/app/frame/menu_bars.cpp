#include "app/frame/menu_bars.h"

#include <vector>

#include "app/frame/host_globals.h"
#include "app/frame/startup.h"
#include "brushes/brush_palette_menu.h"
#include "commands/command_bar_menus.h"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/control_groups.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "content/workspace_manager.h"
#include "palettes/CThumbListSettings.h"
#include "plugins/plugin_host.h"
#include "TbxMenuRecord.h"
#include "windows/document_wheel.h"
#include "win32_user.h"

namespace {

constexpr uint32_t kMenuParameterName = 0x2D2D2D2D;  // '----'
constexpr uint32_t kMenuParameterType = 0x6D656E75;  // 'menu'
constexpr uint32_t kModifiersName = 0x6B6D6F64;      // 'kmod'
constexpr uint32_t kModifiersType = 0x6D61676E;      // 'magn'
constexpr uint32_t kMouseLocationName = 0x6D6C6F63;  // 'mloc'
constexpr uint32_t kMouseLocationType = 0x51447074;  // 'QDpt'
constexpr uint32_t kWheelDeltaName = 0x6D77646C;     // 'mwdl'
constexpr uint32_t kWheelDeltaType = 0x6C6F6E67;     // 'long'

// The menus loaded here, which stay this file's to free at the end of the run.
std::vector<TbxMenuHandle>& loaded_menus() {
  static std::vector<TbxMenuHandle> menus;
  return menus;
}

void load_and_register(const int16_t* ids, int count, bool hierarchical) {
  for (int i = 0; i < count; ++i) {
    TbxMenuHandle menu = tbx_load_menu(ids[i]);
    if (!menu) continue;
    loaded_menus().push_back(menu);
    if (hierarchical) tbx_install_menu(menu, -1);
    add_menu_to_manager(menu);
  }
}

int16_t item_count_of(TbxMenuHandle menu) { return menu ? tbx_count_menu_items(menu) : 0; }

}  // namespace

int32_t menu_event_handler(void* /*handler_call*/, TbxLayerEvent* event) {
  if (!event || tbx_get_event_class(event) != kMenuEventClass || tbx_get_event_kind(event) != kMenuEnableEventKind)
    return kTbxEventNotHandled;
  if (menu_state_flags().locked) return kTbxEventNotHandled;
  TbxMenuHandle menu = nullptr;
  uint32_t type = 0, size = 0;
  int32_t status = tbx_get_event_parameter(event, kMenuParameterName, kMenuParameterType, &type, sizeof menu, &size,
                                           &menu);
  if (status != 0) return status;
  // The layer hands the menu as a handle, a pointer's width.
  if (size != sizeof menu || !menu || !*menu) return kTbxEventNotHandled;
  int16_t menu_id = reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID;
  int16_t count = tbx_count_menu_items(menu);
  for (int16_t item = 1; item <= count; ++item) {
    uint32_t tag = 0, tag_size = 0;
    if (tbx_get_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag_size,
                               &tag) != 0 ||
        tag_size != sizeof tag)
      continue;
    const ItemData* data = item_data_from_tag(tag);
    // Both pick modes (a palette button's command, a custom palette's command) need every
    // command choosable, also those that could not run now. A custom palette's own item stays
    // as the pick left it: its toggle acts only on that item, so a button of it would do nothing.
    if (menu_choice_captured()) {
      if (!data || data->guid != "MenuWindow|ToggleCustomPalette") tbx_enable_menu_item(menu, item);
      continue;
    }
    MenuItemUpdateRecord record;
    record.enabled = 1;
    record.menu_id = menu_id;
    record.item = item;
    record.item_data = data;
    update_menu_item_by_command(&record);
  }
  // The layer goes on with its own handling of the menu.
  return kTbxEventNotHandled;
}

namespace {

int32_t turn_wheel(TbxLayerEvent* event) {
  uint32_t type = 0, size = 0;
  uint32_t modifiers = 0;
  int32_t status =
      tbx_get_event_parameter(event, kModifiersName, kModifiersType, &type, sizeof modifiers, &size, &modifiers);
  if (status != 0) return status;
  ShortPoint where{};
  if (tbx_get_event_parameter(event, kMouseLocationName, kMouseLocationType, &type, sizeof where, &size, &where) != 0)
    where = ShortPoint{0, 0};
  int32_t delta = 0;
  status = tbx_get_event_parameter(event, kWheelDeltaName, kWheelDeltaType, &type, sizeof delta, &size, &delta);
  if (status != 0) return status;
  return document_wheel_handler(delta, modifiers, where);
}

}  // namespace

const int16_t kBarMenuIds[kBarMenuCount] = {24, 28, 29, 30, 33, 25, 31, 165, 26, 34, 36, 205, 206, 207};
const int16_t kHierarchicalMenuIds[kHierarchicalMenuCount] = {542, 23, 541, 167, 166, 187, 9, 7};
const int16_t kLateMenuIds[kLateMenuCount] = {208, 212, 213};
const TbxEventTypeEntry kLayerEventTypes[kLayerEventTypeCount] = {{kMenuEventClass, kMenuEnableEventKind},
                                                                 {kMouseEventClass, kMouseWheelEventKind}};

MenuBarGlobals& menu_bar_globals() {
  static MenuBarGlobals globals;
  return globals;
}

void build_menu_bars() {
  clear_menu_table();
  load_and_register(kBarMenuIds, kBarMenuCount, false);
  load_and_register(kHierarchicalMenuIds, kHierarchicalMenuCount, true);
  load_and_register(kLateMenuIds, kLateMenuCount, false);
  thumb_list_settings().Load();
  build_bar_menus("MainBrisalMenuBar", true, false);
  build_bar_menus("PaletteMenus", false, false);
  command_bar_manager().SelectShortcutTable("BrushCreatorShortcutKeyTable");
  build_bar_menus("BrushCreatorMenuBar", true, true);
  command_bar_manager().SelectShortcutTable("MainShortcutKeyTable");
  fill_brush_palette_menu();
  init_plugin_host_menus();

  MenuBarGlobals& g = menu_bar_globals();
  g.fileMenu = menu_item_ref_by_name("MenuFile|File").menu;
  set_file_menu_handle(g.fileMenu);
  g.menusExist = 1;
  g.window_menu_first_document_item = static_cast<int16_t>(item_count_of(menu_item_ref_by_name("MenuWindow|Window").menu) + 2);
  g.customPaletteMenu = menu_item_ref_by_name("MenuWindow|Custom_Palette").menu;
  g.firstAddedCustomPaletteItem = static_cast<int16_t>(item_count_of(g.customPaletteMenu) + 2);
  CWorkspaceManager::Instance()->SetWorkspaceMenu(menu_item_ref_by_name("MenuWorkspace|Workspace").menu);
  g.arrangePalettesMenu = menu_item_ref_by_name("MenuWindow|Arrange_Palettes").menu;
  g.firstAddedArrangeItem = static_cast<int16_t>(item_count_of(g.arrangePalettesMenu) + 1);
  g.dynamicPluginsItem = menu_item_ref_by_name("MenuLayers|Dynamic_Plugins").item;
}

TbxMenuHandle application_menu() { return tbx_find_menu(kApplicationMenu); }

bool enable_native_menu_command(uint32_t command, bool enable) {
  HWND main = host_globals().mainWindow;
  HMENU bar = main ? GetMenu(main) : nullptr;
  HMENU submenu = bar ? GetSubMenu(bar, kNativeCommandSubmenu) : nullptr;
  if (!submenu) return false;
  return EnableMenuItem(submenu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)) != -1;
}

void release_menu_bars() {
  free_plugin_host_menus();
  clear_menu_table();
  release_bar_menus();
  command_bar_manager().DeleteShortcutTables();
  for (TbxMenuHandle menu : loaded_menus()) tbx_free_menu(menu);
  loaded_menus().clear();
  menu_bar_globals() = MenuBarGlobals{};
  set_file_menu_handle(nullptr);
}

TbxResult install_layer_event_handler() {
  return tbx_install_event_handler(tbx_application_event_target(), layer_event_handler, kLayerEventTypeCount,
                                   kLayerEventTypes);
}

int32_t layer_event_handler(void* /*handler_call*/, TbxLayerEvent* event) {
  if (!event) return kTbxEventNotHandled;
  uint32_t event_class = tbx_get_event_class(event), kind = tbx_get_event_kind(event);
  if (event_class == kMenuEventClass) return menu_event_handler(nullptr, event);
  if (event_class == kMouseEventClass && kind == kMouseWheelEventKind) return turn_wheel(event);
  return kTbxEventNotHandled;
}
