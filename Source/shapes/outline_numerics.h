// The numeric routines of outline rasterisation that other areas round with.
#pragma once

#include <cstdint>

// x widened to double, less 0.49999988, rounded to the nearest integer (ties to even), low 16
// bits: x rounded down, except that a value less than about 1.2e-7 below an integer gives that
// integer. The subtraction must not be done in single precision: there 7.0 would give 6.
int16_t floor_to_int(float x);
