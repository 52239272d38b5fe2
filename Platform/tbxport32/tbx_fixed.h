// Fixed-point maths (16.16 Fixed, 2.30 Fract), byte order and random numbers.
//
// Rounding rule, the same for every call: the exact result is rounded to the nearest
// representable value, halves away from zero. A result outside the 32-bit range saturates to
// 0x7FFFFFFF or -0x80000000 (by its sign); a division by zero gives the saturated value of the
// dividend's sign (0x7FFFFFFF for 0 / 0).
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

constexpr Fixed kFixedOne = 0x10000;
constexpr Fract kFractOne = 0x40000000;
constexpr int32_t kTbxSaturatedMax = 0x7FFFFFFF;
constexpr int32_t kTbxSaturatedMin = -0x7FFFFFFF - 1;

Fixed tbx_fixed_mul(Fixed a, Fixed b);
Fixed tbx_fixed_div(Fixed a, Fixed b);
Fixed tbx_fixed_ratio(int32_t numerator, int32_t denominator);
// a * f / 2^30 and a * 2^30 / b: any Fixed or Fract operands.
int32_t tbx_fraction_mul(int32_t a, int32_t f);
int32_t tbx_fraction_div(int32_t a, int32_t b);
// Square root of a 2.30 fraction read as unsigned (0 to 4 - 2^-30); the result is a 2.30
// fraction read as unsigned, so sqrt(4 - ...) comes back as a value just below 2.0.
Fract tbx_fraction_sqrt(Fract x);
Fract tbx_frac_sqrt(Fract x);
// 16.16 radians -> 2.30.
Fract tbx_fixed_sin(Fixed radians);
Fract tbx_fixed_cos(Fixed radians);
Fract tbx_frac_sin(Fixed radians);
Fract tbx_frac_cos(Fixed radians);
// The angle of the vector (x, y) in 16.16 radians, in (-pi, pi]; 0 for (0, 0).
Fixed tbx_fixed_atan2(Fixed x, Fixed y);

// In place: reverse the bytes of one value (a 12-byte extended value as a whole).
void tbx_swap16(void* value);
void tbx_swap32(void* value);
void tbx_swap_float32(void* value);
void tbx_swap_float64(void* value);
void tbx_swap_extended(void* value);
void tbx_swap_rect(ShortRect* rect);
// Every 16-bit / 32-bit word of the buffer; a trailing remainder is left alone.
void tbx_swap16_buffer(void* buffer, int32_t byte_count);
void tbx_swap32_buffer(void* buffer, int32_t byte_count);

// PackBits. Unpacking produces exactly count bytes (a run that would go past them is cut) and
// advances both cursors; packing reads count bytes and writes at most count + (count + 127) / 128.
void tbx_unpack_bits(const uint8_t** source, uint8_t** destination, int32_t count);
void tbx_pack_bits(const uint8_t** source, uint8_t** destination, int32_t count);

// A pseudo-random 16-bit number from the program's random seed (the globals table's, once
// handed over; the layer's own before).
int16_t tbx_random();
void tbx_set_random_seed(int32_t seed);
int32_t tbx_random_seed();
