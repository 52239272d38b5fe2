// The flattener and the walk over a shape's points, flattened curves and subpaths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/tree/shape.h"
#include "shape_window_fixture.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_walker.h"

namespace {

using shapetest::corner;
using shapetest::kOne;
using shapetest::loose_shape;
using shapetest::straight_path;

// The cubic at t, in 16.16.
void bezier_at(const int32_t p[4][2], double t, double out[2]) {
  const double u = 1 - t;
  for (int k = 0; k < 2; ++k)
    out[k] = u * u * u * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] + t * t * t * p[3][k];
}

TEST(SegmentFlattening, AStraightSegmentGivesItsTwoEndsAndACurveAtLeastFivePointsOnTheCurve) {
  const int32_t line[4][2] = {{0, 0}, {0, 0}, {40 * kOne, 10 * kOne}, {40 * kOne, 10 * kOne}};
  flatten_reset();
  flatten_segment_t(line[0], line[1], line[2], line[3], kOne);
  ASSERT_EQ(flatten_out.count, 2);
  const FlatPoint* p = flattened_points();
  EXPECT_EQ(p[0].x, 0);
  EXPECT_EQ(p[0].t, 0);
  EXPECT_EQ(p[1].x, 40 * kOne);
  EXPECT_EQ(p[1].t, 0x10000);

  // Nearly flat: the root is halved all the same.
  const int32_t gentle[4][2] = {{0, 0}, {10 * kOne, kOne / 8}, {20 * kOne, kOne / 8}, {30 * kOne, 0}};
  flatten_reset();
  flatten_segment_t(gentle[0], gentle[1], gentle[2], gentle[3], kOne);
  EXPECT_EQ(flatten_out.count, 5);

  const int32_t arc[4][2] = {{0, 0}, {0, 60 * kOne}, {80 * kOne, 60 * kOne}, {80 * kOne, 0}};
  flatten_reset();
  flatten_segment_t(arc[0], arc[1], arc[2], arc[3], kOne / 4);
  const int16_t n = flatten_out.count;
  ASSERT_GT(n, 5);
  p = flattened_points();
  EXPECT_EQ(p[n - 1].x, 80 * kOne);
  EXPECT_EQ(p[n - 1].t, 0x10000);
  for (int16_t i = 1; i < n; ++i) {
    EXPECT_GT(p[i].t, p[i - 1].t) << i;
    double on[2];
    bezier_at(arc, p[i].t / 65536.0, on);
    // Halving truncates: each point is within a few units of the curve at its parameter.
    EXPECT_NEAR(p[i].x, on[0], 64) << i;
    EXPECT_NEAR(p[i].y, on[1], 64) << i;
  }
}

TEST(SegmentFlattening, TheDeepestCurveStopsAtEightHalvingsInsideTheBlock) {
  // A loop whose chord is nearly zero never looks flat.
  const int32_t loop[4][2] = {{0, 0}, {3000 * kOne, 3000 * kOne}, {-3000 * kOne, 3000 * kOne}, {1, 0}};
  flatten_reset();
  flatten_segment(loop[0], loop[1], loop[2], loop[3], 1);
  EXPECT_EQ(flatten_out.count, kFlattenMostPoints);
  // Without a reset the next output starts over instead of running past the block.
  flatten_segment(loop[0], loop[1], loop[2], loop[3], 1);
  EXPECT_EQ(flatten_out.count, kFlattenMostPoints);
  EXPECT_LE(flatten_out.write_position, kFlattenOutBytes);
  EXPECT_EQ(flattened_pairs()[2 * (kFlattenMostPoints - 1)], 1);
}

// What the walk's callbacks saw.
std::vector<FlatPoint> seen;
int16_t stop_at = -1;
int16_t record_point(const FlatPoint& p, ShapeControlPoint*) {
  seen.push_back(p);
  return static_cast<int16_t>(static_cast<int16_t>(seen.size()) == stop_at);
}

struct Walked {
  std::vector<FlatPoint> points;
  int16_t result;
};
Walked flattened_walk(shape* s, uint16_t flags, int16_t stop = -1) {
  seen.clear();
  stop_at = stop;
  ShapeWalker w;
  init_shape_walker(w, flags);
  w.first_point = record_point;
  w.flat_point = record_point;
  const int16_t result = walk_shape(s, w);
  return Walked{seen, result};
}

