#include <gtest/gtest.h>

#include "paint/picture_sampling.h"
#include "sampling_fixture.h"

namespace {

constexpr int32_t kOne = 0x10000;

// Each pixel names its own position: column in the low byte, row in the next.
uint32_t position_value(int x, int y) { return uint32_t(y) << 8 | uint32_t(x); }

using Sampling = SamplingTest;

struct QuadCase {
  const char* name;
  int16_t mode, offset;  // mode 0: no tiling
  int32_t h, v;
  uint32_t upper_left, upper_right, lower_left, lower_right;
  uint16_t weight_h, weight_v;
};

class Quads : public SamplingTest, public testing::WithParamInterface<QuadCase> {};

TEST_P(Quads, FetchFollowsClampOrTiling) {
  const QuadCase c = GetParam();
  layer* l = make(64, 64, position_value);
  if (c.mode) tile(l, c.mode, c.offset);
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 1, wv = 1;
  fetch_bilinear_quad(l, 0, c.h, c.v, upper, lower, &wh, &wv, nullptr, 0);
  EXPECT_EQ(upper[0], c.upper_left);
  EXPECT_EQ(upper[1], c.upper_right);
  EXPECT_EQ(lower[0], c.lower_left);
  EXPECT_EQ(lower[1], c.lower_right);
  EXPECT_EQ(wh, c.weight_h);
  EXPECT_EQ(wv, c.weight_v);
}

#define P(x, y) position_value(x, y)
INSTANTIATE_TEST_SUITE_P(
    Cases, Quads,
    testing::Values(
        // The half-pixel offset is clamped at the near edge, so the weights are 0.
        QuadCase{"origin", 0, 0, 0, 0, P(0, 0), P(1, 0), P(0, 1), P(1, 1), 0, 0},
        // The far corner keeps c + 1 and r + 1 inside: the quad at (62, 62), weights 32767.
        QuadCase{"far", 0, 0, 64 * kOne, 64 * kOne, P(62, 62), P(63, 62), P(62, 63), P(63, 63), 32767, 32767},
        // On a pixel centre the weight is 0.
        QuadCase{"centre", 0, 0, 0x18000, 0x28000, P(1, 2), P(2, 2), P(1, 3), P(2, 3), 0, 0},
        // Plain tiling wraps column 63 onto column 0 and row 63 onto row 0.
        QuadCase{"plain", 1, 0, 63 * kOne + 0xE666, 63 * kOne + 0x8000, P(63, 63), P(0, 63), P(63, 0), P(0, 0), 0x3333, 0},
        // Brick rows: below row 63 comes row 0 of the next tile row, 16 columns on.
        QuadCase{"rows", 2, 16, 20 * kOne + 0x8000, 63 * kOne + 0xC000, P(20, 63), P(21, 63), P(36, 0), P(37, 0), 0, 0x2000},
        // Brick columns: right of column 63 comes column 0 of the next tile column, 16 rows on.
        QuadCase{"columns", 3, 16, 63 * kOne + 0xC000, 20 * kOne + 0x8000, P(63, 20), P(0, 36), P(63, 21), P(0, 37), 0x2000, 0}),
    [](const testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });
#undef P

// Across the tiling seam the quad holds what the point reads give at its four corners, so a
// sample runs on into the next tile without a jump, whatever the tiling.
TEST_F(Sampling, TheQuadAtTheTilingSeamIsWhatThePointReadsGive) {
  struct Seam {
    int16_t mode;
    int16_t c, r;
  } seams[] = {{1, 63, 63}, {2, 20, 63}, {2, 63, 63}, {2, 63, 20}, {3, 63, 20}, {3, 63, 63}, {3, 20, 63}};
  for (const Seam& s : seams) {
    SCOPED_TRACE(testing::Message() << "mode " << s.mode << " at " << s.c << ", " << s.r);
    layer* l = make(64, 64, position_value);
    tile(l, s.mode, 16);
    uint32_t upper[2] = {}, lower[2] = {};
    uint16_t wh = 0, wv = 0;
    fetch_bilinear_quad(l, 0, s.c * kOne + 0xC000, s.r * kOne + 0xC000, upper, lower, &wh, &wv, nullptr, 0);
    const auto point = [&](int dh, int dv) {
      return get_picture_pixel(l, static_cast<int16_t>(s.c + dh), static_cast<int16_t>(s.r + dv));
    };
    EXPECT_EQ(upper[0], point(0, 0));
    EXPECT_EQ(upper[1], point(1, 0));
    EXPECT_EQ(lower[0], point(0, 1));
    EXPECT_EQ(lower[1], point(1, 1));
  }
}

TEST_F(Sampling, WrapPositionClampsOrWrapsWithBricks) {
  layer* flat = make(64, 64, position_value);
  int32_t h = -5 * kOne, v = 70 * kOne;
  wrap_picture_position(flat, &h, &v, nullptr, 0);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 64 * kOne - 1);

  layer* bricks = make(64, 64, position_value);
  tile(bricks, 2, 16);
  h = 10 * kOne, v = -1 * kOne;  // one tile row up: shifted by -16
  wrap_picture_position(bricks, &h, &v, nullptr, 0);
  EXPECT_EQ(h, 58 * kOne);
  EXPECT_EQ(v, 63 * kOne);
  // With bounds the caller's period and offset count.
  LongRect bounds{10 * kOne, 0, 20 * kOne, 5 * kOne};
  h = 12 * kOne, v = 7 * kOne;
  wrap_picture_position(bricks, &h, &v, &bounds, 3 * kOne);
  EXPECT_EQ(v, 2 * kOne);
  EXPECT_EQ(h, 15 * kOne);
}

