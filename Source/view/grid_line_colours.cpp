/*
 * Reads and writes the two line colours of the shared grid record, with both setters going through
 * one helper that masks, compares and redraws.
 */
#include "view/grid_line_colours.h"

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "view/current_grid.h"

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

void set_line_colour(uint32_t& line, uint32_t colour) {
  // Masking comes before the comparison, so 0xFF102030 set over a stored 0x00102030 counts as no
  // change and causes no redraw.
  colour &= kRgbMask;
  if (line == colour) return;
  line = colour;
  if (current_canvas) current_canvas->invalidate_window();
}

}  // namespace

uint32_t get_grid_horizontal_color() { return current_grid().horizontal_line_colour & kRgbMask; }
uint32_t get_grid_vertical_color() { return current_grid().vertical_line_colour & kRgbMask; }
void set_grid_horizontal_color(uint32_t colour) { set_line_colour(current_grid().horizontal_line_colour, colour); }
void set_grid_vertical_color(uint32_t colour) { set_line_colour(current_grid().vertical_line_colour, colour); }
