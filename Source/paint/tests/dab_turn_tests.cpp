// Which way a turned dab lies: the painted dab, both ghosts and the preview's dab and squeeze
// views must all show a positive brush angle turned anticlockwise on the screen, and a dab that
// follows the stroke must lie along it. Each shape's long axis is measured from its pixels'
// second moments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "brush_parameters.h"
#include "dabworks.h"
#include "ghost_fixture.h"
#include "paint/brush_ghost.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint_fixture.h"
#include "palettes/small_pixmap.h"
#include "win32_user.h"

namespace {

using ghosttest::GhostTest;

// The long axis of weighted pixels, in degrees anticlockwise on the screen from the right, 0 to 180.
class Axis {
 public:
  void add(double x, double y, double w) {
    if (w <= 0) return;
    sw_ += w;
    sx_ += w * x;
    sy_ += w * y;
    sxx_ += w * x * x;
    syy_ += w * y * y;
    sxy_ += w * x * y;
  }
  double weight() const { return sw_; }
  double degrees() const {
    const double mx = sx_ / sw_, my = sy_ / sw_;
    const double cxx = sxx_ / sw_ - mx * mx, cyy = syy_ / sw_ - my * my, cxy = sxy_ / sw_ - mx * my;
    // y grows downwards in every picture measured here: turning it up makes the angle anticlockwise.
    double a = -0.5 * std::atan2(2.0 * cxy, cxx - cyy) * 180.0 / M_PI;
    while (a < 0) a += 180.0;
    while (a >= 180.0) a -= 180.0;
    return a;
  }

 private:
  double sw_ = 0, sx_ = 0, sy_ = 0, sxx_ = 0, syy_ = 0, sxy_ = 0;
};

// How far apart two axes lie, in degrees (0 to 90).
double axis_gap(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 180.0);
  return std::min(d, 180.0 - d);
}

// The darkness (255 minus the blue byte) of a picture in host buffer order.
Axis darkness_axis(const uint32_t* px, int32_t w, int32_t h) {
  Axis axis;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) axis.add(x, y, 255.0 - (px[static_cast<size_t>(y) * w + x] & 0xFF));
  return axis;
}

constexpr float kRadius = 12.0f;
constexpr int16_t kCanvasW = 320, kCanvasH = 320;

class DabTurnTest : public GhostTest {
 protected:
  void SetUp() override {
    GhostTest::SetUp();
    ASSERT_TRUE(tiles_.start("dab_turn"));
    painttest::start_painting();
    BrushVariantRecord b = painttest::circular_brush(kRadius);
    b.thinness = 0.3f;
    b.min_x_squeeze = b.min_y_squeeze = b.max_x_squeeze = b.max_y_squeeze = 1.0f;
    b.behavior_flags = 0;
    b.stroke_type = 0;
    b.jitter = 0.0f;
    // Two diameters apart, so that every dab of a stroke can be measured on its own.
    b.advance = 2.0f;
    b.min_advance = 2.0f;
    current_brush_variant = b;
    brush_host_globals.painting_colour[0] = 0;
    canvas_ = painttest::new_canvas(kCanvasW, kCanvasH, 0x00FFFFFF);
    current_canvas = canvas_;
  }
  void TearDown() override {
    painttest::end_painting();
    current_canvas = nullptr;
    delete canvas_;
    tiles_.stop();
    GhostTest::TearDown();
  }

  void clear_canvas() {
    const std::vector<uint32_t> white(kCanvasW, 0x00FFFFFF);
    for (int16_t y = 0; y < kCanvasH; ++y) canvas_->current_pixels()->pb_put(y, 0, kCanvasW, white.data());
  }

