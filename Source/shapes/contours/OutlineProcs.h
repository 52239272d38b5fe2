// The callback record of every walk over a contour tree. The context is the caller's own record,
// handed to every callback untouched; a callback left null is skipped.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

class CShape;
struct ContourPoint;

constexpr uint16_t kOutlineStopOnResult = 0x01;  // the first non-zero result ends the walk
constexpr uint16_t kOutlineInvert = 0x02;        // CShape::Walk answers the other way round
constexpr uint16_t kOutlineSegments = 0x04;      // the segment callback for every point
constexpr uint16_t kOutlineFlatten = 0x08;       // move-to, then line-to for each flattened point
constexpr uint16_t kOutlineNoChildren = 0x20;    // nested contours are not walked
constexpr uint16_t kOutlineCloseOpen = 0x40;     // an open contour ends with a line back to its start

struct OutlineProcs {
  uint16_t flags = 0;
  void (*before_shape)(void* context, CShape* contour) = nullptr;
  void (*after_child)(void* context, CShape* child, CShape* parent) = nullptr;
  void (*begin_contour)(void* context, CShape* contour, ContourPoint* first) = nullptr;
  int16_t (*end_contour)(void* context, CShape* contour) = nullptr;
  // incoming is the previous point's second control (a closed contour's first point gets the
  // last point's), null for the first point of an open contour.
  int16_t (*segment)(void* context, ContourPoint* point, const FixedPoint* incoming, const FixedPoint* anchor,
                     const FixedPoint* outgoing) = nullptr;
  int16_t (*move_to)(void* context, FixedPoint p, ContourPoint* point) = nullptr;
  // Each flattened point of the segment that leaves point.
  int16_t (*line_to)(void* context, FixedPoint p, ContourPoint* point) = nullptr;
  void (*after_children)(void* context, CShape* contour) = nullptr;
  int32_t flatness = 0x10000;  // 16.16, handed to the flattener
  // Where a stopping walk stopped: the point whose move-to (0) or line-to stopped it, -1 for the
  // segment or end callback; and the contour.
  int16_t stop_index = -1;
  CShape* stop_contour = nullptr;
};
