// Text as the commands reach it: the font menu, the text tool's settings and their commits, and
// the text layers.
#pragma once

#include "text/font_names.h"
#include <cstdint>
#include <string>

class canvas;
class cruiser;

struct TextCommandsState {
  int16_t text_align = 0;
  int32_t text_blur = 0;
  int32_t text_blur_direction = 0;
  int16_t text_composite_method = 0;
  int32_t text_curve_centering = 0;
  int16_t text_curve_style = 0;
  uint8_t text_directional_blur = 0;
  int16_t text_font = 1;
  int32_t text_leading = 0x10000;
  int32_t text_opacity = 0x10000;
  int32_t text_point_size = 24 * 0x10000;
  int16_t text_settings_for = 0;
  int16_t text_shadow_state = 0;
  int32_t text_tracking = 0;
  int32_t committed_text_blur = 0;
  int32_t committed_text_blur_direction = 0;
  int32_t committed_text_curve_centering = 0;
  int32_t committed_text_leading = 0;
  int32_t committed_text_opacity = 0;
  int32_t committed_text_point_size = 0;
  int32_t committed_text_tracking = 0;
};
TextCommandsState& text_commands_state();

void set_text_align(int16_t value);
void set_text_blur(int32_t value);
void set_text_blur_direction(int32_t value);
void set_text_composite_method(int16_t value);
void set_text_curve_centering(int32_t value);
void set_text_curve_style(int16_t value);
void set_text_font(int16_t value);
void set_text_leading(int32_t value);
void set_text_opacity(int32_t value);
void set_text_point_size(int32_t value);
void set_text_shadow_state(int16_t value);
void set_text_tracking(int32_t value);
void set_text_directional_blur(int16_t zero, bool on);
// Completes "Set Text Font": the font menu acts on the item set_text_font made current.
void apply_text_font();
void convert_text_to_shapes();
// Whether the text layer's first effect is active; no text layer has effects yet.
bool text_layer_has_effect(cruiser* layer);
void commit_text_blur();
void commit_text_blur_direction();
void commit_text_curve_centering();
void commit_text_leading();
void commit_text_opacity();
void commit_text_point_size();
void commit_text_tracking();
