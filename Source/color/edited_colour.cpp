#include "color/edited_colour.h"

#include <initializer_list>

#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "dabworks.h"

namespace {

constexpr int32_t kCurrentColourMode = 1;
constexpr int32_t kBackgroundColourMode = 2;

void redraw_named(const char* name) { redraw_bound_controls(control_id_from_name(name), true); }

void set_named_long(const char* name, int32_t value) {
  set_bound_controls_long(control_id_from_name(name), value, true);
}

}  // namespace

EditedColour& edited_colour() {
  static EditedColour pair;
  return pair;
}

ColourHlsValues& colour_hls_values() {
  static ColourHlsValues values;
  return values;
}

void edit_current_colour() {
  edited_colour().rgb = &current_colours().current;
  edited_colour().hls = &colour_hls_values().current;
}

void edit_background_colour() {
  edited_colour().rgb = &current_colours().background;
  edited_colour().hls = &colour_hls_values().background;
}

bool editing_current_colour() { return edited_colour().rgb == &current_colours().current; }

void apply_color_change(int32_t mode) {
  uint32_t* rgb = nullptr;
  uint32_t* hls = nullptr;
  if (mode == kCurrentColourMode) {
    rgb = &current_colours().current;
    hls = &colour_hls_values().current;
  } else if (mode == kBackgroundColourMode) {
    rgb = &current_colours().background;
    hls = &colour_hls_values().background;
  } else {
    rgb = edited_colour().rgb;
    hls = edited_colour().hls;
  }
  if (!rgb || !hls) return;
  const uint32_t colour = *rgb & 0x00FFFFFFu;
  *hls = rgb_to_hls(colour);
  if (rgb == &current_colours().current)
    set_brush_state_cur_color(colour);
  else
    set_brush_state_bkg_color(colour);
  brush_color_change();
  for (const char* control : {"Current Color", "Background Color", "Current Color", "Current Color 2", "Fill Preview"})
    redraw_named(control);
  set_bound_controls_color(control_id_from_name("Current Color"), colour, true);
  redraw_named("Fill Selector");
  set_named_long("Color Red", static_cast<int32_t>((colour >> 16) & 0xFF));
  set_named_long("Color Green", static_cast<int32_t>((colour >> 8) & 0xFF));
  set_named_long("Color Blue", static_cast<int32_t>(colour & 0xFF));
  set_named_long("Color Hue", static_cast<int32_t>(((*hls >> 24) & 0xFF) * 100 / 256));
  set_named_long("Color Saturation", static_cast<int32_t>(((*hls >> 16) & 0xFF) * 100 / 255));
  set_named_long("Color Value", static_cast<int32_t>(((*hls >> 8) & 0xFF) * 100 / 255));
  redraw_named("Info TL");
  redraw_named("Info BR");
}
