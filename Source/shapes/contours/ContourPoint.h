// One anchor of a contour with the cubic segment that leaves it: 16.16 coordinates, y downward.
// A straight segment is a cubic whose controls lie on its anchors.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

struct ContourPoint {
  uint32_t kind_flags = 0;
  FixedPoint anchor;
  FixedPoint first_control;   // where the segment leaves this anchor
  FixedPoint second_control;  // where it arrives at the next anchor
  int32_t further[3] = {0, 0, 0};  // carried along with the point, never read here
};
static_assert(sizeof(ContourPoint) == 40);

// The segment kind in bits 16 to 19: 1 when a cubic runs to the next point.
constexpr uint32_t kContourKindMask = 0xF0000;
constexpr uint32_t kContourSegment = 0x10000;
// A corner: its two handles move independently, so a stroke mitres there.
constexpr uint32_t kContourCorner = 0x100000;

inline bool contour_segment_leaves(const ContourPoint& p) { return (p.kind_flags & kContourKindMask) == kContourSegment; }
