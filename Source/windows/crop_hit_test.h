// Where a window point lies against a crop rectangle shown in a view.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"

class BrslEditArea;

// The parts: 0 outside, 1 top-left corner, 2 top edge, 3 top-right corner, 4 right edge,
// 5 bottom-right corner, 6 bottom edge, 7 bottom-left corner, 8 left edge, 9 inside.
enum CropRectPart : int16_t {
  kCropOutside = 0,
  kCropTopLeft = 1,
  kCropTop = 2,
  kCropTopRight = 3,
  kCropRight = 4,
  kCropBottomRight = 5,
  kCropBottom = 6,
  kCropBottomLeft = 7,
  kCropLeft = 8,
  kCropInside = 9,
};

// rect in document coordinates; reach in window pixels around each edge. 0 for an empty
// rectangle.
int16_t crop_rect_hit_test(BrslEditArea* view, ShortPoint window_point, const ShortRect& rect, int16_t reach);
