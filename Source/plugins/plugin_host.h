// The host of integrated-style plug-ins: the records of the plug-ins it knows, the items they
// registered while they started (listed by kind), the plug-in menus those items appear in, and
// the uses that dynamic layers hold of their plug-in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugins/PluginEntry.h"
#include "plugins/PluginRecord.h"
#include "tbx_menu.h"

// The record being started; items added meanwhile belong to it.
extern PluginRecord* current_plugin_record;
// Cleared before a plug-in starts, set when it registers an item.
extern uint8_t plugin_registered_flag;
// The picture of the dynamic-layer kind being registered; its item takes it over.
extern TbxHandle pending_floater_icon;

// The items by list: dynamic-layer plug-ins (in the order of their menu), brush plug-ins (in
// registration order), acquire and export file formats and output-preview providers. Filters are
// listed by their category submenus (filter_category_menus.h).
PluginItemList& plugin_list();
PluginItemList& brush_plugin_list();
PluginItemList& acquire_plugin_list();
PluginItemList& export_plugin_list();
PluginItemList& output_preview_list();

// The menus the items go into; null while the menu bars have not named them.
struct PluginHostMenus {
  TbxMenuHandle dynamic_layer_menu = nullptr;
  TbxMenuHandle brush_menu_a = nullptr;  // installed as a submenu; brushes numbered from 100
  TbxMenuHandle brush_menu_b = nullptr;  // loaded only; brushes numbered from 10
  int16_t brush_counter_a = 100;
  int16_t brush_counter_b = 10;
  uint8_t dynamic_layer_menu_sought = 0;
  uint8_t brush_menus_sought = 0;
  // The File menu's Acquire and Export submenus with their item counters, and the Effects menu.
  TbxMenuHandle acquire_menu = nullptr;
  TbxMenuHandle export_menu = nullptr;
  int16_t acquire_counter = 0;
  int16_t export_counter = 0;
  TbxMenuHandle effects_menu = nullptr;
};
PluginHostMenus& plugin_host_menus();

constexpr int16_t kBrushMenuA = 2159;
constexpr int16_t kBrushMenuB = 187;
constexpr char kDynamicLayerMenuName[] = "MenuLayers|Dynamic_Plugins";

// Finds the plug-in menus once the menu bars exist; the menu building may call it again.
void init_plugin_host_menus();
// Frees the brush plug-in menus init_plugin_host_menus loaded (the dynamic-layer menu is the
// menu bars'), at the end of the run.
void free_plugin_host_menus();

// Registers an item of the plug-in being started (what the suites' registration calls end in).
// Dynamic-layer and brush items need an identifier (length-prefixed); without one the item is
// refused with a message.
void add_plugin_item(int16_t first_value, int32_t second_value, int16_t kind, const std::wstring& category,
                     const std::wstring& title, const unsigned char* identifier, int16_t extra_value,
                     uint32_t file_type, uint32_t plugin_value, uint32_t flags);
// Puts a dynamic-layer item into its menu, sorted by name, and into plugin_list at the same
// place; 1, or the answer of the message shown when menu and list disagree.
int32_t add_floater_menu_item(PluginEntry* item);

// The first dynamic-layer item whose identifier equals the length-prefixed name, or null.
PluginEntry* find_plugin_by_name(const unsigned char* name);

// A dynamic layer takes one use of its plug-in (the first locks it) and gives it back (the last
// unlocks it).
void take_plugin_use(PluginEntry* plugin);
void release_plugin_use(PluginEntry* plugin);

// A plug-in compiled into the program: one static object per plug-in, listed in construction
// order, each with its main entry.
class AI_Integrated_Plugin {
 public:
  explicit AI_Integrated_Plugin(PluginEntryProc entry);
  virtual ~AI_Integrated_Plugin();
  AI_Integrated_Plugin(const AI_Integrated_Plugin&) = delete;
  AI_Integrated_Plugin& operator=(const AI_Integrated_Plugin&) = delete;

  PluginEntryProc entry;
};

// Gives every integrated plug-in a record and starts it; a plug-in that registers nothing is
// forgotten at once.
void start_integrated_plugins();
// Starts one of them (a test's own plug-in, alone in the host).
void start_integrated_plugin(AI_Integrated_Plugin* plugin);
// At start-up, once the menus exist: registers the third-party modules of the plug-in folder and
// enters them into the menus, then starts the integrated plug-ins.
void load_plugins();
// The name of the plug-in folder, which lies in the user's folder of this version beside the
// workspaces (empty when the string is missing).
std::string plugin_folder_name();
class TQZFile;
class TQZFileIterator;
// Appends every file under the iterator's folder, depth first, folders recursed into.
void collect_plugin_files(TQZFileIterator* iterator, std::vector<TQZFile*>& files);
// The loading status on the splash screen: the plug-in's name, or none.
void show_plugin_load_status(const char* name);
// What a plug-in file's property list gives; false when it has no entry name or no version.
struct PluginFileProperties {
  uint32_t kind = 0;
  unsigned char name[256] = {};
  unsigned char category[256] = {};
  int32_t version = 0;
  char entry_name[84] = {};
};
bool read_plugin_properties(const uint8_t* bytes, size_t size, PluginFileProperties* out);
// Examines one file of the plug-in folder: a plug-in file with its property list gets a record
// and is started; it is kept only when it registers something. True when the file was kept (the
// record owns it then).
bool register_plugin_file(TQZFile* file);
// The records the host keeps, newest first.
PluginRecord* first_plugin_record();

// Tells every plug-in that started to shut down, once, newest record first (the reverse of the
// start-up order, so that no plug-in goes before one started after it); each is reloaded for
// the call and unloaded after it as for any other selector.
void shutdown_plugins();
// At the end of the run (and between tests): shuts the started plug-ins down, then forgets every
// record, item and menu, as before start-up.
void reset_plugin_host();
