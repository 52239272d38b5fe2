// The path the lasso, polygon-selection and quick-curve tools draw: points collected from a
// press (freehand while the button is held, straight segments in straight-line mode), finished
// into a selection (the lasso and polygon tools, combined by the combine mode) or a shape.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "tools/DocMousePoint.h"

struct LassoPathState {
  std::vector<ShortPoint> points;  // document pixels
  int16_t combine_mode = 0;
  bool open = false;  // a path is being drawn
};
LassoPathState& lasso_path_state();

void set_lasso_combine_mode(int16_t mode);
// A path begins at the event's document point.
void begin_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point);
// Adds points while the button is held (none in straight-line mode, whose segment ends where the
// button goes up); the last point, vertical in the high half and horizontal in the low half.
int32_t track_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point, bool& straight_line);
// Ends the path: with at least 3 points (straight lines) or 4 (freehand) it becomes a selection
// for the lasso and polygon tools, a shape for the others.
void finish_lasso_path(Vantyr::Brisal::Tools::DocMousePoint& point, bool straight_line);
// The quick-curve tool's stroke: samples collected with a dot at each while the button is held,
// then fitted into a shape (at least 4 distinct points).
void draw_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point);
// Ends the path without an event: nothing is made.
void abandon_lasso_path();
// Redundant path points removed in place from the three parallel arrays (16.16 document points,
// values, corner bytes): a point within 1/16 pixel of the next goes (handing its corner on),
// then the middle of three collinear points; the new count.
int32_t thin_quick_curve_samples(int32_t (*points)[2], int32_t* values, uint8_t* corners, int32_t count);
// The last point packed as track_lasso_path returns it.
int32_t pack_lasso_point(ShortPoint p);
ShortPoint unpack_lasso_point(int32_t packed);
