#include "tbx_event.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <deque>
#include <vector>

#include "clock.h"
#include "kernel_time.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_event_keys.h"
#include "tbx_globals.h"
#include "tbx_list_view.h"
#include "tbx_menu.h"
#include "tbx_port.h"
#include "tbx_region_data.h"
#include "tbx_window.h"
#include "win32_strings.h"
#include "win32_user.h"

struct TbxLayerEvent {
  uint32_t eventClass;
  uint32_t eventKind;
  const tbx::EventParameter* params;
  int count;
};

namespace {

// More events than this waiting means nobody is reading them: the oldest are dropped.
constexpr size_t kQueueLimit = 256;
// The longest single wait; a longer sleep is waited in several steps.
constexpr uint64_t kLongestWaitMs = 60000;

struct EventState {
  std::deque<TbxEventRecord> queue;
  std::vector<TbxEventQueueElement*> elements;  // handed to the program, queued at the next look
  ShortPoint mouse;                             // global
  bool button = false;
  uint8_t keys[16] = {};
  uint8_t pending_code = 0;  // key code of the key-down whose character message comes next
  bool pending_auto = false;
  bool swallow_char = false;  // the key-down already made the event
  uint8_t last_char[128] = {};
  bool moved_reported = false;
  ShortPoint moved_at;
  bool session_ending = false;
  int tracking = 0;
  HWND capture = nullptr;
  // A press over a window that keeps it from the layer, taken since the program last waited for
  // an event or looked at the button: a quick click there comes and goes between two looks.
  bool unseen_press = false;
};

EventState& ev() {
  static EventState s;
  return s;
}

struct Handler {
  TbxEventTarget target;
  TbxEventHandlerProc proc;
  std::vector<TbxEventTypeEntry> types;
};
std::vector<Handler>& handlers() {
  static std::vector<Handler> h;
  return h;
}
int g_application_target;

bool in_mask(uint16_t mask, uint16_t what) { return what < 16 && (mask & tbx_event_mask_of(what)); }

void set_key_bit(uint8_t code, bool down) {
  if (code >= 128) return;
  if (down) ev().keys[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
  else ev().keys[code / 8] &= static_cast<uint8_t>(~(1u << (code % 8)));
}

// Elements the program filled since the last look join the queue in order.
void absorb_elements() {
  EventState& s = ev();
  for (TbxEventQueueElement* e : s.elements) {
    TbxEventRecord r;
    r.what = static_cast<uint16_t>(e->what);
    r.message = e->message;
    r.when = e->when;
    r.where = e->where;
    r.modifiers = e->modifiers;
    s.queue.push_back(r);
    delete e;
  }
  s.elements.clear();
}

ShortPoint global_of(HWND hwnd, LPARAM lparam) {
  POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ClientToScreen(hwnd, &p);
  return ShortPoint{static_cast<int16_t>(p.y), static_cast<int16_t>(p.x)};
}

// The frontmost visible window with an invalid area makes an update event.
bool update_event(TbxEventRecord* out) {
  for (TbxWindowRecord* w = tbx::first_window(); w; w = w->nextWindow) {
    if (!w->visible || !w->updateRgn || tbx_region_is_empty(w->updateRgn)) continue;
    *out = TbxEventRecord{};
    out->what = kTbxUpdateEvent;
    out->message = reinterpret_cast<uintptr_t>(w);
    out->when = tbx_ticks_since_start();
    out->where = ev().mouse;
    out->modifiers = tbx::current_modifiers();
    return true;
  }
  return false;
}

bool mouse_moved_event(TbxRgnHandle region, TbxEventRecord* out) {
  EventState& s = ev();
  if (!region) return false;
  if (region->contains(s.mouse.h, s.mouse.v)) {
    s.moved_reported = false;
    return false;
  }
  // Once per position: the program answers by giving a new region.
  if (s.moved_reported && s.moved_at.h == s.mouse.h && s.moved_at.v == s.mouse.v) return false;
  s.moved_reported = true;
  s.moved_at = s.mouse;
  *out = TbxEventRecord{};
  out->what = kTbxOsEvent;
  out->message = kTbxMouseMovedMessage;
  out->when = tbx_ticks_since_start();
  out->where = s.mouse;
  out->modifiers = tbx::current_modifiers();
  return true;
}

bool next_event(uint16_t mask, TbxEventRecord* out, bool remove, TbxRgnHandle region) {
  absorb_elements();
  EventState& s = ev();
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!in_mask(mask, it->what)) continue;
    *out = *it;
    if (remove) s.queue.erase(it);
    return true;
  }
  if (in_mask(mask, kTbxUpdateEvent) && update_event(out)) return true;
  if (in_mask(mask, kTbxOsEvent) && remove && mouse_moved_event(region, out)) return true;
  return false;
}

