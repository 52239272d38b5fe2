#include "prefs/name_dialog.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "tbx_control.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "TbxEventRecord.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kNameItem = 3;
constexpr int16_t kSelectAllEnd = 32767;
constexpr int16_t kDimmed = 255;

// The open dialog's edit text is copied here on every pass, as the caller's buffer.
unsigned char* g_name = nullptr;

void read_name(TbxDialogPtr dialog, unsigned char* out) {
  unsigned char typed[256] = {};
  tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
  std::copy(typed, typed + typed[0] + 1, out);
}

// One pass: the buffer follows the field and OK is dimmed while it is empty; the standard key
// handling then refuses Return and Enter for a dimmed OK.
void refresh(TbxDialogPtr dialog) {
  read_name(dialog, g_name);
  if (auto* ok = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)))
    tbx_set_control_highlight(ok, g_name[0] == 0 ? kDimmed : 0);
}

// Events that are not the dialog's own (null events, updates and system events included) go to
// the main dispatcher, so other windows redraw and idle work goes on while the dialog is open.
bool name_dialog_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  refresh(dialog);
  if (event->what == kTbxOsEvent || event->what == kTbxUpdateEvent || event->what == kTbxNullEvent ||
      !tbx_event_is_for_dialog(event)) {
    dispatch_event(event, dialog, 1, nullptr);
    *item = 0;
    return true;
  }
  return false;
}

}  // namespace

bool ask_preset_name(int16_t dialog_id, unsigned char* name, int16_t too_long_alert, const unsigned char* title) {
  TbxDialogPtr dialog = new_dialog_centered(dialog_id, nullptr, kTbxInFront);
  if (!dialog) return false;
  if (title && title[0]) tbx_set_window_title(dialog, title);
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), name);
  tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
  disable_main_menus(true);
  tbx_show_arrow_cursor();
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  unsigned char* const outer = g_name;  // a name dialog opened from inside another one
  g_name = name;
  refresh(dialog);
  bool accepted = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(name_dialog_filter, &item);
    refresh(dialog);
    if (item == kCancelItem) break;
    if (item == kOkItem && name[0] > kPresetNameLength && too_long_alert != 0) {
      error_alert(too_long_alert);
      continue;
    }
    if (item == kOkItem && name[0] != 0) {
      name[0] = static_cast<unsigned char>(std::min<int>(name[0], kPresetNameLength));
      accepted = true;
      break;
    }
  }
  g_name = outer;
  tbx_free_dialog(dialog);
  disable_main_menus(false);
  return accepted;
}
