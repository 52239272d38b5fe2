/*
 * Loads the recovery library at run time, looks up its entry points by name and passes failures
 * and commands on to it. One static state holds the modules, the entry points and the quit flag.
 * The entry points are stored only after the library has started, so a null pointer means recovery
 * is inactive. The library calls back through recovery_notification, which can set the quit flag
 * that crash_exception_hook reads.
 */
#include "crash_recovery.h"

#include <cstring>
#include <string>

#include "kernel_files.h"
#include "win32_module.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace {

// The entry points as the recovery library exports them.
using InitThreadHandlerProc = int (*)();
using ExceptionHandlerProc = int (*)(const CrashReport* report);
using CommandLoggerProc = int (*)(const wchar_t* name, int32_t kind, const wchar_t* detail);
using NotificationProc = int (*)(int32_t kind, void* record);
using SetNotificationProc = void (*)(NotificationProc proc);

// Both procedure pointers lead into core and must be cleared whenever it is freed.
struct RecoveryState {
  HMODULE core = nullptr;
  HMODULE intl = nullptr;
  ExceptionHandlerProc exceptionHandler = nullptr;
  CommandLoggerProc commandLogger = nullptr;
  bool quitRequested = false;
};

RecoveryState& recovery() {
  static RecoveryState state;
  return state;
}

// Undoes a partial hook-up so that a later call can try again. The language library stays loaded
// for that attempt.
bool fail_hook_up() {
  RecoveryState& r = recovery();
  if (r.core) FreeLibrary(r.core);
  r.core = nullptr;
  r.exceptionHandler = nullptr;
  r.commandLogger = nullptr;
  return false;
}

// The localised part of the recovery library lies in the language folders beside the program.
HMODULE load_language_library(const char* name) {
  char folder[MAX_PATH] = {};
  DWORD n = GetModuleFileNameA(nullptr, folder, sizeof folder);
  // A result as large as the buffer means the path was cut short.
  if (n == 0 || n >= sizeof folder) return nullptr;
  std::string base(folder, n);
  size_t cut = base.rfind('/');
  if (cut == std::string::npos) return nullptr;
  // The slash is kept: "/a/b/prog" becomes "/a/b/", ready for the subfolder.
  base.resize(cut + 1);
  for (const char* sub : {"Resources/EN/", "Resources/"}) {
    std::string path = base + sub + name;
    if (HMODULE m = LoadLibraryA(path.c_str())) return m;
  }
  return nullptr;
}

// The ok flag tells a converted empty string from a null or failed one, since all of them return
// empty text.
std::wstring thread_wide(const char* text, bool* ok) {
  *ok = false;
  if (!text) return {};
  int n = MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  if (MultiByteToWideChar(CP_THREAD_ACP, 0, text, -1, out.data(), n) != n) return {};
  // The count includes the terminator: "abc" gives 4, and the string is cut to 3.
  out.resize(static_cast<size_t>(n - 1));
  *ok = true;
  return out;
}

}  // namespace

bool hook_up_crash_recovery() {
  RecoveryState& r = recovery();
  if (r.core) return true;
  // A missing language library does not stop the hook-up.
  if (!r.intl) r.intl = load_language_library(kRecoveryIntlLibrary);
  r.core = LoadLibraryA(kRecoveryCoreLibrary);
  if (!r.core) {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A truncated path becomes an empty string, which has no slash and so ends in failure below.
    std::string own(path, n < sizeof path ? n : 0);
    size_t cut = own.rfind('/');
    if (cut == std::string::npos) return fail_hook_up();
    own.resize(cut + 1);
    own += kRecoveryCoreLibrary;
    r.core = LoadLibraryA(own.c_str());
    if (!r.core) return fail_hook_up();
  }
  auto init = plat::proc_cast<InitThreadHandlerProc>(GetProcAddress(r.core, "_RCV_InitThreadHandler"));
  auto handler = plat::proc_cast<ExceptionHandlerProc>(GetProcAddress(r.core, "_RCV_ExceptionHandler"));
  auto logger = plat::proc_cast<CommandLoggerProc>(GetProcAddress(r.core, "_RCV_CommandLogger"));
  auto set_notify = plat::proc_cast<SetNotificationProc>(GetProcAddress(r.core, "_RCV_SetNotificationProc"));
  // All four entry points are required before any of them is called.
  if (!init || !handler || !logger || !set_notify) return fail_hook_up();
  if (init() == 0) return fail_hook_up();
  r.exceptionHandler = handler;
  r.commandLogger = logger;
  set_notify(&recovery_notification);
  return true;
}

int crash_exception_hook(const CrashReport& report) {
  RecoveryState& r = recovery();
  if (!r.exceptionHandler) return 0;
  r.exceptionHandler(&report);
  // Read after the handler returns, so a quit notified during that call already counts.
  return r.quitRequested ? 0 : 1;
}

int log_command(const char* name, int32_t kind, const char* detail) {
  RecoveryState& r = recovery();
  if (!r.commandLogger) return 0;
  bool name_ok = false;
  bool detail_ok = false;
  std::wstring wide_name = thread_wide(name, &name_ok);
  std::wstring wide_detail = thread_wide(detail, &detail_ok);
  // Text that could not be converted is passed as null, while empty text stays an empty string.
  return r.commandLogger(name_ok ? wide_name.c_str() : nullptr, kind,
                         detail_ok ? wide_detail.c_str() : nullptr);
}

int recovery_notification(int32_t kind, void* /*record*/) {
  switch (kind) {
    case kRecoveryQuit:
      PostQuitMessage(0);
      recovery().quitRequested = true;
      return 1;
    default:
      // Counting, copying and script saving need the document and script areas, which keep
      // no recoverable state in this build: nothing to report.
      return 0;
  }
}

void reset_crash_recovery() {
  RecoveryState& r = recovery();
  if (r.core) FreeLibrary(r.core);
  if (r.intl) FreeLibrary(r.intl);
  // Resetting the whole state also clears the pointers into the freed library and the quit flag.
  r = RecoveryState{};
}

bool crash_recovery_quit_requested() { return recovery().quitRequested; }
