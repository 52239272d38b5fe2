#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/texture_scaling.h"
#include "effects/cubic_weights.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace {

// A texture record as the paper library keeps it: a header with the fields the scaler reads
// and the rows at an offset of their own.
constexpr int32_t kRowsAt = 30;

TbxHandle make_texture(int16_t width, int16_t height, const std::function<uint8_t(int, int)>& value) {
  TbxHandle h = tbx_alloc_handle_clear(kRowsAt + width * height);
  std::memcpy(*h + 2, &width, 2);
  std::memcpy(*h + 4, &height, 2);
  std::memcpy(*h + 18, &kRowsAt, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) (*h)[kRowsAt + y * width + x] = static_cast<char>(value(x, y));
  return h;
}

struct Scaled {
  int16_t width = 0, height = 0;
  int32_t rows_at = 0;
  const uint8_t* rows = nullptr;
  uint8_t at(int x, int y) const { return rows[y * width + x]; }
};

Scaled view(TbxHandle h) {
  Scaled s;
  std::memcpy(&s.width, *h + 2, 2);
  std::memcpy(&s.height, *h + 4, 2);
  std::memcpy(&s.rows_at, *h + 18, 4);
  s.rows = reinterpret_cast<const uint8_t*>(*h + s.rows_at);
  return s;
}

class TextureScaling : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(build_cubic_weight_tables()); }
  void TearDown() override {
    for (TbxHandle h : made_) tbx_free_handle(h);
  }
  TbxHandle keep(TbxHandle h) {
    if (h) made_.push_back(h);
    return h;
  }
  std::vector<TbxHandle> made_;
};

struct SizeCase {
  Fixed factor;
  int16_t width, height;
};

class ScaledSizes : public TextureScaling, public testing::WithParamInterface<SizeCase> {};

TEST_P(ScaledSizes, RoundedSizesAndAFlatTextureStaysFlat) {
  TbxHandle texture = keep(make_texture(100, 100, [](int, int) { return 137; }));
  TbxHandle scaled = keep(scale_paper_texture(texture, GetParam().factor));
  ASSERT_NE(scaled, nullptr);
  Scaled s = view(scaled);
  EXPECT_EQ(s.width, GetParam().width);
  EXPECT_EQ(s.height, GetParam().height);
  EXPECT_EQ(s.rows_at, kScaledTextureHeaderBytes);
  EXPECT_EQ(tbx_get_handle_size(scaled), kScaledTextureHeaderBytes + s.width * s.height);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) ASSERT_EQ(s.at(x, y), 137) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledSizes,
                         testing::Values(SizeCase{0x8000, 50, 50}, SizeCase{0x18000, 150, 150},
                                         SizeCase{0x10000 + 400, 101, 101}, SizeCase{0x2000, 13, 13}));

TEST_F(TextureScaling, UnchangedSizesAndImpossibleFactorsGiveNull) {
  TbxHandle texture = keep(make_texture(100, 100, [](int, int) { return 1; }));
  EXPECT_EQ(scale_paper_texture(texture, 0x10000), nullptr);
  EXPECT_EQ(scale_paper_texture(texture, 0x10000 + 100), nullptr);  // still rounds to 100
  EXPECT_EQ(scale_paper_texture(texture, 0), nullptr);               // nothing left to scale to
  EXPECT_EQ(scale_paper_texture(texture, -0x10000), nullptr);
  EXPECT_EQ(scale_paper_texture(nullptr, 0x8000), nullptr);
  // A record shorter than its rows is not read past its end.
  TbxHandle cut = keep(make_texture(10, 10, [](int, int) { return 1; }));
  tbx_set_handle_size(cut, kRowsAt + 50);
  EXPECT_EQ(scale_paper_texture(cut, 0x8000), nullptr);
}

TEST_F(TextureScaling, WholeStepPositionsCopyTheSourceAndEdgesWrapAround) {
  // Doubling puts every even output column and row exactly on a source pixel; the odd ones
  // sit halfway. Column 0 and row 0 are bright, so the wrap-around shows on both sides.
  auto value = [](int x, int y) { return uint8_t((x == 0 ? 100 : 0) + (y == 0 ? 100 : 0)); };
  TbxHandle texture = keep(make_texture(6, 4, value));
  TbxHandle scaled = keep(scale_paper_texture(texture, 0x20000));
  ASSERT_NE(scaled, nullptr);
  Scaled s = view(scaled);
  ASSERT_EQ(s.width, 12);
  ASSERT_EQ(s.height, 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(s.at(2 * x, 2 * y), value(x, y)) << x << "," << y;
  // Halfway between the last and the first column mixes them as halfway between the first
  // and the second does.
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(s.at(11, y), s.at(1, y)) << y;
    EXPECT_GT(s.at(11, y), s.at(5, y)) << y;
  }
  for (int x = 0; x < 12; ++x) EXPECT_EQ(s.at(x, 7), s.at(x, 1)) << x;
  // 100 at weight 4608 of 8192 on an even row: (100 * 4608 >> 8) * 8192 rounded by 2^18.
  EXPECT_EQ(s.at(1, 2), 56);
}

TEST_F(TextureScaling, SinglePixelWideTextureRepeatsItsPixel) {
  TbxHandle texture = keep(make_texture(1, 3, [](int, int y) { return uint8_t(40 * (y + 1)); }));
  TbxHandle scaled = keep(scale_paper_texture(texture, 0x30000));
  ASSERT_NE(scaled, nullptr);
  Scaled s = view(scaled);
  ASSERT_EQ(s.width, 3);
  ASSERT_EQ(s.height, 9);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.at(x, 3 * y), 40 * (y + 1));
}

// The tile engine with a small budget refuses a scaled texture that does not fit.
TEST_F(TextureScaling, RefusedMemoryGivesNull) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("texture_scaling", 128ull << 20));
  const std::string folder = tiles.folder();
  // The budget only counts once the engine holds tiles.
  IPictureDatabase* db = IRIP::CreatePictureDatabase(240, 240, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_NE(db, nullptr);
  std::vector<uint32_t> row(240, 0x123456);
  db->pb_put(0, 0, 240, row.data());
  ASSERT_GT(ITileManager::instance().get_n_tiles(), 0);
  TbxHandle texture = keep(make_texture(200, 200, [](int, int) { return 9; }));
  // The alert goes to the alert log, so that the test shows no window.
  alert_log_path = TQZStringUTF8(folder + "alert_log.txt");
  set_alerts_logged(1);
  EXPECT_EQ(scale_paper_texture(texture, 0x640000), nullptr);  // 20000 x 20000
  set_alerts_logged(0);
  std::stringstream logged;
  logged << std::ifstream(folder + "alert_log.txt").rdbuf();
  // One alert line (its text is message 11 of the error list, which this test does not load).
  const std::string line = logged.str();
  EXPECT_TRUE(line.starts_with("Alert: ")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  TbxHandle fits = keep(scale_paper_texture(texture, 0x8000));
  EXPECT_NE(fits, nullptr);
  db->dispose_database();
}

}  // namespace
