// Classes, the window tree, window slots, text, properties and atoms.

#include <algorithm>
#include <cstring>

#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

State& state() {
  static State* s = new State();  // never destroyed: windows may outlive static destruction
  return *s;
}

void set_cursor_position(State& s, POINT point) {
  s.cursor = point;
  s.shared_cursor = static_cast<uint64_t>(static_cast<uint32_t>(point.x)) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(point.y)) << 32);
}

DWORD current_thread_id() { return GetCurrentThreadId(); }

std::shared_ptr<ThreadQueue> current_queue() {
  static thread_local std::shared_ptr<ThreadQueue> q;
  if (!q) {
    q = std::make_shared<ThreadQueue>();
    q->thread_id = current_thread_id();
    std::lock_guard lock(state().mutex);
    state().queues[q->thread_id] = q;
  }
  return q;
}

std::shared_ptr<ThreadQueue> queue_of_thread(DWORD thread_id) {
  std::lock_guard lock(state().mutex);
  auto it = state().queues.find(thread_id);
  if (it == state().queues.end()) return nullptr;
  return it->second.lock();
}

std::shared_ptr<Window> get_window(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto w = state().windows.get(from_handle(hwnd));
  if (!w || w->destroyed.load()) return nullptr;
  return w;
}

bool stacks_as_topmost(const Window* w) {
  // Bounded: a chain of owners cannot be longer than the windows there are, and a cycle set
  // through SetWindowLongPtr must not hang the stacking.
  for (size_t hops = 0; w && hops <= state().top_levels.size(); ++hops) {
    if (w->ex_style & WS_EX_TOPMOST) return true;
    w = w->owner ? win(w->owner) : nullptr;
  }
  return false;
}

Window* win(HWND hwnd) { return get_window(hwnd).get(); }

bool is_top_level(const Window* w) { return w && !w->parent && !w->remote && w->handle != state().desktop; }

Window* top_level_of(Window* w) {
  while (w && w->parent) {
    Window* p = win(w->parent);
    if (!p) break;
    w = p;
  }
  return w;
}

void ThreadQueue::wake() {
  cv.notify_all();
  Clock::instance().poke();
  if (uses_backend) {
    if (Backend* b = state().attached_backend) b->wakeup();
  }
}

bool ThreadQueue::has_work_locked() const {
  return !sent.empty() || !posted.empty() || !input.empty() || !raw.empty() || quit;
}

std::wstring class_name_from(LPCSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return widen(name);
}
std::wstring class_name_from(LPCWSTR name) {
  if (!name) return {};
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return name;
}

namespace {

// Atoms given as "#n" match the class with that atom.
bool class_matches(const WindowClass& c, const std::wstring& name) {
  if (iequals(c.name, name)) return true;
  if (name.size() > 1 && name[0] == L'#') {
    wchar_t* end = nullptr;
    unsigned long v = std::wcstoul(name.c_str() + 1, &end, 10);
    if (end && *end == 0) return v == c.atom;
  }
  return iequals(c.name, name);
}

}  // namespace

std::shared_ptr<WindowClass> find_class(const std::wstring& name, HINSTANCE instance) {
  std::lock_guard lock(state().mutex);
  (void)instance;  // one module namespace: classes are found by name alone
  for (auto& c : state().classes)
    if (class_matches(*c, name)) return c;
  return nullptr;
}

ATOM find_class_atom(const std::wstring& name) {
  auto c = find_class(name, nullptr);
  return c ? c->atom : 0;
}

