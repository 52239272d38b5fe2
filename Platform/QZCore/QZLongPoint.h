// The core library's 32-bit point.
#pragma once

#include <cstdint>

struct LongPoint {
  int32_t h = 0;
  int32_t v = 0;
};
