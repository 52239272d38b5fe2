// The host's record of the built dab. The engine gives the fields their meaning: value1 and
// value2 are the mask's width and height, value3 and value4 its centre column and row, value5
// the built radius in whole pixels and value6 the built angle in degrees; rect is the mask's
// extent relative to the centre and handle the engine's built dab. Substitution clears the
// handle and the first four values and keeps the rest.
#pragma once

#include <cstdint>

#include "Tiles/rip_rect.h"

struct BuiltDabState {
  void* handle;
  int16_t value1;
  int16_t value2;
  int16_t value3;
  int16_t value4;
  int16_t value5;
  int16_t value6;
  Rect rect;
};
