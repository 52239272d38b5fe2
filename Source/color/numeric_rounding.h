// Rounding of single-precision values to 16-bit integers as the program's conversions do it,
// bit for bit: pictures and recorded scripts depend on the exact results.
#pragma once

#include <cstdint>

// x nudged away from zero by 2^-23 in single precision, then rounded to the nearest integer
// with ties to even, cut to its low 16 bits: halves between -2 and 2 go away from zero
// (0.5 -> 1, -0.5 -> -1, 1.5 -> 2), larger ones to even (2.5 -> 2).
int16_t round_to_short(float x);

// The floor of x as a 16-bit integer (low 16 bits kept): x less just under a half, rounded to the
// nearest with ties to even. A value within 1.2e-7 below an integer goes up to it.
int16_t floor_to_short(float x);
