// The text tool's palette commands: each changes the palette state and shows it, and when the
// current layer is a text layer changes that layer too, as one undo step (314) recorded as one
// text_parameter_change. Sliders change the layer live while dragged (the first step opens the
// undo step) and record once when the drag ends, through the commit operations.
#pragma once

#include "text/font_names.h"
#include <cstdint>
#include <string>

#include "ShortRect.h"

class canvas;
class cruiser;
class text_cruiser;
struct LegacySlider;

// The commands as the command table hands them their values.
void set_text_align(int16_t value);            // justification 2 - value
void set_text_shadow_state_value(int16_t value);  // shadow method 2 - value
void set_text_blur_value(int32_t value);
void set_text_blur_direction_value(int32_t value);
void set_text_composite_method(int16_t value);
void set_text_curve_centering_value(int32_t value);
void set_text_curve_style(int16_t value);
void set_text_font(int16_t value);
void set_text_leading_value(int32_t value);
void set_text_opacity_value(int32_t value);
void set_text_point_size_value(int32_t value);
void set_text_tracking_value(int32_t value);
void set_text_directional_blur(int16_t zero, bool on);
// Completes "Set Text Font": the font menu acts on the item set_text_font made current.
void apply_text_font();
void apply_text_blur();
void apply_text_blur_direction();
void apply_text_curve_centering();
void apply_text_leading();
void apply_text_opacity();
void apply_text_point_size();
void apply_text_tracking();

// The operations behind them.
void set_text_justification(int16_t justification);
void set_text_shadow_state(int16_t shadow_method);
// A slider's drag step: the layer follows at once, without a record.
void track_text_point_size_slider();
void track_text_opacity_slider();
void track_text_tracking_slider();
void track_text_leading_slider();
void track_text_blur_slider();
void track_text_blur_direction_slider();
void track_text_curve_centering_slider();
// A slider bound to one of the commands is linked to the palette's member and starts with no
// change open; its live changes are the track operations above.
void attach_text_point_size_slider(LegacySlider* slider);
void attach_text_opacity_slider(LegacySlider* slider);
void attach_text_tracking_slider(LegacySlider* slider);
void attach_text_leading_slider(LegacySlider* slider);
void attach_text_blur_slider(LegacySlider* slider);
void attach_text_blur_direction_slider(LegacySlider* slider);
void attach_text_curve_centering_slider(LegacySlider* slider);
// Start-up: the sliders' procedures under their command names, and the font pop-ups' set-up.
void register_text_slider_procedures();
// The shadow colour from the text colour selector; the text colour from the current colour.
void set_text_shadow_color(uint32_t colour);
// The shadow colour as one undoable, recorded step of the given text layer.
void give_text_shadow_color(text_cruiser* layer, uint32_t colour);
void set_text_color_from_current(bool live);
void reset_text_tool();

// Whether the text layer carries a blur that keeps it from becoming shapes (menu condition 108).
bool text_layer_has_effect(cruiser* layer);

// What the text layer covered before a change and covers now is drawn again, at once or at the
// next update.
void redraw_text_layer_change(text_cruiser* layer, const ShortRect& before, bool now);
