// Passes over a rectangle of a 32-bit plane whose values are floats (the work planes of the
// effects that go through luminance): from pixels to luminance, and from luminance back to
// anti-aliased black and white.
#pragma once

#include "ShortRect.h"
#include "document/tree/picture_database.h"

using FloatPlaneProgress = void (*)(float fraction);

// Each pixel of the rectangle becomes the float (0.3 R + 0.59 G + 0.11 B) / 255.
void convert_rect_to_luminance(const picture_database& share, const ShortRect& rect, FloatPlaneProgress progress);
// Each value v becomes (v - low) / (high - low), held to [0, 1].
void stretch_float_range(const picture_database& share, const ShortRect& rect, float low, float high,
                         FloatPlaneProgress progress);
// Each value less the level; then each pixel becomes the grey 0x00GGGGGG whose level is 255
// times the part of its square, spanned with its right, lower and lower-right neighbours (the
// last row and column repeat their neighbours), where the bilinear interpolation is above zero.
void threshold_to_coverage(const picture_database& share, const ShortRect& rect, float level,
                           FloatPlaneProgress progress);
// The part of the unit square where the bilinear interpolation of the corner values (top left,
// top right, bottom left, bottom right) is above zero.
double bilinear_coverage_above_zero(double top_left, double top_right, double bottom_left, double bottom_right);
// Each value less the level; then each pixel becomes coverage << 24 | the colour's low 24 bits,
// the coverage 255 times the area of its cell (spanned with its right, lower and lower-right
// neighbours, the last row and column repeating their own) on the inside corners' side of the
// level crossings along its edges. A corner is inside above zero (zero and NaN are outside); the
// diagonal cases add their two corner triangles. Runs in place.
void contour_to_alpha_rect(const picture_database& share, const ShortRect& rect, float level, uint32_t colour,
                           FloatPlaneProgress progress);
// The area for the corner values (a top left, b top right, c bottom left, d bottom right).
double contour_cell_area(float a, float b, float c, float d);
