// The shell's folders and program launching: SHGetFolderPath for the user's folders (the XDG
// user directories here), ShellExecute for opening a program with its parameters, and the mail
// client that MAPISendMail hands an attachment to (xdg-email). Without a display for a person
// (the headless backend) nothing is started: launches are recorded for the caller to read back.
#pragma once

#include <string>
#include <vector>

#include "kernel_files.h"
#include "win32_types.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_MYPICTURES = 0x0027;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002B;
constexpr int CSIDL_COMMON_TEMPLATES = 0x002D;
constexpr int CSIDL_COMMON_ADMINTOOLS = 0x002F;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// The folder's path (no trailing separator) into path (MAX_PATH bytes); E_INVALIDARG for a
// folder we do not know.
// Folders of the user's session map to the XDG folders (the user directories, the configuration
// and data homes, the autostart and applications folders); those this system does not have (the
// favourites, the send-to menu, the system's own folder of the other platform) are unknown.
HRESULT SHGetFolderPathA(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);

constexpr int SW_SHOWNORMAL_LAUNCH = 1;
// Opens file (a program) with parameters split by the command-line rules (quotes group, a
// backslash escapes a quote). A value above 32 means started; 2 when the file is missing, 31
// for a verb other than "open".
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);

// Whether a network interface other than the loopback is up with an address; flags (may be
// null) gets NETWORK_ALIVE_LAN when it is.
constexpr DWORD NETWORK_ALIVE_LAN = 0x1;
BOOL IsNetworkAlive(DWORD* flags);

namespace plat {

// The folder's path without a trailing separator; false for a folder we do not know.
bool shell_folder(int folder, std::string* path);

// One program start: the program and its arguments.
struct ShellLaunch {
  std::string program;
  std::vector<std::string> arguments;
};
// What was started (or, headless, would have been), oldest first.
std::vector<ShellLaunch>& shell_launches();
// The arguments of a command line, split as the program's own start-up would.
std::vector<std::string> split_command_line(const std::string& line);
// Starts the program with its arguments, without a shell, and waits for it when wait is set;
// the exit status then (0 for a start without waiting), -1 when it could not start. Headless:
// recorded and 0.
int run_program(const std::string& program, const std::vector<std::string>& arguments, bool wait);

}  // namespace plat
