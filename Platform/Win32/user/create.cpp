// Creating and destroying windows, and moving them between parents.
#include <algorithm>
#include <cstring>

#include "controls/controls.h"
#include "stock_images.h"
#include "user_internal.h"
#include "win32_error.h"
#include "win32_strings.h"

namespace plat::user {

namespace {

// Builds windows, gives the top-level ones a backend surface, carries backend input to a thread's
// queue and takes windows down again. Both CreateWindowEx forms run through create_window, which
// puts the window in the handle table and then sends the creation messages. Destruction goes from
// DestroyWindow into destroy_tree, which unlinks the window from its parent or the top-level list
// and from the handle table. The tree, the activation, focus and capture live in shared state, and
// a window procedure called on the way may destroy the very window being worked on, so its handle
// is checked or looked up again.
LRESULT desktop_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

std::once_flag g_system_once;

void add_system_class(const wchar_t* name, WNDPROC proc, UINT style, HBRUSH background,
                      int extra_bytes, HCURSOR cursor = nullptr) {
  auto c = std::make_shared<WindowClass>();
  c->name = name;
  c->proc = proc;
  c->style = style;
  c->background = background;
  c->cursor = cursor;
  // The system procedures take wide messages. create_window relies on this flag to put a
  // converting procedure in front when the creator is ANSI.
  c->unicode = true;
  c->system = true;
  c->window_extra_bytes = extra_bytes;
  // The atom is drawn and the class listed under one lock, so two threads cannot be given the same
  // atom.
  std::lock_guard lock(state().mutex);
  c->atom = state().next_atom++;
  state().classes.push_back(c);
}

int g_default_position = 0;

}  // namespace

void register_system_classes() {
  // create_window calls this for each window; a second thread arriving during the first run waits
  // until the classes and the desktop exist.
  std::call_once(g_system_once, [] {
    add_system_class(L"#32769", desktop_proc, 0, nullptr, 0);
    // A class background may be a system colour number plus one in place of a brush handle, which
    // keeps colour 0 apart from no background at all.
    add_system_class(L"mdiclient", mdi_client_proc, 0,
                     reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1)), 0);
    // The system control classes and the standard dialog class.
    HCURSOR arrow = stock_cursor(32512), ibeam = stock_cursor(32513);
    add_system_class(L"Button", controls::button_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, nullptr, 0, arrow);
    add_system_class(L"Static", controls::static_proc, CS_DBLCLKS | CS_PARENTDC, nullptr, 0, arrow);
    add_system_class(L"Edit", controls::edit_proc, CS_DBLCLKS | CS_PARENTDC, nullptr, 0, ibeam);
    add_system_class(L"ListBox", controls::listbox_proc, CS_DBLCLKS | CS_PARENTDC, nullptr, 0, arrow);
    add_system_class(L"ComboLBox", controls::listbox_proc, CS_DBLCLKS | CS_SAVEBITS, nullptr, 0, arrow);
    add_system_class(L"ComboBox", controls::combobox_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, nullptr, 0,
                     arrow);
    add_system_class(L"ScrollBar", controls::scrollbar_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, nullptr,
                     0, arrow);
    add_system_class(L"#32770", dialog_class_proc, CS_DBLCLKS | CS_SAVEBITS, nullptr, DLGWINDOWEXTRA, arrow);
    // The desktop window stands for the screen; it is nobody's parent in the tree.
    auto w = std::make_shared<Window>();
    // The desktop finds its class by name, so this comes after the registrations above.
    w->cls = find_class(L"#32769", nullptr);
    w->proc = desktop_proc;
    w->unicode = true;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    // A starting size, replaced by the backend's own screen size once backend() attaches one.
    SIZE s{1920, 1080};
    w->rect = {0, 0, s.cx, s.cy};
    w->client = w->rect;
    w->created = true;
    uintptr_t h = state().windows.insert(w);
    w->handle = to_handle<HWND>(h);
    state().desktop = w->handle;
  });
}

