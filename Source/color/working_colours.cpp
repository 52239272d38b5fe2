/*
 * Keeps the main and background colours in step across the colour state, the brush engine, the
 * swatches, the sliders, the text, the gradients and the session records. set_active_color and the
 * sliders write through the edited-colour references, so the active role must be right before they
 * run. Clicks and the picker switch the role first and then commit through apply_color_change. A
 * swap exchanges the stored slots directly and leaves the role alone. The registration at the end
 * ties these operations to the palette controls.
 */
#include "color/working_colours.h"

#include <utility>

#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/colour_picker.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/printable_colours.h"
#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "dabworks.h"
#include "effects/working_colours_gradient.h"
#include "paint/brush_host.h"
#include "commands/slider_procedures.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/program_area_object.h"
#include "scripts/session_script.h"
#include "shapes/shape_tool_controls.h"
#include "text/text_record.h"

namespace {

constexpr int16_t kColorOpcode = 7;
constexpr int16_t kColorRecordBytes = 12;
constexpr int16_t kSetCurrentColorCommand = 367;
constexpr int16_t kSetBackgroundColorCommand = 304;
constexpr int16_t kSwapColorsControl = 307;


// Writes the header first and the colour after it, as two separate pieces, with the colour's top
// byte cleared. The flag is OR-ed in, so a swap, which records both colours, leaves both flags set
// for the event.
void record_colour(bool is_main, uint32_t colour) {
  const ScriptRecordHeader header{kColorOpcode, static_cast<int16_t>(is_main ? 1 : 0), kColorRecordBytes};
  const uint32_t value = colour & 0x00FFFFFFu;
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&value, 4, kScriptColours);
  event_change_flags |= is_main ? kMainColourChangedFlag : kBackgroundColourChangedFlag;
}

// The engine setter of the active role, its word made printable when only printable colours are
// allowed; no shape hook.
void give_active_colour_to_engine() {
  // Slot 0 of painting_colour belongs to the main colour and slot 1 to the background. The clamp
  // follows the setter and is handed the engine's word, not the edited colour.
  if (editing_current_colour()) {
    set_brush_state_cur_color(edited_rgb());
    clamp_to_printable_color(&brush_host_globals.painting_colour[0]);
  } else {
    set_brush_state_bkg_color(edited_rgb());
    clamp_to_printable_color(&brush_host_globals.painting_colour[1]);
  }
}

// Returns a reference to the same storage the bind functions hand to the sliders, so both routes
// see one value. Any index other than 0 or 1 means the third slider. In HSV display mode these
// fields hold hue, lightness and saturation parts despite their names.
int32_t& slider_value(int i) {
  ColorCommandsState& s = color_commands_state();
  return i == 0 ? s.current_red : i == 1 ? s.current_green : s.current_blue;
}

// Only stores and shows the value; the working colour stays as it was until
// color_info_slider_changed runs.
void set_slider_value(int i, int16_t control, int32_t value) {
  slider_value(i) = value;
  set_bound_controls_long(control, value, false);
}

// The start colour to the picker in 16 bits per channel and its answer back, each 16-bit
// channel / 257 (ask_user_for_color does both).
bool ask_for(uint32_t start, uint32_t* chosen) {
  static const unsigned char kNoPrompt[1] = {0};
  return ask_user_for_color(start, chosen, kNoPrompt, nullptr);
}

// After a click or a pick that made the main colour active: the swatches show it and it is
// committed.
void show_main_active() {
  // The role must be switched before this runs, because edited_rgb() is read here for the colour
  // given to the current-colour control.
  redraw_bound_controls(kCurrentColorControl, false);
  redraw_bound_controls(kCurrentColor2Control, false);
  redraw_bound_controls(kBackgroundColorControl, false);
  set_bound_controls_color(kCurrentColorControl, edited_rgb(), false);
  apply_color_change(0);
}

void show_background_active() {
  // The sliders are brought to the background colour before the swatches are redrawn and the
  // change is committed.
  sync_color_info_sliders();
  redraw_bound_controls(kCurrentColorControl, true);
  redraw_bound_controls(kCurrentColor2Control, true);
  redraw_bound_controls(kBackgroundColorControl, false);
  set_bound_controls_color(kCurrentColorControl, edited_rgb(), false);
  apply_color_change(0);
}

