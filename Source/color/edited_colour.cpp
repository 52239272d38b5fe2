/*
 * Keeps one pair of pointers that selects the current or the background colour, and spreads a
 * change of that colour through the program. An edit function aims the pair, a caller writes the
 * RGB value through it, and apply_color_change then derives the HLS value, feeds the engine and
 * the shape tools, and refreshes the controls.
 */
#include "color/edited_colour.h"

#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
#include "commands/control_binding.h"
#include "dabworks.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "shapes/shape_tool_controls.h"
#include "text/text_record.h"

namespace {

constexpr int32_t kCurrentColourMode = 1;
constexpr int32_t kBackgroundColourMode = 2;

}  // namespace

EditedColour& edited_colour() {
  static EditedColour pair;
  return pair;
}

uint32_t active_rgb() { return edited_colour().rgb ? *edited_colour().rgb & 0x00FFFFFFu : 0; }
uint32_t active_hls() { return edited_colour().hls ? *edited_colour().hls : 0; }
uint32_t& edited_rgb() { return *edited_colour().rgb; }
uint32_t& edited_hls() { return *edited_colour().hls; }

ColourHlsValues& colour_hls_values() {
  static ColourHlsValues values;
  return values;
}

// Both pointers move together; aiming one alone would pair one colour's RGB value with the other's
// HLS value.
void edit_current_colour() {
  edited_colour().rgb = &current_colours().current;
  edited_colour().hls = &colour_hls_values().current;
}

void edit_background_colour() {
  edited_colour().rgb = &current_colours().background;
  edited_colour().hls = &colour_hls_values().background;
}

// Compares addresses, so the answer holds even when both colours have the same value; it is false
// while none is edited.
bool editing_current_colour() { return edited_colour().rgb == &current_colours().current; }

void give_edited_colour_to_engine_and_shapes(bool as_main) {
  const uint32_t colour = *edited_colour().rgb & 0x00FFFFFFu;
  if (as_main) {
    set_brush_state_cur_color(colour);
    stroke_color_selector_changed(colour);
    // The limit to printable colours works on the engine's word after it is set, so the edited
    // value keeps the colour as chosen.
    clamp_to_printable_color(&brush_host_globals.painting_colour[0]);
  } else {
    set_brush_state_bkg_color(colour);
    fill_color_selector_changed(colour);
    clamp_to_printable_color(&brush_host_globals.painting_colour[1]);
  }
}

// Mode 0 while the background is edited gives as_main false; mode 2 while the current colour is
// edited sends that colour to the background slot.
void apply_color_change(int32_t mode, bool live) {
  EditedColour& active = edited_colour();
  if (!active.IsSet()) return;
  const uint32_t colour = *active.rgb & 0x00FFFFFFu;
  *active.hls = rgb_to_hls(colour);
  // The colour pushed is the active one, also when the mode names the other colour.
  give_edited_colour_to_engine_and_shapes(mode == kCurrentColourMode ||
                                          (mode != kBackgroundColourMode && editing_current_colour()));
  sync_color_info_sliders();
  brush_color_change();
  text_layer_color_changed(live);
  redraw_bound_controls(kCurrentColorControl, false);
  redraw_bound_controls(kBackgroundColorControl, false);
  redraw_color_controls(true, false);
  push_color_readouts(false);
  gradients_follow_working_colours();
}

void set_edited_colour(uint32_t colour) {
  if (edited_colour().IsSet()) *edited_colour().rgb = colour & 0x00FFFFFFu;
}
