// The path the lasso, polygon-selection and quick-curve tools draw: points collected from a
// press (freehand while the button is held, straight segments in straight-line mode), finished
// into a selection (the lasso and polygon tools, combined by the combine mode) or a shape.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortPoint.h"
#include "tools/DocMousePoint.h"

// The freehand path itself is the quick-curve capture's working frisket, which draws each
// sample as it is added.
struct LassoPathState {
  int16_t lasso_combine_mode = 0;  // 0, 1 or 2, as the selection combines the outline
  bool open = false;  // a path is being drawn
};
LassoPathState& lasso_path_state();

// A mode outside 0..2 is ignored; the argument is given back.
int16_t set_lasso_combine_mode(int16_t mode);
// Mouse-down: the event's window point is the first sample; the path itself begins with the
// second. A floating selection that is current is dropped into its holder first.
void begin_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point);
// While the button is held, the pointer's places become samples: one that barely moved is passed
// over and each sample is smoothed with its neighbours unless it makes a corner; with the
// polygon flag the press itself is a sample, none is smoothed and every point becomes a corner.
// The last sample in document pixels, vertical in the high half and horizontal in the low half.
// The release stays queued for the tool's own mouse-up.
int32_t track_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point, bool polygon);
// Mouse-up: with at least 3 points (polygon) or 4 (freehand) the path becomes a selection for the
// lasso and polygon tools, a fitted shape for the others; the drawn path is taken away.
void finish_quick_curve(Vantyr::Brisal::Tools::DocMousePoint& point, bool polygon);
// Ends the path without an event: nothing is made, and the view it was drawn in (when given)
// paints the path's place again, so that no inverted pixel of it stays behind.
void cancel_quick_curve_capture(BrslEditArea* view);
// Redundant path points removed in place from the three parallel arrays (16.16 document points,
// values, corner bytes): a point within 1/16 pixel of the next goes (handing its corner on),
// then the middle of three collinear points; the new count.
int32_t thin_quick_curve_samples(int32_t (*points)[2], int32_t* values, uint8_t* corners, int32_t count);
// The last point packed as track_quick_curve returns it.
int32_t pack_lasso_point(ShortPoint p);
ShortPoint unpack_lasso_point(int32_t packed);