namespace {
// Carries backend callbacks over to the interface thread as raw events. Key and pointer state is
// noted before queueing, and an expose is presented at once without passing through the queue.
struct LayerEvents : BackendEvents {
  void push(RawEvent e) {
    // Until a thread has claimed the interface role, events go to the queue of the thread the
    // backend calls on.
    auto q = queue_of_thread(state().interface_thread);
    if (!q) q = current_queue();
    {
      std::lock_guard lock(q->mutex);
      q->raw.push_back(std::move(e));
    }
    // Woken after the lock is released, so the waiting thread does not run straight into a held
    // mutex.
    q->cv.notify_all();
  }
  void on_pointer(const PointerEvent& e) override {
    note_async_pointer(e);
    push(e);
  }
  void on_key(const KeyEvent& e) override {
    // The live key state changes when the key does, not when the message is read.
    State& st = state();
    // The state arrays are indexed by the key code; a code of 256 or more skips them but is still
    // queued.
    if (e.vk < 256) {
      if (e.down) {
        // Only the first down of a press flips the toggle. Holding Caps Lock flips it once, the
        // repeats and the release leave it alone, and the next press flips it back.
        if (!st.async_down[e.vk] && !e.repeat) st.toggled[e.vk] = !st.toggled[e.vk];
        st.async_down[e.vk] = true;
        // Not cleared on release, so a key pressed and let go between two reads still leaves a
        // trace.
        st.async_pressed[e.vk] = true;
      } else {
        st.async_down[e.vk] = false;
      }
    }
    push(e);
  }
  void on_tablet(const TabletEvent& e) override { push(e); }
  void on_focus(SurfaceId surface, bool gained) override { push(FocusEvent{surface, gained}); }
  void on_close_request(SurfaceId surface) override { push(CloseEvent{surface}); }
  void on_expose(SurfaceId surface, const RECT& area) override {
    for (HWND h : state().top_levels) {
      Window* w = win(h);
      if (w && w->surface == surface) {
        present_top(w, area);
        return;
      }
    }
  }
  void on_surface_moved(SurfaceId surface, const RECT& rect) override {
    push(MovedEvent{surface, rect});
  }
  void on_surface_shown(SurfaceId surface, bool shown) override { push(ShownEvent{surface, shown}); }
  void on_display_change() override {
    std::vector<HWND> tops = state().top_levels;
    for (HWND h : tops) PostMessageW(h, WM_DISPLAYCHANGE, 32, 0);
  }
  // A drop without a drag before it: the files come in and are dropped at one place.
  void on_files_dropped(SurfaceId surface, POINT screen,
                        const std::vector<std::wstring>& paths) override {
    // The same record is queued twice, as Enter and then as Drop. push takes its event by value,
    // so changing the phase afterwards does not touch the one already queued.
    ExternalDrag d{ExternalDrag::Phase::Enter, surface, screen, paths, 1, 0};
    push(d);
    d.phase = ExternalDrag::Phase::Drop;
    push(d);
  }
  void on_external_drag(const ExternalDrag& drag) override { push(drag); }
  void on_external_clipboard(const std::map<UINT, std::vector<uint8_t>>& data) override {
    push(ClipboardEvent{data});
  }
};

// Lives as long as the program, so the pointer given to a backend in backend() stays valid.
LayerEvents g_layer_events;
}  // namespace

// The interface thread is the first thread that makes a window or waits for messages with a
// backend present; backend input is delivered to its queue alone.
void claim_interface_thread() {
  State& s = state();
  // The first claim holds: later calls, from whichever thread, change nothing.
  if (s.interface_thread) return;
  // The layer's own worker threads never become the interface thread.
  if (!current_backend() || Clock::instance().current_thread_managed()) return;
  s.interface_thread = current_thread_id();
  current_queue()->uses_backend = true;
}

// Returns the current backend and, when it differs from the one last seen, brings the shared state
// in line with it: the interface queue is marked and the desktop takes the new screen size. A call
// made with no backend present records null, so the next one counts as new even at the same
// address.
Backend* backend() {
  Backend* b = current_backend();
  State& s = state();
  // Told every time: a new backend may come at the address of one that went.
  if (b) b->set_events(&g_layer_events);
  if (b != s.attached_backend) {
    s.attached_backend = b;
    if (b) {
      if (s.interface_thread) {
        auto q = s.interface_thread == current_thread_id() ? current_queue() : queue_of_thread(s.interface_thread);
        if (q) q->uses_backend = true;
      }
      Window* d = win(s.desktop);
      if (d) {
        SIZE sz = b->screen_size();
        d->rect = {0, 0, sz.cx, sz.cy};
        d->client = d->rect;
        set_screen_size(sz.cx, sz.cy);
      }
    }
  }
  return b;
}

