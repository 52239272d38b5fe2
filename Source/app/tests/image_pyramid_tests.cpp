#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/graphics/image_pyramid.h"
#include "app/graphics/pyramid_average.h"
#include "document/tree/layer.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kOne = 0x10000;

TEST(PyramidAverages, PlainIsTheFloorOfEachByte) {
  const uint32_t block[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFEFEFEFE};
  EXPECT_EQ(average_plain(block), 0xFEFEFEFEu);
  const uint32_t mixed[4] = {0x00000003, 0x00000100, 0x01000000, 0x00FF0001};
  // Byte by byte: (3 + 0 + 0 + 1) / 4 = 1, 1 / 4 = 0, 255 / 4 = 63, 1 / 4 = 0; no carries.
  EXPECT_EQ(average_plain(mixed), 0x003F0001u);
}

struct WeightedCase {
  bool sense;
  uint32_t block[4];
  uint32_t expected;
};

class WeightedAverages : public testing::TestWithParam<WeightedCase> {};

TEST_P(WeightedAverages, ColoursWeighedByCoverage) {
  EXPECT_EQ(average_weighted(GetParam().block, GetParam().sense), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Senses, WeightedAverages,
    testing::Values(
        // No weight anywhere: colour 0, coverage 0 (stored as 255 - 0 when the sense is clear).
        WeightedCase{true, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF}, 0x00000000},
        WeightedCase{false, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 0xFF000000},
        // Sense set: two opaque red pixels and two empty blue ones give red at half coverage.
        WeightedCase{true, {0xFFFF0000, 0xFFFF0000, 0x000000FF, 0x000000FF}, 0x7FFF0000},
        // Sense clear: the top byte is transparency.
        WeightedCase{false, {0x00FF0000, 0x00FF0000, 0xFF0000FF, 0xFF0000FF}, 0x80FF0000},
        // Unequal weights 255 and 55: green (200 * 255 + 100 * 55) / 310 = 182, coverage 310 / 4.
        WeightedCase{true, {0xFF00C800, 0x37006400, 0x00000000, 0x00000000}, 0x4D00B600}));

// A tile engine with a small budget and library pictures whose colour plane the test fills.
class ImagePyramid : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("image_pyramid", 128ull << 20));
  }
  void TearDown() override {
    mips_.clear();
    for (layer* l : pictures_) release_cruiser(l);
    tiles_.stop();
  }

  layer* make(int16_t width, int16_t height, const std::function<uint32_t(int, int)>& value = nullptr) {
    auto* l = new layer;
    l->width = width;
    l->height = height;
    EXPECT_TRUE(l->planes[0].adopt(IRIP::CreatePictureDatabase(width, height, 0, tdt_pixel32, 0, 0), l));
    if (value) {
      std::vector<uint32_t> row(static_cast<size_t>(width));
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) row[x] = value(x, y);
        l->planes[0].database()->pb_put(static_cast<int16_t>(y), 0, width, row.data());
      }
    }
    pictures_.push_back(l);
    return l;
  }
  Mip& mip() { return *mips_.emplace_back(std::make_unique<Mip>()); }
  static uint32_t pyramid_pixel(Mip& m, int row, int column) {
    return m.pyramid_layer->plane_database(0)->GetPixel(static_cast<int16_t>(row), static_cast<int16_t>(column));
  }

  riptest::TileEngineRun tiles_;
  std::vector<layer*> pictures_;
  std::vector<std::unique_ptr<Mip>> mips_;
};

TEST_F(ImagePyramid, PatternGeometryHalvesRoundingUpWithABorder) {
  Mip& m = mip();
  m.Setup(make(100, 60), false, 1, 1);
  ASSERT_EQ(m.level_count, 8);
  const int32_t widths[] = {100, 51, 26, 14, 8, 5, 3, 2};
  const int32_t heights[] = {60, 31, 16, 9, 5, 3, 2, 2};
  const int32_t rows[] = {0, 0, 31, 47, 56, 61, 64, 66};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(m.level_width[i], widths[i]) << i;
    EXPECT_EQ(m.level_height[i], heights[i]) << i;
    EXPECT_EQ(m.level_row[i], rows[i]) << i;
    EXPECT_EQ(m.level_extent[i].width, (100 * kOne) >> i) << i;
    EXPECT_EQ(m.level_extent[i].height, (60 * kOne) >> i) << i;
  }
  ASSERT_NE(m.pyramid_layer, nullptr);
  EXPECT_EQ(m.pyramid_layer->height, 68);
  EXPECT_EQ(m.pyramid_layer->width, 51);
}

