// The recent-files list: the last 15 documents opened or saved, the newest first, each with its
// path, its title, whether it was open when the program last ended and its window's frame. Its
// items follow the Recent sub-menu of the File menu (or the File menu itself after a separator,
// when there is no such sub-menu), and it is kept between runs in the preferences file as the
// values "MostRecentlyUsedList-count", "-path-N", "-title-N", "-open-N" and "-frame-N".
// Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_menu.h"

constexpr int16_t kRecentFilesLimit = 15;
// A title longer than this shows in the menu as its head, "..." and its tail.
constexpr size_t kRecentMenuTitleLength = 25;

struct RecentFileEntry {
  std::wstring path;   // the key of the entry
  std::wstring title;  // what the menu shows (the path when the document had no title)
  bool open = false;   // the document is open, or was when the program last ended
  std::string frame;   // the document window's frame, in the document code's text form
};

struct RecentFilesList {
  int16_t count = 0;
  RecentFileEntry entries[kRecentFilesLimit];
  // Entry i is menu item base_item + i + 1; -1 until the first load.
  int16_t base_item = -1;
  // The base taken at the first load: a later load strips the menu down to it.
  int16_t remembered_base = -1;
  // The entry being opened from the list at the moment, -1 when none.
  int16_t opening_index = -1;
};
RecentFilesList& recent_files_list();

// At start-up: the stored list into the Recent sub-menu, or into the File menu before its last
// two items.
void restore_recent_files();
// Strips the items of an earlier load down to the first load's base, then loads the stored list
// into the menu after item base (the menu's item count at the first load).
void load_recent_files(TbxMenuHandle menu, int16_t item_count);
// A document opened or saved. One already listed is marked open with its new frame and, unless
// move_to_top, stays where it is with nothing saved; otherwise it goes on top.
void add_recent_file(const std::wstring& path, const std::wstring& title, const std::string& frame, bool move_to_top);
// The first entry of exactly that path, -1 when none.
int16_t find_recent_file(const std::wstring& path);
void remove_recent_file_at(int16_t index);
void remove_recent_file(TbxMenuHandle menu, int16_t base, int16_t index);
void remove_recent_file_by_path(const std::wstring& path);
// A failed open from the list takes its entry off.
void remove_opened_recent_file();
// A document's window closed: its frame is kept and, unless the program quits, it is no longer
// open. The list is saved in any case.
void note_recent_file_closed(const std::wstring& path, const std::string& frame);
void save_recent_files();
void insert_recent_menu_item(const std::wstring& title, int16_t position);
void make_recent_menu_item(const std::wstring& title, TbxMenuHandle menu, int16_t base, int16_t position);
// At most 15 entries, and the menu item of a dropped one goes.
void trim_recent_files();