namespace {

// Tells the ancestors of a child about its creation or destruction, walking up until one is not
// itself a child or has asked for no notices. For a button in a panel in a dialog frame, both
// panel and frame hear of the button, and the walk ends at the frame because it lacks WS_CHILD.
void notify_parent(Window* w, UINT event) {
  if (!(w->style & WS_CHILD) || (w->ex_style & WS_EX_NOPARENTNOTIFY)) return;
  HWND child = w->handle;
  WPARAM wp = MAKEWPARAM(event, static_cast<WORD>(w->id));
  for (HWND p = w->parent; p;) {
    Window* pw = win(p);
    if (!pw) break;
    send_message(p, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(child), true);
    // The procedure just called may have destroyed this ancestor, so it is looked up again before
    // its style and parent are read.
    pw = win(p);
    if (!pw || !(pw->style & WS_CHILD) || (pw->ex_style & WS_EX_NOPARENTNOTIFY)) break;
    p = pw->parent;
  }
}

// The list runs from front to back with the topmost windows ahead of the rest. Given T1, T2, A, B,
// a new topmost window goes before T1 and a new ordinary one between T2 and A. With no ordinary
// window present, the search ends at the end of the list and the window goes last.
void insert_top_level(Window* w) {
  auto& list = state().top_levels;
  if (stacks_as_topmost(w)) {
    list.insert(list.begin(), w->handle);
    return;
  }
  auto it = std::find_if(list.begin(), list.end(), [](HWND h) {
    Window* o = win(h);
    return o && !stacks_as_topmost(o);
  });
  list.insert(it, w->handle);
}

// Only transient pop-ups (menus, tooltips, dropped lists, click-through overlays: topmost or
// never activated) stand outside the window manager; every other pop-up, the palettes among
// them, is a managed window of its own.
SurfaceKind surface_kind(Window* w) {
  DWORD ex = w->ex_style;
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole value is compared. A
  // pop-up with just a border still counts as one without a caption.
  bool popup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
  if (popup && w->cls && iequals(w->cls->name, L"tooltips_class32")) return SurfaceKind::Tooltip;
  bool click_through = (ex & WS_EX_LAYERED) && (ex & WS_EX_TRANSPARENT);
  if (popup && ((ex & (WS_EX_TOPMOST | WS_EX_NOACTIVATE)) || click_through)) return SurfaceKind::Popup;
  // Pop-ups that reach this test are neither topmost, nor barred from activation, nor
  // click-through.
  if ((ex & WS_EX_TOOLWINDOW) || popup) return SurfaceKind::Tool;
  return SurfaceKind::Normal;
}

void make_surface(Window* w) {
  // Done before the early return, so a window has pixels to draw into even when there is no
  // backend.
  ensure_backing(w);
  Backend* b = backend();
  // A window that already has a surface keeps it; a second call creates nothing.
  if (!b || w->surface != kNoSurface) return;
  SurfaceDesc d;
  d.rect = w->rect;
  d.title = w->text;
  d.layered = (w->ex_style & WS_EX_LAYERED) != 0;
  d.kind = surface_kind(w);
  d.sizable = (w->style & WS_THICKFRAME) != 0;
  if (w->owner)
    if (Window* o = win(w->owner)) d.owner = o->surface;
  w->surface = b->create_surface(d);
  if (w->ex_style & WS_EX_TRANSPARENT && w->ex_style & WS_EX_LAYERED)
    b->set_input_shape(w->surface, std::nullopt, true);
  restack_backend(w);
}

// Undoes make_surface when a top-level window is destroyed, and in SetParent when it becomes a
// child, since create_window gives surfaces only to windows without a parent.
void drop_surface(Window* w) {
  release_window_dc(w);
  if (w->surface != kNoSurface) {
    if (Backend* b = backend()) b->destroy_surface(w->surface);
    w->surface = kNoSurface;
  }
  w->backing.reset();
}

// One body for both character sets. CS and Str make the creation record carry the caller's own
// strings unconverted, and the unicode flag tells the call which set they are in. The shared
// pointer w keeps the object readable after its handle is gone, so IsWindow decides whether
// creation goes on.
template <typename CS, typename Str>
HWND create_window(DWORD ex_style, const std::wstring& class_name, Str title, DWORD style, int x,
                   int y, int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance,
                   LPVOID param, bool unicode, Str class_arg) {
  // The order matters: the desktop must exist before backend() can give it the screen size, and
  // the classes before find_class looks one up.
  register_system_classes();
  backend();
  claim_interface_thread();
  auto cls = find_class(class_name, instance);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  Window* pw = nullptr;
  if (parent == HWND_MESSAGE) parent = nullptr;
  if (parent) {
    pw = win(parent);
    if (!pw) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (pw->handle == state().desktop) pw = nullptr;
  }
  // The child branch below reads pw without a test, and this check is what guarantees that it is
  // set.
  if ((style & WS_CHILD) && !pw) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto w = std::make_shared<Window>();
  w->cls = cls;
  // The window belongs to the creating thread: its messages go to this queue, and DestroyWindow
  // refuses other threads.
  w->queue = current_queue();
  w->thread_id = current_thread_id();
  // A window speaks its class's character set; a system control speaks the set it was created
  // in, through a procedure that converts for its wide one, so that what an ANSI subclass hands
  // on with CallWindowProcA reaches the control in the set the control reads.
  w->unicode = cls->system ? unicode : cls->unicode;
  w->proc = proc_for_caller(cls->proc, cls->unicode, w->unicode);
  // Visibility is held back until ShowWindow near the end, so the creation messages reach a hidden
  // window and showing it is a real change.
  w->style = style & ~WS_VISIBLE;
  w->ex_style = ex_style;
  w->instance = instance;
  w->text = title ? (sizeof(*title) == 1 ? widen(reinterpret_cast<const char*>(title))
                                         : std::wstring(reinterpret_cast<const wchar_t*>(title)))
                  : std::wstring();
  if (style & WS_CHILD) {
    w->parent = pw->handle;
    // For a child the menu argument carries its identifier, not a menu.
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    // An owner is a top-level window, so a child named here is replaced by the top-level window it
    // sits in.
    if (pw) w->owner = top_level_of(pw)->handle;
    // Overlapped windows always carry a caption and clip their siblings.
    if (!(style & WS_POPUP)) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->menu = menu;
    if (!menu && !cls->menu_name.empty()) {
      std::wstring n = cls->menu_name;
      // A class menu name of the form "#7" stands for the resource with ordinal 7.
      if (n[0] == L'#') w->menu = LoadMenuW(instance, MAKEINTRESOURCEW(std::wcstoul(n.c_str() + 1, nullptr, 10)));
      else w->menu = LoadMenuW(instance, n.c_str());
    }
  }
  if (ex_style & WS_EX_MDICHILD) w->mdi_child = true;
  // Default positions: children start at 0; overlapped windows cascade inside the work area.
  if (x == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      x = y = 0;
    } else {
      int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      // The cascade starts over after eight windows: with a step of 30 it runs 40, 70 and so on to
      // 250, then 40 again. A default x decides for both axes, so the given y is ignored.
      x = y = 40 + (g_default_position++ % 8) * step;
    }
  }
  if (cx == CW_USEDEFAULT) {
    if (style & WS_CHILD) {
      cx = cy = 0;
    } else {
      RECT work{};
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      // A default width likewise sets both sizes: a work area of 1920 by 1040 gives 1440 by 780.
      cx = (work.right - work.left) * 3 / 4;
      cy = (work.bottom - work.top) * 3 / 4;
    }
  }
  // Negative sizes would turn the rectangle inside out and reach ensure_backing as the size of a
  // buffer.
  if (cx < 0) cx = 0;
  if (cy < 0) cy = 0;
  w->rect = {x, y, x + cx, y + cy};
  w->normal = w->rect;
  // Messages are addressed by handle, so the window enters the table before the first one is sent.
  uintptr_t h = state().windows.insert(w);
  w->handle = to_handle<HWND>(h);
  HWND hwnd = w->handle;
  // This count and the class's window count are taken back in destroy_tree, so a window that fails
  // from here on has to leave through DestroyWindow.
  note_layered_child(w.get(), 1);
  {
    std::lock_guard lock(state().mutex);
    ++cls->window_count;
  }
  if (w->parent) {
    // A new child goes below its siblings: the z-order of children is their creation order,
    // which is also the order dialogs move through them.
    pw->children.push_back(hwnd);
  } else {
    insert_top_level(w.get());
  }
  try {
    if (w->style & (WS_THICKFRAME | WS_CAPTION) && !(w->style & WS_CHILD)) {
      MINMAXINFO mmi{};
      mmi.ptMaxSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      send_message(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), !unicode);
    }
    // The record shows the style as requested, WS_VISIBLE included, while position and size are
    // already resolved from their defaults.
    CS cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = class_arg;
    cs.dwExStyle = ex_style;
    // A zero answer refuses the window. The error is set after DestroyWindow, because the
    // procedures it runs may change the last error.
    if (!call_window_proc(w.get(), WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs), !unicode)) {
      DestroyWindow(hwnd);
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    // A window refused in WM_NCCREATE never gets a surface, while WM_CREATE already finds one to
    // draw on.
    if (!w->parent) make_surface(w.get());
    compute_client(w.get());
    w->created = true;
    if (call_window_proc(w.get(), WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs), !unicode) == -1) {
      DestroyWindow(hwnd);
      return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    send_message(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top), !unicode);
    if (!IsWindow(hwnd)) return nullptr;
    {
      // The client rectangle is relative to the window's corner, so the two are added: a window at
      // (100, 50) with its client area at (8, 31) reports (108, 81).
      POINT o = {w->rect.left + w->client.left, w->rect.top + w->client.top};
      send_message(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y), !unicode);
    }
    if (!IsWindow(hwnd)) return nullptr;
    notify_parent(w.get(), WM_CREATE);
    if (!IsWindow(hwnd)) return nullptr;
    // Only overlapped windows are published; children and pop-ups are not.
    if (!w->parent && !(w->style & (WS_CHILD | WS_POPUP))) {
      install_broker_receiver();
      broker::publish(reinterpret_cast<uint64_t>(hwnd), to_utf8(cls->name), to_utf8(w->text));
    }
    if (style & WS_VISIBLE) {
      // Maximized wins when both styles are given. A child is shown with SW_SHOWNA, so that making
      // a control does not take the activation.
      int cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW;
      if (style & WS_CHILD) cmd = (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNA;
      ShowWindow(hwnd, cmd);
    } else if (style & WS_MAXIMIZE) {
      w->style |= WS_MAXIMIZE;
    }
    if (!IsWindow(hwnd)) return nullptr;
  } catch (...) {
    // A procedure that throws while its window is made takes the half-made window with it.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    throw;
  }
  SetLastError(ERROR_SUCCESS);
  return hwnd;
}

