// A picture a Huespeak pass reads and writes, and the part of it the pass covers.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class picture;

struct HuespeakTarget {
  picture* target = nullptr;  // its colour database is read and written
  ShortRect bounds{};         // in the picture's own coordinates
  int16_t height = 0;
  int16_t width = 0;
};

inline HuespeakTarget huespeak_target(picture* p, const ShortRect& bounds) {
  return HuespeakTarget{p, bounds, static_cast<int16_t>(bounds.bottom - bounds.top),
                        static_cast<int16_t>(bounds.right - bounds.left)};
}
