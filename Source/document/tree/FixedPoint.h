// A point or vector in 16.16 fixed point, horizontal first.
#pragma once

#include <cstdint>

struct FixedPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const FixedPoint&) const = default;
};
