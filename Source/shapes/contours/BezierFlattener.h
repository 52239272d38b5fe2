// Cubic segments in 16.16 broken into straight pieces by halving, on an explicit stack whose
// depth bounds the pieces (2^(depth-1)), into an output block reserved once: no flattening
// allocates.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

// One subdivision entry: the piece, its midpoint, the inner controls of its right half and how
// far the midpoint strays from the chord.
struct FlattenerEntry {
  int32_t state;
  FixedPoint p0, p1, p2, p3;
  FixedPoint midpoint;
  FixedPoint right_first, right_second;
  int32_t deviation;
};

constexpr int16_t kFlattenerDepth = 9;
constexpr int32_t kFlattenerEntryBytes = 76;
static_assert(sizeof(FlattenerEntry) <= kFlattenerEntryBytes);

// A cubic that the flattener takes as its chord: both controls on their own ends, or three of
// the four points together.
inline bool cubic_is_straight(FixedPoint p0, FixedPoint p1, FixedPoint p2, FixedPoint p3) {
  return (p0 == p1 && p2 == p3) || (p0 == p1 && p1 == p2) || (p1 == p2 && p2 == p3);
}

class BezierFlattener {
 public:
  BezierFlattener() = default;
  BezierFlattener(const BezierFlattener&) = delete;
  BezierFlattener& operator=(const BezierFlattener&) = delete;
  ~BezierFlattener();

  // Buffers for the depth; true at once when they exist for it. On failure the flattener has no
  // buffers, and the next call allocates again.
  bool Reserve(int16_t depth);
  // p0 first, then for each accepted piece its midpoint and its end. A straight segment gives
  // p0 and p3 alone; the whole curve is always halved once. Nothing without buffers.
  void Flatten(FixedPoint p0, FixedPoint p1, FixedPoint p2, FixedPoint p3, int32_t tolerance);
  // The output of the last Flatten: its count, and its points through points.
  int16_t GetPoints(const FixedPoint** out) const;

  FixedPoint* output = nullptr;
  FlattenerEntry* stack = nullptr;
  int16_t count = -1;
  int16_t depth = -1;
};

// The flattener the contour walks and the outline rendering share, reserved for depth 9 when it
// is first asked for; null when its buffers cannot be had.
BezierFlattener* shared_bezier_flattener();
