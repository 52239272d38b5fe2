// The quick-curve samples: a capture starts with flag 0, grows its bounds, stops at 5000
// points, takes nothing before it started, and marks every point at once.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include "effects/paths/quick_curve_capture.h"
#include "selection/frisket.h"
#include "windows/edit_area_registry.h"

namespace {

class QuickCurveCaptureTest : public effectstest::DocumentWindowTest {
 protected:
  QuickCurveCaptureTest() : DocumentWindowTest(100, 100, 0x00FFFFFF) {}
  // Quick_curve_capture() is shared by the whole program, so the count goes back to 0 here;
  // otherwise points left by an earlier test would let the first add in the next one succeed.
  void SetUp() override {
    DocumentWindowTest::SetUp();
    view_ = current_edit_area();
    ASSERT_NE(view_, nullptr);
    ASSERT_TRUE(create_quick_curve_buffers());
    quick_curve_capture().count = 0;
  }
  // Turns a whole document pixel into the 16.16 window position the capture calls take. The
  // expected bounds below are in document pixels again, so the view's mapping is tested in both
  // directions.
  FixedPoint window_of(int32_t h, int32_t v) const {
    ShortPoint w{};
    view_->DocFixedToWindowPoint(FixedPoint{h << 16, v << 16}, w);
    return FixedPoint{w.h * 65536, w.v * 65536};
  }
  BrslEditArea* view_ = nullptr;
};

TEST_F(QuickCurveCaptureTest, CollectsUpToItsCapacityWithBoundsAndFlags) {
  QuickCurveCapture& q = quick_curve_capture();
  add_quick_curve_point(view_, window_of(5, 5), 1, 1);
  EXPECT_EQ(q.count, 0) << "no capture started";
  begin_quick_curve_capture(view_, window_of(10, 20), 7, 1);
  ASSERT_EQ(q.count, 1);
  EXPECT_EQ(q.flags[0], 0) << "the first flag is always 0";
  EXPECT_EQ(q.values[0], 7);
  add_quick_curve_point(view_, window_of(30, 5), 8, 1);
  add_quick_curve_point(view_, window_of(2, 40), 9, 0);
  // From (10, 20), (30, 5) and (2, 40) each edge comes from a different sample: left 2, top 5,
  // right 30, bottom 40.
  const LongRect b = q.frisket->bounds;
  EXPECT_EQ(b.left >> 16, 2);
  EXPECT_EQ(b.top >> 16, 5);
  EXPECT_EQ(b.right >> 16, 30);
  EXPECT_EQ(b.bottom >> 16, 40);
  for (int32_t i = q.count; i < kQuickCurveCapacity; ++i) add_quick_curve_point(view_, window_of(15, 15), 0, 0);
  ASSERT_EQ(q.count, kQuickCurveCapacity);
  // A point at 90 would widen the bounds, so right staying at 30 shows that a refused point leaves
  // them alone too.
  add_quick_curve_point(view_, window_of(90, 90), 0, 0);
  EXPECT_EQ(q.count, kQuickCurveCapacity) << "the 5001st is left out";
  EXPECT_EQ(q.frisket->bounds.right >> 16, 30);
  mark_all_quick_curve_points();
  for (int32_t i = 0; i < kQuickCurveCapacity; ++i) ASSERT_EQ(q.flags[static_cast<size_t>(i)], 1) << i;
  redraw_quick_curve_bounds(view_, q.frisket->bounds);
}

}  // namespace
