// Fixed-point functions the Toolbox layer lacks: float-to-short roundings, ln, exp, pow and a
// vector length in 2.30 fractions. Arguments and results are 16.16 unless stated.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// x biased by 2^-23 away from zero, rounded to nearest-even, low 16 bits (results wrap).
int16_t round_double_to_short(double x);
// The same with the biased value stored as a float first (so halves from 2 on go to even).
int16_t round_float_to_short(float x);

Fixed fixed_log(Fixed a);  // a <= 0 gives 0x80000000
Fixed fixed_exp(Fixed a);
Fixed fixed_pow(Fixed a, Fixed b);  // a base of 20 or less gives 0
// Length of (a, b) in their own unit; a component below 8 next to the other is ignored.
int32_t fixed_hypot(int32_t a, int32_t b);
