/*
 * Files each filter under one of up to twenty submenus and keeps, beside each menu, a linked list
 * of entries in the same order as its items. All state sits in one FilterCategoryMenus object,
 * where slot 0 belongs to menu 80 and slot n to menu 80 + n. init_filter_category_menus should run
 * first, because filters filed before it find no menu in slot 0 and are merely listed.
 * add_filter_menu_item then places the filters one by one, attach_filter_category_menus links the
 * finished submenus into Effects, and reset_filter_category_menus frees everything and returns to
 * the starting state.
 */
#include "plugins/filter_category_menus.h"

#include <algorithm>
#include <new>

#include "Framework/Menu.h"
#include "commands/menu_table.h"
#include "tbx_memory.h"
#include "win32_strings.h"
#include "tbx_resource.h"

using Vantyr::Brisal::Framework::get_menu_item_text_unicode;
using Vantyr::Brisal::Framework::get_menu_title_unicode;
using Vantyr::Brisal::Framework::set_menu_item_text_unicode;

namespace {

// Legacy menu strings begin with a length byte, so the 2 counts the two characters after it. The
// text is a placeholder that set_menu_item_text_unicode replaces right after the item is inserted.
constexpr unsigned char kNewItemText[] = "\x02XX";
constexpr unsigned char kSeparatorText[] = "\x02(-";
constexpr uint32_t kSmallIconType = 0x5349434E;  // 'SICN'
constexpr int16_t kSmallIconBase = 256;

int16_t menu_id_of(TbxMenuHandle menu) { return menu ? reinterpret_cast<TbxMenuRecord*>(*menu)->menuID : 0; }

// A menu loaded from the resources has only its legacy title.
std::wstring menu_title(TbxMenuHandle menu) {
  // The menu must not be null, since the fallback dereferences it. The legacy title is a length
  // byte followed by that many characters.
  std::wstring title = get_menu_title_unicode(menu);
  if (!title.empty()) return title;
  const unsigned char* legacy = reinterpret_cast<TbxMenuRecord*>(*menu)->menuTitle;
  return plat::widen(std::string(reinterpret_cast<const char*>(legacy + 1), legacy[0]));
}

// Returns a slot index, not a menu identifier. An empty category, a full range or a failed menu
// creation gives 0, so the filter still lands in menu 80's slot. With highest_id at 82, a new
// title becomes menu 83 and the result is 3.
int choose_slot(const std::wstring& category) {
  if (category.empty()) return 0;
  FilterCategoryMenus& m = filter_category_menus();
  for (int16_t id = kFilterCategoryMenu + 1; id <= m.highest_id; ++id) {
    FilterCategorySlot& slot = m.slots[id - kFilterCategoryMenu];
    if (slot.menu && menu_title(slot.menu) == category) return id - kFilterCategoryMenu;
  }
  if (m.highest_id >= kFilterCategoryLastMenu) return 0;
  TbxMenuHandle menu = NewMenuUnicode(static_cast<int16_t>(m.highest_id + 1), category.c_str());
  if (!menu) return 0;
  // Raised after the menu exists, so a failed creation leaves no empty slot inside the searched
  // range.
  ++m.highest_id;
  FilterCategorySlot& slot = m.slots[m.highest_id - kFilterCategoryMenu];
  slot = FilterCategorySlot{};
  slot.menu = menu;
  // Its items are performed by the command each is bound to as it is inserted.
  add_menu_to_manager(menu);
  return m.highest_id - kFilterCategoryMenu;
}

// A separator title goes last; any other goes before the first item whose text differs from it.
int16_t insertion_position(const FilterCategorySlot& slot, const std::wstring& title) {
  // The result counts the items that stay in front. With Blur, Blur, Sharpen in the menu, another
  // Blur gets 2 and Emboss gets 0. Without a menu there are no texts to compare, so the entry goes
  // to the end of the list.
  const int16_t n = slot.menu ? tbx_count_menu_items(slot.menu) : slot.count;
  const bool separator = (!title.empty() && title[0] == L'-') || (title.size() > 1 && title[1] == L'-');
  if (separator || !slot.menu) return n;
  std::wstring text;
  for (int16_t position = 0; position < n; ++position) {
    get_menu_item_text_unicode(slot.menu, static_cast<int16_t>(position + 1), text);
    if (text != title) return position;
  }
  return n;
}

void insert_at(PluginItemList& list, PluginEntry* item, int16_t position) {
  PluginEntry* after = nullptr;
  // Walks to the entry that will precede the new one; null means the new entry becomes the first.
  // A position past the end stops at the last entry and appends.
  for (int16_t i = 0; i < position && (after ? after->next : list.first); ++i) after = after ? after->next : list.first;
  item->prev = after;
  item->next = after ? after->next : list.first;
  if (item->next)
    item->next->prev = item;
  else
    list.last = item;
  if (after)
    after->next = item;
  else
    list.first = item;
}

// The small icon a "^n" title asks for, detached from its file so that the item keeps it.
TbxHandle title_icon(const std::wstring& title) {
  // The digit selects the resource: "^3" looks for 256 + 3 = 259. Other titles give null.
  if (title.size() < 2 || title[0] != L'^' || title[1] < L'0' || title[1] > L'9') return nullptr;
  const int16_t file = tbx_selected_resource_file();
  tbx_select_resource_file(0);
  TbxHandle icon = tbx_find_resource_in_current_file(kSmallIconType, static_cast<int16_t>(kSmallIconBase + (title[1] - L'0')));
  if (icon) tbx_take_over_resource(icon);
  // The previously selected file is put back whether or not an icon was found, so later resource
  // lookups are unaffected.
  tbx_select_resource_file(file);
  return icon;
}

// The key field marks the item as a submenu parent, and the mark field then carries the submenu's
// identifier instead of a check mark.
void attach_submenu(TbxMenuHandle effects, int16_t item, int16_t submenu_id) {
  tbx_set_item_key(effects, item, kTbxSubmenuCommand);
  tbx_set_item_mark(effects, item, submenu_id);
}

}  // namespace

