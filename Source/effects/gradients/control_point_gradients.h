// The working copy of a control-point gradient (up to 24 points, a segment between each pair)
// and the colour it gives at a position: the ramp of every control-point gradient is filled
// through gradient_color_at, the selector loads the copy whenever such a gradient is chosen and
// the gradient editor edits it. Interface thread only.
#pragma once

#include <cstdint>

#include "effects/gradients/gradient_record.h"

struct GradientEditCopy {
  GradientPoint* points = nullptr;      // 24, allocated once
  GradientSegment* segments = nullptr;  // 24; segment i lies between points i and i + 1
  int16_t count = 0;                    // 2 to 24 once loaded
};
GradientEditCopy& gradient_edit_copy();

// The colour at a position (16.16, 0 to 0x10000) of the working copy, the order ignored.
uint32_t gradient_points_color_at(int32_t position);
// The same after the current record's order maps the position; 0 without the working arrays.
uint32_t gradient_color_at(int32_t position);
// False (after error 11) when the working arrays cannot be had.
bool ensure_gradient_edit_arrays();
// The working copy follows a current control-point gradient (other kinds leave it as it was).
void load_gradient_edit_points();
// The current record becomes a control-point gradient of the working copy.
void store_gradient_edit_points();
