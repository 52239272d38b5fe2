#include "text/text_commands.h"

#include "app/dialogs/feature_availability.h"
#include "tbx_text.h"

TextCommandsState& text_commands_state() {
  static TextCommandsState state;
  return state;
}

void set_text_align(int16_t value) { text_commands_state().text_align = value; }

void set_text_blur(int32_t value) { text_commands_state().text_blur = value; }

void set_text_blur_direction(int32_t value) { text_commands_state().text_blur_direction = value; }

void set_text_composite_method(int16_t value) { text_commands_state().text_composite_method = value; }

void set_text_curve_centering(int32_t value) { text_commands_state().text_curve_centering = value; }

void set_text_curve_style(int16_t value) { text_commands_state().text_curve_style = value; }

void set_text_font(int16_t value) {
  text_commands_state().text_font = value;
  set_font_menu_index(value);
}

void set_text_leading(int32_t value) { text_commands_state().text_leading = value; }

void set_text_opacity(int32_t value) { text_commands_state().text_opacity = value; }

void set_text_point_size(int32_t value) { text_commands_state().text_point_size = value; }

void set_text_shadow_state(int16_t value) { text_commands_state().text_shadow_state = value; }

void set_text_tracking(int32_t value) { text_commands_state().text_tracking = value; }

void set_text_directional_blur(int16_t, bool on) { text_commands_state().text_directional_blur = on; }

void apply_text_font() { apply_font_menu_choice(); }

void convert_text_to_shapes() {
  report_feature_unavailable("Convert Text to Shapes");
}

bool text_layer_has_effect(cruiser*) { return false; }

void commit_text_blur() { text_commands_state().committed_text_blur = text_commands_state().text_blur; }

void commit_text_blur_direction() { text_commands_state().committed_text_blur_direction = text_commands_state().text_blur_direction; }

void commit_text_curve_centering() { text_commands_state().committed_text_curve_centering = text_commands_state().text_curve_centering; }

void commit_text_leading() { text_commands_state().committed_text_leading = text_commands_state().text_leading; }

void commit_text_opacity() { text_commands_state().committed_text_opacity = text_commands_state().text_opacity; }

void commit_text_point_size() { text_commands_state().committed_text_point_size = text_commands_state().text_point_size; }

void commit_text_tracking() { text_commands_state().committed_text_tracking = text_commands_state().text_tracking; }
