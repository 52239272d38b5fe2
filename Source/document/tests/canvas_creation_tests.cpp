/*
 * Makes canvases and layers with the creation calls and checks the sides, tiles, origins and
 * bounds they end up with. Planes are built of 240 x 240 tiles while bounds are in canvas
 * coordinates, so a plane row becomes a canvas row by adding origin_v, and a column by adding
 * origin_h. Several tests put their canvas in the shared current_canvas, which the fixture's
 * TearDown releases; a canvas held just in a local is released by its own test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/graphics/cursor_registry.h"
#include "document/tree/canvas_creation.h"
#include "document/undo/undo_checkpoint.h"
#include "document_fixture.h"
#include "TbxPixMap.h"

namespace {

using doctest::DocumentTest;

class CanvasCreationTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
  }
  // The canvas goes before the base fixture is torn down, and the pointer is cleared so that the
  // next test does not start with a released canvas.
  void TearDown() override {
    if (current_canvas) release_cruiser(current_canvas);
    current_canvas = nullptr;
    DocumentTest::TearDown();
  }
  // Row and column count from the plane's own top left, not the canvas's; the run stays in one row
  // and ends at column col + count - 1.
  static void paint(picture* p, int16_t row, int16_t col, int16_t count, uint32_t value) {
    std::vector<uint32_t> px(count, value);
    p->plane_database(plane_colour)->pb_put(row, col, count, px.data());
  }
};

struct SizeCase {
  int16_t height, width;
  bool made;
};
class CanvasSizeTest : public CanvasCreationTest, public ::testing::WithParamInterface<SizeCase> {};

// 16382 is the largest side accepted, and one side out of range is enough for a refusal. A refused
// size leaves c null, and the release below is then called with null.
TEST_P(CanvasSizeTest, AcceptsOnlySidesFromOneTo16382) {
  canvas* c = create_canvas(GetParam().height, GetParam().width, "/tmp/a.rif", 0, false);
  EXPECT_EQ(c != nullptr, GetParam().made);
  release_cruiser(c);
}

INSTANTIATE_TEST_SUITE_P(Sides, CanvasSizeTest,
                         ::testing::Values(SizeCase{16382, 16382, true}, SizeCase{16383, 10, false},
                                           SizeCase{10, 16383, false}, SizeCase{0, 10, false},
                                           SizeCase{1, 1, true}));

TEST_F(CanvasCreationTest, NewCanvasHoldsPaperNamesAndDefaultView) {
  set_cursor_by_id(kDefaultCursorId, 0);
  canvas* c = create_canvas(300, 500, "/home/u/Pics/sky.rif", 0x00336699, true);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "sky.rif");
  EXPECT_EQ(c->folder_path(), "/home/u/Pics/");
  EXPECT_EQ(c->bounds.bottom, 300);
  EXPECT_EQ(c->bounds.right, 500);
  EXPECT_EQ(c->is_canvas, 1);
  EXPECT_EQ(c->view.docCentre.x, 250 * 0x10000);
  EXPECT_EQ(c->view.docCentre.y, 150 * 0x10000);
  EXPECT_EQ(c->header_word_a, 256);
  EXPECT_EQ(c->header_word_b, 7);
  EXPECT_EQ(c->layout_words[7], 1);
  ASSERT_NE(c->rulers, nullptr);
  ASSERT_NE(c->guides, nullptr);
  IPictureDatabase* db = c->plane_database(plane_colour);
  // Part of a tile takes a whole one: 500 / 240 = 2.08 gives 3 across, 300 / 240 = 1.25 gives 2
  // down.
  EXPECT_EQ(db->GetXTiles(), 3);
  EXPECT_EQ(db->GetYTiles(), 2);
  EXPECT_EQ(db->GetPixel(299, 499), 0x00336699u);
  // The busy cursor stays on for the caller.
  EXPECT_EQ(cursor_registry().current_id, kBusyCursor);
  release_cruiser(c);
}

TEST_F(CanvasCreationTest, LayerForRectCoversCanvasWithMarginsInWholeTiles) {
  canvas* c = create_canvas(300, 500, "a", 0, false);
  layer* l = create_layer_for_rect(c, ShortRect{-30, -20, 100, 100}, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->framed, 1);
  EXPECT_EQ(l->frame_h, 50);
  EXPECT_EQ(l->frame_v, 50);
  EXPECT_EQ(l->height % 240, 0);
  EXPECT_EQ(l->width % 240, 0);
  // The rectangle starts 30 rows above the canvas and ends inside it, so 330 rows are covered; a
  // 50-pixel margin at either end makes 430, and whole tiles then need at least 480. Across, 520 +
  // 100 = 620 needs at least 720.
  EXPECT_GE(l->height, 300 + 30 + 100);
  EXPECT_GE(l->width, 500 + 20 + 100);
  release_cruiser(l);
  release_cruiser(c);
}

struct FitCase {
  int16_t origin_v;     // the layer's top edge in canvas rows
  bool content_on_top;  // the top tile row holds content
  int16_t rows_added;   // tile rows gained at the top (negative: dropped)
};
class FitPlanesTest : public CanvasCreationTest, public ::testing::WithParamInterface<FitCase> {};

// The range 50 to 289 holds 240 values, one tile's height, so a single count of tile rows fits a
// given origin: -49 gains a row and lands on -289, -290 drops one and lands on -50. A top row with
// content in it is kept even when it lies beyond the range.
TEST_P(FitPlanesTest, KeepsFiftyToTwoHundredEightyNinePixelsAboveTheCanvas) {
  const FitCase& fc = GetParam();
  layer* l = create_layer(720, 720, kEmptyLayerPixel);
  l->framed = 1;
  l->origin_v = fc.origin_v;
  l->origin_h = -100;
  l->bounds = ShortRect{fc.origin_v, -100, static_cast<int16_t>(fc.origin_v + 720), 620};
  paint(l, fc.content_on_top ? 5 : 400, 300, 10, 0x00112233);
  fit_layer_planes(l, 240, 400);
  EXPECT_EQ(l->height, l->plane_database(plane_colour)->GetYTiles() * 240);
  EXPECT_EQ(l->origin_v, fc.origin_v - 240 * fc.rows_added);
  // The painted pixels stay where they were on the canvas.
  const int16_t row = static_cast<int16_t>((fc.content_on_top ? 5 : 400) + fc.origin_v - l->origin_v);
  // With origin -49 the gained row moves the origin to -289, so plane row 400 becomes 640, and
  // both give canvas row 351.
  EXPECT_EQ(l->plane_database(plane_colour)->GetPixel(row, 300), 0x00112233u);
  release_cruiser(l);
}

INSTANTIATE_TEST_SUITE_P(Top, FitPlanesTest,
                         ::testing::Values(FitCase{-50, false, 0}, FitCase{-49, false, 1},
                                           FitCase{-289, false, 0}, FitCase{-290, false, -1},
                                           FitCase{-290, true, 0}, FitCase{100, false, 1}));

TEST_F(CanvasCreationTest, BoundsShrinkToContent) {
  current_canvas = create_canvas(300, 500, "a", 0, false);
  layer* l = create_layer(480, 720, kEmptyLayerPixel);
  l->origin_h = -10;
  l->origin_v = -20;
  l->bounds = ShortRect{-20, -10, 460, 710};
  paint(l, 250, 300, 7, 0x00FF0000);
  paint(l, 251, 260, 1, 0x00FF0000);
  update_layer_bounds(l, true);
  // The far edges are one past the last painted pixel: row 251 gives 252 - 20 = 232, column 306
  // gives 307 - 10 = 297. The left edge comes from the second run, 260 - 10 = 250.
  EXPECT_EQ(l->bounds.top, 230);
  EXPECT_EQ(l->bounds.bottom, 232);
  EXPECT_EQ(l->bounds.left, 250);
  EXPECT_EQ(l->bounds.right, 297);
  release_cruiser(l);
}

TEST_F(CanvasCreationTest, EmptyLayerTakesTheCanvasAreaItCovers) {
  current_canvas = create_canvas(300, 500, "a", 0, false);
  layer* l = create_layer(480, 240, kEmptyLayerPixel);
  l->origin_h = 400;
  l->origin_v = -20;
  update_layer_bounds(l, true);
  // With nothing painted there is no content to shrink to, so the layer's rows -20 to 460 and
  // columns 400 to 640 are cut to the canvas's 300 rows and 500 columns.
  EXPECT_EQ(l->bounds.top, 0);
  EXPECT_EQ(l->bounds.left, 400);
  EXPECT_EQ(l->bounds.bottom, 300);
  EXPECT_EQ(l->bounds.right, 500);
  release_cruiser(l);
}

// What changes a layer's pixels, kept for undo or not, leaves its bounds for the idle refit; a
// save of the selection mask and a dynamic layer (its plug-in keeps its bounds) are not marked,
// and the refit clears the mark.
TEST_F(CanvasCreationTest, ChangingALayersPixelsLeavesItsBoundsForTheRefit) {
  canvas* c = current_canvas = create_canvas(300, 500, "a", 0, false);
  layer* l = create_layer(480, 240, kEmptyLayerPixel);
  c->append_child(l);
  const ShortRect area{0, 0, 10, 10};
  save_rect_tiles_for_undo(c, l, area, true);
  EXPECT_EQ(l->bounds_pending, 0);
  save_rect_tiles_for_undo(c, l, area, false);
  EXPECT_EQ(l->bounds_pending, 1);
  update_layer_bounds(l, true);
  EXPECT_EQ(l->bounds_pending, 0);
  for (const bool undo_off : {false, true}) {
    c->undo_off = undo_off ? 1 : 0;
    l->bounds_pending = 0;
    begin_layer_undo(c, l, false, 1, nullptr);
    EXPECT_EQ(l->bounds_pending, 1) << "undo off " << undo_off;
    l->bounds_pending = 0;
    begin_layer_undo(c, l, true, 1, nullptr);
    EXPECT_EQ(l->bounds_pending, 0) << "undo off " << undo_off;
  }
  end_undo_checkpoint();
  l->kind = kind_dynamic_layer;
  mark_layer_bounds_stale(l);
  EXPECT_EQ(l->bounds_pending, 0);
  l->kind = kind_image_layer;
}

TEST_F(CanvasCreationTest, ResetToNewSizeDropsLayersAndAlertsWithoutCanvas) {
  current_canvas = create_canvas(300, 500, "a", 0, false);
  current_canvas->append_child(create_layer(10, 10, 0));
  canvas* c = reset_canvas_picture(100, 260, false);
  ASSERT_EQ(c, current_canvas);
  EXPECT_TRUE(list_head_empty(c->children));
  EXPECT_EQ(c->height, 100);
  EXPECT_EQ(c->plane_database(plane_colour)->GetXTiles(), 2);
}

TEST(ScratchTiles, MapDescribesOneTile) {
  ASSERT_TRUE(make_scratch_tile_pixmaps());
  EXPECT_EQ(scratch_tile_maps.maps[0]->baseAddr, scratch_tile_maps.pixels);
  EXPECT_EQ(scratch_tile_maps.maps[0]->bounds.right, 240);
  // 240 pixels of 4 bytes make 960; the mask drops the top two bits of rowBytes, which a pixmap
  // uses for flags.
  EXPECT_EQ(scratch_tile_maps.maps[0]->rowBytes & 0x3FFF, 960);
  EXPECT_EQ(scratch_tile_maps.maps[1]->baseAddr, nullptr);
  free_scratch_tile_pixmaps();
}

}  // namespace