TEST_F(Sampling, BilinearInterpolatesEveryByte) {
  const uint32_t upper[2] = {0x00FF0000, 0x00FF0000}, lower[2] = {0, 0};
  EXPECT_EQ(interpolate_quad(upper, lower, 0, 16384) >> 16, 0x7Fu);
  layer* l = make(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0x00000080u; });
  // Halfway between columns 1 and 2: every byte halfway.
  EXPECT_EQ(sample_picture_bilinear(l, 2 * kOne, kOne + 0x8000), 0x7F000040u);
  EXPECT_EQ(sample_picture_bilinear(l, kOne + 0x8000, kOne + 0x8000), 0xFF000000u);
  EXPECT_EQ(sample_picture_bilinear(nullptr, 0, 0), 0u);
}

}  // namespace

namespace {

TEST_F(Sampling, PointReadsWrapOrClampInSixteenBits) {
  struct PointCase {
    int16_t mode, offset;  // mode 0: no tiling
    int16_t width;
    int16_t h, v;
    int expect_h, expect_v;
  };
  const PointCase cases[] = {
      {0, 0, 100, -5, 3, 0, 3},
      {0, 0, 100, 150, 3, 99, 3},
      {0, 0, 100, static_cast<int16_t>(0xFFFF), 3, 0, 3},
      {kTilePlain, 0, 64, -1, 64, 63, 0},
      {kTileBrickRows, 16, 64, 10, -1, 58, 63},
      {kTileBrickRows, 16, 64, 10, 64, 26, 0},
      {kTileBrickColumns, 16, 64, -1, 10, 63, 58},
  };
  for (const PointCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.mode << " " << k.h << "," << k.v);
    layer* l = make(k.width, 64, position_value);
    if (k.mode) tile(l, k.mode, k.offset);
    EXPECT_EQ(get_plane_pixel(l, 0, k.h, k.v), position_value(k.expect_h, k.expect_v));
    EXPECT_EQ(get_picture_pixel(l, k.h, k.v), position_value(k.expect_h, k.expect_v));
  }
}

TEST_F(Sampling, PlaneCodesReachTheirMembersAndTheWetPlaneReadsEmptyAsAllOnes) {
  layer* l = make(300, 20, position_value);
  ASSERT_TRUE(l->planes[3].adopt(IRIP::CreatePictureDatabase(300, 20, 0, tdt_pixel32, 0, 0), l));
  ASSERT_TRUE(l->planes[2].adopt(IRIP::CreatePictureDatabase(300, 20, 0x8000, tdt_pixel32, 0, 0), l));
  EXPECT_EQ(get_plane_pixel(l, 3, 5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(get_plane_value(l, 3, 5, 5), 0u);
  EXPECT_EQ(get_plane_pixel(l, 4, 5, 5), 0x8000u);  // code 4 is the third member
  EXPECT_EQ(get_plane_pixel(l, 2, 5, 5), 0u);       // code 2 reaches nothing
  EXPECT_EQ(get_plane_pixel(nullptr, 0, 5, 5), 0u);
  // A write lands in its tile across the seam and reads back; code 2 writes nothing.
  put_plane_pixel(l, 3, 245, 7, 0x12345678u);
  EXPECT_EQ(get_plane_value(l, 3, 245, 7), 0x12345678u);
  put_plane_pixel(l, 0, 400, 7, 0xABCDEFu);  // clamped to the last column
  EXPECT_EQ(get_picture_pixel(l, 299, 7), 0xABCDEFu);
  put_plane_pixel(l, 2, 5, 5, 1);
  put_plane_pixel(nullptr, 0, 5, 5, 1);
}

TEST_F(Sampling, AreaMeansTakeFivePointsFromOneAndAHalfPixels) {
  layer* l = make(20, 20, [](int x, int y) { return x == 5 && y == 5 ? 0x7F060606u : 0x7F010101u; });
  ASSERT_TRUE(l->planes[2].adopt(IRIP::CreatePictureDatabase(20, 20, 1, tdt_pixel32, 0, 0), l));
  put_plane_pixel(l, 4, 6, 5, 2);
  EXPECT_EQ(sample_color_area(l, 5, 5, 0x17FFF), 0x7F060606u);  // the point, top byte and all
  EXPECT_EQ(sample_color_area(l, 5, 5, 0x18000), 0x00020202u);  // (6 + 4 + 3) / 5 per byte
  EXPECT_EQ(sample_color_area(l, 4, 5, 0x18000), 0x00020202u);  // (5, 5) one pixel away
  EXPECT_EQ(sample_color_area(l, 5, 1, 0x18000), 0x00010101u);
  EXPECT_EQ(sample_depth_area(l, 5, 5, 0x18000), 1u);           // (1 + 1 + 2 + 1 + 1) / 5, truncated
  EXPECT_EQ(sample_depth_area(l, 6, 5, 0x10000), 2u);
  // Size 0x30000 reaches two pixels away (0x18000 + 0x8000, rounded down): (5, 5) is a neighbour
  // of (5, 3) then, and not at one pixel.
  EXPECT_EQ(sample_color_area(l, 5, 3, 0x30000), 0x00020202u);
  EXPECT_EQ(sample_color_area(l, 5, 3, 0x18000), 0x00010101u);
}

}  // namespace
