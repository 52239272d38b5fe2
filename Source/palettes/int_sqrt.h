// The integer square root the palettes lay out their grids with.
#pragma once

#include <cstdint>

// A first estimate refined by one Newton step: the rounded-down root or one more (2 for 2 and
// 3, 3 for 7 and 8, 4 for 14 and 15); 0 for n <= 0.
int32_t int_sqrt(int32_t n);

// The palettes' table-driven root: the top byte of the argument, normalised by pairs of bits,
// picks a first estimate from a 256-entry table, refined by one Newton step. For 0 < x < 2^30
// the rounded-down root or one more; 0 for x <= 0; larger x does not fit the 16-bit result.
int16_t integer_sqrt(int32_t x);
