/*
 * Draws mosaics of plain rectangles on a small canvas and compares single pixels with exact
 * colours. Tiles are appended to the canvas's list, and rendering takes them in that order,
 * blending each through the coverage plane, planes[4], over the grout colour in paper_colour. The
 * coverage plane is shared scratch space, so the tests also check that it is left uncovered. The
 * remaining tests turn the tiles' coverage into a mask and delete a canvas that still holds tiles
 * and styles.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mosaic_tiles.h"
#include "document/tree/canvas.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_render.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kOne = 0x10000;

// Takes whole pixels in the order left, top, right, bottom. ShortRect in this file runs top, left,
// bottom, right, so the two are easy to swap.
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
    // The picture colour differs from the grout, and its top byte is 0x80, so a render that
    // touched the wrong pixels or lost the selection byte would show.
    IPictureDatabase* db = IRIP::CreatePictureDatabase(300, 260, 0x80123456u, tdt_pixel32, 0.0, 0.0);
    ASSERT_TRUE(db && c->planes[plane_colour].adopt(db, c));
    c->paper_colour = 0x00101010;
    ASSERT_TRUE(ensure_mosaic_coverage_plane(c));
    current_canvas = c;
  }
  void TearDown() override {
    current_canvas = nullptr;
    // A test may already have deleted the canvas and cleared c.
    if (c) free_mosaic_lists(&c->mosaic_tiles, &c->mosaic_grout);
    delete c;
    tiles_.stop();
  }
  uint32_t at(int16_t x, int16_t y) {
    uint32_t v = 0;
    // The database takes the row before the column, the reverse of this helper's arguments.
    c->planes[plane_colour].database()->pb_get(y, x, 1, &v);
    return v;
  }
  bool coverage_uncovered() {
    std::vector<uint32_t> row(300);
    for (int16_t y = 0; y < 260; ++y) {
      c->planes[4].database()->pb_get(y, 0, 300, row.data());
      for (uint32_t v : row)
        if (v != 0xFF000000u) return false;
    }
    return true;
  }
  void lay(const LongRect& r, uint32_t colour) {
    MosaicTile* t = testkit::rectangle_tile(r, colour);
    // A failed ASSERT here returns from lay only; the calling test goes on.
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
  render_mosaic_rect(c, fixed_rect(0, 0, 100, 100), false);
  // The rectangle's right and bottom are exclusive: (99, 99) becomes grout and (100, 100) keeps
  // the picture. At (35, 25) both tiles meet and the later one wins.
  EXPECT_EQ(at(15, 15), 0x80FF0000u);  // the selection byte is kept
  EXPECT_EQ(at(35, 25), 0x8000FF00u);
  EXPECT_EQ(at(5, 5), 0x80101010u);    // grout
  EXPECT_EQ(at(99, 99), 0x80101010u);
  EXPECT_EQ(at(100, 100), 0x80123456u);  // outside the rectangle nothing changes
  EXPECT_EQ(at(260, 210), 0x80123456u);
  render_mosaic_rect(c, fixed_rect(300, 0, 400, 100), false);  // right of the canvas: nothing
  render_mosaic_rect(c, fixed_rect(0, 260, 100, 300), false);  // below it: nothing
  EXPECT_EQ(at(260, 210), 0x80123456u);
  render_whole_mosaic(c, true);
  EXPECT_EQ(at(260, 210), 0x800000FFu);
  EXPECT_EQ(at(299, 259), 0x80101010u);
  EXPECT_TRUE(coverage_uncovered()) << "every render leaves the coverage plane uncovered";
}

TEST_F(MosaicRender, PartlyCoveredPixelsBlendTowardTheGrout) {
  // The left edge lies at 10.5, so column 10 is half covered and column 11 wholly.
  lay(LongRect{10 * kOne + 0x8000, 10 * kOne, 20 * kOne, 12 * kOne}, 0x00F0C080);
  render_mosaic_rect(c, fixed_rect(0, 0, 40, 40), false);
  EXPECT_EQ(at(11, 10), 0x80F0C080u);
  const uint32_t edge = at(10, 10);
  for (int shift : {16, 8, 0}) {
    const uint32_t v = edge >> shift & 0xFF, g = 0x10, t = 0x00F0C080u >> shift & 0xFF;
    // Each tile channel is above the grout's 0x10, so a blend must fall strictly between the two.
    EXPECT_GT(v, g);
    EXPECT_LT(v, t);
  }
  EXPECT_EQ(at(20, 11), 0x80101010u);
  EXPECT_EQ(at(10, 12), 0x80101010u);
  EXPECT_TRUE(coverage_uncovered());
}

TEST_F(MosaicRender, ACoverageByteOf128GivesTheGroutPlus127Of255OfTheDifference) {
  const uint32_t half = 0x80000000u;
  // Coverage is written by hand at row 5, column 7, so the blend is tested without the rasteriser
  // and the tile needs no outline.
  c->planes[4].database()->pb_put(5, 7, 1, &half);
  MosaicTile tile;
  tile.colour = 0x00FF8040;
  EXPECT_TRUE(blend_rasterised_tile(c, tile, ShortRect{5, 7, 6, 8}, ShortRect{0, 0, 260, 300}));
  // 255 - 128 leaves 127 parts of tile. Red is 16 + 127 * 239 / 255 = 135, rounded down. The base
  // is the grout, not the picture's old pixel, and t must not be below g in this unsigned sum.
  const auto expect = [](uint32_t g, uint32_t t) { return g + 127 * (t - g) / 255; };
  EXPECT_EQ(at(7, 5), 0x80000000u | expect(0x10, 0xFF) << 16 | expect(0x10, 0x80) << 8 | expect(0x10, 0x40));
  EXPECT_TRUE(coverage_uncovered());
}

TEST_F(MosaicRender, TheCoverageOfAllTilesBecomesANewMask) {
  lay(fixed_rect(10, 10, 20, 20), 1);
  lay(fixed_rect(15, 15, 30, 30), 2);
  render_tiles_into_mask(c);
  ASSERT_FALSE(list_head_empty(c->mask_channels));
  // The new mask is the last in the list.
  auto* mask = reinterpret_cast<MaskChannel*>(c->mask_channels.prev);
  EXPECT_EQ(mask->overlay_opacity, 0xFFFF);
  uint32_t row[40] = {};
  // Row 17 crosses both tiles: column 12 is in the first only and 25 in the second only. In the
  // mask 255 means covered, the opposite of the coverage plane.
  mask->mask_plane.database()->pb_get_mask(17, 0, 40, row, 0, false);
  EXPECT_EQ(row[5] & 0xFF, 0u);
  EXPECT_EQ(row[12] & 0xFF, 255u);
  EXPECT_EQ(row[25] & 0xFF, 255u);
  EXPECT_EQ(row[35] & 0xFF, 0u);
}

TEST_F(MosaicRender, AClosingCanvasFreesItsTilesAndStyles) {
  lay(fixed_rect(0, 0, 5, 5), 1);
  lay(fixed_rect(5, 5, 9, 9), 2);
  TileStyle* style = new_tile_style();
  ASSERT_NE(style, nullptr);
  // Styles hang on the mosaic_grout list, and the canvas owns them from here.
  list_append(c->mosaic_grout, style->link);
  delete c;  // LeakSanitizer reports what stayed behind
  // Keeps TearDown from freeing the lists and the canvas a second time.
  c = nullptr;
}

}  // namespace
