// Softening rendered coverage: a blur of a radius and a motion blur of a distance along an
// angle, both in place on 8-bit coverage, reaching large radii by repeating a [1 2 1]/4 filter
// with doubling steps, the last step blended in by the fraction of the radius's base-2
// logarithm. The margins say how far they spread, in whole pixels: callers grow a bitmap by
// them on every side before rendering what is blurred into it.
#pragma once

#include <cstdint>

// 8-bit coverage rows, top row first.
struct CoverageBitmap {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t row_bytes = 0;
  uint8_t* row(int32_t y) const { return pixels + static_cast<int64_t>(y) * row_bytes; }
};

// radius in 16.16 pixels; 0 for radius 0.
int16_t blur_margin(int32_t radius);
// distance in 16.16 pixels, angle in 16.16 radians; both margins 0 for distance 0.
void motion_blur_margins(int32_t distance, int32_t angle, int16_t* horizontal, int16_t* vertical);
// radius in 16.16 pixels; below 1.0 nothing changes.
void blur_coverage(CoverageBitmap& bitmap, int32_t radius);
// Along (cos angle, sin angle); distance 16.16 pixels, angle 16.16 radians.
void motion_blur_coverage(CoverageBitmap& bitmap, int32_t distance, int32_t angle);
// The sum of the bilinear samples at (x + dx, y + dy) and (x - dx, y - dy); dx, dy 16.16.
int16_t sample_pair_bilinear(const CoverageBitmap& bitmap, int32_t x, int32_t y, int32_t dx, int32_t dy);
