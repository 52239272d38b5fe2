#include "commands/main_dispatcher.h"

#include "app/frame/main_window_handlers.h"
#include "commands/event_change_flags.h"
#include "commands/menu_state_flags.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

MenuStateFlags& menu_state_flags() {
  static MenuStateFlags flags;
  return flags;
}

MainDispatcher* MainDispatcher::Instance() {
  static MainDispatcher* instance = new MainDispatcher();
  return instance;
}

int MainDispatcher::dispatch(TbxEventRecord event, IdleState* idle, bool /*modal*/) {
  event_change_flags = 0;
  mouse_ = event.where;
  if (!idle) return 0;
  if (event.what == kTbxNullEvent) {
    idle->sleepTicks = kIdleSleepTicks;
    // A playing script advances by one record per idle event.
    if (script_playing()) {
      advance_script_playback();
      idle->sleepTicks = 0;
    }
    return 0;
  }
  // A window with something to redraw is drawn now; its update event comes again until it is.
  if (event.what == kTbxUpdateEvent) {
    dispatch_event(&event, nullptr, 0, nullptr);
    return 0;
  }
  // While a script plays only Escape and Control+'.' are taken from the keyboard: they abort it.
  if (script_playing() && (event.what == kTbxKeyDown || event.what == kTbxAutoKey)) {
    const char key = static_cast<char>(event.message & 0xFF);
    if (key == 0x1B || (key == '.' && (event.modifiers & (kTbxControlKey | kTbxCmdKey)))) stop_all_playback = 1;
    return 0;
  }
  // Anything but a mouse move counts as the user's activity.
  bool moved = event.what == kTbxOsEvent && (event.message & 0xFF000000u) == kTbxMouseMovedMessage;
  if (!moved) {
    idle->idle = 0;
    idle->lastActivityTicks = tbx_ticks_since_start();
  }
  idle->sleepTicks = 0;
  return 0;
}

uint8_t& document_painted() {
  static uint8_t painted = 0;
  return painted;
}

namespace {

TbxWindowRecord* front_document_toolbox_window() {
  BrslEditArea* area = current_edit_area();
  return area ? area->GetToolboxWindow() : nullptr;
}

void background_mouse_down(const TbxEventRecord& e, TbxWindowRecord* dialog) {
  TbxWindowRecord* w = nullptr;
  const int16_t part = tbx_window_at_point(e.where, &w);
  WindowHandlerRecord* h = w && w != dialog ? get_window_handlers(w) : nullptr;
  switch (part) {
    case kTbxInContent:
      // Documents stay as they are while a dialog runs; other windows take the click.
      if (h && !window_has_flag(h, kWindowKindDocument | kWindowKindMovie) && h->click) {
        tbx_set_current_port(&w->port);
        h->click(h, &e);
      } else if (!h || window_has_flag(h, kWindowKindMovie)) {
        MessageBeep(0);
      }
      break;
    case kTbxInDrag:
      if (h && h->drag)
        h->drag(h, &e);
      else if (w == dialog)
        tbx_drag_window(dialog, e.where, &kDragLimitRect);
      else
        MessageBeep(0);
      break;
    case kTbxInGrow:
      if (h && h->grow) h->grow(h, &e);
      break;
    default:
      MessageBeep(0);
      break;
  }
}

void background_update(const TbxEventRecord& e, TbxWindowRecord* dialog, void (*update)(const TbxEventRecord*)) {
  if (tbx_event_is_for_dialog(&e)) {
    tbx_set_current_port(&dialog->port);
    TbxDialogPtr hit = nullptr;
    int16_t item = 0;
    tbx_dialog_handle_event(&e, &hit, &item);
    return;
  }
  auto* w = reinterpret_cast<TbxWindowRecord*>(e.message);
  if (!w) return;
  tbx_begin_window_redraw(w);
  tbx_set_current_port(&w->port);
  if (WindowHandlerRecord* h = get_window_handlers(w); h && h->update) h->update(h, &e);
  if (update && w == front_document_toolbox_window()) update(&e);
  tbx_end_window_redraw(w);
}

}  // namespace

bool dispatch_event(const TbxEventRecord* event, TbxWindowRecord* dialog, int32_t,
                    void (*update)(const TbxEventRecord* event)) {
  if (event) {
    switch (event->what) {
      case kTbxMouseDown: background_mouse_down(*event, dialog); break;
      case kTbxUpdateEvent: background_update(*event, dialog, update); break;
      default: break;
    }
  }
  if (dialog) {
    if (tbx_front_window() != dialog || !dialog->hilited) tbx_select_window(dialog);
    tbx_set_current_port(&dialog->port);
  }
  return true;
}
