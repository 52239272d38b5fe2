/*
 * Checks how brush samples snap to a shape's path at the start, during and at the end of a stroke.
 * Each test puts rectangles on the fixture's canvas, feeds 16.16 points to the align calls, which
 * change them in place, and then reads the shared alignment state to see which path and segment
 * were taken.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "clock.h"
#include "document/tree/shape.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_hit_testing.h"
#include "tool_fixture.h"
#include "tools/brush/align_to_path.h"
#include "tools/brush/brush_stroke_state.h"

namespace {

// One whole pixel in 16.16 fixed point.
constexpr int32_t kOne = 65536;

// A closed rectangle from (100, 50) to (200, 150) on the canvas, reach 20 pixels.
class AlignToPath : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Alignment, stroke and preference states are global, so they are reset before the shape is
    // added, or an earlier test could affect this one.
    align_to_path_state() = AlignToPathState{};
    brush_stroke_state = BrushStrokeState{};
    shape_preferences() = ShapePreferences{};
    // ShortRect is given as top, left, bottom, right, so the top edge lies at v = 50.
    box = add_shape_to_canvas(doc, rectangle_points(ShortRect{50, 100, 150, 200}), false);
    ASSERT_NE(box, nullptr);
    // No layer is selected, so a test has to choose one itself if it wants a selected shape.
    doc->current_layer = nullptr;
  }
  void TearDown() override {
    align_to_path_state() = AlignToPathState{};
    doc->current_layer = nullptr;
    ToolTest::TearDown();
  }
  // A sample at a document point in whole pixels, 16.16.
  struct Sample {
    int32_t p[2];
    // Multiplying by 65536 and truncating gives the fixed value: 150 becomes 9830400.
    Sample(double h, double v) : p{static_cast<int32_t>(h * kOne), static_cast<int32_t>(v * kOne)} {}
    double h() const { return p[0] / double(kOne); }
    double v() const { return p[1] / double(kOne); }
  };

  shape* box = nullptr;
};

TEST_F(AlignToPath, AStrokeStartingWithinTheReachSnapsAndOneBeyondItPaintsFreely) {
  // The edge is at 50, so 50 - 31 = 19, just within the reach of 20. The sample moves straight
  // down, leaving h at 150.
  Sample near(150, 31);  // 19 pixels above the top edge
  EXPECT_TRUE(align_stroke_start(near.p, true));
  EXPECT_NEAR(near.h(), 150, 0.01);
  EXPECT_NEAR(near.v(), 50, 0.01);
  EXPECT_EQ(align_to_path_state().current_path, box);
  Sample end(160, 45);
  EXPECT_TRUE(align_stroke_end(end.p, true));
  EXPECT_NEAR(end.v(), 50, 0.01);
  // Ending the stroke lets go of the path, so the next stroke has to find its own.
  EXPECT_EQ(align_to_path_state().current_path, nullptr);

  align_to_path_state() = AlignToPathState{};
  Sample far(150, 29);  // 21 pixels
  // A start out of reach returns false and must leave the sample untouched.
  EXPECT_FALSE(align_stroke_start(far.p, true));
  EXPECT_EQ(far.v(), 29);
  // Alignment off: every sample passes unchanged.
  EXPECT_TRUE(align_stroke_start(far.p, false));
  EXPECT_TRUE(align_stroke_move(far.p, false));
  EXPECT_EQ(far.v(), 29);
}

TEST_F(AlignToPath, AStrokeRoundTheFirstCornerWrapsFromTheLastSegmentToTheFirst) {
  const ShapePath path = shape_path(*box);
  ASSERT_EQ(path.count, 4);
  // The corners are read from the path, so the test does not depend on where the rectangle starts
  // or which way it runs.
  const double h0 = path.points[0].anchor[0] / double(kOne), v0 = path.points[0].anchor[1] / double(kOne);
  const double h1 = path.points[1].anchor[0] / double(kOne), v1 = path.points[1].anchor[1] / double(kOne);
  const double hl = path.points[3].anchor[0] / double(kOne), vl = path.points[3].anchor[1] / double(kOne);
  // A fifth of the way from the first corner along the last segment, then along the first.
  Sample on_last(h0 + (hl - h0) * 0.2, v0 + (vl - v0) * 0.2);
  ASSERT_TRUE(align_stroke_start(on_last.p, true));
  // Segment 3 joins the last point back to the first, which makes it a neighbour of segment 0.
  EXPECT_EQ(align_to_path_state().current_segment, 3);
  Sample on_first(h0 + (h1 - h0) * 0.2, v0 + (v1 - v0) * 0.2);
  // Going from 3 to 0 has to count as one step forward, not as a jump of three.
  EXPECT_TRUE(align_stroke_move(on_first.p, true));
  EXPECT_EQ(align_to_path_state().current_segment, 0);
  // The way back across the same corner, from 0 to 3, must be accepted too.
  Sample back(h0 + (hl - h0) * 0.3, v0 + (vl - v0) * 0.3);
  EXPECT_TRUE(align_stroke_move(back.p, true));
  EXPECT_EQ(align_to_path_state().current_segment, 3);
}

TEST_F(AlignToPath, ASampleTwoSegmentsOnIsDroppedAndTheNextSearchesTheWholePath) {
  const ShapePath path = shape_path(*box);
  const int32_t* a = path.points[0].anchor;
  const int32_t* b = path.points[1].anchor;
  const int32_t* c = path.points[2].anchor;
  const int32_t* d = path.points[3].anchor;
  // On the middle of the first segment, then on the middle of the opposite one.
  Sample first((a[0] + b[0]) / 2.0 / kOne, (a[1] + b[1]) / 2.0 / kOne);
  ASSERT_TRUE(align_stroke_start(first.p, true));
  ASSERT_EQ(align_to_path_state().current_segment, 0);
  Sample opposite((c[0] + d[0]) / 2.0 / kOne, (c[1] + d[1]) / 2.0 / kOne);
  // From segment 0 to segment 2 is no neighbouring step, so the sample is refused. The pending
  // flag and segment -1 record that the stroke has to start afresh.
  EXPECT_FALSE(align_stroke_move(opposite.p, true));
  EXPECT_EQ(brush_stroke_state.first_point_pending, 1);
  EXPECT_EQ(align_to_path_state().current_segment, -1);
  Sample again = opposite;
  // With the segment at -1 the same position is accepted, because the search is no longer limited
  // to neighbours.
  EXPECT_TRUE(align_stroke_move(again.p, true));
  EXPECT_EQ(align_to_path_state().current_segment, 2);
}

TEST_F(AlignToPath, AShapeSelectedWithinFiveSecondsWinsOverTheTopmostOne) {
  // It has the same bounds as box, so only the stacking order or the remembered selection can
  // decide between them.
  shape* top = add_shape_to_canvas(doc, rectangle_points(ShortRect{50, 100, 150, 200}), false);
  ASSERT_NE(top, nullptr);
  doc->current_layer = box;  // the lower one, selected
  note_selected_shape();
  // Cleared after the selection is noted, so that a match with box can come only from the memory.
  doc->current_layer = nullptr;
  Sample p(150, 52);
  ASSERT_TRUE(align_stroke_start(p.p, true));
  EXPECT_EQ(align_to_path_state().current_path, box);
  Sample end(150, 52);
  // Releases the path, so that the later start makes a new choice.
  align_stroke_end(end.p, true);

  // Six seconds later it is forgotten: the topmost shape under the point is taken.
  plat::Clock::instance().advance(6000);
  Sample later(150, 52);
  ASSERT_TRUE(align_stroke_start(later.p, true));
  EXPECT_EQ(align_to_path_state().current_path, top);
  // Starting on a shape also makes it the remembered one.
  EXPECT_EQ(align_to_path_state().remembered, top);
}

}  // namespace
