#include <algorithm>
#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include "engine_fixture.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"

namespace {

using ripfix::EngineTest;

class Database : public EngineTest {};

struct SizeCase {
  int16_t width, height;
  int16_t x_tiles, y_tiles;
};
std::ostream& operator<<(std::ostream& os, const SizeCase& c) { return os << c.width << "x" << c.height; }

class DatabaseSize : public EngineTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(DatabaseSize, GridIsTheCeilingOfTheSizeInTiles) {
  IPictureDatabase* db = make_db(GetParam().width, GetParam().height, 9);
  EXPECT_EQ(db->GetXTiles(), GetParam().x_tiles);
  EXPECT_EQ(db->GetYTiles(), GetParam().y_tiles);
  for (int i = 0; i < db->GetXTiles() * db->GetYTiles(); ++i) {
    EXPECT_EQ(db->GetTileControl(i)->GetFlags(), RIP::kCtlConstant);
    EXPECT_EQ(db->GetTileControl(i)->GetConstValue(), 9u);
  }
  db->dispose_database();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DatabaseSize,
                         ::testing::Values(SizeCase{1, 1, 1, 1}, SizeCase{240, 240, 1, 1},
                                           SizeCase{241, 480, 2, 2}, SizeCase{1000, 10, 5, 1}));

struct RangeCase {
  tile_data_type type;
  double min_in, max_in, min_out, max_out;
};
std::ostream& operator<<(std::ostream& os, const RangeCase& c) {
  return os << "type" << static_cast<int>(c.type) << "_" << c.min_in << "_" << c.max_in;
}

class DatabaseRange : public EngineTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DatabaseRange, ZeroRangesOfIntegerAndFloatPlanesBecomeTheFullRange) {
  const RangeCase& c = GetParam();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(10, 10, 0, c.type, c.min_in, c.max_in);
  EXPECT_EQ(db->GetMinVal(), c.min_out);
  EXPECT_EQ(db->GetMaxVal(), c.max_out);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(500, 20, db);
  EXPECT_EQ(copy->GetType(), c.type);
  EXPECT_EQ(copy->GetMaxVal(), c.max_out);
  EXPECT_EQ(copy->GetXTiles(), 3);
  copy->dispose_database();
  db->dispose_database();
}

INSTANTIATE_TEST_SUITE_P(
    Types, DatabaseRange,
    ::testing::Values(RangeCase{tdt_int32, 0, 0, -2147483647.0, 2147483647.0},
                      RangeCase{tdt_int32, 0, 65535, 0, 65535},
                      RangeCase{tdt_float32, 0, 0, -3.4028234663852886e+38, 3.4028234663852886e+38},
                      RangeCase{tdt_pixel32, 0, 0, 0, 0}));

TEST_F(Database, LoadTileRefusesPositionsOutsideTheGrid) {
  IPictureDatabase* db = make_db(480, 240);
  EXPECT_EQ(db->load_tile(-1, 0, false, false), nullptr);
  EXPECT_EQ(db->load_tile(2, 0, false, false), nullptr);
  EXPECT_EQ(db->load_tile(0, 1, false, false), nullptr);
  db->dispose_database();
}

TEST_F(Database, ReadingAConstantGivesAConstantTileAndKeepsTheControlConstant) {
  IPictureDatabase* db = make_db(240, 240, 0x55);
  ITile* t = db->load_tile(0, 0, false, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(db->load_tile(0, 0, false, false), t);
  EXPECT_EQ(t->tile_flags, RIP::kTileConstant);
  EXPECT_EQ(t->tile_pixels[12345], 0x55u);
  EXPECT_TRUE(db->GetTileControl(0)->IsConstant());
  // A second database of the same constant takes the tile over instead of filling a new one.
  IPictureDatabase* other = make_db(240, 240, 0x55);
  EXPECT_EQ(other->load_tile(0, 0, false, false), t);
  EXPECT_EQ(db->GetTileControl(0)->GetTile(), nullptr);
  other->dispose_database();
  db->dispose_database();
}

TEST_F(Database, WritingAConstantMaterialisesItAndTheNoReadFlagSkipsTheData) {
  IPictureDatabase* db = make_db(480, 240, 0x66);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tile_flags, RIP::kTileDirty);
  EXPECT_EQ(t->tile_pixels[57599], 0x66u);
  EXPECT_FALSE(db->GetTileControl(0)->IsConstant());
  ITile* raw = db->load_tile(1, 0, true, true);
  ASSERT_NE(raw, nullptr);
  for (int i = 0; i < 57600; ++i) raw->tile_pixels[i] = 1;  // the caller overwrites it all
  EXPECT_EQ(db->GetPixel(0, 300), 1u);
  db->dispose_database();
}

TEST_F(Database, ResizeMovesTilesAndDiscardsTheRest) {
  IPictureDatabase* db = make_db(3 * 240, 2 * 240, 0);
  fill_pattern(db, 480, 720);
  ASSERT_TRUE(db->resize_database(1, 0, 0, -1));
  EXPECT_EQ(db->GetXTiles(), 2);
  EXPECT_EQ(db->GetYTiles(), 3);
  for (int c = 0; c < 2; ++c) EXPECT_TRUE(db->GetTileControl(c)->IsConstant());
  EXPECT_EQ(db->GetPixel(240 + 17, 400), pattern_value(17, 400));
  EXPECT_EQ(db->GetPixel(2 * 240 + 239, 479), pattern_value(239 + 240, 479));
  ITile* t = db->GetTileControl(2 * 2 + 1)->GetTile();
  if (t) {
    EXPECT_EQ(t->owner_control, db->GetTileControl(5));
    EXPECT_EQ(t->tile_bounds.top, 480);
    EXPECT_EQ(t->tile_bounds.left, 240);
  }
  EXPECT_FALSE(db->resize_database(0, -2, 0, 0));
  EXPECT_EQ(db->GetXTiles(), 2);
  db->dispose_database();
}

TEST_F(Database, FreeAndClearBringEveryPositionBackToTheConstant) {
  IPictureDatabase* db = make_db(480, 480, 3);
  fill_pattern(db, 480, 480);
  db->ClearTiles();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(db->GetTileControl(i)->GetFlags(), RIP::kCtlConstant);
    EXPECT_EQ(db->GetTileControl(i)->GetTile(), nullptr);
  }
  fill_pattern(db, 480, 480);
  db->free_database();
  EXPECT_TRUE(db->IsValid());
  EXPECT_EQ(db->GetPixel(100, 100), 3u);
  EXPECT_EQ(manager().free_tiles(), manager().get_n_tiles());
  db->dispose_database();
}

