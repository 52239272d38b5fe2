#include "prefs/recent_files.h"

#include <algorithm>

std::vector<RecentFile>& recent_files() {
  static std::vector<RecentFile> list;
  return list;
}

void add_recent_file(const std::string& path, const std::string& name, const std::string& bounds_text, int16_t) {
  if (path.empty()) return;
  auto& list = recent_files();
  RecentFile entry{path, name, bounds_text, 0};
  auto same = std::find_if(list.begin(), list.end(), [&](const RecentFile& e) { return e.path == path; });
  if (same != list.end()) {
    entry.reopen = same->reopen;
    list.erase(same);
  }
  list.insert(list.begin(), entry);
  if (list.size() > kRecentFilesLimit) list.resize(kRecentFilesLimit);
}

void remove_recent_file_by_path(const std::string& path) {
  auto& list = recent_files();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const RecentFile& e) { return e.path == path; }),
             list.end());
}

int16_t& recent_file_being_opened() {
  static int16_t index = -1;
  return index;
}

void remove_recent_file_being_opened() {
  auto& list = recent_files();
  const int16_t i = recent_file_being_opened();
  if (i >= 0 && i < static_cast<int16_t>(list.size())) list.erase(list.begin() + i);
}
