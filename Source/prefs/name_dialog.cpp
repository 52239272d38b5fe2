#include "prefs/name_dialog.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "commands/menu_state.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kNameItem = 3;
constexpr int16_t kSelectAllEnd = 32767;

void enable_ok(TbxDialogPtr dialog, bool on) {
  if (auto* button = static_cast<TbxControlHandle>(dialog_item_handle(dialog, kOkItem)))
    tbx_set_control_highlight(button, on ? 0 : 255);
}

}  // namespace

bool ask_for_name(int16_t dialog_id, unsigned char* name) {
  TbxDialogPtr dialog = new_dialog_centered(dialog_id, nullptr, kTbxInFront);
  if (!dialog) return false;
  tbx_set_item_text(dialog_item_handle(dialog, kNameItem), name);
  tbx_select_item_text(dialog, kNameItem, 0, kSelectAllEnd);
  enable_ok(dialog, name[0] != 0);
  tbx_show_window(dialog);
  disable_main_menus(true);
  bool accepted = false;
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    unsigned char typed[256] = {};
    tbx_get_item_text(dialog_item_handle(dialog, kNameItem), typed);
    enable_ok(dialog, typed[0] != 0);
    if (item == kCancelItem) break;
    if (item == kOkItem && typed[0] != 0) {
      for (int i = 0; i <= typed[0]; ++i) name[i] = typed[i];
      accepted = true;
      break;
    }
  }
  disable_main_menus(false);
  tbx_free_dialog(dialog);
  return accepted;
}
