// Square friskets for the frisket suites: a closed outline of five points (the last repeats the
// first), in whole pixels.
#pragma once

#include <utility>

#include "selection/frisket.h"

namespace seltest {

inline Frisket* square(int32_t left, int32_t top, int32_t size, uint32_t flags = kFrisketActive) {
  auto* f = new Frisket;
  f->flags = flags;
  for (auto [h, v] : {std::pair{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}})
    f->points.push_back(FrisketPoint{(left + h) * 65536, (top + v) * 65536});
  f->last_point = 4;
  return f;
}

}  // namespace seltest
