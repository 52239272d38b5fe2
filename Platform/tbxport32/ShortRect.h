// The rectangle of every Toolbox-layer call: four signed 16-bit coordinates, top first.
// Empty when right <= left or bottom <= top.
#pragma once

#include <cstdint>

struct ShortRect {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
};

static_assert(sizeof(ShortRect) == 8);
