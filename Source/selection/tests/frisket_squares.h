// Square friskets for the frisket suites: a closed outline of five points (the last repeats the
// first), in whole pixels.
#pragma once

#include <utility>

#include "selection/frisket.h"
#include "selection/friskets/frisket_list_image.h"

namespace seltest {

inline Frisket* square(int32_t left, int32_t top, int32_t size, uint32_t flags = kFrisketActive) {
  auto* f = new Frisket;
  f->flags = flags;
  for (auto [h, v] : {std::pair{0, 0}, {size, 0}, {size, size}, {0, size}, {0, 0}})
    f->points.push_back(FrisketPoint{(left + h) * 65536, (top + v) * 65536});
  f->last_point = 4;
  return f;
}

// A closed rectangle of w by h pixels at (left, top), its bounds computed.
inline Frisket* rect_frisket(int32_t left, int32_t top, int32_t w, int32_t h, uint32_t flags = kFrisketActive) {
  auto* f = new Frisket;
  f->flags = flags;
  for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}})
    f->points.push_back(FrisketPoint{(left + x) * 65536, (top + y) * 65536});
  f->last_point = 4;
  compute_frisket_bounds(f);
  return f;
}

// The frisket list image of that one rectangle, as a library stores a path.
inline TbxHandle rect_image(int32_t left, int32_t top, int32_t w, int32_t h) {
  ListHead list;
  list_head_init(list);
  list_append(list, rect_frisket(left, top, w, h)->link);
  TbxHandle image = make_frisket_list_image(list, 0, false);
  free_frisket_list(list);
  return image;
}

}  // namespace seltest
