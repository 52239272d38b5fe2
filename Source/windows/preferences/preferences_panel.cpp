#include "windows/preferences/preferences_panel.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_window.h"

namespace {

// The event the last step's filter saw, for pages that look at clicks and keys themselves.
TbxEventRecord& last_event() {
  static TbxEventRecord e{};
  return e;
}

// Ends the dialog step without an item of the dialog: the background took the event, and the
// page looks at what that changed (a colour picked in the Colors palette) before the next one.
constexpr int16_t kBackgroundTook = -1;

bool dialog_filter(TbxDialogPtr d, TbxEventRecord* e, int16_t* item) {
  if (!e) return dialog_key_filter(e, d, item);
  last_event() = *e;
  // The palettes, the other windows' redrawing and the cursor keep working while a panel is up.
  // Once the session ends the dispatcher says so, and the step's own check ends the panel as
  // cancelled at its next turn.
  const bool null_event = e->what == kTbxNullEvent;
  if (e->what == kTbxOsEvent || null_event || !tbx_event_is_for_dialog(e)) {
    dispatch_event(e, d, 0, nullptr);
    tbx_set_current_port(&d->port);
    // A null event is the dialog's idle turn too (the caret of its text field).
    if (null_event) return false;
    *item = kBackgroundTook;
    return true;
  }
  return dialog_key_filter(e, d, item);
}

}  // namespace

ShortPoint& preferences_panel_position() {
  static ShortPoint position{-1, -1};
  return position;
}

void draw_etched_item_frame(TbxDialogPtr dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  draw_group_frame(dialog, r, item, false);
}

PreferencesPanel::PreferencesPanel(int16_t template_id, int16_t panel, int16_t popup_item)
    : panel_(panel), chosen_(panel), popup_item_(popup_item) {
  dialog_ = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!dialog_) return;
  const ShortPoint& at = preferences_panel_position();
  if (at.h >= 0 && at.v >= 0) move_window_on_screen(dialog_, at.h, at.v);
  popup_attach(&popup_, tbx_selected_resource_file(), dialog_, template_id, popup_item, -1, kPanelPopupMenu, nullptr,
               &chosen_, nullptr, 1, 0);
  set_cursor_by_id(-1, 0);
  force_roman_key_script(&script_);
  tbx_show_window(dialog_);
  disable_main_menus(true);
}

PreferencesPanel::~PreferencesPanel() {
  if (!dialog_) return;
  ShortPoint& at = preferences_panel_position();
  window_global_origin(dialog_, &at.h, &at.v);
  restore_key_script(script_);
  dispose_dialog_popups(dialog_);
  tbx_free_dialog(dialog_);
  disable_main_menus(false);
}

void* PreferencesPanel::item(int16_t number) const { return dialog_item_handle(dialog_, number); }

int16_t PreferencesPanel::next_item(TbxEventRecord* taken) {
  int16_t hit = 0;
  last_event() = TbxEventRecord{};
  tbx_run_modal_dialog_step(dialog_filter, &hit);
  if (taken) *taken = last_event();
  return hit == kBackgroundTook ? 0 : hit;
}

int16_t PreferencesPanel::chosen_panel() {
  if (!popup_track_click(&popup_)) return 0;
  if (chosen_ < 1 || chosen_ > kPreferencesPanelCount || chosen_ == panel_) {
    chosen_ = panel_;
    return 0;
  }
  return chosen_;
}
