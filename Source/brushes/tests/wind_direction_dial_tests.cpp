// The wind direction dial: the direction a point of the dial gives (none near the centre), the
// picture drawn grey with its arrow towards the wind, and presses off the round dial ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TbxEventRecord.h"
#include "brush_variant_record.h"
#include "brushes/controls/wind_direction.h"
#include "paint/brush_host.h"
#include "palettes/records/palette_stream.h"
#include "masked_picture_record.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/small_pixmap.h"

namespace {

// A dial object of the control rectangle with a picture of its size: a round dial, the corners
// outside it (mask byte 0xFF).
std::unique_ptr<masked_24_bit_object> dial_at(const ShortRect& control) {
  auto object = testkit::masked_picture_at(control);
  const auto rows = static_cast<int16_t>(control.bottom - control.top), columns = static_cast<int16_t>(control.right - control.left);
  object->picture = new_small_pixmap(rows, columns);
  uint32_t* p = small_pixmap_pixels(object->picture);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const double dx = x + 0.5 - columns / 2.0, dy = y + 0.5 - rows / 2.0;
      p[y * columns + x] = std::hypot(dx, dy) <= columns / 2.0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
  return object;
}

TEST(WindDirectionDial, APointGivesTheAngleCountedCounterClockwiseFromTheRight) {
  struct Case {
    int column, row;
    double angle;
  } cases[] = {{40, 20, 0.0}, {20, 0, M_PI / 2}, {0, 20, M_PI}, {20, 40, 3 * M_PI / 2}, {35, 5, M_PI / 4}};
  for (const Case& c : cases) {
    float angle = -1;
    ASSERT_TRUE(wind_direction_at(40, 40, c.column, c.row, &angle)) << c.column << "," << c.row;
    EXPECT_NEAR(angle, c.angle, 1e-5) << c.column << "," << c.row;
  }
  // Closer than 3 pixels to the centre nothing changes; 3 pixels away it does.
  float angle = -1;
  EXPECT_FALSE(wind_direction_at(40, 40, 22, 22, &angle));
  EXPECT_FALSE(wind_direction_at(40, 40, 22, 20, &angle));
  EXPECT_TRUE(wind_direction_at(40, 40, 23, 20, &angle));
}

TEST(WindDirectionDial, ThePictureIsGreyWithABlackArrowTowardsTheWind) {
  init_brush_engine();
  const float saved = current_brush_variant.diffuse_direction;
  auto dial = dial_at(ShortRect{10, 10, 51, 51});  // 41 x 41, centre (20.5, 20.5)
  current_brush_variant.diffuse_direction = static_cast<float>(M_PI);  // towards the left
  ASSERT_TRUE(draw_wind_direction_control(dial.get()));
  const uint32_t* p = small_pixmap_pixels(dial->picture);
  auto at = [&](int x, int y) { return p[y * 41 + x]; };
  EXPECT_EQ(at(3, 20) & 0x00FFFFFF, 0u);         // near the tip, on the left
  EXPECT_EQ(at(37, 20) & 0x00FFFFFF, 0x808080u);  // beyond the shaft's end, on the right
  EXPECT_EQ(at(20, 10) & 0x00FFFFFF, 0x808080u);  // above the shaft
  EXPECT_EQ(at(20, 20) & 0x00FFFFFF, 0u);         // the centre mark
  EXPECT_EQ(at(0, 0), 0xFF808080u);               // the corner keeps its mask
  // Turned up, the arrow's tip is at the top.
  current_brush_variant.diffuse_direction = static_cast<float>(M_PI / 2);
  ASSERT_TRUE(draw_wind_direction_control(dial.get()));
  EXPECT_EQ(at(20, 3) & 0x00FFFFFF, 0u);
  EXPECT_EQ(at(3, 20) & 0x00FFFFFF, 0x808080u);
  current_brush_variant.diffuse_direction = saved;
}

TEST(WindDirectionDial, APressOffTheRoundDialOrOutsideTheControlIsNotTaken) {
  auto dial = dial_at(ShortRect{10, 10, 51, 51});
  TbxEventRecord corner{};
  corner.what = kTbxMouseDown;
  corner.where = ShortPoint{11, 11};  // inside the rectangle, outside the circle
  EXPECT_FALSE(track_wind_direction_click(dial.get(), &corner));
  TbxEventRecord away = corner;
  away.where = ShortPoint{80, 80};
  EXPECT_FALSE(track_wind_direction_click(dial.get(), &away));
  EXPECT_FALSE(draw_wind_direction_control(nullptr));
}

}  // namespace
