/*
 * Checks how a second database keeps the earlier state of a live one for undo. alias_db links the
 * two and saves a range of tiles, either by handing the live tile's file slot to the copy (true)
 * or by copying the values (false). Edits then go to the live database, cleanup_aliased_pdb gives
 * back what did not change, and SwapTileArrays exchanges the tiles marked undone. pb_get_combined
 * reads the earlier picture from both databases.
 */
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Undo : public EngineTest {
 protected:
  // Taking a slot opens the temp file as a side effect, which aliasing needs. A failed ASSERT
  // returns from this helper only, so the calling test would go on.
  void open_temp_file() {
    ITileControl spare;
    ASSERT_TRUE(manager().allocate_tile_in_temp_file(&spare));
  }
  void put_value(IPictureDatabase* db, int16_t row, int16_t column, uint32_t v) {
    db->pb_put(row, column, 1, &v);
  }
};

TEST_F(Undo, AliasingNeedsTheTempFile) {
  IPictureDatabase* live = make_db(480, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(480, 240, live);
  fill_pattern(live, 240, 480);
  EXPECT_FALSE(live->alias_db(true, copy, 0, 0, 0, 1));
  // The two databases are linked even though aliasing failed, so cleanup is still needed to undo
  // the link.
  EXPECT_EQ(live->alias_copy, copy);
  EXPECT_EQ(copy->alias_owner, live);
  EXPECT_EQ(copy->cleanup_aliased_pdb(), 0);
  EXPECT_EQ(live->alias_copy, nullptr);
  // The range is first row, first column, last row, last column, all inclusive; first row 1 with
  // last row 0 holds no tile, so it succeeds even without a file.
  EXPECT_TRUE(live->alias_db(true, copy, 1, 0, 0, 1));  // empty range
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, AnUnchangedAliasedTileIsGivenBackAtCleanup) {
  open_temp_file();
  IPictureDatabase* live = make_db(240, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(240, 240, live);
  fill_pattern(live, 240, 240);
  ASSERT_TRUE(live->alias_db(true, copy, 0, 0, 0, 0));
  ITileControl* lk = live->GetTileControl(0);
  ITileControl* ck = copy->GetTileControl(0);
  EXPECT_TRUE(lk->IsAliased());
  // The slot with the saved values now belongs to the copy, and the live control only refers to
  // it.
  EXPECT_FALSE(lk->IsOnDisk());
  EXPECT_TRUE(ck->IsOnDisk());
  EXPECT_TRUE(ck->IsUndone());
  EXPECT_EQ(copy->cleanup_aliased_pdb(), 0);
  EXPECT_FALSE(ck->IsUndone());
  EXPECT_FALSE(lk->IsAliased());
  // As nothing was written to the live tile, cleanup moves the slot back instead of keeping an
  // undo tile.
  EXPECT_TRUE(lk->IsOnDisk());
  Rect r = copy->GetUndoneRect();
  // An empty undone area is an inverted rectangle, so that joining the first tile to it gives just
  // that tile.
  EXPECT_EQ(r.top, 32767);
  EXPECT_EQ(r.bottom, -32767);
  EXPECT_EQ(pattern_mismatches(live, 240, 240), 0);
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, SwappingExchangesSavedAndChangedTilesBackAndForth) {
  open_temp_file();
  IPictureDatabase* live = make_db(480, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(480, 240, live);
  fill_pattern(live, 240, 480);
  ASSERT_TRUE(live->alias_db(true, copy, 0, 0, 0, 1));
  // Writing one pixel ends the aliasing of tile 0 alone. Tile 1 stays unchanged, so cleanup gives
  // it back and only tile 0 is left to swap.
  put_value(live, 10, 20, 0xABCDEF);
  EXPECT_FALSE(live->GetTileControl(0)->IsAliased());
  EXPECT_EQ(copy->cleanup_aliased_pdb(), 0);
  EXPECT_TRUE(copy->GetTileControl(0)->IsUndone());
  EXPECT_FALSE(copy->GetTileControl(1)->IsUndone());
  Rect changed{0, 0, 0, 0};
  live->SwapTileArrays(copy, false, changed);
  EXPECT_EQ(changed.bottom, 240);
  EXPECT_EQ(changed.right, 240);
  EXPECT_EQ(live->GetPixel(10, 20), pattern_value(10, 20));
  // A swapped tile still in memory must name its new database as owner; if it is not in memory,
  // the check passes trivially.
  EXPECT_EQ(live->GetTileControl(0)->GetTile() ? live->GetTileControl(0)->GetTile()->owner_db : live, live);
  live->SwapTileArrays(copy, false, changed);
  EXPECT_EQ(live->GetPixel(10, 20), 0xABCDEFu);
  // The second swap acts as redo: the edited pixel is the one difference from the pattern.
  EXPECT_EQ(pattern_mismatches(live, 240, 480), 1);
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, AnAliasedTileEvictedBeforeItChangesIsReadFromTheCopy) {
  IRIP::SetPhysicalMemoryUsage(0);
  open_temp_file();
  IPictureDatabase* live = make_db(240, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(240, 240, live);
  fill_pattern(live, 240, 240);
  ASSERT_TRUE(live->alias_db(true, copy, 0, 0, 0, 0));
  // Push the live tile out with other work.
  IPictureDatabase* other = make_db(240 * 8, 240);
  // One row across eight tiles fills the whole budget, which forces the live tile out.
  fill_pattern(other, 1, 240 * 8, 7);
  EXPECT_EQ(live->GetTileControl(0)->GetTile(), nullptr);
  EXPECT_EQ(pattern_mismatches(live, 240, 240), 0);
  std::vector<uint32_t> before(240);
  // The copy returns the same values, since the live tile was never changed.
  copy->pb_get_combined(live, 3, 0, 240, before.data());
  EXPECT_EQ(before[9], pattern_value(3, 9));
  other->dispose_database();
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, CopyModeAndTouchTileSaveEachTileOnce) {
  IPictureDatabase* live = make_db(480, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(480, 240, live);
  fill_pattern(live, 240, 480);
  ASSERT_TRUE(live->alias_db(false, copy, 0, 0, 0, 0));  // copy mode needs no temp file
  EXPECT_TRUE(copy->GetTileControl(0)->IsUndone());
  // TouchTile takes the tile column before the row: this saves tile 1, which the range given to
  // alias_db left out.
  live->TouchTile(copy, 1, 0);
  put_value(live, 0, 300, 1);
  live->TouchTile(copy, 1, 0);  // already saved: the first copy stays
  put_value(live, 0, 5, 2);
  std::vector<uint32_t> before(480);
  copy->pb_get_combined(live, 0, 0, 480, before.data());
  EXPECT_EQ(before[5], pattern_value(0, 5));
  EXPECT_EQ(before[300], pattern_value(0, 300));
  Rect r = copy->GetUndoneRect();
  EXPECT_EQ(r.left, 0);
  // The undone area has grown from tile 0 to both tiles, 0 to 480.
  EXPECT_EQ(r.right, 480);
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, CombinedReadsTakeSavedTilesFromTheCopyAndTheRestFromTheLive) {
  IPictureDatabase* live = make_db(480, 240, 1);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(480, 240, live);
  ASSERT_TRUE(live->alias_db(false, copy, 0, 0, 0, 0));
  std::vector<uint32_t> twos(480, 2);
  live->pb_put(0, 0, 480, twos.data());
  std::vector<uint32_t> out(480, 0);
  // Columns 230 to 239 lie in saved tile 0 and give the old 1; columns 240 to 249 lie in tile 1,
  // which was not saved, and give the live 2.
  copy->pb_get_combined(live, 0, 230, 20, out.data());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 1u);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(out[i], 2u);
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, BytePlaneSwapsWidenByNineHundredSixtyPerTileColumn) {
  IPictureDatabase* live = make_db(3 * 240, 240);
  IPictureDatabase* copy = IRIP::CreatePictureDatabase(3 * 240, 240, live);
  copy->GetTileControl(2)->SetUndone();
  // Starting from the inverted rectangle, the result is the swapped tile's area alone.
  Rect r{32767, 32767, -32767, -32767};
  live->SwapTileArrays(copy, true, r);
  // Tile column 2 starts at 2 * 960 = 1920 and ends at 2880, while rows still count 240 per tile.
  EXPECT_EQ(r.left, 1920);
  EXPECT_EQ(r.right, 2880);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 240);
  copy->dispose_database();
  live->dispose_database();
}

TEST_F(Undo, SwapTileIdentitiesExchangesTwoPositions) {
  IPictureDatabase* a = make_db(480, 240, 1);
  IPictureDatabase* b = make_db(240, 240, 2);
  fill_pattern(a, 240, 240);
  a->swap_tile_identities(0, 0, b, 0, 0);
  EXPECT_EQ(a->GetPixel(0, 0), 2u);
  EXPECT_EQ(b->GetPixel(5, 5), pattern_value(5, 5));
  ITile* t = b->GetTileControl(0)->GetTile();
  ASSERT_NE(t, nullptr);
  // The tile in memory has to follow the swap: both its database and its control must be those of
  // its new position.
  EXPECT_EQ(t->owner_db, b);
  EXPECT_EQ(t->owner_control, b->GetTileControl(0));
  b->dispose_database();
  a->dispose_database();
}

}  // namespace