namespace {

ATOM register_class(std::shared_ptr<WindowClass> c) {
  register_system_classes();
  if (c->name.empty() || !c->proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(state().mutex);
  for (auto& existing : state().classes)
    if (iequals(existing->name, c->name)) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  c->atom = state().next_atom++;
  state().classes.push_back(c);
  SetLastError(ERROR_SUCCESS);
  return c->atom;
}

template <typename WC>
std::shared_ptr<WindowClass> class_from(const WC& wc, bool unicode) {
  auto c = std::make_shared<WindowClass>();
  c->name = class_name_from(wc.lpszClassName);
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->unicode = unicode;
  // A procedure handed out for the other character set registers the procedure behind it.
  resolve_thunk(wc.lpfnWndProc, &c->proc, &c->unicode);
  c->class_extra_bytes = wc.cbClsExtra;
  c->window_extra_bytes = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName) c->menu_name = class_name_from(wc.lpszMenuName);
  return c;
}

BOOL unregister_class(const std::wstring& name) {
  std::lock_guard lock(state().mutex);
  auto& v = state().classes;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!class_matches(**it, name)) continue;
    if ((*it)->system) break;
    if ((*it)->window_count > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    v.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

template <typename WC, typename Str>
void fill_class_info(const WindowClass& c, WC* out, Str menu_name, Str class_name) {
  out->style = c.style;
  out->lpfnWndProc = proc_for_caller(c.proc, c.unicode, sizeof(*class_name) > 1);
  out->cbClsExtra = c.class_extra_bytes;
  out->cbWndExtra = c.window_extra_bytes;
  out->hInstance = c.instance;
  out->hIcon = c.icon;
  out->hCursor = c.cursor;
  out->hbrBackground = c.background;
  out->lpszMenuName = menu_name;
  out->lpszClassName = class_name;
}

// The class a GetClassInfo call names, its description written out; null (and the error set)
// when there is none.
template <typename Ch, typename WC>
std::shared_ptr<WindowClass> class_info(HINSTANCE instance, const Ch* name, WC* out) {
  register_system_classes();
  auto c = find_class(class_name_from(name), instance);
  if (!c || !out) return SetLastError(ERROR_CLASS_DOES_NOT_EXIST), nullptr;
  fill_class_info(*c, out, static_cast<const Ch*>(nullptr), name);
  return c;
}

template <typename Ch, typename WC>
BOOL class_info_ex(HINSTANCE instance, const Ch* name, WC* out) {
  auto c = class_info(instance, name, out);
  if (!c) return FALSE;
  out->hIconSm = c->small_icon;
  return c->atom;
}

template <typename WC>
ATOM register_class_ex(const WC* wc, bool unicode) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), ATOM(0);
  auto c = class_from(*wc, unicode);
  c->small_icon = wc->hIconSm;
  return register_class(c);
}

}  // namespace

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), ATOM(0);
  return register_class(class_from(*wc, false));
}
ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc) return SetLastError(ERROR_INVALID_PARAMETER), ATOM(0);
  return register_class(class_from(*wc, true));
}
ATOM RegisterClassExA(const WNDCLASSEXA* wc) { return register_class_ex(wc, false); }
ATOM RegisterClassExW(const WNDCLASSEXW* wc) { return register_class_ex(wc, true); }
BOOL UnregisterClassA(LPCSTR name, HINSTANCE) { return unregister_class(class_name_from(name)); }
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) { return unregister_class(class_name_from(name)); }

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out) {
  return class_info(instance, name, out) ? TRUE : FALSE;
}
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR name, WNDCLASSW* out) {
  return class_info(instance, name, out) ? TRUE : FALSE;
}
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, WNDCLASSEXA* out) {
  return class_info_ex(instance, name, out);
}
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, WNDCLASSEXW* out) {
  return class_info_ex(instance, name, out);
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  Window* w = win(hwnd);
  if (!w || !buffer || size <= 0) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  std::string n = w->remote ? w->remote_info.class_name : narrow(w->cls->name);
  return static_cast<int>(copy_to_buffer(n, buffer, static_cast<size_t>(size)));
}
int GetClassNameW(HWND hwnd, LPWSTR buffer, int size) {
  Window* w = win(hwnd);
  if (!w || !buffer || size <= 0) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  std::wstring n = w->remote ? from_utf8(w->remote_info.class_name) : w->cls->name;
  return static_cast<int>(copy_to_buffer(n, buffer, static_cast<size_t>(size)));
}

namespace {
ULONG_PTR get_class_long(HWND hwnd, int index, bool unicode) {
  Window* w = win(hwnd);
  if (!w || !w->cls) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCL_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCL_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCL_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return c.window_extra_bytes;
    case GCL_CBCLSEXTRA: return c.class_extra_bytes;
    case GCL_WNDPROC: return reinterpret_cast<ULONG_PTR>(proc_for_caller(c.proc, c.unicode, unicode));
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default:
      if (index >= 0 && index + 4 <= c.class_extra_bytes) {
        auto it = c.class_extra.find(index);
        return it == c.class_extra.end() ? 0 : static_cast<ULONG_PTR>(it->second);
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}
ULONG_PTR set_class_long(HWND hwnd, int index, LONG_PTR value, bool unicode) {
  Window* w = win(hwnd);
  if (!w || !w->cls) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  WindowClass& c = *w->cls;
  ULONG_PTR old = get_class_long(hwnd, index, unicode);
  switch (index) {
    case GCL_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCL_WNDPROC:
      c.proc = reinterpret_cast<WNDPROC>(value);
      c.unicode = unicode;
      resolve_thunk(reinterpret_cast<WNDPROC>(value), &c.proc, &c.unicode);
      break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    default:
      if (index >= 0 && index + 4 <= c.class_extra_bytes) {
        c.class_extra[index] = value;
        break;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
  return old;
}
}  // namespace

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) { return get_class_long(hwnd, index, false); }
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) { return get_class_long(hwnd, index, true); }
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) { return set_class_long(hwnd, index, value, false); }
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) { return set_class_long(hwnd, index, value, true); }
DWORD GetClassLongA(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrA(hwnd, index)); }
WORD GetClassWord(HWND hwnd, int index) { return static_cast<WORD>(GetClassLongPtrA(hwnd, index)); }

