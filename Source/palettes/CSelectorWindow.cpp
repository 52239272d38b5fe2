#include "palettes/CSelectorWindow.h"

#include "TbxEventRecord.h"
#include "TbxWindowRecord.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/startup.h"
#include "tbx_port.h"
#include "tbx_refcon.h"
#include "tbx_window.h"

namespace {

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
    owner->Idle(event);
    owner->MouseDown(event);
  }
}

void route_idle(WindowHandlerRecord*, const TbxEventRecord* event) {
  if (CSelectorWindow* owner = selector_popup_owner()) owner->Idle(event);
}

void route_activate(WindowHandlerRecord* record, const TbxEventRecord* event) {
  if (event && !(event->modifiers & kTbxActiveFlag)) tbx_show_hide_window(record->window, false);
  if (CSelectorWindow* owner = selector_popup_owner()) owner->Activate(event);
}

}  // namespace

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

void take_selector_popup(CSelectorWindow* owner) {
  WindowHandlerRecord* record = selector_popup_handlers();
  if (!record) return;
  SetRefConPtr(&record->referenceId, owner);
  record->update = route_update;
  record->click = route_click;
  record->activate = route_activate;
  record->idleOverContent = route_idle;
}
