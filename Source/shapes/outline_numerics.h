// The numeric routines of outline rasterisation that other areas round with.
#pragma once

#include <cstdint>

// x widened to double, less 0.49999988, rounded to the nearest integer (ties to even), low 16
// bits: x rounded down, except that a value less than about 1.2e-7 below an integer gives that
// integer. The subtraction must not be done in single precision: there 7.0 would give 6.
int16_t floor_to_int(float x);

// The 16.16 length of (dx, dy): the larger component times the secant of the vector's angle to
// it, both looked up in tables (the angle's from the ratio of the components); 0 for (0, 0).
int32_t table_distance(int32_t dx, int32_t dy);