FilterCategoryMenus& filter_category_menus() {
  static FilterCategoryMenus menus;
  return menus;
}

void init_filter_category_menus(TbxMenuHandle effects) {
  FilterCategoryMenus& m = filter_category_menus();
  if (!effects) return;
  // Updated on every call with a menu, even when menu 80 is already loaded. With 5 items present
  // the value is 6, the place of the next item to be appended.
  m.effects_first_position = static_cast<int16_t>(tbx_count_menu_items(effects) + 1);
  FilterCategorySlot& slot = m.slots[0];
  if (slot.menu) return;
  slot = FilterCategorySlot{};
  slot.menu = tbx_load_menu(kFilterCategoryMenu);
  if (slot.menu) add_menu_to_manager(slot.menu);
}

void add_filter_menu_item(PluginEntry* item, const std::wstring& category) {
  item->menu_flag = 1;
  // Has to precede insertion_position, which compares the title with item texts that were set from
  // titles already changed this way.
  std::replace(item->title.begin(), item->title.end(), L'/', L':');
  FilterCategorySlot& slot = filter_category_menus().slots[choose_slot(category)];
  const int16_t position = insertion_position(slot, item->title);
  // Counted after the position is computed, because a slot without a menu uses the old count as
  // the end position.
  ++slot.count;
  insert_at(slot.list, item, position);
  if (!item->icon) item->icon = title_icon(item->title);
  if (!slot.menu) return;
  // Positions count from 0 and items from 1: position 2 inserts after item 2 and creates item 3.
  // The list, the text and the command binding must all use this same place.
  tbx_insert_menu_item(slot.menu, kNewItemText, position);
  set_menu_item_text_unicode(slot.menu, static_cast<uint16_t>(position + 1), item->title);
  insert_menu_item_name(menu_id_of(slot.menu), static_cast<int16_t>(position + 1), kFilterCommand);
}

void attach_filter_category_menus(TbxMenuHandle effects) {
  FilterCategoryMenus& m = filter_category_menus();
  for (int16_t id = kFilterCategoryMenu; id <= m.highest_id; ++id) {
    FilterCategorySlot& slot = m.slots[id - kFilterCategoryMenu];
    if (!slot.menu) continue;
    tbx_install_menu(slot.menu, -1);
    if (!effects) continue;
    const std::wstring title = menu_title(slot.menu);
    const int16_t n = tbx_count_menu_items(effects);
    if (id == kFilterCategoryMenu) {
      // Filters without a category get an item of their own; one that is already another
      // submenu's (a module category) keeps its submenu.
      if (!slot.list.first) continue;
      int16_t item = m.effects_first_position;
      if (item < 1 || item > n || tbx_get_menu_item_command(effects, item) == kTbxSubmenuCommand) {
        tbx_append_menu_item(effects, kNewItemText);
        item = tbx_count_menu_items(effects);
      }
      set_menu_item_text_unicode(effects, static_cast<uint16_t>(item), title);
      attach_submenu(effects, item, id);
      continue;
    }
    int16_t before = 0;
    std::wstring text;
    for (int16_t item = std::max<int16_t>(m.effects_first_position, 1); item <= n && !before; ++item) {
      get_menu_item_text_unicode(effects, item, text);
      if (text == title) before = item;
    }
    if (!m.separator_added) {
      tbx_append_menu_item(effects, kSeparatorText);
      m.separator_added = 1;
    }
    // Without a match the submenu goes after the last item, counted again because the separator
    // may just have been added. With 12 items, at is 13 and the insertion follows item 12.
    const int16_t at = before ? before : static_cast<int16_t>(tbx_count_menu_items(effects) + 1);
    tbx_insert_menu_item(effects, kNewItemText, static_cast<int16_t>(at - 1));
    // The items after it keep the commands they are performed by.
    if (before) insert_menu_item_name(menu_id_of(effects), at, "");
    set_menu_item_text_unicode(effects, static_cast<uint16_t>(at), title);
    attach_submenu(effects, at, id);
  }
}

PluginItemList* filter_category_list(int16_t menu_id) {
  // The upper bound is the highest menu made so far, so identifiers up to 99 that are not yet in
  // use also give null.
  if (menu_id < kFilterCategoryMenu || menu_id > filter_category_menus().highest_id) return nullptr;
  return &filter_category_menus().slots[menu_id - kFilterCategoryMenu].list;
}

void reset_filter_category_menus() {
  FilterCategoryMenus& m = filter_category_menus();
  for (FilterCategorySlot& slot : m.slots) {
    for (PluginEntry* e = slot.list.first; e;) {
      // The successor is read before the entry is deleted. Entries and their icons belong to the
      // list, so pointers to them held elsewhere end here.
      PluginEntry* next = e->next;
      if (e->icon) tbx_free_handle(e->icon);
      delete e;
      e = next;
    }
    if (slot.menu) {
      // The identifier is stored in the menu record, so it is read, and both registrations are
      // removed, before the menu is freed.
      const int16_t id = menu_id_of(slot.menu);
      tbx_uninstall_menu(id);
      remove_menu_from_manager(id);
      tbx_free_menu(slot.menu);
    }
    slot = FilterCategorySlot{};
  }
  m = FilterCategoryMenus{};
}
