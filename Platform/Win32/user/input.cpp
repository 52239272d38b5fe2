// Input routing: backend events become mouse, key and tablet messages for the right window;
// hooks, the key state tables, the cursor and mouse tracking.
#include <algorithm>
#include <cstring>
#include <deque>

#include "surface_dc.h"
#include "user_internal.h"
#include "stock_images.h"
#include "user_tablet.h"
#include "win32_error.h"

namespace plat::user {

bool is_mouse_message(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }
bool is_key_message(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

namespace {

struct TabletStore {
  std::mutex mutex;
  std::deque<TabletPacket> packets;
  TabletTranslator translator;
};
TabletStore& tablet_store() {
  static auto* t = new TabletStore();
  return *t;
}

// The pointer's path as the layer routed it, in order: consecutive moves fold into one message,
// and a handler that must follow the pointer exactly reads the points in between from here.
struct PointerPath {
  std::mutex mutex;
  std::deque<MOUSEMOVEPOINT> points;
};
PointerPath& pointer_path() {
  static auto* p = new PointerPath();
  return *p;
}

void note_path_point(POINT screen, DWORD time) {
  auto& path = pointer_path();
  std::lock_guard lock(path.mutex);
  path.points.push_back(MOUSEMOVEPOINT{screen.x, screen.y, time, 0});
  if (path.points.size() > static_cast<size_t>(kMouseMovePointHistory)) path.points.pop_front();
}

void push_input(ThreadQueue& q, MSG m) {
  std::lock_guard lock(q.mutex);
  // Consecutive moves to the same window collapse into the latest one.
  if ((m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) && !q.input.empty()) {
    MSG& last = q.input.back();
    if (last.message == m.message && last.hwnd == m.hwnd) {
      last = m;
      return;
    }
  }
  q.input.push_back(m);
}

WPARAM mouse_keys(uint32_t modifiers) {
  State& s = state();
  WPARAM k = modifiers & (MK_SHIFT | MK_CONTROL);
  // Shift and Control as the keys stand in the order of events, as well as what the pointer
  // event itself carries.
  if (s.msg_key_down[VK_SHIFT]) k |= MK_SHIFT;
  if (s.msg_key_down[VK_CONTROL]) k |= MK_CONTROL;
  // The state as of this event, not the live one: events are taken in order.
  bool swap = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (s.msg_key_down[swap ? VK_RBUTTON : VK_LBUTTON]) k |= MK_LBUTTON;
  if (s.msg_key_down[swap ? VK_LBUTTON : VK_RBUTTON]) k |= MK_RBUTTON;
  if (s.msg_key_down[VK_MBUTTON]) k |= MK_MBUTTON;
  return k;
}

// Messages for one logical button: down, up, double click.
void button_messages(PointerButton b, UINT* down, UINT* up, UINT* dbl) {
  switch (b) {
    case PointerButton::Right: *down = WM_RBUTTONDOWN; *up = WM_RBUTTONUP; *dbl = WM_RBUTTONDBLCLK; break;
    case PointerButton::Middle: *down = WM_MBUTTONDOWN; *up = WM_MBUTTONUP; *dbl = WM_MBUTTONDBLCLK; break;
    default: *down = WM_LBUTTONDOWN; *up = WM_LBUTTONUP; *dbl = WM_LBUTTONDBLCLK; break;
  }
}

LPARAM point_lparam(POINT p) { return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(p.x)), static_cast<WORD>(static_cast<int16_t>(p.y))); }

Window* mdi_child_of(Window* w) {
  for (; w; w = w->parent ? win(w->parent) : nullptr)
    if (w->mdi_child) return w;
  return nullptr;
}

void mouse_leave_check(Window* target, bool client) {
  State& s = state();
  if (s.track_leave && (!target || s.track_leave != target->handle || !client)) {
    HWND h = s.track_leave;
    s.track_leave = nullptr;
    PostMessageW(h, WM_MOUSELEAVE, 0, 0);
  }
}

// The cursor message is sent for the mouse message it announces, so a handler that asks where
// the message happened (GetMessagePos, GetMessageTime) learns that message's place, not the
// place of the message the thread took last: otherwise a readout fed from the cursor handler
// stays one pointer move behind. What the thread took last is back once the handler returns,
// unless the handler took messages itself (often the very move it was sent for): then the last
// of those stands, or the move's place would be lost until the next message is taken.
void send_cursor_message(ThreadQueue& q, const MSG& mouse, Window* target, int hit, UINT mouse_message) {
  const MSG before = q.last;
  const uint64_t taken_before = q.taken;
  q.last.pt = mouse.pt;
  q.last.time = mouse.time;
  send_message(mouse.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(mouse.hwnd),
               MAKELPARAM(static_cast<WORD>(hit), mouse_message), !target->unicode);
  if (q.taken != taken_before) return;
  q.last.pt = before.pt;
  q.last.time = before.time;
}

void handle_pointer(ThreadQueue& q, const PointerEvent& e) {
  State& s = state();
  set_cursor_position(s, e.screen);
  DWORD time = static_cast<DWORD>(e.time ? e.time : now());
  if (e.type == PointerEvent::Type::Leave) {
    mouse_leave_check(nullptr, false);
    return;
  }
  if (e.type == PointerEvent::Type::Wheel) {
    HWND t = s.focus ? s.focus : s.active;
    if (!t) {
      Window* u = window_from_point(e.screen, true);
      t = u ? u->handle : nullptr;
    }
    if (!t) return;
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(mouse_keys(e.modifiers)), static_cast<WORD>(static_cast<int16_t>(e.wheel_delta)));
    push_input(q, MSG{t, WM_MOUSEWHEEL, wp, point_lparam(e.screen), time, e.screen});
    return;
  }
  note_path_point(e.screen, time);
  Window* target = nullptr;
  int hit = HTCLIENT;
  if (s.capture) {
    target = win(s.capture);
    if (!target) s.capture = nullptr;
  }
  if (!target) {
    target = window_from_point(e.screen, true);
    // A window that answers HTTRANSPARENT hands the point to the window behind it.
    for (int guard = 0; target && guard < 16; ++guard) {
      hit = static_cast<int>(send_message(target->handle, WM_NCHITTEST, 0, point_lparam(e.screen), !target->unicode));
      target = win(target->handle);
      if (!target || hit != HTTRANSPARENT) break;
      target = target->parent ? win(target->parent) : nullptr;
    }
    if (!target) {
      // Off every window with a button held: the window that took the press keeps the pointer
      // until the release, as the display's own grab does. A release that came in with its press,
      // before the press was handled and could take the capture, still reaches what it ends.
      const bool held = s.msg_key_down[VK_LBUTTON] || s.msg_key_down[VK_RBUTTON] || s.msg_key_down[VK_MBUTTON] ||
                        e.type == PointerEvent::Type::Up;
      target = held && s.last_down_window ? win(s.last_down_window) : nullptr;
      hit = HTCLIENT;
    }
    if (!target) {
      mouse_leave_check(nullptr, false);
      return;
    }
    Window* top = top_level_of(target);
    if ((target->style & WS_DISABLED) || (top->style & WS_DISABLED)) {
      mouse_leave_check(nullptr, false);
      return;
    }
  }
  HWND hwnd = target->handle;
  if (e.type == PointerEvent::Type::Down || e.type == PointerEvent::Type::Up) {
    int vk = e.button == PointerButton::Right ? VK_RBUTTON : e.button == PointerButton::Middle ? VK_MBUTTON : VK_LBUTTON;
    s.msg_key_down[vk] = e.type == PointerEvent::Type::Down;
  }
  bool client = s.capture || hit == HTCLIENT;
  mouse_leave_check(target, client);
  POINT local = client ? screen_to_client(target, e.screen) : e.screen;
  LPARAM lp = point_lparam(local);
  if (e.type == PointerEvent::Type::Move) {
    // The move is queued before the cursor message is sent, as a press is: a cursor handler
    // that asks the queue anything takes in the moves behind this one, which must come after it
    // (queued first they would come in reverse, the oldest last, and the window would be left
    // where the pointer was first).
    const MSG move{hwnd, client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE,
                   client ? mouse_keys(e.modifiers) : static_cast<WPARAM>(hit), lp, time, e.screen};
    push_input(q, move);
    s.last_mouse_window = hwnd;
    if (!s.capture) send_cursor_message(q, move, target, hit, WM_MOUSEMOVE);
    return;
  }
  PointerButton logical = e.button;
  if (GetSystemMetrics(SM_SWAPBUTTON)) {
    if (logical == PointerButton::Left) logical = PointerButton::Right;
    else if (logical == PointerButton::Right) logical = PointerButton::Left;
  }
  UINT down, up, dbl;
  button_messages(logical, &down, &up, &dbl);
  if (e.type == PointerEvent::Type::Down) {
    UINT msg = down;
    // Double clicks: only for classes that ask for them (the frame always gets them).
    bool wants_double = !client || (target->cls && (target->cls->style & CS_DBLCLKS));
    Backend* b = backend();
    UINT dtime = b ? b->double_click_time() : 500;
    SIZE dsize = b ? b->double_click_size() : SIZE{4, 4};
    bool is_double = wants_double && !s.last_was_double && s.last_down_window == hwnd && s.last_down_message == down &&
                     time - s.last_down_time <= dtime && std::abs(e.screen.x - s.last_down_point.x) <= dsize.cx / 2 + 1 &&
                     std::abs(e.screen.y - s.last_down_point.y) <= dsize.cy / 2 + 1;
    if (is_double) msg = dbl;
    if (!client) msg = msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
    // The press is queued before the activation and cursor messages are sent: what their
    // handlers do may take in later input (the release), which must come after it.
    const MSG press{hwnd, msg, client ? mouse_keys(e.modifiers) : static_cast<WPARAM>(hit), lp, time, e.screen};
    push_input(q, press);
    auto withdraw = [&] {
      std::lock_guard lock(q.mutex);
      for (auto it = q.input.begin(); it != q.input.end(); ++it)
        if (it->hwnd == press.hwnd && it->message == press.message && it->time == press.time && it->lParam == press.lParam) {
          q.input.erase(it);
          return;
        }
    };
    if (!s.capture) {
      Window* top = top_level_of(target);
      Window* mdi = mdi_child_of(target);
      bool mdi_inactive = false;
      if (mdi && mdi->parent)
        if (Window* client_w = win(mdi->parent); client_w && client_w->mdi) mdi_inactive = client_w->mdi->active != mdi->handle;
      if (top->handle != s.active || mdi_inactive) {
        LRESULT ma = send_message(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                  MAKELPARAM(static_cast<WORD>(hit), down), !target->unicode);
        if (!IsWindow(hwnd)) return withdraw();
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
          if (top->handle != s.active && !(top->ex_style & WS_EX_NOACTIVATE)) activate_window(top->handle, WA_CLICKACTIVE, true);
          if (mdi_inactive && IsWindow(mdi->handle)) SendMessageW(mdi->parent, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(mdi->handle), 0);
        }
        if (!IsWindow(hwnd)) return withdraw();
        // The click itself is swallowed.
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return withdraw();
      }
      send_cursor_message(q, press, target, hit, down);
      if (!IsWindow(hwnd)) return withdraw();
    }
    s.last_was_double = is_double;
    s.last_down_window = hwnd;
    s.last_down_message = down;
    s.last_down_time = time;
    s.last_down_point = e.screen;
    return;
  }
  UINT msg = client ? up : up - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
  push_input(q, MSG{hwnd, msg, client ? mouse_keys(e.modifiers) : static_cast<WPARAM>(hit), lp, time, e.screen});
}

