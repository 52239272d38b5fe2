/*
 * Checks the undo steps that save whole pictures: the record keeps the old planes and size while
 * the canvas or layer goes on with other ones. Undo and redo exchange the two sets, so the same
 * record works both ways. The order counts: a record is begun, the snapshot is taken, and then the
 * picture is changed, because the snapshot has to catch the old planes. The cases differ in what
 * else travels with the planes, such as the wet paint object, a mask, mosaic tiles or the
 * resolution.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mosaic_tiles.h"
#include "direzazida.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MosaicTile.h"
#include "document/undo/undo_pictures.h"
#include "document/undo/undo_redo.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

// The parameter decides whether the temporary file is opened before a canvas is made, so each case
// runs once with it closed and once with it open.
class UndoPictures : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (GetParam()) open_temp_file();
  }
  // The command's own work: mirror every row of the picture's colour plane.
  static void flip_rows(picture* p) {
    // Reads and writes the database directly and asks for no tile to be saved. The old pixels have
    // to be with the record already, which begin_layer_snapshot_undo sees to.
    IPictureDatabase* db = p->planes[plane_colour].database();
    std::vector<uint32_t> row(static_cast<size_t>(p->width));
    for (int16_t y = 0; y < p->height; ++y) {
      db->pb_get(y, 0, p->width, row.data());
      std::reverse(row.begin(), row.end());
      db->pb_put(y, 0, p->width, row.data());
    }
  }
};

TEST_P(UndoPictures, ACanvasFlipRoundTripsExactly) {
  canvas* c = make_canvas(500, 300, 5);
  // The angle is saved with the flip: 0.25 must come back on undo and 0.75 on redo.
  c->divine_proportion.enabled = 1;
  c->divine_proportion.angle = 0.25;
  const std::vector<uint32_t> before = pixels(c);
  ASSERT_TRUE(begin_undo_record(c, undo_canvas_flip, 46, false));
  // Needs the record begun above, as the snapshot goes into it.
  begin_layer_snapshot_undo(c);
  EXPECT_EQ(pixels(c), before);  // the canvas holds an identical copy to flip
  flip_rows(c);
  c->divine_proportion.angle = 0.75;
  const std::vector<uint32_t> after = pixels(c);
  undo_last_operation(false);
  EXPECT_EQ(pixels(c), before);
  EXPECT_DOUBLE_EQ(c->divine_proportion.angle, 0.25);
  redo_last_operation();
  EXPECT_EQ(pixels(c), after);
  EXPECT_DOUBLE_EQ(c->divine_proportion.angle, 0.75);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_canvas_flip);
}

TEST_P(UndoPictures, ATrimmedLayerGetsItsSizeAndPlaneBack) {
  canvas* c = make_canvas(500, 300, 5);
  layer* l = add_layer(c, 300, 200, 30, 40);
  fill(l, ShortRect{0, 0, 200, 300}, 6);
  const std::vector<uint32_t> before = pixels(l);
  ASSERT_TRUE(begin_undo_record(c, undo_trim, 134, false));
  ASSERT_NE(snapshot_layer_picture(newest_undo_record(c), l), nullptr);
  // The trim makes the layer smaller and moves it.
  l->planes[plane_colour].release();
  // make_db takes the width first, unlike ShortRect, which starts with top and left. The old plane
  // lives on in the snapshot.
  ASSERT_TRUE(l->planes[plane_colour].adopt(make_db(100, 50, 0x00112233), l));
  l->width = 100;
  l->height = 50;
  l->origin_h = 0;
  undo_last_operation(false);
  EXPECT_EQ(l->width, 300);
  EXPECT_EQ(l->origin_h, 30);
  EXPECT_EQ(pixels(l), before);
  redo_last_operation();
  EXPECT_EQ(l->width, 100);
  EXPECT_EQ(pixels(l)[0], 0x00112233u);
}

TEST_P(UndoPictures, AFlipHandsTheWetPaintObjectToTheNodeAndBack) {
  canvas* c = make_canvas(300, 200, 5);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(make_db(300, 200, 0), c));
  auto* wet = new DirezazIda(c, 1, false);
  c->wet_layer = wet;
  ASSERT_TRUE(begin_undo_record(c, undo_canvas_flip, 45, false));
  begin_layer_snapshot_undo(c);
  DirezazIda* copy = c->wet_layer;
  ASSERT_NE(copy, wet);  // the canvas goes on with its own copy
  // Each application swaps the two objects rather than their contents, so the checks compare
  // addresses.
  undo_last_operation(false);
  EXPECT_EQ(c->wet_layer, wet);
  redo_last_operation();
  EXPECT_EQ(c->wet_layer, copy);
  // Leaves the record on the redo list with copy inside, ready to be dropped by the next step.
  undo_last_operation(false);
  // Moves the time on, so that the next step does not fall into the flip record's tick.
  tick();
  // The flip record goes with the copy it held; the canvas keeps the one it shows. (A leak
  // checker reports the copy if the record kept it.)
  ASSERT_TRUE(begin_undo_record(c, undo_selection, 1, false));
  EXPECT_EQ(c->wet_layer, wet);
  EXPECT_EQ(c->wet_layer->owner(), c);
}

TEST_P(UndoPictures, AResizeExchangesPlanesListsAndResolutionBothWays) {
  canvas* c = make_canvas(500, 300, 5);
  layer* l = add_layer(c, 200, 100, 30, 40);
  fill(l, ShortRect{0, 0, 100, 200}, 6);
  auto* mask = new LayerMask;
  // The plane is 50 wide for bounds 200 wide, so each 32-bit value covers four mask columns. The
  // half-size mask below keeps the ratio, 25 for 100.
  ASSERT_TRUE(mask->mask_plane.adopt(make_db(50, 100, 0x01020304), l));
  mask->bounds = ShortRect{0, 0, 100, 200};
  l->layer_mask = mask;
  // The corners are fixed-point numbers with 16 fraction bits, so 10 << 16 stands for 10.
  MosaicTile* tile = testkit::rectangle_tile(LongRect{0, 0, 10 << 16, 10 << 16}, 0x123456);
  list_append(c->mosaic_tiles, tile->link);
  const std::vector<uint32_t> canvas_before = pixels(c);
  const std::vector<uint32_t> layer_before = pixels(l);
  c->resolution = 150.0f;
  ASSERT_TRUE(begin_undo_record(c, undo_resize, 79, false));
  UndoRecord* r = newest_undo_record(c);
  // The caller stores the resolution itself, before the command changes it; undo then swaps it
  // with the canvas's.
  r->double_value = c->resolution;
  // Canvas, layer and mask are each saved into the one record, so a single undo brings back all
  // three.
  ASSERT_NE(snapshot_resized_picture(r, c), nullptr);
  ASSERT_NE(snapshot_resized_picture(r, l), nullptr);
  ASSERT_NE(snapshot_resized_channel(r, l, mask), nullptr);
  EXPECT_TRUE(list_head_empty(c->mosaic_tiles));  // the command lays the resized tiles
  // The command: everything at half size and resolution.
  for (picture* p : {static_cast<picture*>(c), static_cast<picture*>(l)}) {
    const int16_t w = static_cast<int16_t>(p->width / 2), h = static_cast<int16_t>(p->height / 2);
    // Drops the picture's share of the old plane before it adopts the small one; the snapshot
    // keeps the old plane alive.
    p->planes[plane_colour] = picture_database{};
    ASSERT_TRUE(p->planes[plane_colour].adopt(make_db(w, h, 0x00ABCDEF), p));
    p->width = w;
    p->height = h;
    // For the layer, with origin 30 across and 40 down and a new size of 100 x 50, this gives top
    // 40, left 30, bottom 90 and right 130.
    p->bounds = ShortRect{p->origin_v, p->origin_h, static_cast<int16_t>(p->origin_v + h),
                          static_cast<int16_t>(p->origin_h + w)};
  }
  mask->mask_plane = picture_database{};
  ASSERT_TRUE(mask->mask_plane.adopt(make_db(25, 50, 0), l));
  mask->bounds = ShortRect{0, 0, 50, 100};
  c->resolution = 75.0f;
  undo_last_operation(false);
  EXPECT_EQ(c->width, 500);
  EXPECT_EQ(l->height, 100);
  EXPECT_EQ(pixels(c), canvas_before);
  EXPECT_EQ(pixels(l), layer_before);
  EXPECT_EQ(mask_bounds_in_canvas(*mask).right, 200);  // where it lies, whatever its origin
  EXPECT_EQ(mask->mask_plane.database()->GetXTiles(), 1);
  EXPECT_FLOAT_EQ(c->resolution, 150.0f);
  // The very same tile node is back on the canvas, so the snapshot had moved the list into the
  // record rather than copied it.
  EXPECT_EQ(c->mosaic_tiles.next, &tile->link);
  redo_last_operation();
  EXPECT_EQ(c->width, 250);
  EXPECT_EQ(pixels(l)[0], 0x00ABCDEFu);
  EXPECT_EQ(mask_bounds_in_canvas(*mask).right, 100);
  EXPECT_FLOAT_EQ(c->resolution, 75.0f);
  EXPECT_TRUE(list_head_empty(c->mosaic_tiles));
  EXPECT_EQ(r->kind, undo_resize);
  // Ends in the undone state, where the canvas and not the record has the tile, so that the test
  // can unlink and free it.
  undo_last_operation(false);
  list_unlink(tile->link);
  list_head_init(c->mosaic_tiles);
  free_mosaic_tile(tile);
}

// The command as it should run: every plane resampled (here: every other pixel of every other
// row) before the snapshot, which then shares the old planes while the layer takes the new ones.
TEST_P(UndoPictures, AResizeUndoesAndRedoesEveryPlaneOfALayer) {
  canvas* c = make_canvas(200, 100, 5);
  layer* l = add_layer(c, 120, 80, 10, 20);
  // This order is the common index: before[i], resampled[i] and after[i] all belong to kPlanes[i].
  constexpr int16_t kPlanes[] = {plane_colour, plane_extra, plane_depth, plane_wet_1, plane_wet_2};
  auto fill_plane = [](picture* p, int16_t plane, uint32_t seed) {
    std::vector<uint32_t> row(static_cast<size_t>(p->width));
    for (int16_t y = 0; y < p->height; ++y) {
      for (int16_t x = 0; x < p->width; ++x) row[x] = undotest::pattern_value(x, y, seed);
      p->planes[plane].database()->pb_put(y, 0, p->width, row.data());
    }
  };
  for (int16_t plane : kPlanes) {
    // add_layer has made the colour plane; the others need a database before they can be filled.
    if (plane != plane_colour) {
      ASSERT_TRUE(l->planes[plane].adopt(make_db(120, 80, 0), l));
    }
    // Each plane gets its own seed, so an undo that mixed up two planes would show.
    fill_plane(l, plane, 100u + static_cast<uint32_t>(plane));
  }
  std::vector<std::vector<uint32_t>> before, after;
  for (int16_t plane : kPlanes) before.push_back(pixels(l, plane));

  ASSERT_TRUE(begin_undo_record(c, undo_resize, 79, false));
  UndoRecord* r = newest_undo_record(c);
  picture_database resampled[5];
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_TRUE(resampled[i].adopt(make_db(60, 40, 0), l));
    std::vector<uint32_t> row(60);
    for (int16_t y = 0; y < 40; ++y) {
      // Takes the source pixel at twice the row and column: y = 1, x = 3 reads 2 * 120 + 6 = 246,
      // which is row 2, column 6 of the 120 wide plane.
      for (int16_t x = 0; x < 60; ++x) row[x] = before[i][static_cast<size_t>(2 * y) * 120 + 2 * x];
      resampled[i].database()->pb_put(y, 0, 60, row.data());
    }
  }
  ASSERT_NE(snapshot_resized_picture(r, l), nullptr);
  for (size_t i = 0; i < 5; ++i) l->planes[kPlanes[i]] = resampled[i];
  l->width = 60;
  l->height = 40;
  // The origin stays at 10 across and 20 down, so the bounds end at 20 + 40 and 10 + 60.
  l->bounds = ShortRect{20, 10, 60, 70};
  for (int16_t plane : kPlanes) after.push_back(pixels(l, plane));

  undo_last_operation(false);
  ASSERT_EQ(l->width, 120);
  ASSERT_EQ(l->height, 80);
  for (size_t i = 0; i < 5; ++i) {
    // A plane that undo left empty stops the case here instead of being read through a null
    // database.
    ASSERT_TRUE(l->planes[kPlanes[i]].database()) << "plane " << kPlanes[i];
    EXPECT_EQ(pixels(l, kPlanes[i]), before[i]) << "plane " << kPlanes[i];
  }
  // The record now holds the small planes, taken in by the undo, and gives them back with the
  // small size and bounds.
  redo_last_operation();
  ASSERT_EQ(l->width, 60);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(pixels(l, kPlanes[i]), after[i]) << "plane " << kPlanes[i];
  EXPECT_EQ(l->bounds.right, 70);
}

INSTANTIATE_TEST_SUITE_P(TempFile, UndoPictures, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Aliased" : "Copied";
                         });

}  // namespace