TEST_F(Database, TileBoundsCoverTheTilesThatDifferFromTheConstant) {
  IPictureDatabase* db = make_db(5 * 240, 5 * 240, 0);
  int32_t top = -1, left = -1, bottom = -1, right = -1;
  EXPECT_FALSE(db->FindDatabaseTileBounds(top, left, bottom, right, 0xFFFFFFFF));
  EXPECT_EQ(top, 5);
  db->GetTileControl(3 * 5 + 2)->SetConstantValue(0x01000000);
  EXPECT_TRUE(db->FindDatabaseTileBounds(top, left, bottom, right, 0xFFFFFFFF));
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 3);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 2);
  EXPECT_FALSE(db->FindDatabaseTileBounds(top, left, bottom, right, 0x00FFFFFF));
  db->GetTileControl(1 * 5 + 4)->ClearFlag(RIP::kCtlConstant);
  EXPECT_TRUE(db->FindDatabaseTileBounds(top, left, bottom, right, 0));
  EXPECT_EQ(top, 1);
  EXPECT_EQ(left, 4);
  db->GetTileControl(1 * 5 + 4)->SetFlag(RIP::kCtlConstant);
  db->dispose_database();
}

TEST_F(Database, FillExtraDataSetsOnlyTheMarginBeyondThePicture) {
  IPictureDatabase* db = make_db(480, 240, 1);
  db->FillExtraData(480, 240, 9);
  EXPECT_TRUE(db->GetTileControl(1)->IsConstant());  // exact grid: nothing to do
  db->FillExtraData(300, 240, 9);
  std::vector<uint32_t> row(480);
  for (int r : {0, 239}) {
    db->pb_get(static_cast<int16_t>(r), 0, 480, row.data());
    for (int c = 0; c < 480; ++c) ASSERT_EQ(row[c], c < 300 ? 1u : 9u) << r << "," << c;
  }
  EXPECT_FALSE(db->GetTileControl(1)->IsConstant());
  db->FillExtraData(480, 200, 4);
  EXPECT_EQ(db->GetPixel(199, 0), 1u);
  EXPECT_EQ(db->GetPixel(200, 479), 4u);
  db->dispose_database();
}

TEST_F(Database, UnalignedTilesAreAssembledFromUpToFourTiles) {
  IPictureDatabase* db = make_db(2 * 240, 3 * 240, 0xC0);
  fill_pattern(db, 720, 480);
  Rect aligned{480, 240, 720, 480};
  ITile* own = db->load_unaligned_tile(&aligned, false);
  EXPECT_EQ(own, db->GetTileControl(2 * 2 + 1)->GetTile());
  ITile* forced = db->load_unaligned_tile(&aligned, true);
  ASSERT_NE(forced, nullptr);
  EXPECT_NE(forced, own);
  EXPECT_EQ(forced->tile_flags & RIP::kTileScratch, RIP::kTileScratch);
  EXPECT_FALSE(forced->has_flags(RIP::kTileLocked));
  Rect shifted{481, 100, 0, 0};
  ITile* t = db->load_unaligned_tile(&shifted, false);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tile_pixels[0], pattern_value(481, 100));
  EXPECT_EQ(t->tile_value, pattern_value(481, 100));
  EXPECT_EQ(t->tile_pixels[238 * 240 + 239], pattern_value(719, 339));
  EXPECT_EQ(t->tile_pixels[238 * 240 + 239 + 1], 0xC0u) << "row 720 lies outside";
  EXPECT_EQ(t->tile_pixels[0 * 240 + 239], pattern_value(481, 339));
  Rect outside{-1000, -1000, 0, 0};
  ITile* o = db->load_unaligned_tile(&outside, false);
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->has_flags(RIP::kTileConstant));
  EXPECT_EQ(o->tile_value, 0xC0u);
  db->dispose_database();
}

TEST_F(Database, DisposingAnInvalidRecordFreesNothing) {
  IPictureDatabase record;
  record.dispose_database();  // not valid: a no-op, even for a record not made by the engine
  EXPECT_FALSE(record.IsValid());
}

}  // namespace

namespace {

class DatabaseTiles : public ripfix::EngineTest {};

TEST_F(DatabaseTiles, GetLoadTileKeepsTheGivenTileWhileLoading) {
  IRIP::SetPhysicalMemoryUsage(0);
  IPictureDatabase* db = make_db(240 * 12, 240);
  fill_pattern(db, 1, 240 * 12);
  ITile* keep = db->GetLoadTile(0, 11, false, nullptr);
  ASSERT_NE(keep, nullptr);
  keep->use_stamp = 1;  // the oldest: the next eviction would take it, were it not kept
  ITile* loaded = db->GetLoadTile(0, 0, false, keep);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(loaded, keep);
  EXPECT_EQ(db->GetTileControl(11)->GetTile(), keep);
  EXPECT_FALSE(keep->has_flags(RIP::kTileLocked));
  EXPECT_EQ(loaded->tile_pixels[3], pattern_value(0, 3));
  db->dispose_database();
}

TEST_F(DatabaseTiles, FlushingWritesADirtyTileAndReleaseDetachesIt) {
  IPictureDatabase* db = make_db(240, 240);
  fill_pattern(db, 240, 240);
  ITile* t = db->GetTileControl(0)->GetTile();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(manager().flush_tile(t, false));
  EXPECT_FALSE(t->has_flags(RIP::kTileDirty));
  EXPECT_TRUE(db->GetTileControl(0)->IsOnDisk());
  EXPECT_TRUE(manager().flush_tile(t, true));
  EXPECT_EQ(db->GetTileControl(0)->GetTile(), nullptr);
  EXPECT_FALSE(manager().flush_tile(t, false));  // no owner any more
  EXPECT_EQ(pattern_mismatches(db, 240, 240), 0);
  db->dispose_database();
}

}  // namespace

