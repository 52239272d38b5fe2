#include "commands/CommandBarManager.h"

#include <cctype>

#include "tbx_menu.h"

void CommandBarManager::AddShortcutTable(const std::string& name) {
  shortcut_tables_[name] = ShortcutTable{};
  current_name_ = name;
  has_current_ = true;
}

void CommandBarManager::AddShortcut(uint32_t key_word, const std::string& guid) {
  if (!has_current_) return;
  shortcut_tables_[current_name_].emplace(key_word, guid);
}

int CommandBarManager::SelectShortcutTable(const std::string& name) {
  has_current_ = shortcut_tables_.count(name) != 0;
  current_name_ = has_current_ ? name : std::string();
  return has_current_ ? ApplyShortcutTable() : 0;
}

int CommandBarManager::ApplyShortcutTable() {
  tbx_reset_menu_key_chars();
  if (const ShortcutTable* table = CurrentShortcutTable()) {
    for (const auto& [key_word, guid] : *table)
      if ((key_word & kShortcutCommand) && (key_word & kShortcutOption))
        tbx_set_menu_key_char(static_cast<int16_t>(std::toupper(static_cast<int>(key_word & 0xFF))), 1);
  }
  return 1;
}

void CommandBarManager::Clear() {
  items.clear();
  command_bars.clear();
  shortcut_tables_.clear();
  current_name_.clear();
  has_current_ = false;
}

const ShortcutTable* CommandBarManager::CurrentShortcutTable() const {
  if (!has_current_) return nullptr;
  auto found = shortcut_tables_.find(current_name_);
  return found == shortcut_tables_.end() ? nullptr : &found->second;
}

CommandBarManager& command_bar_manager() {
  static CommandBarManager* manager = new CommandBarManager;
  return *manager;
}

void register_item_data(ItemData* item) {
  if (item) command_bar_manager().items.push_back(item);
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

uint32_t shortcut_key_for_item(const ItemData* item) {
  const ShortcutTable* table = command_bar_manager().CurrentShortcutTable();
  if (!item || !table) return 0;
  for (const auto& [key_word, guid] : *table)
    if (guid == item->guid) return key_word;
  return 0;
}

uint32_t item_data_tag(const ItemData* item) {
  const std::vector<ItemData*>& items = command_bar_manager().items;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == item) return static_cast<uint32_t>(i + 1);
  return 0;
}

ItemData* item_data_from_tag(uint32_t tag) {
  const std::vector<ItemData*>& items = command_bar_manager().items;
  return tag >= 1 && tag <= items.size() ? items[tag - 1] : nullptr;
}
