/*
 * Finds commands by number or name in a static table and runs their actions through a guard that
 * can refuse. A run by name also checks whether the command is enabled: the command's update
 * procedure is pointed at a one-item probe menu, and the state it leaves on that item is the
 * answer. The same table serves the name and number lookups, and the remaining functions set the
 * state and shortcut display of menu items.
 */
#include "commands/command_table.h"

#include "app/frame/crash_recovery.h"
#include "app/text/ui_texts.h"
#include "commands/CommandBarManager.h"
#include "commands/actions/command_actions.h"
#include "commands/menu_state.h"
#include "commands/menu_state_flags.h"
#include "commands/shortcut_keys.h"
#include "commands/update_procedures.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "windows/clone_commands.h"
#include "windows/photo_organiser.h"

const CommandTableRow command_table[kCommandTableRowCount] = {
#include "commands/CommandTableRows.inc"
};

namespace {

const unsigned char kBlankText[] = "\x01 ";

TbxMenuHandle& probe_menu_slot() {
  static TbxMenuHandle menu = nullptr;
  return menu;
}

// Returns the probe menu, made on first use with a single blank item for the update procedures to
// act on. If it cannot be made the result is null, and the next call tries again.
TbxMenuHandle make_probe_menu() {
  TbxMenuHandle& menu = probe_menu_slot();
  if (!menu) {
    menu = tbx_create_menu(kCommandProbeMenuId, kBlankText);
    if (menu) {
      tbx_install_menu(menu, -1);
      tbx_append_menu_item(menu, kBlankText);
    }
  } else if (tbx_find_menu(kCommandProbeMenuId) != menu) {
    // Starting the menu list afresh takes the probe out with every other menu. The update
    // procedures reach the probe by its id, so out of the list they would set nothing and the
    // check would answer what the command asked before had left on it.
    tbx_install_menu(menu, -1);
  }
  return menu;
}

// One guarded run of an action: the nesting count raised, the guard asked with the number, the
// action only when the guard lets it proceed; the count falls again on every way out.
bool run_guarded(const CommandTableRow& row, int32_t guard_number, CommandInvocation* invocation) {
  GuardedToolOperation operation(guard_number);
  if (!operation.may_proceed()) return false;
  row.action(invocation);
  return true;
}

}  // namespace

CommandTable::CommandTable(std::span<const CommandTableRow> rows) : rows_(rows) {
  // The map holds pointers to the rows, not copies, so the rows must stay in place for as long as
  // the table is used.
  for (const CommandTableRow& row : rows_) name_map_.emplace(row.name, &row);
}

const CommandTableRow* CommandTable::find_number(int32_t number) const {
  // A linear search in table order: should two rows share a number, the first one answers.
  for (const CommandTableRow& row : rows_)
    if (row.number == number) return &row;
  return nullptr;
}

const CommandTableRow* CommandTable::find_name(const std::string& name) const {
  auto found = name_map_.find(name);
  return found == name_map_.end() ? nullptr : found->second;
}

void CommandTable::run_by_number(int32_t number, CommandInvocation* invocation) const {
  const CommandTableRow* row = find_number(number);
  if (!row) return;
  // Logged only once the row is found, unlike a run by name, and the action then runs without the
  // enabled check.
  log_command(row->name, kCommandLogKind, "");
  run_guarded(*row, number, invocation);
}

void CommandTable::run_by_name(const std::string& name, CommandInvocation* invocation) const {
  // The log entry comes before the lookup, so a name that is unknown or whose command is disabled
  // is logged although nothing runs.
  log_command(name.c_str(), kCommandLogKind, "");
  if (const CommandTableRow* row = find_name(name)) run_row_unlogged(*row, invocation);
}

bool CommandTable::run_row_unlogged(const CommandTableRow& row, CommandInvocation* invocation) const {
  // The enabled check is skipped while picking_menu_command() is true; the guard in run_guarded
  // still applies.
  if (!picking_menu_command() && !is_command_enabled(&row)) return false;
  return run_guarded(row, row.number, invocation);
}

const CommandTable& program_command_table() {
  static const CommandTable table{std::span<const CommandTableRow>(command_table)};
  return table;
}

const CommandNameMap& command_name_map() { return program_command_table().name_map(); }

void run_command_by_number(int32_t number, CommandInvocation* invocation) {
  program_command_table().run_by_number(number, invocation);
}

void run_command_by_name(const std::string& name, CommandInvocation* invocation) {
  program_command_table().run_by_name(name, invocation);
}