// A zoomed-out view's reduced copy serves from the first redraw that reads the tile, while its
// values stay as they were: writing to the tile (for-write loads mark it) or another step or
// phase starts it over with no row made, and a copy that work handed out earlier may still read
// is never started over under it.
TEST_F(Database, AReducedCopyHoldsOnlyWhileTheTileIsUnchanged) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) t->tile_pixels[i] = i * 7 + 1;
  EXPECT_EQ(prepare_reduced_copy(t, 3, 1, 2, true), nullptr);  // none yet, and work may read it
  EXPECT_FALSE(t->has_flags(RIP::kTileReduced));
  ReducedCopy* copy = prepare_reduced_copy(t, 3, 1, 2, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(t->has_flags(RIP::kTileReduced));
  EXPECT_EQ(copy->width, 80);
  EXPECT_FALSE(reduced_copy_row_made(*copy, 4));
  const uint32_t* row = reduced_copy_row(copy, t->pixels(), 4);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(reduced_copy_row_made(*copy, 4));
  for (int j = 0; j < 80; ++j) ASSERT_EQ(row[j], t->tile_pixels[(2 + 3 * 4) * 240 + 1 + 3 * j]) << j;
  // The last row of a phase-2 copy at step 3 is tile row 239.
  EXPECT_EQ(reduced_copy_row(copy, t->pixels(), 79)[79], t->tile_pixels[239 * 240 + 238]);

  EXPECT_EQ(prepare_reduced_copy(t, 3, 1, 2, true), copy);
  EXPECT_TRUE(reduced_copy_row_made(*copy, 4));  // asked for again, the rows made stay
  EXPECT_EQ(prepare_reduced_copy(t, 3, 0, 2, true), nullptr);
  EXPECT_EQ(reduced_copy_row(copy, t->pixels(), 4), row);  // still the first phase's
  ReducedCopy* other = prepare_reduced_copy(t, 3, 0, 2, false);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->phase_x, 0);
  EXPECT_FALSE(reduced_copy_row_made(*other, 4));

  // Writing drops the copy; what is read afterwards comes from the new values.
  ASSERT_NE(reduced_copy_row(other, t->pixels(), 0), nullptr);
  ASSERT_EQ(db->load_tile(0, 0, true, false), t);
  EXPECT_FALSE(t->has_flags(RIP::kTileReduced));
  t->tile_pixels[2 * 240] = 0xABCDEF;
  EXPECT_EQ(prepare_reduced_copy(t, 3, 0, 2, true), nullptr);
  ReducedCopy* again = prepare_reduced_copy(t, 3, 0, 2, false);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(reduced_copy_row_made(*again, 0));
  EXPECT_EQ(reduced_copy_row(again, t->pixels(), 0)[0], 0xABCDEFu);

  // Reading the tile leaves the copy alone; steps outside 2-16 and phases past the step get none.
  ASSERT_EQ(db->load_tile(0, 0, false, false), t);
  EXPECT_EQ(prepare_reduced_copy(t, 3, 0, 2, false), again);
  EXPECT_TRUE(reduced_copy_row_made(*again, 0));
  for (int32_t step : {1, 17}) EXPECT_EQ(prepare_reduced_copy(t, step, 0, 0, false), nullptr);
  EXPECT_EQ(prepare_reduced_copy(t, 4, 4, 0, false), nullptr);
  EXPECT_GT(reduced_copy_bytes(), 0u);
  db->dispose_database();
}

