#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mosaic_tiles.h"
#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "effects/mosaic_render.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kOne = 0x10000;

LongRect fixed_rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return LongRect{left * kOne, top * kOne, right * kOne, bottom * kOne};
}

class MosaicRender : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("mosaic_test", 0, 50));
    c = new canvas;
    c->is_canvas = 1;
    c->width = 300;
    c->height = 260;
    c->bounds = ShortRect{0, 0, 260, 300};
    IPictureDatabase* db = IRIP::CreatePictureDatabase(300, 260, 0x80123456u, tdt_pixel32, 0.0, 0.0);
    ASSERT_TRUE(db && c->planes[plane_colour].adopt(db, c));
    c->paper_colour = 0x00101010;
  }
  void TearDown() override {
    if (c) free_mosaic_lists(&c->mosaic_tiles, &c->tile_styles);
    delete c;
    tiles_.stop();
  }
  uint32_t at(int16_t x, int16_t y) {
    uint32_t v = 0;
    c->planes[plane_colour].database()->pb_get(y, x, 1, &v);
    return v;
  }
  void lay(const LongRect& r, uint32_t colour) {
    MosaicTile* t = testkit::rectangle_tile(r, colour);
    ASSERT_NE(t, nullptr);
    list_append(c->mosaic_tiles, t->link);
  }
  canvas* c = nullptr;
  riptest::TileEngineRun tiles_;
};

TEST_F(MosaicRender, TilesCoverTheGroutInLayingOrderInsideTheRectangleOnly) {
  lay(fixed_rect(10, 10, 50, 40), 0x00FF0000);
  lay(fixed_rect(30, 20, 70, 60), 0x0000FF00);  // over the first where they meet
  lay(fixed_rect(250, 200, 290, 250), 0x000000FF);
  const int32_t r[4] = {0, 0, 100 * kOne, 100 * kOne};
  render_mosaic_rect(c, r, false);
  EXPECT_EQ(at(15, 15), 0x80FF0000u);  // the selection byte is kept
  EXPECT_EQ(at(35, 25), 0x8000FF00u);
  EXPECT_EQ(at(5, 5), 0x80101010u);    // grout
  EXPECT_EQ(at(99, 99), 0x80101010u);
  EXPECT_EQ(at(100, 100), 0x80123456u);  // outside the rectangle nothing changes
  EXPECT_EQ(at(260, 210), 0x80123456u);
  render_mosaic_rect(c, r, true);
  EXPECT_EQ(at(260, 210), 0x800000FFu);
  EXPECT_EQ(at(299, 259), 0x80101010u);
}

TEST_F(MosaicRender, FractionalEdgesTakeEveryTouchedPixelAndOtherPicturesAreLeftAlone) {
  lay(LongRect{10 * kOne + 0x8000, 10 * kOne, 20 * kOne + 1, 12 * kOne}, 0x00ABCDEF);
  const int32_t r[4] = {0, 0, 40 * kOne, 40 * kOne};
  render_mosaic_rect(c, r, false);
  EXPECT_EQ(at(10, 10), 0x80ABCDEFu);
  EXPECT_EQ(at(20, 11), 0x80ABCDEFu);
  EXPECT_EQ(at(21, 11), 0x80101010u);
  EXPECT_EQ(at(10, 12), 0x80101010u);
  picture layer;
  render_mosaic_rect(&layer, r, true);  // not a canvas: nothing to draw
}

TEST_F(MosaicRender, AClosingCanvasFreesItsTilesAndStyles) {
  lay(fixed_rect(0, 0, 5, 5), 1);
  lay(fixed_rect(5, 5, 9, 9), 2);
  TileStyle* style = new_tile_style();
  ASSERT_NE(style, nullptr);
  list_append(c->tile_styles, style->link);
  delete c;  // LeakSanitizer reports what stayed behind
  c = nullptr;
}

}  // namespace
