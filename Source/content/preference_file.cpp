#include "content/preference_file.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "TbxFileLocation.h"
#include "content/contents_manager.h"
#include "kernel_paths.h"
#include "tbx_file.h"
#include "tbx_resource.h"

namespace {

namespace fs = std::filesystem;

constexpr int8_t kReadOnly = 1;
constexpr int8_t kReadWrite = 4;

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool location_of(const std::string& path, FileLocation* location) {
  return tbx_path_to_file_location(plat::ansi_from_path(path).c_str(), location, nullptr) == kTbxNoErr;
}

// Makes an empty preference file when there is none; false when none can be made.
bool ensure_made(const std::string& path) {
  if (exists(path)) return true;
  FileLocation location;
  if (!location_of(path, &location)) return false;
  tbx_create_resource_file(location.volume, location.parentId, location.name, kContentsCreator,
                           kPreferenceFileType, -1);
  return exists(path);
}

int16_t open_at(const std::string& path, int8_t permission, PreferenceFileOpening* out) {
  FileLocation location;
  if (!location_of(path, &location)) {
    out->result = kTbxFolderNotFoundErr;
    return -1;
  }
  int16_t ref = tbx_open_resource_file(location.volume, location.parentId, location.name, permission);
  out->result = tbx_last_resource_result();
  if (ref != -1) {
    out->volume = location.volume;
    out->folder_id = location.parentId;
  }
  return ref;
}

// A file that opens for reading (a valid file that only cannot be written).
bool readable(const std::string& path) {
  PreferenceFileOpening probe;
  const int16_t ref = open_at(path, kReadOnly, &probe);
  if (ref == -1) return false;
  tbx_close_resource_file(ref);
  return true;
}

// The file an earlier version kept at the root of the configuration folder is moved to its
// place once; when it cannot be moved (the root cannot be written) it is copied, and the copy is
// what every later start finds.
void take_over_legacy_file(const std::string& path, const std::string& legacy) {
  struct stat st;
  if (legacy.empty() || exists(path) || ::stat(legacy.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return;
  std::error_code error;
  fs::rename(legacy, path, error);
  if (error) fs::copy_file(legacy, path, error);
}

// A folder of this user's own for the run's private copy: the scratch folder, or a new folder
// below /tmp when that cannot be written either.
std::string private_folder() {
  std::string scratch = plat::scratch_folder();
  if (!scratch.empty() && ::access(scratch.c_str(), W_OK) == 0) return scratch;
  char made[] = "/tmp/brisal-XXXXXX";
  return ::mkdtemp(made) ? std::string(made) : std::string();
}

// The copies of runs that ended without closing theirs (a crash, a second quit signal): a copy
// belongs to the process named after it, and one whose process is gone is nobody's.
void remove_copies_of_ended_runs(const std::string& folder) {
  const std::string prefix = std::string(kPreferenceFileName) + ".";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t owner = static_cast<pid_t>(std::stol(digits));
    if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

void hand_out_shared_preference_file(const std::string& shared, const std::string& workspaces,
                                     const std::vector<std::string>& names) {
  struct stat st;
  if (shared.empty() || workspaces.empty() || ::stat(shared.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::error_code error;
  bool all_copied = true;
  for (const std::string& name : names) {
    std::error_code ignored;
    const fs::path folder = fs::path(workspaces) / name;
    if (!fs::is_directory(folder, ignored)) continue;
    const fs::path own = folder / kPreferenceFileName;
    if (exists(own.string())) continue;
    std::error_code copy_error;
    if (!fs::copy_file(shared, own, copy_error)) all_copied = false;
  }
  if (!error && all_copied) fs::remove(shared, error);
}

std::string set_aside_as_bad(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    std::string aside = path + ".bad";
    if (n > 1) aside += "." + std::to_string(n);
    if (exists(aside)) continue;
    std::error_code error;
    fs::rename(path, aside, error);
    return error ? std::string() : aside;
  }
  return {};
}

PreferenceFileOpening open_preference_file(const std::string& path, const std::string& legacy,
                                           bool restore_defaults) {
  PreferenceFileOpening out;
  take_over_legacy_file(path, legacy);
  std::error_code error;
  // The defaults are made and stored again by each reader when it finds nothing.
  if (restore_defaults) fs::remove(path, error);
  const bool emptied = !restore_defaults || !exists(path);
  if (emptied && ensure_made(path)) {
    out.ref = open_at(path, kReadWrite, &out);
    if (out.ref != -1) return out;
  }
  // The file cannot be opened for writing. One that reads is only not writable: the run works
  // on a copy of it. One that does not read is set aside and replaced.
  std::string copy_from;
  if (emptied && exists(path)) {
    if (readable(path)) {
      copy_from = path;
      out.not_kept = path;
    } else {
      out.set_aside = set_aside_as_bad(path);
      if (!out.set_aside.empty() && ensure_made(path)) {
        out.ref = open_at(path, kReadWrite, &out);
        if (out.ref != -1) return out;
      }
      // It stays where it is, untouched.
      if (out.set_aside.empty()) out.set_aside = path;
    }
  }
  if (out.not_kept.empty()) out.not_kept = folder_of(path);
  const std::string folder = private_folder();
  if (folder.empty()) return out;
  remove_copies_of_ended_runs(folder);
  out.private_copy = folder + "/" + kPreferenceFileName + "." + std::to_string(::getpid());
  fs::remove(out.private_copy, error);
  if (!copy_from.empty() && fs::copy_file(copy_from, out.private_copy, error))
    fs::permissions(out.private_copy, fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add, error);
  if (ensure_made(out.private_copy)) out.ref = open_at(out.private_copy, kReadWrite, &out);
  return out;
}
