/*
 * Runs a small modal dialog around one number field and an optional check box. The caller's value
 * fills the field, then a loop takes items, from queued answers or from the user, until an OK
 * passes both range checks or Cancel ends it. The typed number and the box live in locals, so the
 * caller's variables change on an accepted OK only. Menus are disabled and the key script is
 * forced while the dialog is up, and one closure undoes both.
 */
#include "effects/soften/radius_dialog.h"

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "app/text/string_lists.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_window.h"

namespace {

enum : int16_t { kOkItem = 1, kCancelItem = 2, kValueItem = 3, kCheckItem = 4 };
constexpr int16_t kEveryCharacter = 32000;
constexpr int16_t kTitleList = 400;

void select_value(TbxDialogPtr d) { tbx_select_item_text(d, kValueItem, 0, kEveryCharacter); }

}  // namespace

bool run_radius_dialog(const RadiusDialogSpec& spec, double* value, uint8_t* check) {
  TbxDialogPtr d = new_dialog_centered(spec.template_id, nullptr, kTbxInFront);
  if (!d) return false;
  if (spec.title_item) {
    unsigned char title[256] = {0};
    get_indexed_pstring(title, kTitleList, spec.title_item);
    // The first byte of a Pascal string is its length, so an empty title leaves the template's own
    // standing.
    if (title[0]) tbx_set_window_title(d, title);
  }
  set_item_text_fixed7(dialog_item_handle(d, kValueItem), *value, 2);
  select_value(d);
  uint8_t box = check ? *check : 0;
  if (spec.has_check) tbx_set_dialog_item_value(d, kCheckItem, box ? 1 : 0);
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  int16_t saved_script = 0;
  force_roman_key_script(&saved_script);
  bool result = false;
  TbxEventRecord event{};
  QueuedDialogAnswers answers;
  // Used at the normal end and also handed to queued_dialog_item. It restores saved_script, so the
  // script has to be forced before the loop starts.
  const auto put_away = [&] {
    restore_key_script(saved_script);
    tbx_free_dialog(d);
    disable_main_menus(false);
  };
  for (bool done = false; !done;) {
    int16_t item = queued_dialog_item(d, spec.template_id, kValueItem, &answers, put_away);
    if (!answers.from_queue) item = next_dialog_item(d, &event, kCancelItem);
    switch (item) {
      case kOkItem: {
        double typed = 0;
        // The field names its own refusal; the dialog stays for another try.
        if (!read_item_units(dialog_item_handle(d, kValueItem), &typed, spec.minimum, spec.maximum, true)) {
          select_value(d);
          break;
        }
        // A second limit inside what the field accepts; 0 in largest switches it off.
        if (spec.largest > 0 && typed > spec.largest) {
          error_alert(spec.largest_alert);
          select_value(d);
          break;
        }
        *value = typed;
        if (check) *check = box;
        done = result = true;
        break;
      }
      case kCancelItem:
        done = true;
        break;
      case kValueItem: {
        int16_t again = 0;  // the script to restore stays the one saved at the start
        force_roman_key_script(&again);
        break;
      }
      case kCheckItem:
        if (spec.has_check) {
          // Flips the local copy only, so Cancel drops the change.
          box = box ? 0 : 1;
          tbx_set_dialog_item_value(d, kCheckItem, box);
        }
        break;
      default:
        break;
    }
  }
  put_away();
  return result;
}
