/*
 * Carries out the menu and control commands for colour sets and the mixer, mostly by changing
 * shared state and then bringing the bound controls, menu checks and views into line. The display
 * flags and swatch size live in one ColorCommandsState, while rows, columns, spacing and text
 * height belong to the current colour set. Size steps go through step_color_set, and grid and name
 * switches through show_color_set_part, which both turn away a locked set. Mixer commands that
 * alter the pad or its colours raise mixer_changed before doing their work.
 */
#include "color/color_commands.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "color/colour_controls.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "app/text/string_lists.h"
#include "color/colour_picker.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_files.h"
#include "color/mixer/mixer_pad.h"
#include "color/mixer/mixer_swatches.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/color_set_files.h"
#include "color/sets/color_set_scripts.h"
#include "color/sets/color_sets_from_pictures.h"
#include "color/sets/color_set_window.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "scripts/session_script.h"

// One shared object, built at the first call; the returned reference is the live state, so writes
// through it are seen everywhere.
ColorCommandsState& color_commands_state() {
  static ColorCommandsState state;
  return state;
}

uint8_t color_set_grid_shown() { return color_commands_state().color_set_grid_shown; }

uint8_t color_set_names_shown() { return color_commands_state().color_set_names_shown; }

uint8_t color_set_edits_blocked() { return color_commands_state().color_set_edits_blocked; }

namespace {

// A palette buffer of its own for each command.
void make_color_set_from_picture(int16_t source) {
  uint32_t palette[256];
  // The current set is left alone when no palette could be computed from the picture.
  if (compute_picture_palette(source, palette)) color_set_from_palette(palette);
}

enum class SetValue { kRows, kColumns, kHeight, kWidth };
enum class Step { kHalve, kDecrement, kDouble, kIncrement };

// The set's changed display: the views follow from their first row, and the set is modified.
void color_set_display_changed() {
  CurrentColorSet& set = current_color_set_state();
  // Scrolls back to the top, because after a change in rows or columns the old first row may no
  // longer exist.
  set.first_visible_row = 0;
  set.modified = true;
  refresh_color_set_views();
}

// The rows, columns and square steps: each needs an unlocked set and keeps its value in its range.
void step_color_set(SetValue which, Step step) {
  CurrentColorSet& set = current_color_set_state();
  ColorCommandsState& d = color_commands_state();
  // Without a set nothing changes, not even the swatch width and height, which are kept outside
  // the set.
  if (!set.block) return;
  if (color_set_is_locked()) {
    error_alert(kColorSetLockedAlert);
    return;
  }
  // Rows and columns point into the set, height and width into the command state; the steps below
  // then work on either through one pointer.
  int16_t* value = which == SetValue::kRows ? &set.rows : which == SetValue::kColumns ? &set.columns
                 : which == SetValue::kHeight ? &d.swatch_height : &d.swatch_width;
  // The upper bound is 1024 for rows and columns and 256 pixels for a square's sides; the lower
  // bound is 1 for all four.
  const int16_t limit = which == SetValue::kRows || which == SetValue::kColumns ? 1024 : 256;
  switch (step) {
    // Integer halving turns 5 into 2, and would turn 1 into 0 without the lower bound.
    case Step::kHalve: *value = static_cast<int16_t>(std::max(1, *value / 2)); break;
    case Step::kDecrement: *value = static_cast<int16_t>(std::max(1, *value - 1)); break;
    case Step::kDouble:
      // Doubling stops at the limit: 600 columns become 1024, not 1200. A value already at or
      // above the limit is left as it is.
      if (*value < limit) *value = static_cast<int16_t>(std::min<int32_t>(limit, *value * 2));
      break;
    case Step::kIncrement:
      if (*value < limit) ++*value;
      break;
  }
  // The numbers of the bound controls that display each value; set_swatch_size uses the same 122
  // and 123.
  const int16_t control = which == SetValue::kRows ? 120 : which == SetValue::kColumns ? 115 : which == SetValue::kHeight ? 122 : 123;
  set_bound_controls_short(control, *value, false);
  color_set_display_changed();
}

// Names or grid lines shown or hidden: the value is kept aside while hidden.
bool show_color_set_part(bool names, bool on) {
  CurrentColorSet& set = current_color_set_state();
  if (!set.block) return false;
  if (color_set_is_locked()) {
    // Puts the switch back to its former state, so that it does not show a change the locked set
    // refused.
    set_bound_controls_bool(names ? 117 : 116, !on, false);
    error_alert(kColorSetLockedAlert);
    return false;
  }
  int16_t& value = names ? set.text_height : set.spacing;
  int16_t& saved = names ? set.saved_text_height : set.saved_spacing;
  // Hiding works by setting the measure to 0. A spacing of 2 is saved as 2 and becomes 0 when
  // hidden, and showing it copies the 2 back.
  if (on) value = saved;
  else {
    saved = value;
    value = 0;
  }
  color_set_display_changed();
  return true;
}

}  // namespace

