// The command table: every command of the program as one row, found by its number or its name,
// run with the crash-recovery log entry and the tool-suspension guard, and asked whether it may
// run now through its menu-item update procedure. Interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "commands/CommandInvocation.h"
#include "commands/CommandTableRow.h"
#include "commands/MenuItemUpdateRecord.h"
#include "tbx_menu.h"

struct ItemData;

constexpr size_t kCommandTableRowCount = 551;
// The hidden menu whose one item takes the state an update procedure computes for the enable
// check.
constexpr int16_t kCommandProbeMenuId = 4565;
// The crash-recovery log's kind for commands.
constexpr int32_t kCommandLogKind = 3;

// The rows in their fixed order: a search by number takes the first row that has it.
extern const CommandTableRow command_table[kCommandTableRowCount];

// Names (compared byte by byte, case-sensitive) to rows; the first row of a name wins.
using CommandNameMap = std::map<std::string, const CommandTableRow*>;

// A table of rows with its name map. The program's table is command_table; tests build small
// ones over rows of their own.
class CommandTable {
 public:
  explicit CommandTable(std::span<const CommandTableRow> rows);

  const CommandTableRow* find_number(int32_t number) const;
  const CommandTableRow* find_name(const std::string& name) const;
  const CommandNameMap& name_map() const { return name_map_; }
  std::span<const CommandTableRow> rows() const { return rows_; }

  // Logged when found; no enable check; the guard is asked with the number asked for.
  void run_by_number(int32_t number, CommandInvocation* invocation) const;
  // Logged before the look-up; the enable check unless a menu command is being picked; the
  // guard is asked with the row's own number.
  void run_by_name(const std::string& name, CommandInvocation* invocation) const;
  // run_by_name's check, guard and action for a row already found, for a caller that logged the
  // command itself with its own detail. False when the check or the guard kept it from running.
  bool run_row_unlogged(const CommandTableRow& row, CommandInvocation* invocation) const;

 private:
  std::span<const CommandTableRow> rows_;
  CommandNameMap name_map_;
};

// The program's table over command_table, built on first use.
const CommandTable& program_command_table();
const CommandNameMap& command_name_map();

void run_command_by_number(int32_t number, CommandInvocation* invocation);
void run_command_by_name(const std::string& name, CommandInvocation* invocation);
// The row's update procedure run against the probe menu: whether it leaves the item enabled.
// True for a row whose name has no item record or that has no update procedure.
bool is_command_enabled(const CommandTableRow* row);
// True also for a name the table does not hold.
bool is_named_command_enabled(const std::string& name);
// The update procedure of the command whose name the record's item record carries.
void update_menu_item_by_command(const MenuItemUpdateRecord* record);
// The first row's name, or empty.
std::string command_name_of_number(int32_t number);
// 0 (as "MenuColorSize|16_x_16_Pixels" has) or null for a name the table does not hold.
int32_t command_number_of_name(const std::string& name);
CommandAction command_action_of_name(const std::string& name);
// look_up_ui_text, and on success without the text's first '&'.
bool look_up_ui_text_without_ampersand(const char* key, std::wstring& text);

// Every update procedure starts here: the item's shortcut, and enabled unless the main menus are
// disabled. Nothing but the menu look-up while the record's update flag is clear.
void default_update_menu_item(const MenuItemUpdateRecord* record);
// The item's shortcut (modifier marks and key text), or no shortcut; the enabled state stays.
void show_menu_item_shortcut(TbxMenuHandle menu, int16_t item, const ItemData* item_data);

// Null until the first enable check made it; then kept for the rest of the run.
TbxMenuHandle command_probe_menu();
// At quit, with the other menus made for the run: uninstalls and frees the probe menu (an enable
// check after it makes a new one).
void release_command_probe_menu();
