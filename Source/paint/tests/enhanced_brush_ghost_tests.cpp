// The enhanced ghost: its geometry from the brush, the pen-state thresholds, the rake layout and
// the layered window it floats in (its pixels only coarsely).
#include <gtest/gtest.h>

#include <cmath>

#include "ghost_fixture.h"
#include "paint/enhanced_brush_ghost.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

using ghosttest::GhostTest;

class EnhancedGhostTest : public GhostTest {
 protected:
  void SetUp() override {
    GhostTest::SetUp();
    brush_ghost_preferences().enhanced = 1;
  }
  // A pixel of the ghost window as last handed over, (0, 0) its top-left corner.
  uint32_t ghost_pixel(const CWinEnhancedBrushGhost& g, int32_t x, int32_t y) {
    desktop.run_until_idle();
    return desktop.window_pixel(g.window, POINT{x, y});
  }
  // The pen's place on the screen, for a point local to the document window.
  POINT screen_of(int32_t x, int32_t y) {
    POINT p{x, y};
    ClientToScreen(area.native, &p);
    return p;
  }
};

TEST_F(EnhancedGhostTest, ShapeAndWindowSizeFollowTheBrush) {
  struct Case {
    const char* what;
    int32_t dab_type;
    uint32_t flags;
    float semi_x, semi_y;
    int32_t side;
  };
  const Case cases[] = {
      {"circle", 0, 0, 12.5f, 12.5f, 96},
      {"flat", 6, 0, 3.0f, 11.5f, 96},
      {"palette knife", 7, 0, 12.5f, 0.5f, 96},
      {"deformable camel hair", 5, kDeformableBristles, 6.0f, 12.5f, 96},
  };
  for (const Case& c : cases) {
    current_brush_variant.dab_type = c.dab_type;
    current_brush_variant.behavior_flags = c.flags;
    current_brush_variant.dm_roundness = 0.5f;
    CWinEnhancedBrushGhost g(&area);
    g.ComputeShape();
    EXPECT_FLOAT_EQ(g.semi_x, c.semi_x) << c.what;
    EXPECT_FLOAT_EQ(g.semi_y, c.semi_y) << c.what;
    int32_t w = 0, h = 0;
    g.ComputeWindowSize(&w, &h);
    EXPECT_EQ(w, c.side) << c.what;
    EXPECT_EQ(h, c.side) << c.what;
  }
  // A large brush: 2 * trunc(2.2 * 52.5) + 16.
  current_brush_variant.dab_type = 0;
  current_brush_variant.behavior_flags = 0;
  current_brush_variant.radius = 50.0f;
  CWinEnhancedBrushGhost big(&area);
  big.ComputeShape();
  int32_t w = 0;
  big.ComputeWindowSize(&w, nullptr);
  EXPECT_EQ(w, 2 * 115 + 16);
}

TEST_F(EnhancedGhostTest, ThinnessSqueezeAndBaseAngleShapeAnOrdinaryDab) {
  current_brush_variant.thinness = 0.5f;
  current_brush_variant.base_angle = static_cast<float>(M_PI / 2);
  CWinEnhancedBrushGhost g(&area);
  g.ComputeShape();
  EXPECT_FLOAT_EQ(g.semi_x, 12.5f);
  EXPECT_FLOAT_EQ(g.semi_y, 6.0f);  // trunc(25 * 0.5) / 2
  EXPECT_NEAR(g.base_rotation, 270.0f, 1e-3);
  // Squeezed: the tilt response moves each axis from its maximum towards its minimum.
  current_brush_variant.min_x_squeeze = 0.3f;
  current_brush_variant.min_y_squeeze = 0.5f;
  // A transition over the whole range of tilt: the response follows the tilt.
  current_brush_variant.transition_start = 0.0f;
  current_brush_variant.transition_finish = 1.571f;
  g.tilt = 45.0f;
  g.ComputeShape();
  EXPECT_FLOAT_EQ(g.semi_x, 8.0f);  // trunc(25 * 0.65) / 2
  EXPECT_FLOAT_EQ(g.semi_y, 9.0f);  // trunc(25 * 0.75) / 2
}

