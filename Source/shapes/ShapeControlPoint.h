// One control point of a shape's contour: ten 32-bit words. A shape's point block holds
// point_count + 1 of them; the last repeats the first. Coordinates are 16.16 document pixels.
// Segment i runs from point i to point i + 1 as the cubic curve (anchor, out_control,
// in_control_next of point i, anchor of point i + 1).
#pragma once

#include <cstdint>

#include "document/tree/cruiser_kind.h"

struct ShapeControlPoint {
  uint32_t point_flags = 0;
  int32_t anchor[2] = {0, 0};
  int32_t out_control[2] = {0, 0};
  int32_t in_control_next[2] = {0, 0};
  int32_t reserved[3] = {0, 0, 0};
};
static_assert(sizeof(ShapeControlPoint) == 40);

// Bits of a point's flags: the segment kind in bits 16-19 (1 when a segment leaves the point, 0
// for the last point of an open contour), whether its handles move apart, and the selection marks.
constexpr int kSegmentKindShift = 16;
constexpr uint32_t kSegmentKindMask = 0xF0000;
constexpr uint32_t kSegmentLeaves = 0x10000;
constexpr uint32_t POINT_CORNER = 0x100000;
constexpr uint32_t POINT_SELECTED = 0x200000;
constexpr uint32_t POINT_AFFECTED = 0x400000;
constexpr uint32_t POINT_SEGMENT_SELECTED = 0x800000;

// Bits of a shape's flags word.
constexpr uint32_t SHAPE_OPEN = 0x1;
// The item flags of shapes, by the shapes' own names.
constexpr uint32_t SHAPE_FILL = kItemFilled;
constexpr uint32_t SHAPE_STROKE = kItemStroked;
constexpr uint32_t SHAPE_EVEN_ODD = 0x8;
constexpr uint32_t SHAPE_CHANGING = 0x20;
constexpr int kFillCompositeShift = 20;
constexpr int kStrokeCompositeShift = 26;
constexpr uint32_t kCompositeFieldMask = 0x3F;

// The join in the high four bits of the cap-and-join byte, the cap in the low four.
constexpr uint8_t kMitreJoin = 0;
constexpr uint8_t kProjectingCap = 2;
