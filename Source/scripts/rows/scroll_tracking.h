// What the Script List's scroll bar follows while the mouse is held in it: the value it last
// showed, the rows one step moves, and the part being held. It means nothing once the mouse is up.
#pragma once

#include <cstdint>

struct ScrollTracking {
  int16_t scroll_value = 0;
  int16_t scroll_delta = 0;
  int16_t scroll_part = 0;
};

ScrollTracking& scroll_tracking();