// A row written over tiles that are all resident changes only the run's values, and every tile
// it crosses is marked written. Their reduced copies stay, holding the written values wherever
// they sample the row (a zoomed-out view shows the row without reading the tiles again), and
// nothing past the copy's own columns; a copy row another thread is making at that moment may
// hold the old values, so that copy goes; a row not made yet is made later from the new values.
TEST_F(Database, ARowWrittenAcrossResidentTilesKeepsTheirReducedCopiesUpToDate) {
  IPictureDatabase* db = make_db(960, 240, 0);
  ITile* tiles[4];
  ReducedCopy* copies[4];
  for (int16_t c = 0; c < 4; ++c) {
    tiles[c] = db->load_tile(c, 0, true, false);
    ASSERT_NE(tiles[c], nullptr);
    for (uint32_t i = 0; i < 57600; ++i) tiles[c]->tile_pixels[i] = 0x5000 + c;
    // Step 3 from column 1 and row 1; the last tile's copy holds only its first 200 columns.
    copies[c] = prepare_reduced_copy(tiles[c], 3, 1, 1, false, c == 3 ? 200 : RIP::kTileSide);
    ASSERT_NE(copies[c], nullptr);
    for (int32_t r = 0; r < copies[c]->rows; ++r) ASSERT_NE(reduced_copy_row(copies[c], tiles[c]->pixels(), r), nullptr);
  }
  ASSERT_EQ(copies[3]->width, 67);
  const uint32_t past_width = copies[3]->values()[2 * copies[3]->pitch + 67];
  // Each copy row against the tile at the points it samples.
  auto copy_row_holds_the_tile = [&](int c, int32_t r) {
    const uint32_t* row = copies[c]->values() + static_cast<ptrdiff_t>(r) * copies[c]->pitch;
    for (int32_t j = 0; j < copies[c]->width; ++j)
      if (row[j] != tiles[c]->tile_pixels[(1 + 3 * r) * 240 + 1 + 3 * j]) return false;
    return true;
  };
  // Row 7 is the copies' row 2: across the first three tiles, ending inside the third, then
  // across the whole of the last one. Row 8 is not sampled.
  std::vector<uint32_t> row(500);
  for (uint32_t i = 0; i < row.size(); ++i) row[i] = i + 1;
  db->pb_put(7, 100, 500, row.data());
  db->pb_put(7, 720, 240, row.data());
  db->pb_put(8, 0, 480, row.data());
  for (int c = 0; c < 4; ++c) {
    EXPECT_TRUE(tiles[c]->has_flags(RIP::kTileReduced)) << c;
    EXPECT_TRUE(tiles[c]->has_flags(RIP::kTileDirty)) << c;
    for (int32_t r = 0; r < copies[c]->rows; ++r) {
      ASSERT_TRUE(reduced_copy_row_made(*copies[c], r)) << c << " row " << r;
      EXPECT_TRUE(copy_row_holds_the_tile(c, r)) << c << " row " << r;
    }
  }
  EXPECT_EQ(copies[0]->values()[2 * copies[0]->pitch + 32], 0x5000u);  // column 97, before the run
  EXPECT_EQ(copies[0]->values()[2 * copies[0]->pitch + 33], 1u);       // column 100, its first
  EXPECT_EQ(copies[2]->values()[2 * copies[2]->pitch + 40], 0x5002u);  // column 601, past it
  EXPECT_EQ(copies[3]->values()[2 * copies[3]->pitch + 66], 200u);     // column 919
  EXPECT_EQ(copies[3]->values()[2 * copies[3]->pitch + 67], past_width);
  std::vector<uint32_t> back(960);
  db->pb_get(7, 0, 960, back.data());
  EXPECT_EQ(back[99], 0x5000u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(back[100 + i], static_cast<uint32_t>(i + 1)) << i;
  EXPECT_EQ(back[600], 0x5002u);

  // Row 10 (the copies' row 3) after both copies were started over for another phase, while a
  // redraw is making that row in the first one.
  for (int c = 0; c < 2; ++c) ASSERT_EQ(prepare_reduced_copy(tiles[c], 3, 2, 1, false), copies[c]);
  ASSERT_NE(claim_reduced_copy_row(copies[0], 3), nullptr);
  db->pb_put(10, 0, 480, row.data());
  EXPECT_FALSE(tiles[0]->has_flags(RIP::kTileReduced));
  ASSERT_TRUE(tiles[1]->has_flags(RIP::kTileReduced));
  EXPECT_FALSE(reduced_copy_row_made(*copies[1], 3));
  EXPECT_EQ(reduced_copy_row(copies[1], tiles[1]->pixels(), 3)[0], 243u);  // column 242 of the row
  db->dispose_database();
}

// An averaged view's copy of a tile's block means is kept while the tile is unchanged, and a
// write leaves to be made again exactly the rows of the blocks it wrote: a row written through the
// picture's rows, an area a writer hands back, and a tile taken for writing the whole copy. A row
// being made while a row of its block is written may hold the old means, so that copy goes; and a
// sampled copy is never taken for means, nor means of one kind for another.
TEST_F(Database, AnAveragedCopyIsMadeAgainExactlyWhereTheTileWasWritten) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) t->tile_pixels[i] = i * 7 + 1;
  EXPECT_EQ(prepare_averaged_copy(t, 8, kReducedOpaqueMeans, true), nullptr);  // none yet
  ReducedCopy* copy = prepare_averaged_copy(t, 8, kReducedOpaqueMeans, false);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind, kReducedOpaqueMeans);
  EXPECT_EQ(copy->width, 30);
  EXPECT_EQ(copy->rows, 30);
  auto make_all = [&](ReducedCopy* c) {
    std::vector<int16_t> rows;
    for (int32_t r = 0; r < c->rows; ++r)
      if (claim_reduced_copy_row(c, r)) rows.push_back(static_cast<int16_t>(r));
    publish_reduced_copy_rows(c, rows.data(), static_cast<int32_t>(rows.size()));
    return rows.size();
  };
  auto made_rows = [&](const ReducedCopy* c) {
    std::vector<int32_t> made;
    for (int32_t r = 0; r < c->rows; ++r)
      if (reduced_copy_row_made(*c, r)) made.push_back(r);
    return made;
  };
  auto all_but = [](std::initializer_list<int32_t> left) {
    std::vector<int32_t> made;
    for (int32_t r = 0; r < 30; ++r)
      if (std::find(left.begin(), left.end(), r) == left.end()) made.push_back(r);
    return made;
  };
  EXPECT_EQ(make_all(copy), 30u);
  EXPECT_EQ(prepare_averaged_copy(t, 8, kReducedOpaqueMeans, true), copy);
  EXPECT_EQ(made_rows(copy), all_but({}));
  // Other means, another step or a sampled copy are not these means.
  EXPECT_EQ(prepare_averaged_copy(t, 8, kReducedWeightedMeans, true), nullptr);
  EXPECT_EQ(prepare_averaged_copy(t, 4, kReducedOpaqueMeans, true), nullptr);
  EXPECT_EQ(prepare_reduced_copy(t, 8, 0, 0, true), nullptr);
  for (int32_t step : {7, 9, 1, 17, 32}) EXPECT_EQ(prepare_averaged_copy(t, step, kReducedOpaqueMeans, false), nullptr) << step;
  EXPECT_EQ(prepare_averaged_copy(t, 8, kReducedSamples, false), nullptr);

  // Picture rows 17 and 100 to 103 written: the blocks of rows 16-23 and 96-103.
  std::vector<uint32_t> row(240, 0x00ABCDEF);
  db->pb_put(17, 10, 5, row.data());
  for (int16_t y = 100; y < 104; ++y) db->pb_put(y, 0, 240, row.data());
  EXPECT_TRUE(t->has_flags(RIP::kTileReduced));
  EXPECT_EQ(made_rows(copy), all_but({2, 12}));
  EXPECT_EQ(make_all(copy), 2u);

  // A dab's area handed back: rows 47 to 65 are the blocks 5 to 8; columns do not matter.
  ITile* dabbed = db->GetLoadTileToHandBack(0, 0);
  ASSERT_EQ(dabbed, t);
  EXPECT_TRUE(reduced_copy_held(t));
  EXPECT_EQ(prepare_averaged_copy(t, 8, kReducedOpaqueMeans, false), nullptr);  // not while it is written
  EXPECT_EQ(claim_reduced_copy_row(copy, 0), nullptr);
  IPictureDatabase::hand_back_tile(t, 200, 47, 230, 66);
  EXPECT_FALSE(reduced_copy_held(t));
  EXPECT_TRUE(t->has_flags(RIP::kTileReduced));
  EXPECT_EQ(made_rows(copy), all_but({5, 6, 7, 8}));
  EXPECT_EQ(make_all(copy), 4u);
  // A hand-back at the tile's foot reaches the last block only.
  ASSERT_EQ(db->GetLoadTileToHandBack(0, 0), t);
  IPictureDatabase::hand_back_tile(t, 0, 239, 240, 240);
  EXPECT_EQ(made_rows(copy), all_but({29}));
  EXPECT_EQ(make_all(copy), 1u);

  // A row written while its block is being made: the copy goes, and comes back with none made.
  db->pb_put(160, 0, 240, row.data());
  ASSERT_NE(claim_reduced_copy_row(copy, 20), nullptr);
  db->pb_put(163, 0, 240, row.data());
  EXPECT_FALSE(t->has_flags(RIP::kTileReduced));
  ReducedCopy* again = prepare_averaged_copy(t, 8, kReducedOpaqueMeans, false);
  ASSERT_EQ(again, copy);
  EXPECT_TRUE(made_rows(again).empty());
  EXPECT_EQ(make_all(again), 30u);
  // Taken for writing as a whole, the tile's copy goes too.
  ASSERT_EQ(db->load_tile(0, 0, true, false), t);
  EXPECT_FALSE(t->has_flags(RIP::kTileReduced));
  EXPECT_TRUE(made_rows(prepare_averaged_copy(t, 8, kReducedOpaqueMeans, false)).empty());
  // A sampled copy asked for afterwards starts over from the means' memory with its own rows.
  ReducedCopy* sampled = prepare_reduced_copy(t, 8, 3, 5, false);
  ASSERT_NE(sampled, nullptr);
  EXPECT_EQ(sampled->kind, kReducedSamples);
  EXPECT_EQ(sampled->copy_row_of[5], 0);
  EXPECT_EQ(sampled->copy_row_of[6], kNoCopyRow);
  db->dispose_database();
}