TEST_F(EnhancedGhostTest, TheWindowFloatsCentredOnThePenWithATransparentCentreAndARing) {
  CBrushGhost* ghost = edit_area->GetBrushGhost();
  auto* g = dynamic_cast<CWinEnhancedBrushGhost*>(ghost);
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->MoveTo(120, 90, false));
  ASSERT_NE(g->window, nullptr);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(g->window, GWL_EXSTYLE)), kGhostWindowExStyle);
  RECT r;
  ASSERT_TRUE(GetWindowRect(g->window, &r));
  const POINT pen = screen_of(120, 90);
  EXPECT_EQ(r.right - r.left, 96);
  EXPECT_EQ(r.bottom - r.top, 96);
  EXPECT_EQ(r.left, pen.x - 48);
  EXPECT_EQ(r.top, pen.y - 48);
  EXPECT_EQ(ghost_pixel(*g, 48, 48) >> 24, 0u);
  EXPECT_EQ(ghost_pixel(*g, 2, 2) >> 24, 0u);
  int ring = 0;
  for (int a = 0; a < 360; a += 45) {
    const double t = a * M_PI / 180;
    const int x = 48 + static_cast<int>(std::lround(12.5 * std::cos(t)));
    const int y = 48 + static_cast<int>(std::lround(12.5 * std::sin(t)));
    ring += (ghost_pixel(*g, x, y) >> 24) > 0x40;
  }
  EXPECT_EQ(ring, 8);
  // Moving only moves the window; erasing hides it but keeps it for the next move.
  ASSERT_TRUE(g->MoveTo(140, 90, false));
  GetWindowRect(g->window, &r);
  EXPECT_EQ(r.left, pen.x + 20 - 48);
  EXPECT_TRUE(IsWindowVisible(g->window));
  HWND old = g->window;
  g->Erase();
  EXPECT_FALSE(g->IsShown());
  EXPECT_FALSE(IsWindowVisible(g->window));
  // Back to the very place it was erased at: it must come back, not count as already there.
  ASSERT_TRUE(g->MoveTo(140, 90, false));
  EXPECT_EQ(g->window, old);
  EXPECT_TRUE(IsWindowVisible(g->window));
  // A hiding move takes the window off the screen too.
  ASSERT_TRUE(g->MoveTo(150, 90, true));
  EXPECT_FALSE(g->IsShown());
  EXPECT_FALSE(IsWindowVisible(g->window));
  g->Invalidate();
  EXPECT_EQ(g->window, nullptr);
  EXPECT_FALSE(IsWindow(old));
  ASSERT_TRUE(g->MoveTo(140, 90, false));
  EXPECT_NE(g->window, nullptr);
}

TEST_F(EnhancedGhostTest, PenChangesBelowTheirThresholdsAreIgnored) {
  CWinEnhancedBrushGhost g(&area);
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  PenStateRecord pen;
  pen.bearing = 1.0f;  // a full turn: 0 degrees
  g.SetPenState(pen);
  EXPECT_FLOAT_EQ(g.bearing, 0.0f);
  pen.bearing = 1.0f - 3.0f / 360;
  g.SetPenState(pen);
  EXPECT_FLOAT_EQ(g.bearing, 0.0f);
  pen.bearing = 1.0f - 5.0f / 360;
  g.SetPenState(pen);
  EXPECT_NEAR(g.bearing, 5.0f, 1e-3);
  pen.tilt = 1.5f / 90;
  g.SetPenState(pen);
  EXPECT_FLOAT_EQ(g.tilt, 0.0f);
  pen.tilt = 3.0f / 90;
  g.SetPenState(pen);
  EXPECT_NEAR(g.tilt, 3.0f, 1e-4);
  pen.rotation = 1.0f - 4.5f / 360;
  pen.wheel = 1.5f;
  g.SetPenState(pen);
  EXPECT_NEAR(g.rotation, 4.5f, 1e-3);
  EXPECT_FLOAT_EQ(g.wheel, 0.0f);
}