TEST(ShapeWalk, AnOpenContourEndsBackAtItsFirstAnchorOnlyWhenAskedToClose) {
  shape* s = loose_shape(straight_path({corner(0, 0), corner(10, 0), corner(10, 10)}), true);
  const Walked plain = flattened_walk(s, kWalkFlatten | kWalkDocumentCoords);
  ASSERT_EQ(plain.points.size(), 3u);  // two straight segments: the first point, then one end each
  EXPECT_EQ(plain.points.back().x, 10 * kOne);
  EXPECT_EQ(plain.points.back().y, 10 * kOne);
  const Walked closing = flattened_walk(s, kWalkFlatten | kWalkDocumentCoords | kWalkCloseOpen);
  ASSERT_EQ(closing.points.size(), 4u);
  EXPECT_EQ(closing.points.back().x, 0);
  EXPECT_EQ(closing.points.back().y, 0);
  EXPECT_EQ(closing.points.back().t, 0x10000);
  // Closed, the third segment runs back to the first point through the repeat record.
  s->flags &= ~SHAPE_OPEN;
  shape_points(*s)[2].point_flags |= kSegmentLeaves;
  EXPECT_EQ(flattened_walk(s, kWalkFlatten | kWalkDocumentCoords).points.size(), 4u);
  delete s;
}

TEST(ShapeWalk, AStoppingCallbackRecordsTheShapeSegmentAndParameter) {
  // Segment 2 is curved: its flattened points after the first are points 4, 5, ... of the walk.
  std::vector<ShapeControlPoint> points = straight_path({corner(0, 0), corner(10, 0), corner(20, 0), corner(30, 0)});
  points[2].out_control[1] = 20 * kOne;
  points[2].in_control_next[1] = 20 * kOne;
  points[2].in_control_next[0] = 30 * kOne;
  shape* s = loose_shape(points, true);
  const Walked stopped = flattened_walk(s, kWalkFlatten | kWalkDocumentCoords | kWalkStopOnHit, 5);
  EXPECT_EQ(stopped.result, 1);
  EXPECT_EQ(walk_hit().hit_shape, s);
  EXPECT_EQ(walk_hit().index, 2);
  EXPECT_EQ(walk_hit().t, stopped.points.back().t);
  EXPECT_GT(walk_hit().t, 0);
  EXPECT_LT(walk_hit().t, 0x10000);
  const Walked inverted =
      flattened_walk(s, kWalkFlatten | kWalkDocumentCoords | kWalkStopOnHit | kWalkInvertResult, 5);
  EXPECT_EQ(inverted.result, 0);
  // Without the stop flag an answer of 1 does not end the walk; the walk's bracket is released.
  const Walked through = flattened_walk(s, kWalkFlatten | kWalkDocumentCoords, 5);
  EXPECT_EQ(through.result, 0);
  EXPECT_GT(through.points.size(), stopped.points.size());
  EXPECT_FALSE(s->flags & SHAPE_CHANGING);
  delete s;
}

// Every call's incoming handle, and the moves of a translation.
std::vector<bool> had_incoming;
int16_t note_incoming(ShapeControlPoint*, int32_t* incoming, int32_t*, int32_t*) {
  had_incoming.push_back(incoming != nullptr);
  return 0;
}

TEST(ShapeWalk, TranslatingMovesEveryHandleOnceAndRepeatsTheFirstPointOfClosedContoursOnly) {
  const std::vector<ShapeControlPoint> points = straight_path({corner(0, 0), corner(10, 0), corner(10, 10)});
  for (bool open : {true, false}) {
    shape* s = loose_shape(points, open);
    had_incoming.clear();
    ShapeWalker look;
    init_shape_walker(look, kWalkPoints | kWalkDocumentCoords);
    look.per_point = note_incoming;
    walk_shape(s, look);
    EXPECT_EQ(had_incoming, (std::vector<bool>{!open, true, true})) << open;

    shape_points(*s)[3].anchor[0] = 777;  // a stale repeat record
    shape_translate_offset() = ShapeTranslateOffset{kOne, 2 * kOne};
    ShapeWalker move;
    init_shape_walker(move, kWalkPoints | kWalkDocumentCoords);
    move.per_point = translate_point_callback;
    move.contour_end = repeat_first_point;
    walk_shape(s, move);
    const ShapeControlPoint* p = shape_points(*s);
    EXPECT_EQ(p[0].anchor[0], kOne);
    EXPECT_EQ(p[1].out_control[1], 2 * kOne);
    // The last point's in_control_next moves through point 0's call on a closed contour only.
    EXPECT_EQ(p[2].in_control_next[0], open ? 0 : kOne) << open;
    EXPECT_EQ(p[0].in_control_next[0], 11 * kOne);
    EXPECT_EQ(p[3].anchor[0], open ? 777 : kOne) << open;
    delete s;
  }
}

// A point-in-shape walk whose contours answer from a table.
std::vector<shape*> inside_contours;
int16_t answer_inside(const FlatPoint&, ShapeControlPoint* p) {
  for (shape* s : inside_contours)
    if (p == shape_points(*s)) return 1;
  return 0;
}