void collect_owned(HWND owner, std::vector<HWND>& out) {
  for (HWND h : state().top_levels) {
    Window* o = win(h);
    if (o && o->owner == owner && !o->destroying) out.push_back(h);
  }
}

// Climbs from h through the parent links, so root counts as part of its own subtree. Owners are
// not followed, and a null or dead h gives false.
bool subtree_contains(Window* root, HWND h) {
  for (Window* w = win(h); w; w = w->parent ? win(w->parent) : nullptr)
    if (w == root) return true;
  return false;
}

void fail_pending_sends(Window* w) {
  auto q = w->queue;
  if (!q) return;
  // Failed sends are collected under this queue's lock and completed after its release. Holding it
  // while taking a sender's lock could leave two threads waiting for each other.
  std::vector<std::shared_ptr<SentMessage>> failed;
  {
    std::lock_guard lock(q->mutex);
    auto& s = q->sent;
    for (auto it = s.begin(); it != s.end();) {
      if ((*it)->hwnd == w->handle) {
        failed.push_back(*it);
        it = s.erase(it);
      } else {
        ++it;
      }
    }
    auto& p = q->posted;
    p.erase(std::remove_if(p.begin(), p.end(), [&](const MSG& m) { return m.hwnd == w->handle; }), p.end());
    auto& in = q->input;
    in.erase(std::remove_if(in.begin(), in.end(), [&](const MSG& m) { return m.hwnd == w->handle; }), in.end());
    auto& t = q->timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == w->handle; }), t.end());
  }
  for (auto& m : failed) {
    // Without a sender nobody waits for the result.
    if (!m->sender) continue;
    std::lock_guard lock(m->sender->mutex);
    m->failed = true;
    m->done = true;
    m->sender->cv.notify_all();
  }
  if (!failed.empty()) Clock::instance().poke();
}

