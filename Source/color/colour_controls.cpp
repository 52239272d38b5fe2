/*
 * Sends the active colour to the palette controls bound to each control number. No function here
 * takes a colour: the values come from active_rgb and active_hls, so a caller changes the colour
 * first and calls these afterwards. The display mode and the slider values last sent live in
 * color_commands_state, and set_color_info_hsv stores the mode before it syncs because
 * sync_color_info_sliders reads it from there.
 */
#include "color/colour_controls.h"

#include "app/text/string_lists.h"
#include "color/color_commands.h"
#include "color/edited_colour.h"
#include "commands/control_binding.h"
#include "commands/control_groups.h"
#include "commands/menu_conditions.h"
#include "selection/fills/paint_bucket_fill.h"

namespace {

constexpr int16_t kColorInfoTexts = 400;
// The slider labels of the two display modes, red (hue) first.
constexpr int16_t kHsvLabelItems[3] = {202, 203, 204};
constexpr int16_t kRgbLabelItems[3] = {205, 206, 207};
// Their titles.
constexpr int16_t kHsvTitleItems[3] = {212, 213, 214};
constexpr int16_t kRgbTitleItems[3] = {215, 216, 217};
constexpr int16_t kSliderControls[3] = {kColorRedControl, kColorGreenControl, kColorBlueControl};

// The reference lets the sync both compare and update the stored value. In HSV mode the red, green
// and blue fields hold hue, saturation and lightness.
int32_t& slider_value(int i) {
  ColorCommandsState& s = color_commands_state();
  return i == 0 ? s.current_red : i == 1 ? s.current_green : s.current_blue;
}

}  // namespace

void redraw_color_controls(bool is_main, bool now) {
  if (!is_main) {
    // The readout square prints the active colour, and this form is the one asked for while the
    // background colour is the active one: without it the square kept the colour it last showed.
    redraw_bound_controls(kCurrentColorControl, now);
    redraw_bound_controls(kBackgroundColorControl, now);
    redraw_bound_controls(kCurrentColor2Control, now);
    return;
  }
  redraw_bound_controls(kCurrentColorControl, now);
  redraw_bound_controls(kCurrentColor2Control, now);
  redraw_bound_controls(kFillPreviewControl, now);
  set_bound_controls_color(kCurrentColorControl, active_rgb(), now);
  // The selector is redrawn deferred even when the caller asked for now, and only if the paint
  // bucket's source is the colour.
  if (fill_with_setting == kFillSourceColour) redraw_bound_controls(kFillSelectorControl, false);
}

void push_color_readouts(bool now) {
  const uint32_t rgb = active_rgb(), hls = active_hls();
  set_bound_controls_short(kColorRedControl, static_cast<int16_t>((rgb >> 16) & 0xFF), now);
  set_bound_controls_short(kColorGreenControl, static_cast<int16_t>((rgb >> 8) & 0xFF), now);
  set_bound_controls_short(kColorBlueControl, static_cast<int16_t>(rgb & 0xFF), now);
  // Hue is divided by 256, not 255, so it stays below 100: 128 gives 50 and 255 gives 99.
  // Saturation and lightness divide by 255 and do reach 100.
  set_bound_controls_short(kColorHueControl, static_cast<int16_t>((((hls >> 24) & 0xFF) * 100) >> 8), now);
  set_bound_controls_short(kColorSaturationControl, static_cast<int16_t>(((hls >> 16) & 0xFF) * 100 / 255), now);
  set_bound_controls_short(kColorValueControl, static_cast<int16_t>(((hls >> 8) & 0xFF) * 100 / 255), now);
  redraw_bound_controls(kInfoTopLeftControl, now);
  redraw_bound_controls(kInfoBottomRightControl, now);
}

void sync_color_info_sliders() {
  const bool hsv = color_info_shows_hsv() != 0;
  // Packed HLS keeps its components in the upper three bytes; shifting by 8 puts them where RGB
  // has its own, so one loop serves both modes. 0x80FF4000 becomes 0x80FF40.
  const uint32_t packed = hsv ? active_hls() >> 8 : active_rgb();
  for (int i = 0; i < 3; ++i) {
    // The shifts are 16, 8 and 0 for the three sliders.
    const auto component = static_cast<int32_t>((packed >> (16 - 8 * i)) & 0xFF);
    // The byte becomes the whole part of a 16.16 number: 255 is stored as 0x00FF0000.
    const int32_t value = component << 16;
    if (value == slider_value(i)) continue;
    // Stored before it is sent, so the next sync compares with the new value.
    slider_value(i) = value;
    set_bound_controls_long(kSliderControls[i], value, false);
  }
}

void set_color_info_hsv(bool on) {
  color_commands_state().color_info_hsv = on ? 1 : 0;
  set_menu_condition(kColorInfoHsvCondition, on ? 1 : 0);
  const int16_t* labels = on ? kHsvLabelItems : kRgbLabelItems;
  const int16_t* titles = on ? kHsvTitleItems : kRgbTitleItems;
  for (int i = 0; i < 3; ++i) {
    unsigned char text[256] = {};
    // When a string cannot be fetched the slider keeps the label it had; the titles below follow
    // the same rule.
    if (get_indexed_pstring(text, kColorInfoTexts, labels[i])) set_bound_sliders_label(kSliderControls[i], text);
  }
  for (int i = 0; i < 3; ++i) {
    unsigned char text[256] = {};
    if (get_indexed_pstring(text, kColorInfoTexts, titles[i])) set_bound_sliders_title(kSliderControls[i], text);
  }
  // Changing mode changes what the components mean even though the colour is the same, so the
  // sliders are compared again with the new set.
  sync_color_info_sliders();
}

uint8_t color_info_shows_hsv() { return color_commands_state().color_info_hsv; }