void null_event(TbxEventRecord* out) {
  *out = TbxEventRecord{};
  out->when = tbx_ticks_since_start();
  out->where = ev().mouse;
  out->modifiers = tbx::current_modifiers();
}


uint8_t char_of_key(UINT vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<uint8_t>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<uint8_t>(vk);
  switch (vk) {
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    // The keypad's operators give their characters, as the system's own translation does.
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_MULTIPLY: return '*';
    case VK_DIVIDE: return '/';
    case VK_SPACE: return ' ';
    case VK_TAB: return 0x09;
    case VK_RETURN: return 0x0D;
    case VK_BACK: return 0x08;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

bool is_modifier_key(UINT vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_LSHIFT ||
         vk == VK_RSHIFT || vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU || vk == VK_RMENU;
}

// The tick count of the message the thread took last, by its message time: the program may
// handle a message long after it was made, and an event keeps the time it was made at.
uint32_t taken_message_ticks() {
  const uint32_t now = tbx_ticks_since_start();
  // (Milliseconds since the message, counted round the 32-bit message time.)
  const DWORD since = GetTickCount() - static_cast<DWORD>(GetMessageTime());
  if (since > 0x7FFFFFFFu) return now;
  return now - static_cast<uint32_t>(static_cast<uint64_t>(since) * 60 / 1000);
}

// Set while a key message taken from the queue is being handled (see pump).
thread_local int key_message_depth = 0;

void post_key(uint16_t what, uint8_t code, uint8_t character, uint16_t extra_modifiers = 0) {
  if (code < 128 && what != kTbxKeyUp) ev().last_char[code] = character;
  // A key message sent to the window straight is made as it is handled.
  const uint32_t when = key_message_depth != 0 ? taken_message_ticks() : tbx_ticks_since_start();
  tbx::post_event(what, static_cast<uintptr_t>(code) << 8 | character, extra_modifiers, nullptr, &when);
}

}  // namespace

namespace tbx {

uint16_t current_modifiers() {
  uint16_t m = 0;
  if (!ev().button) m |= kTbxButtonState;
  if (GetKeyState(VK_SHIFT) & 0x8000) m |= kTbxShiftKey;
  if (GetKeyState(VK_MENU) & 0x8000) m |= kTbxOptionKey;
  // Control is this platform's command key as well.
  if (GetKeyState(VK_CONTROL) & 0x8000) m |= kTbxControlKey | kTbxCmdKey;
  if (GetKeyState(VK_CAPITAL) & 0x0001) m |= kTbxAlphaLock;
  return m;
}

ShortPoint mouse_global() { return ev().mouse; }

bool pending_update_event(TbxEventRecord* out) { return update_event(out); }

void remove_last_event(uint16_t what) {
  absorb_elements();
  auto& q = ev().queue;
  for (auto it = q.rbegin(); it != q.rend(); ++it)
    if (it->what == what) {
      q.erase(std::next(it).base());
      return;
    }
}

void remove_window_events(uintptr_t window) {
  absorb_elements();
  auto& q = ev().queue;
  q.erase(std::remove_if(q.begin(), q.end(),
                         [&](const TbxEventRecord& r) {
                           return (r.what == kTbxUpdateEvent || r.what == kTbxActivateEvent) && r.message == window;
                         }),
          q.end());
}

uint32_t mouse_message_ticks(HWND window, LPARAM point) {
  POINT at{static_cast<int16_t>(LOWORD(point)), static_cast<int16_t>(HIWORD(point))};
  ClientToScreen(window, &at);
  const DWORD pos = GetMessagePos();
  if (at.x != static_cast<int16_t>(LOWORD(pos)) || at.y != static_cast<int16_t>(HIWORD(pos)))
    return tbx_ticks_since_start();
  return taken_message_ticks();
}

void post_event(uint16_t what, uintptr_t message, uint16_t extra_modifiers, const ShortPoint* where,
                const uint32_t* when) {
  EventState& s = ev();
  absorb_elements();
  if (s.queue.size() >= kQueueLimit) s.queue.pop_front();
  TbxEventRecord r;
  r.what = what;
  r.message = message;
  r.when = when ? *when : tbx_ticks_since_start();
  r.where = where ? *where : s.mouse;
  r.modifiers = static_cast<uint16_t>(current_modifiers() | extra_modifiers);
  s.queue.push_back(r);
}

namespace {

// While a key message is being handled (key_message_depth), a query of the mouse or the keys that
// the handler makes pumps the queue, and a key message taken there would be handled before the one
// in hand (its character, even its key's release, ahead of the key itself): key messages wait
// until the handler is done, everything else still flows.

bool is_key_range(UINT message) { return message >= WM_KEYFIRST && message <= WM_KEYLAST; }

// Raised while a loop that polls the queue without handling it is running (see TbxFramePressHold).
thread_local int frame_press_hold_depth = 0;

// Paint messages wait too: a redraw that sees the held keys as pending input stops short and
// asks to be painted again, which would come round at once while the keys are held.
// A question about the keys or where the pointer is leaves the button and paint messages queued
// as well: a press handler that asks whether the space bar is down would otherwise handle the
// release before it is done with the press.
// A close request waits with the paint messages: handled inside a handler's question it would
// destroy the window, and what the handler holds of it, before the handler is done.
// While a button message waits, the moves wait with it: the moves behind a press belong to the
// drag it starts, and handled ahead of it (a busy operation asking where the pointer is while a
// stroke queues up) they would reach no drag, leaving the stroke its first dab only.
// Under a frame press hold the presses and releases on window frames wait, in their order, for the
// pumps after it: handled inside a poll they would start a menu or a drag that owns the thread.
bool next_message(MSG* m, bool buttons) {
  if (key_message_depth == 0 && buttons && frame_press_hold_depth == 0) return PeekMessageA(m, nullptr, 0, 0, PM_REMOVE);
  struct Range {
    UINT first, last;
  };
  Range held[4];
  int n = 0;
  // A held press is pending input too: a redraw would stop short for it again and again.
  static_assert(WM_CLOSE == WM_PAINT + 1);
  static_assert(WM_LBUTTONDOWN == WM_MOUSEMOVE + 1);
  static_assert(WM_CLOSE < WM_NCLBUTTONDOWN && WM_NCMBUTTONDBLCLK < WM_KEYFIRST);
  if (key_message_depth != 0 || !buttons) held[n++] = Range{WM_PAINT, WM_CLOSE};
  if (frame_press_hold_depth != 0) held[n++] = Range{WM_NCLBUTTONDOWN, WM_NCMBUTTONDBLCLK};
  if (key_message_depth != 0) held[n++] = Range{WM_KEYFIRST, WM_KEYLAST};
  if (!buttons) {
    MSG waiting{};
    const bool button_waits = PeekMessageA(&waiting, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_NOREMOVE);
    held[n++] = Range{button_waits ? static_cast<UINT>(WM_MOUSEMOVE) : static_cast<UINT>(WM_LBUTTONDOWN), WM_MBUTTONDBLCLK};
  }
  UINT from = 0;
  for (int i = 0; i <= n; ++i) {
    const UINT to = i < n ? held[i].first - 1 : 0xFFFFFFFF;
    if (to >= from && PeekMessageA(m, nullptr, from, to, PM_REMOVE)) return true;
    if (i < n) from = held[i].last + 1;
  }
  return false;
}

bool is_press_message(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

void pump(bool buttons) {
  MSG m{};
  TbxInitRecord* init = tbx_init_record();
  while (next_message(&m, buttons)) {
    // A quit request of the system is not ours to take: the program quits through its own flag.
    if (m.message == WM_QUIT) continue;
    const bool key = is_key_range(m.message);
    if (key) ++key_message_depth;
    const bool taken = tbx::menu_keys_take_message(m) ||
                       (init && init->accelerators && init->mainWindow && IsWindow(init->mainWindow) &&
                        TranslateAcceleratorA(init->mainWindow, init->accelerators, &m));
    if (!taken) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    if (is_press_message(m.message) && !ev().button) ev().unseen_press = true;
    if (key) --key_message_depth;
  }
}

}  // namespace

void pump_messages() { pump(true); }

void pump_messages_for_query() { pump(false); }

int32_t send_layer_event(uint32_t event_class, uint32_t event_kind, const EventParameter* params, int count) {
  TbxLayerEvent event{event_class, event_kind, params, count};
  // Copied: a handler may install another.
  std::vector<Handler> list = handlers();
  for (const Handler& h : list)
    for (const TbxEventTypeEntry& t : h.types)
      if (t.eventClass == event_class && t.eventKind == event_kind) {
        int32_t status = h.proc(nullptr, &event);
        if (status != kTbxEventNotHandled) return status;
      }
  return kTbxEventNotHandled;
}

}  // namespace tbx

bool tbx_wait_next_event(uint16_t mask, TbxEventRecord* out, uint32_t sleep, TbxRgnHandle mouse_region) {
  TbxEventRecord scratch;
  if (!out) out = &scratch;
  plat::Clock& clock = plat::Clock::instance();
  uint64_t wait_ms = static_cast<uint64_t>(sleep) * 1000 / 60;
  uint64_t deadline = clock.now_ms() + wait_ms;
  // The mouse may have gone where no window of the program sees it.
  if (mouse_region) {
    POINT p{};
    if (GetCursorPos(&p)) ev().mouse = ShortPoint{static_cast<int16_t>(p.y), static_cast<int16_t>(p.x)};
  }
  // What was pressed before the program asked again is no press of what it is waiting for.
  ev().unseen_press = false;
  for (;;) {
    tbx::pump_messages();
    if (next_event(mask, out, true, mouse_region)) {
      tbx::present_current_window(false);
      return true;
    }
    uint64_t now = clock.now_ms();
    if (now >= deadline) break;
    // Nothing to do until input comes: what was drawn goes on screen first.
    tbx::present_current_window(true);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(deadline - now, kLongestWaitMs)),
                              QS_ALLINPUT);
  }
  tbx::present_current_window(false);
  null_event(out);
  return false;
}

