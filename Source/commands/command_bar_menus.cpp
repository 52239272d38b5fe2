/*
 * Builds menus out of command bars. An entry whose item names a known flyout bar gets a menu
 * filled from that bar, with further flyouts filled recursively, and the menu is recorded under
 * the entry's name; the install, uninstall, enable and grey functions find it again through that
 * record. Handles made or handed over here are gathered in one list that release_bar_menus frees.
 * Items also carry a tag for their item record as attached data, which leads from a menu item back
 * to its command when it is refreshed or run.
 */
#include "commands/command_bar_menus.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "app/frame/menu_bars.h"
#include "app/text/ui_texts.h"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "tbx_menu.h"

namespace {

constexpr const char* kSeparatorItem = kCommandItemSeparator;
// Length-prefixed: the leading 2 counts the two characters after it.
const unsigned char kSeparatorText[] = "\x02(-";

// Ids the menu selection gives a meaning of its own, or that the program's resource menus hold.
bool reserved_menu_id(int16_t id) {
  if (id == kApplicationMenuId || id == kViewMenuId || id == kCommandProbeMenuId) return true;
  auto in = [id](const int16_t* ids, int count) { return std::find(ids, ids + count, id) != ids + count; };
  if (in(kBarMenuIds, kBarMenuCount) || in(kHierarchicalMenuIds, kHierarchicalMenuCount) ||
      in(kLateMenuIds, kLateMenuCount))
    return true;
  // Besides the fixed ids, one that an existing menu or menu slot answers to is refused, so the
  // result depends on which menus exist at the time of the call.
  return tbx_find_menu(id) != nullptr || find_menu_slot(id) != nullptr;
}

// The menus made here, which stay this file's to free at the end of the run.
std::vector<TbxMenuHandle>& built_menus() {
  static std::vector<TbxMenuHandle> menus;
  return menus;
}

TbxMenuHandle new_bar_menu(int16_t id, const std::wstring& title) {
  TbxMenuHandle menu = NewMenuUnicode(id, title.c_str());
  // Listed as soon as it exists, so release_bar_menus also frees a menu that is never filled or
  // installed.
  if (menu) built_menus().push_back(menu);
  return menu;
}

constexpr int32_t kFirstMenuId = 100;

int32_t& menu_id_counter() {
  static int32_t counter = kFirstMenuId;
  return counter;
}

// Steps the counter past reserved ids and leaves it after the one returned. If it stands at 100
// and both 100 and 101 are reserved, the result is 102 and the counter ends at 103.
int16_t next_menu_id() {
  int32_t& counter = menu_id_counter();
  int16_t id = static_cast<int16_t>(counter++ & 0xFFFF);
  while (reserved_menu_id(id)) id = static_cast<int16_t>(counter++ & 0xFFFF);
  return id;
}

// The item shows its shortcut; a character key with the command modifier is also the item's
// command key, by which the layer finds the item for a key press.
void show_shortcut(TbxMenuHandle menu, int16_t item, const ItemData* data) {
  show_menu_item_shortcut(menu, item, data);
  const uint32_t key_word = shortcut_key_for_item(data);
  const int character = static_cast<int>(key_word & 0xFF);
  // Only a plain printable character with the command modifier qualifies: the second byte must be
  // clear and the low byte between 0x21 and 0x7E, which leaves out the space. Letters are stored
  // in upper case, so 's' with command becomes the command key 'S'.
  if ((key_word & 0xFF00) == 0 && character >= 0x21 && character <= 0x7E && (key_word & kShortcutCommand))
    tbx_set_menu_item_command_key(menu, item, static_cast<int16_t>(std::toupper(character)));
}

std::wstring title_of(const std::string& guid) {
  // The title that remains when the lookup puts no text in its place.
  std::wstring title = L"Bad Resource";
  look_up_ui_text(guid.c_str(), title);
  return title;
}

// Appends the bar's entries in order. n is the position to insert after and n + 1 the number the
// new item gets, so the first entry goes in after 0 as item 1. Separators are counted as well,
// which keeps the recorded numbers equal to the positions in the menu.
void fill_menu_from_bar(TbxMenuHandle menu, const CommandBarData& bar) {
  int16_t n = 0;
  for (const std::string& guid : bar.items) {
    const std::wstring title = title_of(guid);
    const int16_t item = static_cast<int16_t>(n + 1);
    if (guid == kSeparatorItem) {
      tbx_insert_menu_item(menu, kSeparatorText, n);
    } else {
      tbx_insert_literal_menu_item(menu, title.c_str(), n);
    }
    // One separator name serves many lines, so no single position could be recorded for it.
    if (guid != kSeparatorItem) menu_item_ref_by_name(guid).item = item;
    if (ItemData* data = find_item_data_by_name(guid)) {
      const uint32_t tag = item_data_tag(data);
      tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
      if (data->flyout_bar_ref.empty()) show_shortcut(menu, item, data);
      if (!data->flyout_bar_ref.empty()) {
        const int16_t id = next_menu_id();
        TbxMenuHandle sub = new_bar_menu(id, title);
        tbx_set_menu_item_command(menu, item, kTbxSubmenuCommand);
        // An item that opens a sub-menu holds that menu's id in its mark, which ties the two
        // together; such an item is given no shortcut.
        tbx_set_menu_item_mark(menu, item, id);
        if (const CommandBarData* flyout = find_command_bar_by_name(data->flyout_bar_ref); flyout && sub) {
          // The sub-menu is filled before it is installed. Its id cannot go to a menu nested in
          // it, because the counter has already moved on. The recursion ends at bars without
          // flyouts, so flyout references must not form a circle.
          fill_menu_from_bar(sub, *flyout);
          tbx_install_menu(sub, -1);
          set_menu_item_ref_menu(guid, sub);
        }
      }
    }
    ++n;
  }
}

void build_item_menu(const std::string& guid, bool in_bar, bool build_only) {
  // The id is drawn before the entry is known to have a flyout, so an entry that builds nothing
  // still uses one up: if the first of two entries has no flyout, the second one's menu gets 101
  // instead of 100, reserved ids aside.
  const int16_t id = next_menu_id();
  const std::wstring title = title_of(guid);
  const ItemData* data = find_item_data_by_name(guid);
  const CommandBarData* flyout = data && !data->flyout_bar_ref.empty() ? find_command_bar_by_name(data->flyout_bar_ref)
                                                                       : nullptr;
  if (!flyout) return;
  TbxMenuHandle menu = new_bar_menu(id, title);
  if (!menu) return;
  fill_menu_from_bar(menu, *flyout);
  // With build_only the menu is still recorded below, and install_command_bar_menus can put it in
  // the menu bar later.
  if (!build_only) tbx_install_menu(menu, in_bar ? 0 : -1);
  set_menu_item_ref_menu(guid, menu);
}

}  // namespace

