/*
 * Keeps the current table of key words and item guids in step with two stored forms: fixed-size
 * records in resources of the settings file, and text files of "guid,number" records ended by
 * carriage returns. Lookups and edits go to the table CurrentShortcutTable gives and do nothing,
 * or answer "unbound", when it gives null. A load clears that table and passes each record to
 * AddShortcut; a save packs the table into a block, hands it to store_resource and flushes the
 * file. synchronise_shortcut_resources depends on order: it writes the table out as the factory
 * set before the selected set is loaded over it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/files/resource_files.h"
#include "app/files/volumes.h"
#include "app/text/string_lists.h"
#include "commands/CommandBarManager.h"
#include "commands/command_table.h"
#include "content/contents_manager.h"
#include "files/safe_file_write.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kShortcutTextList = 298;
constexpr int16_t kFirstSetNameItem = 42;
constexpr const unsigned char kFactorySetName[] = "\x07" "Factory";
constexpr size_t kImportRecordChars = 511;

// The records of a resource, whole records only, in their stored order.
template <typename Visit>
void for_each_record(TbxHandle resource, Visit visit) {
  // The data is loaded before the handle is looked into, so a resource whose data could not be
  // loaded gives no records.
  tbx_load_resource_data(resource);
  if (!*resource) return;
  const int32_t size = tbx_resource_data_size(resource);
  // The division drops an incomplete last record, and a size of zero or less becomes 0 before it
  // could turn into a huge unsigned count.
  const size_t count = size > 0 ? static_cast<size_t>(size) / kShortcutRecordBytes : 0;
  for (size_t i = 0; i < count; ++i) {
    ShortcutRecord record;
    std::memcpy(&record, *resource + i * kShortcutRecordBytes, sizeof record);
    // A name that fills its whole field has no ending zero, so the length is bounded by the field.
    visit(record.key_word, std::string(record.guid, strnlen(record.guid, kShortcutRecordNameBytes)));
  }
}

// The table's records in a handle of exactly count records; the block is zeroed first so that
// no byte after a name's end carries memory of the run into the file.
TbxHandle records_of(const ShortcutTable& table) {
  TbxHandle block = tbx_alloc_handle_clear(static_cast<int32_t>(table.size() * kShortcutRecordBytes));
  if (!block) return nullptr;
  size_t i = 0;
  for (const auto& [key_word, guid] : table) {
    ShortcutRecord record{};
    // One byte less than the field is copied into a zeroed record, so the name ends in a zero and
    // a longer guid is cut.
    std::memcpy(record.guid, guid.data(), std::min(guid.size(), kShortcutRecordNameBytes - 1));
    record.key_word = key_word;
    std::memcpy(*block + i++ * kShortcutRecordBytes, &record, sizeof record);
  }
  return block;
}

// Adds the block as a resource of the current file, stores it and lets go of its memory.
void store_resource(TbxHandle block, uint32_t type, int16_t id, const unsigned char* name) {
  tbx_add_resource_to_file(block, type, id, name);
  // Until the add succeeds the block is a plain handle and is freed as one; afterwards it belongs
  // to the resource file. Either way the caller must not use it again.
  if (tbx_last_resource_result() != 0) {
    tbx_free_handle(block);
    return;
  }
  tbx_save_resource(block);
  tbx_release_resource_memory(block);
}

const ShortcutTable& empty_table() {
  // Lives for the whole run, so the export can bind a reference to it where there is no table.
  static const ShortcutTable table;
  return table;
}

}  // namespace

void CommandBarManager::SetShortcut(uint32_t key_word, const std::string& guid) {
  if (ShortcutTable* table = CurrentShortcutTable()) (*table)[key_word] = guid;
}

int CommandBarManager::RemoveShortcut(uint32_t key_word) {
  ShortcutTable* table = CurrentShortcutTable();
  return table ? static_cast<int>(table->erase(key_word)) : 0;
}

// The reference points into the table or at the static empty string, so it must not be kept across
// a change to the table.
const std::string& CommandBarManager::ItemForShortcut(uint32_t key_word) const {
  static const std::string unbound;
  const ShortcutTable* table = CurrentShortcutTable();
  if (!table) return unbound;
  auto found = table->find(key_word);
  return found == table->end() ? unbound : found->second;
}

CommandAction CommandBarManager::ActionForShortcut(uint32_t key_word) const {
  const std::string& guid = ItemForShortcut(key_word);
  return guid.empty() ? nullptr : command_action_of_name(guid);
}

// Walks the whole table, since it is keyed the other way round; when several key words carry the
// item's guid, the first in table order is given, and 0 stands for none.
uint32_t CommandBarManager::ShortcutKeyForItem(const ItemData* item) const {
  const ShortcutTable* table = CurrentShortcutTable();
  if (!item || !table) return 0;
  for (const auto& [key_word, guid] : *table)
    if (guid == item->guid) return key_word;
  return 0;
}

// The caller owns the handle until it passes it to store_resource. Null means no table, an empty
// one or no memory.
TbxHandle CommandBarManager::BuildShortcutResource() const {
  const ShortcutTable* table = CurrentShortcutTable();
  if (!table || table->empty()) return nullptr;
  return records_of(*table);
}

void CommandBarManager::DeleteShortcutTables() {
  shortcut_tables.clear();
  current_name_.clear();
  has_current_ = false;
}

void CommandBarManager::LoadFactoryShortcuts() {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  TbxHandle factory = tbx_find_resource_in_current_file(kFactoryShortcutsType, 1);
  if (!factory) return;
  // Cleared only now that the resource is found, so the early returns above leave the bindings as
  // they were.
  if (ShortcutTable* table = CurrentShortcutTable()) table->clear();
  for_each_record(factory, [this](uint32_t key_word, const std::string& guid) { AddShortcut(key_word, guid); });
  tbx_release_resource_memory(factory);
}

void CommandBarManager::LoadShortcutSet(int16_t set_id) {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  TbxHandle set = tbx_find_resource_in_current_file(kShortcutSetType, set_id);
  if (!set) return;
  // As with the factory set, an id with no stored set leaves the current bindings alone.
  if (ShortcutTable* table = CurrentShortcutTable()) table->clear();
  for_each_record(set, [this](uint32_t key_word, const std::string& guid) { AddShortcut(key_word, guid); });
  tbx_release_resource_memory(set);
}

void CommandBarManager::LoadCurrentShortcutSet() {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  int16_t set_id = 0;
  {
    ResFileScope scope(file);
    TbxHandle current = tbx_find_resource_in_current_file(kCurrentShortcutSetType, 1);
    if (!current) return;
    tbx_load_resource_data(current);
    // The id takes two bytes; with fewer, the function ends here instead of going on to look for
    // set 0.
    const bool readable = *current && tbx_resource_data_size(current) >= 2;
    if (readable) std::memcpy(&set_id, *current, sizeof set_id);
    tbx_release_resource_memory(current);
    if (!readable) return;
  }
  LoadShortcutSet(set_id);
}

void CommandBarManager::SaveShortcutSet(int16_t set_id) {
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  ResFileScope scope(file);
  // Built before the old resource is touched: when this gives null, the stored set stays as it
  // was.
  TbxHandle records = BuildShortcutResource();
  if (!records) return;
  unsigned char name[256] = {};
  if (TbxHandle old = tbx_find_resource_in_current_file(kShortcutSetType, set_id)) {
    // The set's name lives only in the old resource, so it is read before that is freed and given
    // to the new one. A set stored for the first time gets an empty name.
    tbx_read_resource_info(old, nullptr, nullptr, name);
    detach_and_free_resource(old);
  }
  store_resource(records, kShortcutSetType, set_id, name);
  flush_shortcut_settings(file);
}

void CommandBarManager::ExportShortcutSet(const char* path) const {
  if (!path) return;
  // A set exported before stays until the new file is whole.
  write_stdio_file_safely(path, "w", [&](std::FILE* out) {
    const ShortcutTable* table = CurrentShortcutTable();
    // The key word is printed as a signed number: 0x80000001 is written as -2147483647, and the
    // import casts it back to the same bits.
    for (const auto& [key_word, guid] : table ? *table : empty_table())
      std::fprintf(out, "%s,%d\r", guid.c_str(), static_cast<int32_t>(key_word));
    return true;
  });
}

int16_t CommandBarManager::ImportShortcutSet(const char* path, const unsigned char* set_name) {
  std::FILE* in = path ? std::fopen(path, "r") : nullptr;
  if (!in) return -1;
  // The import goes through the current table: its bindings are replaced once the file opens, even
  // if storing the set then fails.
  if (ShortcutTable* table = CurrentShortcutTable()) table->clear();
  std::string record;
  bool too_long = false;
  auto take = [&] {
    char name[37] = {};
    // The key word is stored as a signed 32-bit number: read it at that width whatever the
    // width of long here, so that a negative word (the control bit) comes back as written.
    int32_t key_word = 0;
    // Both fields must be read. "ab,5" binds key word 5 to "ab"; a record with no comma, an empty
    // name or a name over 36 characters is skipped.
    if (std::sscanf(record.c_str(), "%36[^,],%d", name, &key_word) == 2) AddShortcut(static_cast<uint32_t>(key_word), name);
    record.clear();
  };
  for (int c; !too_long && (c = std::fgetc(in)) != EOF;) {
    if (c == '\r') {
      take();
    } else if (record.size() >= kImportRecordChars) {
      // A record may hold 511 characters; one more ends the reading. Bindings taken before it
      // stay, and the overlong record is dropped.
      too_long = true;
    } else {
      record.push_back(static_cast<char>(c));
    }
  }
  // The last record may lack its carriage return.
  if (!too_long && !record.empty()) take();
  std::fclose(in);

  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return -1;
  ResFileScope scope(file);
  const ShortcutTable* table = CurrentShortcutTable();
  // A file without one readable binding still becomes a set of its own, an empty one.
  TbxHandle records = table && !table->empty() ? records_of(*table) : tbx_alloc_handle(0);
  if (!records) return -1;
  // An unused id makes the import a set of its own and overwrites none.
  const int16_t id = tbx_unused_resource_id(kShortcutSetType);
  store_resource(records, kShortcutSetType, id, set_name);
  flush_shortcut_settings(file);
  return id;
}

void flush_shortcut_settings(int16_t file) {
  tbx_flush_resource_file(file);
  if (ContentsManager* contents = ContentsManager::Instance()) {
    TbxFileRef folder{};
    contents->GetFolderRef(&folder, kUserContentFolder);
    flush_volume_of_file_ref(&folder);
  }
}

void add_shortcut(uint32_t key_word, const char* guid) {
  if (guid) command_bar_manager().AddShortcut(key_word, guid);
}

void set_shortcut(uint32_t key_word, const std::string& guid) { command_bar_manager().SetShortcut(key_word, guid); }

int remove_shortcut(uint32_t key_word) { return command_bar_manager().RemoveShortcut(key_word); }

const std::string& shortcut_item(uint32_t key_word) { return command_bar_manager().ItemForShortcut(key_word); }

CommandAction shortcut_action(uint32_t key_word) { return command_bar_manager().ActionForShortcut(key_word); }

int32_t command_menu_item(const std::string& guid) { return command_number_of_name(guid); }

void synchronise_shortcut_resources() {
  CommandBarManager& manager = command_bar_manager();
  const int16_t file = preference_resource_file();
  if (file == kTbxNoResourceFile) return;
  {
    ResFileScope scope(file);
    // Whatever the table holds at this moment becomes the factory resource.
    if (TbxHandle factory = manager.BuildShortcutResource()) {
      detach_and_free_resource(tbx_find_resource_in_current_file(kFactoryShortcutsType, 1));
      store_resource(factory, kFactoryShortcutsType, 1, kFactorySetName);
      // An existing first set is kept, as it may hold the user's changes. Otherwise it starts as a
      // copy of the same bindings, which needs a second block because store_resource has taken the
      // first.
      if (TbxHandle first = tbx_find_resource_in_current_file(kShortcutSetType, 1)) {
        tbx_release_resource_memory(first);
      } else if (TbxHandle copy = manager.BuildShortcutResource()) {
        unsigned char name[256] = {};
        get_indexed_pstring(name, kShortcutTextList, kFirstSetNameItem);
        store_resource(copy, kShortcutSetType, 1, name);
      }
      flush_shortcut_settings(file);
    }
  }
  // Comes last, since it replaces the table just written; with no selection stored, the table
  // keeps its bindings.
  manager.LoadCurrentShortcutSet();
}
