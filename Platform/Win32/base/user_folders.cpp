#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

std::string strip_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string below_base(const char* variable, const char* below_home) {
  std::string base = xdg_base_folder(variable, below_home);
  return base.empty() ? base : base + "/" + kUserFolderBelowBase;
}

}  // namespace

std::string home_folder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return strip_trailing_slashes(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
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
  return (home == "/" ? "" : home) + "/" + below_home;
}

std::string user_config_folder() { return below_base("XDG_CONFIG_HOME", ".config"); }
std::string user_cache_folder() { return below_base("XDG_CACHE_HOME", ".cache"); }

}  // namespace plat
