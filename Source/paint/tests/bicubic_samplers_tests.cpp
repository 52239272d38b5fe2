#include <gtest/gtest.h>

#include <cstring>

#include "effects/cubic_weights.h"
#include "paint/picture_bicubic.h"
#include "paint/picture_sampling.h"
#include "sampling_fixture.h"

namespace {

constexpr int32_t kOne = 0x10000;

uint32_t grid_value(int x, int y) { return uint32_t(y) << 12 | uint32_t(x); }

class BicubicSamplers : public SamplingTest {
 protected:
  void SetUp() override {
    SamplingTest::SetUp();
    ASSERT_TRUE(build_cubic_weight_tables());
  }
};

struct BlockCase {
  const char* name;
  int16_t width, mode, offset;  // mode 0: no tiling; square pictures
  int32_t h, v;
  uint16_t fraction_h, fraction_v;
  int first_column[4], first_row[4];  // the column and row of rows[i][0] and rows[0][j]
  int wrapped_x, wrapped_y;           // rows[3][3]
};

class BicubicBlocks : public BicubicSamplers, public testing::WithParamInterface<BlockCase> {};

TEST_P(BicubicBlocks, BlockFollowsClampTilingAndTileSeams) {
  const BlockCase c = GetParam();
  layer* l = make(c.width, c.width, grid_value);
  if (c.mode) tile(l, c.mode, c.offset);
  uint32_t rows[4][4] = {};
  uint16_t fh = 1, fv = 1;
  fetch_bicubic_block(l, 0, c.h, c.v, rows, &fh, &fv, nullptr, 0);
  EXPECT_EQ(fh, c.fraction_h);
  EXPECT_EQ(fv, c.fraction_v);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(rows[0][j], grid_value(c.first_column[j], c.first_row[0])) << j;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i][0], grid_value(c.first_column[0], c.first_row[i])) << i;
  EXPECT_EQ(rows[3][3], grid_value(c.wrapped_x, c.wrapped_y));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BicubicBlocks,
    testing::Values(
        // Before the first pixel's centre the block's second sample is that pixel, fraction 0,
        // and the edge repeats in place of the column and row before it.
        BlockCase{"origin", 8, 0, 0, 0, 0, 0, 0, {0, 0, 1, 2}, {0, 0, 1, 2}, 2, 2},
        // Past the last pixel's centre likewise: the block's second sample is the last pixel.
        BlockCase{"far", 8, 0, 0, 8 * kOne, 8 * kOne, 0, 0, {6, 7, 7, 7}, {6, 7, 7, 7}, 7, 7},
        // A quarter pixel past the first centre: the first pixel and a quarter of the second.
        BlockCase{"near_edge", 8, 0, 0, 0xC000, 3 * kOne, 0x4000, 0x8000, {0, 0, 1, 2}, {1, 2, 3, 4}, 2, 4},
        // Across the seam of four tiles: rows and columns 238 to 241.
        BlockCase{"tile_seam", 480, 0, 0, 239 * kOne + 0x8000, 239 * kOne + 0x8000, 0, 0, {238, 239, 240, 241},
                  {238, 239, 240, 241}, 241, 241},
        BlockCase{"inside_tile", 480, 0, 0, 100 * kOne + 0xC000, 50 * kOne + 0x8000, 0x4000, 0, {99, 100, 101, 102},
                  {49, 50, 51, 52}, 102, 52},
        BlockCase{"plain", 64, 1, 0, 63 * kOne, 63 * kOne, 0x8000, 0x8000, {61, 62, 63, 0}, {61, 62, 63, 0}, 0, 0},
        // Brick rows: each value wraps on its own, so below row 63 the column moves by the offset.
        BlockCase{"rows", 64, 2, 16, 20 * kOne, 63 * kOne, 0x8000, 0x8000, {18, 19, 20, 21}, {61, 62, 63, 0}, 37, 0},
        // Brick columns: right of column 63 the row moves by the offset.
        BlockCase{"columns", 64, 3, 16, 63 * kOne, 20 * kOne, 0x8000, 0x8000, {61, 62, 63, 0}, {18, 19, 20, 21}, 0, 37}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST_F(BicubicSamplers, PixelCentresReturnThePixel) {
  layer* l = make(8, 8, [](int x, int y) { return 0x80000000u | uint32_t(x * 30) << 16 | uint32_t(y * 30) << 8 | 7u; });
  EXPECT_EQ(sample_picture_bicubic(l, 3 * kOne + 0x8000, 4 * kOne + 0x8000), 0x805A7807u);
  // The edge pixels come back whole on their centres and past them, at every corner and side.
  struct Edge {
    int32_t h, v;
    int x, y;
  } edges[] = {{0, 0, 0, 0},
               {kOne / 2, kOne / 2, 0, 0},
               {8 * kOne, 8 * kOne, 7, 7},
               {7 * kOne + 0x8000, 7 * kOne + 0x8000, 7, 7},
               {12 * kOne, 3 * kOne + 0x8000, 7, 3},
               {5 * kOne + 0x8000, -4 * kOne, 5, 0},
               {-kOne, 9 * kOne, 0, 7}};
  for (const Edge& e : edges)
    EXPECT_EQ(sample_picture_bicubic(l, e.h, e.v), 0x80000000u | uint32_t(e.x * 30) << 16 | uint32_t(e.y * 30) << 8 | 7u)
        << e.h << ", " << e.v;
}

TEST_F(BicubicSamplers, TilingSeamBlendsAcrossTheWrap) {
  layer* l = make(64, 4, [](int x, int) { return x == 0 ? 0x000000FFu : 0u; });
  const uint32_t plain = sample_picture_bicubic(l, 63 * kOne + 0x8000 + 0x8000, 2 * kOne);
  EXPECT_EQ(plain, 0u);  // clamped: column 0 is far away
  tile(l, 1, 0);
  // Halfway between column 63 and column 0: the cubic weight 9/16 of the blue.
  EXPECT_EQ(sample_picture_bicubic(l, 64 * kOne, 2 * kOne), uint32_t(255 * 9.0 / 16 + 0.5));
}

TEST_F(BicubicSamplers, OvershootIsLimitedToTheChannel) {
  // Sharp edges from 0 to 255 ring below 0 on the dark side and above 255 on the bright one.
  const uint32_t edge[4][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
  const uint32_t dip[4][4] = {{255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}};
  const uint32_t peak[4][4] = {{0, 255, 255, 255}, {0, 255, 255, 255}, {0, 255, 255, 255}, {0, 255, 255, 255}};
  EXPECT_EQ(interpolate_block_argb(edge, 0x8000, 0), 128u);  // 127.5 + 0.5
  EXPECT_EQ(interpolate_block_argb(dip, 0x8000, 0), 0u);     // -255/16 limited to 0
  EXPECT_EQ(interpolate_block_argb(peak, 0x8000, 0), 255u);  // 255 + 255/16 limited to 255
  uint32_t ten[4][4];
  for (auto& row : ten)
    for (int j = 0; j < 4; ++j) row[j] = j == 0 ? 0u : (1023u << 20 | 1023u << 10 | 1023u);
  EXPECT_EQ(interpolate_block_10bit(ten, 0x8000, 0), 1023u << 20 | 1023u << 10 | 1023u);
}

TEST_F(BicubicSamplers, DepthStaysInsideItsValueRange) {
  layer* l = make(8, 8, [](int, int) { return 0u; });
  ASSERT_TRUE(l->planes[2].adopt(IRIP::CreatePictureDatabase(8, 8, 0, tdt_int32, 0, 65535), l));
  for (int16_t y = 0; y < 8; ++y)
    for (int16_t x = 0; x < 8; ++x) put_plane_pixel(l, 4, x, y, x == 4 ? 0u : 65535u);
  // Between column 3 and 4 the cubic overshoots above 65535 next to the dip.
  for (int32_t h = 2 * kOne; h <= 6 * kOne; h += 0x1000) {
    const int32_t d = static_cast<int32_t>(sample_depth_bicubic(l, h, 4 * kOne));
    EXPECT_GE(d, 0) << h;
    EXPECT_LE(d, 65535) << h;
  }
  EXPECT_EQ(sample_depth_bicubic(l, 4 * kOne + 0x8000, 4 * kOne), 0u);
  EXPECT_EQ(sample_depth_bicubic(l, 2 * kOne + 0x8000, 4 * kOne), 65535u);
}

TEST_F(BicubicSamplers, PlaneSamplersFollowTheirPlanesValueType) {
  layer* l = make(8, 8, [](int, int) { return 0u; });
  float half = 0.25f;
  uint32_t bits;
  std::memcpy(&bits, &half, sizeof bits);
  ASSERT_TRUE(l->planes[1].adopt(IRIP::CreatePictureDatabase(8, 8, bits, tdt_float32, 0, 1), l));
  ASSERT_TRUE(l->planes[3].adopt(IRIP::CreatePictureDatabase(8, 8, 5u << 20 | 6u << 10 | 7u, tdt_pixel10, 0, 0), l));
  const uint32_t sampled = sample_plane_bicubic(l, 1, 3 * kOne + 0x1234, 3 * kOne);
  float f;
  std::memcpy(&f, &sampled, sizeof f);
  EXPECT_FLOAT_EQ(f, half);
  EXPECT_EQ(sample_plane_bicubic(l, 3, 3 * kOne + 0x1234, 3 * kOne), 5u << 20 | 6u << 10 | 7u);
  EXPECT_EQ(sample_plane_bicubic(l, 2, kOne, kOne), 0u);
  EXPECT_EQ(sample_depth_bicubic(l, kOne, kOne), 0u);  // no third member
  EXPECT_EQ(sample_picture_bicubic(nullptr, 0, 0), 0u);
}

}  // namespace
