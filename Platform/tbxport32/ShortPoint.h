// A point of the Toolbox layer: vertical first. Passed by value as one 32-bit word (low half
// v, high half h).
#pragma once

#include <cstdint>

struct ShortPoint {
  int16_t v = 0;
  int16_t h = 0;
};

static_assert(sizeof(ShortPoint) == 4);
