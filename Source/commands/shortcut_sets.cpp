#include "commands/shortcut_sets.h"

#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "commands/CommandBarManager.h"
#include "content/contents_manager.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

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
  ResFileScope scope(file);
  detach_and_free_resource(tbx_find_resource_in_current_file(kCurrentShortcutSetType, 1));
  TbxHandle id = tbx_alloc_handle(sizeof(int16_t));
  if (!id) return;
  std::memcpy(*id, &shortcut_set_table()[static_cast<size_t>(set_item)], sizeof(int16_t));
  tbx_add_resource_to_file(id, kCurrentShortcutSetType, 1, kCurrentSetName);
  if (tbx_last_resource_result() == 0) {
    tbx_save_resource(id);
    tbx_release_resource_memory(id);
  } else {
    tbx_free_handle(id);
  }
  flush_shortcut_settings(file);
}

void delete_shortcut_set(TbxMenuHandle set_menu, int16_t* set_item) {
  if (!set_item || *set_item <= 1 || *set_item > kLastSetEntry) return;
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  auto& table = shortcut_set_table();
  const int item = *set_item;
  TbxHandle set = tbx_find_resource_in_current_file(kShortcutSetType, table[static_cast<size_t>(item)]);
  if (!set) return;
  detach_and_free_resource(set);
  if (set_menu) tbx_delete_menu_item(set_menu, static_cast<int16_t>(item));
  *set_item = 1;
  for (int n = item; n < kLastSetEntry; ++n) table[static_cast<size_t>(n)] = table[static_cast<size_t>(n + 1)];
  table[kLastSetEntry] = 0;
  flush_shortcut_settings(file);
}

void delete_all_shortcut_sets() {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  for (int16_t index = tbx_count_current_file_resources(kShortcutSetType); index >= 1; --index)
    detach_and_free_resource(tbx_find_resource_by_index_in_current_file(kShortcutSetType, index));
  flush_shortcut_settings(file);
}
