// A freehand capture drawn with the pen and with the mouse: packets that barely moved are passed
// over, each middle packet is averaged with its neighbours unless it lies 5 pixels or more off
// their line, its pressure always, and the path begins with the second packet.
#include <gtest/gtest.h>

#include <vector>

#include "effects/paths/quick_curve_capture.h"
#include "input_script.h"
#include "port_pixels.h"
#include "selection/frisket.h"
#include "shapes/lasso_path.h"
#include "tbx_region.h"
#include "tool_fixture.h"
#include "view/ruler_commands.h"
#include "view/rulers.h"

namespace {

using plat::test::PenPoint;

constexpr double kPixel = 1.0 / 65536;

struct Expected {
  double h, v;
  double pressure;  // 0..1
};

class QuickCurvePen : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Linear pressure, so that the pen's raw pressure is what the path carries.
    pressure_curve() = PressureCurve{0x10000, 0x10000};
  }
  void TearDown() override {
    cancel_quick_curve_capture(nullptr);
    pressure_curve() = PressureCurve{};
    mouse_defaults() = MouseDefaults{};
    ToolTest::TearDown();
  }

  // The press at the first point, then the capture until the pen or the button comes up.
  void capture(int32_t h, int32_t v, bool polygon = false) {
    DocMousePoint press = at(h, v);
    begin_quick_curve(press);
    track_quick_curve(press, polygon);
  }

  static void expect_path(const std::vector<Expected>& want, double pressure_tolerance) {
    const QuickCurveCapture& q = quick_curve_capture();
    ASSERT_NE(q.frisket, nullptr);
    ASSERT_EQ(q.count, static_cast<int32_t>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(q.frisket->points[i].h / 65536.0, want[i].h, kPixel);
      EXPECT_NEAR(q.frisket->points[i].v / 65536.0, want[i].v, kPixel);
      EXPECT_NEAR(q.values[i] / 65536.0, want[i].pressure, pressure_tolerance);
    }
  }
};

// (60,50) and (70,52) lie within 5 pixels of their neighbours' line and are averaged; (81,50)
// moved one pixel only; (80,50) lies 8 pixels off the line from (70,52) to (90,70) and (90,70)
// 20 off its own: both keep their places. The newest packet waits for the release.
const std::vector<PenPoint> kStroke = {{50, 50, 0.2}, {60, 50, 0.4}, {70, 52, 0.6}, {80, 50, 0.8},
                                       {81, 50, 0.8}, {90, 70, 1.0}, {100, 50, 0.6}};

TEST_F(QuickCurvePen, PenPacketsAreThinnedAndSmoothedWithTheirPressure) {
  queue_pen_stroke(kStroke);
  capture(50, 50);
  expect_path({{50, 50, 0.2},
               {60, 50.5, (0.2 + 0.8 + 0.6) / 4},
               {70, 51, (0.4 + 1.2 + 0.8) / 4},
               {80, 50, (0.6 + 1.6 + 1.0) / 4},
               {90, 70, (0.8 + 2.0 + 0.6) / 4}},
              0.003);
  EXPECT_FALSE(TabletPacketReader::Instance()->tablet_reader_active());

  // The release ends the path with the newest packet, its own pressure, as a corner.
  DocMousePoint release = at(100, 50);
  const QuickCurveCapture& q = quick_curve_capture();
  finish_quick_curve(release, false);
  EXPECT_EQ(q.count, 0);  // the path became a shape and was taken off the view
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_shape);
}

// Sub-pixel packet positions are kept and averaged; a polygon's middle packets keep their places
// but their pressure is still averaged.
TEST_F(QuickCurvePen, SubPixelPositionsAreKeptAndAPolygonAveragesOnlyThePressure) {
  queue_pen_stroke({{50.25, 50.5, 0.2}, {60.25, 50.5, 0.6}, {70.25, 50.5, 0.2}, {80.25, 50.5, 0.6}});
  capture(50, 50, true);
  expect_path({{50.25, 50.5, 0.2}, {60.25, 50.5, (0.2 + 1.2 + 0.2) / 4}, {70.25, 50.5, (0.6 + 0.4 + 0.6) / 4}}, 0.003);
  const QuickCurveCapture& q = quick_curve_capture();
  for (int32_t i = 0; i < q.count; ++i) EXPECT_EQ(q.flags[static_cast<size_t>(i)], 1) << i;
}

