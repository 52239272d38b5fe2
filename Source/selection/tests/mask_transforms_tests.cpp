// Masks flipped, rotated and scaled with their canvas or layer: rows and columns where they
// belong, the grown part filled, and the shear that rotation is made of.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "document/tree/LayerMask.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_transforms.h"
#include "selection_fixture.h"

namespace {

using MaskTransforms = seltest::SelectionTest;

std::vector<uint8_t> row_of(const MaskChannel* m, int16_t row, int16_t count) {
  std::vector<uint8_t> out(static_cast<size_t>(count));
  m->mask_plane.database()->pb_get_mask_packed(row, 0, count, out.data(), false);
  return out;
}

TEST(ShearMaskRow, ShiftsInterpolateAndFill) {
  const uint8_t two[2] = {0, 100};
  uint8_t out[4] = {};
  shear_mask_row(two, 2, 4, 1.5, out, 7);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{7, 0, 50, 100}));
  const uint8_t five[5] = {1, 2, 3, 4, 5};
  uint8_t back[5] = {};
  shear_mask_row(five, 5, 5, -2, back, 9);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 5), (std::vector<uint8_t>{3, 4, 5, 9, 9}));
  uint32_t words[3] = {0x11000000, 0x22FFFFFF, 0x33000000};
  mask_words_to_bytes(words, 3);
  mask_bytes_to_words(words, 3);
  EXPECT_EQ(words[1], 0x22000000u);
}

TEST_F(MaskTransforms, ACanvasChannelFlipsUpsideDownAndLeftToRight) {
  MaskChannel* m = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(m, nullptr);
  std::vector<uint8_t> ramp(kWidth);
  for (int x = 0; x < kWidth; ++x) ramp[static_cast<size_t>(x)] = static_cast<uint8_t>(x);
  m->mask_plane.database()->pb_put_mask_packed(0, 0, kWidth, ramp.data());
  const std::vector<uint8_t> last(kWidth, 77);
  m->mask_plane.database()->pb_put_mask_packed(kHeight - 1, 0, kWidth, last.data());
  ASSERT_TRUE(flip_mask_vertical(m));
  EXPECT_EQ(row_of(m, kHeight - 1, kWidth), ramp);
  EXPECT_EQ(row_of(m, 0, kWidth), last);
  ASSERT_TRUE(flip_mask_horizontal(m));
  EXPECT_EQ(row_of(m, kHeight - 1, kWidth)[kWidth - 1], 0);
  EXPECT_EQ(row_of(m, kHeight - 1, kWidth)[kWidth - 10], 9);
}

TEST_F(MaskTransforms, ALayerMaskFlippedNearItsTopGrowsDownwardWithItsFill) {
  MaskChannel* m = new_mask_channel(c, 4, 3);
  ASSERT_NE(m, nullptr);
  m->bounds = ShortRect{0, 0, 4, 3};
  m->origin_v = 10;
  const uint8_t rows[4][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
  for (int16_t r = 0; r < 4; ++r) m->mask_plane.database()->pb_put_mask_packed(r, 0, 3, rows[r]);
  // The axis one row below the top: the far edge lies 3 rows away, so the mask becomes 6 high.
  ASSERT_TRUE(flip_layer_mask_vertical(m, 11));
  EXPECT_EQ(m->bounds.bottom - m->bounds.top, 6);
  EXPECT_EQ(m->bounds.top, -2);
  EXPECT_EQ(row_of(m, 0, 3)[0], 4);
  EXPECT_EQ(row_of(m, 3, 3)[0], 1);
}

TEST_F(MaskTransforms, RotatingByNothingCopiesAndByAHalfTurnTurnsTheContent) {
  MaskChannel* m = new_mask_channel(c, 4, 6);
  ASSERT_NE(m, nullptr);
  const uint8_t first[6] = {10, 20, 30, 40, 50, 60};
  m->mask_plane.database()->pb_put_mask_packed(0, 0, 6, first);
  ShortRect r{0, 0, 4, 6};
  ASSERT_TRUE(rotate_mask(m, 0.0, &r, 255));
  EXPECT_EQ(row_of(m, 0, 6), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 4);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 6);
  ShortRect turned{0, 0, 4, 6};
  ASSERT_TRUE(rotate_mask(m, std::numbers::pi, &turned, 255));
  EXPECT_EQ(row_of(m, 3, 6), (std::vector<uint8_t>{60, 50, 40, 30, 20, 10}));
}