// The copies of the overlapping means of views between 50 % and 80 % (3 x 3 blocks giving 2 x 2
// values, 5 x 5 giving 4 x 4, value i of a block reading its rows i and i + 1): a write leaves to
// be made again exactly the copy rows that read a row it wrote, by picture rows and by an area
// handed back; a copy of other blocks or outputs is not these means, and outputs that a block
// cannot give are refused.
TEST_F(Database, ACopyOfOverlappingMeansIsMadeAgainWhereItsRowsReadWhatWasWritten) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  std::vector<uint32_t> row(240, 0x00ABCDEF);
  struct Case {
    int32_t block, outputs, side;
    std::vector<int16_t> written;       // picture rows
    std::vector<int32_t> left;          // copy rows to be made again
    int32_t top, bottom;                // an area handed back
    std::vector<int32_t> left_by_area;  // copy rows to be made again
  };
  const Case cases[] = {
      // Rows 3, 4 and 5 of block 1 are read by its values 0; 0 and 1; 1.
      {3, 2, 160, {3}, {2}, 47, 66, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43}},
      {3, 2, 160, {4}, {2, 3}, 0, 1, {0}},
      {3, 2, 160, {5, 239}, {3, 159}, 238, 240, {158, 159}},
      // Row 9 is the last of block 1 (value 3); row 10 the first of block 2.
      {5, 4, 192, {9}, {7}, 9, 11, {7, 8}},
      {5, 4, 192, {6, 7}, {4, 5, 6}, 12, 13, {9, 10}},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.block) + " to " + std::to_string(c.outputs) + ", row " +
                              std::to_string(c.written.front());
    ASSERT_NE(db->load_tile(0, 0, true, false), nullptr);
    ReducedCopy* copy = prepare_averaged_copy(t, c.block, kReducedWeightedMeans, false, c.outputs);
    ASSERT_NE(copy, nullptr) << where;
    EXPECT_EQ(copy->width, c.side) << where;
    EXPECT_EQ(copy->rows, c.side) << where;
    EXPECT_EQ(copy->outputs, c.outputs) << where;
    auto make_all = [&] {
      std::vector<int16_t> rows;
      for (int32_t r = 0; r < copy->rows; ++r)
        if (claim_reduced_copy_row(copy, r)) rows.push_back(static_cast<int16_t>(r));
      publish_reduced_copy_rows(copy, rows.data(), static_cast<int32_t>(rows.size()));
      return static_cast<int32_t>(rows.size());
    };
    auto not_made = [&] {
      std::vector<int32_t> rows;
      for (int32_t r = 0; r < copy->rows; ++r)
        if (!reduced_copy_row_made(*copy, r)) rows.push_back(r);
      return rows;
    };
    EXPECT_EQ(make_all(), c.side) << where;
    EXPECT_EQ(prepare_averaged_copy(t, c.block, kReducedWeightedMeans, true, c.outputs), copy) << where;
    // The box means of the same blocks, or other outputs, are not these.
    EXPECT_EQ(prepare_averaged_copy(t, c.block, kReducedWeightedMeans, true), nullptr) << where;
    EXPECT_EQ(prepare_averaged_copy(t, c.block, kReducedOpaqueMeans, true, c.outputs), nullptr) << where;
    for (const int16_t y : c.written) db->pb_put(y, 100, 3, row.data());
    EXPECT_TRUE(t->has_flags(RIP::kTileReduced)) << where;
    EXPECT_EQ(not_made(), c.left) << where;
    make_all();
    ASSERT_EQ(db->GetLoadTileToHandBack(0, 0), t);
    IPictureDatabase::hand_back_tile(t, 0, c.top, 240, c.bottom);
    EXPECT_TRUE(t->has_flags(RIP::kTileReduced)) << where;
    EXPECT_EQ(not_made(), c.left_by_area) << where;
  }
  for (const auto& [block, outputs] : {std::pair{3, 3}, std::pair{2, 2}, std::pair{5, 5}, std::pair{7, 2}, std::pair{3, 0}})
    EXPECT_EQ(prepare_averaged_copy(t, block, kReducedWeightedMeans, false, outputs), nullptr) << block << " " << outputs;
  db->dispose_database();
}

