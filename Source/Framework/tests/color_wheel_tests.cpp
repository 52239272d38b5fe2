// The colour wheel: its triangle geometry, the hue and the saturation and lightness of points,
// picks by pointer written into the bound colour, the clamp onto the triangle, and its pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "color/float_hls.h"
#include "color/numeric_rounding.h"
#include "control_fixture.h"
#include "Framework/DataSource.h"
#include "Framework/Win/ColorWheel.h"

namespace fwtest {
namespace {

using plat::test::ms;

class ColorWheels : public WinControlTest {
 protected:
  Win::ColorWheel* wheel(const char* source) {
    auto* made = make<Win::ColorWheel>("colorwheel", {{"data-source", source}, {"x", "10"}, {"y", "10"}});
    made->RenderRing(100, made->thickness, made->alphaWidth, true);
    made->SetWheelSize(100, made->thickness);
    return made;
  }
};

TEST(FloatHls, HueZeroIsBlueAThirdRedTwoThirdsGreen) {
  // Full saturation at lightness 128: m2 a little above 1 is held at 1, m1 a little above 0.
  EXPECT_EQ(hls_to_rgb_packed_float(0x00FF8000) & 0xFFFFFF, 0x0101FFu);  // blue
  EXPECT_EQ(hls_to_rgb_packed_float(0x55FF8000) & 0xFFFFFF, 0xFF0103u);  // hue 85: red
  EXPECT_EQ(hls_to_rgb_packed_float(0xABFF8000) & 0xFFFFFF, 0x01FF03u);  // hue 171: green
  EXPECT_EQ(hls_to_rgb_packed_float(0x80FF8000) & 0xFFFFFF, 0xFFFF01u);  // half a turn: yellow
  EXPECT_EQ(hls_to_rgb_packed_float(0x0000FF00) & 0xFFFFFF, 0xFFFFFFu);  // lightness 1: white
  EXPECT_EQ(hls_to_rgb_packed_float(0x00000000) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(hls_to_rgb_packed_float(0x12345607) >> 24, 0x07u);  // the low byte carried up
}

TEST(FloatHls, RoundingSendsSmallHalvesAwayFromZeroAndLargeOnesToEven) {
  for (const auto& [x, expected] : {std::pair{0.5f, 1}, {-0.5f, -1}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4},
                                    {40000.0f, -25536}, {254.49f, 254}})
    EXPECT_EQ(round_to_short(x), expected) << x;
}

TEST_F(ColorWheels, TheTriangleAndTheRingFollowTheWheelsSize) {
  DataSource<unsigned long> colour("wheel-tests-geometry", 0ul, false);
  Win::ColorWheel* w = wheel("wheel-tests-geometry");
  EXPECT_EQ(w->width, 100);
  EXPECT_DOUBLE_EQ(w->triangleRadius, 50 - 4 - 20);
  EXPECT_FLOAT_EQ(w->triangle[1].x, 76.0f);
  EXPECT_FLOAT_EQ(w->triangle[1].y, 50.0f);
  EXPECT_FLOAT_EQ(w->triangle[0].x, w->triangle[2].x);  // the left edge is upright
  EXPECT_DOUBLE_EQ(w->outerRadius, 48);
  EXPECT_DOUBLE_EQ(w->innerRadius, 28);
  EXPECT_EQ(w->centreX, 50);
  // Hue 0 straight below the centre, growing clockwise on the screen.
  EXPECT_EQ(w->HueAt(50, 90), 0u);
  EXPECT_EQ(w->HueAt(10, 50), 64u);
  EXPECT_EQ(w->HueAt(50, 10), 128u);
  EXPECT_EQ(w->HueAt(90, 50), 191u);
  uint32_t s = 0;
  uint32_t l = 0;
  w->SaturationLightnessAt(w->triangle[2].x, w->triangle[2].y, s, l);
  EXPECT_EQ(l, 255u);
  EXPECT_EQ(s, 0u);
  w->SaturationLightnessAt(w->triangle[1].x - 0.01, 50, s, l);
  EXPECT_EQ(s, 255u);
}

TEST_F(ColorWheels, PressesPickTheHueOnTheRingAndSaturationAndLightnessInTheTriangle) {
  DataSource<unsigned long> colour("wheel-tests-pick", 0x40C08000ul, false);
  Win::ColorWheel* w = wheel("wheel-tests-pick");
  EXPECT_EQ(w->color, 0x40C08000u);
  EXPECT_TRUE(w->Press(50, 88));  // on the ring below the centre: hue 0, S and L kept
  EXPECT_EQ(colour.GetValue(), 0x00C08000ul);
  EXPECT_TRUE(w->Drag(95, 95));  // far outside: the hue still follows
  EXPECT_EQ(colour.GetValue() >> 24, static_cast<unsigned long>(w->HueAt(95, 95)));
  EXPECT_TRUE(w->EndTracking());
  EXPECT_FALSE(w->Drag(50, 88));
  const auto top = w->triangle[2];
  EXPECT_TRUE(w->Press(static_cast<int32_t>(top.x) + 1, static_cast<int32_t>(top.y) + 4));
  EXPECT_TRUE(w->draggingTriangle);
  EXPECT_EQ(colour.GetValue() >> 24, w->HueAt(95, 95));  // the hue kept
  w->Drag(0, 0);  // outside: clamped onto the triangle
  EXPECT_TRUE(w->InTriangle(w->triangle[2].x, w->triangle[2].y));
  EXPECT_FALSE(w->Press(50, 99));  // beyond the ring
  EXPECT_FALSE(w->Press(50, 75));  // between the ring and the triangle
  EXPECT_FALSE(w->tracking);
}

TEST_F(ColorWheels, TheClampPutsPointsBeyondTheCornerOnItAndKeepsInsidePoints) {
  DataSource<unsigned long> colour("wheel-tests-clamp", 0ul, false);
  Win::ColorWheel* w = wheel("wheel-tests-clamp");
  float x = 200;
  float y = 50;
  w->ClampToTriangle(x, y, w->triangle[0], w->triangle[1], w->triangle[2]);
  EXPECT_FLOAT_EQ(x, w->triangle[1].x);
  EXPECT_FLOAT_EQ(y, w->triangle[1].y);
  x = 40;
  y = 50;
  w->ClampToTriangle(x, y, w->triangle[0], w->triangle[1], w->triangle[2]);
  EXPECT_FLOAT_EQ(x, 40);
  EXPECT_FLOAT_EQ(y, 50);
}

TEST_F(ColorWheels, TheRingIsDrawnInItsHuesAndADragByMouseWritesTheColour) {
  DataSource<unsigned long> colour("wheel-tests-mouse", 0x0000FF00ul, false);
  Win::ColorWheel* w = wheel("wheel-tests-mouse");
  desktop.run_until_idle();
  // Below the centre the ring is blue (hue 0, full saturation, middle lightness).
  const uint32_t below = desktop.window_pixel(w->GetHandle(), {50, 88}) & 0xFFFFFF;
  EXPECT_GT(below & 0xFF, 0xE0u);
  EXPECT_LT((below >> 8) & 0xFF, 0x30u);
  const auto c = static_cast<int>(w->crosshairRadius);
  desktop.input().at(ms(0)).move_to(w->GetHandle(), {50 + c, 12 + c}).press(plat::test::Button::Left);
  desktop.input().after(ms(20)).move_to(w->GetHandle(), {88 + c, 50 + c}).release(plat::test::Button::Left);
  desktop.run_until_idle();
  EXPECT_EQ(colour.GetValue() >> 24, static_cast<unsigned long>(w->HueAt(88, 50)));
  EXPECT_FALSE(w->tracking);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace fwtest
