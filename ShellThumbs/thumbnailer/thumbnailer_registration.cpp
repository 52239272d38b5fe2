#include "thumbnailer_registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A path as one argument of a desktop entry's command line: quoted when it holds anything the
// command line would split or expand, '%' doubled as the field codes ask; then escaped once more
// for the key file that holds the line.
std::string exec_argument(const std::string& path) {
  bool quote = path.empty();
  std::string quoted;
  for (char c : path) {
    if (std::strchr(" \t\n\"'\\><~|&;$*?#()`", c)) quote = true;
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c == '%' ? std::string("%%") : std::string(1, c);
  }
  if (quote) quoted = "\"" + quoted + "\"";
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += "\\\\";
    else escaped += c;
  }
  return escaped;
}

// Written beside the target and renamed over it, so a reader never sees half an entry.
std::string write_whole_file(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
  const fs::path temp = path.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return "cannot write " + path.string();
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot write " + path.string() + ": " + ec.message();
  }
  return {};
}

// The MIME database is rebuilt by its own tool; without the tool the package is still in place
// and is read the next time the database is built.
void update_mime_database(const fs::path& mime_folder) {
  const std::string folder = mime_folder.string();
  char tool[] = "update-mime-database";
  char* argv[] = {tool, const_cast<char*>(folder.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

std::string xdg_data_home() {
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && d[0] == '/') return d;
  if (const char* h = std::getenv("HOME"); h && h[0]) return std::string(h) + "/.local/share";
  return {};
}

std::string thumbnailer_entry_text(const std::string& program_path) {
  const std::string program = exec_argument(program_path);
  return "[Thumbnailer Entry]\n"
         "TryExec=" + program + "\n"
         "Exec=" + program + " -s %s %i %o\n"
         "MimeType=" + std::string(kNativeMimeType) + ";\n";
}

std::string mime_package_text() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kNativeMimeType) + "\">\n"
         "    <comment>Brisal document</comment>\n"
         "    <glob pattern=\"*.rif\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string register_thumbnailer(const std::string& data_home, const std::string& program_path) {
  if (data_home.empty()) return "no data folder: neither XDG_DATA_HOME nor HOME is set";
  const fs::path home(data_home);
  const fs::path mime = home / "mime";
  if (std::string e = write_whole_file(mime / "packages" / kMimePackageName, mime_package_text()); !e.empty()) return e;
  update_mime_database(mime);
  return write_whole_file(home / "thumbnailers" / kThumbnailerEntryName, thumbnailer_entry_text(program_path));
}

std::string unregister_thumbnailer(const std::string& data_home) {
  if (data_home.empty()) return "no data folder: neither XDG_DATA_HOME nor HOME is set";
  const fs::path home(data_home);
  std::error_code ec;
  fs::remove(home / "thumbnailers" / kThumbnailerEntryName, ec);
  if (ec) return "cannot remove " + (home / "thumbnailers" / kThumbnailerEntryName).string() + ": " + ec.message();
  const fs::path package = home / "mime" / "packages" / kMimePackageName;
  const bool had_package = fs::exists(package, ec);
  fs::remove(package, ec);
  if (ec) return "cannot remove " + package.string() + ": " + ec.message();
  if (had_package) update_mime_database(home / "mime");
  return {};
}
