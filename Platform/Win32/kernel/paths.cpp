#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <map>
#include <mutex>

#include "kernel_files.h"
#include "kernel_paths.h"
#include "user_folders.h"
#include "win32_strings.h"

namespace plat {

namespace {

struct PathState {
  std::mutex mutex;
  std::array<std::string, 26> drive_roots;  // "" = the default "/"
  std::vector<std::string> ci_roots;
  std::map<std::string, UINT> drive_types;
  std::function<std::string(HMODULE)> module_resolver;
};

PathState& state() {
  static auto* s = new PathState;
  return *s;
}

int drive_index(char drive) {
  unsigned char c = static_cast<unsigned char>(drive);
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}

std::string join(const std::string& a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return a;
  if (a.back() == '/') return a + std::string(b.front() == '/' ? b.substr(1) : b);
  return a + (b.front() == '/' ? "" : "/") + std::string(b);
}

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

bool same_name_ignoring_case(const std::string& a, const std::string& b) {
  std::wstring wa = from_utf8(a), wb = from_utf8(b);
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i)
    if (std::towlower(static_cast<wint_t>(wa[i])) != std::towlower(static_cast<wint_t>(wb[i])))
      return false;
  return true;
}

// The entry of folder whose name matches name without regard to case, or "".
std::string find_ignoring_case(const std::string& folder, const std::string& name) {
  DIR* d = opendir(folder.empty() ? "/" : folder.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = readdir(d)) {
    if (same_name_ignoring_case(e->d_name, name)) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

std::string strip_trailing_slashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string absolute(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return p;
  return join(buf, p);
}

}  // namespace

void set_drive_root(char drive, const std::string& root) {
  int i = drive_index(drive);
  if (i < 0) return;
  std::lock_guard lock(state().mutex);
  state().drive_roots[i] = root;
}

std::string drive_root(char drive) {
  int i = drive_index(drive);
  std::lock_guard lock(state().mutex);
  if (i < 0 || state().drive_roots[i].empty()) return "/";
  return state().drive_roots[i];
}

void set_case_insensitive_roots(std::vector<std::string> roots) {
  for (std::string& r : roots) r = strip_trailing_slashes(r);
  std::lock_guard lock(state().mutex);
  state().ci_roots = std::move(roots);
}

std::vector<std::string> case_insensitive_roots() {
  std::lock_guard lock(state().mutex);
  return state().ci_roots;
}

std::string map_path(std::string_view path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':' && drive_index(p[0]) >= 0) {
    std::string root = drive_root(p[0]);
    std::string_view rest = std::string_view(p).substr(2);
    if (rest.empty()) return root;
    return join(root, rest);
  }
  return p;
}

std::string resolve_path(std::string_view path) {
  std::string mapped = map_path(path);
  if (mapped.empty() || exists(mapped)) return mapped;
  std::string full = absolute(mapped);
  std::string root;
  for (const std::string& r : case_insensitive_roots()) {
    if (full.size() > r.size() && full.compare(0, r.size(), r) == 0 &&
        (full[r.size()] == '/' || r == "/")) {
      root = r;
      break;
    }
  }
  if (root.empty()) return mapped;
  // Walk from the root, taking each component as it is when it exists and otherwise the entry
  // that differs only in case; the first component with no match ends the walk.
  std::string resolved = root;
  size_t pos = root.size();
  while (pos < full.size()) {
    while (pos < full.size() && full[pos] == '/') ++pos;
    if (pos >= full.size()) break;
    size_t next = full.find('/', pos);
    std::string comp = full.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    std::string candidate = join(resolved, comp);
    if (!exists(candidate) && comp != "." && comp != "..") {
      std::string match = find_ignoring_case(resolved, comp);
      if (match.empty()) return join(resolved, full.substr(pos));
      candidate = join(resolved, match);
    }
    resolved = candidate;
    pos = next == std::string::npos ? full.size() : next;
  }
  if (!full.empty() && full.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

std::string path_from_ansi(LPCSTR path) {
  if (!path) return "";
  if (path[0] == kWholePathMark) return path + 1;
  return to_utf8(widen(path, CP_ACP));
}
std::string path_from_wide(LPCWSTR path) { return path ? to_utf8(path) : ""; }
std::string ansi_from_path(std::string_view utf8) {
  std::string ansi = narrow(from_utf8(utf8), CP_ACP);
  if (to_utf8(widen(ansi, CP_ACP)) == utf8) return ansi;
  return kWholePathMark + std::string(utf8);
}
std::wstring wide_from_path(std::string_view utf8) { return from_utf8(utf8); }
std::string display_text_from_path(std::string_view program_path) {
  if (program_path.empty() || program_path[0] != kWholePathMark) return std::string(program_path);
  return display_text_from_utf8(program_path.substr(1));
}
std::string display_text_from_utf8(std::string_view utf8) { return narrow(from_utf8(utf8), CP_ACP); }

uint32_t sector_size_for_path(const std::string& posix_path) {
  std::string p = posix_path.empty() ? "." : posix_path;
  struct stat st;
  // A path that does not exist yet lies on the disk of its nearest existing folder.
  while (stat(p.c_str(), &st) != 0) {
    size_t slash = strip_trailing_slashes(p).find_last_of('/');
    if (slash == std::string::npos) {
      p = ".";
    } else if (slash == 0) {
      p = "/";
    } else {
      p = p.substr(0, slash);
    }
    if (p == "/" || p == ".") {
      if (stat(p.c_str(), &st) != 0) return 512;
      break;
    }
  }
  std::string dev =
      "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
  for (const char* rel : {"/queue/logical_block_size", "/../queue/logical_block_size"}) {
    std::ifstream in(dev + rel);
    uint32_t v = 0;
    if (in >> v && v >= 512 && v <= 65536 && (v & (v - 1)) == 0) return v;
  }
  return 512;
}

std::string scratch_folder() {
  std::string folder = user_cache_folder();
  // Without any home folder: a folder of this user's own below /tmp.
  if (folder.empty()) folder = "/tmp/brisal-" + std::to_string(getuid()) + "/" + kUserFolderBelowBase;
  // Create each level; a level that exists already is fine.
  for (size_t pos = 1; pos <= folder.size(); ++pos) {
    if (pos == folder.size() || folder[pos] == '/') mkdir(folder.substr(0, pos).c_str(), 0700);
  }
  return folder;
}

namespace {
// Roots are told apart as the program names them ("E:\\" and "e:" are one drive), not by
// where they map: every drive may map to the same folder here.
std::string drive_type_key(const std::string& root) {
  std::string key = root;
  for (char& c : key)
    if (c == '\\') c = '/';
  return to_lower_ascii(strip_trailing_slashes(key));
}
}  // namespace

void set_drive_type_override(const std::string& root, UINT type) {
  std::string key = drive_type_key(root);
  std::lock_guard lock(state().mutex);
  state().drive_types[key] = type;
}

void clear_drive_type_overrides() {
  std::lock_guard lock(state().mutex);
  state().drive_types.clear();
}

void set_module_path_resolver(std::function<std::string(HMODULE)> resolver) {
  std::lock_guard lock(state().mutex);
  state().module_resolver = std::move(resolver);
}

namespace kernel {

UINT drive_type_for(const std::string& root) {
  std::string key = drive_type_key(root);
  std::lock_guard lock(state().mutex);
  auto it = state().drive_types.find(key);
  return it == state().drive_types.end() ? DRIVE_FIXED : it->second;
}

std::string module_path(HMODULE module) {
  std::function<std::string(HMODULE)> resolver;
  {
    std::lock_guard lock(state().mutex);
    resolver = state().module_resolver;
  }
  return resolver ? resolver(module) : std::string();
}

}  // namespace kernel

}  // namespace plat
