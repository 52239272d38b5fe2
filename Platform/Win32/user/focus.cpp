// Keyboard focus, activation, the application's active state, capture and enabling.
#include <algorithm>

#include "user_internal.h"
#include "win32_error.h"
#include "win32_modal_focus.h"

namespace plat::user {

void set_app_active(bool active) {
  State& s = state();
  // Repeated calls with the same state send nothing, so windows hear WM_ACTIVATEAPP on a change
  // only.
  if (s.app_active == active) return;
  s.app_active = active;
  // Every top-level window of the thread hears it, hidden ones included.
  std::vector<HWND> tops = s.top_levels;
  DWORD me = current_thread_id();
  // The loop runs over a copy and looks up each handle again, because a handler may create or
  // destroy windows while the messages go out.
  for (HWND h : tops) {
    Window* w = win(h);
    if (w && w->thread_id == me) send_message(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0, !w->unicode);
  }
}

// Moves activation to the top-level window holding `hwnd`, or to none when it is null or stale.
// The old window is told first, then the state changes, then the application and the new window
// hear of it. Handlers can run at each send, hence the repeated win() lookups.
void activate_window(HWND hwnd, WORD how, bool) {
  State& s = state();
  Window* nw = hwnd ? win(hwnd) : nullptr;
  if (nw) {
    nw = top_level_of(nw);
    hwnd = nw->handle;
  } else {
    hwnd = nullptr;
  }
  HWND old = s.active;
  // Nothing to hand over, but the application may have been inactive while its window stayed the
  // active one.
  if (old == hwnd) {
    if (hwnd && !s.app_active) set_app_active(true);
    return;
  }
  if (old) {
    if (Window* ow = win(old)) {
      // The focused child comes back when the window is activated again.
      ow->focus_saved = (s.focus && IsChild(old, s.focus)) ? s.focus : nullptr;
      send_message(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(hwnd), !ow->unicode);
      if ((ow = win(old)))
        send_message(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, ow->minimized ? 1 : 0),
                     reinterpret_cast<LPARAM>(hwnd), !ow->unicode);
    }
  }
  // Set between the two halves: handlers of the old window still see it as active, those of the
  // new window see the new one.
  s.active = hwnd;
  // With no successor, the focus cannot stay either. It is cleared before WM_KILLFOCUS, so
  // GetFocus in that handler returns null.
  if (!hwnd) {
    if (s.focus) {
      HWND f = s.focus;
      s.focus = nullptr;
      send_message(f, WM_KILLFOCUS, 0, 0, true);
    }
    return;
  }
  if (!s.app_active) set_app_active(true);
  nw = win(hwnd);
  // A WM_ACTIVATEAPP handler may have destroyed the window or activated another. The nested
  // activation then stands, and this one stops.
  if (!nw || s.active != hwnd) return;
  s.foreground = hwnd;
  // SWP_NOACTIVATE keeps SetWindowPos from calling back into activation, and SWP_NOSENDCHANGING
  // keeps a handler from changing the raise.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
  nw = win(hwnd);
  if (!nw) return;
  send_message(hwnd, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old), !nw->unicode);
  if ((nw = win(hwnd)))
    send_message(hwnd, WM_ACTIVATE, MAKEWPARAM(how, nw->minimized ? 1 : 0), reinterpret_cast<LPARAM>(old), !nw->unicode);
}

// Drops the references to the dying window without sending any messages or choosing a successor.
void on_window_destroyed(Window* w) {
  State& s = state();
  HWND h = w->handle;
  if (s.active == h) s.active = nullptr;
  if (s.focus == h) s.focus = nullptr;
  if (s.capture == h) s.capture = nullptr;
  if (s.foreground == h) s.foreground = nullptr;
}

}  // namespace plat::user

