// The small arithmetic routines that the rasteriser, the span compositors and several effects
// share.
#pragma once

#include <cstdint>

// Stores value into count consecutive 32-bit words.
void fill_words(uint32_t* destination, uint16_t count, uint32_t value);

// The program's one pseudo-random generator steps the shared state g_random_state of
// app/values/random_numbers.h; the span compositors read that word directly after a step.
constexpr float kRandomScale = 0x1p-31f;

// One step; the first one seeds the state from the tick count.
void random_advance();
// One step, then state × scale: a value in (0, 1).
long double random_unit();

// About 1/√a: the exponent-halving guess of √a turned into a reciprocal-root estimate, then one
// Newton step; every caller passes h = 0.5 and k = 3.
long double inverse_sqrt_refined(double a, float h, float k);
// The 16.16 length of (x, y) (their low 16 bits, signed), from a slope-to-angle table and a
// secant table built on first use; 0 when a table cannot be made.
int32_t fixed_vector_length(int32_t x, int32_t y);
// Colour a painted by weight c (0 … 0x10000) onto pixel b, whose top byte is a transparency
// judged against white (0 opaque); the result carries the same kind of transparency.
uint32_t paint_over_translucent(uint32_t a, uint32_t b, int32_t c);
