/*
 * Manages the stored shortcut sets, which are resources in the preference file, and the files they
 * are exchanged through. A table maps each item number of the set menu to a resource id, so adding
 * or deleting a set must change menu and table together. Reading and writing set files is left to
 * the command bar manager. Changes made directly to the preference file end with a flush.
 */
#include "commands/shortcut_sets.h"

#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/file_choosing.h"
#include "app/text/string_lists.h"
#include "app/files/resource_files.h"
#include "commands/CommandBarManager.h"
#include "commands/user_files_folder.h"
#include "content/contents_manager.h"
#include "files/file_paths.h"
#include "QZStringUTF8.h"
#include "tbx_file.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr uint32_t kShortcutSetFileType = 0x43424B53;  // 'CBKS'
constexpr int16_t kShortcutTextList = 298;
constexpr int16_t kImportPromptItem = 2, kExportPromptItem = 3, kSaveAsPromptItem = 38;
constexpr int16_t kSaveAsNameItem = 39, kExportNameItem = 40;

bool choose_file_to_write(int16_t prompt_item, int16_t name_item, uint32_t type, TQZStringUTF8& path,
                          FileLocation& chosen) {
  unsigned char prompt[256] = {}, name[256] = {};
  get_indexed_pstring(prompt, kShortcutTextList, prompt_item);
  get_indexed_pstring(name, kShortcutTextList, name_item);
  FolderRef folder = user_files_folder();
  // A cancelled dialog returns before the folder is remembered, so the last folder used stays as
  // it was.
  if (!choose_save_file_spec(&chosen, prompt, name, type, &folder)) return false;
  remember_user_files_folder(folder);
  return path_from_file_spec_converted(path, chosen);
}

bool choose_set_file_to_write(int16_t prompt_item, int16_t name_item, TQZStringUTF8& path, FileLocation& chosen) {
  return choose_file_to_write(prompt_item, name_item, kShortcutSetFileType, path, chosen);
}

// The set stored under id appended to the set menu and the set table; its item, or -1.
int16_t add_set_item(TbxMenuHandle set_menu, int16_t id, const unsigned char* name) {
  // The id comes straight from an import, where -1 means that no set was stored; menu and table
  // then stay untouched.
  if (id == -1) return -1;
  const int16_t count = set_menu ? tbx_count_menu_items(set_menu) : 0;
  const int16_t item = static_cast<int16_t>(count + 1);
  // The table is indexed by the item number itself, counted from 1, so the last usable item is one
  // less than its size.
  if (item > kShortcutSetEntries - 1) return -1;
  if (set_menu) tbx_append_literal_menu_item(set_menu, name);
  shortcut_set_table()[static_cast<size_t>(item)] = id;
  return item;
}

constexpr const unsigned char kCurrentSetName[] = "\x0B" "Current Set";
constexpr int kLastSetEntry = kShortcutSetEntries - 1;

}  // namespace

std::array<int16_t, kShortcutSetEntries>& shortcut_set_table() {
  static std::array<int16_t, kShortcutSetEntries> table{};
  return table;
}

void save_current_set_id(int16_t set_item) {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile || set_item < 1 || set_item > kLastSetEntry) return;
  // The resource calls below work on the current file, so the preference file has to stay selected
  // until the function ends.
  ResFileScope scope(file);
  // The old entry goes first, so that resource 1 of this type exists only once.
  detach_and_free_resource(tbx_find_resource_in_current_file(kCurrentShortcutSetType, 1));
  TbxHandle id = tbx_alloc_handle(sizeof(int16_t));
  if (!id) return;
  // The set's resource id is stored, not its item number, because item numbers shift when a set is
  // deleted.
  std::memcpy(*id, &shortcut_set_table()[static_cast<size_t>(set_item)], sizeof(int16_t));
  tbx_add_resource_to_file(id, kCurrentShortcutSetType, 1, kCurrentSetName);
  // Once added, the handle belongs to the resource file and is released as a resource; after a
  // failed add it is still an ordinary handle and must be freed as one.
  if (tbx_last_resource_result() == 0) {
    tbx_save_resource(id);
    tbx_release_resource_memory(id);
  } else {
    tbx_free_handle(id);
  }
  flush_shortcut_settings(file);
}