UINT generic_vk(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

void handle_key(ThreadQueue& q, const KeyEvent& e) {
  State& s = state();
  HWND target = s.focus ? s.focus : s.active;
  UINT vk = generic_vk(e.vk) & 0xFF;
  bool was_down = s.msg_key_down[vk];
  s.msg_key_down[vk] = e.down;
  bool alt = s.msg_key_down[VK_MENU];
  bool ctrl = s.msg_key_down[VK_CONTROL];
  if (!target) return;
  // Alt without Control makes system keys; so does F10; so does any key while no window of the
  // active one has the focus.
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || !s.focus;
  if (vk == VK_MENU && !e.down) sys = true;
  UINT msg = e.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lp = 1 | (static_cast<LPARAM>(e.scan & 0xFF) << 16);
  if (e.extended || e.vk == VK_RCONTROL || e.vk == VK_RMENU) lp |= 1 << 24;
  if (alt) lp |= 1 << 29;
  if (!e.down || e.repeat || was_down) lp |= 1 << 30;
  if (!e.down) lp |= static_cast<LPARAM>(1u << 31);
  DWORD time = static_cast<DWORD>(e.time ? e.time : now());
  if (e.down) remember_key_char(time, vk, e.ch);
  push_input(q, MSG{target, msg, vk, lp, time, s.cursor});
}

void handle_tablet(const TabletEvent& e) {
  std::optional<TabletPacket> packet;
  std::vector<TabletMessage> msgs;
  {
    auto& t = tablet_store();
    std::lock_guard lock(t.mutex);
    msgs = t.translator.translate(e, &packet);
    if (packet) {
      t.packets.push_back(*packet);
      while (t.packets.size() > kTabletPacketsKept) t.packets.pop_front();
    }
  }
  POINT p{static_cast<LONG>(e.x), static_cast<LONG>(e.y)};
  Window* under = state().capture ? win(state().capture) : window_from_point(p, true);
  if (!under) return;
  // The messages go where a tablet driver sends them, to the top-level window that owns the
  // one under the pen (the program's frame for its documents, palettes and dialogs): child
  // windows hand the tablet range to their default procedure, which would drop it.
  HWND owner = GetAncestor(under->handle, GA_ROOTOWNER);
  if (!owner) owner = under->handle;
  for (auto& m : msgs) {
    LPARAM lp = m.lparam;
    if (m.message == WM_TABLET_PACKET) lp = reinterpret_cast<LPARAM>(under->handle);
    PostMessageW(owner, m.message, m.wparam, lp);
  }
}

SurfaceId surface_of_top(HWND h) {
  Window* w = win(h);
  return w ? w->surface : kNoSurface;
}

HWND top_of_surface(SurfaceId id) {
  for (HWND h : state().top_levels)
    if (surface_of_top(h) == id) return h;
  return nullptr;
}

}  // namespace