// A tile taken to be handed back keeps its reduced copy held while the writer writes: no view
// reads it or starts it over then. Handed back, the copy holds the written values wherever it
// samples what was written, and nothing past its own columns, and is good again; a row not made
// yet is made later from the new values. Any other write meanwhile (a writer that hands nothing
// back, a row write), or a copy row another thread is making at the hand-back, leaves the copy
// dropped, to be started over.
TEST_F(Database, ATileHandedBackHasItsReducedCopyMadeGoodOverWhatWasWritten) {
  enum Order { kAlone, kRowNotMade, kOtherWriter, kRowWritten, kRowBeingMade };
  struct Case {
    Order order;
    bool good;  // the copy good after the hand-back
  };
  for (const Case k : {Case{kAlone, true}, Case{kRowNotMade, true}, Case{kOtherWriter, false},
                       Case{kRowWritten, false}, Case{kRowBeingMade, false}}) {
    IPictureDatabase* db = make_db(480, 240, 0);
    ITile* tiles[2];
    ReducedCopy* copies[2];
    for (int16_t c = 0; c < 2; ++c) {
      tiles[c] = db->load_tile(c, 0, true, false);
      ASSERT_NE(tiles[c], nullptr);
      for (uint32_t i = 0; i < 57600; ++i) tiles[c]->tile_pixels[i] = 0x5000 + c;
      // Step 3 from column 1 and row 1; the second tile's copy holds only its first 200 columns.
      copies[c] = prepare_reduced_copy(tiles[c], 3, 1, 1, false, c == 1 ? 200 : RIP::kTileSide);
      ASSERT_NE(copies[c], nullptr);
      for (int32_t r = 0; r < copies[c]->rows; ++r) {
        if (!(k.order == kRowNotMade && r == 20) && !(k.order == kRowBeingMade && c == 0 && r == 30)) {
          ASSERT_NE(reduced_copy_row(copies[c], tiles[c]->pixels(), r), nullptr);
        }
      }
    }
    ASSERT_EQ(copies[1]->width, 67);
    const uint32_t past_width = copies[1]->values()[20 * copies[1]->pitch + 67];
    auto copy_row_holds_the_tile = [&](int c, int32_t r) {
      const uint32_t* row = copies[c]->values() + static_cast<ptrdiff_t>(r) * copies[c]->pitch;
      for (int32_t j = 0; j < copies[c]->width; ++j)
        if (row[j] != tiles[c]->tile_pixels[(1 + 3 * r) * 240 + 1 + 3 * j]) return false;
      return true;
    };
    const char* order[] = {"alone", "row not made", "other writer", "row written", "row being made"};
    SCOPED_TRACE(order[k.order]);
    // The first tile painted over columns 50-129 of rows 40-99, the second over its right-hand
    // part, past the copy's columns.
    const int32_t left[2] = {50, 150}, right[2] = {130, 240}, top[2] = {40, 0}, bottom[2] = {100, 240};
    // A view started making a row (tile row 91, inside the painting) before the painting began.
    if (k.order == kRowBeingMade) { ASSERT_NE(claim_reduced_copy_row(copies[0], 30), nullptr); }
    for (int16_t c = 0; c < 2; ++c) {
      ASSERT_EQ(db->GetLoadTileToHandBack(0, c), tiles[c]);
      EXPECT_TRUE(reduced_copy_held(tiles[c]));
      EXPECT_TRUE(tiles[c]->has_flags(RIP::kTileDirty));
      for (bool in_use : {true, false}) EXPECT_EQ(prepare_reduced_copy(tiles[c], 3, 1, 1, in_use), nullptr);
      EXPECT_TRUE(reduced_copy_row_made(*copies[c], 0));  // not started over
      // Work handed out before holds the copy still: it reads the rows made, and makes none.
      EXPECT_EQ(claim_reduced_copy_row(copies[c], 20), nullptr);
      if (k.order == kRowNotMade) { EXPECT_EQ(reduced_copy_row(copies[c], tiles[c]->pixels(), 20), nullptr); }
      for (int32_t y = top[c]; y < bottom[c]; ++y)
        for (int32_t x = left[c]; x < right[c]; ++x) tiles[c]->tile_pixels[y * 240 + x] = 0xA0000u + y * 240 + x;
    }
    std::vector<uint32_t> row(240, 0xBEEF);
    if (k.order == kOtherWriter) {
      ASSERT_EQ(db->load_tile(0, 0, true, false), tiles[0]);
      tiles[0]->tile_pixels[199 * 240 + 199] = 0xBEEF;  // a point the copy samples, outside the painting
    } else if (k.order == kRowWritten) {
      db->pb_put(199, 0, 240, row.data());
    }
    for (int c = 0; c < 2; ++c) IPictureDatabase::hand_back_tile(tiles[c], left[c], top[c], right[c], bottom[c]);
    EXPECT_TRUE(tiles[1]->has_flags(RIP::kTileReduced));
    EXPECT_EQ(tiles[0]->has_flags(RIP::kTileReduced), k.good);
    for (int c = 0; c < 2; ++c) EXPECT_FALSE(reduced_copy_held(tiles[c])) << c;
    for (int c = 0; c < 2; ++c) {
      if (c == 0 && !k.good) continue;
      for (int32_t r = 0; r < copies[c]->rows; ++r) {
        if (k.order == kRowNotMade && r == 20) {
          EXPECT_FALSE(reduced_copy_row_made(*copies[c], r)) << c;
          ASSERT_NE(reduced_copy_row(copies[c], tiles[c]->pixels(), r), nullptr);
        }
        ASSERT_TRUE(reduced_copy_row_made(*copies[c], r)) << c << " row " << r;
        EXPECT_TRUE(copy_row_holds_the_tile(c, r)) << c << " row " << r;
      }
    }
    if (k.good) {
      EXPECT_EQ(copies[0]->values()[13 * copies[0]->pitch + 17], 0xA0000u + 40 * 240 + 52);  // row 40, column 52
      EXPECT_EQ(copies[0]->values()[13 * copies[0]->pitch + 16], 0x5000u);                    // column 49, before it
    }
    EXPECT_EQ(copies[1]->values()[20 * copies[1]->pitch + 67], past_width);
    if (!k.good) {
      // Dropped: the next view starts the copy over, from the tile's values as they are now.
      ASSERT_EQ(prepare_reduced_copy(tiles[0], 3, 1, 1, false), copies[0]);
      EXPECT_FALSE(reduced_copy_row_made(*copies[0], 66));
      EXPECT_EQ(reduced_copy_row(copies[0], tiles[0]->pixels(), 66)[66], tiles[0]->tile_pixels[199 * 240 + 199]);
    }
    db->dispose_database();
  }
}

// A view that wants the copy between a writer taking the tile to hand back and handing it back
// (the copy dropped by an earlier write, or none made yet): a copy the view makes meanwhile from
// values being written is not left good, so the next view reads what the writer wrote.
TEST_F(Database, ACopyMadeWhileAWriterHoldsTheTileIsNotKeptPastTheHandBack) {
  for (const bool copy_before : {true, false}) {
    IPictureDatabase* db = make_db(240, 240, 0);
    ITile* tile = db->load_tile(0, 0, true, false);
    ASSERT_NE(tile, nullptr);
    for (uint32_t i = 0; i < 57600; ++i) tile->tile_pixels[i] = i;
    if (copy_before) {
      ASSERT_NE(prepare_reduced_copy(tile, 3, 0, 0, false), nullptr);
      ASSERT_EQ(db->GetLoadTile(0, 0, true, nullptr), tile);  // an ordinary write drops it
      ASSERT_FALSE(tile->has_flags(RIP::kTileReduced));
    }
    ITile* t = db->GetLoadTileToHandBack(0, 0);
    ASSERT_EQ(t, tile);
    if (ReducedCopy* during = prepare_reduced_copy(tile, 3, 0, 0, false))
      for (int32_t r = 0; r < during->rows; ++r) reduced_copy_row(during, tile->pixels(), r);
    t->tile_pixels[3 * 240 + 3] = 0xBEEF;  // copy row 1, column 1
    IPictureDatabase::hand_back_tile(t, 3, 3, 4, 4);
    ReducedCopy* copy = prepare_reduced_copy(tile, 3, 0, 0, false);
    ASSERT_NE(copy, nullptr) << copy_before;
    const uint32_t* row = reduced_copy_row(copy, tile->pixels(), 1);
    ASSERT_NE(row, nullptr) << copy_before;
    EXPECT_EQ(row[1], 0xBEEFu) << copy_before;
    db->dispose_database();
  }
}

