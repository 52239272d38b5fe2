// The four-point cubic (Lagrange) interpolation weights that every cubic resampler of the
// program reads, for the taps at -1, 0, +1 and +2 around a sample position. Built once during
// start-up and read-only afterwards; never freed.
#pragma once

#include <cstdint>

// 4096 entries of (w0, w1, w2, w3) at t = i / 4096.
extern float (*cubic_weights_float)[4];
// 256 entries of (w0, w1, w2, w3) at t = i / 256, scaled by 8192; each entry sums to 8192.
extern int16_t (*cubic_weights_fixed)[4];

// Builds each table that is still missing (a second call changes nothing); true when both
// exist.
bool build_cubic_weight_tables();
