// The drag feedback drawn into the document window: XOR twice leaves the window as it was, the
// anchor squares' sizes, a segment outside the view draws nothing, and a segment leaving the view
// is drawn up to its edge.
#include <gtest/gtest.h>

#include <vector>

#include "port_pixels.h"
#include "shape_window_fixture.h"
#include "shapes/default_shape.h"
#include "shapes/edit_feedback.h"
#include "windows/BrslEditArea.h"

namespace {

using shapetest::corner;
using shapetest::kOne;

class EditFeedback : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    flags_ = curve_paint_flags();
  }
  void TearDown() override {
    set_curve_paint_flags(flags_);
    ShapeWindowTest::TearDown();
  }
  // The window point of a document point in whole pixels.
  ShortPoint window_of(int32_t h, int32_t v) { return area->DocFixedToWindowPoint(FixedPoint{h * kOne, v * kOne}); }
  uint32_t pixel(ShortPoint p, int dh = 0, int dv = 0) {
    return testkit::port_pixel(desktop, area->GetToolboxWindow(), p.h + dh, p.v + dv);
  }
  // The marked pixels of the square of half-width r around p.
  int marked_around(ShortPoint p, int r) {
    int n = 0;
    for (int dv = -r; dv <= r; ++dv)
      for (int dh = -r; dh <= r; ++dh) n += pixel(p, dh, dv) != 0xFFFFFF;
    return n;
  }
  static ShapeControlPoint straight(int32_t h, int32_t v, int32_t next_h, int32_t next_v) {
    ShapeControlPoint p = corner(h, v);
    p.in_control_next[0] = next_h * kOne;
    p.in_control_next[1] = next_v * kOne;
    return p;
  }
  uint32_t flags_ = 0;
};

TEST_F(EditFeedback, DrawingTheSamePiecesTwiceInXorLeavesTheWindowAsItWas) {
  ShapeControlPoint a = straight(20, 20, 60, 40);
  ShapeControlPoint b = corner(60, 40);
  a.point_flags |= POINT_SELECTED | POINT_SEGMENT_SELECTED;
  a.out_control[0] = 30 * kOne;
  a.out_control[1] = 10 * kOne;
  const ShortPoint at = window_of(20, 20), mid = window_of(40, 30);
  std::vector<uint32_t> before;
  for (int d = -6; d <= 6; ++d) before.push_back(pixel(at, d, d));
  before.push_back(pixel(mid));
  draw_segment_feedback(area, a, b, true);
  draw_point_feedback(area, a, nullptr, true);
  EXPECT_NE(pixel(at), 0xFFFFFFu);
  draw_segment_feedback(area, a, b, true);
  draw_point_feedback(area, a, nullptr, true);
  std::vector<uint32_t> after;
  for (int d = -6; d <= 6; ++d) after.push_back(pixel(at, d, d));
  after.push_back(pixel(mid));
  EXPECT_EQ(after, before);
}

// A selected anchor is a filled square 4 pixels wide, 7 with large markers.
TEST_F(EditFeedback, TheAnchorSquareIsFourPixelsWideOrSevenWithLargeMarkers) {
  ShapeControlPoint a = corner(30, 30), b = corner(80, 30);
  a.point_flags |= POINT_SELECTED;
  b.point_flags |= POINT_SELECTED;
  set_curve_paint_flags(flags_ & ~0x10u);
  draw_point_feedback(area, a, nullptr, false);
  EXPECT_EQ(marked_around(window_of(30, 30), 5), 16);
  set_curve_paint_flags(flags_ | 0x10u);
  draw_point_feedback(area, b, nullptr, false);
  EXPECT_EQ(marked_around(window_of(80, 30), 5), 49);
}

// Wholly outside the view nothing is drawn; a segment that leaves the view is drawn up to it.
TEST_F(EditFeedback, OnlyThePartOfASegmentInsideTheViewIsDrawn) {
  const ShortRect& view = area->ViewRect();
  const ShortPoint origin = window_of(0, 0);
  // Document points left of the view's left edge and right of its right edge, on one row.
  const int32_t outside_left = view.left - origin.h - 50, outside_right = view.right - origin.h + 50;
  const int32_t row = 25;
  const ShortPoint inside = window_of(40, row);
  const ShortPoint left_edge{inside.v, view.left}, right_edge{inside.v, static_cast<int16_t>(view.right - 2)};
  const uint32_t at_left = pixel(left_edge), at_inside = pixel(inside), at_right = pixel(right_edge);
  ShapeControlPoint far_a = straight(outside_left - 40, row, outside_left - 10, row), far_b = corner(outside_left - 10, row);
  draw_segment_feedback(area, far_a, far_b, false);
  EXPECT_EQ(pixel(left_edge), at_left);
  ShapeControlPoint cross_a = straight(10, row, outside_right, row), cross_b = corner(outside_right, row);
  draw_segment_feedback(area, cross_a, cross_b, false);
  EXPECT_NE(pixel(inside), at_inside);
  EXPECT_NE(pixel(right_edge), at_right);
}

}  // namespace
