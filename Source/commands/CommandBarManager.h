// The program-wide store of the menu description: the menu items, the command bars that menus
// are built from, and the named shortcut key tables with the current one. It is created empty on
// first use and filled as the description is read. Interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "commands/CommandBarData.h"
#include "commands/CommandTableRow.h"
#include "commands/ItemData.h"
#include "tbx_basics.h"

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
  // Binds the key word, replacing an earlier binding of it.
  void SetShortcut(uint32_t key_word, const std::string& guid);
  // The number of bindings removed (0 or 1).
  int RemoveShortcut(uint32_t key_word);
  // The bound item, else one empty string shared by the whole run.
  const std::string& ItemForShortcut(uint32_t key_word) const;
  // The action of the command the key word is bound to; null when unbound or no command.
  CommandAction ActionForShortcut(uint32_t key_word) const;
  uint32_t ShortcutKeyForItem(const ItemData* item) const;

  // The stored shortcut sets of the settings resource file (the contents manager's preference
  // file): 'SCKD' 1 the factory set, 'SCKT' the user's sets, 'SCKS' 1 the selected set's id.
  // Each call makes that file current and selects the previous one again.
  void LoadFactoryShortcuts();
  // A set that is not stored leaves the table as it is.
  void LoadShortcutSet(int16_t set_id);
  void LoadCurrentShortcutSet();
  // The current table written into 'SCKT' of that id under its old name; an empty table
  // writes nothing.
  void SaveShortcutSet(int16_t set_id);
  // The current table replaced by the file's bindings, stored as a new set under the name; the
  // new set's id, -1 when the file cannot be read (the table then stays).
  int16_t ImportShortcutSet(const char* path, const unsigned char* set_name);
  // The current table as a shortcut set file; nothing when the file cannot be written.
  void ExportShortcutSet(const char* path) const;
  // The current table as 68-byte shortcut records in ascending key word; null when empty.
  TbxHandle BuildShortcutResource() const;
  // Destroys every table; no table is current afterwards.
  void DeleteShortcutTables();
  // Forgets every item, bar and table. The item records stay allocated (built menus point at
  // them); the bars are freed.
  void Clear();
  // The current table; null when there is none.
  const ShortcutTable* CurrentShortcutTable() const;
  ShortcutTable* CurrentShortcutTable();
  const std::string& CurrentShortcutTableName() const { return current_name_; }

  std::vector<ItemData*> items;
  std::vector<CommandBarData*> command_bars;

 private:
  std::map<std::string, ShortcutTable> shortcut_tables;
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

// The current table's operations on the program's manager. A null guid binds nothing.
void add_shortcut(uint32_t key_word, const char* guid);
void set_shortcut(uint32_t key_word, const std::string& guid);
int remove_shortcut(uint32_t key_word);
const std::string& shortcut_item(uint32_t key_word);
CommandAction shortcut_action(uint32_t key_word);
// The menu-item number of the named command (7777 for a command without one, 0 for a name no
// command has).
int32_t command_menu_item(const std::string& guid);
// After the description files were read: the factory set written from the current table (and
// the first user set made from it when there is none), then the selected set loaded.
void synchronise_shortcut_resources();
// Writes the settings resource file, then flushes the volume of the user's content folder.
void flush_shortcut_settings(int16_t file);

// One stored binding: the item's name, NUL-terminated, and its key word in the last 4 bytes.
constexpr size_t kShortcutRecordBytes = 68;
constexpr size_t kShortcutRecordNameBytes = 64;
struct ShortcutRecord {
  char guid[kShortcutRecordNameBytes];
  uint32_t key_word;  // the machine's byte order
};
static_assert(sizeof(ShortcutRecord) == kShortcutRecordBytes, "the stored record is 68 bytes");
constexpr uint32_t kFactoryShortcutsType = 0x53434B44;  // 'SCKD'
constexpr uint32_t kShortcutSetType = 0x53434B54;       // 'SCKT'
constexpr uint32_t kCurrentShortcutSetType = 0x53434B53;  // 'SCKS'

