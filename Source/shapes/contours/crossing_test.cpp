/*
 * Decides inside or outside by summing edge crossings along a flattened outline. In both the
 * contour and the shape test, a begin callback restarts the count, an edge callback adds one edge
 * and moves the previous point on, and a result callback answers 1 for outside to stop the walk.
 * The contour test keeps its state in the caller's record, while the shape test uses one static
 * state because its callbacks receive no context.
 */
#include "shapes/contours/crossing_test.h"

#include <cmath>
#include <cstdlib>

#include "document/tree/shape.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/contours/CShape.h"
#include "shapes/contours/OutlineProcs.h"
#include "shapes/shape_walker.h"
#include "tbx_fixed.h"

namespace {

// Within this reach (170 pixels) the 16.16 products cannot overflow.
constexpr int32_t kFixedReach = 0xAA0000;

void count_edge(int16_t& count, FixedPoint& previous, FixedPoint test, FixedPoint p, bool non_zero,
                CrossingMultiply multiply) {
  add_crossing(count, crossing_contribution(test, previous, p, multiply), non_zero);
  previous = p;
}

FixedPoint fixed_of(const FlatPoint& p) { return FixedPoint{p.x, p.y}; }

// This fills the shared state as well as the walker, so the walk must follow before another test
// is set up.
void set_up_shape_test(FixedPoint point, const shape& s, ShapeWalker& w) {
  ShapeCrossingState& st = shape_crossing_state();
  st.non_zero = !(s.flags & SHAPE_EVEN_ODD);
  st.test_point = point;
  init_shape_walker(w, kWalkStopOnHit | kWalkInvertResult | kWalkFlatten | kWalkDocumentCoords | kWalkCloseOpen);
  w.flatness = 0x10000;
  w.first_point = shape_crossing_begin;
  w.flat_point = shape_crossing_edge;
  w.contour_end = shape_crossing_result;
}

}  // namespace

// Operands within kFixedReach stay below 2^24, so their product is exact in a double and is
// rounded just once.
int32_t crossing_exact_multiply(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(a) * b / 65536.0));
}

int32_t crossing_toolbox_multiply(int32_t a, int32_t b) { return tbx_fixed_mul(a, b); }

int16_t crossing_contribution(FixedPoint t, FixedPoint a, FixedPoint b, CrossingMultiply multiply) {
  // Horizontal edges are dropped first, so u and l below always differ in y.
  if (a.y == b.y) return 0;
  const int16_t s = b.y > a.y ? 1 : -1;
  const FixedPoint u = b.y > a.y ? b : a;  // the end with the larger y
  const FixedPoint l = b.y > a.y ? a : b;
  if (u.x < t.x && l.x < t.x) return 0;
  if (l.y > t.y || u.y < t.y) return 0;
  // Both ends lie beyond the point, so the edge crosses the ray whatever its slope and no product
  // is needed.
  if (u.x > t.x && l.x > t.x) return l.y == t.y ? 0 : s;
  // The sign of e1·e2 - e3·e4 tells the side. For an edge from (0,0) to (4,4) and the point (1,2),
  // it is (-3)(-4) - (-2)(-4) = 4, so the edge lies to the right and counts. For (3,2) it is 4 - 8
  // = -4, and no crossing counts. A point exactly on the edge gives 0 and does not count either.
  const int64_t e1 = static_cast<int64_t>(t.x) - u.x, e2 = static_cast<int64_t>(l.y) - u.y;
  const int64_t e3 = static_cast<int64_t>(t.y) - u.y, e4 = static_cast<int64_t>(l.x) - u.x;
  bool right_of_point;
  if (std::llabs(e1) <= kFixedReach && std::llabs(e2) <= kFixedReach && std::llabs(e3) <= kFixedReach &&
      std::llabs(e4) <= kFixedReach) {
    // One product stays within 170 × 170 = 28,900, but the difference of two can reach 57,800,
    // beyond 16.16, so the subtraction is done in 64 bits.
    const int64_t p = static_cast<int64_t>(multiply(static_cast<int32_t>(e1), static_cast<int32_t>(e2))) -
                      multiply(static_cast<int32_t>(e3), static_cast<int32_t>(e4));
    right_of_point = p > 0;
  } else {
    const double q = (static_cast<double>(e1) * static_cast<double>(e2) - static_cast<double>(e3) * static_cast<double>(e4)) *
                     (1.0 / 4294967296.0);
    right_of_point = q > 0;
  }
  return right_of_point && l.y != t.y ? s : 0;
}

void add_crossing(int16_t& count, int16_t contribution, bool non_zero) {
  // The count is 16 bits and wraps, as it always has.
  count = static_cast<int16_t>(count + (non_zero ? contribution : std::abs(contribution)));
}

bool crossing_count_inside(int16_t count, bool non_zero) { return non_zero ? count != 0 : (count & 1) != 0; }

// Restarting at the move-to gives every contour with points its own count, so a hole is judged
// apart from the outline around it.
int16_t cshape_crossing_begin(void* record, FixedPoint p, ContourPoint*) {
  auto* r = static_cast<CrossingTestRecord*>(record);
  r->crossing_count = 0;
  r->previous_point = p;
  return 0;
}

int16_t cshape_crossing_edge(void* record, FixedPoint p, ContourPoint*) {
  auto* r = static_cast<CrossingTestRecord*>(record);
  count_edge(r->crossing_count, r->previous_point, r->test_point, p, r->non_zero, crossing_exact_multiply);
  return 0;
}

int16_t cshape_crossing_result(void* record, CShape*) {
  const auto* r = static_cast<const CrossingTestRecord*>(record);
  return crossing_count_inside(r->crossing_count, r->non_zero) ? 0 : 1;
}

// A test begun from inside another test's walk would overwrite the outer test's point and count.
ShapeCrossingState& shape_crossing_state() {
  static ShapeCrossingState state;
  return state;
}

int16_t shape_crossing_begin(const FlatPoint& p, ShapeControlPoint*) {
  ShapeCrossingState& st = shape_crossing_state();
  st.crossing_count = 0;
  st.previous_point = fixed_of(p);
  return 0;
}

int16_t shape_crossing_edge(const FlatPoint& p, ShapeControlPoint*) {
  ShapeCrossingState& st = shape_crossing_state();
  count_edge(st.crossing_count, st.previous_point, st.test_point, fixed_of(p), st.non_zero, crossing_toolbox_multiply);
  return 0;
}

int16_t shape_crossing_result(shape*) {
  const ShapeCrossingState& st = shape_crossing_state();
  return crossing_count_inside(st.crossing_count, st.non_zero) ? 0 : 1;
}

bool point_in_shape(FixedPoint point, shape& s) {
  ShapeWalker w;
  set_up_shape_test(point, s, w);
  // An edge or begin callback returns 0 and so cannot stop the walk; the decision falls at a
  // contour's end.
  return walk_shape(&s, w) == 1;
}

bool point_in_shape_group(FixedPoint point, shape& group) {
  ShapeWalker w;
  set_up_shape_test(point, group, w);
  return walk_shape_filled(&group, w) == 1;
}