// The picker on the main or the background colour: a new choice goes into that colour, which
// becomes the active one and is committed. 0 when cancelled.
int32_t pick_colour_for(bool main) {
  CurrentColours& c = current_colours();
  // A reference, so the assignment below writes straight into the colour state.
  uint32_t& slot = main ? c.current : c.background;
  uint32_t chosen = slot;
  if (!ask_for(slot, &chosen)) return 0;
  // Confirming the same colour counts as success, but nothing is stored or committed and the
  // active role does not move.
  if (chosen == slot) return 1;
  slot = chosen;
  (main ? colour_hls_values().current : colour_hls_values().background) = rgb_to_hls(chosen);
  // The role is switched only after the RGB and HLS values are both stored, since the show
  // functions read the edited colour and commit it.
  if (main) {
    edit_current_colour();
    show_main_active();
  } else {
    edit_background_colour();
    show_background_active();
  }
  return 1;
}

}  // namespace

void record_main_color() { record_colour(true, current_colours().current); }

void record_main_color_value(uint32_t colour) { record_colour(true, colour); }

void record_background_color() { record_colour(false, current_colours().background); }

void record_active_color() {
  if (editing_current_colour())
    record_main_color();
  else
    record_background_color();
}

void set_active_color(uint32_t rgb, bool now) {
  // Without an edited colour there is no slot behind edited_rgb(), so the call does nothing and
  // records nothing.
  if (!edited_colour().IsSet()) return;
  edited_rgb() = rgb & 0x00FFFFFFu;
  // HLS is derived from the value just masked, so the two forms describe the same colour even when
  // the caller passed a top byte.
  edited_hls() = rgb_to_hls(edited_rgb());
  // The engine gets the new colour before the brush and the text layer are told of a change.
  give_active_colour_to_engine();
  const bool main = editing_current_colour();
  redraw_color_controls(main, now);
  brush_color_change();
  text_layer_color_changed(now);
  record_active_color();
  sync_color_info_sliders();
  push_color_readouts(now);
  sync_color_info_sliders();
  redraw_color_controls(main, now);
  gradients_follow_working_colours();
}

void set_both_colors(uint32_t main_colour, uint32_t background) {
  // A copy, not a reference: the two role switches below would otherwise overwrite the choice to
  // be restored.
  const EditedColour saved = edited_colour();
  edit_background_colour();
  set_active_color(background, false);
  edit_current_colour();
  set_active_color(main_colour, false);
  // Restores the role without another commit. For example, with the background active,
  // set_both_colors(0xFF0000, 0x0000FF) records blue, then red, and ends with the background
  // active again.
  edited_colour() = saved;
  // The readouts and sliders were left on the main colour: with the background colour the one
  // being edited they must show that colour again.
  if (!editing_current_colour()) {
    sync_color_info_sliders();
    push_color_readouts(false);
  }
}

int32_t swap_colors() {
  CurrentColours& c = current_colours();
  ColourHlsValues& hls = colour_hls_values();
  // The engine words, RGB values and HLS values must all be exchanged together. Swapping the
  // stored HLS instead of recomputing it keeps what RGB cannot give back, such as the hue of a
  // grey.
  std::swap(brush_host_globals.painting_colour[0], brush_host_globals.painting_colour[1]);
  std::swap(c.current, c.background);
  std::swap(hls.current, hls.background);
  sync_color_info_sliders();
  redraw_bound_controls(kCurrentColorControl, true);
  redraw_bound_controls(kCurrentColor2Control, true);
  redraw_bound_controls(kBackgroundColorControl, true);
  push_color_readouts(true);
  brush_color_change();
  text_layer_color_changed(true);
  // The swap is one whole change: the text's colour step closes with it.
  end_text_layer_color_drag();
  // Recorded after the exchange, so the records carry the new values: with red as main and blue as
  // background, the main record holds blue.
  record_main_color();
  record_background_color();
  // The stroke selector follows the main colour and the fill selector the background, whichever
  // role is active.
  stroke_color_selector_changed(c.current);
  fill_color_selector_changed(c.background);
  gradients_follow_working_colours();
  return 1;
}

