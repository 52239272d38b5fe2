#include "shapes/shape_preferences_panel.h"

#include <cmath>

#include "app/dialogs/item_texts.h"
#include "app/dialogs/unit_fields.h"
#include "tbx_dialog.h"
#include "windows/preferences/preferences_panel.h"

namespace {

constexpr int16_t kCancel = 2, kPanelPopup = 3;
constexpr int16_t kStrokeWidth = 6, kFillOpacity = 8, kStrokeOpacity = 10;
constexpr double kMostStrokeWidth = 1000.0;
constexpr int16_t kSelectAll = 32767;

int16_t percent_of(uint32_t opacity) { return static_cast<int16_t>(std::lround((opacity & 0xFFFF) * 100.0 / 65535.0)); }
uint32_t opacity_of(int16_t percent) { return static_cast<uint32_t>(std::lround(percent * 65535.0 / 100.0)); }

// The three fields when each is in range (the readers alert otherwise).
bool read_fields(PreferencesPanel& p, ShapePreferenceRecord& r) {
  double width = 0;
  int16_t fill = 0, stroke = 0;
  if (!read_item_units(p.item(kStrokeWidth), &width, 0.0, kMostStrokeWidth, true)) return false;
  if (!read_item_short_checked(p.item(kFillOpacity), &fill, 0, 100)) return false;
  if (!read_item_short_checked(p.item(kStrokeOpacity), &stroke, 0, 100)) return false;
  r.fixed44 = static_cast<int32_t>(std::lround(width * 65536.0));
  r.opacity32 = opacity_of(fill);
  r.opacity36 = opacity_of(stroke);
  return true;
}

}  // namespace

void prepare_shape_preferences(ShapePreferences& prefs) { prefs.record = shape_preference_record(); }

int16_t run_shape_preferences_panel(ShapePreferences& prefs) {
  PreferencesPanel p(kShapePanelTemplate, kPanelShapes, kPanelPopup);
  if (!p.ok()) return kPreferencesCancel;
  set_item_text_real(p.item(kStrokeWidth), prefs.record.fixed44 / 65536.0);
  set_item_text_number(p.item(kFillOpacity), percent_of(prefs.record.opacity32));
  set_item_text_number(p.item(kStrokeOpacity), percent_of(prefs.record.opacity36));
  tbx_select_item_text(p.dialog(), kStrokeWidth, 0, kSelectAll);
  for (;;) {
    const int16_t item = p.next_item();
    if (item == 1 && read_fields(p, prefs.record)) return kPreferencesOk;
    if (item == kCancel) return kPreferencesCancel;
    if (item == kPanelPopup)
      if (const int16_t next = p.chosen_panel(); next && read_fields(p, prefs.record)) return next;
  }
}

void apply_shape_preferences(const ShapePreferences& prefs) { store_shape_preferences(prefs.record); }
