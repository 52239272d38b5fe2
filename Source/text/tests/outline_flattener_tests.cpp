// The outline flattener and the control-polygon bounds of outline segments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "QZAlloc.h"
#include "scoped_override.h"
#include "text/outlines/outline_flattener.h"
#include "text/text_faults.h"

namespace {

OutlineRecord record(FloatPoint anchor, FloatPoint c1, FloatPoint c2) {
  OutlineRecord r;
  r.kind = kOutlineSegment;
  r.anchor = anchor;
  r.control1 = c1;
  r.control2 = c2;
  return r;
}

TEST(OutlineRecordBounds, TheControlPolygonEnclosesTheCurve) {
  FloatRect out;
  // A straight segment stored as a cubic: its own box.
  outline_record_bounds(record({0, 10}, {10, 6}, {20, 2}), record({30, -2}, {}, {}), &out);
  EXPECT_FLOAT_EQ(out.left, 0);
  EXPECT_FLOAT_EQ(out.top, -2);
  EXPECT_FLOAT_EQ(out.right, 30);
  EXPECT_FLOAT_EQ(out.bottom, 10);
  // Controls reaching out take the box with them.
  outline_record_bounds(record({0, 0}, {-5, 40}, {15, -7}), record({10, 0}, {}, {}), &out);
  EXPECT_FLOAT_EQ(out.left, -5);
  EXPECT_FLOAT_EQ(out.top, -7);
  EXPECT_FLOAT_EQ(out.right, 15);
  EXPECT_FLOAT_EQ(out.bottom, 40);
}

// Counts the flattener's allocations; the n-th one (from 1) fails when fail_at is n.
struct Allocations {
  static inline int calls = 0;
  static inline int fail_at = 0;
  static void* allocate(size_t bytes) {
    ++calls;
    return calls == fail_at ? nullptr : QZmalloc(bytes);
  }
};

class Flattener : public ::testing::Test {
 protected:
  void SetUp() override {
    Allocations::calls = 0;
    Allocations::fail_at = 0;
  }
  testkit::ScopedOverride<void* (*)(size_t)> counted_{text_faults().core_alloc, Allocations::allocate};
};

TEST_F(Flattener, ReserveKeepsBuffersThatFitAndReplacesThemForAnotherDepth) {
  OutlineFlattener f;
  ASSERT_TRUE(f.Reserve(9));
  EXPECT_EQ(Allocations::calls, 2);
  EXPECT_EQ(f.depth(), 9);
  ASSERT_TRUE(f.Reserve(9));
  EXPECT_EQ(Allocations::calls, 2);
  ASSERT_TRUE(f.Reserve(4));
  EXPECT_EQ(Allocations::calls, 4);
  EXPECT_EQ(f.depth(), 4);
}

TEST_F(Flattener, AStackThatCannotBeHadLeavesNoBuffers) {
  OutlineFlattener f;
  // The points come, the stack does not, nor on the one retry after memory was freed.
  testkit::ScopedOverride<void* (*)(size_t)> refusing{text_faults().core_alloc, [](size_t bytes) -> void* {
                                                         ++Allocations::calls;
                                                         return Allocations::calls >= 2 ? nullptr : QZmalloc(bytes);
                                                       }};
  EXPECT_FALSE(f.Reserve(9));
  EXPECT_GE(Allocations::calls, 2);
  EXPECT_EQ(f.depth(), -1);
  f.Flatten({0, 0}, {1, 5}, {2, 5}, {3, 0}, 0.25f);
  const FloatPoint* first = nullptr;
  EXPECT_EQ(f.Points(&first), 0);
  EXPECT_EQ(first, nullptr);
}

TEST_F(Flattener, ControlsOnTheirAnchorsGiveTheTwoEnds) {
  OutlineFlattener f;
  ASSERT_TRUE(f.Reserve(9));
  const FloatPoint* p = nullptr;
  EXPECT_EQ(f.Points(&p), -1);
  f.Flatten({1, 2}, {1, 2}, {7, 9}, {7, 9}, 0.25f);
  ASSERT_EQ(f.Points(&p), 2);
  EXPECT_FLOAT_EQ(p[0].x, 1);
  EXPECT_FLOAT_EQ(p[1].y, 9);
}

// A tolerance no piece can miss still splits the curve once: the start, then each half's
// midpoint and end.
TEST_F(Flattener, TheWholeCurveIsAlwaysSplitOnce) {
  OutlineFlattener f;
  ASSERT_TRUE(f.Reserve(9));
  f.Flatten({0, 0}, {0, 8}, {8, 8}, {8, 0}, 65536.0f);
  const FloatPoint* p = nullptr;
  ASSERT_EQ(f.Points(&p), 5);
  EXPECT_FLOAT_EQ(p[0].x, 0);
  EXPECT_FLOAT_EQ(p[2].x, 4);  // the curve's own midpoint
  EXPECT_FLOAT_EQ(p[2].y, 6);
  EXPECT_FLOAT_EQ(p[4].x, 8);
  EXPECT_FLOAT_EQ(p[4].y, 0);
  // The left half's midpoint lies on the curve at t = 1/4.
  EXPECT_NEAR(p[1].x, 3 * 0.75 * 0.0625 * 8 + 0.015625 * 8, 1e-5);
}

// Every point lies on the curve and runs from start to end; a tighter tolerance gives more
// points; a tolerance of 0 fills the stack: 2 * 2^8 + 1 points.
TEST_F(Flattener, PointsFollowTheCurveUntilTheStackIsFull) {
  OutlineFlattener f;
  ASSERT_TRUE(f.Reserve(9));
  const FloatPoint c[4] = {{0, 0}, {30, 90}, {70, -90}, {100, 0}};
  const FloatPoint* p = nullptr;
  f.Flatten(c[0], c[1], c[2], c[3], 1.0f);
  const int16_t coarse = f.Points(&p);
  f.Flatten(c[0], c[1], c[2], c[3], 0.05f);
  const int16_t fine = f.Points(&p);
  EXPECT_GT(fine, coarse);
  for (int16_t i = 1; i < fine; ++i) EXPECT_GE(p[i].x, p[i - 1].x) << i;
  EXPECT_FLOAT_EQ(p[fine - 1].x, 100);
  f.Flatten(c[0], c[1], c[2], c[3], 0.0f);
  EXPECT_EQ(f.Points(&p), 513);
  // Point 256 is the curve at t = 1/2.
  EXPECT_NEAR(p[256].x, 50, 1e-3);
  EXPECT_NEAR(p[256].y, 0, 1e-3);
}

TEST(ProgramFlattener, IsMadeOnceWithTheProgramsDepth) {
  OutlineFlattener* f = program_outline_flattener();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->depth(), OutlineFlattener::kProgramDepth);
  EXPECT_EQ(program_outline_flattener(), f);
}

}  // namespace