void build_bar_menus(const std::string& bar_name, bool in_bar, bool build_only) {
  const CommandBarData* bar = find_command_bar_by_name(bar_name);
  if (!bar) return;
  for (const std::string& guid : bar->items) build_item_menu(guid, in_bar, build_only);
}

void install_command_bar_menus(const std::string& bar_name) {
  const CommandBarData* bar = find_command_bar_by_name(bar_name);
  if (!bar) return;
  for (const std::string& guid : bar->items)
    if (TbxMenuHandle menu = menu_item_ref_by_name(guid).menu) tbx_install_menu(menu, 0);
}

void uninstall_command_bar_menus(const std::string& bar_name) {
  const CommandBarData* bar = find_command_bar_by_name(bar_name);
  if (!bar) return;
  for (const std::string& guid : bar->items) {
    const MenuItemRef& ref = menu_item_ref_by_name(guid);
    // Only taken out of the menu list: the handle stays recorded and allocated, ready to be
    // installed again.
    if (ref.menu) tbx_uninstall_menu(ref.menuId);
  }
}

void set_bar_menus_enabled(const std::string& bar_name, bool enable) {
  const CommandBarData* bar = find_command_bar_by_name(bar_name);
  if (!bar) return;
  for (const std::string& guid : bar->items) {
    TbxMenuHandle menu = menu_item_ref_by_name(guid).menu;
    if (!menu) continue;
    // Item number 0 addresses the menu as a whole instead of one of its items.
    if (enable)
      tbx_enable_menu_item(menu, 0);
    else
      tbx_disable_menu_item(menu, 0);
  }
}

