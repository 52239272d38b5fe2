/*
 * Holds a fixed table of managed menus and owns the condition entries that tie menu items and
 * palette controls to conditions. Adding a menu fills a slot, splits its item texts into shown
 * text and name, and attaches each item by that name; by-name requests later find the condition
 * and walk its list back to items and controls. Item numbers index a slot's names directly, so a
 * filled names list has one element more than item_count. Entries hold raw slot pointers, so
 * remove_menu_from_manager drops a menu's entries before it frees the slot.
 */
#include "commands/menu_table.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

#include "app/frame/menu_bars.h"
#include "app/text/pstring_helpers.h"
#include "commands/CommandBarManager.h"
#include "commands/command_condition_map.h"
#include "commands/command_table.h"
#include "commands/menu_command_names.h"
#include "commands/menu_commands.h"
#include "commands/menu_state_flags.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_obj.h"
#include "plugins/plugin_commands.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "TbxMenuRecord.h"

namespace {

constexpr size_t kMenuItemNameCharacters = 63;

MenuSlot& slot_at(int index) {
  static MenuSlot table[kMenuTableSize];
  // The index is not checked; callers keep it from 0 to kMenuTableSize - 1.
  return table[index];
}

int16_t menu_id_of(TbxMenuHandle menu) {
  return menu && *menu ? reinterpret_cast<const TbxMenuRecord*>(*menu)->menuID : 0;
}

// Entries stay where they were made until their menu leaves the manager: lists only ever point
// at them.
std::deque<std::unique_ptr<MenuConditionEntry>>& entry_store() {
  // The deque holds pointers, so erasing one entry shifts only those pointers. The other entries
  // keep their addresses, which the condition lists rely on.
  static std::deque<std::unique_ptr<MenuConditionEntry>> store;
  return store;
}

void set_name(MenuItemName& slot_name, const unsigned char* text, size_t length) {
  // A longer name is cut, not refused: 70 characters are stored as the first 63 with a length byte
  // of 63. The text passed in starts after any length byte of its own.
  length = std::min(length, kMenuItemNameCharacters);
  slot_name.name[0] = static_cast<unsigned char>(length);
  std::memcpy(slot_name.name + 1, text, length);
  slot_name.value = 0;
}

// Takes the lowest slot with the id, whereas find_menu_slot takes the highest. The two differ only
// when several slots share an id.
MenuSlot* first_slot_of(int16_t menu_id) {
  for (int i = 0; i < kMenuTableSize; ++i)
    if (slot_at(i).menu_id == menu_id) return &slot_at(i);
  return nullptr;
}

MenuSlot* fill_free_slot(TbxMenuHandle menu, int16_t count) {
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuSlot& slot = slot_at(i);
    // An id of -1 marks a free slot. clear_menu_table and remove_menu_from_manager put it back.
    if (slot.menu_id != -1) continue;
    slot.menu_id = menu_id_of(menu);
    slot.menu = menu;
    slot.item_count = count;
    // The extra element is index 0, which no item uses, since items count from 1.
    slot.names.assign(static_cast<size_t>(count) + 1, MenuItemName{});
    return &slot;
  }
  return nullptr;
}

// Where the item text's separator stands: a single-byte '|' after the first character and
// before the last; 0 for none. The second byte of a double-byte character never counts.
int16_t separator_position(const unsigned char* text) {
  TbxCGrafPort* saved = tbx_current_port();
  // The screen port is current while the bytes are classified. The loop leaves by break rather
  // than return, so the caller's port is put back on every path.
  tbx_set_current_port(tbx_screen_port());
  int16_t found = 0;
  const int16_t length = text[0];
  // Stops before the last character, so a trailing '|' is part of the text and not a separator. In
  // "Cut|Edit_Cut" the result is 4.
  for (int16_t p = 1; p < length; ++p) {
    const int16_t type = tbx_char_byte_type(text + 1, static_cast<int16_t>(p - 1));
    if (type == -1) {
      // Steps over the second byte as well, which may have the same value as '|' without being
      // one.
      ++p;
      continue;
    }
    if (type == 0 && text[p] == '|') {
      found = p;
      break;
    }
  }
  tbx_set_current_port(saved);
  return found;
}