void set_color_set_grid_shown(bool on) {
  auto& s = color_commands_state();
  // The flag and the menu check change only after the set has accepted, so a refusal leaves both
  // as they were.
  if (current_color_set_state().block && !show_color_set_part(false, on)) return;
  s.color_set_grid_shown = on ? 1 : 0;
  set_menu_condition(172, s.color_set_grid_shown);
}

void set_color_set_names_shown(bool on) {
  auto& s = color_commands_state();
  if (current_color_set_state().block && !show_color_set_part(true, on)) return;
  s.color_set_names_shown = on ? 1 : 0;
  set_menu_condition(173, s.color_set_names_shown);
}

// Passes the opposite of the current flag and leaves the flag itself to the setter, which may
// refuse.
void toggle_color_set_grid() { set_color_set_grid_shown(color_commands_state().color_set_grid_shown == 0); }

void toggle_color_set_names() { set_color_set_names_shown(color_commands_state().color_set_names_shown == 0); }

void toggle_color_set_palette() { toggle_color_set_window(); }

// These sixteen commands differ only in the value and the step they name; lock, limits and
// redrawing are handled in step_color_set.
void decrement_color_set_cols_by_one() { step_color_set(SetValue::kColumns, Step::kDecrement); }
void decrement_color_set_rows_by_one() { step_color_set(SetValue::kRows, Step::kDecrement); }
void decrement_color_square_height_by_one() { step_color_set(SetValue::kHeight, Step::kDecrement); }
void decrement_color_square_width_by_one() { step_color_set(SetValue::kWidth, Step::kDecrement); }
void double_color_set_cols() { step_color_set(SetValue::kColumns, Step::kDouble); }
void double_color_set_rows() { step_color_set(SetValue::kRows, Step::kDouble); }
void double_color_square_height() { step_color_set(SetValue::kHeight, Step::kDouble); }
void double_color_square_width() { step_color_set(SetValue::kWidth, Step::kDouble); }
void halve_color_set_cols() { step_color_set(SetValue::kColumns, Step::kHalve); }
void halve_color_set_rows() { step_color_set(SetValue::kRows, Step::kHalve); }
void halve_color_square_height() { step_color_set(SetValue::kHeight, Step::kHalve); }
void halve_color_square_width() { step_color_set(SetValue::kWidth, Step::kHalve); }
void increment_color_set_cols_by_one() { step_color_set(SetValue::kColumns, Step::kIncrement); }
void increment_color_set_rows_by_one() { step_color_set(SetValue::kRows, Step::kIncrement); }
void increment_color_square_height_by_one() { step_color_set(SetValue::kHeight, Step::kIncrement); }
void increment_color_square_width_by_one() { step_color_set(SetValue::kWidth, Step::kIncrement); }

void toggle_subtractive_mixing() {
  mixer_changed() = true;
  toggle_mixer_subtractive_mixing();
}

void toggle_mixer_dirty_brush_mode() {
  // The toggle returns the mode now in force, and that result is what the controls are given.
  set_bound_controls_bool(kPickupColorControl, toggle_dirty_brush_mode(), false);
}

void refresh_mixer_control() { set_bound_controls_bool(kPickupColorControl, dirty_brush_mode(), false); }

bool mixer_subtractive_mixing() { return mixer_subtractive_mixing_on(); }

bool mixer_dirty_brush_mode() { return dirty_brush_mode(); }

// Sets both sides together, so the views are refreshed once and not once per side.
void set_swatch_size(int16_t width, int16_t height) {
  color_commands_state().swatch_width = width;
  color_commands_state().swatch_height = height;
  set_bound_controls_short(123, width, false);
  set_bound_controls_short(122, height, false);
  color_set_display_changed();
}


void use_small_colors_palette() { color_commands_state().colors_palette_size = 1; }

void use_standard_colors_palette() { color_commands_state().colors_palette_size = 0; }

