// The menu entries of third-party modules: acquire and export modules in the Acquire and Export
// menus, filters in category submenus hung under the Effects menu, and the commands those entries
// run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/PluginEntry.h"
#include "tbx_menu.h"

class TQZFile;
struct ThirdPartyModuleHandle;

constexpr int16_t kModuleCategoryMenu = 60;       // modules without a category; further ones from 61
constexpr int16_t kModuleCategoryLastMenu = 109;
constexpr int kModuleCategorySlots = kModuleCategoryLastMenu - kModuleCategoryMenu + 1;
constexpr int32_t kModuleMenuItemOption = 128;

struct ModuleCategorySlot {
  TbxMenuHandle menu = nullptr;
  PluginItemList list;
  int16_t count = 0;
};

struct ModuleMenus {
  ModuleCategorySlot slots[kModuleCategorySlots];
  int16_t highest_id = kModuleCategoryMenu;
};
ModuleMenus& module_menus();

// Loads the menu of the modules without a category once.
void init_module_menus();
// Enters the module into its menu and list.
void add_module_menu_entry(ThirdPartyModuleHandle* handle);
// Hangs the filter category submenus under the Effects menu, after every plug-in has loaded.
void build_effects_menu();

// Registers the modules among the plug-in folder's files and enters them into the menus, showing
// each one's name while it does.
void load_module_plugins(const std::string& folder, const std::vector<TQZFile*>& files);
// The same for every file under the folder.
void load_module_plugins(const std::string& folder);

// The entries of the filter category submenu with the identifier; null for another menu.
PluginItemList* module_category_list(int16_t menu_id);

// At quit and for tests: the menus, entries, handles and records given back.
void reset_module_host();