// A writer painting and handing a tile back again and again while a view on another thread makes
// and reads its copy: once both are done, a copy still good holds the tile's values at every
// point it samples, as on one thread.
TEST_F(Database, ACopyKeptUpByAWriterOnOneThreadHoldsTheTileWhileAViewReadsItOnAnother) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* tile = db->load_tile(0, 0, true, false);
  ASSERT_NE(tile, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) tile->tile_pixels[i] = i;
  std::atomic<bool> painting{true};
  std::atomic<int> reads{0};
  std::thread view([&] {
    while (painting.load(std::memory_order_acquire)) {
      ReducedCopy* copy = prepare_reduced_copy(tile, 3, 0, 0, false);
      if (!copy) continue;
      for (int32_t r = 0; r < copy->rows; ++r) reduced_copy_row(copy, tile->pixels(), r);
      reads.fetch_add(1, std::memory_order_relaxed);
    }
  });
  for (uint32_t n = 1; n <= 20000 || reads.load(std::memory_order_relaxed) < 50; ++n) {
    ITile* t = db->GetLoadTileToHandBack(0, 0);
    ASSERT_EQ(t, tile);
    // A dab's square wandering over the tile.
    const int32_t x0 = static_cast<int32_t>(n * 37 % 210), y0 = static_cast<int32_t>(n * 53 % 210);
    for (int32_t y = y0; y < y0 + 30; ++y)
      for (int32_t x = x0; x < x0 + 30; ++x) t->tile_pixels[y * 240 + x] = n << 16 | static_cast<uint32_t>(y * 240 + x);
    IPictureDatabase::hand_back_tile(t, x0, y0, x0 + 30, y0 + 30);
    if (n > 200000) break;
  }
  painting.store(false, std::memory_order_release);
  view.join();
  EXPECT_GT(reads.load(), 0);
  ReducedCopy* copy = prepare_reduced_copy(tile, 3, 0, 0, false);
  ASSERT_NE(copy, nullptr);
  for (int32_t r = 0; r < copy->rows; ++r) {
    const uint32_t* row = reduced_copy_row(copy, tile->pixels(), r);
    ASSERT_NE(row, nullptr);
    for (int32_t j = 0; j < copy->width; ++j) ASSERT_EQ(row[j], tile->tile_pixels[3 * r * 240 + 3 * j]) << r << ", " << j;
  }
  db->dispose_database();
}

// A redraw that samples a copy's whole row anyway makes the row from its own samples, written
// past the caches: at every step (rows of whole and part cache lines) the row holds the tile's
// values at the copy's columns, nobody else makes or reads it while it is claimed, and it counts
// as made only once published.
TEST_F(Database, StreamedReducedCopyRowsHoldTheTilesValuesOncePublished) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) t->tile_pixels[i] = i * 13 + 5;
  for (const int32_t step : {2, 3, 5, 8, 16}) {
    const int32_t phase_x = step - 1, phase_y = step / 2;
    ReducedCopy* copy = prepare_reduced_copy(t, step, phase_x, phase_y, false);
    ASSERT_NE(copy, nullptr) << step;
    ASSERT_EQ(copy->width, (240 - phase_x + step - 1) / step);
    const int32_t rows = (240 - phase_y + step - 1) / step;
    std::vector<int16_t> claimed;
    for (int32_t r = 0; r < rows; ++r) {
      uint32_t* to = claim_reduced_copy_row(copy, r);
      ASSERT_NE(to, nullptr) << step << " row " << r;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(to) % 64, 0u) << step << " row " << r;
      EXPECT_EQ(claim_reduced_copy_row(copy, r), nullptr);
      EXPECT_EQ(reduced_copy_row(copy, t->pixels(), r), nullptr);
      std::vector<uint32_t> sampled(static_cast<size_t>(copy->width));
      for (int32_t j = 0; j < copy->width; ++j) sampled[j] = t->tile_pixels[(phase_y + step * r) * 240 + phase_x + step * j];
      stream_reduced_copy_row(*copy, to, sampled.data());
      claimed.push_back(static_cast<int16_t>(r));
    }
    EXPECT_FALSE(reduced_copy_row_made(*copy, 0));
    publish_reduced_copy_rows(copy, claimed.data(), static_cast<int32_t>(claimed.size()));
    for (int32_t r = 0; r < rows; ++r) {
      ASSERT_TRUE(reduced_copy_row_made(*copy, r));
      EXPECT_EQ(claim_reduced_copy_row(copy, r), nullptr);
      const uint32_t* row = reduced_copy_row(copy, t->pixels(), r);
      for (int32_t j = 0; j < copy->width; ++j)
        ASSERT_EQ(row[j], t->tile_pixels[(phase_y + step * r) * 240 + phase_x + step * j]) << step << " row " << r << " at " << j;
    }
  }
  db->dispose_database();
}

// A redraw's piece takes its rows of a copy at once: exactly the rows it wants that nobody has
// made or is making, whole words of them and single rows alike, none twice, and none while a
// writer holds the copy (those it found are given back, not made).
TEST_F(Database, AReducedCopysRowsTakenAtOnceAreTheWantedOnesNobodyElseHas) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  ReducedCopy* copy = prepare_reduced_copy(t, 2, 0, 0, false);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->rows, 120);
  // Row 3 made, row 12 being made by another thread.
  const int16_t made[] = {3};
  ASSERT_NE(claim_reduced_copy_row(copy, 3), nullptr);
  publish_reduced_copy_rows(copy, made, 1);
  ASSERT_NE(claim_reduced_copy_row(copy, 12), nullptr);
  uint8_t wanted[240] = {}, claimed[240];
  std::fill(claimed, claimed + 240, uint8_t{7});
  for (int32_t r = 0; r < 37; ++r) wanted[r] = 1;  // words 0-3 in part, word 4 in part
  wanted[50] = wanted[119] = 1;
  EXPECT_EQ(claim_reduced_copy_rows(copy, wanted, claimed), 37 - 2 + 2);
  for (int32_t r = 0; r < 240; ++r) EXPECT_EQ(claimed[r], wanted[r] && r != 3 && r != 12 ? 1 : 0) << r;
  // Taken: nobody takes or reads them now, and a second try takes none.
  EXPECT_EQ(claim_reduced_copy_row(copy, 20), nullptr);
  EXPECT_EQ(reduced_copy_row(copy, t->pixels(), 0), nullptr);
  EXPECT_EQ(claim_reduced_copy_rows(copy, wanted, claimed), 0);
  for (int32_t r = 0; r < 240; ++r) EXPECT_EQ(claimed[r], 0) << r;
  EXPECT_TRUE(reduced_copy_row_made(*copy, 3));
  EXPECT_FALSE(reduced_copy_row_made(*copy, 20));

  // While a writer holds the copy nothing is taken, and the rows stay free for after it.
  std::fill(wanted, wanted + 240, uint8_t{0});
  for (int32_t r = 40; r < 64; ++r) wanted[r] = 1;
  ASSERT_EQ(db->GetLoadTileToHandBack(0, 0), t);
  ASSERT_TRUE(reduced_copy_held(t));
  EXPECT_EQ(claim_reduced_copy_rows(copy, wanted, claimed), 0);
  for (int32_t r = 0; r < 240; ++r) EXPECT_EQ(claimed[r], 0) << r;
  IPictureDatabase::hand_back_tile(t, 0, 0, 1, 1);
  ASSERT_FALSE(reduced_copy_held(t));
  ASSERT_EQ(prepare_reduced_copy(t, 2, 0, 0, false), copy);
  EXPECT_EQ(claim_reduced_copy_rows(copy, wanted, claimed), 24);
  db->dispose_database();
}