// Within 3 ticks of the last packet a move must reach a squared distance of 10 (a polygon's 2);
// once 3 have passed, 2 is enough.
TEST_F(QuickCurvePen, QuickPacketsMustMoveFurther) {
  struct Case {
    int every_ms;
    bool polygon;
    int32_t path_points;
  };
  // Steps of 2 pixels (a squared distance of 4) from (50,50) to (60,50), a packet every 1 or 5
  // ticks: quick, only every second step is far enough from the last packet taken.
  for (const Case c : {Case{1, false, 2}, Case{1, true, 5}, Case{5, false, 5}}) {
    SCOPED_TRACE(c.every_ms);
    SCOPED_TRACE(c.polygon);
    std::vector<PenPoint> steps;
    for (int i = 0; i <= 5; ++i) steps.push_back(PenPoint{50.0 + 2 * i, 50});
    queue_pen_stroke(steps, plat::test::ms(c.every_ms));
    capture(50, 50, c.polygon);
    EXPECT_EQ(quick_curve_capture().count, c.path_points);
    cancel_quick_curve_capture(nullptr);
  }
}

// The path is drawn over the view only, not over its rulers, until the release.
TEST_F(QuickCurvePen, ThePathIsNotDrawnOverTheRulers) {
  toggle_rulers();
  ASSERT_TRUE(rulers_shown(doc));
  desktop.run_until_idle();
  const int ruler_h = tooltest::kW / 2, ruler_v = 5;  // in the top ruler's band
  const int view_h = tooltest::kW / 2, view_v = 40;
  const uint32_t ruler_before = testkit::port_pixel(desktop, window, ruler_h, ruler_v);
  ASSERT_EQ(testkit::port_pixel(desktop, window, view_h, view_v), 0xFFFFFFu);
  std::vector<PenPoint> across;
  for (int v = 60; v >= 0; v -= 4) across.push_back(PenPoint{static_cast<double>(ruler_h), static_cast<double>(v)});
  queue_pen_stroke(across);
  capture(ruler_h, 60);
  EXPECT_EQ(testkit::port_pixel(desktop, window, ruler_h, ruler_v), ruler_before);
  EXPECT_NE(testkit::port_pixel(desktop, window, view_h, view_v), 0xFFFFFFu);  // drawn in the view
  DocMousePoint release = at(ruler_h, 0);
  finish_quick_curve(release, false);
  tbx_set_current_port(&window->port);
  TbxRgnHandle clip = tbx_new_region();
  tbx_get_clip_region(clip);
  ShortRect bounds{};
  tbx_region_bounds(clip, &bounds);
  tbx_free_region(clip);
  EXPECT_EQ(bounds.top, window->port.portRect.top);  // the whole port again
  EXPECT_EQ(bounds.bottom, window->port.portRect.bottom);
  toggle_rulers();
}

// Without a pen on the tablet the mouse's places are the packets, smoothed alike, with the mouse's
// pressure.
TEST_F(QuickCurvePen, AMouseStrokeIsSmoothedAlikeWithTheMousePressure) {
  mouse_defaults().pressure = 0x8000;
  plat::test::InputScript& input = desktop.input();
  input.at(plat::test::ms(0)).move_to({tooltest::kWindowLeft + 50, tooltest::kWindowTop + 50}).press(plat::test::Button::Left);
  desktop.run_input();
  input.at(plat::test::ms(0));
  for (size_t i = 1; i < kStroke.size(); ++i)
    input.after(plat::test::ms(100))
        .move_to({tooltest::kWindowLeft + static_cast<int>(kStroke[i].x), tooltest::kWindowTop + static_cast<int>(kStroke[i].y)});
  input.after(plat::test::ms(100)).release(plat::test::Button::Left);
  capture(50, 50);
  expect_path({{50, 50, 0.5}, {60, 50.5, 0.5}, {70, 51, 0.5}, {80, 50, 0.5}, {90, 70, 0.5}}, 0);
  tbx_flush_events(kTbxEveryEvent, 0);
}

}  // namespace
