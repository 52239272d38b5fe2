// What the perspective-grid tool shares with the grid code: the tool is current (the compositor
// draws the grid's handles then), and the grid as the tool sees it: point A (the horizon's
// height and the vanishing point's abscissa) and point B (the ground line's height and the
// wall's abscissa), in document pixels.
#pragma once

#include <cstdint>

#include "ShortPoint.h"

extern uint8_t perspective_tool_active;

// The perspective flag and the grid-shown flag both set.
bool perspective_grid_editable();
ShortPoint perspective_point_a();
ShortPoint perspective_point_b();
void set_perspective_point_a(ShortPoint p);
void set_perspective_point_b(ShortPoint p);
// The "Show vertical grid" setting (control 349).
bool perspective_vertical_shown();

