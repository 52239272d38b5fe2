// Finding windows by class and title: this process's windows first, then the main windows of
// other processes of the session through the instance broker, as proxy handles.
#include <algorithm>
#include <map>

#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Guards proxies(). It is held through the whole of proxy_for, so two lookups of one remote window
// cannot both miss in the map and insert two proxies.
std::mutex g_proxy_mutex;
// Keyed by process id and the broker's window id, since an id alone is not taken as unique across
// processes. The map is left allocated at exit, so no static destructor can pull it away from a
// late caller.
std::map<std::pair<int, uint64_t>, HWND>& proxies() {
  static auto* m = new std::map<std::pair<int, uint64_t>, HWND>();
  return *m;
}

// One remote window keeps one HWND for as long as its proxy resolves. An entry whose handle has
// gone stale falls through to the code below, which makes a new proxy and overwrites the entry.
HWND proxy_for(const broker::RemoteWindow& r) {
  std::lock_guard lock(g_proxy_mutex);
  auto key = std::make_pair(r.pid, r.id);
  auto it = proxies().find(key);
  if (it != proxies().end()) {
    if (Window* w = win(it->second)) {
      // The newest record replaces the stored one, because later bring_to_front calls are made
      // with remote_info.
      w->remote_info = r;
      return it->second;
    }
  }
  auto w = std::make_shared<Window>();
  // This flag makes the rest of the module treat the handle differently: SetFocus refuses it, and
  // SetWindowPos and ShowWindow only pass requests on to the broker.
  w->remote = true;
  w->remote_info = r;
  w->cls = std::make_shared<WindowClass>();
  w->cls->name = from_utf8(r.class_name);
  w->style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  w->created = true;
  w->handle = to_handle<HWND>(state().windows.insert(w));
  proxies()[key] = w->handle;
  return w->handle;
}

// A null class or title matches anything. Class names compare without regard to case, titles must
// be equal exactly.
bool matches(Window* w, const std::wstring* cls, const std::wstring* title) {
  if (!w || w->destroying) return false;
  if (cls) {
    bool ok = false;
    // "#1234" is first read as an atom number, 1234 against the atom's decimal text. If that
    // fails, the whole string is still tried as a name, as a class may really be named with a
    // leading '#'.
    if (cls->size() > 1 && (*cls)[0] == L'#') ok = std::to_wstring(w->cls->atom) == cls->substr(1);
    if (!ok) ok = iequals(w->cls->name, *cls);
    if (!ok) return false;
  }
  if (title && w->text != *title) return false;
  return true;
}

HWND find_window(HWND parent, HWND after, const std::wstring* cls, const std::wstring* title) {
  register_system_classes();
  if (parent && parent != state().desktop) {
    Window* p = win(parent);
    if (!p) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
    std::vector<HWND> kids = p->children;
    auto it = kids.begin();
    if (after) {
      // An `after` that is not among the children leaves the iterator at the end, so the search
      // finds nothing instead of starting over.
      it = std::find(kids.begin(), kids.end(), after);
      if (it != kids.end()) ++it;
    }
    for (; it != kids.end(); ++it)
      if (matches(win(*it), cls, title)) return *it;
    // Clearing the error lets the caller tell "no match" from the invalid parent reported above.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
  }
  Window* aw = after ? win(after) : nullptr;
  // When `after` is a proxy, an earlier call has already gone past the local windows, so the
  // search resumes in the broker's list.
  if (!aw || !aw->remote) {
    std::vector<HWND> tops = state().top_levels;
    auto it = tops.begin();
    if (after) {
      it = std::find(tops.begin(), tops.end(), after);
      if (it != tops.end()) ++it;
    }
    for (; it != tops.end(); ++it)
      if (matches(win(*it), cls, title)) return *it;
  }
  // Other processes: their published main windows, in the broker's order.
  std::string c8 = cls ? to_utf8(*cls) : std::string();
  std::string t8 = title ? to_utf8(*title) : std::string();
  auto remote = broker::find(c8, title ? &t8 : nullptr);
  // Continuing after a proxy skips entries up to and including it: with A, B, C listed and `after`
  // standing for B, the result is C. If B is no longer listed, nothing is returned and the
  // enumeration ends.
  bool past = !aw || !aw->remote;
  for (auto& r : remote) {
    if (r.pid == static_cast<int>(GetCurrentProcessId())) continue;  // ours were walked above
    if (!past) {
      if (r.pid == aw->remote_info.pid && r.id == aw->remote_info.id) past = true;
      continue;
    }
    return proxy_for(r);
  }
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}

template <typename Str>
std::optional<std::wstring> opt_class(Str s) {
  if (!s) return std::nullopt;
  return class_name_from(s);
}
template <typename Str>
std::optional<std::wstring> opt_text(Str s) {
  if (!s) return std::nullopt;
  // Chosen at compile time by character size, so one template serves both the A and W entry
  // points.
  if constexpr (sizeof(*s) == 1) return widen(s);
  else return std::wstring(s);
}

std::once_flag g_receiver_once;

}  // namespace

// Requests from other processes arrive on the broker's thread and are handed to the window's
// own thread as posted messages.
void install_broker_receiver() {
  // Later calls do nothing; the first receiver stays installed.
  std::call_once(g_receiver_once, [] {
    broker::Receiver r;
    r.drop_files = [](uint64_t id, const std::vector<std::wstring>& paths) {
      HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
      if (!IsWindow(h)) return;
      HDROP drop = make_hdrop(paths, POINT{0, 0}, false);
      // Once posted, the drop handle belongs to the message's receiver, which frees it with
      // DragFinish. It is freed here only when the post fails.
      if (drop && !PostMessageW(h, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) DragFinish(drop);
    };
    r.bring_to_front = [](uint64_t id) {
      HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
      if (IsWindow(h)) PostMessageW(h, kMsgBringToFront, 0, 0);
    };
    broker::set_receiver(std::move(r));
  });
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

HWND FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR title) {
  auto c = opt_class(class_name);
  auto t = opt_text(title);
  // The optionals live until the call returns, so the pointers into them stay valid throughout the
  // search.
  return find_window(parent, after, c ? &*c : nullptr, t ? &*t : nullptr);
}
HWND FindWindowExW(HWND parent, HWND after, LPCWSTR class_name, LPCWSTR title) {
  auto c = opt_class(class_name);
  auto t = opt_text(title);
  return find_window(parent, after, c ? &*c : nullptr, t ? &*t : nullptr);
}
HWND FindWindowA(LPCSTR class_name, LPCSTR title) { return FindWindowExA(nullptr, nullptr, class_name, title); }
HWND FindWindowW(LPCWSTR class_name, LPCWSTR title) { return FindWindowExW(nullptr, nullptr, class_name, title); }
