// The composition grids as the commands and menus see them: their shown and snap switches, the grid options, the perspective grid, the golden-section and layout grids with
// their presets.
#pragma once

#include "view/grid_visibility.h"
#include <cstdint>
#include <string>

class canvas;
struct GridSettings;


struct GridCommandsState {
  uint8_t divine_proportion_shown = 0;
  uint8_t layout_grid_shown = 0;
  uint8_t perspective_show_vertical = 1;
  uint8_t perspective_show_horizontal = 1;
  uint8_t perspective_reset_position = 0;
  uint32_t perspective_vertical_color = 0x8080FF;
  uint32_t perspective_horizontal_color = 0x8000FF;
  int16_t perspective_grid_spacing = 100;
  int16_t golden_preset = 0;
  int16_t layout_grid_preset = 0;
  std::string perspective_grid_preset;
  int32_t golden_levels = 0;
  int32_t golden_opacity = 0;
  int32_t golden_size = 0;
  int32_t golden_angle = 0;
  int16_t golden_orientation = 0;
  uint8_t golden_section_enabled = 0;
  uint8_t golden_grid_enabled = 0;
  uint8_t golden_spiral_enabled = 0;
  uint8_t golden_axis_enabled = 0;
  int32_t layout_grid_vertical = 0;
  int32_t layout_grid_horizontal = 0;
  int32_t layout_grid_opacity = 0;
  int32_t layout_grid_angle = 0;
  int32_t layout_grid_size_vertical = 0;
  int32_t layout_grid_size_horizontal = 0;
  uint8_t layout_grid_enabled = 0;
  uint8_t layout_grid_vertical_enabled = 0;
  uint8_t layout_grid_horizontal_enabled = 0;
  uint8_t layout_grid_sync = 0;
  uint8_t layout_grid_size_sync = 0;
};
GridCommandsState& grid_commands_state();

// A document grid is shown.
uint8_t grid_shown();
uint8_t grid_is_perspective();
uint8_t snap_to_grid();
void toggle_divine_proportion();
void toggle_layout_grid();
// The settings of the grid the documents show.
GridSettings* current_grid_settings();
void run_grid_paper(int16_t playback);
void grid_add_preset();
void grid_delete_preset();
void golden_add_preset();
void golden_delete_preset();
void layout_grid_add_preset();
void layout_grid_delete_preset();
void select_perspective_grid_preset(const unsigned char* name);
void select_golden_preset(int16_t index, const unsigned char* name);
void select_layout_grid_preset(int16_t index, const unsigned char* name);
void set_perspective_grid_vertical_color(uint32_t colour);
void set_perspective_grid_horizontal_color(uint32_t colour);
void set_golden_levels(int32_t value);
void set_golden_opacity(int32_t value);
void set_golden_size(int32_t value);
void set_golden_angle(int32_t value);
void set_golden_orientation(int16_t value);
void set_layout_grid_vertical(int32_t value);
void set_layout_grid_horizontal(int32_t value);
void set_layout_grid_opacity(int32_t value);
void set_layout_grid_angle(int32_t value);
void set_layout_grid_size_vertical(int32_t value);
void set_layout_grid_size_horizontal(int32_t value);
void set_golden_section_enabled(bool on);
void set_golden_grid_enabled(bool on);
void set_golden_spiral_enabled(bool on);
void set_golden_axis_enabled(bool on);
void set_layout_grid_enabled(bool on);
void set_layout_grid_vertical_enabled(bool on);
void set_layout_grid_horizontal_enabled(bool on);
void set_layout_grid_sync(bool on);
void set_layout_grid_size_sync(bool on);