bool tbx_take_next_event(uint16_t mask, TbxEventRecord* out) {
  TbxEventRecord scratch;
  if (!out) out = &scratch;
  tbx::pump_messages();
  // A loop that takes events without waiting never reaches the present of a wait: what the
  // handling of an event draws shows when the queue is next found empty.
  if (next_event(mask, out, true, nullptr)) {
    tbx::note_port_drawn(tbx_current_port());
    return true;
  }
  tbx::present_drawn_windows();
  null_event(out);
  return false;
}

bool tbx_peek_event(uint16_t mask, TbxEventRecord* out) {
  TbxEventRecord scratch;
  if (!out) out = &scratch;
  tbx::pump_messages();
  if (next_event(mask, out, false, nullptr)) return true;
  null_event(out);
  return false;
}

// An event of both masks does not stop the flush, so (every, every) empties the queue.
void tbx_flush_events(uint16_t mask, uint16_t stop_mask) {
  absorb_elements();
  auto& q = ev().queue;
  for (auto it = q.begin(); it != q.end();) {
    if (in_mask(stop_mask, it->what) && !in_mask(mask, it->what)) break;
    if (in_mask(mask, it->what)) it = q.erase(it);
    else ++it;
  }
}

TbxResult tbx_new_event_record(int16_t kind, uint32_t message, TbxEventQueueElement** out) {
  if (!out) return kTbxParamErr;
  auto* e = new (std::nothrow) TbxEventQueueElement;
  if (!e) return kTbxMemFullErr;
  e->what = kind;
  e->message = message;
  e->when = tbx_ticks_since_start();
  e->where = ev().mouse;
  e->modifiers = tbx::current_modifiers();
  ev().elements.push_back(e);
  *out = e;
  return kTbxNoErr;
}

