// The shared uniform generator of the outline and paint code: the Park-Miller minimal standard
// generator scaled to (0, 1). Its state is a program global that callers may set directly to
// repeat a sequence.
#pragma once

#include <cstdint>

extern int32_t uniform_random_state;   // 1 .. 2147483646 once seeded
extern uint8_t uniform_random_seeded;  // 0 until the first call
constexpr int32_t kUniformSeedWhenNoTicks = 19088743;

// The next value, strictly between 0 and 1. The first call seeds the state from the tick count.
float uniform_random();
// Sets the state (a state of 0 or less is brought into range by the next step).
void seed_uniform_random(int32_t seed);
