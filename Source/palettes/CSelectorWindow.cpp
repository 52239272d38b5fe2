/*
 * Routes the events of one shared pop-up window to whichever object currently owns it. The owner
 * is kept in the reference slot of the window's handler record; take_selector_popup fills that
 * slot and installs the four route functions, which look the owner up again at each event, so a
 * new owner gets the next one. A separate mouse hook can hide the window on an outside press.
 */
#include "palettes/CSelectorWindow.h"

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "tbx_port.h"
#include "tbx_refcon.h"
#include "tbx_window.h"
#include "kernel_sync.h"
#include "win32_user.h"

namespace {

constexpr UINT kHidePopupFlags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

// Null means no hook is installed; both the installing and the removing function test this.
HHOOK& press_hook() {
  static HHOOK hook = nullptr;
  return hook;
}

// A press outside the pop-up and its children hides it; what its owner shows there (a list) goes
// when the pop-up's deactivation arrives or at the next opening.
LRESULT CALLBACK hide_on_press_outside(int code, WPARAM message, LPARAM info) {
  // Copied before anything else, because an outside press clears the stored handle while
  // CallNextHookEx is still to be called.
  const HHOOK hook = press_hook();
  TbxWindowRecord* popup = selector_popup_window();
  if (code == HC_ACTION && message == WM_LBUTTONDOWN && popup && info) {
    const HWND native = tbx_get_native_window(popup);
    const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(info);
    bool inside = false;
    // Climbs from the pressed window through its parents, so a press on a child control of the
    // pop-up counts as inside.
    for (HWND w = mouse->hwnd; w && !inside; w = GetParent(w)) inside = w == native;
    if (!inside) {
      stop_closing_selector_popup_on_press_outside();
      SetWindowPos(native, nullptr, 0, 0, 0, 0, kHidePopupFlags);
      // The native window was hidden directly, so the record's flag is cleared by hand;
      // CDropDownSliderControl::Shown relies on it.
      popup->visible = 0;
    }
  }
  return CallNextHookEx(hook, code, message, info);
}

// The redraw is begun and ended even when nobody owns the pop-up; only the drawing between is
// skipped.
void route_update(WindowHandlerRecord* record, const TbxEventRecord*) {
  CSelectorWindow* owner = selector_popup_owner();
  tbx_begin_window_redraw(record->window);
  if (owner) {
    tbx_set_current_port(&record->window->port);
    owner->Draw();
  }
  tbx_end_window_redraw(record->window);
}

void route_click(WindowHandlerRecord*, const TbxEventRecord* event) {
  if (CSelectorWindow* owner = selector_popup_owner()) {
    // Idle runs first, so the owner has handled the pointer's position before it gets the press.
    owner->Idle(event);
    owner->MouseDown(event);
  }
}

void route_idle(WindowHandlerRecord*, const TbxEventRecord* event) {
  if (CSelectorWindow* owner = selector_popup_owner()) owner->Idle(event);
}

void route_activate(WindowHandlerRecord* record, const TbxEventRecord* event) {
  // The window is hidden before the owner hears of the deactivation. A null event hides nothing
  // but is still passed on.
  if (event && !(event->modifiers & kTbxActiveFlag)) tbx_show_hide_window(record->window, false);
  if (CSelectorWindow* owner = selector_popup_owner()) owner->Activate(event);
}

}  // namespace

// Clears the slot only if it still names this object, so destroying a former owner does not cut
// off the present one.
CSelectorWindow::~CSelectorWindow() {
  if (WindowHandlerRecord* record = selector_popup_handlers(); record && selector_popup_owner() == this)
    SetRefConPtr(&record->referenceId, nullptr);
  tbx_forget_refcon(this);
}

TbxWindowRecord* selector_popup_window() {
  TbxWindowRecord** slot = active_popup_window_slot();
  return slot ? *slot : nullptr;
}

WindowHandlerRecord* selector_popup_handlers() {
  TbxWindowRecord* window = selector_popup_window();
  return window ? get_window_handlers(window) : nullptr;
}

CSelectorWindow* selector_popup_owner() {
  WindowHandlerRecord* record = selector_popup_handlers();
  return record ? static_cast<CSelectorWindow*>(ResolveRefCon(record->referenceId)) : nullptr;
}

// Does nothing without a handler record, which is why CDropDownSliderControl::Open checks for one
// first. The previous owner is replaced without a call to it.
void take_selector_popup(CSelectorWindow* owner) {
  WindowHandlerRecord* record = selector_popup_handlers();
  if (!record) return;
  SetRefConPtr(&record->referenceId, owner);
  record->update = route_update;
  record->click = route_click;
  record->activate = route_activate;
  record->idleOverContent = route_idle;
}

void close_selector_popup_on_press_outside() {
  // Installed for the current thread only, and at most once, so repeated openings do not stack
  // hooks.
  if (!press_hook()) press_hook() = SetWindowsHookExA(WH_MOUSE, hide_on_press_outside, nullptr, GetCurrentThreadId());
}

void stop_closing_selector_popup_on_press_outside() {
  if (!press_hook()) return;
  UnhookWindowsHookEx(press_hook());
  press_hook() = nullptr;
}
