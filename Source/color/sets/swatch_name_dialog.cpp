/*
 * Lets the user retype one swatch's name in a modal dialog; OK stores the text through
 * set_swatch_name, and Cancel leaves the set untouched.
 */
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/text/pstring_helpers.h"
#include "color/sets/color_set_editing.h"
#include "commands/menu_state.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kSwatchNameDialog = 115;
constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kNameItem = 3;

}  // namespace

void rename_swatch(int32_t index) {
  const CurrentColorSet& set = current_color_set_state();
  // With no set loaded or an index outside 0 to count - 1 it returns silently; a locked set gets
  // an alert instead.
  if (!set.block || index < 0 || index >= set.count) return;
  if (color_set_is_locked()) {
    error_alert(kColorSetLockedAlert);
    return;
  }
  TbxDialogPtr d = new_dialog_centered(kSwatchNameDialog, nullptr, kTbxInFront);
  if (!d) return;
  // A Pascal string: one length byte and up to 255 characters.
  unsigned char text[256];
  pstr_from_bytes(color_set_swatch_name(index), text);
  tbx_set_item_text(dialog_item_handle(d, kNameItem), text);
  tbx_select_item_text(d, kNameItem, 0, 32767);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  int16_t item = 0;
  while (item != kOkItem && item != kCancelItem) tbx_run_modal_dialog_step(nullptr, &item);
  if (item == kOkItem) {
    unsigned char typed[256] = {};
    // The text must be copied out while the dialog still exists; the swatch is renamed after the
    // dialog is gone and the menus are back.
    tbx_get_item_text(dialog_item_handle(d, kNameItem), typed);
    tbx_free_dialog(d);
    disable_main_menus(false);
    set_swatch_name(index, pstr_bytes(typed));
    return;
  }
  tbx_free_dialog(d);
  disable_main_menus(false);
}
