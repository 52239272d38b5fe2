/*
 * Chooses what the welcome window's two frames show and hands each address to its page as a script
 * global. on_frames_command splits an address into pages and sources, and SetChannels copies the
 * sources into the window and reports whether the network is alive. SetLeftFrame and SetRightFrame
 * later read that result from online to pick the online or offline address. If the watcher hasn't
 * counted two loads in time, frame_timeout_proc clears online and sets both frames again. The
 * offline tip names come from a list shared by the tip functions and filled by scan_offline_tips.
 */
#include "branding/welcome_frames.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "QZCharset.h"
#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "branding/welcome_window.h"
#include "win32_registry.h"
#include "win32_shell.h"
#include "win32_user.h"

namespace {

constexpr const char* kRightPageKey = "brisal://right/";
constexpr const char* kLeftPageKey = "brisal://left/";
constexpr const char* kLeftOnlineKey = "brisal://leftonline/";
constexpr const char* kLeftOfflineKey = "brisal://leftoffline/";
constexpr const char* kRightOnlineKey = "brisal://rightonline/";
constexpr const char* kRightOfflineKey = "brisal://rightoffline/";
constexpr const char* kChannelTagWord = "channeltag";
constexpr const char* kHttpPrefix = "http://";

std::vector<std::string>& tip_list() {
  static std::vector<std::string> tips;
  return tips;
}

// Takes ownership of text, which must come from new[] or be null. It must not be the buffer
// already in slot, because that one is deleted first.
void replace_text(char*& slot, char* text) {
  delete[] slot;
  slot = text;
}

// Whether the source names a host the network test can ask for.
bool has_host(const char* url, bool prefix) {
  if (!url) return false;
  const char* host = url;
  if (!prefix) {
    const char* scheme_end = std::strstr(url, "://");
    if (scheme_end) host = scheme_end + 3;
  }
  return *host != '\0' && *host != '/';
}

}  // namespace