void reset_pointer_path() {
  auto& path = pointer_path();
  std::lock_guard lock(path.mutex);
  path.points.clear();
}

void reset_tablet_state() {
  auto& t = tablet_store();
  std::lock_guard lock(t.mutex);
  t.packets.clear();
  t.translator.in_proximity = false;
  t.translator.last_kind.reset();
}

void process_raw_events(ThreadQueue& q) {
  if (q.thread_id != state().interface_thread) return;
  for (;;) {
    RawEvent e;
    {
      std::lock_guard lock(q.mutex);
      if (q.raw.empty()) return;
      e = std::move(q.raw.front());
      q.raw.pop_front();
    }
    if (auto* p = std::get_if<PointerEvent>(&e)) {
      handle_pointer(q, *p);
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
      handle_key(q, *k);
    } else if (auto* t = std::get_if<TabletEvent>(&e)) {
      handle_tablet(*t);
    } else if (auto* f = std::get_if<FocusEvent>(&e)) {
      HWND h = top_of_surface(f->surface);
      if (f->gained && h) {
        activate_window(h, WA_ACTIVE, true);
      } else if (!f->gained) {
        State& s = state();
        if (s.active && (!h || s.active == h)) {
          activate_window(nullptr, WA_INACTIVE, false);
          set_app_active(false);
        }
      }
    } else if (auto* m = std::get_if<MovedEvent>(&e)) {
      HWND h = top_of_surface(m->surface);
      if (h) {
        Window* w = win(h);
        if (w && !EqualRect(&w->rect, &m->rect))
          SetWindowPos(h, nullptr, m->rect.left, m->rect.top, m->rect.right - m->rect.left,
                       m->rect.bottom - m->rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    } else if (auto* sh = std::get_if<ShownEvent>(&e)) {
      if (HWND h = top_of_surface(sh->surface)) desktop_shown(h, sh->shown);
    } else if (auto* c = std::get_if<CloseEvent>(&e)) {
      if (HWND h = top_of_surface(c->surface)) PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (auto* cb = std::get_if<ClipboardEvent>(&e)) {
      clipboard_external(cb->data);
    } else if (auto* x = std::get_if<ExternalDrag>(&e)) {
      handle_external_drag(*x);
    }
  }
}

bool call_mouse_hooks(ThreadQueue& q, const MSG& msg, bool remove) {
  if (q.mouse_hooks.empty()) return false;
  std::vector<MouseHook> hooks(q.mouse_hooks.rbegin(), q.mouse_hooks.rend());
  MOUSEHOOKSTRUCT mhs{msg.pt, msg.hwnd, HTCLIENT, 0};
  if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) mhs.wHitTestCode = static_cast<UINT>(msg.wParam);
  LRESULT r = hooks.front().proc(remove ? HC_ACTION : HC_NOREMOVE, msg.message, reinterpret_cast<LPARAM>(&mhs));
  return r != 0;
}

void note_async_pointer(const PointerEvent& e) {
  State& s = state();
  set_cursor_position(s, e.screen);
  int vk = e.button == PointerButton::Right ? VK_RBUTTON : e.button == PointerButton::Middle ? VK_MBUTTON : VK_LBUTTON;
  if (e.type == PointerEvent::Type::Down) {
    s.async_down[vk] = true;
    s.async_pressed[vk] = true;
  } else if (e.type == PointerEvent::Type::Up) {
    s.async_down[vk] = false;
  }
}

}  // namespace plat::user

namespace plat {

std::vector<TabletMessage> TabletTranslator::translate(const TabletEvent& e, std::optional<TabletPacket>* packet) {
  std::vector<TabletMessage> out;
  if (packet) packet->reset();
  auto make_packet = [&](bool in) {
    TabletPacket p;
    p.serial = next_serial++;
    p.time = e.time;
    p.x = e.x;
    p.y = e.y;
    p.pressure = e.pressure;
    p.tilt_x = e.tilt_x;
    p.tilt_y = e.tilt_y;
    p.bearing = e.bearing;
    p.wheel = e.wheel;
    p.rotation = e.rotation;
    p.has_tilt = e.has_tilt;
    p.has_wheel = e.has_wheel;
    p.has_rotation = e.has_rotation;
    p.kind = e.kind;
    p.buttons = e.buttons;
    p.in_proximity = in;
    return p;
  };
  switch (e.type) {
    case TabletEvent::Type::ProximityIn: {
      TabletPacket p = make_packet(true);
      if (!in_proximity) out.push_back({WM_TABLET_PROXIMITY, p.serial, MAKELPARAM(1, 1)});
      if (!last_kind || *last_kind != e.kind) out.push_back({WM_TABLET_CURSOR, p.serial, static_cast<LPARAM>(e.kind)});
      in_proximity = true;
      last_kind = e.kind;
      if (packet) *packet = p;
      break;
    }
    case TabletEvent::Type::Packet: {
      TabletPacket p = make_packet(true);
      // A packet without a proximity report first: the pen came near unannounced.
      if (!in_proximity) {
        out.push_back({WM_TABLET_PROXIMITY, p.serial, MAKELPARAM(1, 1)});
        in_proximity = true;
      }
      if (!last_kind || *last_kind != e.kind) {
        out.push_back({WM_TABLET_CURSOR, p.serial, static_cast<LPARAM>(e.kind)});
        last_kind = e.kind;
      }
      out.push_back({WM_TABLET_PACKET, p.serial, 0});
      if (packet) *packet = p;
      break;
    }
    case TabletEvent::Type::ProximityOut: {
      TabletPacket p = make_packet(false);
      p.pressure = 0;
      if (in_proximity) out.push_back({WM_TABLET_PROXIMITY, p.serial, MAKELPARAM(0, 0)});
      in_proximity = false;
      if (packet) *packet = p;
      break;
    }
  }
  return out;
}

bool tablet_device_attached() {
  Backend* b = user::backend();
  return b && b->pen_attached();
}

bool tablet_packet(uint32_t serial, TabletPacket* out) {
  auto& t = user::tablet_store();
  std::lock_guard lock(t.mutex);
  for (auto& p : t.packets)
    if (p.serial == serial) {
      if (out) *out = p;
      return true;
    }
  return false;
}

std::optional<TabletPacket> latest_tablet_packet() {
  auto& t = user::tablet_store();
  std::lock_guard lock(t.mutex);
  if (t.packets.empty()) return std::nullopt;
  return t.packets.back();
}

std::vector<TabletPacket> tablet_packets_after(uint32_t serial) {
  auto& t = user::tablet_store();
  std::lock_guard lock(t.mutex);
  std::vector<TabletPacket> out;
  for (auto& p : t.packets)
    if (p.serial > serial) out.push_back(p);
  return out;
}

}  // namespace plat

using namespace plat;
using namespace plat::user;

namespace {

// Headless polling loops read the live state; let them see the script move on.
void polling_read() {
  auto q = current_queue();
  if (q->uses_backend) {
    // The backend's poll delivers what is due and, headless, moves time on by its tick.
    if (Backend* b = backend()) {
      b->poll();
      return;
    }
  }
  Clock& clock = Clock::instance();
  if (clock.is_virtual() && !clock.current_thread_managed()) clock.advance(1);
}

struct HookRegistry {
  std::mutex mutex;
  uint32_t next = 0;
};
HookRegistry& hooks() {
  static auto* h = new HookRegistry();
  return *h;
}

}  // namespace

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  polling_read();
  State& s = state();
  bool down = s.async_down[vk];
  const bool pressed = s.async_pressed[vk].exchange(false);
  if (vk == VK_SHIFT) down = down || s.async_down[VK_LSHIFT] || s.async_down[VK_RSHIFT];
  if (vk == VK_CONTROL) down = down || s.async_down[VK_LCONTROL] || s.async_down[VK_RCONTROL];
  if (vk == VK_MENU) down = down || s.async_down[VK_LMENU] || s.async_down[VK_RMENU];
  return static_cast<SHORT>((down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  auto q = current_queue();
  BYTE b = q->key_state[vk];
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 0x01));
}

