// Conversions between reals and 16.16 fixed point, and the program's two rounding rules.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// 16.16 fixed point: the integer part of x * 65536 + 0.5, and back.
Fixed fixed_from_real(double x);
double real_from_fixed(Fixed f);

// Nearest integer; an exact half goes towards zero (2.5 -> 2, -2.5 -> -2).
int32_t round_to_nearest(double x);
// x + 0.5 (x >= 0 or NaN) or x - 0.5, truncated towards zero, low 16 bits.
int16_t round_half_away_to_short(float x);