// The command key of an item performed by a command text: Command with Shift keeps the
// character as it is, Command alone upper-cases it.
void set_command_key_of(TbxMenuHandle menu, int16_t item, const std::string& command_text) {
  const int16_t number = menu_command_from_name(command_text.c_str());
  const ItemData* data = find_item_data_by_name(command_name_of_number(number));
  const uint32_t shortcut = data ? shortcut_key_for_item(data) : 0;
  if (!shortcut) return;
  // The high half holds the modifiers and the low byte the character. 0x01000073 has 0x100 alone
  // and sets 'S'; 0x03000073 also has 0x200 and sets 's'. Without 0x100 no key is set.
  const uint32_t modifiers = shortcut >> 16;
  const uint8_t character = static_cast<uint8_t>(shortcut & 0xFF);
  if ((modifiers & 0x100) && (modifiers & 0x200))
    tbx_set_menu_item_command_key(menu, item, character);
  else if (modifiers & 0x100)
    tbx_set_menu_item_command_key(menu, item, static_cast<int16_t>(std::toupper(character)));
}

void attach_item(MenuSlot* slot, int16_t item, const unsigned char* name) {
  apply_command_condition_map(kConditionMapAttach, slot, static_cast<uint16_t>(item), nullptr, name, nullptr);
}

bool names_match(const unsigned char* a, const unsigned char* b) { return pstring_equal(a, b); }

void enable_item(TbxMenuHandle menu, int16_t item, bool enable) {
  if (enable)
    tbx_enable_menu_item(menu, item);
  else
    tbx_disable_menu_item(menu, item);
}

}  // namespace

MenuSlot* menu_table() { return &slot_at(0); }

uint8_t& menu_bar_needs_redraw() { return menu_state_flags().menuBarDirty; }

void clear_menu_table() {
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuSlot& slot = slot_at(i);
    slot.menu_id = -1;
    slot.item_count = 0;
    slot.names.clear();
  }
}

void add_menu_to_manager(TbxMenuHandle menu) {
  if (!menu) return;
  const int16_t count = tbx_count_menu_items(menu);
  fill_free_slot(menu, count);
  for (int16_t i = 1; i <= count; ++i) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, i, text);
    MenuSlot* slot = first_slot_of(menu_id_of(menu));
    // With a full table there may be no slot, and the texts are still split below. The count is
    // checked because the slot is found by id alone and could hold fewer items than this menu.
    const bool named = slot && i <= slot->item_count && !slot->names.empty();
    const int16_t p = separator_position(text);
    if (p) {
      const size_t length = text[0];
      MenuItemName command;
      // For "Cut|Edit_Cut", p is 4 and the length 12: the name is the 8 characters from text + 5,
      // and the shown text is the first 3.
      set_name(command, text + p + 1, length - static_cast<size_t>(p));
      unsigned char shown[256] = {};
      shown[0] = static_cast<unsigned char>(p - 1);
      std::memcpy(shown + 1, text + 1, static_cast<size_t>(p - 1));
      tbx_set_menu_item_text(menu, i, shown);
      if (named) {
        slot->names[static_cast<size_t>(i)] = command;
        attach_item(slot, i, command.name);
      }
      // Reads the local copy, which still holds the full text although the menu item now shows
      // only the first part.
      set_command_key_of(menu, i, std::string(reinterpret_cast<const char*>(text + p + 1), length - static_cast<size_t>(p)));
    } else if (named) {
      set_name(slot->names[static_cast<size_t>(i)], text + 1, text[0]);
      attach_item(slot, i, slot->names[static_cast<size_t>(i)].name);
    }
  }
}

// Items that need a layer of the plug-in's own are disabled by entry B without a document and
// by entry A while more than one layer is selected; their plug-ins' flag 0x1 asks for more.
void add_effects_menu(TbxMenuHandle menu) {
  if (!menu) return;
  fill_free_slot(menu, tbx_count_menu_items(menu));
  MenuSlot* slot = nullptr;
  // Matches the handle as well as the id, so another menu that shares the id is not mistaken for
  // this one. When the table was full and the menu is not already in it, the search finds nothing
  // and the menu is left as it is.
  for (int i = 0; i < kMenuTableSize; ++i)
    if (slot_at(i).menu_id == menu_id_of(menu) && slot_at(i).menu == menu) slot = &slot_at(i);
  if (!slot) return;
  for (int16_t i = 1; i <= slot->item_count; ++i) {
    tbx_enable_menu_item(menu, i);
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, i, text);
    if (!slot->names.empty()) set_name(slot->names[static_cast<size_t>(i)], text + 1, text[0]);
    // The two entries differ only in their disable rule, 1 for a and 2 for b, so that one item can
    // react differently to different conditions.
    MenuConditionEntry* a = make_condition_entry(slot, i, 0, 1, nullptr);
    MenuConditionEntry* b = make_condition_entry(slot, i, 0, 2, nullptr);
    // If either allocation failed, the item joins no list and stays enabled; an entry that was
    // made remains owned by the store.
    if (!a || !b) continue;
    // Plug-in entries count from 0 and items from 1, so item 1 reads entry 0.
    if (plugin_entry_flags(static_cast<int16_t>(i - 1)) & kPluginNeedsLayer) {
      for (uint16_t n : {3, 27, 2}) add_condition_entry(n, b);
      for (uint16_t n : {17, 13, 33}) add_condition_entry(n, a);
    } else {
      add_condition_entry(2, b);
      for (uint16_t n : {13, 33}) add_condition_entry(n, a);
    }
  }
}

