#include "brushes/brush_size.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/values/fixed_math.h"
#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/brush_building.h"
#include "brushes/controls/brush_control_state.h"
#include "brushes/controls/brush_control_values.h"
#include "commands/control_binding.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "scripts/session_script.h"

namespace {

int32_t log_of_radius(float radius) {
  return fixed_log(static_cast<int32_t>(static_cast<double>(radius) * 65536.0 + 0.5));
}

float radius_of_log(int32_t log_value) { return static_cast<float>(fixed_exp(log_value) / 65536.0); }

}  // namespace

BrushSizeState& brush_size_state() {
  static BrushSizeState state;
  return state;
}

namespace {

// The radius a log size paints with: printed to two decimals and read back, on the log scale.
float rounded_radius(int32_t log_value) {
  const float r = radius_of_log(log_value);
  char text[32];
  std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(r));
  char* end = nullptr;
  const double r2 = std::strtod(text, &end);
  const int32_t rounded_log =
      end != text && r2 > 0 ? static_cast<int32_t>(std::log(r2) * 65536.0 + 0.5) : log_value;
  return radius_of_log(rounded_log);
}

}  // namespace

void round_size_radius() {
  BrushSubstitution& substitution = the_brush_substitution();
  substitution.user_variant().radius = rounded_radius(brush_size_state().size_log);
  if (BrushVariantRecord* edited = substitution.edited_variant())
    edited->radius = radius_of_log(brush_size_state().substitution_radius_log);
}

namespace {

constexpr int32_t kFirstDabModelType = 5;

// Brushes whose dab a dab model builds need it built again for the new size.
void refresh_dab_model_for_size() {
  if (the_brush_substitution().user_variant().dab_type >= kFirstDabModelType) refresh_dab_model();
}

// The "Brush Size" controls show the size the brush took, as after every size change.
void finish_size_change() {
  redraw_bound_controls(kBrushDabPreviewControl, true);
  show_brush_field_on_controls("radius");
  erase_current_brush_ghost();
}

void apply_size_log() {
  round_size_radius();
  refresh_dab_model_for_size();
  finish_size_change();
}

}  // namespace

void set_size_log(int32_t value, bool to_edited) {
  BrushSizeState& s = brush_size_state();
  if (to_edited) {
    // Without an edited variant nothing but the controls change.
    if (the_brush_substitution().edited_variant() && value != s.substitution_radius_log)
      s.substitution_radius_log = value;
  } else {
    s.size_log = value;
  }
  apply_size_log();
}

void follow_size_drag() {
  round_size_radius();
  // A bristle brush's dab model is costly to build: it is built once the slider is let go.
  const int32_t dab_type = the_brush_substitution().user_variant().dab_type;
  if (dab_type >= kFirstDabModelType && !dab_type_bristled(dab_type)) refresh_dab_model();
  finish_size_change();
}

void set_size_mid_log(int32_t value) {
  BrushSizeState& s = brush_size_state();
  s.size_mid_log = value;
  current_brush_variant.radius = radius_of_log(value + s.size_spread_log);
  current_brush_variant.min_radius_fraction = static_cast<float>(fixed_exp(-2 * s.size_spread_log) / 65536.0);
  s.size_log = value + s.size_spread_log;
  apply_size_log();
}

void reapply_brush_size(bool refresh_dab) {
  round_size_radius();
  if (refresh_dab) refresh_dab_model_for_size();
  finish_size_change();
}

void set_brush_size(int32_t radius, bool to_edited) {
  BrushSizeState& s = brush_size_state();
  BrushSubstitution& substitution = the_brush_substitution();
  const float m = static_cast<float>(radius / 65536.0);
  // Only the variant that was asked for changes: the user's brush stays as it is while a tool's
  // variant is edited, to the last bit.
  if (to_edited) {
    if (BrushVariantRecord* edited = substitution.edited_variant()) {
      edited->radius = m;
      s.substitution_radius_log = log_of_radius(m);
      edited->radius = radius_of_log(s.substitution_radius_log);
    }
  } else {
    substitution.user_variant().radius = m;
    s.size_log = log_of_radius(current_brush_variant.radius);
    round_size_radius();
  }
  // Whichever way the size changed (the wheel's ring, the size drag, the keys), the "Brush Size"
  // controls show it.
  show_brush_field_on_controls("radius");
  erase_current_brush_ghost();
}

namespace {

// The script settings the size controls' changes are recorded as.
constexpr int16_t kSizeSetting = 105;
constexpr int16_t kMinSizeFractionSetting = 106;
constexpr int16_t kSizeStepSetting = 27;
constexpr int16_t kMinSizeFractionControl = 81;
constexpr int16_t kSizeStepControl = 82;

int32_t fixed_of(float value) { return static_cast<int32_t>(static_cast<double>(value) * 65536.0 + 0.5); }

// A range setting of the brush (16.16) changed: the record's field takes it, and the palettes
// show it; the dab preview is drawn again later and the outline follows at the next move.
void show_range_setting(float& field, int32_t value, int16_t control) {
  field = static_cast<float>(value / 65536.0);
  set_bound_controls_long(control, value, false);
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
}

// Its slider let go: the record keeps the value, sessions record it and the dab is built again.
void commit_range_setting(float& field, int32_t value, int16_t setting) {
  field = static_cast<float>(value / 65536.0);
  record_long_setting(setting, value);
  rebuild_brush_if_dab_changed(true);
}

}  // namespace

void commit_size_log(bool to_edited) {
  BrushSubstitution& substitution = the_brush_substitution();
  const BrushVariantRecord* edited = to_edited ? substitution.edited_variant() : nullptr;
  record_long_setting(kSizeSetting, fixed_of((edited ? *edited : substitution.user_variant()).radius));
  rebuild_brush_if_dab_changed(true);
  // The property bar's and the Size panel's size reach the brush creator only through this: its
  // preview would go on painting the old size.
  BLBrushController::Instance()->BroadcastBrushChange();
}

void set_min_size_fraction(int32_t fraction) {
  BrushSizeState& s = brush_size_state();
  // A fraction of 0 has no logarithm: the range then reaches down to 1 pixel.
  s.size_spread_log = fraction != 0 ? -fixed_log(fraction) / 2 : s.size_log / 2;
  s.min_size_fraction = fraction;
  show_range_setting(the_brush_substitution().user_variant().min_radius_fraction, fraction, kMinSizeFractionControl);
}

void commit_min_size_fraction() {
  commit_range_setting(the_brush_substitution().user_variant().min_radius_fraction, brush_size_state().min_size_fraction,
                       kMinSizeFractionSetting);
}

void set_size_step(int32_t step) {
  brush_size_state().size_step = step;
  show_range_setting(the_brush_substitution().user_variant().radius_log, step, kSizeStepControl);
}

void commit_size_step() {
  commit_range_setting(the_brush_substitution().user_variant().radius_log, brush_size_state().size_step, kSizeStepSetting);
}

int16_t current_brush_profile() { return static_cast<int16_t>(current_brush_variant.profile); }
