// A whole-pixel point as the host passes it: vertical first, 16-bit each.
#pragma once

#include <cstdint>

struct EnginePoint {
  int16_t v;
  int16_t h;
};

static_assert(sizeof(EnginePoint) == 4);