// Returned by reference, so code can also store a size directly; the tools and the slider learn of
// it only through one of the functions below.
int32_t& mixer_brush_size() {
  static int32_t size = 0x180000;
  return size;
}

void set_mixer_brush_size(int32_t value) {
  mixer_brush_size() = value;
  // The tools take a plain float, so the 16.16 value is divided by 65536: 0x180000 is 1572864,
  // which gives 24.0.
  set_mixer_tools_brush_size(static_cast<float>(value / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, value, true);
  set_bound_controls_long(kMixerBrushSizeControl, value, false);
}

// Pushes the stored size out again without changing it, for when the variable was set without
// set_mixer_brush_size.
void apply_mixer_brush_size() {
  set_mixer_tools_brush_size(static_cast<float>(mixer_brush_size() / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), true);
}

void set_mixer_tool(int16_t value) { select_mixer_tool(value); }

void set_display_color_set_grid(bool on) {
  // The preference is stored before the set is asked, so with a locked set it can differ from
  // color_set_grid_shown.
  color_commands_state().display_color_set_grid = on;
  set_color_set_grid_shown(on);
}

void set_display_color_set_text(bool on) {
  color_commands_state().display_color_set_text = on;
  set_color_set_names_shown(on);
}


void add_mixer_swatch_to_color_set() {
  add_color_to_color_set(mixer_swatch_color(static_cast<uint16_t>(mixer_swatch_set().selected)));
}

void append_color_set() { append_color_set_file(std::string()); }

void change_mixer_background() {
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, 1, 536);
  mixer_changed() = true;
  uint32_t chosen = 0xFF000000u;
  // The top byte is forced to full, so a chosen 0x00336699 is stored as 0xFF336699. The background
  // stays unchanged when the question is not confirmed.
  if (ask_user_for_color(mixer_background(), &chosen, prompt, nullptr)) set_mixer_background(chosen | 0xFF000000u);
}

void clear_mixer_pad() {
  mixer_changed() = true;
  // Calls the overload that takes a bool, not this function again.
  clear_mixer_pad(true);
}

void new_color_set_from_image() { make_color_set_from_picture(kWholeImagePalette); }

void new_color_set_from_layer() { make_color_set_from_picture(kCurrentLayerPalette); }

void new_color_set_from_mixer() { new_color_set_from_mixer_pad(); }

void new_color_set_from_selection() { make_color_set_from_picture(kSelectionPalette); }


void open_color_set() {
  // Nothing is recorded in the session script unless a set was really opened.
  if (!open_color_set_file(std::string())) return;
  const std::string path = current_color_set_path();
  // Only the file name is recorded, not its folder. With no slash, find_last_of gives npos, and
  // npos + 1 wraps to 0, which keeps the whole text.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  unsigned char pname[256];
  // Builds a Pascal string: the length byte, then the characters, with no terminator. "sets/Warm"
  // gives 4 followed by "Warm". The cut at 255 makes the name fit the 256-byte buffer with its
  // length byte.
  pname[0] = static_cast<unsigned char>(std::min<size_t>(name.size(), 255));
  std::memcpy(pname + 1, name.data(), pname[0]);
  record_open_color_set(pname);
}


void reset_mixer_colors() {
  mixer_changed() = true;
  reset_mixer_swatches();
  // The reset changes the swatches' data, so their controls are redrawn to show it.
  redraw_bound_controls(kMixerSwatchesControl, true);
}

void save_mixer_colors() { save_mixer_colors_as(); }

void save_mixer_pad() { save_mixer_pad_as(); }


void mixer_zoom_in() {
  mixer_changed() = true;
  zoom_mixer_in();
}

void mixer_zoom_out() {
  mixer_changed() = true;
  zoom_mixer_out();
}

void open_mixer_pad() { read_mixer_pad_file(nullptr, 0, 0); }

// Any non-zero argument counts as saving in place.
void save_color_set(int16_t in_place) { save_color_set_file(in_place != 0); }

void load_mixer_colors() { read_mixer_colors_file(nullptr, 0, 0); }

// Like set_mixer_brush_size, but for the size already stored, and it also records that size as a
// setting in the session script.
void commit_mixer_brush_size() {
  set_mixer_tools_brush_size(static_cast<float>(mixer_brush_size() / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), true);
  record_long_setting(kMixerBrushSizeSetting, mixer_brush_size());
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), false);
}