// WM_DESTROY goes to the window before its children, WM_NCDESTROY to the children first.
void destroy_tree(Window* w) {
  HWND hwnd = w->handle;
  // Set before the first message goes out, so that a DestroyWindow from inside a handler returns
  // at once instead of starting a second teardown.
  w->destroying = true;
  mdi_child_destroying(w);
  w = win(hwnd);
  if (!w) return;
  send_message(hwnd, WM_DESTROY, 0, 0, !w->unicode);
  w = win(hwnd);
  if (!w) return;
  // Each child takes itself out of the list while it is destroyed, so the loop walks a copy.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = win(c);
    if (cw && !cw->destroying) destroy_tree(cw);
  }
  w = win(hwnd);
  if (!w) return;
  send_message(hwnd, WM_NCDESTROY, 0, 0, !w->unicode);
  w = win(hwnd);
  if (!w) return;
  // Runs after WM_NCDESTROY, so messages posted and timers set by that last handler are removed
  // too.
  fail_pending_sends(w);
  State& s = state();
  // The shared state would otherwise go on naming a window that is gone.
  if (s.track_leave == hwnd) s.track_leave = nullptr;
  if (s.last_mouse_window == hwnd) s.last_mouse_window = nullptr;
  if (s.last_down_window == hwnd) s.last_down_window = nullptr;
  if (s.foreground == hwnd) s.foreground = nullptr;
  clipboard_window_destroyed(hwnd);
  if (w->parent) {
    if (Window* p = win(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  } else {
    std::lock_guard lock(s.mutex);
    auto& t = s.top_levels;
    t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
  }
  if (!w->parent && !(w->style & WS_CHILD)) broker::unpublish(reinterpret_cast<uint64_t>(hwnd));
  if (!w->parent && w->menu) {
    destroy_window_menu(w);
  }
  if (w->parent) release_window_dc(w);
  else drop_surface(w);
  {
    std::lock_guard lock(s.mutex);
    if (w->cls) --w->cls->window_count;
  }
  note_layered_child(w, -1);
  w->destroyed = true;
  // The table lets go of the window here; keep holds the object to the end of the function, so
  // on_window_destroyed can still read it.
  auto keep = s.windows.remove(from_handle(hwnd));
  on_window_destroyed(w);
}

}  // namespace

