#include <gtest/gtest.h>

#include <vector>

#include "color/colour_wheel_controls.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "paint/brush_host.h"
#include "masked_picture_record.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/records/palette_stream.h"
#include "palettes/small_pixmap.h"

namespace {

// A masked picture object of the given control rectangle with a 10 x 10 marker and, when asked,
// a picture of the rectangle's size.
std::unique_ptr<masked_24_bit_object> object_at(const ShortRect& control, bool with_picture) {
  auto object = testkit::masked_picture_at(control, ShortRect{0, 0, 10, 10});
  object->aux_rect = ShortRect{0, 0, 10, 10};
  if (with_picture)
    object->picture = new_small_pixmap(static_cast<int16_t>(control.bottom - control.top), static_cast<int16_t>(control.right - control.left));
  return object;
}

class WheelControls : public ::testing::Test {
 protected:
  void SetUp() override {
    init_brush_engine();
    reset_current_colours();
    edit_current_colour();
  }
  void TearDown() override {
    edited_colour() = EditedColour{};
    reset_current_colours();
  }
};

// 3 o'clock 0xC0, 12 o'clock 0x80, 6 o'clock blue.
TEST_F(WheelControls, TheRingsHueGrowsClockwise) {
  const ShortRect ring{0, 0, 101, 101};  // centre (50, 50)
  EXPECT_EQ(hue_ring_hue_at(ring, 70, 49), 0);     // straight below the centre
  EXPECT_EQ(hue_ring_hue_at(ring, 49, 80), 0xC0);  // to the right
  EXPECT_EQ(hue_ring_hue_at(ring, 20, 49), 0x80);  // straight above
  EXPECT_EQ(hue_ring_hue_at(ring, 49, 10), 0x40);  // to the left
}

TEST_F(WheelControls, TheRingsMarkerSitsNinePixelsInsideAtTheHuesAngle) {
  auto ring = object_at(ShortRect{0, 0, 101, 101}, false);
  colour_hls_values().current = 0x80FF8000;
  place_hue_ring_marker(ring.get());
  const int centre_v = (ring->aux_rect.top + ring->aux_rect.bottom) / 2;
  const int centre_h = (ring->aux_rect.left + ring->aux_rect.right) / 2;
  EXPECT_EQ(centre_v, 9);
  EXPECT_EQ(centre_h, 49);
}

// A triangle picture 100 wide and 101 high: the grey axis on the left, the pure hue at the apex.
TEST_F(WheelControls, TheTrianglesPointsGiveSaturationAndLightness) {
  struct Case {
    int x, y, s, l;
  } cases[] = {{-1, -1, 0, 255}, {0, 100, 0, 0}, {-3, 120, 0, 0}, {99, 50, 255, 128}, {0, 99, 0, 3}, {150, 50, 255, 128}};
  for (const Case& c : cases) {
    uint8_t s = 0, l = 0;
    triangle_colour_at(100, 101, c.x, c.y, &s, &l);
    EXPECT_EQ(s, c.s) << c.x << "," << c.y;
    EXPECT_EQ(l, c.l) << c.x << "," << c.y;
  }
}

TEST_F(WheelControls, TheTriangleIsDrawnForTheHueAndItsMarkerFollowsTheColour) {
  auto triangle = object_at(ShortRect{10, 10, 111, 110}, true);
  colour_hls_values().current = 0x55FF8000;  // red
  ASSERT_TRUE(draw_color_triangle(triangle.get()));
  const uint32_t* pixels = small_pixmap_pixels(triangle->picture);
  EXPECT_EQ(pixels[0], hls_to_rgb(0x5500FF00) & 0x00FFFFFFu);             // top-left: white
  EXPECT_EQ(pixels[50 * 100 + 99], hls_to_rgb(0x55FF7F00) & 0x00FFFFFFu);  // the apex: lightness 127
  EXPECT_EQ(pixels[100 * 100], hls_to_rgb(0x55000000) & 0x00FFFFFFu);     // bottom-left: black
  EXPECT_EQ(pixels[99], 0u);                                                // outside: untouched
  place_triangle_marker(triangle.get());
  EXPECT_EQ(triangle->aux_rect.left + 5, 10 + 99);
  EXPECT_EQ(triangle->aux_rect.top + 5, 10 + 50);
}

TEST_F(WheelControls, AHorizontalBarMapsItsEndsToTheHueRange) {
  const ShortRect bar{0, 20, 12, 276};  // 256 wide
  EXPECT_EQ(hue_bar_hue_at(bar, 5, 20), 0);
  EXPECT_EQ(hue_bar_hue_at(bar, 5, 275), 255);
  EXPECT_EQ(hue_bar_hue_at(bar, 5, 400), 255);
  auto object = object_at(bar, false);
  colour_hls_values().current = 0xFF000000;
  place_hue_bar_marker(object.get());
  EXPECT_EQ(object->aux_rect.left + 5, 20 + 255);
  EXPECT_EQ(object->aux_rect.top, 12 - 4);
}

}  // namespace