char* copy_frame_text(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// The timer's number is this object's address, so the timer is stopped before that address can be
// freed.
CIFrameCallback::~CIFrameCallback() { KillFallbackTimer(); }

void CIFrameCallback::KillFallbackTimer() {
  if (timer_id && owner && owner->Window()) KillTimer(owner->Window(), timer_id);
  timer_id = 0;
}

// The old timer is stopped before a new one is set. Without an owner window the counts are still
// reset, but no timer runs. timer_id stays 0 if SetTimer fails.
void CIFrameCallback::Restart() {
  load_count = 0;
  expected_count = 2;
  KillFallbackTimer();
  if (!owner || !owner->Window()) return;
  // The watcher's own address is the timer's number, so the procedure finds it.
  const auto id = reinterpret_cast<UINT_PTR>(this);
  timer_id = SetTimer(owner->Window(), id, kFrameFallbackMs, frame_timeout_proc) ? id : 0;
}

void CIFrameCallback::OnFrameLoaded() {
  // The equality stops the timer once, at the second load; later loads only raise the count.
  // Before the first Restart expected_count is 0, so no load matches.
  if (++load_count == expected_count) KillFallbackTimer();
}

void CChannelTag::GetChannelURL(char**) {}

void CChannelTag::ReadChannelValue(const char* value_name, char** out) {
  *out = nullptr;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProgramRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD type = 0;
  DWORD size = 0;
  // The first query asks only for the type and size; anything but a REG_SZ value leaves out null.
  if (RegQueryValueExA(key, value_name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // Registry strings needn't be stored with a terminator, so the buffer gets one extra byte. The
    // second query changes read, which keeps size intact for placing the final zero.
    std::unique_ptr<char[]> buffer(new char[size + 1]());
    DWORD read = size;
    if (RegQueryValueExA(key, value_name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.get()), &read) ==
        ERROR_SUCCESS) {
      buffer[size] = '\0';
      *out = copy_frame_text(buffer.get());
    }
  }
  RegCloseKey(key);
}

void CLeftChannelTag::GetChannelURL(char** out) { ReadChannelValue("LeftWelcome", out); }

void CRightChannelTag::GetChannelURL(char** out) { ReadChannelValue("RightWelcome", out); }

// The key may stand anywhere in url. On false, out isn't written, so callers set it to null
// beforehand.
bool get_command_parameter(const char* url, const char* key, char** out, bool with_folder) {
  const char* at = std::strstr(url, key);
  if (!at) return false;
  const char* value = at + std::strlen(key);
  const char* end = std::strchr(value, ';');
  const std::string text = end ? std::string(value, end) : std::string(value);
  if (text.empty()) return false;
  *out = copy_frame_text(((with_folder ? welcome_folder_path() : std::string()) + text).c_str());
  return true;
}

bool on_frames_command(const char* url) {
  char* right_page = nullptr;
  char* left_page = nullptr;
  char* left_online = nullptr;
  char* left_offline = nullptr;
  char* right_online = nullptr;
  char* right_offline = nullptr;
  get_command_parameter(url, kRightPageKey, &right_page, true);
  get_command_parameter(url, kLeftPageKey, &left_page, true);
  get_command_parameter(url, kLeftOnlineKey, &left_online, false);
  get_command_parameter(url, kLeftOfflineKey, &left_offline, false);
  get_command_parameter(url, kRightOnlineKey, &right_online, false);
  get_command_parameter(url, kRightOfflineKey, &right_offline, false);
  bool left_prefix = false;
  bool sources = true;
  if (left_online) {
    left_prefix = true;
    if (std::strstr(left_online, kChannelTagWord)) {
      char* channel = nullptr;
      CLeftChannelTag().GetChannelURL(&channel);
      replace_text(left_online, channel);
      left_prefix = false;
    }
  } else if (left_offline || right_online || right_offline) {
    left_prefix = true;
  } else {
    // An address that names only pages leaves the window's sources and online state alone.
    sources = false;
  }
  if (sources) {
    bool right_prefix = true;
    if (right_online && std::strstr(right_online, kChannelTagWord)) {
      char* channel = nullptr;
      CRightChannelTag().GetChannelURL(&channel);
      replace_text(right_online, channel);
      right_prefix = false;
    }
    if (CWelcomeDialog* window = welcome_window()) {
      window->online =
          window->SetChannels(left_online, left_offline, left_prefix, right_online, right_offline, right_prefix);
    }
  }
  CWelcomeDialog* window = welcome_window();
  if (right_page && window && window->right_control) window->right_control->Navigate(right_page);
  // The window is looked up again after the right page's navigation, so the pointer from before
  // that call isn't relied on.
  window = welcome_window();
  if (left_page && window && window->left_control) window->left_control->Navigate(left_page);
  // SetChannels keeps copies of its own, so these texts end here; delete[] accepts the null ones.
  for (char* text : {right_page, left_page, left_online, left_offline, right_online, right_offline}) delete[] text;
  return true;
}

bool CWelcomeDialog::SetChannels(const char* left_online, const char* left_offline, bool left_prefix_given,
                                 const char* right_online, const char* right_offline, bool right_prefix_given) {
  bool alive = false;
  // One source decides for both frames, the left one if given. Without an online source, or with
  // one lacking a host, the result is false and the fallback timer isn't started.
  const char* probe = left_online ? left_online : right_online;
  const bool probe_prefix = left_online ? left_prefix_given : right_prefix_given;
  if (probe && has_host(probe, probe_prefix)) {
    alive = IsNetworkAlive(nullptr) != FALSE;
    if (alive) frame_watcher->Restart();
  }
  replace_text(left_online_url, nullptr);
  replace_text(left_offline_url, nullptr);
  if (left_offline) {
    // The tip's file name is appended directly, so the source must bring its own separator:
    // "tips/" and "a.html" give "tips/a.html".
    left_offline_url = copy_frame_text((std::string(left_offline) + current_offline_tip()).c_str());
    // The offline source also serves as the online address, without the tip, until a real online
    // source replaces it. That block has to come second because it overwrites both the address and
    // left_prefix.
    left_online_url = copy_frame_text(left_offline);
    left_prefix = 0;
  }
  if (left_online) {
    replace_text(left_online_url, copy_frame_text(left_online));
    left_prefix = left_prefix_given ? 1 : 0;
  }
  replace_text(right_online_url, nullptr);
  replace_text(right_offline_url, nullptr);
  if (right_offline) {
    right_offline_url = copy_frame_text(right_offline);
    right_online_url = copy_frame_text(right_offline);
    right_prefix = 0;
  }
  if (right_online) {
    replace_text(right_online_url, copy_frame_text(right_online));
    right_prefix = right_prefix_given ? 1 : 0;
  }
  return alive;
}

// A null url leaves the script global untouched and returns an empty text, which SetRightFrame
// uses to tell that nothing was set.
std::wstring set_frame_global(CWebControl* control, const char* name, const char* url, bool prefix) {
  if (!url) return {};
  const std::string text = (prefix ? std::string(kHttpPrefix) : std::string()) + url;
  const std::wstring wide = mb_to_w(text);
  if (control) control->SetScriptVariable(name, wide);
  return wide;
}

void CWelcomeDialog::SetLeftFrame() {
  if (online) {
    set_frame_global(left_control, "global_left_frame", left_online_url, left_prefix != 0);
  } else {
    set_frame_global(left_control, "global_left_frame", left_offline_url, false);
  }
  if (left_control) left_control->CallScript("setLeftFrame");
}

void CWelcomeDialog::SetRightFrame() {
  const std::wstring set =
      online ? set_frame_global(right_control, "global_right_frame", right_online_url, right_prefix != 0)
             : set_frame_global(right_control, "global_right_frame", right_offline_url, false);
  // The page's script runs only when a new address was handed over.
  if (!set.empty() && right_control) right_control->CallScript("setRightFrame");
}

void CALLBACK frame_timeout_proc(HWND, UINT, UINT_PTR id, DWORD) {
  auto* watcher = reinterpret_cast<CIFrameCallback*>(id);
  CWelcomeDialog* window = welcome_window();
  // A timer of a window that has gone names a watcher that has gone with it.
  if (!window || window->frame_watcher != watcher) return;
  // Windows timers repeat, so without this the procedure would run again every five seconds.
  watcher->KillFallbackTimer();
  // Cleared before SetRightFrame, which reads online to choose between the two addresses.
  window->online = 0;
  window->SetRightFrame();
  set_frame_global(window->left_control, "global_left_frame", window->left_offline_url, false);
  if (window->left_control) window->left_control->CallScript("setLeftFrame");
  if (window->right_control) window->right_control->Refresh();
  if (window->left_control) window->left_control->Refresh();
}

bool has_url_scheme(const char* url) {
  if (!url) return false;
  for (const char* scheme : {"http://", "https://", "ftp://"}) {
    if (std::strncmp(url, scheme, std::strlen(scheme)) == 0) return true;
  }
  return false;
}

// Refills the shared list from scratch, so files added or removed since the last scan are taken
// into account.
int32_t scan_offline_tips() {
  const std::string folder = welcome_folder_path() + "offlineTips";
  std::vector<std::string>& tips = tip_list();
  tips.clear();
  for (const std::string& path : files_with_extension(folder, ".HTML"))
    tips.push_back(std::filesystem::path(path).filename().string());
  return static_cast<int32_t>(tips.size());
}

// The index counts from 1. With three tips it goes 1, 2, 3, 1; a stored 5, left from a longer
// list, also returns to 1. With no tips it becomes 1 and current_offline_tip gives an empty text.
void advance_offline_tip() {
  const int32_t count = scan_offline_tips();
  int16_t& index = preference_record().offline_tip_index;
  index = index > 0 && index < count ? static_cast<int16_t>(index + 1) : 1;
}

// Reads the list as last scanned, so scan_offline_tips must have run first. The stored index is
// checked against the list's size before use, and index 1 is tips[0].
std::string current_offline_tip() {
  const std::vector<std::string>& tips = tip_list();
  const int16_t index = preference_record().offline_tip_index;
  if (tips.empty() || index < 1 || index > static_cast<int16_t>(tips.size())) return {};
  return tips[static_cast<size_t>(index - 1)];
}

const std::vector<std::string>& offline_tips() { return tip_list(); }
