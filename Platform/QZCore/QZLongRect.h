// The core library's 32-bit rectangle.
#pragma once

#include <cstdint>

struct LongRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