void tbx_current_event_state(uint16_t, TbxEventRecord* out) {
  if (out) null_event(out);
}

void tbx_mouse_position(ShortPoint* out) {
  if (!out) return;
  tbx::pump_messages_for_query();
  *out = ev().mouse;
  tbx_screen_to_port_point(out);
}

namespace {

// A press over a window that keeps its pointer messages from the layer (one of the system's,
// the frame's empty area) is the button down all the same, or a run that goes on until the
// user presses it (auto clone, rain) would never end there. The buttons' key state stands as of
// the last mouse message taken, whichever window it was for.
bool button_down_outside_the_layer() {
  return (GetKeyState(VK_LBUTTON) & 0x8000) != 0 || (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
}

}  // namespace

bool tbx_mouse_button_held() {
  tbx::pump_messages();
  tbx::present_current_window(false);
  if (!ev().button) return button_down_outside_the_layer();
  absorb_elements();
  for (const TbxEventRecord& r : ev().queue)
    if (r.what == kTbxMouseUp) return false;
  return true;
}

bool tbx_mouse_still_down() { return tbx_mouse_button_held(); }

bool tbx_mouse_button_down() {
  tbx::pump_messages();
  const bool pressed = ev().unseen_press;
  ev().unseen_press = false;
  return ev().button || button_down_outside_the_layer() || pressed;
}

void tbx_read_key_states(uint8_t* out) {
  if (!out) return;
  tbx::pump_messages_for_query();
  std::copy(std::begin(ev().keys), std::end(ev().keys), out);
}

uint32_t tbx_ticks_since_start() {
  return static_cast<uint32_t>(plat::Clock::instance().now_ms() * 60 / 1000);
}

uint32_t tbx_double_click_ticks() { return (GetDoubleClickTime() * 60 + 999) / 1000; }

void tbx_delay(int32_t ticks, uint32_t* final_ticks) {
  if (ticks > 0) plat::Clock::instance().sleep_ms(static_cast<uint64_t>(ticks) * 1000 / 60);
  if (final_ticks) *final_ticks = tbx_ticks_since_start();
}

void tbx_delay_ticks(int32_t ticks, uint32_t* final_ticks) { tbx_delay(ticks, final_ticks); }

void tbx_beep(int16_t) { MessageBeep(0); }

// While tracking, the mouse stays with the current port's window even outside it.
void tbx_begin_tracking() {
  EventState& s = ev();
  if (s.tracking++ == 0)
    if (TbxWindowRecord* w = tbx::window_of_port(tbx_current_port()); w && w->nativeWindow) {
      s.capture = w->nativeWindow;
      SetCapture(s.capture);
    }
}

void tbx_end_tracking() {
  EventState& s = ev();
  if (s.tracking == 0 || --s.tracking > 0) return;
  if (s.capture && GetCapture() == s.capture) ReleaseCapture();
  s.capture = nullptr;
}

void tbx_set_tracking_mode(int16_t mode) {
  if (mode) tbx_begin_tracking();
  else tbx_end_tracking();
}

void tbx_capture_mouse(int16_t flag) { tbx_set_tracking_mode(flag); }

void tbx_reset_event_state() {
  EventState& s = ev();
  for (TbxEventQueueElement* e : s.elements) delete e;
  s = EventState{};
}

// --- Message entries ---

LRESULT tbx_activate_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The layer orders and activates its windows itself (the program selects the window it wants
  // on a click), so a click never activates one behind the layer's back.
  if (tbx::window_of_native(hwnd)) return msg == WM_MOUSEACTIVATE ? MA_NOACTIVATE : 0;
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

namespace tbx {
void take_keys_after_menu_loop() {
  BYTE state[256];
  if (!GetKeyboardState(state)) return;
  // Every key of the table is let go first: two virtual keys may share a key code.
  for (int i = 0; i < kKeyTableSize; ++i) set_key_bit(kKeyTable[i].key_code, false);
  for (int i = 0; i < kKeyTableSize; ++i)
    if (state[kKeyTable[i].vk] & 0x80) set_key_bit(kKeyTable[i].key_code, true);
}

void forget_released_button() {
  EventState& s = ev();
  if (s.button && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !(GetAsyncKeyState(VK_RBUTTON) & 0x8000)) s.button = false;
}
}  // namespace tbx

LRESULT tbx_mouse_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  EventState& s = ev();
  auto let_go = [&](uint16_t modifiers) {
    s.button = false;
    if (GetCapture() == hwnd && !s.tracking) ReleaseCapture();
    const uint32_t when = tbx::mouse_message_ticks(hwnd, lparam);
    tbx::post_event(kTbxMouseUp, 0, modifiers, nullptr, &when);
  };
  switch (msg) {
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT) {
        SetCursor(tbx::current_native_cursor());
        return TRUE;
      }
      return DefWindowProcA(hwnd, msg, wparam, lparam);
    case WM_MOUSEMOVE:
      s.mouse = global_of(hwnd, lparam);
      // The move's own key state, in the order of events: with the button up here, its release
      // went to a loop of the system that took it from the queue without handing it on, and the
      // layer lets go as that release would have; a drag of the layer's ends where it is.
      if (s.button && !(wparam & (MK_LBUTTON | MK_RBUTTON))) let_go(0);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      s.mouse = global_of(hwnd, lparam);
      s.button = true;
      SetCapture(hwnd);
      // A secondary click is a control-click.
      const uint32_t when = tbx::mouse_message_ticks(hwnd, lparam);
      tbx::post_event(kTbxMouseDown, 0, msg == WM_RBUTTONDOWN ? kTbxControlKey : 0, nullptr, &when);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      s.mouse = global_of(hwnd, lparam);
      if (!s.button) return 0;
      let_go(msg == WM_RBUTTONUP ? kTbxControlKey : 0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

void tbx_note_mouse_message(HWND hwnd, UINT msg, LPARAM lparam) {
  EventState& s = ev();
  switch (msg) {
    case WM_MOUSEMOVE:
      s.mouse = global_of(hwnd, lparam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      s.mouse = global_of(hwnd, lparam);
      s.button = true;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      s.mouse = global_of(hwnd, lparam);
      s.button = false;
      break;
    default:
      break;
  }
}

LRESULT tbx_hand_mouse_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return tbx_mouse_message(hwnd, msg, wparam, lparam);
}

namespace {

// Whether the native window is the outer one or lies inside it.
bool within_native(HWND native, HWND outer) {
  for (HWND w = native; w; w = GetParent(w))
    if (w == outer) return true;
  return false;
}

}  // namespace

LRESULT tbx_mouse_wheel_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  (void)msg;
  int32_t raw = GET_WHEEL_DELTA_WPARAM(wparam);
  int32_t delta = raw / WHEEL_DELTA;
  if (delta == 0 && raw != 0) delta = raw > 0 ? 1 : -1;
  // The wheel message's point is global already.
  ShortPoint where{static_cast<int16_t>(GET_Y_LPARAM(lparam)), static_cast<int16_t>(GET_X_LPARAM(lparam))};
  // A list under the pointer scrolls itself, whichever window has the keys.
  const HWND under = WindowFromPoint(POINT{where.h, where.v});
  // While a modal dialog runs the wheel, as a click, reaches no other window: a list or a
  // document behind it stays as it is.
  if (TbxDialogPtr modal = tbx::running_modal_dialog(); modal && !within_native(under, modal->nativeWindow)) return 0;
  for (HWND w : {under, GetAncestor(under, GA_ROOT), hwnd})
    if (w && tbx::wheel_list_view(tbx::window_of_native(w), where, delta)) return 0;
  uint32_t modifiers = tbx::current_modifiers();
  const tbx::EventParameter params[] = {{fourcc("kmod"), fourcc("magn"), &modifiers, sizeof modifiers},
                                        {fourcc("mloc"), fourcc("QDpt"), &where, sizeof where},
                                        {fourcc("mwdl"), fourcc("long"), &delta, sizeof delta}};
  int32_t status = tbx::send_layer_event(fourcc("mous"), 10, params, 3);
  if (status == kTbxEventNotHandled) return DefWindowProcA(hwnd, msg, wparam, lparam);
  return 0;
}

LRESULT tbx_key_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  EventState& s = ev();
  UINT vk = static_cast<UINT>(wparam);
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // A character message comes right after its key's down message or not at all.
      s.swallow_char = false;
      const tbx::KeyTableEntry* e = tbx::key_entry_of_virtual_key(vk);
      uint8_t code = e ? e->key_code : 0;
      set_key_bit(code, true);
      if (is_modifier_key(vk)) return 0;
      bool repeat = (lparam & (1 << 30)) != 0;
      uint16_t what = repeat ? kTbxAutoKey : kTbxKeyDown;
      bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
      bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0 || msg == WM_SYSKEYDOWN;
      if (e && e->character) {
        post_key(what, code, e->character);
        // The key's character is the table's: a character message the system still makes of it
        // (Delete's 127 on X) would be a second press.
        s.swallow_char = true;
      } else if ((ctrl || alt) && char_of_key(vk, (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
        // With command or option the key itself is reported, not the control character the
        // system makes of it.
        post_key(what, code, char_of_key(vk, (GetKeyState(VK_SHIFT) & 0x8000) != 0),
                 msg == WM_SYSKEYDOWN ? kTbxOptionKey : 0);
        s.swallow_char = true;
      } else {
        s.pending_code = code;
        s.pending_auto = repeat;
      }
      return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      if (s.swallow_char) {
        s.swallow_char = false;
        return 0;
      }
      // An ANSI window's character already is the system byte; widening it again would turn
      // the euro, the curly quotes and the dashes (0x80 to 0x9F) into '?'.
      char byte = static_cast<char>(wparam & 0xFF);
      if (hwnd && IsWindowUnicode(hwnd)) {
        wchar_t wc = static_cast<wchar_t>(wparam);
        if (WideCharToMultiByte(CP_ACP, 0, &wc, 1, &byte, 1, nullptr, nullptr) != 1) byte = '?';
      }
      post_key(s.pending_auto ? kTbxAutoKey : kTbxKeyDown, s.pending_code, static_cast<uint8_t>(byte));
      s.pending_code = 0;
      s.pending_auto = false;
      return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      s.swallow_char = false;
      const tbx::KeyTableEntry* e = tbx::key_entry_of_virtual_key(vk);
      uint8_t code = e ? e->key_code : 0;
      set_key_bit(code, false);
      if (is_modifier_key(vk)) return 0;
      post_key(kTbxKeyUp, code, code < 128 ? s.last_char[code] : 0);
      return 0;
    }
    default:
      // Dead characters and compositions: the character they end in comes as its own message.
      return 0;
  }
}

LRESULT tbx_handle_key_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return tbx_key_message(hwnd, msg, wparam, lparam);
}