void grey_submenu_item_when_empty(const std::string& parent_guid, const std::string& guid) {
  TbxMenuHandle parent = menu_item_ref_by_name(parent_guid).menu;
  const MenuItemRef& ref = menu_item_ref_by_name(guid);
  // A position below 1 means none was recorded. It must not go further, since item 0 would enable
  // or grey the entire parent menu.
  if (!parent || !ref.menu || ref.item < 1) return;
  if (tbx_count_menu_items(ref.menu) > 0)
    tbx_enable_menu_item(parent, ref.item);
  else
    tbx_disable_menu_item(parent, ref.item);
}

void keep_program_menu(TbxMenuHandle menu) {
  if (menu) built_menus().push_back(menu);
}

void free_program_menu(TbxMenuHandle menu) {
  if (!menu) return;
  // Leaves the list before it is freed, so release_bar_menus does not free the same handle a
  // second time.
  std::erase(built_menus(), menu);
  tbx_free_menu(menu);
}

void restart_menu_ids() { menu_id_counter() = kFirstMenuId; }

void release_bar_menus() {
  for (TbxMenuHandle menu : built_menus()) tbx_free_menu(menu);
  built_menus().clear();
  // The references still hold the handles just freed, so they are cleared along with the list.
  clear_menu_item_refs();
}

void append_command_items(TbxMenuHandle menu, std::span<const char* const> commands) {
  if (!menu) return;
  for (const char* guid : commands) {
    // Comparing through std::string tests the characters; two const char* would be compared by
    // address.
    if (guid == std::string(kSeparatorItem)) {
      tbx_append_menu_item(menu, kSeparatorText);
      continue;
    }
    ItemData* data = find_item_data_by_name(guid);
    if (!data) continue;
    // Inserting after the last item appends: a menu of 3 items takes the new one after 3, and it
    // becomes item 4.
    const int16_t before = tbx_count_menu_items(menu);
    tbx_insert_literal_menu_item(menu, title_of(guid).c_str(), before);
    const auto item = static_cast<int16_t>(before + 1);
    const uint32_t tag = item_data_tag(data);
    tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
    show_shortcut(menu, item, data);
  }
}

const ItemData* command_of_menu_item(TbxMenuHandle menu, int16_t item) {
  uint32_t tag = 0, size = 0;
  // Data of any other size than a tag's is refused, so that tag is read only when it was filled
  // completely.
  if (!menu || tbx_get_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &size, &tag) != 0 ||
      size != sizeof tag)
    return nullptr;
  return item_data_from_tag(tag);
}

void refresh_command_items(TbxMenuHandle menu) {
  const int16_t items = tbx_count_menu_items(menu);
  for (int16_t item = 1; item <= items; ++item) {
    const ItemData* data = command_of_menu_item(menu, item);
    // Items that carry no command record keep the state they have.
    if (!data) continue;
    if (is_named_command_enabled(data->guid))
      tbx_enable_menu_item(menu, item);
    else
      tbx_disable_menu_item(menu, item);
  }
}

bool run_command_item(TbxMenuHandle menu, int16_t menu_id, int16_t item, int16_t modifiers) {
  const ItemData* data = command_of_menu_item(menu, item);
  if (!data) return false;
  CommandInvocation invocation = performed_invocation(menu_id, item, modifiers);
  run_command_by_name(data->guid, &invocation);
  return true;
}
