/*
 * Holds the menu items, bars and shortcut tables read from the description, and gives each item
 * record a lasting number. Registration appends to the manager's lists, and lookups scan them in
 * that order. A shortcut table must be made current before bindings are added. Clear empties the
 * manager for a reload, but the separate registry of numbers survives it, so tags held by built
 * menus keep their meaning.
 */
#include "commands/CommandBarManager.h"
#include "commands/shortcut_keys.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <utility>

#include "tbx_menu.h"

void CommandBarManager::AddShortcutTable(const std::string& name) {
  shortcut_tables[name] = ShortcutTable{};
  current_name_ = name;
  has_current_ = true;
}

void CommandBarManager::AddShortcut(uint32_t key_word, const std::string& guid) {
  if (!has_current_) return;
  // emplace leaves an existing key alone, so the first binding of a key word wins.
  shortcut_tables[current_name_].emplace(key_word, guid);
}

int CommandBarManager::SelectShortcutTable(const std::string& name) {
  has_current_ = shortcut_tables.count(name) != 0;
  current_name_ = has_current_ ? name : std::string();
  return has_current_ ? ApplyShortcutTable() : 0;
}

int CommandBarManager::ApplyShortcutTable() {
  // The reset comes first so that characters from the previous table do not linger; with no
  // current table, the reset is all that happens.
  tbx_reset_menu_key_chars();
  if (const ShortcutTable* table = CurrentShortcutTable()) {
    // Both modifiers are required. The key word 0x09000061 carries command, option and 'a', and
    // marks 'A'; 0x01000061 lacks option and is skipped.
    for (const auto& [key_word, guid] : *table)
      if ((key_word & kShortcutCommand) && (key_word & kShortcutOption))
        tbx_set_menu_key_char(static_cast<int16_t>(std::toupper(static_cast<int>(key_word & 0xFF))), 1);
  }
  return 1;
}

void CommandBarManager::Clear() {
  items.clear();
  // Menus and update records point at the items, so those stay; nothing keeps a bar past the
  // call that looked it up, and a reload at every workspace switch would otherwise keep them all.
  std::sort(command_bars.begin(), command_bars.end());
  // A bar registered twice would otherwise be deleted twice. unique drops only neighbouring
  // duplicates, hence the sort before it.
  command_bars.erase(std::unique(command_bars.begin(), command_bars.end()), command_bars.end());
  for (CommandBarData* bar : command_bars) delete bar;
  command_bars.clear();
  shortcut_tables.clear();
  current_name_.clear();
  has_current_ = false;
}

// Looks the table up by name on each call, so no pointer to a table is kept that replacing or
// clearing could leave stale.
const ShortcutTable* CommandBarManager::CurrentShortcutTable() const {
  if (!has_current_) return nullptr;
  auto found = shortcut_tables.find(current_name_);
  return found == shortcut_tables.end() ? nullptr : &found->second;
}

ShortcutTable* CommandBarManager::CurrentShortcutTable() {
  // as_const picks the const overload; without it this function would call itself.
  return const_cast<ShortcutTable*>(std::as_const(*this).CurrentShortcutTable());
}

CommandBarManager& command_bar_manager() {
  // The initializer runs once, so the virtual key names are filled on first use only. The manager
  // is not destroyed at exit.
  static CommandBarManager* manager = [] {
    auto* created = new CommandBarManager;
    fill_virtual_key_names();
    return created;
  }();
  return *manager;
}

namespace {

// Every record ever registered, in order, across reloads: a built menu's item keeps its
// record's place here, which a reload must not give to another record.
struct ItemDataRegistry {
  // A record with tag n sits at index n - 1, so entries must not be removed or reordered.
  std::vector<ItemData*> records;
  std::unordered_map<const ItemData*, uint32_t> tags;
};

ItemDataRegistry& item_data_registry() {
  static ItemDataRegistry* registry = new ItemDataRegistry;
  return *registry;
}

}  // namespace

void register_item_data(ItemData* item) {
  if (!item) return;
  command_bar_manager().items.push_back(item);
  ItemDataRegistry& registry = item_data_registry();
  // A record registered again after Clear rejoins the item list but keeps its first tag.
  if (registry.tags.count(item)) return;
  registry.records.push_back(item);
  // The size is taken after the push, so tags start at 1 and 0 stays free to mean no record.
  registry.tags.emplace(item, static_cast<uint32_t>(registry.records.size()));
}

void register_command_bar(CommandBarData* bar) {
  if (bar) command_bar_manager().command_bars.push_back(bar);
}

ItemData* find_item_data_by_name(const std::string& name) {
  for (ItemData* item : command_bar_manager().items)
    if (item->guid == name) return item;
  return nullptr;
}

CommandBarData* find_command_bar_by_name(const std::string& name) {
  for (CommandBarData* bar : command_bar_manager().command_bars)
    if (bar->guid == name) return bar;
  return nullptr;
}

uint32_t shortcut_key_for_item(const ItemData* item) { return command_bar_manager().ShortcutKeyForItem(item); }

uint32_t item_data_tag(const ItemData* item) {
  const auto& tags = item_data_registry().tags;
  auto found = tags.find(item);
  return found == tags.end() ? 0 : found->second;
}

ItemData* item_data_from_tag(uint32_t tag) {
  const std::vector<ItemData*>& records = item_data_registry().records;
  // Tag 3 gives records[2]; 0 or a tag past the end gives null.
  return tag >= 1 && tag <= records.size() ? records[tag - 1] : nullptr;
}
