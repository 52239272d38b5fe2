// The parameters of the frisket point maps. One geometry operation runs at a time on the
// interface thread, so the maps read them from this one record instead of carrying them.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "document/tree/FixedPoint.h"

struct Frisket;

struct FrisketTransformMap {
  int32_t a = 0x10000;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0x10000;
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t ox = 0;
  int32_t oy = 0;
};

// Scaling about an anchor; an axis whose flag is clear is left alone.
struct FrisketScaleMap {
  int32_t ax = 0;
  int32_t ay = 0;
  int32_t sx = 0x10000;
  int32_t sy = 0x10000;
  uint8_t scale_x = 0;
  uint8_t scale_y = 0;
};

struct FrisketRotateMap {
  int32_t m11 = 0x10000;
  int32_t m12 = 0;
  int32_t m21 = 0;
  int32_t m22 = 0x10000;
  int32_t cx = 0;
  int32_t cy = 0;
};

// Skewing: both coordinates move in proportion to the horizontal distance from the pivot when
// the axis flag is set, to the vertical one otherwise.
struct FrisketSkewMap {
  uint8_t by_horizontal = 0;
  int32_t px = 0;
  int32_t py = 0;
  int32_t fx = 0;
  int32_t fy = 0;
};

struct FrisketEditState {
  FixedPoint offset_delta;
  FixedPoint fit_origin;
  FixedPoint fit_factors;
  FixedPoint fit_destination;
  int32_t flip_axis = 0;
  uint8_t flip_horizontally = 0;
  FrisketTransformMap transform_map;
  LongRect transform_box;
  FrisketScaleMap scale_map;
  FrisketRotateMap rotate_map;
  FrisketSkewMap skew_map;
  // The point a hit test looks for (16.16) and the frisket found there.
  LongPoint test_point;
  Frisket* hit = nullptr;
};

FrisketEditState& frisket_edit_state();
