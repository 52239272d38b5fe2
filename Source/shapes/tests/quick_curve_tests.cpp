// Quick curves: freehand samples fitted into Bezier segments, committed as a new shape or joined
// to the selected end of an open contour, closed, recorded as "quick_curve_data" and
// "quick_curve_close", and the single selected point stepped along its contour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "palettes/context_menus/CContextMenu.h"
#include "palettes/list_context_menus.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "program_alerts.h"
#include "shape_window_fixture.h"
#include "shapes/default_shape.h"
#include "shapes/quick_curve_fitting.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_fields.h"
#include "tools/tool.h"

using shapetest::corner;
using shapetest::kOne;
using shapetest::straight_path;

namespace {

std::vector<QuickCurveSample> samples_of(const std::vector<std::pair<double, double>>& at, bool corners = false) {
  std::vector<QuickCurveSample> s(at.size() + 1);
  for (size_t i = 0; i < at.size(); ++i) {
    s[i].x = at[i].first;
    s[i].y = at[i].second;
    s[i].corner = corners ? 1 : 0;
  }
  return s;
}

class QuickCurves : public shapetest::ShapeRecordingTest {
 protected:
  void SetUp() override {
    shapetest::ShapeRecordingTest::SetUp();
    set_curve_paint_flags(0xA);
  }
  static const ShapeControlPoint& pt(shape* s, int i) { return shape_points(*s)[i]; }
};

// Two samples give one cubic with both handles a third of the chord along the end directions,
// then the end point.
TEST_F(QuickCurves, TwoSamplesGiveOneCubicWithThirdLengthHandles) {
  std::vector<QuickCurveSample> s = samples_of({{10, 10}, {40, 10}});
  shape* curve = fit_quick_curve(c, s, 2, false);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->point_count, 2);
  EXPECT_TRUE(curve->flags & SHAPE_OPEN);
  EXPECT_EQ(pt(curve, 0).point_flags, kSegmentLeaves);
  EXPECT_EQ(pt(curve, 0).out_control[0], 20 * kOne);
  EXPECT_EQ(pt(curve, 0).in_control_next[0], 30 * kOne);
  EXPECT_EQ(pt(curve, 1).point_flags, 0u);
  EXPECT_EQ(pt(curve, 1).anchor[0], 40 * kOne);
}

// Corner samples become straight segments meeting at sharp points.
TEST_F(QuickCurves, ZigZagCornersBecomeAPolygon) {
  std::vector<QuickCurveSample> s = samples_of({{0, 0}, {30, 30}, {60, 0}, {90, 30}}, true);
  shape* curve = fit_quick_curve(c, s, 4, false);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->point_count, 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pt(curve, i).point_flags, kSegmentLeaves | POINT_CORNER) << i;
    EXPECT_EQ(pt(curve, i).out_control[0], pt(curve, i).anchor[0]) << i;
    EXPECT_EQ(pt(curve, i).in_control_next[0], pt(curve, i + 1).anchor[0]) << i;
  }
}

// A freehand circle turns too much for one span: it is cut into four or more cubics, closed and
// oriented, and every anchor lies on the circle.
TEST_F(QuickCurves, AClosedCircleIsCutIntoSpansThatStayOnIt) {
  std::vector<std::pair<double, double>> at;
  for (int k = 0; k < 72; ++k) at.emplace_back(100 + 50 * std::cos(k * M_PI / 36), 100 + 50 * std::sin(k * M_PI / 36));
  std::vector<QuickCurveSample> s = samples_of(at);
  shape* curve = fit_quick_curve(c, s, 72, true);
  ASSERT_NE(curve, nullptr);
  EXPECT_FALSE(curve->flags & SHAPE_OPEN);
  EXPECT_GE(curve->point_count, 4);
  for (int i = 0; i < curve->point_count; ++i) {
    const double r = std::hypot(pt(curve, i).anchor[0] / 65536.0 - 100, pt(curve, i).anchor[1] / 65536.0 - 100);
    EXPECT_NEAR(r, 50, 0.01) << i;
  }
  EXPECT_GE(curve->bounds.left, 48);
  EXPECT_LE(curve->bounds.right, 152);
}

// A curve starting near the selected last point of an open contour continues it; one ending near
// that contour's first point closes it. Without a target it stays a layer of its own, its last
// point selected, painted by the open-path bits.
TEST_F(QuickCurves, ACurveJoinsTheSelectedEndOrStaysALayerOfItsOwn) {
  shape* path = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10)}), true);
  ASSERT_NE(path, nullptr);
  std::vector<QuickCurveSample> s = samples_of({{51, 11}, {50, 50}, {11, 11}});
  shape* curve = fit_quick_curve(c, s, 3, false);
  ASSERT_NE(curve, nullptr);
  shape* result = commit_quick_curve(curve, path, 0, LongPoint{50 * kOne, 10 * kOne});
  EXPECT_EQ(result, path);
  EXPECT_FALSE(path->flags & SHAPE_OPEN);  // the curve ended near the first point
  EXPECT_EQ(pt(path, 1).anchor[0], 51 * kOne);

  std::vector<QuickCurveSample> alone_samples = samples_of({{100, 100}, {150, 120}});
  shape* alone = fit_quick_curve(c, alone_samples, 2, false);
  ASSERT_EQ(commit_quick_curve(alone, path, 0, LongPoint{10 * kOne, 10 * kOne}), alone);  // too far: not joined
  EXPECT_TRUE(pt(alone, alone->point_count - 1).point_flags & POINT_SELECTED);
  EXPECT_TRUE(alone->flags & SHAPE_STROKE);
  EXPECT_FALSE(alone->flags & SHAPE_FILL);
}

