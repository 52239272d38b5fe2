// A tablet event for the program's pointer handling: six 32-bit words.
#pragma once

#include <cstdint>

struct TQZTabletEventData {
  uint32_t context = 0;      // word 0: running number of the event
  uint32_t event = 0;        // word 1: 1 the pointer entered proximity, 2 it left
  uint32_t pointerKind = 0;  // word 2: 1 pen tip, 2 eraser, 6 puck
  uint32_t buttons = 0;      // word 3
  uint32_t identityLow = 0;  // words 4 and 5: which physical pointer
  uint32_t identityHigh = 0;
};

static_assert(sizeof(TQZTabletEventData) == 24);
