/*
 * Runs the dialog that sets the brush size from a percentage of the loaded nozzle's cell size, and
 * handles two script settings. The dialog shows the present scale, turns the accepted percentage
 * into a size, sets and records it, and then has the brush rebuilt; Cancel leaves the brush alone.
 * The two scale functions are inverses of each other for non-zero cells while the size stays
 * within its limits.
 */
#include "effects/nozzle_scale/nozzle_scale.h"

#include <algorithm>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/key_script.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_size.h"
#include "commands/menu_state.h"
#include "content/loaded_nozzle.h"
#include "content/paper_settings.h"
#include "paint/dab_rebuild.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "tbx_dialog.h"
#include "tbx_window.h"

namespace {

constexpr int16_t kAlertNoDialog = 217;
constexpr int16_t kBrushSizeSetting = 105;
constexpr int16_t kOk = 1, kCancel = 2, kShownScale = 3, kNewScale = 4, kNewScaleLabel = 7;
constexpr int32_t kArrowCursor = -1;
constexpr double kLeastSize = 0.1, kGreatestSize = 4000.0;
constexpr int16_t kAddToMaskLabel = 266;  // of the script parameter labels

// Rounds a non-negative value to the nearest 16.16 step: 12.5 becomes 819200. The greatest size,
// 4000, still fits in 32 bits.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); }

}  // namespace

// Twice the brush size over the mean of the cell's sides: size 25 with 100 by 100 cells gives 50 /
// 100, a scale of 0.5. The early return avoids a division by zero.
double nozzle_brush_scale(double brush_size, int16_t cell_width, int16_t cell_height) {
  if (cell_width == 0 || cell_height == 0) return 1.0;
  return brush_size * 2.0 / ((cell_width + cell_height) * 0.5);
}

// For 50 percent of 100 by 100 cells this is 200 * 0.25 * 0.5 = 25. A zero or negative percentage
// ends at the least size, 0.1.
double brush_size_for_nozzle_scale(int16_t percent, int16_t cell_width, int16_t cell_height) {
  const double size = (cell_width + cell_height) * 0.25 * (percent / 100.0);
  return std::clamp(size, kLeastSize, kGreatestSize);
}

void set_nozzle_scale() {
  TbxDialogPtr d = new_dialog_centered(kNozzleScaleDialog, nullptr, kTbxInFront);
  if (!d) {
    error_alert(kAlertNoDialog);
    return;
  }
  OwnedDialog owner(d);
  // Without a loaded nozzle the cells have no size.
  const LoadedNozzle& nozzle = loaded_nozzle();
  const int16_t width = nozzle.nozzle ? nozzle.layout.cell_width : 0;
  const int16_t height = nozzle.nozzle ? nozzle.layout.cell_height : 0;
  const double scale = nozzle_brush_scale(current_brush_size(), width, height);
  set_item_text_long(dialog_item_handle(d, kShownScale), static_cast<int32_t>(scale * 100.0 + 0.5));
  set_item_text_number(dialog_item_handle(d, kNewScale), 100);
  tbx_select_item_text(d, kNewScale, 0, 32000);
  tbx_show_window(d);
  draw_default_button_ring(d);
  set_cursor_by_id(kArrowCursor, 0);
  ModalMenusScope modal;
  int16_t saved_script = 0;
  // The script in use before the dialog is kept here and put back after the loop, whichever button
  // ends it.
  force_roman_key_script(&saved_script);
  for (;;) {
    int16_t item = 0;
    tbx_run_modal_dialog_step(nullptr, &item);
    if (item == kCancel) break;
    if (item == kOk) {
      // Any percentage goes: the size it gives is kept within the brush's range. A text that is
      // no percentage is reported and the dialog stays open.
      int32_t percent = 0;
      // Selecting the whole text lets the next typing replace the unreadable entry.
      if (!read_item_any_long(dialog_item_handle(d, kNewScale), &percent)) {
        tbx_select_item_text(d, kNewScale, 0, 32000);
        continue;
      }
      // Clamped before narrowing to 16 bits: 70000 becomes 32767, where a bare cast would wrap it
      // to 4464.
      const double size =
          brush_size_for_nozzle_scale(static_cast<int16_t>(std::clamp<int32_t>(percent, -32768, 32767)), width, height);
      set_brush_size(to_fixed(size), false);
      // Recorded from the brush's current size after the change, not from the requested one, so
      // the record holds the size the brush really has.
      record_long_setting(kBrushSizeSetting, to_fixed(current_brush_size()));
      rebuild_brush_if_dab_changed(true);
      break;
    }
    if (item == kNewScale || item == kNewScaleLabel) {
      // This call gets its own variable, because writing to saved_script would lose the script
      // that has to be restored.
      int16_t ignored = 0;
      force_roman_key_script(&ignored);
      if (item == kNewScaleLabel) tbx_select_item_text(d, kNewScale, 0, 1600);
    }
  }
  restore_key_script(saved_script);
  update_menu_state();
}

bool use_brush_grid_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  // The grain and hose settings share one handler, which stores the option, records it and
  // shows it on the controls bound to it.
  return paper_setting_handler(mode, session, header, argument);
}

bool add_to_mask_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t value = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!cursor) return false;
      // The cursor's own session takes precedence; the handler's argument serves only when the
      // cursor has none.
      return script_parse_checkbox_setting(cursor, cursor->session ? cursor->session : session, kAddToMaskSetting);
    }
    case kScriptPrint:
      // A cut record prints nothing, as it plays nothing.
      if (session_get_bytes(session, &value, 2, kScriptWords) != kSessionDelivered) return false;
      script_print_checked("add_to_mask", value);
      return true;
    case kScriptPlay:
      // The value is read but not applied; the result only tells whether its two bytes were
      // delivered.
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    case kScriptDescribe:
      // The position is taken before the read below, so it is where the flag's value starts in the
      // session.
      describe_script_flag_param(kAddToMaskLabel, session_tell(session));
      return session_get_bytes(session, &value, 2, kScriptWords) == kSessionDelivered;
    default:
      // Modes without a case succeed without touching the session.
      return true;
  }
}