// --- Window slots ---

namespace {

LONG_PTR get_window_long(HWND hwnd, int index, bool unicode) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  switch (index) {
    // A caller of the other character set gets a procedure that converts for it.
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(proc_for_caller(w->proc, w->unicode, unicode));
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->ex_style);
    case GWL_USERDATA: return w->user_data;
    case GWL_ID: return w->id;
    default:
      // Extra bytes: each offset is a pointer-sized slot of its own, so offsets 32 and 36 of a
      // 40-byte area both hold full pointers.
      if (index >= 0 && index + 4 <= w->cls->window_extra_bytes) {
        auto it = w->extra.find(index);
        SetLastError(ERROR_SUCCESS);
        return it == w->extra.end() ? 0 : it->second;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR set_window_long(HWND hwnd, int index, LONG_PTR value, bool unicode) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), 0;
  LONG_PTR old = get_window_long(hwnd, index, unicode);
  switch (index) {
    case GWL_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      w->unicode = unicode;
      resolve_thunk(reinterpret_cast<WNDPROC>(value), &w->proc, &w->unicode);
      return old;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWL_HWNDPARENT:
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWL_STYLE: {
      STYLESTRUCT ss{w->style, static_cast<DWORD>(value)};
      send_message(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss), !unicode);
      w = win(hwnd);
      if (!w) return old;
      // Visibility changes through the style bit are not announced, as the system does it, but
      // the screen follows them.
      bool was_visible = (w->style & WS_VISIBLE) != 0;
      w->style = ss.styleNew;
      bool now_visible = (w->style & WS_VISIBLE) != 0;
      if (was_visible != now_visible && is_top_level(w) && w->surface != kNoSurface)
        if (Backend* b = backend()) b->show_surface(w->surface, visible_chain(w));
      send_message(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss), !unicode);
      return old;
    }
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{w->ex_style, static_cast<DWORD>(value)};
      send_message(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss), !unicode);
      w = win(hwnd);
      if (!w) return old;
      note_layered_child(w, -1);
      w->ex_style = ss.styleNew;
      note_layered_child(w, 1);
      send_message(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss), !unicode);
      return old;
    }
    case GWL_USERDATA: w->user_data = value; return old;
    case GWL_ID: w->id = value; return old;
    default:
      if (index >= 0 && index + 4 <= w->cls->window_extra_bytes) {
        w->extra[index] = value;
        SetLastError(ERROR_SUCCESS);
        return old;
      }
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

}  // namespace

LONG_PTR GetWindowLongA(HWND hwnd, int index) { return get_window_long(hwnd, index, false); }
LONG_PTR GetWindowLongW(HWND hwnd, int index) { return get_window_long(hwnd, index, true); }
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) { return get_window_long(hwnd, index, false); }
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return get_window_long(hwnd, index, true); }
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
  return set_window_long(hwnd, index, value, false);
}
LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
  return set_window_long(hwnd, index, value, true);
}
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  return set_window_long(hwnd, index, value, false);
}
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return set_window_long(hwnd, index, value, true);
}

namespace {
// A converting procedure handed out to the other character set is seen through, so that a
// caller of either set reaches the procedure behind it with its texts converted once.
LRESULT call_window_proc_as(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, bool ansi_caller) {
  if (!proc) return 0;
  WNDPROC target = nullptr;
  bool target_unicode = false;
  if (!resolve_thunk(proc, &target, &target_unicode)) return proc(hwnd, msg, wparam, lparam);
  return call_proc_converting(target, hwnd, msg, wparam, lparam, ansi_caller, !target_unicode);
}
}  // namespace

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return call_window_proc_as(proc, hwnd, msg, wparam, lparam, true);
}
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return call_window_proc_as(proc, hwnd, msg, wparam, lparam, false);
}