BOOL GetKeyboardState(PBYTE out) {
  if (!out) return FALSE;
  auto q = current_queue();
  std::memcpy(out, q->key_state, 256);
  return TRUE;
}

BOOL SetKeyboardState(PBYTE in) {
  if (!in) return FALSE;
  auto q = current_queue();
  std::memcpy(q->key_state, in, 256);
  return TRUE;
}

int GetMouseMovePoints(UINT size, const MOUSEMOVEPOINT* point, MOUSEMOVEPOINT* out, int count,
                       DWORD resolution) {
  if (size != sizeof(MOUSEMOVEPOINT) || !point || !out || count < 1 ||
      count > kMouseMovePointHistory || resolution != GMMP_USE_DISPLAY_POINTS)
    return SetLastError(ERROR_INVALID_PARAMETER), -1;
  auto& path = pointer_path();
  std::lock_guard lock(path.mutex);
  auto& points = path.points;
  auto from = std::find_if(points.rbegin(), points.rend(), [&](const MOUSEMOVEPOINT& p) {
    return p.x == point->x && p.y == point->y && (point->time == 0 || p.time == point->time);
  });
  if (from == points.rend()) return SetLastError(ERROR_POINT_NOT_FOUND), -1;
  int n = 0;
  for (auto it = from; it != points.rend() && n < count; ++it) out[n++] = *it;
  return n;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  State& s = state();
  if (!current_queue()->uses_backend && s.interface_thread != 0) {
    // Another thread than the interface thread: the position the interface thread last saw,
    // without touching the backend or the interface thread's state.
    const uint64_t packed = s.shared_cursor.load();
    point->x = static_cast<LONG>(static_cast<int32_t>(packed & 0xFFFFFFFFu));
    point->y = static_cast<LONG>(static_cast<int32_t>(packed >> 32));
    return TRUE;
  }
  polling_read();
  if (Backend* b = backend()) set_cursor_position(s, b->cursor_pos());
  *point = s.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = state();
  if (s.cursor_clip) {
    x = std::clamp<int>(x, s.cursor_clip->left, std::max(s.cursor_clip->left, s.cursor_clip->right - 1));
    y = std::clamp<int>(y, s.cursor_clip->top, std::max(s.cursor_clip->top, s.cursor_clip->bottom - 1));
  }
  set_cursor_position(s, POINT{x, y});
  if (Backend* b = backend()) b->set_cursor_pos(s.cursor);
  return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (IS_INTRESOURCE(name)) {
    if (HCURSOR c = stock_cursor(reinterpret_cast<uintptr_t>(name))) return c;
  }
  (void)instance;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  return LoadCursorA(instance, reinterpret_cast<LPCSTR>(name));
}

