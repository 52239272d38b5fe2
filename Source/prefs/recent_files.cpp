/*
 * Keeps three forms of one list in step: the entries in memory, their menu items and the stored
 * preference values. A load reads the values, rebuilds the entries and makes an item for each;
 * after that, opening, removing and closing documents change the entries, adjust the menu and
 * save. Item numbers are worked out from the base and the entry's index, so the count, the base
 * and the separator have to change in a fixed order. Functions that take no menu pick the Recent
 * sub-menu first and fall back to the File menu.
 */
#include "prefs/recent_files.h"

#include "app/frame/menu_bars.h"
#include "app/frame/run_loop.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_menus.h"
#include "commands/ItemData.h"
#include "commands/menu_item_refs.h"
#include "files/text_truncation.h"
#include "Framework/DataSource.h"
#include "Framework/Menu.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"

namespace {

using Vantyr::Brisal::Framework::DataSource;

constexpr const char* kKeyPrefix = "MostRecentlyUsedList-";
constexpr const char* kRecentMenuName = "MenuFile|Recent";
constexpr const char* kFileMenuName = "MenuFile|File";
constexpr const char* kOpenRecentCommand = "MenuFile|OpenRecent";
// The first byte is the length, here 2; "(-" is the classic menu notation for a greyed dividing
// line.
const unsigned char kSeparatorText[] = "\x02" "(-";
// A new item gets this plain text before its document's name, which the menu layer would read
// for item marks if the item were made with it.
const unsigned char kNewItemText[] = "\x0F" "Recent Document";

std::string key(const char* suffix) { return std::string(kKeyPrefix) + suffix; }
// The index counts from 0: key("path-", 3) gives "MostRecentlyUsedList-path-3", the fourth entry's
// path.
std::string key(const char* suffix, int n) {
  TQZStringUTF8 number;
  number.FromInt(n);
  return key(suffix) + number.Bytes();
}

// Each value goes through a persistent source of its name: made, it holds the stored value;
// ended, it writes its own into the preferences.
template <typename T>
T read_value(const std::string& name, const T& fallback) {
  DataSource<T> source(name, fallback, true);
  source.Load();  // before the start-up load the registry has not read it yet
  return source.GetValue();
}
template <typename T>
void write_value(const std::string& name, const T& value) {
  DataSource<T> source(name, value, true);
  // The value given to the constructor is just the fallback and a stored one wins over it, so the
  // new value has to be set explicitly.
  source.SetValue(value);
}

TbxMenuHandle recent_submenu() { return menu_item_ref_by_name(kRecentMenuName).menu; }
TbxMenuHandle file_menu() { return menu_item_ref_by_name(kFileMenuName).menu; }

// Where the list's items are: the Recent sub-menu, else the File menu after a separator.
TbxMenuHandle target_menu() {
  TbxMenuHandle recent = recent_submenu();
  return recent ? recent : file_menu();
}

// With nothing to reopen, the Recent item is greyed rather than opening an empty menu.
void follow_recent_count() { grey_submenu_item_when_empty(kFileMenuName, kRecentMenuName); }

// Must run before the new entry is counted, since a count of 0 is what marks it as the first. The
// base then moves onto the separator: with base 10 the separator becomes item 11, the base 11, and
// the first entry goes in as item 12.
void insert_separator_if_first() {
  RecentFilesList& list = recent_files_list();
  if (recent_submenu() || list.count != 0) return;
  if (TbxMenuHandle menu = file_menu()) tbx_insert_menu_item(menu, kSeparatorText, list.base_item);
  ++list.base_item;
}

}  // namespace

RecentFilesList& recent_files_list() {
  static RecentFilesList list;
  return list;
}

void restore_recent_files() {
  if (TbxMenuHandle recent = recent_submenu()) {
    load_recent_files(recent, tbx_count_menu_items(recent));
  } else if (TbxMenuHandle file = file_menu()) {
    load_recent_files(file, static_cast<int16_t>(tbx_count_menu_items(file) - 2));
  } else {
    load_recent_files(nullptr, 0);
  }
}

