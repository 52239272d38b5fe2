// The user's stored shortcut sets (the 'SCKT' resources of the settings file, 'SCKS' 1 naming the
// selected one) as the keyboard shortcut editor lists them in its set menu. Interface thread.
#pragma once

#include <array>
#include <cstdint>

#include "tbx_menu.h"

class TQZStringUTF8;

// Entry n (1 to 49) is the set id of item n of the set menu; 0 ends the list.
constexpr int kShortcutSetEntries = 50;
std::array<int16_t, kShortcutSetEntries>& shortcut_set_table();

// 'SCKS' 1 ("Current Set") rewritten with the id of the set menu's item.
void save_current_set_id(int16_t set_item);
// The set of the item removed from the file and from the menu, the selection back on item 1;
// item 1 (the first set) is never deleted, and a set no longer stored changes nothing.
void delete_shortcut_set(TbxMenuHandle set_menu, int16_t* set_item);
// Every stored set removed (a workspace switch starts from the factory set again).
void delete_all_shortcut_sets();

// The file dialogs around the set files ('CBKS'): a chosen file imported as a new set, the
// current table saved as a new file and imported from it, the current table exported. The first
// two give the new set's item in the set menu (appended, named like the file), -1 when the
// dialog was cancelled or the file could not be read.
int16_t import_shortcut_set_file(TbxMenuHandle set_menu);
int16_t save_shortcut_set_file_as_new_set(TbxMenuHandle set_menu);
void export_shortcut_set_file();
// A file to write chosen in the save dialog, starting in the set files' folder, with the prompt
// and default name of string list 298's items; false on Cancel.
bool choose_shortcut_file_to_write(int16_t prompt_item, int16_t name_item, uint32_t type, TQZStringUTF8& path);

