// The parameters of the frisket point maps. One geometry operation runs at a time on the
// interface thread, so the maps read them from this one record instead of carrying them.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "QZLongRect.h"
#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_region.h"
#include "document/tree/FixedPoint.h"
#include "selection/friskets/frisket_geometry.h"

class BrslEditArea;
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

  // The handle squares of the marked friskets are drawn (inverted) in the handle edit area.
  uint8_t handles_shown = 0;
  BrslEditArea* handle_edit_area = nullptr;
  // The press that changed the marking held shift: hits and the marquee toggle marks.
  uint8_t toggle = 0;
  // The marquee in document pixels while it is dragged.
  ShortPoint marquee_anchor;
  ShortPoint marquee_point;
  ShortRect marquee_rect;
  uint8_t marquee_shown = 0;

  // A handle drag: the press point (16.16), the last window point, the window area of the
  // friskets before the change (first_damage: none collected yet), the box drawn inverted
  // through the preview map, and the map applied to the friskets at the end.
  FixedPoint start_point;
  ShortPoint last_window_point;
  uint8_t scaling = 0;
  uint8_t changed = 0;
  uint8_t box_shown = 0;
  uint8_t first_damage = 1;
  ShortRect damage_rect;
  FixedPoint box_corners[4];
  FrisketPointMap preview_map = nullptr;
  FrisketOperation commit_map = nullptr;
  uint8_t orient_after = 0;
  // Shift held at the last scale step.
  uint8_t proportional = 0;

  // A move drag: the outline region (the window rectangles of the marked friskets) drawn as
  // its feedback, built through the work region (first_outline: nothing added yet), what is
  // drawn (0 nothing, 1 the outline), and the window area of the friskets before the move.
  TbxRgnHandle outline_region = nullptr;
  TbxRgnHandle work_region = nullptr;
  uint8_t first_outline = 1;
  int16_t drop_state = 0;
  ShortRect move_damage_rect;
  // The view the running drag draws into.
  BrslEditArea* drag_view = nullptr;
};

FrisketEditState& frisket_edit_state();