TEST_F(EnhancedGhostTest, ASqueezedDabReshapesAsThePenTilts) {
  current_brush_variant.min_x_squeeze = 0.3f;
  current_brush_variant.transition_start = 0.0f;
  current_brush_variant.transition_finish = 1.571f;
  CWinEnhancedBrushGhost g(&area);
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  EXPECT_FLOAT_EQ(g.semi_x, 12.5f);  // upright: the widest
  PenStateRecord pen;
  pen.bearing = pen.rotation = 1.0f;
  pen.tilt = 1.0f;  // lying flat: squeezed to the minimum
  g.SetPenState(pen);
  EXPECT_FLOAT_EQ(g.semi_x, 3.5f);  // trunc(25 * 0.3) / 2
  EXPECT_FLOAT_EQ(g.semi_y, 12.5f);
}

TEST_F(EnhancedGhostTest, TheTiltBarPointsAlongTheBearingAndGrowsWithTheTilt) {
  CWinEnhancedBrushGhost g(&area);
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  EXPECT_EQ(ghost_pixel(g, 48 + 30, 48) >> 24, 0u);  // upright: no bar
  PenStateRecord pen;
  pen.tilt = 65.0f / 90;  // the bar is as long as the extent, 40 pixels
  pen.bearing = 1.0f;
  g.SetPenState(pen);
  EXPECT_GT(ghost_pixel(g, 48 + 30, 48) >> 24, 0x80u);
  EXPECT_EQ(ghost_pixel(g, 48 + 42, 48) >> 24, 0u);
  EXPECT_EQ(ghost_pixel(g, 48 - 30, 48) >> 24, 0u);
  pen.bearing = 0.75f;  // 90 degrees: the bar turns to point down
  g.SetPenState(pen);
  EXPECT_EQ(ghost_pixel(g, 48 + 30, 48) >> 24, 0u);
  EXPECT_GT(ghost_pixel(g, 48, 48 + 30) >> 24, 0x80u);
}

TEST_F(EnhancedGhostTest, RotationOfTheShapeByDabType) {
  CWinEnhancedBrushGhost g(&area);
  g.rotation = 100.0f;
  g.bearing = 30.0f;
  g.base_rotation = 300.0f;
  EXPECT_FLOAT_EQ(g.ghost_rotation_degrees(), 40.0f);
  EXPECT_TRUE(g.is_drawable_angle(40.0f));
  EXPECT_FALSE(g.is_drawable_angle(0.0f));
  current_brush_variant.dab_type = 6;
  current_brush_variant.angle_animator = kAngleAnimatorBearing;
  EXPECT_FLOAT_EQ(g.ghost_rotation_degrees(), 30.0f);
  current_brush_variant.angle_animator = kAngleAnimatorRotation;
  EXPECT_FLOAT_EQ(g.ghost_rotation_degrees(), 100.0f);
  current_brush_variant.angle_animator = 0;
  EXPECT_FLOAT_EQ(g.ghost_rotation_degrees(), 0.0f);
  current_brush_variant.dab_type = 7;
  EXPECT_FALSE(g.is_drawable_angle(40.0f));
}

TEST_F(EnhancedGhostTest, RakeBristlesLieAcrossTheStrokeAndBoundTheCapsule) {
  current_brush_variant.stroke_type = kRakeStrokeType;
  current_brush_variant.njitter = 5;
  current_brush_variant.contact_angle = 1.0f;
  current_brush_variant.bristle_scale = 1.0f;
  current_brush_variant.pressure_radius = 0;
  brush_host_globals.stroke_direction = 102944;  // a quarter turn
  CWinEnhancedBrushGhost g(&area);
  g.layout_rake_bristles(current_brush_variant);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(g.bristles[i].y, 0.0f, 0.05f) << i;
  for (int i = 1; i < 5; ++i) EXPECT_GT(g.bristles[i - 1].x, g.bristles[i].x) << i;
  EXPECT_NEAR(g.bristles[0].x, 10.0f, 0.05f);  // reach: bristle scale x radius x 1 radian
  EXPECT_EQ(g.rake_min_index, 4);
  EXPECT_EQ(g.rake_max_index, 0);
  EXPECT_FALSE(g.is_drawable_angle(40.0f));
  g.ComputeShape();
  int32_t w = 0;
  g.ComputeWindowSize(&w, nullptr);
  EXPECT_EQ(w, 96);  // (10 + 12.5) x 1 stays under the extent of 40
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  EXPECT_EQ(ghost_pixel(g, 48, 48) >> 24, 0u);
  int rim = 0;
  for (int x = 0; x < 96; ++x) rim += (ghost_pixel(g, x, 48) >> 24) > 0x40;
  EXPECT_GE(rim, 2);
  brush_host_globals.stroke_direction = 0;
}