namespace plat {

ModalFocus note_modal_focus() {
  ModalFocus noted{GetActiveWindow(), GetFocus()};
  // A focus outside the active window is not worth noting, since it could not be given back
  // together with that window.
  if (!noted.active || (noted.focus != noted.active && !IsChild(noted.active, noted.focus))) noted.focus = nullptr;
  return noted;
}

// Prefers the window that was active before, then the owner's root window. If neither is visible
// and enabled, activation stays where it is.
void give_back_modal_focus(const ModalFocus& noted, HWND owner) {
  auto usable = [](HWND h) { return h && IsWindow(h) && IsWindowVisible(h) && IsWindowEnabled(h); };
  HWND to = usable(noted.active) ? noted.active : usable(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (!to) return;
  if (GetActiveWindow() != to) SetActiveWindow(to);
  // Handlers may have sent activation elsewhere; the focus is then left alone, as setting it would
  // activate `to` once more.
  if (GetActiveWindow() != to) return;
  HWND f = noted.focus;
  if (usable(f) && (f == to || IsChild(to, f)) && GetFocus() != f) SetFocus(f);
}

}  // namespace plat

using namespace plat;
using namespace plat::user;

HWND SetFocus(HWND hwnd) {
  State& s = state();
  HWND old = s.focus;
  if (!hwnd) {
    if (old) {
      s.focus = nullptr;
      send_message(old, WM_KILLFOCUS, 0, 0, true);
    }
    return old;
  }
  Window* w = win(hwnd);
  if (!w || w->remote) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  if (w->thread_id != current_thread_id()) return SetLastError(ERROR_ACCESS_DENIED), nullptr;
  // What an icon holds is out of sight: the icon keeps the focus itself.
  for (Window* p = w->parent ? win(w->parent) : nullptr; p; p = p->parent ? win(p->parent) : nullptr)
    if (shows_as_icon(p)) return nullptr;
  Window* top = top_level_of(w);
  if (top->handle != s.active) {
    activate_window(top->handle, WA_ACTIVE, false);
    if (!IsWindow(hwnd)) return nullptr;
  }
  // Read again, because activating the top-level window may have moved the focus already, perhaps
  // to this very window.
  old = s.focus;
  if (old == hwnd) return old;
  // The window losing the focus learns which window gets it, before the change.
  if (old && IsWindow(old)) send_message(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0, true);
  // The WM_KILLFOCUS handler may have destroyed the target, which must not then be recorded as the
  // focus.
  if (!IsWindow(hwnd)) return old;
  s.focus = hwnd;
  send_message(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0, true);
  return old;
}

HWND GetFocus() { return state().focus; }

HWND SetActiveWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), nullptr;
  HWND old = state().active;
  if (w->remote) {
    // The other process is only asked; this process's active window does not change, and its
    // handle is returned.
    broker::bring_to_front(w->remote_info);
    return old;
  }
  activate_window(hwnd, WA_ACTIVE, true);
  return old;
}

HWND GetActiveWindow() { return state().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  if (w->remote) return broker::bring_to_front(w->remote_info) ? TRUE : FALSE;
  Window* top = top_level_of(w);
  activate_window(top->handle, WA_ACTIVE, true);
  if (!IsWindow(hwnd)) return FALSE;
  state().foreground = top->handle;
  // activate_window returns early for a window already active and does not raise it, so the raise
  // is done here in any case.
  SetWindowPos(top->handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

HWND GetForegroundWindow() {
  State& s = state();
  if (s.active) return s.active;
  // With no active window, the last foreground window still counts for as long as the application
  // is active.
  return s.app_active ? s.foreground : nullptr;
}

HWND SetCapture(HWND hwnd) {
  State& s = state();
  HWND old = s.capture;
  if (hwnd && !IsWindow(hwnd)) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), old;
  s.capture = hwnd;
  // Sent after the change, so GetCapture in the handler already returns the new holder. Setting
  // the same window again sends nothing.
  if (old && old != hwnd && IsWindow(old)) send_message(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd), true);
  return old;
}

BOOL ReleaseCapture() {
  State& s = state();
  HWND old = s.capture;
  s.capture = nullptr;
  if (old && IsWindow(old)) send_message(old, WM_CAPTURECHANGED, 0, 0, true);
  return TRUE;
}

HWND GetCapture() { return state().capture; }

// The result tells whether the window was disabled before, not whether the call succeeded:
// enabling a disabled window returns TRUE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = win(hwnd);
  if (!w) return SetLastError(ERROR_INVALID_WINDOW_HANDLE), FALSE;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (enable && was_disabled) {
    w->style &= ~WS_DISABLED;
    send_message(hwnd, WM_ENABLE, TRUE, 0, !w->unicode);
  } else if (!enable && !was_disabled) {
    w->style |= WS_DISABLED;
    State& s = state();
    // A disabled window gets no keyboard or mouse input, so focus and capture are taken away
    // before it hears WM_ENABLE. Those handlers may destroy it, hence the new lookup below.
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) SetFocus(nullptr);
    if (s.capture == hwnd) ReleaseCapture();
    if ((w = win(hwnd))) send_message(hwnd, WM_ENABLE, FALSE, 0, !w->unicode);
  }
  return was_disabled ? TRUE : FALSE;
}
