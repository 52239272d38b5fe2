// The values the brush controls show for the current brush: each slider's 16.16 value, the
// brush-tip pop-ups' items, the impasto draw-to menu's items and the wind-direction text.
#pragma once

#include <cstdint>

// Converts the current brush record into the controls' 16.16 values (the field's value times
// 65536; angles in radians).
void compute_brush_control_values();
// The current variant changed as a whole (built, or every brush control reloaded): the control
// values, the size range on its log scale, the size step, and the size of a tool's own variant
// being edited. No control changes here: the callers push the values.
void load_brush_control_values();
// The wet-paint display of the variant (a part of the load above): a digital watercolour or marker
// variant (methods 35 to 39) brings the fringe the wet paint shows with; the front document's
// window is redrawn whenever the variant's fringe differs from the one in use.
void load_wet_display_values();
inline constexpr int16_t kFirstFringeMethod = 35, kLastFringeMethod = 39;
// The digital watercolour and marker methods, whose wet paint has a fringe and a diffusion.
inline constexpr bool is_wet_fringe_method(int32_t method) {
  return method >= kFirstFringeMethod && method <= kLastFringeMethod;
}
// The value held for a control (0 for a control without one).
int32_t brush_control_value(int16_t control);
// Where the value of a slider control lives (the brush sliders are linked to it); null for a
// control without a field of the brush.
int32_t* brush_control_value_location(int16_t control);
// The brush field a control shows, or null.
const char* brush_control_attribute(int16_t control);
// Pushes the value of every control that shows the field to its bound controls (redrawn at the
// next update).
void push_brush_control_values_of(const char* attribute);
// Pushes the value of every brush field's controls but the size's (redrawn at the next update).
void push_brush_control_values();
// A field of the current brush changed outside its controls (a key, the wheel, a script): the
// control values are computed again and every control that shows the field is given its value.
void show_brush_field_on_controls(const char* attribute);
// Gives "Color Variability Type" (control 111) the current brush's type, and the sliders its
// captions where they apply.
void set_color_variability_type_popup();
// The wind-direction indicator (control 347): the wind angle in whole degrees, 0 to 359, with
// text 106 of string list 400.
void update_wind_direction_text(bool redraw_now = false);
// Menu 172 (impasto draw-to): its items 2 and 3 (depth) are offered unless the brush is a
// liquid-ink or watercolour type or a wet dab of type 4 or less; otherwise they are disabled and
// the draw-to mode goes back to colour only.
void refresh_impasto_draw_to_menu();

// The mouse's tilt and bearing are kept as fractions of a right angle and of a whole turn; their
// controls show radians.
constexpr double kTiltRadians = 1.57079;
constexpr double kBearingRadians = 6.28318;
constexpr int16_t kImpastoDrawToMenu = 172;
constexpr int16_t kImpastoDrawToControl = 216;
constexpr int16_t kColorVariabilityTypeControl = 111;
constexpr int16_t kWindDirectionIndicatorControl = 347;
