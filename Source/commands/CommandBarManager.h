// The program-wide store of the menu description: the menu items, the command bars that menus
// are built from, and the named shortcut key tables with the current one. It is created empty on
// first use and filled as the description is read. Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandBarData.h"
#include "commands/ItemData.h"

// The modifier bits of a key word; its low byte is the lower-case character (with the key code
// above it for keys without a printable character).
constexpr uint32_t kShortcutCommand = 0x01000000;
constexpr uint32_t kShortcutShift = 0x02000000;
constexpr uint32_t kShortcutOption = 0x08000000;
constexpr uint32_t kShortcutControl = 0x10000000;

// A key word (character, key and modifiers in 32 bits) to the item it runs, ascending.
using ShortcutTable = std::map<uint32_t, std::string>;

class CommandBarManager {
 public:
  // A new empty table under the name (replacing one of that name), made current.
  void AddShortcutTable(const std::string& name);
  // Binds the key word in the current table unless it is bound already.
  void AddShortcut(uint32_t key_word, const std::string& guid);
  // Makes the named table current and applies it; 0 (and no current table) for an unknown name.
  int SelectShortcutTable(const std::string& name);
  // Gives the Toolbox layer the menu-key characters of the bindings with command and option.
  int ApplyShortcutTable();
  // Forgets every item, bar and table (the records stay allocated: built menus point at them).
  void Clear();
  // The current table; null when there is none.
  const ShortcutTable* CurrentShortcutTable() const;
  const std::string& CurrentShortcutTableName() const { return current_name_; }

  std::vector<ItemData*> items;
  std::vector<CommandBarData*> command_bars;

 private:
  std::map<std::string, ShortcutTable> shortcut_tables_;
  std::string current_name_;
  bool has_current_ = false;
};

CommandBarManager& command_bar_manager();
// Appends a record read from the description; null does nothing. The manager keeps the record
// for the rest of the run.
void register_item_data(ItemData* item);
void register_command_bar(CommandBarData* bar);
// The first record of that name (compared byte for byte); null when none.
ItemData* find_item_data_by_name(const std::string& name);
CommandBarData* find_command_bar_by_name(const std::string& name);
// The smallest key word under which the current table holds the item; 0 when none.
uint32_t shortcut_key_for_item(const ItemData* item);