TEST_F(ImagePyramid, LevelCountStopsAtOnePixelOrThirteenLevels) {
  Mip& single = mip();
  layer* dot = make(3, 2, [](int, int) { return 0x00123456; });
  single.Setup(dot, false, 3, 2);  // cells of 1 x 1
  EXPECT_EQ(single.level_count, 1);
  EXPECT_EQ(single.pyramid_layer, nullptr);
  EXPECT_EQ(single.cell_origins, nullptr);
  single.BuildAll(nullptr);  // nothing to build
  EXPECT_EQ(single.Sample(0, 0, 5 * kOne, 4), 0x00123456u);  // any level reads the source

  Mip& big = mip();
  big.Setup(make(9000, 9000), false, 1, 1);
  EXPECT_EQ(big.level_count, 13);
}

TEST_F(ImagePyramid, NozzleCellsHaveTheirOrigins) {
  Mip& m = mip();
  layer* nozzle = make(400, 100);
  nozzle->wrap_around = 1;
  nozzle->wrap_values[0] = 2;
  nozzle->wrap_values[1] = 7;
  m.Setup(nozzle, true, 4, 2);
  EXPECT_EQ(m.level_width[0], 100);
  EXPECT_EQ(m.level_height[0], 50);
  ASSERT_NE(m.cell_origins, nullptr);
  EXPECT_EQ(m.cell_origins[5].row, 50);
  EXPECT_EQ(m.cell_origins[5].column, 100);
  ASSERT_NE(m.pyramid_layer, nullptr);
  EXPECT_EQ(m.pyramid_layer->width, 51 * 8);
  // The pyramid tiles as its source does.
  EXPECT_EQ(m.pyramid_layer->wrap_around, 1);
  EXPECT_EQ(m.pyramid_layer->wrap_values[0], 2);
  EXPECT_EQ(m.pyramid_layer->wrap_values[1], 7);
}

TEST_F(ImagePyramid, BuildAveragesEachLevelFromTheOneAbove) {
  // A 4 x 4 checkerboard of black and white: every 2 x 2 block averages to 0x7F7F7F.
  layer* board = make(4, 4, [](int x, int y) { return (x + y) % 2 ? 0x00FFFFFFu : 0u; });
  Mip& m = mip();
  m.Setup(board, false, 1, 1);
  ASSERT_EQ(m.level_count, 3);
  m.BuildAll(nullptr);
  for (int r = 0; r < m.level_height[1]; ++r)
    for (int c = 0; c < m.level_width[1]; ++c) EXPECT_EQ(pyramid_pixel(m, r, c), 0x007F7F7Fu) << r << "," << c;
  // Level 2 is built from level 1.
  EXPECT_EQ(pyramid_pixel(m, m.level_row[2], 0), 0x007F7F7Fu);
}

TEST_F(ImagePyramid, ClipThatMissesTheCellBuildsNothing) {
  layer* grey = make(8, 8, [](int, int) { return 0x00404040u; });
  Mip& m = mip();
  m.Setup(grey, false, 2, 1);  // cells of 4 x 8
  const ShortRect second_cell_only{0, 4, 8, 8};
  m.BuildAll(&second_cell_only);
  // The pyramid layer starts filled with all ones; only cell 1's blocks were written.
  EXPECT_EQ(pyramid_pixel(m, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(pyramid_pixel(m, 0, m.level_width[1]), 0x00404040u);
}

TEST_F(ImagePyramid, SampleRoundsTheLevelAndReadsThatLevelsBlock) {
  Mip& m = mip();
  m.Setup(make(16, 16, [](int, int) { return 0x00000010u; }), false, 1, 1);
  ASSERT_EQ(m.level_count, 5);
  // Mark every level's block with its own value.
  IPictureDatabase* db = m.pyramid_layer->plane_database(0);
  for (int i = 1; i < m.level_count; ++i) {
    std::vector<uint32_t> row(static_cast<size_t>(m.level_width[i]), 0x00000000u + uint32_t(i));
    for (int r = 0; r < m.level_height[i]; ++r)
      db->pb_put(static_cast<int16_t>(m.level_row[i] + r), 0, static_cast<int16_t>(m.level_width[i]), row.data());
  }
  struct {
    int32_t level;
    uint32_t expected;
  } cases[] = {{0, 0x10}, {0x6666, 0x10}, {0x8000, 1}, {kOne + 0x6666, 1}, {kOne + 0x8000, 2},
               {-3 * kOne, 0x10}, {40 * kOne, 4}};
  for (auto c : cases) EXPECT_EQ(m.Sample(4 * kOne, 4 * kOne, c.level, 0), c.expected) << c.level;
}

TEST_F(ImagePyramid, SampleAtLevelZeroHitsTheCellsPixel) {
  // Each pixel names its column; cell 1 of a 2 x 1 grid starts at column 8.
  layer* strip = make(16, 4, [](int x, int) { return uint32_t(x); });
  Mip& m = mip();
  m.Setup(strip, false, 2, 1);
  EXPECT_EQ(m.Sample(3 * kOne, kOne, 0, 1), 11u);
  EXPECT_EQ(m.Sample(3 * kOne, kOne, 0, 0), 3u);
}

}  // namespace
