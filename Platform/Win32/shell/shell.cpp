/*
 * Maps CSIDL folder numbers to XDG paths, starts programs without a shell and reports whether a
 * network interface is up. Both SHGetFolderPath variants go through plat::shell_folder and add the
 * length check and the encoding of their output. ShellExecuteA splits its parameter string and
 * hands the pieces to plat::run_program, which MAPISendMail uses too. A run_program call is first
 * appended to the process-wide list behind shell_launches and goes no further under the headless
 * backend.
 */
#include "win32_shell.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>

#include "backend.h"
#include "builtin_module.h"
#include "win32_mapi.h"
#include "win32_error.h"
#include "win32_strings.h"

extern char** environ;

namespace {

// A null backend counts as headless too, so run_program spawns nothing then.
bool headless() {
  plat::Backend* b = plat::current_backend();
  return !b || std::strcmp(b->name(), "headless") == 0;
}

std::string home_folder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

// The folder a user-dirs.dirs line names ("$HOME/Pictures" and the like), empty when the file
// has no line for the key.
std::string xdg_user_dir(const char* key, const std::string& fallback) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config && *config ? std::string(config) : home_folder() + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line;
  const std::string prefix = std::string(key) + "=";
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // With HOME=/home/me, "$HOME/Bilder" becomes /home/me/Bilder.
    if (value.compare(0, 5, "$HOME") == 0) value = home_folder() + value.substr(5);
    // A relative or empty value is passed over and the search goes on, so a later line for the
    // same key can still supply the folder.
    if (!value.empty() && value[0] == '/') return value;
  }
  return fallback;
}

// The mail module is part of the shell: whoever can open programs can hand mail to the client.
const bool g_mail_module = plat::register_builtin_module(
    plat::BuiltinModule{"MAPI32.DLL", {{"MAPISendMail", 0, plat::to_farproc(&MAPISendMail)}}, nullptr});

}  // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (!path) return E_INVALIDARG;
  std::string found;
  if (!plat::shell_folder(folder, &found)) return E_INVALIDARG;
  // The terminator needs a place as well, so the longest path that fits has MAX_PATH - 1 bytes. A
  // longer one fails uncut and leaves the caller's buffer untouched.
  if (found.size() >= MAX_PATH) return E_FAIL;
  std::memcpy(path, found.c_str(), found.size() + 1);
  return S_OK;
}

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  std::string found;
  if (!plat::shell_folder(folder, &found)) return E_INVALIDARG;
  const std::wstring wide = plat::from_utf8(found);
  // Counted in wchar_t after the conversion, so a path with non-ASCII characters can fit here and
  // still be too long for the narrow variant, which counts UTF-8 bytes.
  if (wide.size() >= MAX_PATH) return E_FAIL;
  std::wmemcpy(path, wide.c_str(), wide.size() + 1);
  return S_OK;
}