int32_t tbx_system_command(int32_t, HWND, uint32_t command) {
  // While the menus are taken (key capture), the keyboard does not open the native menu bar.
  if (command == SC_KEYMENU && tbx::menu_keys_captured()) return 1;
  return 0;
}

LRESULT tbx_enter_idle_message(HWND, UINT, WPARAM, LPARAM) {
  // A native modal loop (menu tracking) is waiting: keep the current window on screen.
  tbx::present_current_window(true);
  return 0;
}

void tbx_app_activated(int32_t active) {
  if (TbxInitRecord* init = tbx_init_record(); init && init->clipboardBridge)
    init->clipboardBridge(active ? 4 : 3, 0, nullptr, nullptr, 0, nullptr, nullptr);
  tbx::program_activated(active != 0);
}

void tbx_app_to_front() {
  if (TbxInitRecord* init = tbx_init_record(); init && init->mainWindow && IsWindow(init->mainWindow))
    SetForegroundWindow(init->mainWindow);
}

void tbx_set_session_ending(int32_t flag) { ev().session_ending = flag != 0; }

void tbx_system_colours_changed() {
  for (TbxWindowRecord* w = tbx::first_window(); w; w = w->nextWindow) {
    tbx::draw_frame(w);
    tbx::present_window(w);
  }
}