// These pointers lead into the shared colour state, so a slider that writes through one changes
// what color_info_slider_changed reads.
int32_t* bind_red_slider_value() { return &color_commands_state().current_red; }
int32_t* bind_green_slider_value() { return &color_commands_state().current_green; }
int32_t* bind_blue_slider_value() { return &color_commands_state().current_blue; }

void set_red_slider_value(int32_t value) { set_slider_value(0, kColorRedControl, value); }
void set_green_slider_value(int32_t value) { set_slider_value(1, kColorGreenControl, value); }
void set_blue_slider_value(int32_t value) { set_slider_value(2, kColorBlueControl, value); }

void color_info_slider_changed() {
  if (!edited_colour().IsSet()) return;
  // The sliders hold 16.16 values: each rounds to its nearest whole component.
  auto whole = [](int32_t v) { return static_cast<uint32_t>((v + 0x8000) >> 16) & 0xFF; };
  // For example, 0x7F8000 (127.5) becomes 128 and 0x7F7FFF becomes 127.
  const uint32_t a = whole(slider_value(0)), b = whole(slider_value(1)), c = whole(slider_value(2));
  constexpr bool kNow = false;
  // In RGB mode the parts pack as 0x00RRGGBB, so 255, 128, 0 becomes 0xFF8000, and
  // set_active_color does the rest.
  if (!color_info_shows_hsv()) {
    set_active_color(a << 16 | b << 8 | c, kNow);
    return;
  }
  // Here HLS is the source and RGB is derived from it. Going through set_active_color would
  // recompute HLS from the rounded RGB and could shift the sliders, so the steps are repeated
  // without syncing them. Parts 1, 2 and 3 pack as 0x01020300; the low byte stays zero.
  edited_hls() = a << 24 | b << 16 | c << 8;
  edited_rgb() = hls_to_rgb(edited_hls()) & 0x00FFFFFFu;
  give_active_colour_to_engine();
  const bool main = editing_current_colour();
  redraw_color_controls(main, kNow);
  brush_color_change();
  text_layer_color_changed(true);
  // Each slider move is one whole change, as in RGB mode.
  end_text_layer_color_drag();
  record_active_color();
  push_color_readouts(kNow);
  redraw_color_controls(main, kNow);
  gradients_follow_working_colours();
}

int32_t activate_main_color(rect_program_object*, const TbxEventRecord*) {
  // A click on the swatch that is already active commits nothing, so it adds no second change.
  if (editing_current_colour()) return 1;
  edit_current_colour();
  show_main_active();
  return 1;
}

int32_t activate_background_color(rect_program_object*, const TbxEventRecord*) {
  if (!editing_current_colour()) return 1;
  edit_background_colour();
  show_background_active();
  return 1;
}

int32_t pick_main_color_dialog() { return pick_colour_for(true); }

int32_t pick_background_color_dialog() { return pick_colour_for(false); }

void register_working_colour_procedures() {
  // The Color Info sliders keep their values in the colour state and apply them when moved.
  register_slider_procedures("Set Red", [](LegacySlider* s) { if (s) s->value_ptr = bind_red_slider_value(); },
                             [] { color_info_slider_changed(); return 1; });
  register_slider_procedures("Set Green", [](LegacySlider* s) { if (s) s->value_ptr = bind_green_slider_value(); },
                             [] { color_info_slider_changed(); return 1; });
  register_slider_procedures("Set Blue", [](LegacySlider* s) { if (s) s->value_ptr = bind_blue_slider_value(); },
                             [] { color_info_slider_changed(); return 1; });
  register_picture_procedures(kSwapColorsControl, [](masked_24_bit_object*, const TbxEventRecord*) { return swap_colors() != 0; },
                              nullptr, nullptr);
  // The first callback serves the click and the second the double click, which drops the picker's
  // result, so cancelling needs no handling here.
  register_program_click_procedures(kSetCurrentColorCommand, activate_main_color, [] { pick_main_color_dialog(); });
  register_program_click_procedures(kSetBackgroundColorCommand, activate_background_color,
                                    [] { pick_background_color_dialog(); });
}