// A quarter turn either way of content with odd and even sides: the rectangle is the turned
// size, the database's, and every value of the content is in it, turned, to the edges.
TEST_F(MaskTransforms, AQuarterTurnKeepsEveryRowAndColumnOfAnySize) {
  struct Case {
    int16_t width, height;
    double angle;
  } cases[] = {{4, 2, std::numbers::pi / 2}, {5, 3, std::numbers::pi / 2}, {4, 3, -std::numbers::pi / 2},
               {3, 4, std::numbers::pi / 2}, {5, 2, -std::numbers::pi / 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.width << " x " << k.height << " by " << k.angle);
    MaskChannel* m = new_mask_channel(c, k.height, k.width);
    ASSERT_NE(m, nullptr);
    std::vector<uint8_t> row(static_cast<size_t>(k.width));
    const auto value = [](int x, int y) { return static_cast<uint8_t>(1 + x + 10 * y); };
    for (int16_t y = 0; y < k.height; ++y) {
      for (int x = 0; x < k.width; ++x) row[static_cast<size_t>(x)] = value(x, y);
      m->mask_plane.database()->pb_put_mask_packed(y, 0, k.width, row.data());
    }
    ShortRect r{10, 20, static_cast<int16_t>(10 + k.height), static_cast<int16_t>(20 + k.width)};
    ASSERT_TRUE(rotate_mask(m, k.angle, &r, 255));
    ASSERT_EQ(r.bottom - r.top, k.width);
    ASSERT_EQ(r.right - r.left, k.height);
    // Counter-clockwise the right-hand column becomes the top row; clockwise the left-hand one.
    const bool ccw = k.angle > 0;
    for (int16_t v = 0; v < k.width; ++v) {
      const std::vector<uint8_t> got = row_of(m, v, k.height);
      for (int h = 0; h < k.height; ++h) {
        const int x = ccw ? k.width - 1 - v : v, y = ccw ? h : k.height - 1 - h;
        EXPECT_EQ(got[static_cast<size_t>(h)], value(x, y)) << "row " << v << " column " << h;
      }
    }
  }
}

TEST_F(MaskTransforms, ALayerMaskScalesItsContentAndItsRectangles) {
  MaskChannel* m = new_mask_channel(c, 4, 4);
  ASSERT_NE(m, nullptr);
  m->bounds = ShortRect{0, 0, 4, 4};
  m->origin_h = 10;
  const uint8_t half[4] = {0, 0, 255, 255};
  for (int16_t r = 0; r < 4; ++r) m->mask_plane.database()->pb_put_mask_packed(r, 0, 4, half);
  ASSERT_TRUE(scale_layer_mask(m, 2.0f, 2.0f));
  EXPECT_EQ(m->bounds.right, 8);
  EXPECT_EQ(m->bounds.bottom, 8);
  EXPECT_EQ(m->origin_h, 20);
  // Enlarged cubically: the edge between the halves is interpolated, the ends stay.
  EXPECT_EQ(row_of(m, 7, 8), (std::vector<uint8_t>{0, 0, 0, 69, 185, 255, 255, 255}));
}

// The content goes where its corner's canvas position goes under the scale, however that
// position is split between the origin and the bounds, and the bounds keep the database's size.
TEST_F(MaskTransforms, AScaledMasksCornerFollowsItsCanvasPosition) {
  struct Case {
    int16_t origin_h, bounds_left;
    float factor;
    int16_t left;  // the scaled corner's canvas column
  } cases[] = {{20, -20, 0.5f, 0}, {20, -21, 0.5f, 0}, {1, 1, 1.5f, 3}, {3, 4, 0.5f, 4}, {-5, 2, 2.0f, -6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.origin_h << " + " << k.bounds_left << " by " << k.factor);
    MaskChannel* m = new_mask_channel(c, 6, 10);
    ASSERT_NE(m, nullptr);
    m->origin_h = k.origin_h;
    m->bounds = ShortRect{0, k.bounds_left, 6, static_cast<int16_t>(k.bounds_left + 10)};
    ASSERT_TRUE(scale_layer_mask(m, k.factor, k.factor));
    const ShortRect r = mask_bounds_in_canvas(*m);
    EXPECT_EQ(r.left, k.left);
    EXPECT_EQ(r.right - r.left, static_cast<int>(std::trunc(10 * k.factor + 0.5)));
    EXPECT_EQ(r.bottom - r.top, static_cast<int>(std::trunc(6 * k.factor + 0.5)));
  }
}

TEST_F(MaskTransforms, ScaledRectanglesRoundHalfUpTowardZero) {
  MaskChannel m;
  m.bounds = ShortRect{-3, 0, 5, 9};
  scale_layer_mask_rects(&m, 0.5f, 0.5f);
  EXPECT_EQ(m.bounds.top, -1);
  EXPECT_EQ(m.bounds.bottom, 3);
  EXPECT_EQ(m.bounds.right, 5);
  MaskChannel n;
  n.bounds = ShortRect{-3, 0, 5, 9};
  scale_layer_mask_rects(&n, 1.0f, 0.3f);
  EXPECT_EQ(n.bounds.top, 0);
}

}  // namespace
