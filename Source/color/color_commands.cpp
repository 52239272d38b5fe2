#include "color/color_commands.h"

#include "algorithm"
#include "app/dialogs/feature_availability.h"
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
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "scripts/session_script.h"

ColorCommandsState& color_commands_state() {
  static ColorCommandsState state;
  return state;
}

uint8_t color_set_grid_shown() { return color_commands_state().color_set_grid_shown; }

uint8_t color_set_names_shown() { return color_commands_state().color_set_names_shown; }

uint8_t color_set_edits_blocked() { return color_commands_state().color_set_edits_blocked; }

WindowHandlerRecord* color_set_palette_window() { return nullptr; }

void toggle_color_set_grid() {
  auto& s = color_commands_state();
  s.color_set_grid_shown = s.color_set_grid_shown ? 0 : 1;
  set_menu_condition(172, s.color_set_grid_shown);
}

void toggle_color_set_names() {
  auto& s = color_commands_state();
  s.color_set_names_shown = s.color_set_names_shown ? 0 : 1;
  set_menu_condition(173, s.color_set_names_shown);
}

void toggle_color_set_lock() {
  auto& s = color_commands_state();
  s.color_set_locked = s.color_set_locked ? 0 : 1;
}

void toggle_color_set_palette() {
  auto& s = color_commands_state();
  s.color_set_palette_shown = s.color_set_palette_shown ? 0 : 1;
}

void toggle_subtractive_mixing() {
  mixer_changed() = true;
  toggle_mixer_subtractive_mixing();
}

void toggle_mixer_dirty_brush_mode() {
  set_bound_controls_bool(kPickupColorControl, toggle_dirty_brush_mode(), false);
}

bool mixer_subtractive_mixing() { return mixer_subtractive_mixing_on(); }

bool mixer_dirty_brush_mode() { return dirty_brush_mode(); }

void set_swatch_size(int16_t width, int16_t height) {
  color_commands_state().swatch_width = width;
  color_commands_state().swatch_height = height;
}

void sort_color_set(int16_t order) { color_commands_state().sort_order = order; }

void use_small_colors_palette() { color_commands_state().colors_palette_form = 1; }

void use_standard_colors_palette() { color_commands_state().colors_palette_form = 0; }

int32_t& mixer_brush_size() {
  static int32_t size = 0x180000;
  return size;
}

void set_mixer_brush_size(int32_t value) {
  mixer_brush_size() = value;
  set_mixer_tools_brush_size(static_cast<float>(value / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, value, true);
  set_bound_controls_long(kMixerBrushSizeControl, value, false);
}

void apply_mixer_brush_size() {
  set_mixer_tools_brush_size(static_cast<float>(mixer_brush_size() / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), true);
}

void set_mixer_tool(int16_t value) { select_mixer_tool(value); }

void set_display_color_set_grid(bool on) { color_commands_state().display_color_set_grid = on; }

void set_display_color_set_text(bool on) { color_commands_state().display_color_set_text = on; }

void add_current_color_to_color_set() {
  report_feature_unavailable("Add Color to Color Set");
}

void add_mixer_swatch_to_color_set() {
  add_color_to_color_set(mixer_swatch_color(static_cast<uint16_t>(mixer_swatch_set().selected)));
}

void append_color_set() {
  report_feature_unavailable("Append Color Set");
}

void change_mixer_background() {
  unsigned char prompt[256] = {};
  get_indexed_pstring(prompt, 1, 536);
  mixer_changed() = true;
  uint32_t chosen = 0xFF000000u;
  if (ask_user_for_color(mixer_background(), &chosen, prompt, nullptr)) set_mixer_background(chosen | 0xFF000000u);
}

void clear_mixer_pad() {
  mixer_changed() = true;
  clear_mixer_pad(true);
}

void customize_swatch_size() {
  report_feature_unavailable("Customize Swatch Size");
}

void find_swatch() {
  report_feature_unavailable("Find Swatch");
}

void new_color_set_from_image() {
  report_feature_unavailable("New Color Set from Image");
}

void new_color_set_from_layer() {
  report_feature_unavailable("New Color Set from Layer");
}

void new_color_set_from_mixer() { new_color_set_from_mixer_pad(); }

void new_color_set_from_selection() {
  report_feature_unavailable("New Color Set from Selection");
}

void new_empty_color_set() {
  report_feature_unavailable("New Empty Color Set");
}

void open_color_set() {
  report_feature_unavailable("Open Color Set");
}

void posterize_using_color_set() {
  report_feature_unavailable("Posterize Using Color Set");
}

void reset_mixer_colors() {
  mixer_changed() = true;
  reset_mixer_swatches();
  redraw_bound_controls(kMixerSwatchesControl, true);
}

void save_mixer_colors() { save_mixer_colors_as(); }

void save_mixer_pad() { save_mixer_pad_as(); }

void decrement_color_set_cols_by_one() {
  report_feature_unavailable("Color Set Columns");
}

void decrement_color_set_rows_by_one() {
  report_feature_unavailable("Color Set Rows");
}

void decrement_color_square_height_by_one() {
  report_feature_unavailable("Color Square Height");
}

void decrement_color_square_width_by_one() {
  report_feature_unavailable("Color Square Width");
}

void delete_color_from_color_set() {
  report_feature_unavailable("Delete Color From Color Set");
}

void double_color_set_cols() {
  report_feature_unavailable("Color Set Columns");
}

void double_color_set_rows() {
  report_feature_unavailable("Color Set Rows");
}

void double_color_square_height() {
  report_feature_unavailable("Color Square Height");
}

void double_color_square_width() {
  report_feature_unavailable("Color Square Width");
}

void halve_color_set_cols() {
  report_feature_unavailable("Color Set Columns");
}

void halve_color_set_rows() {
  report_feature_unavailable("Color Set Rows");
}

void halve_color_square_height() {
  report_feature_unavailable("Color Square Height");
}

void halve_color_square_width() {
  report_feature_unavailable("Color Square Width");
}

void increment_color_set_cols_by_one() {
  report_feature_unavailable("Color Set Columns");
}

void increment_color_set_rows_by_one() {
  report_feature_unavailable("Color Set Rows");
}

void increment_color_square_height_by_one() {
  report_feature_unavailable("Color Square Height");
}

void increment_color_square_width_by_one() {
  report_feature_unavailable("Color Square Width");
}

void mixer_zoom_in() {
  mixer_changed() = true;
  zoom_mixer_in();
}

void mixer_zoom_out() {
  mixer_changed() = true;
  zoom_mixer_out();
}

void open_mixer_pad() { read_mixer_pad_file(nullptr, 0, 0); }

void save_color_set(int16_t) {
  report_feature_unavailable("Save Color Set");
}

void load_mixer_colors() { read_mixer_colors_file(nullptr, 0, 0); }

void commit_mixer_brush_size() {
  set_mixer_tools_brush_size(static_cast<float>(mixer_brush_size() / 65536.0));
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), true);
  record_long_setting(kMixerBrushSizeSetting, mixer_brush_size());
  set_bound_controls_long(kMixerBrushSizeControl, mixer_brush_size(), false);
}
