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