BOOL IsWindow(HWND hwnd) { return get_window(hwnd) != nullptr; }
BOOL IsWindowUnicode(HWND hwnd) {
  Window* w = win(hwnd);
  return w && w->unicode;
}
BOOL IsWindowVisible(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return FALSE;
  if (w->remote) return TRUE;
  for (; w; w = w->parent ? win(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = win(hwnd);
  return w && !(w->style & WS_DISABLED);
}
BOOL IsIconic(HWND hwnd) {
  Window* w = win(hwnd);
  return w && w->minimized;
}
BOOL IsZoomed(HWND hwnd) {
  Window* w = win(hwnd);
  return w && w->maximized;
}
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = win(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = win(w->parent);
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  if (w->style & WS_CHILD) return w->parent;
  return w->owner;
}

HWND GetDesktopWindow() {
  register_system_classes();
  return state().desktop;
}

namespace {

std::vector<HWND>* sibling_list(Window* w) {
  if (!w) return nullptr;
  if (w->parent) {
    Window* p = win(w->parent);
    return p ? &p->children : nullptr;
  }
  return &state().top_levels;
}

}  // namespace

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (cmd == GW_CHILD) {
    if (hwnd == state().desktop) return state().top_levels.empty() ? nullptr : state().top_levels.front();
    return w->children.empty() ? nullptr : w->children.front();
  }
  std::vector<HWND>* list = sibling_list(w);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT:
      if (it == list->end() || it + 1 == list->end()) return nullptr;
      return *(it + 1);
    case GW_HWNDPREV:
      if (it == list->end() || it == list->begin()) return nullptr;
      return *(it - 1);
    case GW_ENABLEDPOPUP: return nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd || hwnd == state().desktop) return state().top_levels.empty() ? nullptr : state().top_levels.front();
  Window* w = win(hwnd);
  if (!w) return nullptr;
  return w->children.empty() ? nullptr : w->children.front();
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = win(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : state().desktop;
    case GA_ROOT: return top_level_of(w)->handle;
    case GA_ROOTOWNER: {
      Window* t = top_level_of(w);
      while (t && t->owner) {
        Window* o = win(t->owner);
        if (!o) break;
        t = top_level_of(o);
      }
      return t ? t->handle : nullptr;
    }
    default: return nullptr;
  }
}

HWND GetDlgItem(HWND parent, int id) {
  Window* p = win(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* w = win(c); w && w->id == id) return c;
  return nullptr;
}
int GetDlgCtrlID(HWND hwnd) {
  Window* w = win(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list = state().top_levels;
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, param)) break;
  return TRUE;
}

namespace {
bool enum_children(HWND parent, WNDENUMPROC proc, LPARAM param) {
  Window* p = win(parent);
  if (!p) return true;
  std::vector<HWND> list = p->children;
  for (HWND h : list) {
    if (!IsWindow(h)) continue;
    if (!proc(h, param)) return false;
    if (!enum_children(h, proc, param)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
  if (!parent) return EnumWindows(proc, param);
  enum_children(parent, proc, param);
  return TRUE;
}
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> list = state().top_levels;
  for (HWND h : list) {
    Window* w = win(h);
    if (w && w->thread_id == thread_id && !proc(h, param)) break;
  }
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD process_id) {
  Window* w = win(hwnd);
  if (!w) return 0;
  if (process_id) *process_id = w->remote ? static_cast<DWORD>(w->remote_info.pid) : GetCurrentProcessId();
  return w->thread_id;
}

// --- Text ---

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!win(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  return send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""), true) != 0;
}
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!win(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  return send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L""), false) != 0;
}
int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  Window* w = win(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  if (w->remote || w->thread_id != current_thread_id()) {
    // Other threads and processes: the stored text, without calling the procedure.
    std::string t = w->remote ? narrow(from_utf8(w->remote_info.title)) : narrow(w->text);
    return static_cast<int>(copy_to_buffer(t, buffer, static_cast<size_t>(size)));
  }
  return static_cast<int>(send_message(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), true));
}
int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
  Window* w = win(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  if (w->remote || w->thread_id != current_thread_id()) {
    std::wstring t = w->remote ? from_utf8(w->remote_info.title) : w->text;
    return static_cast<int>(copy_to_buffer(t, buffer, static_cast<size_t>(size)));
  }
  return static_cast<int>(send_message(hwnd, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer), false));
}
int GetWindowTextLengthA(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return 0;
  if (w->remote) return static_cast<int>(narrow(from_utf8(w->remote_info.title)).size());
  return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0, true));
}
int GetWindowTextLengthW(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return 0;
  if (w->remote) return static_cast<int>(from_utf8(w->remote_info.title).size());
  return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0, false));
}

