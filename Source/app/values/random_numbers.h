// The program's one pseudo-random generator, the Park-Miller minimal standard. The state word
// is shared: other code reads it after stepping and steps it with the same formula.
#pragma once

#include <cstdint>

extern int32_t g_random_state;   // 1 .. 2147483646 once seeded
extern uint8_t g_random_seeded;  // 0 until the first use
constexpr int32_t kRandomSeedWhenNoTicks = 0x1234567;
void advance_random_seed();
uint16_t random16();  // bits 15-30 of the new state
int32_t random_seed_value();  // seeds when needed, does not step
// Twice the distance of the mean of three draws from the centre: 0 .. 65534, mostly small.
uint16_t random_centre_distance16();