TEST(ShapeWalk, FilledWalksCombineSubpathsByTheFillRule) {
  struct Case {
    bool outer, first_hole, second_hole;
    int16_t even_odd, winding;
  };
  const Case cases[] = {
      {true, true, false, 0, 0},   // in one hole
      {true, true, true, 1, 1},    // in two holes
      {false, true, false, 1, 1},  // only in a subpath
      {true, false, false, 1, 1},
      {false, false, false, 0, 0},
  };
  for (const Case& k : cases) {
    for (bool even_odd : {true, false}) {
      shape* outer = loose_shape(straight_path({corner(0, 0), corner(50, 0), corner(50, 50)}), false);
      shape* a = loose_shape(straight_path({corner(1, 1), corner(5, 1), corner(5, 5)}), false);
      shape* b = loose_shape(straight_path({corner(6, 6), corner(9, 6), corner(9, 9)}), false);
      outer->append_member(a);
      outer->append_member(b);
      if (even_odd) outer->flags |= SHAPE_EVEN_ODD;
      inside_contours.clear();
      if (k.outer) inside_contours.push_back(outer);
      if (k.first_hole) inside_contours.push_back(a);
      if (k.second_hole) inside_contours.push_back(b);
      ShapeWalker w;
      init_shape_walker(w, kWalkFlatten | kWalkDocumentCoords);
      w.first_point = answer_inside;
      w.flags |= kWalkStopOnHit;
      EXPECT_EQ(walk_shape_filled(outer, w), even_odd ? k.even_odd : k.winding)
          << k.outer << k.first_hole << k.second_hole << " even-odd " << even_odd;
      delete outer;
    }
  }
}

// The arch (0, 0), (0, 4), (4, 4), (4, 0): x(t) = 12t^2 - 8t^3, y(t) = 12t(1 - t). With a
// tolerance no piece reaches, the whole curve is halved once and each half accepted, so the
// points are the curve at t = 0, 1/4, 1/2, 3/4 and 1, worked out by hand; every halving is exact
// in 16.16 here. The plain flattener writes the same points without t.
TEST(SegmentFlattening, OneHalvingGivesTheHandWorkedPointsOfTheArchInCurveOrder) {
  const int32_t arch[4][2] = {{0, 0}, {0, 4 * kOne}, {4 * kOne, 4 * kOne}, {4 * kOne, 0}};
  const FlatPoint expected[5] = {{0, 0, 0},
                                 {40960, 147456, 0x4000},  // (0.625, 2.25)
                                 {2 * kOne, 3 * kOne, 0x8000},
                                 {221184, 147456, 0xC000},  // (3.375, 2.25)
                                 {4 * kOne, 0, 0x10000}};
  flatten_reset();
  flatten_segment_t(arch[0], arch[1], arch[2], arch[3], 0x7FFFFFFF);
  ASSERT_EQ(flatten_out.count, 5);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(flattened_points()[k].x, expected[k].x);
    EXPECT_EQ(flattened_points()[k].y, expected[k].y);
    EXPECT_EQ(flattened_points()[k].t, expected[k].t);
  }
  flatten_reset();
  flatten_segment(arch[0], arch[1], arch[2], arch[3], 0x7FFFFFFF);
  ASSERT_EQ(flatten_out.count, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(flattened_pairs()[2 * k], expected[k].x);
    EXPECT_EQ(flattened_pairs()[2 * k + 1], expected[k].y);
  }
  EXPECT_EQ(flatten_out.write_position, 5 * 8);
  EXPECT_EQ(flatten_stack.top, 0);
}

// At a quarter pixel the arch's quarters are halved again: each of the four pieces adds its
// midpoint, at t = 1/8, 3/8, 5/8 and 7/8, between the points of one halving.
TEST(SegmentFlattening, AFinerToleranceHalvesThePiecesAgainAtTheirEighths) {
  const int32_t arch[4][2] = {{0, 0}, {0, 4 * kOne}, {4 * kOne, 4 * kOne}, {4 * kOne, 0}};
  flatten_reset();
  flatten_segment_t(arch[0], arch[1], arch[2], arch[3], kOne / 4);
  ASSERT_EQ(flatten_out.count, 9);
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(k);
    const FlatPoint& p = flattened_points()[k];
    EXPECT_EQ(p.t, k * 0x2000);
    double on_curve[2];
    bezier_at(arch, k / 8.0, on_curve);
    EXPECT_NEAR(p.x, on_curve[0], 2);
    EXPECT_NEAR(p.y, on_curve[1], 2);
  }
}

}  // namespace
