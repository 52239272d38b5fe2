/*
 * Gives commands and menus small functions over the shared grid record and flags. Readers take
 * their values straight from current_grid() and grid_flags(), while setters write the record first
 * and then redraw the open documents. The perspective reset reuses the colour setters and then
 * brings the palette controls into line with the record.
 */
#include "view/grid_commands.h"

#include "Framework/StringTable.h"
#include "app/dialogs/feature_availability.h"
#include "commands/control_binding.h"
#include "commands/menu_conditions.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "view/current_grid.h"
#include "view/grid_slider_units.h"
#include "windows/document_lifecycle.h"

GridCommandsState& grid_commands_state() {
  static GridCommandsState state;
  return state;
}

uint8_t grid_shown() { return grid_flags().visible; }

uint8_t grid_is_perspective() { return current_grid().perspective_mode; }

bool perspective_grid_shown() { return grid_shown() && grid_is_perspective(); }

uint8_t snap_to_grid() { return grid_flags().snap; }

GridSettings* current_grid_settings() { return &current_grid(); }

void redraw_grid_in_every_view() { redraw_all_documents(); }

uint32_t perspective_horizontal_color() { return current_grid().horizontal_line_colour; }

void set_perspective_horizontal_color(uint32_t colour) {
  current_grid().horizontal_line_colour = colour;
  redraw_grid_in_every_view();
}

uint32_t perspective_vertical_color() { return current_grid().vertical_line_colour; }

void set_perspective_vertical_color(uint32_t colour) {
  current_grid().vertical_line_colour = colour;
  redraw_grid_in_every_view();
}

void toggle_perspective_lines(bool vertical) {
  GridSettings& g = current_grid();
  // The reference selects the field, so one body serves both directions; any nonzero value becomes
  // 0.
  uint8_t& shown = vertical ? g.show_vertical_lines : g.show_horizontal_lines;
  shown = shown ? 0 : 1;
  redraw_grid_in_every_view();
}

void reset_perspective_grid() {
  // A default-constructed record supplies the colours and spacing, so these defaults are not
  // repeated here.
  const GridSettings fresh;
  set_perspective_horizontal_color(fresh.horizontal_line_colour);
  set_perspective_vertical_color(fresh.vertical_line_colour);
  // The colour controls are redrawn only after the record holds the new colours.
  redraw_bound_controls(kVerticalColorControl, false);
  redraw_bound_controls(kHorizontalColorControl, false);
  GridSettings& g = current_grid();
  g.show_horizontal_lines = g.show_vertical_lines = 1;
  set_bound_controls_bool(kShowVerticalControl, true, false);
  set_bound_controls_bool(kShowHorizontalControl, true, false);
  g.perspective_spacing = fresh.perspective_spacing;
  // The slider works in 16.16, so a spacing of 20 is stored as 1310720. The storage is set first
  // because the control takes its value from it.
  perspective_spacing_storage() = fresh.perspective_spacing * 65536;
  set_bound_controls_long(kGridSpacingControl, perspective_spacing_storage(), false);
  // The colour setters have already redrawn the views, but before the line switches and the
  // spacing changed, so one more redraw is needed.
  redraw_grid_in_every_view();
}