// A tile at the picture's right or bottom edge holds the picture in part: its copy holds only
// the values of that part (the rows and columns past it are never sampled), starts over when the
// part changes, and a phase past the part gets no copy.
TEST_F(Database, AnEdgeTilesReducedCopyHoldsOnlyThePictureItHolds) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) t->tile_pixels[i] = i * 5 + 3;
  struct Case {
    int32_t step, phase_x, phase_y, columns, rows, width, height;
  };
  const Case cases[] = {{3, 1, 0, 16, 240, 5, 80}, {3, 0, 2, 240, 16, 80, 5}, {3, 2, 1, 3, 2, 1, 1},
                        {2, 1, 1, 17, 9, 8, 4},    {16, 15, 0, 31, 1, 1, 1}};
  for (const Case& k : cases) {
    ReducedCopy* copy = prepare_reduced_copy(t, k.step, k.phase_x, k.phase_y, false, k.columns, k.rows);
    ASSERT_NE(copy, nullptr) << k.columns << " x " << k.rows;
    EXPECT_EQ(copy->width, k.width) << k.columns;
    EXPECT_EQ(copy->rows, k.height) << k.rows;
    EXPECT_EQ(prepare_reduced_copy(t, k.step, k.phase_x, k.phase_y, true, k.columns, k.rows), copy);
    for (int32_t r = 0; r < k.height; ++r) {
      const uint32_t* row = reduced_copy_row(copy, t->pixels(), r);
      ASSERT_NE(row, nullptr);
      for (int32_t j = 0; j < k.width; ++j)
        ASSERT_EQ(row[j], t->tile_pixels[(k.phase_y + k.step * r) * 240 + k.phase_x + k.step * j]) << r << ", " << j;
    }
  }
  // The picture grown past the old part: the copy made for the smaller part does not serve.
  ReducedCopy* narrow = prepare_reduced_copy(t, 3, 0, 0, false, 16, 240);
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(reduced_copy_row(narrow, t->pixels(), 0), nullptr);
  EXPECT_EQ(prepare_reduced_copy(t, 3, 0, 0, true, 240, 240), nullptr);
  ReducedCopy* whole = prepare_reduced_copy(t, 3, 0, 0, false, 240, 240);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width, 80);
  EXPECT_FALSE(reduced_copy_row_made(*whole, 0));
  // Nothing of the picture at or past the phase: no copy.
  EXPECT_EQ(prepare_reduced_copy(t, 3, 2, 0, false, 2, 240), nullptr);
  EXPECT_EQ(prepare_reduced_copy(t, 3, 0, 2, false, 240, 2), nullptr);
  db->dispose_database();
}

// A copy started over keeps the tables that find its rows and columns from tile rows and columns
// only while they still hold for its step, phase and part: however the copies follow one another
// (the same ones again after a write, another phase, a smaller part, a wider step and back), every
// table holds what its definition gives, and the rows made from it sample the right values.
TEST_F(Database, AReducedCopyStartedOverFindsItsRowsAndColumnsForItsOwnStepAndPhase) {
  IPictureDatabase* db = make_db(240, 240, 0);
  ITile* t = db->load_tile(0, 0, true, false);
  ASSERT_NE(t, nullptr);
  for (uint32_t i = 0; i < 57600; ++i) t->tile_pixels[i] = i * 11 + 7;
  struct Case {
    int32_t step, phase_x, phase_y, columns, rows;
  };
  const Case cases[] = {{3, 1, 2, 240, 240}, {3, 1, 2, 240, 240}, {3, 0, 2, 240, 240}, {3, 0, 1, 240, 240},
                        {3, 0, 1, 200, 240}, {3, 0, 1, 200, 67},  {2, 1, 1, 17, 9},    {16, 15, 0, 31, 1},
                        {3, 0, 1, 240, 240}, {5, 4, 3, 240, 240}, {3, 0, 1, 240, 240}};
  const auto across = [](int32_t phase, int32_t step, int32_t extent) {
    return extent > phase ? (extent - phase + step - 1) / step : 0;
  };
  for (const Case& k : cases) {
    ASSERT_EQ(db->load_tile(0, 0, true, false), t);  // written: the copy goes and is started over
    ReducedCopy* copy = prepare_reduced_copy(t, k.step, k.phase_x, k.phase_y, false, k.columns, k.rows);
    ASSERT_NE(copy, nullptr);
    const int32_t width = across(k.phase_x, k.step, k.columns), height = across(k.phase_y, k.step, k.rows);
    ASSERT_EQ(copy->width, width);
    ASSERT_EQ(copy->rows, height);
    const std::string at = std::to_string(k.step) + " " + std::to_string(k.phase_x) + "," +
                           std::to_string(k.phase_y) + " " + std::to_string(k.columns) + "x" + std::to_string(k.rows);
    for (int32_t r = 0; r < RIP::kTileSide; ++r) {
      const bool sampled = r >= k.phase_y && (r - k.phase_y) % k.step == 0 && (r - k.phase_y) / k.step < height;
      ASSERT_EQ(copy->copy_row_of[r], sampled ? (r - k.phase_y) / k.step : kNoCopyRow) << at << " row " << r;
    }
    for (int32_t r = 0; r <= RIP::kTileSide; ++r) {
      ASSERT_EQ(copy->first_row_at[r], std::min(height, across(k.phase_y, k.step, r))) << at << " row " << r;
      ASSERT_EQ(copy->first_column_at[r], std::min(width, across(k.phase_x, k.step, r))) << at << " column " << r;
    }
    for (int32_t r = 0; r < height; ++r) {
      ASSERT_FALSE(reduced_copy_row_made(*copy, r)) << at << " row " << r;
      const uint32_t* row = reduced_copy_row(copy, t->pixels(), r);
      ASSERT_NE(row, nullptr);
      for (int32_t j = 0; j < width; ++j)
        ASSERT_EQ(row[j], t->tile_pixels[(k.phase_y + k.step * r) * 240 + k.phase_x + k.step * j]) << at << " " << r << ", " << j;
    }
  }
  db->dispose_database();
}