void tbx_settings_changed(LPARAM) { tbx_system_colours_changed(); }
void tbx_theme_changed() { tbx_system_colours_changed(); }

void tbx_clipboard_changed() {
  // The program's scrap calls see a new count and read the clipboard again.
  if (TbxGlobalsTable* g = tbx_program_globals(); g && g->scrap) ++g->scrap->scrapCount;
}

// Every surface is 32-bit direct colour: there are no palettes to realise.
LRESULT tbx_query_new_palette(HWND) { return FALSE; }
void tbx_palette_changed(HWND, WPARAM) {}

// --- Layer event handlers ---


TbxEventTarget tbx_application_event_target() { return &g_application_target; }

uint32_t tbx_get_event_class(const TbxLayerEvent* event) { return event ? event->eventClass : 0; }
uint32_t tbx_get_event_kind(const TbxLayerEvent* event) { return event ? event->eventKind : 0; }

TbxResult tbx_install_event_handler(TbxEventTarget target, TbxEventHandlerProc handler, int32_t count,
                                    const TbxEventTypeEntry* types) {
  if (!target || !handler || count < 0 || (count > 0 && !types)) return kTbxParamErr;
  handlers().push_back(Handler{target, handler, std::vector<TbxEventTypeEntry>(types, types + count)});
  return kTbxNoErr;
}

int32_t tbx_get_event_parameter(TbxLayerEvent* event, uint32_t name, uint32_t type, uint32_t* out_type,
                                uint32_t buffer_size, uint32_t* out_size, void* data) {
  if (!event) return kTbxParamErr;
  for (int i = 0; i < event->count; ++i) {
    const tbx::EventParameter& p = event->params[i];
    if (p.name != name) continue;
    if (type != p.type && type != fourcc("****")) return kTbxEventParameterNotFound;
    if (out_type) *out_type = p.type;
    if (out_size) *out_size = p.size;
    if (data) std::memcpy(data, p.data, std::min(buffer_size, p.size));
    return kTbxNoErr;
  }
  return kTbxEventParameterNotFound;
}

TbxFramePressHold::TbxFramePressHold() { ++tbx::frame_press_hold_depth; }

TbxFramePressHold::~TbxFramePressHold() { --tbx::frame_press_hold_depth; }
