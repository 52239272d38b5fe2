/*
 * Steps a modal dialog until an item action closes it or the dispatcher ends it. The filter and
 * the loop share one static LoopState: the filter records the event and the end request, and the
 * loop clears both before a step and reads them after it. MovieDialog puts creation, item access
 * and clean-up around that loop; its user tests it for null, fills the items and then runs the
 * loop on get().
 */
#include "files/movies/movie_dialog_loop.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

// What the filter saw last: the event an item came with (the arrow keys step number fields by
// it), and whether the dispatcher asked the dialog to end.
struct LoopState {
  TbxEventRecord last_event{};
  bool ended = false;
};
LoopState& loop_state() {
  static LoopState state;
  return state;
}

// Events for other windows, updates and operating-system events go to the dispatcher; key-downs
// of the dialog to the key filter; the rest to the dialog's own handling.
bool movie_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  LoopState& state = loop_state();
  state.last_event = *event;
  if (event->what != kTbxUpdateEvent && event->what != kTbxOsEvent && event->what != kTbxNullEvent &&
      tbx_event_is_for_dialog(event))
    return dialog_key_filter(event, dialog, item);
  if (event->what == kTbxUpdateEvent && reinterpret_cast<TbxDialogPtr>(event->message) == dialog) return false;
  // A false answer means the dialog has to go. The -1 never reaches on_item, because the loop
  // tests ended first and hands on positive items only.
  if (!dispatch_event(event, dialog, 1, nullptr)) {
    state.ended = true;
    *item = -1;
  }
  return true;
}

}  // namespace

bool run_movie_dialog_loop(TbxDialogPtr dialog, const MovieDialogItemAction& on_item) {
  tbx_set_current_port(&dialog->port);
  for (;;) {
    LoopState& state = loop_state();
    // The state outlives the dialog, so an ended flag left from an earlier run would cancel this
    // one at its first step.
    state = LoopState{};
    int16_t item = 0;
    tbx_run_modal_dialog_step(movie_dialog_filter, &item);
    if (state.ended) return false;
    if (item > 0 && on_item(item, state.last_event)) return true;
  }
}

// When creation fails, dialog_ stays null and neither the menus nor the keyboard script have been
// touched; the destructor tests the same null and so undoes nothing.
MovieDialog::MovieDialog(int16_t template_id, bool with_roman) : roman_(with_roman) {
  dialog_ = new_dialog_centered(template_id, nullptr, kTbxInFront);
  if (!dialog_) {
    error_alert(kAlertMissingDialog);
    return;
  }
  tbx_show_window(dialog_);
  draw_default_button_ring(dialog_);
  set_cursor_by_id(-1, 1);
  disable_main_menus(true);
  if (roman_) force_roman_key_script(&saved_script_);
}

MovieDialog::~MovieDialog() {
  if (!dialog_) return;
  tbx_free_dialog(dialog_);
  disable_main_menus(false);
  if (roman_) restore_key_script(saved_script_);
}

void MovieDialog::keep_roman() {
  if (roman_) force_roman_key_script(&saved_script_);
}

void MovieDialog::set_radio(int16_t first, int16_t last, int16_t on) const {
  // For example set_radio(3, 6, 4) turns item 4 on and 3, 5 and 6 off; an on outside the range
  // turns the whole group off.
  for (int16_t i = first; i <= last; ++i) tbx_set_dialog_item_value(dialog_, i, i == on ? 1 : 0);
}

void MovieDialog::set_number(int16_t item, int32_t value) const {
  unsigned char text[256];
  tbx_number_to_pstr(value, text);
  tbx_set_item_text(dialog_item_handle(dialog_, item), text);
}

void MovieDialog::set_empty(int16_t item) const {
  // One zero length byte is a complete empty Pascal string.
  const unsigned char empty[1] = {0};
  tbx_set_item_text(dialog_item_handle(dialog_, item), empty);
}

int32_t MovieDialog::number(int16_t item) const {
  unsigned char text[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog_, item), text);
  int32_t value = 0;
  tbx_pstr_to_number(text, &value);
  return value;
}

void MovieDialog::select_text(int16_t item, int16_t end) const { tbx_select_item_text(dialog_, item, 0, end); }

void MovieDialog::show_items(int16_t first, int16_t last, bool shown) const {
  for (int16_t i = first; i <= last; ++i) {
    if (shown) tbx_show_dialog_item(dialog_, i);
    else tbx_hide_dialog_item(dialog_, i);
  }
}