void load_recent_files(TbxMenuHandle menu, int16_t item_count) {
  RecentFilesList& list = recent_files_list();
  if (list.remembered_base == -1) {
    list.remembered_base = item_count;
  } else {
    // The same position is deleted repeatedly because the items below move up: with a base of 10
    // and an item count of 14, item 11 is deleted four times. For the File menu the caller has
    // already left out the last two items, so they survive.
    for (; list.remembered_base < item_count; --item_count)
      if (menu) tbx_delete_menu_item(menu, static_cast<int16_t>(list.remembered_base + 1));
  }
  // An earlier separator was stripped with the items, so the base returns to its value without
  // one.
  list.base_item = list.remembered_base;
  list.count = 0;
  for (RecentFileEntry& e : list.entries) e = RecentFileEntry{};
  // A stored count outside 0 to 15 is brought inside.
  int16_t stored = read_value<short>(key("count"), 0);
  stored = stored < 0 ? 0 : stored > kRecentFilesLimit ? kRecentFilesLimit : stored;
  list.count = stored;
  for (int n = 0; n < list.count; ++n) {
    RecentFileEntry& e = list.entries[n];
    e.path = read_value<std::wstring>(key("path-", n), L"");
    e.title = read_value<std::wstring>(key("title-", n), L"");
    e.open = read_value<bool>(key("open-", n), false);
    e.frame = read_value<TQZStringUTF8>(key("frame-", n), TQZStringUTF8()).Bytes();
  }
  if (!recent_submenu()) {
    // An empty list puts no separator into the File menu; the first document added later brings
    // it.
    if (list.count == 0) return;
    if (menu) tbx_insert_menu_item(menu, kSeparatorText, list.base_item);
    ++list.base_item;
  }
  for (int16_t n = 0; n < list.count; ++n) insert_recent_menu_item(list.entries[n].title, n);
  follow_recent_count();
}

int16_t find_recent_file(const std::wstring& path) {
  const RecentFilesList& list = recent_files_list();
  for (int16_t i = 0; i < list.count; ++i)
    if (list.entries[i].path == path) return i;
  return -1;
}

void add_recent_file(const std::wstring& path, const std::wstring& title, const std::string& frame, bool move_to_top) {
  if (path.empty()) return;
  RecentFilesList& list = recent_files_list();
  const int16_t i = find_recent_file(path);
  // While an entry is being opened from the list, a path that is not found is not added either,
  // unless move_to_top is set.
  if (list.opening_index >= 0 || i >= 0) {
    if (i >= 0) {
      list.entries[i].open = true;
      list.entries[i].frame = frame;
    }
    if (!move_to_top) return;
    // Taking the old entry out first keeps the path from being listed twice; what follows then
    // treats it as a new document.
    if (i >= 0) remove_recent_file_at(i);
  }
  // Copies from the end upward so that no entry is overwritten before it has moved. In a full list
  // the last entry is lost here, while its menu item stays until trim_recent_files.
  for (int k = kRecentFilesLimit - 2; k >= 0; --k) list.entries[k + 1] = list.entries[k];
  list.entries[0] = RecentFileEntry{path, title.empty() ? path : title, true, frame};
  insert_separator_if_first();
  insert_recent_menu_item(list.entries[0].title, 0);
  // Counted after the separator check, which needs the old count. In a full list this gives 16 for
  // a moment, and the trim brings it back to 15.
  ++list.count;
  trim_recent_files();
  follow_recent_count();
  save_recent_files();
}

void trim_recent_files() {
  RecentFilesList& list = recent_files_list();
  // Expects the count to be at most one too high, as add_recent_file leaves it, because a single
  // item is deleted: the sixteenth after the base.
  if (list.count < kRecentFilesLimit + 1) return;
  list.count = kRecentFilesLimit;
  if (TbxMenuHandle menu = target_menu())
    tbx_delete_menu_item(menu, static_cast<int16_t>(list.base_item + kRecentFilesLimit + 1));
}