void delete_shortcut_set(TbxMenuHandle set_menu, int16_t* set_item) {
  // Item 1 can't be deleted, so there is always a set to fall back on when the selection is reset
  // to 1 below.
  if (!set_item || *set_item <= 1 || *set_item > kLastSetEntry) return;
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  auto& table = shortcut_set_table();
  const int item = *set_item;
  TbxHandle set = tbx_find_resource_in_current_file(kShortcutSetType, table[static_cast<size_t>(item)]);
  // Nothing has changed up to here, so a set that can't be found leaves menu, table and selection
  // as they were.
  if (!set) return;
  detach_and_free_resource(set);
  if (set_menu) tbx_delete_menu_item(set_menu, static_cast<int16_t>(item));
  *set_item = 1;
  // Later entries move down one place, as the menu's items do: with ids 10, 11 and 12 at items 1
  // to 3, deleting item 2 puts 12 at item 2. The loop uses the copy in item because the caller's
  // number is already 1.
  for (int n = item; n < kLastSetEntry; ++n) table[static_cast<size_t>(n)] = table[static_cast<size_t>(n + 1)];
  table[kLastSetEntry] = 0;
  flush_shortcut_settings(file);
}

// Answers the new set's menu item, or -1 when the user cancels, no path can be made, the import
// fails or the table is full. The set takes the chosen file's name.
int16_t import_shortcut_set_file(TbxMenuHandle set_menu) {
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, kShortcutTextList, kImportPromptItem);
  FolderRef folder = user_files_folder();
  FileLocation chosen;
  uint32_t type = 0;
  if (!choose_open_file_spec(&chosen, &type, prompt, 1, &kShortcutSetFileType, &folder)) return -1;
  remember_user_files_folder(folder);
  TQZStringUTF8 path;
  if (!path_from_file_spec(path, chosen)) return -1;
  const int16_t id = command_bar_manager().ImportShortcutSet(path.StrGet(), chosen.name);
  return add_set_item(set_menu, id, chosen.name);
}

int16_t save_shortcut_set_file_as_new_set(TbxMenuHandle set_menu) {
  TQZStringUTF8 path;
  FileLocation chosen;
  if (!choose_set_file_to_write(kSaveAsPromptItem, kSaveAsNameItem, path, chosen)) return -1;
  CommandBarManager& manager = command_bar_manager();
  // The export has to come first: the new set is made by reading back the file just written, which
  // also stays on disk.
  manager.ExportShortcutSet(path.StrGet());
  return add_set_item(set_menu, manager.ImportShortcutSet(path.StrGet(), chosen.name), chosen.name);
}

bool choose_shortcut_file_to_write(int16_t prompt_item, int16_t name_item, uint32_t type, TQZStringUTF8& path) {
  FileLocation chosen;
  return choose_file_to_write(prompt_item, name_item, type, path, chosen);
}

void export_shortcut_set_file() {
  TQZStringUTF8 path;
  FileLocation chosen;
  if (choose_set_file_to_write(kExportPromptItem, kExportNameItem, path, chosen))
    command_bar_manager().ExportShortcutSet(path.StrGet());
}

void delete_all_shortcut_sets() {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  // Counting down matters because removing a resource renumbers those after it; counting up from 1
  // with three sets would skip the second. The set table and menu are not changed here.
  for (int16_t index = tbx_count_current_file_resources(kShortcutSetType); index >= 1; --index)
    detach_and_free_resource(tbx_find_resource_by_index_in_current_file(kShortcutSetType, index));
  flush_shortcut_settings(file);
}
