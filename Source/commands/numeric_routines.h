// Small routines of the shared arithmetic that the painting host, the foreign image formats, the
// colour adjustments, the surface effects and the text engine's curves all use: a rectangle
// disjointness test, 16.16 division and rounded multiplication, and a unit 2-D vector.
#pragma once

#include <cstdint>

#include "ShortRect.h"

// 1 when the rectangles do not overlap, else 0; rectangles that only touch along an edge, and
// empty ones, count as disjoint.
int short_rect_disjoint(const ShortRect* a, const ShortRect* b);

// a / b in 16.16, truncated towards zero. A zero divisor or a quotient beyond 32 bits gives the
// largest value of the quotient's sign (a zero dividend over zero gives 0).
int32_t fixed_div(int32_t a, int32_t b);

// a * b in 16.16, halves rounded towards positive infinity; a product beyond 32 bits wraps.
int32_t fixed_mul_round(int32_t a, int32_t b);

// Scales the pair in place to unit length and answers it; the zero vector is left as it is.
float* normalize_float_vector2(float* xy);