// The entries of a removed menu leave with it: the clone-source submenu is removed and added on
// every document change, and its entries would otherwise pile up for the rest of the run.
MenuSlot* remove_menu_from_manager(int16_t menu_id) {
  MenuSlot* slot = first_slot_of(menu_id);
  if (!slot) return nullptr;
  // The lists are cleaned first because the test reads e->menu; once the store has erased the
  // entries, these pointers would dangle. The emptied places stay null and are reused by
  // add_condition_entry.
  for (int16_t n = 0; n < kMenuConditionCount; ++n)
    for (MenuConditionEntry*& e : menu_condition_table()[n].slots)
      if (e && e->menu == slot) e = nullptr;
  std::erase_if(entry_store(), [slot](const std::unique_ptr<MenuConditionEntry>& e) { return e->menu == slot; });
  slot->names.clear();
  slot->menu_id = -1;
  slot->item_count = 0;
  return slot;
}

MenuSlot* find_menu_slot(int16_t menu_id) {
  MenuSlot* found = nullptr;
  for (int i = 0; i < kMenuTableSize; ++i)
    if (slot_at(i).menu_id == menu_id) found = &slot_at(i);
  return found;
}

void insert_menu_item_name(int16_t menu_id, int16_t item, const char* name) {
  unsigned char text[256] = {};
  const size_t length = name ? std::min<size_t>(std::strlen(name), 255) : 0;
  text[0] = static_cast<unsigned char>(length);
  if (length) std::memcpy(text + 1, name, length);
  MenuSlot* slot = first_slot_of(menu_id);
  if (!slot || item < 1) return;
  // Rebuilds a blank list when the slot has none, so that names again has item_count + 1 elements
  // before it grows.
  if (slot->names.empty()) slot->names.assign(static_cast<size_t>(slot->item_count) + 1, MenuItemName{});
  slot->names.emplace_back();
  ++slot->item_count;
  // Moves names up from the end so that none is overwritten before it is copied. Inserting at 2
  // into A, B, C gives A, new, B, C.
  for (int16_t k = slot->item_count; k > item && k >= 2; --k)
    slot->names[static_cast<size_t>(k)] = slot->names[static_cast<size_t>(k - 1)];
  if (item > slot->item_count) return;
  set_name(slot->names[static_cast<size_t>(item)], text + 1, length);
  attach_item(slot, item, slot->names[static_cast<size_t>(item)].name);
}

void remove_menu_item_name(int16_t menu_id, int16_t item) {
  MenuSlot* slot = first_slot_of(menu_id);
  if (!slot || slot->names.empty() || item < 1 || item > slot->item_count) return;
  // Closes the gap from the front: removing item 2 of A, B, C leaves A, C, and the resize below
  // drops the stale last element.
  for (int16_t k = item; k < slot->item_count; ++k)
    slot->names[static_cast<size_t>(k)] = slot->names[static_cast<size_t>(k + 1)];
  --slot->item_count;
  slot->names.resize(static_cast<size_t>(slot->item_count) + 1);
}

void perform_menu_slot_item(MenuSlot* slot, int16_t item, int16_t modifiers, palette_obj* context) {
  if (!slot || item < 1 || item > slot->item_count || slot->names.empty()) return;
  // Packs id and item the way handle_menu_selection unpacks them: menu 133 and item 2 give
  // 0x00850002. The casts to unsigned 16 bits keep a negative value from spilling into the other
  // half.
  const int32_t choice = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(slot->menu_id)) << 16 |
                                              static_cast<uint16_t>(item));
  if (custom_palette_capture_active() || picking_menu_command()) {
    // While a command is being picked, the choice is only recorded for whoever asked, and nothing
    // runs.
    captured_menu_selection() = choice;
    return;
  }
  perform_menu_command_by_text(slot->names[static_cast<size_t>(item)].name, context, choice, modifiers);
}

