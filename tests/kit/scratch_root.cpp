#include "scratch_root.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace testkit {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "brisal-tests-";

fs::path outer_temp_directory() {
  std::error_code ec;
  fs::path outer = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : outer;
}

// Only a folder whose process no longer exists is taken: the others belong to test programs
// running now, this user's or another's.
void remove_abandoned(const fs::path& outer) {
  std::error_code ec;
  for (fs::directory_iterator it(outer, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string digits = name.substr(kPrefix.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

struct ScratchRoot {
  pid_t owner = getpid();
  fs::path folder;

  ScratchRoot() {
    const fs::path outer = outer_temp_directory();
    remove_abandoned(outer);
    folder = outer / (std::string(kPrefix) + std::to_string(static_cast<long>(owner)));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    setenv("TMPDIR", folder.c_str(), 1);
    // GoogleTest's own TempDir() reads this one.
    setenv("TEST_TMPDIR", folder.c_str(), 1);
  }

  // A child forked without exec runs the same destructor when it exits: the folder is its
  // parent's, still in use.
  ~ScratchRoot() {
    if (getpid() != owner) return;
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

}  // namespace

const fs::path& scratch_root() {
  static const ScratchRoot root;
  return root.folder;
}

std::string scratch_path(std::string_view name) { return (scratch_root() / std::string(name)).string(); }

std::string make_unique_folder(std::string_view stem) {
  std::string pattern = scratch_path(stem) + "XXXXXX";
  if (!mkdtemp(pattern.data()))
    throw fs::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
  return pattern;
}

namespace {

// Made before every other object of the program, so that the folder goes after the last of them,
// and TMPDIR is set before any of them asks for the temporary directory.
struct MadeFirst {
  MadeFirst() { scratch_root(); }
};
__attribute__((init_priority(101))) const MadeFirst g_made_first;

}  // namespace

}  // namespace testkit