bool is_command_enabled(const CommandTableRow* row) {
  // Fetched ahead of the early returns, so even a call with a null row makes the probe or puts it
  // back into the menu list.
  TbxMenuHandle probe = make_probe_menu();
  if (!row) return true;
  const ItemData* data = find_item_data_by_name(row->name);
  // A command without an item record or an update procedure has nothing that could disable it, so
  // it counts as enabled.
  if (!data || !row->update) return true;
  MenuItemUpdateRecord record;
  // default_update_menu_item does nothing for a record whose enabled is 0, so the question has to
  // be asked with 1 for the probe item to be set.
  record.enabled = 1;
  record.menu_id = kCommandProbeMenuId;
  record.item = 1;
  record.item_data = data;
  row->update(&record);
  return probe && tbx_is_menu_item_enabled(probe, 1);
}

bool is_named_command_enabled(const std::string& name) {
  const CommandTableRow* row = program_command_table().find_name(name);
  // Unknown names count as enabled. Answering here also avoids touching the probe menu.
  if (!row || !row->update) return true;
  return is_command_enabled(row);
}

void update_menu_item_by_command(const MenuItemUpdateRecord* record) {
  if (!record || !record->item_data) return;
  const CommandTableRow* row = program_command_table().find_name(record->item_data->guid);
  if (!row || !row->update) return;
  row->update(record);
}

std::string command_name_of_number(int32_t number) {
  const CommandTableRow* row = program_command_table().find_number(number);
  return row ? std::string(row->name) : std::string();
}

int32_t command_number_of_name(const std::string& name) {
  const CommandTableRow* row = program_command_table().find_name(name);
  // 0 stands for a name the table does not have.
  return row ? row->number : 0;
}

CommandAction command_action_of_name(const std::string& name) {
  const CommandTableRow* row = program_command_table().find_name(name);
  return row ? row->action : nullptr;
}

bool look_up_ui_text_without_ampersand(const char* key, std::wstring& text) {
  const bool found = look_up_ui_text(key, text);
  if (found) {
    // Only the first ampersand goes: "&File" becomes "File", and "Save && Close" becomes "Save &
    // Close".
    const size_t at = text.find(L'&');
    if (at != std::wstring::npos) text.erase(at, 1);
  }
  return found;
}

void show_menu_item_shortcut(TbxMenuHandle menu, int16_t item, const ItemData* item_data) {
  if (!menu || !item_data) return;
  const uint32_t key_word = shortcut_key_for_item(item_data);
  unsigned char key_text[256] = {};
  menu_key_text(key_word, key_text);
  if (key_word) {
    uint8_t marks = 0;
    if (key_word & kKeyWordShift) marks |= kTbxMenuShiftModifier;
    if (key_word & kKeyWordOption) marks |= kTbxMenuOptionModifier;
    if (key_word & kKeyWordControl) marks |= kTbxMenuControlModifier;
    // The command key is implied in these marks and its absence is what gets flagged. Shift with
    // command sets the shift mark alone, while shift without command sets the shift and no-command
    // marks.
    if (!(key_word & kKeyWordCommand)) marks |= kTbxMenuNoCommandModifier;
    tbx_set_menu_item_modifiers(menu, item, marks);
    tbx_set_menu_item_key_text(menu, item, key_text);
  } else {
    tbx_set_menu_item_key_text(menu, item, key_text);
    // Without a shortcut the command key is cleared too, so that one set earlier no longer belongs
    // to the item.
    tbx_set_menu_item_command_key(menu, item, 0);
  }
}

void default_update_menu_item(const MenuItemUpdateRecord* record) {
  if (!record) return;
  TbxMenuHandle menu = tbx_find_menu(record->menu_id);
  // A record with enabled 0 leaves the item exactly as it is; it does not disable it.
  if (!record->enabled || !menu) return;
  // Without an item record there is no shortcut to show; the enabled state still follows.
  show_menu_item_shortcut(menu, record->item, record->item_data);
  // While the main menus are disabled, an item stays disabled even though its record asks for it
  // to be enabled.
  if (main_menus_disabled())
    tbx_disable_menu_item(menu, record->item);
  else
    tbx_enable_menu_item(menu, record->item);
}

TbxMenuHandle command_probe_menu() { return probe_menu_slot(); }

void release_command_probe_menu() {
  TbxMenuHandle& menu = probe_menu_slot();
  if (!menu) return;
  // Taken out of the menu list before being freed, so the list never holds a dead handle. menu
  // refers to the static slot, so setting it to null lets make_probe_menu build a new probe later.
  tbx_uninstall_menu(kCommandProbeMenuId);
  tbx_free_menu(menu);
  menu = nullptr;
}
