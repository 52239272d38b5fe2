/*
 * Turns the third-party modules into menu items, each backed by a list entry that holds the
 * module's handle. load_module_plugins registers the files' modules, then walks them and passes
 * each to add_module_menu_entry, which sends acquire and export modules to their own menus and
 * filters to a category slot. The slots live in the one ModuleMenus object, where the slot index
 * is the menu identifier minus 60. build_effects_menu runs after loading and hangs the submenus
 * under Effects; reset_module_host takes the slots down again.
 */
#include "plugins/modules/module_menus.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "QZCharset.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_table.h"
#include "document/tree/document_globals.h"
#include "plugins/filter_category_menus.h"
#include "plugins/modules/module_callbacks.h"
#include "plugins/modules/module_list.h"
#include "plugins/modules/module_record.h"
#include "plugins/modules/module_runs.h"
#include "plugins/plugin_host.h"
#include "tbx_text.h"

namespace {

constexpr char kEffectsMenuName[] = "MenuEffects|Effects";
constexpr char kAcquireCommand[] = "Invoke Acquire Plugin";
constexpr char kExportCommand[] = "Invoke Export Plugin";
constexpr char kFilterCommandFormat[] = "%s|Invoke Filter Plugin";
// Placeholder of two characters for a new item; the callers replace it with the real text straight
// after adding the item.
constexpr unsigned char kNewItemText[] = "\x02XX";

// Text over 255 bytes is cut, since the length has to fit in the leading byte. The buffer must
// hold 256 bytes.
void pstring_of(const std::string& text, unsigned char* out) {
  const size_t n = std::min<size_t>(text.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

int16_t menu_id_of(TbxMenuHandle menu) { return menu ? reinterpret_cast<TbxMenuRecord*>(*menu)->menuID : 0; }
// Unlike menu_id_of this takes no null menu, so callers test the handle first.
const unsigned char* menu_title_of(TbxMenuHandle menu) { return reinterpret_cast<TbxMenuRecord*>(*menu)->menuTitle; }

bool same_pstring(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void append_entry(PluginItemList& list, PluginEntry* e) {
  e->prev = list.last;
  e->next = nullptr;
  if (list.last) list.last->next = e;
  else list.first = e;
  list.last = e;
}

// At the 0-based position.
void insert_entry(PluginItemList& list, PluginEntry* e, int16_t position) {
  // The walk ends with the entry that will precede the new one, or null for the head. With A and B
  // in the list, position 1 stops at A and the new entry lands between them; a position past the
  // end appends.
  PluginEntry* after = nullptr;
  for (int16_t i = 0; i < position && (after ? after->next : list.first); ++i) after = after ? after->next : list.first;
  e->prev = after;
  e->next = after ? after->next : list.first;
  if (e->next) e->next->prev = e;
  else list.last = e;
  if (after) after->next = e;
  else list.first = e;
}

// The Acquire or the Export menu: a new last item with the module's name, bound to the command.
void add_to_file_menu(PluginEntry* e, PluginItemList& list, TbxMenuHandle menu, int16_t& counter, const char* command,
                      const std::string& name) {
  // The counter and the list grow even without a menu, so the module stays listed when there is no
  // item to show for it.
  ++counter;
  append_entry(list, e);
  if (!menu) return;
  tbx_append_menu_item(menu, kNewItemText);
  const int16_t item = tbx_count_menu_items(menu);
  unsigned char text[256];
  pstring_of(name, text);
  tbx_set_menu_item_text(menu, item, text);
  tbx_set_item_option(menu, item, kModuleMenuItemOption);
  insert_menu_item_name(menu_id_of(menu), item, command);
}

// The slot of the category: an existing submenu of that title, a new one, or slot 0.
int choose_category_slot(const std::string& category) {
  if (category.empty()) return 0;
  ModuleMenus& m = module_menus();
  unsigned char wanted[256];
  pstring_of(category, wanted);
  for (int16_t id = kModuleCategoryMenu + 1; id <= m.highest_id; ++id) {
    ModuleCategorySlot& slot = m.slots[id - kModuleCategoryMenu];
    if (slot.menu && same_pstring(menu_title_of(slot.menu), wanted)) return id - kModuleCategoryMenu;
  }
  if (m.highest_id >= kModuleCategoryLastMenu) return 0;
  ++m.highest_id;
  std::string title = category;
  title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
  unsigned char text[256];
  pstring_of(title, text);
  // The identifier just taken gives the slot: the first category gets menu 61 and slot 1.
  ModuleCategorySlot& slot = m.slots[m.highest_id - kModuleCategoryMenu];
  slot.menu = tbx_create_menu(m.highest_id, text);
  slot.list = PluginItemList{};
  slot.count = 0;
  return m.highest_id - kModuleCategoryMenu;
}

void add_filter_entry(PluginEntry* e, const std::string& module_name, const std::string& category) {
  std::string name = module_name;
  std::replace(name.begin(), name.end(), '/', ':');
  if (!QZIsJapanSystem()) {
    std::replace(name.begin(), name.end(), '(', ' ');
    std::replace(name.begin(), name.end(), ')', ' ');
  }
  ModuleCategorySlot& slot = module_menus().slots[choose_category_slot(category)];
  unsigned char wanted[256];
  pstring_of(name, wanted);
  // Stops at the first item that sorts after the new name, so the items stay in order and an equal
  // name goes behind the one already there. Without a menu the entry goes to the end of the list.
  int16_t position = 0;
  const int16_t n = slot.menu ? tbx_count_menu_items(slot.menu) : slot.count;
  if (slot.menu) {
    unsigned char text[256];
    while (position < n) {
      tbx_get_menu_item_text(slot.menu, static_cast<int16_t>(position + 1), text);
      if (tbx_compare_pstr_order(text, wanted) == 1) break;
      ++position;
    }
  } else {
    position = n;
  }
  // List and menu use the same position, which keeps entry order and item order in step.
  insert_entry(slot.list, e, position);
  ++slot.count;
  if (!slot.menu) return;
  // The position counts from 0 and also names the item to insert after. Between "Blur" and
  // "Sharpen", "Noise" gets position 1 and becomes item 2, hence the position + 1 in the calls
  // below.
  tbx_insert_menu_item(slot.menu, kNewItemText, position);
  char bound[600];
  std::snprintf(bound, sizeof bound, kFilterCommandFormat, name.c_str());
  unsigned char text[256];
  pstring_of(bound, text);
  tbx_set_menu_item_text(slot.menu, static_cast<int16_t>(position + 1), text);
  tbx_set_item_option(slot.menu, static_cast<int16_t>(position + 1), kModuleMenuItemOption);
}

}  // namespace

ModuleMenus& module_menus() {
  static ModuleMenus menus;
  return menus;
}

void init_module_menus() {
  ModuleCategorySlot& slot = module_menus().slots[0];
  // A second call must not get past this point, because the reset below would drop the entries
  // already in slot 0.
  if (slot.menu) return;
  slot.menu = tbx_load_menu(kModuleCategoryMenu);
  slot.list = PluginItemList{};
  slot.count = 0;
}

void add_module_menu_entry(ThirdPartyModuleHandle* handle) {
  ModuleDescription d;
  describe_module(handle, &d);
  auto* e = new (std::nothrow) PluginEntry;
  if (!e) return;
  e->module_flag = 1;
  e->menu_flag = 1;
  e->module_handle = handle;
  PluginHostMenus& m = plugin_host_menus();
  // The classes are compared for equality and not as a mask, so a module that carries more than
  // one class gets no entry.
  if (d.menu_classes == kModuleClassAcquire) {
    add_to_file_menu(e, acquire_plugin_list(), m.acquire_menu, m.acquire_counter, kAcquireCommand, d.name);
  } else if (d.menu_classes == kModuleClassExport) {
    add_to_file_menu(e, export_plugin_list(), m.export_menu, m.export_counter, kExportCommand, d.name);
  } else if (d.menu_classes == kModuleClassFilter) {
    add_filter_entry(e, d.name, d.category);
  } else {
    delete e;
  }
}

// Call this once, after the modules are entered: each call appends every category submenu to
// Effects again.
void build_effects_menu() {
  ModuleMenus& menus = module_menus();
  TbxMenuHandle effects = menu_item_ref_by_name(kEffectsMenuName).menu;
  PluginHostMenus& m = plugin_host_menus();
  m.effects_menu = effects;
  const int16_t before = effects ? tbx_count_menu_items(effects) : 0;
  // The dynamic-layer menu's items stand in step with the plug-in list: entered so, each item is
  // dimmed while the document cannot give its plug-in what it needs (a layer of its own for the
  // plug-ins that ask for one).
  if (m.dynamic_layer_menu) add_effects_menu(m.dynamic_layer_menu);
  for (int16_t id = kModuleCategoryMenu; id <= menus.highest_id; ++id) {
    TbxMenuHandle submenu = menus.slots[id - kModuleCategoryMenu].menu;
    if (!submenu) continue;
    add_menu_to_manager(submenu);
    tbx_install_menu(submenu, -1);
    // The menu of modules without a category is installed like the others but gets no item under
    // Effects here.
    if (id == kModuleCategoryMenu || !effects) continue;
    tbx_append_menu_item(effects, kNewItemText);
    const int16_t item = tbx_count_menu_items(effects);
    tbx_set_menu_item_text(effects, item, menu_title_of(submenu));
    // The key marks the item as one that opens a submenu, and the mark holds that submenu's
    // identifier, such as 61 for the first category.
    tbx_set_item_key(effects, item, kTbxSubmenuCommand);
    tbx_set_item_mark(effects, item, id);
  }
  if (effects)
    for (int16_t item = static_cast<int16_t>(before + 1); item <= tbx_count_menu_items(effects); ++item)
      tbx_enable_menu_item(effects, item);
  attach_filter_category_menus(effects);
  if (!effects) return;
  // Runs over the whole menu after the integrated filters' submenus are attached, so it also
  // reaches items that stood there before this function began.
  for (int16_t item = 1; item <= tbx_count_menu_items(effects); ++item) tbx_enable_menu_item(effects, item);
}

void load_module_plugins(const std::string& folder, const std::vector<TQZFile*>& files) {
  set_module_folder(folder);
  // The menu for slot 0 has to be there before any filter is entered. Otherwise its entries would
  // get no item, and a later init_module_menus would empty the list.
  init_module_menus();
  register_module_files(files, kModuleClassesOffered);
  ThirdPartyModuleIterator it(kModuleClassesOffered);
  // The iterator gives each handle away; the menu entry made from it keeps the pointer.
  for (ThirdPartyModuleHandle* h = it.first(); h; h = it.next()) {
    ModuleDescription description;
    describe_module(h, &description);
    show_plugin_load_status(description.name.c_str());
    add_module_menu_entry(h);
  }
}

void load_module_plugins(const std::string& folder) {
  std::vector<TQZFile*> files;
  if (TQZFileIterator* it = TQZFileIterator::Create(TQZStringUTF8(folder), nullptr, true)) {
    collect_plugin_files(it, files);
    it->Dispose();
  }
  // Runs even when no iterator could be made: the file list is then empty, but the folder and the
  // slot 0 menu are still set up. The file objects belong to this function and are disposed of
  // only after registration has used them.
  load_module_plugins(folder, files);
  for (TQZFile* f : files) f->Dispose();
}

PluginItemList* module_category_list(int16_t menu_id) {
  // The upper bound is the highest identifier handed out so far, so a slot not yet in use answers
  // null as well.
  if (menu_id < kModuleCategoryMenu || menu_id > module_menus().highest_id) return nullptr;
  return &module_menus().slots[menu_id - kModuleCategoryMenu].list;
}

void reset_module_host() {
  ModuleMenus& m = module_menus();
  for (ModuleCategorySlot& slot : m.slots) {
    for (PluginEntry* e = slot.list.first; e;) {
      // The link is read before the entry is deleted.
      PluginEntry* next = e->next;
      delete e->module_handle;
      delete e;
      e = next;
    }
    if (slot.menu) {
      // The identifier is read from the menu itself, so the menu is freed last.
      tbx_uninstall_menu(menu_id_of(slot.menu));
      remove_menu_from_manager(menu_id_of(slot.menu));
      tbx_free_menu(slot.menu);
    }
    slot = ModuleCategorySlot{};
  }
  m.highest_id = kModuleCategoryMenu;
  // The records go after the slots' handles, which point at them. With highest_id back at 60, the
  // next new category gets 61 again.
  release_third_party_modules();
  release_module_display_map();
  module_callback_state() = ModuleCallbackState{};
}