TEST_F(EnhancedGhostTest, TheBeadMarksTheBarrelRotationExceptOnARake) {
  CWinEnhancedBrushGhost g(&area);
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  // The bead is centred on the ellipse's end, 12.5 pixels out, and 8 pixels across.
  EXPECT_EQ(ghost_pixel(g, 48 + 16, 48) >> 24, 0u);
  EXPECT_EQ(ghost_pixel(g, 48, 48 - 16) >> 24, 0u);
  PenStateRecord pen;
  pen.bearing = 1.0f;
  pen.rotation = 0.75f;  // 90 degrees: the whole shape turns, the bead with it
  g.SetPenState(pen);
  EXPECT_GT(ghost_pixel(g, 48 + 16, 48) >> 24, 0x40u);
  EXPECT_EQ(ghost_pixel(g, 48, 48 - 16) >> 24, 0u);

  current_brush_variant.stroke_type = kRakeStrokeType;
  current_brush_variant.njitter = 2;
  current_brush_variant.contact_angle = 1.0f;
  current_brush_variant.bristle_scale = 1.0f;
  brush_host_globals.stroke_direction = 102944;
  g.Invalidate();
  ASSERT_TRUE(g.MoveTo(121, 90, false));
  // Two bristles: one ellipse, on the first bristle (10 pixels to the right), and no bead.
  EXPECT_NEAR(g.bristles[0].x, 10.0f, 0.05f);
  EXPECT_EQ(ghost_pixel(g, 48 + 10, 48) >> 24, 0u);
  EXPECT_GT(ghost_pixel(g, 48 + 10 + 12, 48) >> 24, 0x40u);
  EXPECT_GT(ghost_pixel(g, 48 + 10 - 12, 48) >> 24, 0x40u);
  EXPECT_EQ(ghost_pixel(g, 48 - 12, 48) >> 24, 0u);
  brush_host_globals.stroke_direction = 0;
}

TEST_F(EnhancedGhostTest, EngineFeedbackPlacesADeformableBristleGhost) {
  current_brush_variant.dab_type = 5;
  current_brush_variant.behavior_flags = kDeformableBristles;
  ghost_engine_feedback(7, 3, 1, 2, 3, 4);
  auto* g = dynamic_cast<CWinEnhancedBrushGhost*>(edit_area->GetBrushGhost());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->engine_offset_h, 7);
  EXPECT_EQ(g->engine_offset_v, 3);
  ASSERT_TRUE(g->MoveTo(120, 90, false));
  RECT r;
  GetWindowRect(g->window, &r);
  const POINT pen = screen_of(120 + 7, 90 - 3);
  EXPECT_EQ(r.left, pen.x - (r.right - r.left) / 2);
  EXPECT_EQ(r.top, pen.y - (r.bottom - r.top) / 2);
}

TEST_F(EnhancedGhostTest, APaletteKnifeGhostPutsThePenAtTheKnifesEnd) {
  current_brush_variant.dab_type = 7;
  CWinEnhancedBrushGhost g(&area);
  ASSERT_TRUE(g.MoveTo(120, 90, false));
  RECT r;
  GetWindowRect(g.window, &r);
  EXPECT_EQ(r.left, screen_of(107, 90).x - 48);  // trunc(120 - 12.5)
}

TEST(PenStateFromHover, TheWheelCountsOnlyForAirbrushes) {
  PenStateRecord airbrush = pen_state_from_hover(0x8000, 0x4000, 0x10000, 0x2000, 9);
  EXPECT_FLOAT_EQ(airbrush.tilt, 0.5f);
  EXPECT_FLOAT_EQ(airbrush.bearing, 0.25f);
  EXPECT_FLOAT_EQ(airbrush.rotation, 1.0f);
  EXPECT_FLOAT_EQ(airbrush.wheel, 0.125f);
  EXPECT_FLOAT_EQ(pen_state_from_hover(0, 0, 0, 0x2000, 0).wheel, 0.0f);
}

}  // namespace
