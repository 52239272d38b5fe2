/*
 * Turns a cubic into a chain of points by halving it depth first, the left half before the right,
 * so the points come out in curve order. Reserve must have succeeded before Flatten gives any
 * points. GetPoints hands out the output block itself, so users of the shared flattener must
 * finish reading before the next Flatten overwrites it.
 */
#include "shapes/contours/BezierFlattener.h"

#include <cstdlib>

#include "shapes/raster/affine.h"
#include "shapes/raster/budget_memory.h"

namespace {

constexpr int32_t kExamine = 1;
constexpr int32_t kLeftHalf = 2;
constexpr int32_t kRightHalf = 3;

// Halvings are arithmetic shifts, as the pieces must meet exactly.
FixedPoint half_sum(FixedPoint a, FixedPoint b) { return FixedPoint{(a.x + b.x) >> 1, (a.y + b.y) >> 1}; }

// |cross(unit chord, m - p0)| in 16.16; a zero chord gives zero.
int32_t chord_deviation(const FlattenerEntry& e) {
  // With the chord at unit length, the cross product is the midpoint's perpendicular distance from
  // it.
  FixedPoint chord{e.p3.x - e.p0.x, e.p3.y - e.p0.y};
  fixed_point_normalize(chord);
  const int32_t cross = fixed_point_cross(chord, FixedPoint{e.midpoint.x - e.p0.x, e.midpoint.y - e.p0.y});
  // The absolute value of INT32_MIN does not fit in 32 bits.
  return cross == INT32_MIN ? INT32_MAX : std::abs(cross);
}

void release(BezierFlattener& f) {
  if (f.output) budget_free(f.output);
  if (f.stack) budget_free(f.stack);
  f.output = nullptr;
  f.stack = nullptr;
}

}  // namespace

BezierFlattener::~BezierFlattener() { release(*this); }

bool BezierFlattener::Reserve(int16_t d) {
  if (output && d == depth) return true;
  release(*this);
  // Depth 14 gives at most 16385 points; 15 could give 32769, more than the int16_t count holds.
  if (d < 1 || d > 14) return false;
  // Depth 9 allows 256 pieces, so 2 * 256 + 1 = 513 points at 8 bytes; the block of 4144 bytes has
  // room for 518.
  auto* points = static_cast<FixedPoint*>(budget_alloc((1 << d) * 8 + 48));
  auto* entries = static_cast<FlattenerEntry*>(budget_alloc(d * kFlattenerEntryBytes));
  if (points && entries) {
    output = points;
    stack = entries;
    depth = d;
    return true;
  }
  if (points) budget_free(points);
  if (entries) budget_free(entries);
  return false;
}

void BezierFlattener::Flatten(FixedPoint p0, FixedPoint p1, FixedPoint p2, FixedPoint p3, int32_t tolerance) {
  if (!output || !stack) {
    count = 0;
    return;
  }
  if (cubic_is_straight(p0, p1, p2, p3)) {
    output[0] = p0;
    output[1] = p3;
    count = 2;
    return;
  }
  int16_t n = 0;
  output[n++] = p0;
  int top = 0;
  stack[0] = FlattenerEntry{kExamine, p0, p1, p2, p3, {}, {}, {}, 0};
  while (top >= 0) {
    FlattenerEntry& e = stack[top];
    const FixedPoint m01 = half_sum(e.p0, e.p1), m12 = half_sum(e.p1, e.p2), m23 = half_sum(e.p2, e.p3);
    const FixedPoint m012 = half_sum(m01, m12), m123 = half_sum(m12, m23);
    // Kept in the entry because the right half is built from these values only after the left half
    // is finished.
    e.midpoint = half_sum(m012, m123);
    e.right_first = m123;
    e.right_second = m23;
    // The first entry always splits, so a curve whose midpoint lies on its chord is still halved.
    e.deviation = top == 0 ? tolerance : chord_deviation(e);
    if (e.deviation < tolerance || top + 1 >= depth) {
      output[n++] = e.midpoint;
      output[n++] = e.p3;
      // Marks the accepted piece as done, so the climb below passes over it as well.
      e.state = kRightHalf;
      // Up to the nearest entry whose right half is still to come.
      while (top >= 0 && stack[top].state == kRightHalf) --top;
      if (top < 0) break;
      FlattenerEntry& parent = stack[top];
      parent.state = kRightHalf;
      stack[top + 1] = FlattenerEntry{kExamine, parent.midpoint, parent.right_first, parent.right_second, parent.p3,
                                      {}, {}, {}, 0};
      ++top;
    } else {
      e.state = kLeftHalf;
      stack[top + 1] = FlattenerEntry{kExamine, e.p0, m01, m012, e.midpoint, {}, {}, {}, 0};
      ++top;
    }
  }
  count = n;
}

// Before the first Flatten count is -1, which is reported as 0.
int16_t BezierFlattener::GetPoints(const FixedPoint** out) const {
  if (out) *out = output;
  return count < 0 ? 0 : count;
}

BezierFlattener* shared_bezier_flattener() {
  static BezierFlattener flattener;
  return flattener.Reserve(kFlattenerDepth) ? &flattener : nullptr;
}
