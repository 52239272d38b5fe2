// The end of a freehand capture: redundant samples thinned (points within 1/16 pixel collapse,
// the middle of three collinear points goes, a corner handed on), and a stroke ending within
// four screen pixels of its start becoming a closed curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "document/layers/layer_controls.h"
#include "document/tree/shape.h"
#include "shape_window_fixture.h"
#include "effects/paths/quick_curve_capture.h"
#include "shapes/lasso_path.h"
#include "shapes/shape_fields.h"

namespace {

using shapetest::kOne;

TEST(QuickCurveThinning, NearPointsCollapseAndCollinearMiddlesGo) {
  int32_t points[5][2] = {{0, 0}, {2048, 0}, {10 * kOne, 0}, {20 * kOne, 0}, {20 * kOne, 10 * kOne}};
  int32_t values[5] = {1, 2, 3, 4, 5};
  uint8_t corners[5] = {1, 0, 0, 1, 0};
  const int32_t n = thin_quick_curve_samples(points, values, corners, 5);
  // (0,0) is within 1/16 pixel of the next and goes, its corner handed on; (10,0) lies on the
  // line from there to (20,0) and goes too.
  ASSERT_EQ(n, 3);
  EXPECT_EQ(points[0][0], 2048);
  EXPECT_EQ(corners[0], 1);
  EXPECT_EQ(points[1][0], 20 * kOne);
  EXPECT_EQ(values[1], 4);
  EXPECT_EQ(points[2][1], 10 * kOne);
}

class QuickCurveEnd : public shapetest::ShapeWindowTest {
 protected:
  // A freehand stroke round a circle of radius 30 about (100, 100), ending gap pixels before its start.
  shape* stroke(double gap_degrees) {
    bool first = true;
    for (double a = 0; a <= 360.0 - gap_degrees; a += 10.0) {
      const double r = a * 3.14159265358979 / 180.0;
      const FixedPoint doc{static_cast<int32_t>(std::lround(100 + 30 * std::cos(r))) * kOne,
                           static_cast<int32_t>(std::lround(100 + 30 * std::sin(r))) * kOne};
      FixedPoint window{};
      area->DocFixedToWindowFixed(doc, window);
      if (first)
        begin_quick_curve_capture(area, window, 0, 0);
      else
        add_quick_curve_point(area, window, 0, 0);
      first = false;
    }
    Vantyr::Brisal::Tools::DocMousePoint point;
    point.doc = c;
    point.view = area;
    finish_quick_curve(point, false);
    return dynamic_cast<shape*>(c->current_layer);
  }
};

TEST_F(QuickCurveEnd, AStrokeEndingNearItsStartClosesAndOneEndingFurtherStaysOpen) {
  shape* closed = stroke(0);  // the last sample on the first
  ASSERT_NE(closed, nullptr);
  EXPECT_FALSE(closed->flags & SHAPE_OPEN);
  shape* open = stroke(40);  // about 20 pixels short
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open, closed);
  EXPECT_TRUE(open->flags & SHAPE_OPEN);
}

// The curve becomes the current layer, and the Layers palette's controls show it at once, not
// the canvas that was current before.
TEST_F(QuickCurveEnd, TheNewCurveIsTheLayerTheControlsShow) {
  c->set_current_layer(nullptr);
  refresh_layer_controls(true);
  ASSERT_FALSE(layer_selected_source().GetValue());
  shape* curve = stroke(40);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(c->current_layer, curve);
  EXPECT_TRUE(layer_selected_source().GetValue());
}

}  // namespace
