// The program's shared generator (shapes/raster/numeric_routines.h) as the paint code draws from
// it: single-precision values in (0, 1), and a seed that repeats a sequence.
#pragma once

#include <cstdint>

// The next value, strictly between 0 and 1. The first call seeds the state from the tick count.
float uniform_random();
// Sets the shared state (a state of 0 or less is brought into range by the next step).
void seed_uniform_random(int32_t seed);