void remove_recent_file_at(int16_t index) {
  if (TbxMenuHandle recent = recent_submenu()) remove_recent_file(recent, 0, index);
  else remove_recent_file(file_menu(), recent_files_list().base_item, index);
}

void remove_recent_file(TbxMenuHandle menu, int16_t base, int16_t index) {
  RecentFilesList& list = recent_files_list();
  if (index < 0 || index >= list.count) return;
  --list.count;
  if (menu) tbx_delete_menu_item(menu, static_cast<int16_t>(base + index + 1));
  // Closes the gap. The last slot keeps its old contents, which lie beyond the count and are saved
  // as blank.
  for (int k = index; k < kRecentFilesLimit - 1; ++k) list.entries[k] = list.entries[k + 1];
  if (list.count == 0 && !recent_submenu()) {
    // The last entry takes the separator with it. Here the base is the separator's own item
    // number, so deleting that item and stepping the base back undoes insert_separator_if_first.
    if (menu) tbx_delete_menu_item(menu, base);
    --list.base_item;
  }
  follow_recent_count();
  save_recent_files();
}

void remove_recent_file_by_path(const std::wstring& path) {
  const int16_t i = find_recent_file(path);
  if (i >= 0) remove_recent_file_at(i);
}

void remove_opened_recent_file() {
  const int16_t i = recent_files_list().opening_index;
  if (i >= 0) remove_recent_file_at(i);
}

void note_recent_file_closed(const std::wstring& path, const std::string& frame) {
  RecentFilesList& list = recent_files_list();
  const int16_t i = find_recent_file(path);
  if (i >= 0) {
    list.entries[i].frame = frame;
    // During a quit the mark stays set, so the saved list tells the next run which documents were
    // open.
    if (!run_loop_flags().quitInProgress) list.entries[i].open = false;
  }
  save_recent_files();
}

void save_recent_files() {
  const RecentFilesList& list = recent_files_list();
  write_value<short>(key("count"), list.count);
  // Writes all 15 slots, blank from the count on, so that the values of removed entries do not
  // linger in the preferences.
  for (int n = 0; n < kRecentFilesLimit; ++n) {
    const bool used = n < list.count;
    const RecentFileEntry& e = list.entries[n];
    write_value<std::wstring>(key("path-", n), used ? e.path : std::wstring());
    write_value<std::wstring>(key("title-", n), used ? e.title : std::wstring());
    write_value<bool>(key("open-", n), used && e.open);
    write_value<TQZStringUTF8>(key("frame-", n), TQZStringUTF8(used ? e.frame : std::string()));
  }
}

void insert_recent_menu_item(const std::wstring& title, int16_t position) {
  if (TbxMenuHandle recent = recent_submenu()) make_recent_menu_item(title, recent, 0, position);
  else make_recent_menu_item(title, file_menu(), recent_files_list().base_item, position);
}

void make_recent_menu_item(const std::wstring& title, TbxMenuHandle menu, int16_t base, int16_t position) {
  if (!menu) return;
  // The insert call takes the item to insert after, the later calls the new item itself: base 11
  // and position 2 insert after item 13 and then work on item 14.
  const int16_t item = static_cast<int16_t>(base + position + 1);
  tbx_insert_menu_item(menu, kNewItemText, static_cast<int16_t>(base + position));
  std::string shown = w_to_utf8(title);
  truncate_middle_with_ellipsis(shown, kRecentMenuTitleLength);
  Vantyr::Brisal::Framework::set_menu_item_text_unicode(menu, static_cast<uint16_t>(item), utf8_to_w(shown));
  // Gives the item the tag of the open-recent command as its command property. When the command is
  // not found, the item still shows its title but carries no tag.
  if (const ItemData* command = find_item_data_by_name(kOpenRecentCommand)) {
    const uint32_t tag = item_data_tag(command);
    tbx_attach_menu_item_data(menu, item, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag);
  }
}
