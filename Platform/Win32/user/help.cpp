/*
 * Keeps accepted WinHelpA calls in one process-wide list and opens no help viewer; plat code reads
 * the list back or empties it, all under the same mutex.
 */
#include "win32_help.h"

#include <mutex>

#include "win32_error.h"

namespace {

struct HelpLog {
  std::mutex mutex;
  std::vector<plat::HelpRequest> requests;
};

HelpLog& help_log() {
  static HelpLog log;
  return log;
}


}  // namespace

BOOL WinHelpA(HWND hwnd, const char* help_file, UINT command, ULONG_PTR data) {
  // A request other than quitting names the file it wants.
  if (command != HELP_QUIT && (!help_file || !*help_file)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HelpLog& log = help_log();
  std::lock_guard lock(log.mutex);
  // A null name gets here only with HELP_QUIT and is stored as empty text.
  log.requests.push_back(plat::HelpRequest{hwnd, help_file ? help_file : "", command, data});
  return TRUE;
}

namespace plat {

std::vector<HelpRequest> help_requests() {
  HelpLog& log = help_log();
  std::lock_guard lock(log.mutex);
  // The copy is made before the lock is released, so later requests or a clear don't change it.
  return log.requests;
}

void clear_help_requests() {
  HelpLog& log = help_log();
  std::lock_guard lock(log.mutex);
  log.requests.clear();
}


}  // namespace plat
