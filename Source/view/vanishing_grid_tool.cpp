/*
 * Presents four entries of the current grid's perspective geometry as two points. The getters and
 * setters keep no copy: each call asks current_grid() anew, so a written point is what the next
 * read returns.
 */
#include "view/vanishing_grid_tool.h"

#include "view/current_grid.h"
#include "view/GridSettings.h"

uint8_t perspective_tool_active = 0;

bool perspective_grid_editable() { return current_grid().perspective_mode != 0 && grid_flags().visible != 0; }

// ShortPoint lists v before h, so the horizon fills v and the vanishing point h;
// set_perspective_point_a mirrors this.
ShortPoint perspective_point_a() {
  const int16_t* g = current_grid().perspective_geometry;
  return ShortPoint{g[kPerspectiveHorizon], g[kPerspectiveVanishingPoint]};
}

ShortPoint perspective_point_b() {
  const int16_t* g = current_grid().perspective_geometry;
  return ShortPoint{g[kPerspectiveGround], g[kPerspectiveWall]};
}

void set_perspective_point_a(ShortPoint p) {
  int16_t* g = current_grid().perspective_geometry;
  g[kPerspectiveHorizon] = p.v;
  g[kPerspectiveVanishingPoint] = p.h;
}

void set_perspective_point_b(ShortPoint p) {
  int16_t* g = current_grid().perspective_geometry;
  g[kPerspectiveGround] = p.v;
  g[kPerspectiveWall] = p.h;
}

bool perspective_vertical_shown() { return current_grid().show_vertical_lines != 0; }

#include "commands/control_binding.h"

