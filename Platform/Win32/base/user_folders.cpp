/*
 * Works out per-user folders from the environment, the password database and the desktop's
 * directory list. The base folder and desktop folder lookups try their variable first and fall
 * back to home_folder; the three program folders add a fixed suffix to a base folder. An empty
 * string means no usable folder and is passed up through each step. Nothing is cached, so a
 * changed variable shows in the next call.
 */
#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace plat {

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

// Keeps a lone "/": "/srv//" becomes "/srv", but "/" stays as it is.
std::string strip_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string below_base(const char* variable, const char* below_home) {
  std::string base = xdg_base_folder(variable, below_home);
  // An empty base stays empty; adding the suffix would give a path at the file system root.
  return base.empty() ? base : base + "/" + kUserFolderBelowBase;
}

}  // namespace

std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return strip_trailing_slashes(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // The call can return 0 with found null when the user has no entry. The entry's strings live in
  // buffer, so the path is copied out before returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      absolute(found->pw_dir))
    return strip_trailing_slashes(found->pw_dir);
  return {};
}

std::string xdg_base_folder(const char* variable, const char* below_home) {
  const char* value = std::getenv(variable);
  if (absolute(value)) return strip_trailing_slashes(value);
  std::string home = home_folder();
  if (home.empty()) return home;
  // With home "/" the prefix is dropped, giving "/.config" rather than "//.config".
  return (home == "/" ? "" : home) + "/" + below_home;
}

std::string xdg_user_folder(const char* name, const char* below_home) {
  const std::string variable = std::string("XDG_") + name + "_DIR";
  const char* value = std::getenv(variable.c_str());
  if (absolute(value)) return strip_trailing_slashes(value);
  const std::string home = home_folder();
  const std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
  // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents"; the last one for the name holds.
  std::string found;
  if (!config.empty()) {
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
      // The length test rejects a line ending right after the opening quote, which would otherwise
      // count as the closing one and make the length below wrap around.
      if (line.rfind(variable + "=\"", 0) != 0 || line.size() < variable.size() + 3 || line.back() != '"')
        continue;
      std::string path = line.substr(variable.size() + 2, line.size() - variable.size() - 3);
      if (path.rfind("$HOME", 0) == 0) {
        if (home.empty()) continue;
        path = home + path.substr(5);
      }
      // A relative or empty value is passed over and leaves an earlier match standing.
      if (absolute(path.c_str())) found = strip_trailing_slashes(path);
    }
  }
  if (!found.empty()) return found;
  if (home.empty()) return home;
  return (home == "/" ? "" : home) + "/" + below_home;
}

std::string user_config_folder() { return below_base("XDG_CONFIG_HOME", ".config"); }
std::string user_cache_folder() { return below_base("XDG_CACHE_HOME", ".cache"); }
std::string user_data_folder() { return below_base("XDG_DATA_HOME", ".local/share"); }

}  // namespace plat
