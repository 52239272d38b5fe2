// The rectangle of the engine's interfaces: signed 16-bit edges in the order top, left, bottom,
// right, bottom and right exclusive (the same layout as the Toolbox layer's ShortRect, which the
// engine does not depend on).
#pragma once

#include <cstdint>

struct Rect {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

static_assert(sizeof(Rect) == 8);
