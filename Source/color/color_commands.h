// Colours, colour sets and the mixer: the display modes of the colours and colour-set palettes,
// the colour set and its files, swatch size and order, the mixer pad and its files, and the
// current colour's components.
#pragma once

#include <cstdint>
#include <string>
#include "TbxEventRecord.h"

struct WindowHandlerRecord;

constexpr int16_t kColorDisplayModeCondition = 104;
constexpr int16_t kColorInfoHsvCondition = 171;

struct ColorCommandsState {
  // The readout square "Current Color 2": 0 hue, saturation and lightness in percent, 1 red,
  // green and blue in decimal, 2 in hexadecimal.
  int16_t colors_display_mode = 0;
  uint8_t color_info_hsv = 0;  // the Color Info sliders show hue, saturation and lightness
  // Set while the main colour is dragged on the colour wheel, with the main colour as it was
  // when the button went down.
  uint8_t tracking = 0;
  uint32_t tracking_start_colour = 0;
  // As the program's own start set shows itself: grid lines drawn, no names.
  uint8_t color_set_grid_shown = 1;
  uint8_t color_set_names_shown = 0;
  uint8_t color_set_edits_blocked = 0;
  uint8_t color_set_locked = 0;
  int16_t swatch_width = 16;
  int16_t swatch_height = 16;
  int16_t sort_order = 0;  // 0 saved, 1 HLS, 2 LHS, 3 SHL
  int16_t colors_palette_size = 0;  // 0 standard, 1 small
  // The Color Info sliders' values as last pushed (16.16, whole part 0-255): red, green and blue,
  // or hue, saturation and lightness in HSV display mode.
  int32_t current_red = 0;
  int32_t current_green = 0;
  int32_t current_blue = 0;
  uint8_t display_color_set_grid = 0;
  uint8_t display_color_set_text = 0;
};
ColorCommandsState& color_commands_state();

uint8_t color_set_grid_shown();
uint8_t color_set_names_shown();
uint8_t color_set_edits_blocked();
// The colour-set palette's window record; null while the palette has none.
WindowHandlerRecord* color_set_palette_window();
// Grid lines or names shown or hidden: with a set, its spacing or text height is put aside while
// hidden and a locked set refuses; without one only the flag and its check mark change.
void set_color_set_grid_shown(bool on);
void set_color_set_names_shown(bool on);
void toggle_color_set_grid();
void toggle_color_set_names();
void toggle_color_set_lock();
void toggle_color_set_palette();
void toggle_subtractive_mixing();
// The mixer's dirty-brush mode, shown by the pick-up colour controls.
void toggle_mixer_dirty_brush_mode();
// The mixer's pick-up-colour switches show whether the dirty brush is on (after a workspace load).
void refresh_mixer_control();
bool mixer_subtractive_mixing();
bool mixer_dirty_brush_mode();
void set_swatch_size(int16_t width, int16_t height);
// 0 saved order, 1 HLS, 2 LHS, 3 SHL.
void sort_color_set(int16_t order);
void use_small_colors_palette();
void use_standard_colors_palette();
// The mixer brush size (16.16, 24 at start) of both mixer brush tools, on the slider.
int32_t& mixer_brush_size();
constexpr int16_t kMixerBrushSizeSetting = 165;
void set_mixer_brush_size(int32_t value);
void apply_mixer_brush_size();
void set_mixer_tool(int16_t value);
void set_display_color_set_grid(bool on);
void set_display_color_set_text(bool on);
void add_current_color_to_color_set();
void add_mixer_swatch_to_color_set();
void append_color_set();
void change_mixer_background();
void clear_mixer_pad();
void customize_swatch_size();
void find_swatch();
void new_color_set_from_image();
void new_color_set_from_layer();
void new_color_set_from_mixer();
void new_color_set_from_selection();
void new_empty_color_set();
void open_color_set();
void posterize_using_color_set();
void reset_mixer_colors();
void save_mixer_colors();
void save_mixer_pad();
void decrement_color_set_cols_by_one();
void decrement_color_set_rows_by_one();
void decrement_color_square_height_by_one();
void decrement_color_square_width_by_one();
void delete_color_from_color_set();
void double_color_set_cols();
void double_color_set_rows();
void double_color_square_height();
void double_color_square_width();
void halve_color_set_cols();
void halve_color_set_rows();
void halve_color_square_height();
void halve_color_square_width();
void increment_color_set_cols_by_one();
void increment_color_set_rows_by_one();
void increment_color_square_height_by_one();
void increment_color_square_width_by_one();
void mixer_zoom_in();
void mixer_zoom_out();
void open_mixer_pad();
void save_color_set(int16_t flag);
// Loads mixer colours from a file the user chooses.
void load_mixer_colors();
void commit_mixer_brush_size();
