// The text tool's palette: the settings a new text layer starts with and the attributes of the
// current text layer, one program-wide record whose members the palette's controls show. The
// opacity, blur, blur direction, composite method and directional-blur members belong to the
// text or to its shadow, as the settings target says. 16.16 members are signed fixed point.
#pragma once

#include <cstdint>

class cruiser;
class picture;

constexpr int16_t kTextAlignControl = 308;
constexpr int16_t kTextAngleIndicatorControl = 309;
constexpr int16_t kTextBlurControl = 310;
constexpr int16_t kTextBlurDirectionControl = 311;
constexpr int16_t kTextCompositeMethodControl = 312;
constexpr int16_t kTextCurveCenteringControl = 313;
constexpr int16_t kTextCurveStyleControl = 314;
constexpr int16_t kTextDirectionalBlurControl = 315;
constexpr int16_t kTextLeadingControl = 317;
constexpr int16_t kTextOpacityControl = 318;
constexpr int16_t kTextPointSizeControl = 319;
constexpr int16_t kTextSettingsForControl = 320;
constexpr int16_t kTextShadowStateControl = 321;
constexpr int16_t kTextTrackingControl = 322;

struct TextPaletteState {
  int16_t settings_target = 0;  // 0 the text, 1 its shadow
  int16_t font_index = 1;
  int32_t point_size = 24 << 16;
  int32_t tracking = 0;  // what a new text layer starts with, as the reset gives too
  int32_t leading = 0x10000;
  int32_t opacity = 0x10000;
  int32_t blur = 0;
  int32_t blur_direction = 0;
  int16_t composite_method = 0;
  uint8_t directional_blur = 0;
  int16_t justification = 0;
  int16_t curve_style = 0;
  int32_t curve_centering = 0;
  int16_t shadow_state = 0;
  // Set while a slider or colour drag changes the current text layer, so that only its first
  // step opens an undo record.
  uint8_t live_curve_centering = 0;
  uint8_t live_blur_direction = 0;
  uint8_t live_blur = 0;
  uint8_t live_opacity = 0;
  uint8_t live_leading = 0;
  uint8_t live_tracking = 0;
  uint8_t live_point_size = 0;
  uint8_t live_colour = 0;
};
TextPaletteState& text_palette_state();

// The point size member in points.
float text_palette_point_size();
// Loads the state from a text layer and shows it; nothing for anything else.
void load_text_palette_from_layer(cruiser* layer);
void set_text_settings_target(int16_t target);
// The palette's pop-ups, switches and enabled states shown as the state holds them; a palette's
// controls start at their first choice, which is not what the state starts with.
void show_text_palette_choices();
// The target's five members from the current text layer, shown.
void refresh_text_target_controls();
// The current text layer's angle in whole degrees, 0 to 359, in control 309.
void show_text_angle(bool redraw_now);
void show_text_point_size(cruiser* layer);
// The palette addresses the text (0) or its shadow (1) again.
void point_text_palette_at(int16_t target);
// Every top-level text layer of the picture takes its pixel size from the resolution anew.
void relayout_text_layers(picture* document);
// The text and its place scaled by factor, as one undo step.
void scale_text_layer(cruiser* layer, float factor);
// A float attribute as a 16.16 member.
int32_t text_palette_fixed(float value);