MenuConditionEntry* make_condition_entry(MenuSlot* menu, int16_t item, int16_t check_rule, int16_t disable_rule,
                                         palette_obj* control) {
  std::unique_ptr<MenuConditionEntry> entry(new (std::nothrow) MenuConditionEntry);
  if (!entry) return nullptr;
  entry->menu = menu;
  entry->item = item;
  entry->check_rule = check_rule;
  entry->disable_rule = disable_rule;
  entry->reserved = 0;
  entry->control = control;
  entry_store().push_back(std::move(entry));
  // The store keeps ownership and the caller gets a borrowed pointer. It stays valid until
  // remove_menu_from_manager erases the entries of that menu; entries made without a menu are not
  // touched by that.
  return entry_store().back().get();
}

void add_condition_entry(uint16_t condition, MenuConditionEntry* entry) {
  if (condition >= kMenuConditionCount || !entry) return;
  MenuConditionList& list = menu_condition_table()[condition];
  // An empty list starts with one place, because doubling a size of zero would never make room.
  if (list.slot_count == 0) {
    list.slots.assign(1, entry);
    list.slot_count = 1;
    return;
  }
  for (MenuConditionEntry*& e : list.slots)
    if (!e) {
      e = entry;
      return;
    }
  const size_t first_new = list.slots.size();
  // A full list of 4 grows to 8: the entry goes to index 4 and indexes 5 to 7 stay null, so code
  // that walks a list must skip nulls. slot_count is kept equal to the list's size.
  list.slots.resize(first_new * 2, nullptr);
  list.slot_count = static_cast<int16_t>(list.slots.size());
  list.slots[first_new] = entry;
}

void remove_condition_entry(int16_t condition, const MenuSlot* menu, int16_t item, const palette_obj* control) {
  if (condition < 0 || condition >= kMenuConditionCount) return;
  for (MenuConditionEntry*& e : menu_condition_table()[condition].slots)
    if (e && e->menu == menu && e->item == item && e->control == control) {
      // Only the list's pointer is cleared; the entry stays in the store and may still be in other
      // lists.
      e = nullptr;
      return;
    }
}

void set_menu_condition(int16_t condition, int32_t value) {
  // kNoRule means leave the condition alone. Any other nonzero value is passed on as 1.
  if (value == kNoRule) return;
  apply_menu_condition_value(condition, value != 0 ? 1 : 0);
}

void set_all_menus_enabled(uint8_t enable) {
  if (TbxMenuHandle application = application_menu()) tbx_enable_menu_item(application, 0);
  for (int i = 0; i < kMenuTableSize; ++i) {
    MenuSlot& slot = slot_at(i);
    if (!slot.menu) continue;
    enable_item(slot.menu, 0, enable);
    // Sets the items without regard to their conditions, so a later update_menu_state is needed to
    // bring back the state that the conditions call for.
    for (int16_t item = 1; item <= slot.item_count; ++item) enable_item(slot.menu, item, enable);
  }
  menu_bar_needs_redraw() = 1;
}

void set_menu_items_enabled_by_name(const unsigned char* name, TbxMenuHandle menu, uint8_t enable) {
  if (!name || !menu) return;
  MenuSlot* slot = find_menu_slot(menu_id_of(menu));
  if (!slot || slot->names.empty()) return;
  // Does not stop at the first match, so several items with the same name are all switched.
  for (int16_t item = 1; item <= slot->item_count; ++item)
    if (names_match(slot->names[static_cast<size_t>(item)].name, name)) enable_item(menu, item, enable);
}

void set_command_enabled_by_name(const unsigned char* name, uint8_t enable) {
  // Stays -1 when the look-up finds no condition for the name, and the range test below then ends
  // the call.
  int16_t condition = -1;
  apply_command_condition_map(kConditionMapLookUp, nullptr, 0, nullptr, name, &condition);
  if (condition < 0 || condition >= kMenuConditionCount) return;
  MenuConditionList& list = menu_condition_table()[condition];
  for (size_t i = 0; i < list.slots.size(); ++i) {
    MenuConditionEntry* e = list.slots[i];
    if (!e) continue;
    if (e->menu) {
      MenuSlot* slot = e->menu;
      // The names list can be shorter than when the entry was made, so the item number is checked
      // before it is used as an index. The name is compared too, since one condition can serve
      // items with different names.
      if (e->item >= 0 && static_cast<size_t>(e->item) < slot->names.size() &&
          names_match(slot->names[static_cast<size_t>(e->item)].name, name) && slot->menu)
        enable_item(slot->menu, e->item, enable);
    } else if (e->control) {
      unsigned char title[256] = {};
      palette_object_title(e->control, title);
      // A palette control has no stored name here, so its current title decides whether it is
      // meant.
      if (names_match(title, name)) e->control->SetEnabled(enable != 0, false);
    }
  }
}