namespace plat {

// An XDG variable that is set but empty is treated like an unset one. Trailing slashes are
// stripped at the end, except from a lone "/", and path is written only for a known folder.
bool shell_folder(int folder, std::string* path) {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  const std::string config = config_home && *config_home ? config_home : home_folder() + "/.config";
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const std::string data = data_home && *data_home ? data_home : home_folder() + "/.local/share";
  std::string found;
  switch (folder) {
    case CSIDL_MYPICTURES: found = xdg_user_dir("XDG_PICTURES_DIR", home_folder() + "/Pictures"); break;
    case CSIDL_PERSONAL: found = xdg_user_dir("XDG_DOCUMENTS_DIR", home_folder() + "/Documents"); break;
    case CSIDL_APPDATA: found = config; break;
    case CSIDL_LOCAL_APPDATA: found = data; break;
    case CSIDL_COMMON_APPDATA: {
      // The first of the system's configuration folders.
      const char* dirs = std::getenv("XDG_CONFIG_DIRS");
      std::string list = dirs && *dirs ? dirs : "/etc/xdg";
      // "/etc/a:/etc/b" gives "/etc/a"; without a colon find returns npos and substr keeps the
      // whole string.
      found = list.substr(0, list.find(':'));
      break;
    }
    case CSIDL_COMMON_DESKTOPDIRECTORY: found = xdg_user_dir("XDG_DESKTOP_DIR", home_folder() + "/Desktop"); break;
    case CSIDL_COMMON_TEMPLATES: found = xdg_user_dir("XDG_TEMPLATES_DIR", home_folder() + "/Templates"); break;
    case CSIDL_FONTS: found = data + "/fonts"; break;
    case CSIDL_COMMON_PROGRAMS:
    case CSIDL_COMMON_STARTMENU: found = data + "/applications"; break;
    case CSIDL_COMMON_STARTUP: found = config + "/autostart"; break;
    case CSIDL_PROGRAM_FILES: found = "/opt"; break;
    case CSIDL_PROGRAM_FILES_COMMON:
    case CSIDL_SYSTEM: found = "/usr/lib"; break;
    default: return false;
  }
  while (found.size() > 1 && found.back() == '/') found.pop_back();
  *path = found;
  return true;
}

std::vector<ShellLaunch>& shell_launches() {
  // Built on first use, so a launch can be recorded at any point of start-up. The list grows until
  // a caller clears it.
  static std::vector<ShellLaunch> launches;
  return launches;
}

// Quotes switch grouping on and off but do not end an argument: a"b c"d is the single argument ab
// cd, and "" gives an empty one. An unclosed quote runs to the end of the line.
std::vector<std::string> split_command_line(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    for (; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '\\') {
        size_t slashes = 0;
        while (i < line.size() && line[i] == '\\') ++slashes, ++i;
        if (i < line.size() && line[i] == '"') {
          // Pairs of backslashes before a quote become one each, and an odd one left over makes
          // the quote literal. Three backslashes and a quote add one backslash and a quote
          // character; two add one backslash and leave the quote to group.
          arg.append(slashes / 2, '\\');
          if (slashes % 2) {
            arg.push_back('"');
            continue;
          }
          --i;  // the quote is read again below, as a quote
          continue;
        }
        arg.append(slashes, '\\');
        // i stands one past the run of backslashes; without the step back the loop's ++i would
        // skip the character there.
        --i;
        continue;
      }
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t')) break;
      arg.push_back(c);
    }
    out.push_back(arg);
  }
  return out;
}

int run_program(const std::string& program, const std::vector<std::string>& arguments, bool wait) {
  // Recorded ahead of the spawn, so a program that then fails to start is in the list as well.
  shell_launches().push_back(ShellLaunch{program, arguments});
  if (headless()) return 0;
  std::vector<char*> argv;
  // These pointers borrow from program and arguments, which must stay unchanged until posix_spawnp
  // has returned.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  if (!wait) return 0;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace plat

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
  auto result = [](uintptr_t v) { return reinterpret_cast<HINSTANCE>(v); };
  if (verb && std::strcmp(verb, "open") != 0) return result(31);
  if (!file || !*file) return result(2);
  struct stat st {};
  // A name without a slash is left to the PATH search of posix_spawnp. The check also lets a
  // missing file give 2 under the headless backend, where run_program would return 0.
  if (std::strchr(file, '/') && ::stat(file, &st) != 0) return result(2);
  const std::vector<std::string> args = plat::split_command_line(parameters ? parameters : "");
  return result(plat::run_program(file, args, false) == 0 ? 42 : 2);
}

BOOL IsNetworkAlive(DWORD* flags) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return FALSE;
  bool alive = false;
  for (ifaddrs* a = list; a && !alive; a = a->ifa_next) {
    const unsigned wanted = IFF_UP | IFF_RUNNING;
    // ifa_addr is null for an interface without an address. Loopback is ruled out because it is
    // normally up even with no network.
    alive = a->ifa_addr && (a->ifa_flags & wanted) == wanted && !(a->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  if (flags) *flags = alive ? NETWORK_ALIVE_LAN : 0;
  return alive ? TRUE : FALSE;
}
