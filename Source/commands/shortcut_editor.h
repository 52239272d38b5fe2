// The keyboard shortcut editor, page 3 of the Preferences: the commands of one command bar at a
// time in a two-column list (command, shortcut) whose sub-menus open below their items, a new
// shortcut given by pressing it, warnings for reserved and already used keys, and the stored
// shortcut sets to switch between. It edits the current shortcut table in place; a set keeps a
// copy of it only when the user leaves with OK, a page choice or a change of set.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "commands/CommandBarData.h"
#include "tbx_list_view.h"

constexpr int16_t kShortcutEditorTemplate = 228;
constexpr int16_t kShortcutBarMenu = 178;
constexpr int16_t kShortcutSetMenu = 184;

// The four bars the editor shows, numbered as in its bar pop-up.
constexpr int16_t kEditorMainBar = 1;
constexpr int16_t kEditorPaletteMenus = 2;
constexpr int16_t kEditorToolbox = 3;
constexpr int16_t kEditorOtherBar = 4;

// The list's two columns.
constexpr uint32_t kCommandColumn = fourcc("flvr");
constexpr uint32_t kShortcutColumn = fourcc("indx");

struct ShortcutEditorRow {
  std::string guid;
  bool is_container = false;  // the item has a sub-menu whose rows hang below it
  uint32_t parent = 0;        // the container row, 0 at the top level
  int16_t depth = 0;
  bool read_only = false;
  bool indented = false;
};

// Row id to row, numbered 1, 2, 3 ... in menu order.
using ShortcutRowMap = std::map<uint32_t, ShortcutEditorRow>;

// One half of the last change: the edited item, or the item that lost its key to it.
struct ShortcutChangeHalf {
  std::string guid;
  uint32_t row = 0;
  uint32_t key_given = 0;
  uint32_t key_taken = 0;
  int16_t bar = 0;
};

struct ShortcutChange {
  ShortcutChangeHalf edited;
  ShortcutChangeHalf displaced;  // in use only when its guid is not empty
};

// What the editor is doing with the key presses; lives for the whole run.
struct ShortcutEditingState {
  bool capturing = false;  // the next key press becomes the edited row's shortcut
  uint32_t edited_row = 0;
  bool pending = false;    // a key was pressed and shown but not yet accepted
  TbxText pending_text = nullptr;
};
ShortcutEditingState& shortcut_editing_state();

// The row map of a bar (1 to 4); bar 1's for any other number.
ShortcutRowMap& shortcut_bar_rows(int16_t bar);
// The map the list shows; bar 1's at start, kept between openings of the dialog.
ShortcutRowMap*& current_shortcut_rows();
// The number of the bar whose map is current.
int16_t current_shortcut_bar();

void fill_bar_rows(const std::string& bar_guid, ShortcutRowMap& map);
void add_item_row(const CommandBarData& bar, const std::string& item_guid, ShortcutRowMap& map);
void add_flyout_rows(const CommandBarData& flyout, ShortcutRowMap& map, int16_t depth);
// The first row of the item in bars 1, 3, 2 and 4, in that order, with its bar in *bar; 0 (and
// *bar unchanged) when no bar lists it.
uint32_t find_row_of_item(const std::string& item_guid, int16_t* bar);

void switch_list_to_bar(TbxControlHandle list, int16_t bar);
void add_top_level_rows(TbxControlHandle list, const ShortcutRowMap& map);
void refresh_all_rows(TbxControlHandle list, const ShortcutRowMap& map);
void reveal_row(TbxControlHandle list, uint32_t row, bool select);

// The list's callbacks.
int32_t row_data_callback(TbxControlHandle list, TbxListRowId row, uint32_t property, TbxListItemData* data, bool set);
bool row_compare_callback(TbxControlHandle list, TbxListRowId a, TbxListRowId b, uint32_t property);
void row_notification_callback(TbxControlHandle list, TbxListRowId row, int32_t message);

// The command column's text of a row: its menu text without the first '&', four spaces for each
// level (one more when the bar shows it indented), in the system character set.
std::string shortcut_row_display_name(const ShortcutEditorRow& row);

// Runs the dialog: 9 after OK, 10 after Cancel (or without its template), else the page chosen
// in the page pop-up.
int16_t run_customize_keys_dialog();

// Edits left on the way to another page of the preferences stay in the table, unstored, until
// the run of the preferences ends: OK on any page stores them into the set that was selected,
// Cancel on any page gives back the stored set.
void store_shortcut_edits_of_run();
void drop_shortcut_edits_of_run();

// The HTML listing of every bar's shortcuts, to a file the user chooses; written to path by the
// second form (nothing when it cannot be opened).
void export_shortcuts_html();
void write_shortcuts_html(const char* path);