// A quick curve is a free shape named with the document's next shape number.
TEST_F(QuickCurves, ANewCurveIsNamedWithTheDocumentsNextShapeNumber) {
  testkit::ProgramAlerts program;  // the default shape names
  const int16_t before = c->shape_counter;
  std::vector<QuickCurveSample> s = samples_of({{10, 10}, {60, 40}});
  shape* curve = fit_quick_curve(c, s, 2, false);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->shape_code, kShapeCodeFree);
  EXPECT_EQ(c->shape_counter, before + 1);
  EXPECT_EQ(curve->name, "Shape " + std::to_string(before + 1));
}

// Closing draws a straight segment back to the first point, paints by the closed bits and
// records one "quick_curve_close" per shape; an item that is no open shape is left alone.
TEST_F(QuickCurves, CloseDrawsTheStraightClosingSegmentAndRecordsOncePerShape) {
  set_curve_paint_flags(0x2 | 0x4);
  shape* path = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50)}), true);
  recording.bytes.clear();
  close_open_shape(path);
  EXPECT_FALSE(path->flags & SHAPE_OPEN);
  EXPECT_EQ(pt(path, 2).out_control[0], pt(path, 2).anchor[0]);
  EXPECT_EQ(pt(path, 2).in_control_next[0], 10 * kOne);
  EXPECT_EQ(pt(path, 2).point_flags & kSegmentKindMask, kSegmentLeaves);
  EXPECT_TRUE(path->flags & SHAPE_FILL);
  EXPECT_EQ(recording.bytes.size(), 8u);
  close_open_shape(path);
  close_open_shape(nullptr);
  EXPECT_EQ(recording.bytes.size(), 8u);
}

// The pen's menu item "Close" closes every selected open shape.
TEST_F(QuickCurves, TheShapeMenusCloseItemClosesTheSelectedOpenShapes) {
  shape* path = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50)}), true);
  path->selected = 1;
  c->set_current_layer(path);
  auto menu = ListContextMenuHolder::CreateToolMenu(Vantyr::Brisal::Tools::kPenTool);
  ASSERT_NE(menu, nullptr);
  recording.bytes.clear();
  menu->RunItem(Vantyr::Brisal::Tools::DocMousePoint{}, 2);
  EXPECT_FALSE(path->flags & SHAPE_OPEN);
  EXPECT_EQ(recording.bytes.size(), 8u);
}

// A size-0 record parses without data lines and prints its size alone; 65 bytes print as 128
// hex digits and then 2; the recorded curve plays back as an equal new shape.
TEST_F(QuickCurves, TheCurveDataRecordPrintsAndPlaysBack) {
  ScriptSession empty;
  ASSERT_TRUE(compile_script_string("quick_curve_data size 0\n", &empty)) << script_error_code;
  EXPECT_EQ(empty.bytes.size(), 12u);
  std::string text;
  ASSERT_TRUE(print_session(&empty, &text));
  EXPECT_EQ(text, "quick_curve_data size 0\n");
  std::string line = "quick_curve_data size 65\n  hex_data  ";
  for (int i = 0; i < 64; ++i) line += "AB";
  line += "\n  hex_data  CD\n";
  ScriptSession bytes;
  ASSERT_TRUE(compile_script_string(line, &bytes)) << script_error_code;
  EXPECT_EQ(bytes.bytes.size(), 12u + 66u);  // an odd count is padded to an even record
  std::string printed;
  ASSERT_TRUE(print_session(&bytes, &printed));
  EXPECT_EQ(printed, line);

  std::vector<QuickCurveSample> s = samples_of({{10, 10}, {40, 20}, {70, 10}});
  shape* curve = fit_quick_curve(c, s, 3, false);
  ASSERT_NE(commit_quick_curve(curve, nullptr, 0, LongPoint{}), nullptr);
  recording.bytes.clear();
  record_quick_curve_data(curve);
  ASSERT_GT(recording.bytes.size(), 12u);
  std::string recorded;
  ASSERT_TRUE(print_session(&recording, &recorded));
  ScriptSession again;
  ASSERT_TRUE(compile_script_string(recorded, &again)) << script_error_code;
  EXPECT_EQ(again.bytes, recording.bytes);
}

// Stepping moves the single selected point and does not wrap.
TEST_F(QuickCurves, TheSelectedPointStepsAlongItsContourWithoutWrapping) {
  shape* path = add_shape_to_canvas(c, straight_path({corner(10, 10), corner(50, 10), corner(50, 50)}), false);
  shape_points(*path)[0].point_flags |= POINT_SELECTED;
  auto selected = [&] {
    for (int i = 0; i < path->point_count; ++i)
      if (pt(path, i).point_flags & POINT_SELECTED) return i;
    return -1;
  };
  select_preceding_point();
  EXPECT_EQ(selected(), 0);
  select_following_point();
  EXPECT_EQ(selected(), 1);
  select_last_point();
  EXPECT_EQ(selected(), 2);
  select_following_point();
  EXPECT_EQ(selected(), 2);
  select_first_point();
  EXPECT_EQ(selected(), 0);
}

}  // namespace
