// The mask of a layer softened over an elliptical neighbourhood: the long semi-axis is the
// radius, pointing at the angle (radians, anticlockwise on the screen from the x axis), the short
// one radius times thinness. The colour bits stay as they were. Interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"

class layer;

// One row of the kernel that holds pixels: its first column offset and how many columns.
struct EllipseKernelRow {
  int16_t row = 0;
  int16_t start = 0;
  int16_t span = 1;
};

struct EllipseKernel {
  std::vector<EllipseKernelRow> rows;  // in increasing row order
  int16_t first = 0, last = 0;         // row offsets of the first and last row kept
  int16_t lo = 0, hi = 0;              // smallest start and largest last column offset
  int32_t count = 0;                   // pixels of the kernel
};

// False for a degenerate ellipse (its rows would be unbounded).
bool build_ellipse_kernel(float radius, float angle, float thinness, EllipseKernel* kernel);

// Blurs the mask bytes of the rectangle of the layer in place; false when memory is lacking
// (after alert 11), for a degenerate ellipse, or when the user stopped it (the rows done so far
// stay blurred).
bool elliptical_transparency_blur(layer* target, const ShortRect& rect, float radius, float angle, float thinness);
