// The composition grids as the commands and menus see them: their shown and snap switches, the grid options, the perspective grid, the golden-section and layout grids with
// their presets.
#pragma once

#include "view/golden_grid.h"
#include "view/grid_presets.h"
#include "view/layout_grid.h"
#include "view/grid_visibility.h"
#include <cstdint>
#include <string>

class canvas;
struct GridSettings;


// The perspective-grid palette's controls.
constexpr int16_t kShowVerticalControl = 349;
constexpr int16_t kShowHorizontalControl = 350;
constexpr int16_t kVerticalColorControl = 351;
constexpr int16_t kHorizontalColorControl = 352;
constexpr int16_t kGridSpacingControl = 383;

struct GridCommandsState {
  uint8_t perspective_reset_position = 0;
};
GridCommandsState& grid_commands_state();

// A document grid is shown.
uint8_t grid_shown();
// The perspective flag of the grid record. It is kept from run to run while every run starts
// with the grid hidden, so the perspective grid shows only when perspective_grid_shown says so.
uint8_t grid_is_perspective();
bool perspective_grid_shown();
uint8_t snap_to_grid();
// The settings of the grid the documents show.
GridSettings* current_grid_settings();
// The grid is one for every window: after a change of its settings each open document draws
// its view again, the ones behind the front one too.
void redraw_grid_in_every_view();
// The perspective grid's line colours in the grid record; a new one redraws every view.
uint32_t perspective_horizontal_color();
void set_perspective_horizontal_color(uint32_t colour);
uint32_t perspective_vertical_color();
void set_perspective_vertical_color(uint32_t colour);
// "Toggle Show Vertical Grid" and "Toggle Show Horizontal Grid": the perspective grid's lines of
// one direction shown or hidden.
void toggle_perspective_lines(bool vertical);
// "Reset Perspective Grid": the colours, both directions and the spacing as a new run has them;
// the palette's controls follow.
void reset_perspective_grid();
