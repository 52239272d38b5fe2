/*
 * Runs the panel as a loop: the record's 16.16 values are shown as real numbers, and on OK or a
 * switch to another panel both fields are read and stored. The record is written only after both
 * reads succeed, so Cancel or a refused entry leaves it as it was.
 */
#include "prefs/tracking_preferences.h"

#include <cmath>

#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "tbx_dialog.h"
#include "windows/preferences/preferences_panel.h"

namespace {

constexpr int16_t kCancel = 2, kPanelPopup = 3, kScale = 6, kPower = 8;
constexpr int16_t kSelectAll = 32767;

bool read_fields(PreferencesPanel& p, BrushTrackingRecord& record) {
  double scale = 0, power = 0;
  if (!read_item_units(p.item(kScale), &scale, 0.1, 100.0, true)) return false;
  if (!read_item_units(p.item(kPower), &power, 0.1, 10.0, true)) return false;
  // Rounds to the nearest 16.16 step: 0.1 gives 6553.6 and is stored as 6554, where a plain cast
  // would store 6553.
  record.velocity_scale = static_cast<int32_t>(std::lround(scale * 65536.0));
  record.velocity_power = static_cast<int32_t>(std::lround(power * 65536.0));
  return true;
}

}  // namespace

int16_t run_tracking_preferences_panel(BrushTrackingRecord& record) {
  PreferencesPanel p(kTrackingPanelTemplate, kPanelTracking, kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  set_item_text_real(p.item(kScale), record.velocity_scale / 65536.0);
  set_item_text_real(p.item(kPower), record.velocity_power / 65536.0);
  tbx_select_item_text(p.dialog(), kScale, 0, kSelectAll);
  for (;;) {
    const int16_t item = p.next_item();
    if (item == 1 && read_fields(p, record)) return kPreferencesOk;
    if (item == kCancel) return kPreferencesCancel;
    if (item == kPanelPopup)
      if (const int16_t next = p.chosen_panel(); next && read_fields(p, record)) return next;
  }
}
