// The parameters of the frisket point maps. One geometry operation runs at a time on the
// interface thread, so the maps read them from this one record instead of carrying them.
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "document/tree/FixedPoint.h"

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

struct FrisketEditState {
  FixedPoint offset_delta;
  FixedPoint fit_origin;
  FixedPoint fit_factors;
  FixedPoint fit_destination;
  int32_t flip_axis = 0;
  uint8_t flip_horizontally = 0;
  FrisketTransformMap transform_map;
  LongRect transform_box;
};

FrisketEditState& frisket_edit_state();
