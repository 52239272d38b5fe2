// The brush controls' session settings: what a brush control records when the user changes it,
// and what playing such a record back does to the current brush. Each setting carries one field
// of the brush record (the table the recording of a variant's differences walks); the radius
// carries the size on the logarithmic scale as well.
#pragma once

#include <cstdint>

// Registers a handler for every setting of the table (the method and the dab rebuild have
// handlers of their own). True when every registration succeeded.
bool register_brush_control_settings();
// A brush control's change by the user: the current brush takes the value (16.16 for a 32-bit
// setting, the value itself for a 16-bit one), the controls follow and the setting is recorded.
// False for an index without a setting.
bool change_brush_control_setting(int16_t control, int32_t value);
// The setting's value applied to the current brush, without recording it.
bool apply_brush_control_setting(int16_t control, int32_t value);
// A setting that a field of a tool's property-bar page records (size, opacity, grain and the
// others) given to the current tool's own variant (the tool's variant is swapped in for it and
// the controls show what it took), as the field set it. False, with nothing done, for another
// setting, for the user's brush (users_brush) or when no tool has a variant of its own.
bool play_tool_variant_setting(int16_t control, int32_t value, bool users_brush);
// The same for a brush member's setting (the jitter and the others kept with the brush's
// members): played into the tool's variant, true; false with nothing done otherwise.
bool play_tool_variant_member(int16_t setting, int32_t value, bool users_brush);
// The setting that carries a brush field (the radius's also carries its minimum fraction); -1
// for a field without one.
int16_t brush_setting_of_attribute(const char* attribute);
// Whether the table carries the setting (and its session records are played by its handler).
bool is_brush_control_setting(int16_t control);
// Whether a setting travels as a 32-bit (16.16) value.
bool brush_control_setting_is_long(int16_t control);

// The setting of the brush's clone-colour option (it paints with the clone source's colour).
constexpr int16_t kCloneColorSetting = 18;
// Turns the current brush's clone-colour option over, records it and updates its controls.
void toggle_use_clone_color();
