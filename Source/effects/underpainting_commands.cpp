#include "effects/underpainting_commands.h"

#include <cmath>

#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "effects/underpainting.h"

UnderpaintingCommandsState& underpainting_commands_state() {
  static UnderpaintingCommandsState state;
  return state;
}

namespace {

long hundredths(double v) { return std::lrint(v * 100.0); }

// The common slider rule: the mirror takes the value, all six settings follow their mirrors.
void slider_changed(int32_t UnderpaintingState::*mirror, int16_t control, int32_t value) {
  UnderpaintingState& s = underpainting_state();
  s.*mirror = value;
  s.hue = s.hue_fixed / 65536.0;
  s.saturation = s.saturation_fixed / 65536.0;
  s.value = s.value_fixed / 65536.0;
  s.smart_blur = s.smart_blur_fixed / 65536.0;
  s.brightness = s.brightness_fixed / 65536.0 * 50.0 + 50.0;
  s.contrast = s.contrast_fixed / 65536.0 * 50.0 + 50.0;
  set_bound_controls_long(control, value, true);
  if (hundredths(s.hue) == hundredths(s.applied_hue) && hundredths(s.saturation) == hundredths(s.applied_saturation) &&
      hundredths(s.value) == hundredths(s.applied_value) &&
      hundredths(s.smart_blur) == hundredths(s.applied_smart_blur) &&
      hundredths(s.brightness) == hundredths(s.applied_brightness) &&
      hundredths(s.contrast) == hundredths(s.applied_contrast))
    return;
  set_bound_controls_short(kStyleControl, -1, false);
  underpainting_apply();
}

void popup_changed(int16_t UnderpaintingState::*choice, int16_t UnderpaintingState::*prev,
                   int32_t UnderpaintingState::*setting, int16_t c) {
  UnderpaintingState& s = underpainting_state();
  s.*choice = c;
  if (c == s.*prev) return;
  s.*setting = c;
  underpainting_apply();
  s.*prev = s.*choice;
}

}  // namespace

void up_set_smart_blur(int32_t value) {
  slider_changed(&UnderpaintingState::smart_blur_fixed, kSmartBlurControl, value);
}
void up_set_hue(int32_t value) { slider_changed(&UnderpaintingState::hue_fixed, kHueControl, value); }
void up_set_saturation(int32_t value) {
  slider_changed(&UnderpaintingState::saturation_fixed, kSaturationControl, value);
}
void up_set_value(int32_t value) { slider_changed(&UnderpaintingState::value_fixed, kValueControl, value); }
void up_set_contrast(int32_t value) { slider_changed(&UnderpaintingState::contrast_fixed, kContrastControl, value); }
void up_set_brightness(int32_t value) {
  slider_changed(&UnderpaintingState::brightness_fixed, kBrightnessControl, value);
}

void up_set_edge_amount(int32_t value) {
  UnderpaintingState& s = underpainting_state();
  s.edge_fixed = value;
  set_bound_controls_long(kEdgeAmountControl, value, true);
  if (hundredths(s.applied_edge_fixed / 65536.0) == hundredths(value / 65536.0)) return;
  s.edge_amount = value / 65536.0;
  if (s.edge_type != 0) underpainting_apply();
}

void up_set_edge_type(int16_t choice) {
  popup_changed(&UnderpaintingState::edge_type_choice, &UnderpaintingState::edge_type_prev,
                &UnderpaintingState::edge_type, choice);
}

void up_set_color_scheme(int16_t choice) {
  popup_changed(&UnderpaintingState::scheme_choice, &UnderpaintingState::scheme_prev, &UnderpaintingState::scheme,
                choice);
}

void reset_underpainting_command(CommandInvocation*) { underpainting_reset_command(); }

void apply_underpainting_command(CommandInvocation*) { photo_panel_resnapshot(); }

void rebuild_photo_panel_document_menu() {}

void refresh_photo_panel_buttons() {
  auto& s = underpainting_commands_state();
  if (s.panel_busy) return;
  s.enabled_buttons = main_menus_disabled() ? 0 : 1;
}
