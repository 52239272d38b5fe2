// The palette controls that show the working colours, and the Color Info sliders and readouts.
// The sliders show red, green and blue of the active colour, or in HSV display mode its hue,
// saturation and lightness; their last pushed values (16.16) are kept so that only a change is
// sent.
#pragma once

#include <cstdint>

constexpr int16_t kCurrentColorControl = 136;
constexpr int16_t kBackgroundColorControl = 4;
constexpr int16_t kCurrentColor2Control = 212;
constexpr int16_t kFillPreviewControl = 138;
constexpr int16_t kFillSelectorControl = 365;
constexpr int16_t kColorRedControl = 107;
constexpr int16_t kColorGreenControl = 104;
constexpr int16_t kColorBlueControl = 103;
constexpr int16_t kColorHueControl = 105;
constexpr int16_t kColorSaturationControl = 108;
constexpr int16_t kColorValueControl = 110;
constexpr int16_t kInfoTopLeftControl = 359;
constexpr int16_t kInfoBottomRightControl = 360;

// The main form: "Current Color", "Current Color 2" and "Fill Preview" redrawn with now,
// "Current Color" given the active colour, and "Fill Selector" redrawn deferred while the paint
// bucket fills with the colour. The other form: "Current Color", "Background Color" and
// "Current Color 2", which shows the active colour whichever it is.
void redraw_color_controls(bool is_main, bool now);
// Red, green and blue (0-255) of the active colour and its hue, saturation and lightness as
// percentages to the readouts; then the Info palette's two corners are redrawn.
void push_color_readouts(bool now);
// The three sliders take the active colour's components, each only when its value changed.
void sync_color_info_sliders();
// The Color Info display mode (0 RGB, 1 HSV): the menu condition follows, the sliders take the
// mode's labels and the active colour's components in that mode.
void set_color_info_hsv(bool on);
uint8_t color_info_shows_hsv();
