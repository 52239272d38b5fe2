// The recent-files list: at most 15 documents, the newest first, each with its full path, name
// and the bounds text of its last window, and whether it was open when the program last ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kRecentFilesLimit = 15;

struct RecentFile {
  std::string path;  // UTF-8
  std::string name;
  std::string bounds_text;
  uint8_t reopen = 0;
};

std::vector<RecentFile>& recent_files();
// Puts the file first (an entry of the same path moves there); an empty path adds nothing.
void add_recent_file(const std::string& path, const std::string& name, const std::string& bounds_text, int16_t flags);
void remove_recent_file_by_path(const std::string& path);
// The entry an open is opening (-1 at other times): a failed open removes it.
int16_t& recent_file_being_opened();
void remove_recent_file_being_opened();