// --- Properties and atoms ---

namespace {

struct AtomTable {
  std::mutex mutex;
  std::map<ATOM, std::pair<std::wstring, int>> by_atom;  // name, reference count
  ATOM next = 0xC000;
};
AtomTable& atoms() {
  static AtomTable* t = new AtomTable();
  return *t;
}

std::wstring prop_key(const std::wstring& name) { return to_lower_ascii(name); }

std::wstring prop_name(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return widen(name);
}
std::wstring prop_name(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name));
  return name;
}

// A property named by string and one named by that string's atom are the same property.
std::wstring canonical_prop(std::wstring name) {
  if (!name.empty() && name[0] != L'#') {
    std::lock_guard lock(atoms().mutex);
    for (auto& [atom, entry] : atoms().by_atom)
      if (iequals(entry.first, name)) return L"#" + std::to_wstring(atom);
  }
  return prop_key(name);
}

ATOM add_atom(const std::wstring& name) {
  if (name.empty()) return 0;
  if (name[0] == L'#') {
    unsigned long v = std::wcstoul(name.c_str() + 1, nullptr, 10);
    if (v > 0 && v < 0xC000) return static_cast<ATOM>(v);
  }
  std::lock_guard lock(atoms().mutex);
  for (auto& [atom, entry] : atoms().by_atom)
    if (iequals(entry.first, name)) {
      ++entry.second;
      return atom;
    }
  if (atoms().next == 0xFFFF) return 0;
  ATOM a = atoms().next++;
  atoms().by_atom[a] = {name, 1};
  return a;
}
ATOM find_atom(const std::wstring& name) {
  std::lock_guard lock(atoms().mutex);
  for (auto& [atom, entry] : atoms().by_atom)
    if (iequals(entry.first, name)) return atom;
  return 0;
}

}  // namespace

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) { return SetPropW(hwnd, prop_name(name).c_str(), data); }
BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  Window* w = win(hwnd);
  if (!w || !name) return FALSE;
  w->props[canonical_prop(prop_name(name))] = data;
  return TRUE;
}
HANDLE GetPropA(HWND hwnd, LPCSTR name) { return GetPropW(hwnd, prop_name(name).c_str()); }
HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  Window* w = win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(canonical_prop(prop_name(name)));
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemovePropA(HWND hwnd, LPCSTR name) { return RemovePropW(hwnd, prop_name(name).c_str()); }
HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  Window* w = win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(canonical_prop(prop_name(name)));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

ATOM GlobalAddAtomA(LPCSTR name) { return name ? add_atom(prop_name(name)) : 0; }
ATOM GlobalAddAtomW(LPCWSTR name) { return name ? add_atom(prop_name(name)) : 0; }
ATOM GlobalFindAtomA(LPCSTR name) { return name ? find_atom(prop_name(name)) : 0; }
ATOM GlobalFindAtomW(LPCWSTR name) { return name ? find_atom(prop_name(name)) : 0; }
ATOM GlobalDeleteAtom(ATOM atom) {
  std::lock_guard lock(atoms().mutex);
  auto it = atoms().by_atom.find(atom);
  if (it == atoms().by_atom.end()) return atom < 0xC000 ? 0 : atom;
  if (--it->second.second <= 0) atoms().by_atom.erase(it);
  return 0;
}
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string n;
  if (atom < 0xC000) {
    n = "#" + std::to_string(atom);
  } else {
    std::lock_guard lock(atoms().mutex);
    auto it = atoms().by_atom.find(atom);
    if (it == atoms().by_atom.end()) return 0;
    n = narrow(it->second.first);
  }
  return static_cast<int>(copy_to_buffer(n, buffer, static_cast<size_t>(size)));
}

UINT RegisterWindowMessageA(LPCSTR name) { return name ? add_atom(widen(name)) : 0; }
UINT RegisterWindowMessageW(LPCWSTR name) { return name ? add_atom(name) : 0; }
