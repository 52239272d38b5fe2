// Passes over a rectangle of a 32-bit plane whose values are floats (the work planes of the
// effects that go through luminance): from pixels to luminance, and from luminance back to
// anti-aliased black and white.
#pragma once
#include <cstdint>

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
// Each value exactly on the level moves a hair above it where the luminance plane's value there
// is at least the level, else a hair below. A stage that sends every flat stretch onto the level
// (a high pass centred on it does, whatever the stretch's tone) leaves threshold_to_coverage
// nothing to tell light from dark by: the tiniest remainder of a distant edge would decide, and
// a flat area would print in patches or wholly the wrong way. Settled first, white paper stays
// white, solid black stays black, and the contour beside them is drawn as before.
void settle_level_by_luminance(const picture_database& surface, const picture_database& luminance,
                               const ShortRect& rect, float level);
// How far a smoothing or high pass of the radius reaches: its passes' taps lie 1, 2, 4, ... apart,
// up to the last power of two not above the radius, which adds up to less than twice the radius.
// Two pixels more keep the pass count of an area grown by it from falling short of the whole
// one's. A radius the smoothing has no plan for reaches everywhere (INT16_MAX); 0 reaches nothing.
int32_t smoothing_reach(float radius);
// The part of the unit square where the bilinear interpolation of the corner values (top left,
// top right, bottom left, bottom right) is above zero.
double bilinear_coverage_above_zero(double top_left, double top_right, double bottom_left, double bottom_right);