// Replaces the pixel buffer only when the size has changed and keeps the overlap: going from 300
// by 200 to 400 by 150 carries over 300 by 150 pixels. Rows are copied one at a time because the
// two widths may differ.
void ensure_backing(Window* w) {
  int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
  if (!w->backing || w->backing->width() != cx || w->backing->height() != cy) {
    auto old = w->backing;
    w->backing = Surface::create(cx, cy, (w->ex_style & WS_EX_LAYERED) != 0);
    if (old) {
      int mw = std::min(old->width(), cx), mh = std::min(old->height(), cy);
      for (int y = 0; y < mh; ++y) std::memcpy(w->backing->row(y), old->row(y), mw * sizeof(uint32_t));
    }
    // The window's own device context still draws into the old buffer until it is pointed at the
    // new one.
    if (w->own_dc) set_dc_surface(w->own_dc, w->backing);
  }
}

void destroy_all_windows_of_thread(DWORD thread_id) {
  // Destroying one window changes the list and may take owned windows along, so the loop walks a
  // copy and looks each handle up again.
  std::vector<HWND> tops = state().top_levels;
  for (HWND h : tops) {
    Window* w = win(h);
    if (w && w->thread_id == thread_id) DestroyWindow(h);
  }
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  return create_window<CREATESTRUCTA, LPCSTR>(ex_style, class_name_from(class_name), title, style, x,
                                              y, width, height, parent, menu, instance, param,
                                              false, class_name);
}
HWND CreateWindowExW(DWORD ex_style, LPCWSTR class_name, LPCWSTR title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  return create_window<CREATESTRUCTW, LPCWSTR>(ex_style, class_name_from(class_name), title, style,
                                               x, y, width, height, parent, menu, instance, param,
                                               true, class_name);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w || hwnd == state().desktop || w->remote) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (w->thread_id != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), FALSE;
  // A handler that destroys its window again during the teardown is told it succeeded, and the
  // outer call finishes the work.
  if (w->destroying) return TRUE;
  State& s = state();
  // Owned pop-ups go first, each completely.
  if (!w->parent) {
    // The handles are gathered first, because destroying a window changes the list that
    // collect_owned walks.
    std::vector<HWND> owned;
    collect_owned(hwnd, owned);
    for (HWND o : owned) DestroyWindow(o);
    w = win(hwnd);
    if (!w) return TRUE;
  }
  // Sent while the window is still linked and not yet marked as destroying. A handler may destroy
  // it here, hence both tests that follow.
  notify_parent(w, WM_DESTROY);
  w = win(hwnd);
  if (!w || w->destroying) return TRUE;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = win(hwnd);
    if (!w) return TRUE;
  }
  if (s.capture && subtree_contains(w, s.capture)) ReleaseCapture();
  if (s.focus && subtree_contains(w, s.focus)) {
    HWND old = s.focus;
    // Cleared before the message goes out, so that focus a handler sets during WM_KILLFOCUS is not
    // overwritten afterwards.
    s.focus = nullptr;
    send_message(old, WM_KILLFOCUS, 0, 0, true);
  }
  w = win(hwnd);
  if (!w) return TRUE;
  // Activation moves on while the window still exists, since its owner and thread are needed to
  // choose the next one.
  if (s.active == hwnd) {
    // The owner, or else the topmost other visible top-level of the thread, becomes active.
    HWND next = nullptr;
    if (w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner)) next = w->owner;
    if (!next)
      for (HWND h : s.top_levels) {
        Window* o = win(h);
        if (h != hwnd && o && !o->destroying && o->thread_id == w->thread_id && (o->style & WS_VISIBLE) &&
            !(o->style & WS_DISABLED)) {
          next = h;
          break;
        }
      }
    if (next) {
      activate_window(next, WA_ACTIVE, true);
    } else {
      activate_window(nullptr, WA_INACTIVE, false);
    }
    w = win(hwnd);
    if (!w) return TRUE;
  }
  destroy_tree(w);
  return TRUE;
}