namespace {

// The picture of a cursor of the program's own: its colour bitmap with alpha (or its mask where
// it has none), or the two halves of a monochrome cursor's mask.
std::optional<CursorImage> cursor_image(HCURSOR cursor) {
  ICONINFO ii{};
  if (!GetIconInfo(cursor, &ii)) return std::nullopt;
  auto colour = ii.hbmColor ? bitmap_surface(ii.hbmColor) : nullptr;
  auto mask = ii.hbmMask ? bitmap_surface(ii.hbmMask) : nullptr;
  CursorImage img;
  img.hotspot = {static_cast<LONG>(ii.xHotspot), static_cast<LONG>(ii.yHotspot)};
  if (colour) {
    img.width = colour->width();
    img.height = colour->height();
  } else if (mask) {
    img.width = mask->width();
    img.height = mask->height() / 2;
  }
  bool alpha = false;
  if (colour)
    for (int y = 0; y < colour->height() && !alpha; ++y)
      for (int x = 0; x < colour->width(); ++x)
        if (colour->pixel(x, y) >> 24) alpha = true;
  img.pixels.resize(static_cast<size_t>(std::max(0, img.width)) * static_cast<size_t>(std::max(0, img.height)));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      uint32_t out = 0;
      bool and_bit = mask && (mask->pixel(x, y) & 0xFFFFFF) != 0;
      if (colour) {
        uint32_t p = colour->pixel(x, y);
        uint32_t a = alpha ? (p >> 24) : (and_bit ? 0 : 255);
        uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
        out = (a << 24) | (r << 16) | (g << 8) | b;
      } else if (mask) {
        bool xor_bit = (mask->pixel(x, y + img.height) & 0xFFFFFF) != 0;
        // Transparent where AND is set and XOR is not; white for XOR alone; black otherwise.
        if (!and_bit) out = xor_bit ? 0xFFFFFFFFu : 0xFF000000u;
        else if (xor_bit) out = 0xFF000000u;
      }
      img.pixels[static_cast<size_t>(y) * img.width + x] = out;
    }
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (img.width <= 0 || img.height <= 0) return std::nullopt;
  return img;
}

