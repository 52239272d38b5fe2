#include "recovery_core.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "kernel_files.h"
#include "kernel_memory.h"
#include "kernel_paths.h"
#include "kernel_sync.h"
#include "user_constants.h"
#include "win32_module.h"
#include "win32_registry.h"
#include "win32_strings.h"
#include "win32_user.h"

namespace rcv {
namespace {

using NotificationProc = int (*)(int32_t kind, void* record);

struct Core {
  NotificationProc notify = nullptr;
  DWORD thread = 0;  // the interface thread: the only one that may have documents saved
  UINT_PTR roundTimer = 0;
  HHOOK idleHook = nullptr;
  std::string folder;
  RecoveryState state;
  // Copies of an earlier run that did not end cleanly, waiting for the first idle time.
  std::vector<std::string> toOffer;
  // Those of them the question is up for: listed until the artist answers, so that a run killed
  // while it waits offers them again.
  std::vector<std::string> asking;
  // Copies this run's rounds wrote, and those of an earlier run once the artist has answered for
  // them: the only files the library ever deletes.
  std::set<std::string> madeHere;
  // Copies the artist chose to open: handed to the program, listed again once it has taken them,
  // and until the first round names the copies that now stand for those documents.
  std::vector<std::string> opened;
  bool openedListed = false;
  bool failureReported = false;
  bool inRound = false;
  bool roundDue = false;
};

Core& core() {
  static Core c;
  return c;
}

bool exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A copy answered for at two starts (opened at the first, it stood for its document until the run
// was killed again) is still one copy.
void note_answered(const std::string& path) {
  std::vector<std::string>& answered = core().state.answered;
  if (std::find(answered.begin(), answered.end(), path) == answered.end()) answered.push_back(path);
}

std::string registry_folder() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, kFolderValue, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  return value;
}

void remember_folder(const std::string& folder) {
  Core& c = core();
  if (folder.empty() || folder == c.folder) return;
  c.folder = folder;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  RegSetValueExA(key, kFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
}

void save_state() {
  const std::string path = state_file_path();
  if (!path.empty()) write_state_file(path, core().state);
}

// The UTF-16 text at the offset, up to its NUL or the end of the record.
std::string text_at(const uint8_t* record, size_t offset, size_t* next) {
  std::u16string units;
  size_t at = offset;
  for (; at + 1 < kCopiesRecordBytes; at += 2) {
    char16_t unit = 0;
    std::memcpy(&unit, record + at, sizeof unit);
    if (unit == 0) break;
    units.push_back(unit);
  }
  *next = at + 2;
  return plat::to_utf8(plat::from_utf16(units));
}

void delete_made_here(const std::string& path) {
  Core& c = core();
  std::error_code error;
  if (c.madeHere.erase(path)) std::filesystem::remove(path, error);
}

// One round: the program says how many documents need a copy and, when some do, writes them.
// The copies that replace this run's earlier ones take their place in the list; a copy that is
// the same as the one it replaces is dropped, so that an unchanged document does not fill the
// folder. The program says only how many documents have unsaved changes, not whether one changed
// since its last copy, so a round with any asks for all of them. A round the program could not
// finish keeps the list it had. 1 when the list holds the documents' present state.
int run_round() {
  Core& c = core();
  if (!c.notify || c.inRound) return 0;
  // A round the program's answer throws out of is over all the same: left marked as running,
  // no round would come again in this run.
  struct InRound {
    bool& on;
    ~InRound() { on = false; }
  } during{c.inRound = true};
  const int needing = c.notify(kCountDocumentsNotification, nullptr);
  std::vector<std::string> fresh;
  int result = 1;
  if (needing > 0) {
    std::vector<uint8_t> record(kCopiesRecordBytes, 0);
    result = c.notify(kWriteCopiesNotification, record.data()) == 1 ? 1 : 0;
    size_t next = 0;
    remember_folder(text_at(record.data(), 0, &next));
    for (size_t at = kCopiesRecordFirstCopy; at + 1 < kCopiesRecordBytes;) {
      std::string path = text_at(record.data(), at, &next);
      if (path.empty()) break;
      c.madeHere.insert(path);
      fresh.push_back(std::move(path));
      at = next;
    }
  }
  if (result == 0) {
    // A copy the program named again (its document unchanged since) is still the listed one.
    for (const std::string& path : fresh)
      if (std::find(c.state.copies.begin(), c.state.copies.end(), path) == c.state.copies.end()) delete_made_here(path);
    return 0;
  }
  // The copies of this run the round replaces; each can stand for one unchanged document. Opened
  // copies are not replaced here: they stay in the folder until a clean end, as the question said.
  std::vector<std::string> earlier;
  for (const std::string& path : c.state.copies)
    if (c.madeHere.count(path) && std::find(fresh.begin(), fresh.end(), path) == fresh.end() &&
        std::find(c.opened.begin(), c.opened.end(), path) == c.opened.end())
      earlier.push_back(path);
  for (std::string& path : fresh) {
    auto same = std::find_if(earlier.begin(), earlier.end(), [&](const std::string& old) { return plat::same_file_contents(old, path); });
    if (same == earlier.end()) continue;
    delete_made_here(path);
    path = *same;
    earlier.erase(same);
  }
  for (const std::string& path : earlier) delete_made_here(path);
  // Copies of an earlier run not answered for yet stay listed until they are.
  std::vector<std::string> listed = c.toOffer;
  listed.insert(listed.end(), c.asking.begin(), c.asking.end());
  listed.insert(listed.end(), fresh.begin(), fresh.end());
  c.state.copies = std::move(listed);
  c.opened.clear();
  c.openedListed = false;
  save_state();
  return 1;
}

// The period only makes a round due: it runs the next time the thread waits with nothing to do,
// so that no document is saved while the program is in the middle of something.
void CALLBACK round_timer(HWND, UINT, UINT_PTR, DWORD) {
  Core& c = core();
  if (GetCurrentThreadId() == c.thread) c.roundDue = true;
}

// A round the program could not do (it was busy, a save failed) comes again soon rather than a
// whole period later; a done one a period after it ended. A round on a large document can outlast
// the period, and a tick that came while it ran must not start the next one straight after it:
// the artist gets the program back for a whole wait first.
// A round the program's answer throws out of is one it could not do.
void run_due_round() {
  struct NextRound {
    bool done = false;
    ~NextRound() {
      Core& c = core();
      c.roundDue = false;
      c.roundTimer = SetTimer(nullptr, c.roundTimer,
                              done ? c.state.roundPeriodMs : std::min(kRetryPeriodMs, c.state.roundPeriodMs), round_timer);
    }
  } next;
  next.done = run_round() == 1;
}

struct DropTarget {
  DWORD thread;
  HWND found = nullptr;
};

// The program's main window: a shown, enabled top-level window of the thread that takes files.
BOOL CALLBACK find_drop_target(HWND hwnd, LPARAM param) {
  auto* target = reinterpret_cast<DropTarget*>(param);
  if (GetParent(hwnd) || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) return TRUE;
  if (!(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) return TRUE;
  target->found = hwnd;
  return FALSE;
}

std::string program_name() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string name(path, n < sizeof path ? n : 0);
  name = name.substr(name.find_last_of("/\\") + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

void replace_all(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// The copies go to the window as a drop of files, the way another program hands it files. A drop
// of narrow names is in the code page, as the program reads it; the paths here are UTF-8.
void hand_over(HWND window, const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += plat::ansi_from_path(path) + '\0';
  names += '\0';
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size());
  auto* bytes = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
  if (!bytes) {
    if (block) GlobalFree(block);
    return;
  }
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, names.data(), names.size());
  GlobalUnlock(block);
  if (!PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0)) GlobalFree(block);
}

void stop_waiting_for_idle() {
  Core& c = core();
  if (c.idleHook) UnhookWindowsHookEx(c.idleHook);
  c.idleHook = nullptr;
}

// The first time the program waits with its main window up and usable, everything it showed at
// the start has been drawn: the question comes then.
void offer_copies() {
  Core& c = core();
  DropTarget target{c.thread};
  EnumThreadWindows(c.thread, find_drop_target, reinterpret_cast<LPARAM>(&target));
  if (!target.found) return;
  std::vector<std::string> offered;
  for (const std::string& path : c.toOffer)
    if (exists(path)) offered.push_back(path);
  // Asked once, and only the copies still there; they stay listed until the answer, so that the
  // question comes again after a run killed while it was up. toOffer is emptied first: the idle
  // hook runs again inside the question's own loop.
  std::vector<std::string>& listed = c.state.copies;
  for (const std::string& path : c.toOffer)
    if (!exists(path)) listed.erase(std::remove(listed.begin(), listed.end(), path), listed.end());
  c.toOffer.clear();
  c.asking = offered;
  save_state();
  if (!offered.empty()) {
    const std::string name = program_name();
    std::string text = kOfferText;
    replace_all(text, "{program}", name);
    replace_all(text, "{count}", std::to_string(offered.size()));
    replace_all(text, "{folder}", c.folder);
    const std::wstring wide = plat::from_utf8(text);
    // The box is the program's: it carries the main window's title.
    char title[256] = {};
    GetWindowTextA(target.found, title, sizeof title);
    const std::wstring caption = plat::from_utf8(title[0] ? title : name.c_str());
    const bool open = MessageBoxW(target.found, wide.c_str(), caption.c_str(),
                                  MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND) == IDYES;
    // Answered for, they leave the list before anything opens, so that a start that ends while
    // the copies open does not ask about them again. They stay while the artist works (an opened
    // one holds the open document until its next copy, and is listed again once it has opened; a
    // declined one can still be opened from the folder) and go at a clean end, as the question
    // says; a run killed again leaves them to the next clean one. Left alone they would stay in the folder for ever, every kill adding a
    // picture's worth.
    for (const std::string& path : offered) listed.erase(std::remove(listed.begin(), listed.end(), path), listed.end());
    c.asking.clear();
    c.madeHere.insert(offered.begin(), offered.end());
    for (const std::string& path : offered) note_answered(path);
    save_state();
    if (open) {
      hand_over(target.found, offered);
      c.opened = offered;
    }
  }
}

// The program is idle again once the copies it was handed have opened: they hold the artist's
// work until the first round names the copies of those documents, and a run killed before then
// offers them again. Not before: a copy whose opening ends the run is not asked about for ever.
void list_opened_copies() {
  Core& c = core();
  c.openedListed = true;
  for (const std::string& path : c.opened)
    if (std::find(c.state.copies.begin(), c.state.copies.end(), path) == c.state.copies.end())
      c.state.copies.push_back(path);
  save_state();
}

LRESULT CALLBACK when_idle(int code, WPARAM wparam, LPARAM lparam) {
  Core& c = core();
  if (GetCurrentThreadId() == c.thread && !c.inRound) {
    if (!c.toOffer.empty()) offer_copies();
    else if (!c.opened.empty() && !c.openedListed) list_opened_copies();
    else if (c.roundDue) run_due_round();
  }
  return CallNextHookEx(c.idleHook, code, wparam, lparam);
}

int CALLBACK init_thread_handler() {
  Core& c = core();
  stop_waiting_for_idle();
  if (c.roundTimer) KillTimer(nullptr, c.roundTimer);
  c = Core{};
  c.thread = GetCurrentThreadId();
  c.folder = registry_folder();
  if (!c.folder.empty()) {
    // A damaged state offers nothing; the copies it may have listed stay in the folder, as every
    // file this run did not make does, and the state is written anew below.
    RecoveryState before;
    if (read_state_file(state_file_path(), &before)) {
      if (!before.runEnded)
        for (const std::string& path : before.copies)
          if (exists(path)) c.toOffer.push_back(path);
      for (const std::string& path : before.answered)
        if (exists(path)) note_answered(path);
      c.madeHere.insert(c.state.answered.begin(), c.state.answered.end());
      c.state.roundPeriodMs = before.roundPeriodMs;
    }
  }
  c.state.runEnded = false;
  c.state.copies = c.toOffer;
  save_state();
  c.roundTimer = SetTimer(nullptr, 0, c.state.roundPeriodMs, round_timer);
  c.idleHook = SetWindowsHookExA(WH_FOREGROUNDIDLE, when_idle, nullptr, c.thread);
  return 1;
}

// A failure the program cannot go on from: on the interface thread the documents are kept once
// more; from another thread (a fault the platform ends the program for) documents are not
// touched, and the last round's copies are what there is. Either way the list stays for the next
// start. 1 when the copies hold the documents' present state.
int CALLBACK exception_handler(const void*) {
  Core& c = core();
  c.failureReported = true;
  int result = 0;
  if (c.thread != 0 && GetCurrentThreadId() == c.thread) result = run_round();
  c.state.runEnded = false;
  save_state();
  return result;
}

int CALLBACK command_logger(const wchar_t* name, int32_t, const wchar_t* detail) {
  std::string command = name ? plat::to_utf8(name) : std::string("?");
  if (detail && detail[0]) command += " " + plat::to_utf8(detail);
  keep_command(core().state, std::move(command));
  return 1;
}

void CALLBACK set_notification_proc(NotificationProc proc) { core().notify = proc; }

// Freed at the end of a run: a run that reported no failure ended cleanly, and the copies it
// listed are nobody's work any more.
void detach() {
  Core& c = core();
  stop_waiting_for_idle();
  if (c.roundTimer) KillTimer(nullptr, c.roundTimer);
  c.roundTimer = 0;
  if (!c.failureReported) {
    for (const std::string& path : std::set<std::string>(c.madeHere)) delete_made_here(path);
    c.state.copies.clear();
    c.state.answered.clear();
    c.state.runEnded = true;
  }
  save_state();
  c.notify = nullptr;
  c.thread = 0;
}

}  // namespace

plat::BuiltinModule core_library() {
  plat::BuiltinModule m;
  m.name = kCoreLibraryName;
  m.exports.push_back({"_RCV_InitThreadHandler", 0, plat::to_farproc(init_thread_handler)});
  m.exports.push_back({"_RCV_ExceptionHandler", 0, plat::to_farproc(exception_handler)});
  m.exports.push_back({"_RCV_CommandLogger", 0, plat::to_farproc(command_logger)});
  m.exports.push_back({"_RCV_SetNotificationProc", 0, plat::to_farproc(set_notification_proc)});
  m.detach = detach;
  return m;
}

bool register_core_library() { return plat::register_builtin_module(core_library()); }

const RecoveryState& current_state() { return core().state; }

std::string state_file_path() {
  const std::string& folder = core().folder;
  return folder.empty() ? std::string() : folder + "/" + kStateFileName;
}

namespace {
const bool g_registered = register_core_library();
}

}  // namespace rcv