  // The painted pixels in groups that touch, each group's axis; the group that holds `skip`
  // (the stroke's first dab, laid before the stroke has a direction) is left out.
  std::vector<Axis> painted_dabs(int32_t skip_x = -1, int32_t skip_y = -1) {
    const std::vector<uint32_t> px = painttest::pixels(canvas_);
    std::vector<int32_t> group(px.size(), -1);
    std::vector<Axis> out;
    auto dark = [&](size_t i) { return 255 - static_cast<int32_t>(px[i] & 0xFF); };
    for (size_t start = 0; start < px.size(); ++start) {
      if (group[start] >= 0 || dark(start) == 0) continue;
      Axis axis;
      bool skipped = false;
      std::vector<size_t> todo{start};
      group[start] = static_cast<int32_t>(out.size());
      while (!todo.empty()) {
        const size_t i = todo.back();
        todo.pop_back();
        const int32_t x = static_cast<int32_t>(i % kCanvasW), y = static_cast<int32_t>(i / kCanvasW);
        axis.add(x, y, dark(i));
        skipped |= x == skip_x && y == skip_y;
        const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= kCanvasW || ny[k] >= kCanvasH) continue;
          const size_t j = static_cast<size_t>(ny[k]) * kCanvasW + nx[k];
          if (group[j] >= 0 || dark(j) == 0) continue;
          group[j] = group[start];
          todo.push_back(j);
        }
      }
      if (!skipped) out.push_back(axis);
    }
    return out;
  }

  // The enhanced ghost's outline, from the alpha of its window.
  Axis enhanced_ghost_axis() {
    brush_ghost_preferences().enhanced = 1;
    auto* g = dynamic_cast<CWinEnhancedBrushGhost*>(edit_area->GetBrushGhost());
    Axis axis;
    if (!g || !g->MoveTo(150, 100, false)) return axis;
    desktop.run_until_idle();
    RECT r;
    GetWindowRect(g->window, &r);
    for (int32_t y = 0; y < r.bottom - r.top; ++y)
      for (int32_t x = 0; x < r.right - r.left; ++x) axis.add(x, y, desktop.window_pixel(g->window, POINT{x, y}) >> 24);
    // Hidden and let go, so that the next brush builds a window of its own.
    g->Erase();
    g->Invalidate();
    return axis;
  }

  // The plain ghost's ring, drawn from the rendered dab.
  Axis plain_ghost_axis() {
    CWinBrushGhost ghost(&area);
    Axis axis;
    if (!ghost.RebuildImage()) return axis;
    const int32_t w = small_pixmap_columns(ghost.image), h = small_pixmap_rows(ghost.image);
    const uint32_t* px = small_pixmap_pixels(ghost.image);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) axis.add(x, y, px[static_cast<size_t>(y) * w + x] == 0xFFFFFFFFu ? 1.0 : 0.0);
    return axis;
  }

  // The preview's dab view and its squeeze view of the current brush.
  static Axis dab_view_axis() {
    std::vector<uint32_t> px(64 * 64, 0x00FFFFFF);
    display_brush_dab(nullptr, static_cast<int32_t>(kRadius * 65536),
                      static_cast<int32_t>(std::trunc(current_brush_variant.base_angle * 65536.0 + 0.5)), px.data(), 64, 64,
                      64 * 4);
    return darkness_axis(px.data(), 64, 64);
  }
  static Axis squeeze_view_axis() {
    std::vector<uint32_t> px(64 * 64, 0x00FFFFFF);
    display_brush_squeeze(px.data(), 64, 64, 64 * 4, 0x10000);
    return darkness_axis(px.data(), 64, 64);
  }

  canvas* canvas_ = nullptr;
  painttest::TileEngineRun tiles_;
};

TEST_F(DabTurnTest, APositiveAngleTurnsEveryViewOfTheDabAnticlockwise) {
  for (const double degrees : {0.0, 45.0, 90.0, 135.0}) {
    SCOPED_TRACE(degrees);
    current_brush_variant.base_angle = static_cast<float>(degrees * M_PI / 180.0);
    painttest::paint_stroke(160.0, 160.0, 160.0, 160.0, 1);
    const std::vector<Axis> painted = painted_dabs();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_LT(axis_gap(painted[0].degrees(), degrees), 2.0) << painted[0].degrees();
    const Axis enhanced = enhanced_ghost_axis(), plain = plain_ghost_axis();
    const Axis dab = dab_view_axis(), squeeze = squeeze_view_axis();
    ASSERT_GT(enhanced.weight(), 0);
    ASSERT_GT(plain.weight(), 0);
    EXPECT_LT(axis_gap(enhanced.degrees(), degrees), 2.0) << enhanced.degrees();
    EXPECT_LT(axis_gap(plain.degrees(), degrees), 4.0) << plain.degrees();
    EXPECT_LT(axis_gap(dab.degrees(), degrees), 2.0) << dab.degrees();
    EXPECT_LT(axis_gap(squeeze.degrees(), degrees), 2.0) << squeeze.degrees();
    clear_canvas();
  }
}

TEST_F(DabTurnTest, ADabThatFollowsTheStrokeLiesAlongItTurnedByTheBrushAngle) {
  struct Case {
    double dx, dy;       // the stroke's way on the screen, y down
    double brush;        // the brush's own angle, degrees
    double expected;     // the dabs' long axis, degrees anticlockwise
  };
  const Case cases[] = {
      {1, 0, 0, 0},       {1, -1, 0, 45},      // right; up and to the right
      {1, 0, 30, 30},     {1, -1, 30, 75},     // the brush angle turns the dab from the stroke
      {0, -1, 30, 120},   {1, 1, 30, 165},     // up; down and to the right
  };
  current_brush_variant.angle_animator = brush::kExprDirection;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " at " << c.brush);
    current_brush_variant.base_angle = static_cast<float>(c.brush * M_PI / 180.0);
    const double length = 130.0 / std::hypot(c.dx, c.dy);
    const double x0 = 160.0 - c.dx * length / 2, y0 = 160.0 - c.dy * length / 2;
    painttest::paint_stroke(x0, y0, x0 + c.dx * length, y0 + c.dy * length, 13);
    const std::vector<Axis> dabs = painted_dabs(static_cast<int32_t>(x0), static_cast<int32_t>(y0));
    ASSERT_GE(dabs.size(), 2u);
    for (const Axis& d : dabs) EXPECT_LT(axis_gap(d.degrees(), c.expected), 2.0) << d.degrees();
    clear_canvas();
  }
}

}  // namespace
