#include <gtest/gtest.h>

#include <cstring>

#include "document/tree/cruiser_kind.h"
#include "paint/picture_sampling.h"
#include "sampling_fixture.h"

namespace {

constexpr int32_t kOne = 0x10000;

// Column in bits 0 to 11, row in bits 12 to 23: exact for pictures spanning several tiles.
uint32_t grid_value(int x, int y) { return uint32_t(y) << 12 | uint32_t(x); }

using BilinearSamplers = SamplingTest;

struct SeamCase {
  const char* name;
  int16_t mode, offset;  // mode 0: no tiling
  int32_t h, v;          // whole pixels, sampled one quarter past the pixel centre
  int ul_x, ul_y, ur_x, ur_y, ll_x, ll_y, lr_x, lr_y;
};

class BilinearSeams : public SamplingTest, public testing::WithParamInterface<SeamCase> {};

// A 480 x 480 picture holds four tiles: the quads across their seams and across the tiling seam
// must read the same neighbours as a point-by-point read.
TEST_P(BilinearSeams, QuadReadsTheNeighboursAcrossTheSeam) {
  const SeamCase c = GetParam();
  layer* l = make(480, 480, grid_value);
  if (c.mode) tile(l, c.mode, c.offset);
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  fetch_bilinear_quad(l, 0, c.h * kOne + 0xC000, c.v * kOne + 0xC000, upper, lower, &wh, &wv, nullptr, 0);
  EXPECT_EQ(upper[0], grid_value(c.ul_x, c.ul_y));
  EXPECT_EQ(upper[1], grid_value(c.ur_x, c.ur_y));
  EXPECT_EQ(lower[0], grid_value(c.ll_x, c.ll_y));
  EXPECT_EQ(lower[1], grid_value(c.lr_x, c.lr_y));
  EXPECT_EQ(wh, 0x2000);
  EXPECT_EQ(wv, 0x2000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BilinearSeams,
    testing::Values(SeamCase{"inside", 0, 0, 100, 50, 100, 50, 101, 50, 100, 51, 101, 51},
                    SeamCase{"column_seam", 0, 0, 239, 50, 239, 50, 240, 50, 239, 51, 240, 51},
                    SeamCase{"row_seam", 0, 0, 100, 239, 100, 239, 101, 239, 100, 240, 101, 240},
                    SeamCase{"corner_seam", 0, 0, 239, 239, 239, 239, 240, 239, 239, 240, 240, 240},
                    SeamCase{"tiled_inner_seam", 1, 0, 239, 239, 239, 239, 240, 239, 239, 240, 240, 240},
                    SeamCase{"plain_edge", 1, 0, 479, 479, 479, 479, 0, 479, 479, 0, 0, 0},
                    SeamCase{"rows_edge", 2, 100, 50, 479, 50, 479, 51, 479, 150, 0, 151, 0},
                    SeamCase{"columns_edge", 3, 100, 479, 50, 479, 50, 0, 150, 479, 51, 0, 151}),
    [](const testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

// A sample across a tile seam blends the two tiles' pixels by the weights, like one inside a tile.
TEST_F(BilinearSamplers, SampleAcrossATileSeamBlendsBothTiles) {
  layer* l = make(480, 16, [](int x, int) { return x < 240 ? 0xFF000000u : 0xFF0000FFu; });
  EXPECT_EQ(sample_picture_bilinear(l, 240 * kOne, 8 * kOne + 0x8000), 0xFF00007Fu);  // halfway
  EXPECT_EQ(sample_picture_bilinear(l, 239 * kOne + 0xC000, 8 * kOne + 0x8000), 0xFF00003Fu);
  tile(l, 1, 0);
  // Plain tiling: column 479 (blue) blends with column 0 (black).
  EXPECT_EQ(sample_picture_bilinear(l, 480 * kOne, 8 * kOne + 0x8000), 0xFF00007Fu);
}

uint32_t float_bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

struct FormatCase {
  const char* name;
  tile_data_type type;  // the colour plane's data type
  int16_t kind;         // the item's kind, which does not choose the format
  uint32_t left, right;  // the left and right halves of a 4 x 4 picture
  uint32_t halfway;      // sampled exactly between them
  uint32_t at_left;      // sampled on a left pixel centre
};

class DatabaseBilinear : public SamplingTest, public testing::WithParamInterface<FormatCase> {};

TEST_P(DatabaseBilinear, InterpolatesInTheColourPlanesDataType) {
  const FormatCase c = GetParam();
  layer* l = make(4, 4, [&](int x, int) { return x < 2 ? c.left : c.right; }, c.type);
  l->kind = c.kind;
  EXPECT_EQ(sample_database_bilinear(l, 2 * kOne, 2 * kOne), c.halfway);
  EXPECT_EQ(sample_database_bilinear(l, kOne / 2, kOne / 2), c.at_left);
}

constexpr uint32_t kTenBitRight = (1023u << 20) | (512u << 10) | 3u;

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseBilinear,
    testing::Values(
        // Pixels lose their top byte; the weight is 32768 >> 1, so 0 + floor(255 / 2).
        FormatCase{"image", tdt_pixel32, kind_image_layer, 0xFF000000u, 0x80FF10FFu, 0x007F087Fu, 0u},
        // Liquid ink and dynamic layers keep eight-bit pixels in their colour plane.
        FormatCase{"liquid_ink_pixels", tdt_pixel32, kind_liquid_ink_layer, 0xFF000000u, 0x80FF10FFu, 0x007F087Fu, 0u},
        FormatCase{"dynamic_layer_pixels", tdt_pixel32, kind_dynamic_layer, 0xFF000000u, 0x80FF10FFu, 0x007F087Fu, 0u},
        // Signed integers: -100 + (300 - -100) / 2 + 0.5, truncated toward zero, so a negative
        // value on its own centre moves up by the rounding term.
        FormatCase{"integers", tdt_int32, kind_image_layer, uint32_t(-100), 300u, 100u, uint32_t(-99)},
        FormatCase{"floats", tdt_float32, kind_image_layer, float_bits(-1.5f), float_bits(2.5f), float_bits(0.5f),
                   float_bits(-1.5f)},
        FormatCase{"ten_bit", tdt_pixel10, kind_image_layer, 0u, kTenBitRight, (511u << 20) | (256u << 10) | 1u, 0u},
        FormatCase{"ten_bit_in_a_shape", tdt_pixel10, kind_shape, 0u, kTenBitRight, (511u << 20) | (256u << 10) | 1u,
                   0u}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(BilinearSamplers, ImageKindDropsTheTopByteThatThePictureSamplerKeeps) {
  layer* l = make(4, 4, [](int x, int) { return x < 2 ? 0x00102030u : 0xFF102030u; });
  EXPECT_EQ(sample_database_bilinear(l, 2 * kOne, 2 * kOne), 0x00102030u);
  EXPECT_EQ(sample_picture_bilinear(l, 2 * kOne, 2 * kOne), 0x7F102030u);
}

TEST_F(BilinearSamplers, TwelveBitPlainRuleRoundsBothSteps) {
  layer* l = make(4, 4, [](int, int y) { return y < 2 ? 0u : 0x00FFFFFFu; });
  TwelveBitColor out{-1, -1, -1, -1};
  sample_color_bilinear_12bit(l, 2 * kOne, 2 * kOne, &out);
  // (255 * 16384 + 1024) >> 11 = 2040: 127.5 sixteen times over.
  EXPECT_EQ(out.red, 2040);
  EXPECT_EQ(out.green, 2040);
  EXPECT_EQ(out.blue, 2040);
  EXPECT_EQ(out.top, 0);
  // A third of the way down the truncated and the rounded forms part by one unit.
  int16_t truncated[3] = {-1, -1, -1};
  sample_color_bilinear_12bit_truncated(l, 2 * kOne, kOne + 0x8000 + 0x5555, truncated);
  sample_color_bilinear_12bit(l, 2 * kOne, kOne + 0x8000 + 0x5555, &out);
  EXPECT_EQ(truncated[0], (255 * (0x5555 >> 1)) >> 11);
  EXPECT_EQ(out.red, (255 * (0x5555 >> 1) + 1024) >> 11);
  EXPECT_NE(truncated[0], out.red);
}

TEST_F(BilinearSamplers, TransparencyRuleKeepsEmptyPixelsOutOfTheColour) {
  // Upper rows transparent (top byte 255), lower rows opaque red.
  layer* l = make(4, 4, [](int, int y) { return y < 2 ? 0xFF000000u : 0x00FF0000u; });
  const int32_t h = 2 * kOne, v = kOne + 0x8000 + 0x4000;  // a quarter of the way down
  // While the layer does not show its transparency the twelve-bit sampler blends the black in.
  TwelveBitColor plain{};
  sample_color_bilinear_12bit(l, h, v, &plain);
  EXPECT_EQ(plain.red, (255 * 8192 + 1024) >> 11);
  l->attributes.mask_enabled = 1;
  TwelveBitColor out{};
  sample_color_bilinear_12bit(l, h, v, &out);
  EXPECT_EQ(out.red, 255 * 16);
  EXPECT_EQ(out.green, 0);
  EXPECT_EQ(out.top, 255 * 16 - ((255 * 8192 + 1024) >> 11));  // between 255 and 0 by the weight
  const uint32_t eight = sample_color_bilinear_transparent(l, h, v);
  EXPECT_EQ(eight & 0x00FFFFFFu, 0x00FF0000u);
  EXPECT_EQ(eight >> 24, 255u - 64u);
  // Inverted transparency: the empty top byte is 0, so the opaque-looking red row counts as
  // empty and the black upper row gives the colour.
  l->attributes.mask_inverted = 1;
  EXPECT_EQ(sample_color_bilinear_transparent(l, h, v) & 0x00FFFFFFu, 0u);
  // Both rows empty in a column, and the other column too: colour 0.
  layer* empty = make(4, 4, [](int, int) { return 0xFF123456u; });
  EXPECT_EQ(sample_color_bilinear_transparent(empty, h, v), 0xFF000000u);
}

TEST_F(BilinearSamplers, OneEmptyColumnGivesWayToTheOther) {
  layer* l = make(4, 4, [](int x, int) { return x < 2 ? 0xFF000000u : 0x000000FFu; });
  const uint32_t s = sample_color_bilinear_transparent(l, kOne + 0x8000 + 0x4000, 2 * kOne);
  EXPECT_EQ(s & 0x00FFFFFFu, 0x000000FFu);
  EXPECT_EQ(s >> 24, 255u - 64u);
}

TEST_F(BilinearSamplers, MissingPicturesAndPlanesGiveNothing) {
  EXPECT_EQ(sample_database_bilinear(nullptr, 0, 0), 0u);
  EXPECT_EQ(sample_color_bilinear_transparent(nullptr, 0, 0), 0u);
  EXPECT_EQ(sample_undo_copy_bilinear(nullptr, 0, 0), 0u);
  TwelveBitColor out{1, 2, 3, 4};
  sample_color_bilinear_12bit(nullptr, 0, 0, &out);
  EXPECT_EQ(out.red, 1);
  layer* l = make(4, 4, [](int, int) { return 7u; });
  uint32_t upper[2] = {9, 9}, lower[2] = {9, 9};
  uint16_t wh = 1, wv = 1;
  fetch_bilinear_quad(l, 2, kOne, kOne, upper, lower, &wh, &wv, nullptr, 0);  // no such member
  EXPECT_EQ(upper[0], 9u);
  EXPECT_EQ(wh, 1);
  fetch_bilinear_quad(l, 1, kOne, kOne, upper, lower, &wh, &wv, nullptr, 0);  // member absent
  EXPECT_EQ(upper[0], 9u);
  EXPECT_EQ(wh, 0x4000);  // the weights come before the read
}

}  // namespace

// The two named samplers: the picture's lets every pixel lend its colour and leaves the top byte
// alone; the layer's keeps fully transparent pixels out whatever the picture's flags say.
TEST_F(BilinearSamplers, ThePictureSamplerBlendsEveryPixelAndTheLayerSamplerSkipsEmptyOnes) {
  layer* l = make(4, 4, [](int, int y) { return y < 2 ? 0xFF000000u : 0x00FF0000u; });
  const int32_t h = 2 * kOne, v = kOne + 0x8000 + 0x4000;  // a quarter of the way down
  l->attributes.mask_enabled = 1;
  int16_t rgb[4] = {-1, -1, -1, -7};
  sample_picture_channels(l, h, v, rgb);
  EXPECT_EQ(rgb[0], (255 * 8192 + 1024) >> 11) << "the black of the empty row blends in";
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[3], -7) << "no top byte is written";
  l->attributes.mask_enabled = 0;
  TwelveBitColor out{};
  sample_layer_channels(l, h, v, &out);
  EXPECT_EQ(out.red, 255 * 16);
  EXPECT_EQ(out.green, 0);
  EXPECT_EQ(out.top, 255 * 16 - ((255 * 8192 + 1024) >> 11));
}

// The row-read sampler gives the tile sampler's blend at a seam, inside a tile, at the clamped
// edge and across a plain tiling's wrap.
TEST_F(BilinearSamplers, RowReadSamplerBlendsLikeTheTileSampler) {
  layer* l = make(480, 16, [](int x, int) { return x < 240 ? 0xFF000000u : 0xFF0000FFu; });
  EXPECT_EQ(sample_picture_bilinear_rows(l, 240 * kOne, 8 * kOne + 0x8000), 0xFF00007Fu);
  EXPECT_EQ(sample_picture_bilinear_rows(l, 239 * kOne + 0xC000, 8 * kOne + 0x8000), 0xFF00003Fu);
  EXPECT_EQ(sample_picture_bilinear_rows(l, 100 * kOne, 3 * kOne), 0xFF000000u);
  EXPECT_EQ(sample_picture_bilinear_rows(l, 900 * kOne, 3 * kOne), 0xFF0000FFu);  // clamped
  tile(l, 1, 0);
  EXPECT_EQ(sample_picture_bilinear_rows(l, 480 * kOne, 8 * kOne + 0x8000), 0xFF00007Fu);
}

namespace {

// The last column and row come back whole on and past their centres, as the first ones do before
// theirs, whichever sampler reads them: a bright edge beside dark pixels shows any weight short
// of the whole.
TEST_F(BilinearSamplers, TheLastColumnAndRowComeBackWholeLikeTheFirst) {
  constexpr int16_t kSide = 6;
  auto edge = [](int x, int y) { return x == kSide - 1 || y == kSide - 1 ? 0x00FFFFFFu : 0x00000000u; };
  layer* l = make(kSide, kSide, edge);
  const int32_t last_centre = (kSide - 1) * kOne + 0x8000;
  struct Position {
    int32_t h, v;
    int column, row;
  } positions[] = {{last_centre, 2 * kOne + 0x8000, kSide - 1, 2},
                   {2 * kOne + 0x8000, last_centre, 2, kSide - 1},
                   {last_centre, last_centre, kSide - 1, kSide - 1},
                   {(kSide + 3) * kOne, kOne + 0x8000, kSide - 1, 1},
                   {kOne + 0x8000, (kSide + 3) * kOne, 1, kSide - 1},
                   {-3 * kOne, -3 * kOne, 0, 0}};
  for (const Position& at : positions) {
    SCOPED_TRACE(testing::Message() << "at " << at.h << ", " << at.v);
    const uint32_t pixel = edge(at.column, at.row);
    EXPECT_EQ(sample_picture_bilinear(l, at.h, at.v), pixel);
    EXPECT_EQ(sample_picture_bilinear_rows(l, at.h, at.v), pixel);
    EXPECT_EQ(sample_database_bilinear(l, at.h, at.v), pixel);
    EXPECT_EQ(sample_color_bilinear_transparent(l, at.h, at.v), pixel);
    TwelveBitColor out{};
    sample_color_bilinear_12bit(l, at.h, at.v, &out);
    EXPECT_EQ(out.red, int16_t((pixel >> 16 & 0xFF) * 16));
    int16_t truncated[3] = {};
    sample_color_bilinear_12bit_truncated(l, at.h, at.v, truncated);
    EXPECT_EQ(truncated[2], int16_t((pixel & 0xFF) * 16));
  }
}

// A one-pixel-wide picture has no neighbour on either side: every position gives its pixel.
TEST_F(BilinearSamplers, APictureOnePixelAcrossGivesItsPixelEverywhere) {
  layer* l = make(1, 3, [](int, int y) { return uint32_t(y) * 0x40u; });
  EXPECT_EQ(sample_picture_bilinear(l, 5 * kOne, 2 * kOne + 0x8000), 0x80u);
  EXPECT_EQ(sample_picture_bilinear(l, -kOne, kOne), 0x20u);
}

}  // namespace