void show_cursor(Backend* b, HCURSOR cursor) {
  State& s = state();
  if (s.cursor_show_count < 0 || !cursor) return b->set_cursor(CursorShape::Hidden);
  if (auto shape = stock_cursor_shape(cursor)) return b->set_cursor(*shape);
  // The program's own cursor shows as its picture.
  if (auto img = cursor_image(cursor)) return b->set_cursor_image(*img);
  b->set_cursor(CursorShape::Arrow);
}

}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  State& s = state();
  HCURSOR old = s.current_cursor;
  s.current_cursor = cursor;
  if (Backend* b = backend()) show_cursor(b, cursor);
  return old;
}
HCURSOR GetCursor() { return state().current_cursor; }

int ShowCursor(BOOL show) {
  State& s = state();
  s.cursor_show_count += show ? 1 : -1;
  if (Backend* b = backend()) show_cursor(b, s.current_cursor);
  return s.cursor_show_count;
}

// The pointer the program places stays inside the rectangle; the desktop's own pointer is not
// held (no backend can confine it).
BOOL ClipCursor(const RECT* rect) {
  State& s = state();
  if (rect) s.cursor_clip = *rect;
  else s.cursor_clip.reset();
  return TRUE;
}

UINT GetDoubleClickTime() {
  Backend* b = backend();
  return b ? b->double_click_time() : 500;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return FALSE;
  State& s = state();
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = s.track_leave ? TME_LEAVE : 0;
    tme->hwndTrack = s.track_leave;
    return TRUE;
  }
  if (tme->dwFlags & TME_CANCEL) {
    if (s.track_leave == tme->hwndTrack) s.track_leave = nullptr;
    return TRUE;
  }
  if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
  Window* w = win(tme->hwndTrack);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  // Asked for while the pointer is already elsewhere: the leave comes at once.
  Window* under = window_from_point(s.cursor, true);
  RECT cr = client_rect_screen(w);
  if (under != w || !PtInRect(&cr, s.cursor)) {
    PostMessageW(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  s.track_leave = tme->hwndTrack;
  return TRUE;
}

HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE, DWORD thread_id) {
  if ((id != WH_MOUSE && id != WH_FOREGROUNDIDLE) || !proc) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  auto q = (thread_id == 0 || thread_id == current_thread_id()) ? current_queue() : queue_of_thread(thread_id);
  if (!q) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  std::lock_guard lock(hooks().mutex);
  HHOOK h = to_handle<HHOOK>(encode_handle(kKindHook, hooks().next++, 1));
  (id == WH_MOUSE ? q->mouse_hooks : q->idle_hooks).push_back(MouseHook{h, proc});
  return h;
}
HHOOK SetWindowsHookExW(int id, HOOKPROC proc, HINSTANCE module, DWORD thread_id) {
  return SetWindowsHookExA(id, proc, module, thread_id);
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
  auto q = current_queue();
  for (auto* chain : {&q->mouse_hooks, &q->idle_hooks}) {
    auto& v = *chain;
    // The chain runs from the newest hook to the oldest.
    for (size_t i = v.size(); i-- > 0;) {
      if (v[i].handle != hook) continue;
      if (i == 0) return 0;
      return v[i - 1].proc(code, wparam, lparam);
    }
  }
  return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto q = current_queue();
  for (auto* chain : {&q->mouse_hooks, &q->idle_hooks}) {
    auto& v = *chain;
    auto it = std::find_if(v.begin(), v.end(), [&](const MouseHook& m) { return m.handle == hook; });
    if (it == v.end()) continue;
    v.erase(it);
    return TRUE;
  }
  return SetLastError(ERROR_INVALID_HOOK_HANDLE), FALSE;
}

bool plat::user::run_idle_hooks(ThreadQueue& q) {
  static thread_local bool running = false;
  if (running || q.idle_hooks.empty()) return false;
  // A hook that throws (a failure the program goes on from) must not leave the thread's idle
  // hooks switched off for the rest of its life.
  struct Running {
    Running() { running = true; }
    ~Running() { running = false; }
  } during;
  // Copied: a hook may remove itself or add another.
  const std::vector<MouseHook> hooks_now = q.idle_hooks;
  for (const MouseHook& h : hooks_now) h.proc(HC_ACTION, 0, 0);
  return true;
}

BOOL MessageBeep(UINT type) {
  if (Backend* b = backend()) b->beep(type);
  return TRUE;
}