HWND SetParent(HWND hwnd, HWND parent) {
  Window* w = win(hwnd);
  if (!w || w->remote) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  if (parent == state().desktop) parent = nullptr;
  Window* np = parent ? win(parent) : nullptr;
  if (parent && !np) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  // A window must not become its own ancestor: a ring of parent links would keep upward walks such
  // as subtree_contains from ending.
  if (np && (np == w || IsChild(hwnd, parent))) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  // A window without a parent reports the desktop as its former one, so null is left to mean
  // failure.
  HWND old = w->parent ? w->parent : state().desktop;
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  // A visible window is hidden for the move and shown again at the end, so the change of parent
  // and surface happens out of sight.
  if (was_visible) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    w = win(hwnd);
    if (!w) return nullptr;
  }
  // Unlink.
  note_layered_child(w, -1);
  if (w->parent) {
    if (Window* p = win(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  } else {
    auto& t = state().top_levels;
    t.erase(std::remove(t.begin(), t.end(), hwnd), t.end());
  }
  // Link. The rectangle keeps its numbers: they are read in the new parent's coordinates.
  if (np) {
    w->parent = parent;
    // A moved window goes to the front of the children, above its new siblings, unlike a new
    // child, which create_window appends at the back.
    np->children.insert(np->children.begin(), hwnd);
    drop_surface(w);
    broker::unpublish(reinterpret_cast<uint64_t>(hwnd));
  } else {
    w->parent = nullptr;
    insert_top_level(w);
    // A window that becomes top-level needs a surface of its own, made after it has its place in
    // the top-level list.
    make_surface(w);
  }
  note_layered_child(w, 1);
  compute_client(w);
  if (was_visible) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return old;
}
