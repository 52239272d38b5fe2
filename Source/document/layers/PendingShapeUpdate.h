// A shape that waits for its update after a plug-in changed it: whether its bounds and whether
// its outline changed.
#pragma once

#include <cstdint>

class shape;

struct PendingShapeUpdate {
  shape* item = nullptr;
  uint8_t bounds_changed = 0;
  uint8_t outline_changed = 0;
};
