/*
 * Reads and writes pixels of picture databases by row, column, rectangle and scanline, and checks
 * both the values and what happens to the tiles behind them. A database is a grid of tiles 240
 * pixels square, and an area that was never written is represented by a constant. The usual course
 * is to make a database, write values that follow from row and column, read them through one
 * accessor and dispose of the database. Later tests page tiles out through the manager, and the
 * last one swaps the engine's file read for one that fails.
 */
#include <utility>

#include "PicDB/scanline_iter.h"
#include "Tiles/use_counter.h"
#include "engine_fixture.h"

namespace {

using ripfix::EngineTest;

class Access : public EngineTest {};

// Both runs lie inside one constant tile, so the values come from the constant and the tile count
// stays at zero: reading a uniform area costs no tile memory.
TEST_F(Access, ReadingAConstantRunTouchesNoTile) {
  IPictureDatabase* db = make_db(480, 240, 0x42);
  std::vector<uint32_t> row(240, 0);
  db->pb_get(5, 0, 240, row.data());
  for (uint32_t v : row) EXPECT_EQ(v, 0x42u);
  db->pb_get_column(0, 7, 240, row.data());
  EXPECT_EQ(row[239], 0x42u);
  EXPECT_EQ(manager().get_n_tiles(), 0);
  db->dispose_database();
}

// The grid has 480 columns and 240 rows, so 481 pixels from column 0 are one too many and row 240
// is one past the last. Such a run is dropped whole, not clipped: with the tile count still at
// zero, not even the part inside was written. The 480 pixels of row 3 then fit exactly, and row 4
// keeps its 0.
TEST_F(Access, PutIgnoresARunThatDoesNotFitTheGrid) {
  IPictureDatabase* db = make_db(480, 240, 0);
  std::vector<uint32_t> ones(481, 1);
  db->pb_put(0, 0, 481, ones.data());
  db->pb_put(-1, 0, 10, ones.data());
  db->pb_put(240, 0, 10, ones.data());
  db->pb_put(0, -1, 10, ones.data());
  db->pb_put(0, 0, 10, nullptr);
  EXPECT_EQ(manager().get_n_tiles(), 0);
  db->pb_put(3, 0, 480, ones.data());
  EXPECT_EQ(db->GetPixel(3, 479), 1u);
  EXPECT_EQ(db->GetPixel(4, 479), 0u);
  db->dispose_database();
}

// The mask is the top byte of a pixel. Putting 0x11223344 over 0xAABBCCDD gives 0xAA223344 without
// the mask and 0x11BBCCDD with the mask alone, so the two writes complement each other.
TEST_F(Access, PutNoMaskKeepsTheMaskByteAndPutAlphaOnlySetsIt) {
  IPictureDatabase* db = make_db(240, 240, 0xAABBCCDD);
  uint32_t v = 0x11223344;
  db->pb_put_nomask(0, 0, 1, &v);
  EXPECT_EQ(db->GetPixel(0, 0), 0xAA223344u);
  db->pb_put_alpha(1, 0, 1, &v);
  EXPECT_EQ(db->GetPixel(1, 0), 0x11BBCCDDu);
  db->dispose_database();
}

// Entries of the output count from the requested start, even when that lies outside. From column
// -5, entries 0 to 4 are padding and entry 5 is column 0; from column 235, entry 4 is column 239
// and entry 5 is padding. Row -1 gives nothing but padding. The column reader follows the same
// rule over rows: from row -2, entry 2 is row 0.
TEST_F(Access, ExtendedReadersPadWithTheConstant) {
  IPictureDatabase* db = make_db(240, 240, 7);
  fill_pattern(db, 240, 240);
  std::vector<uint32_t> out(10, 0);
  db->pb_get_extended(3, -5, 10, out.data());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 7u);
  for (int i = 5; i < 10; ++i) EXPECT_EQ(out[i], pattern_value(3, i - 5));
  db->pb_get_extended(-1, 0, 10, out.data());
  for (uint32_t v : out) EXPECT_EQ(v, 7u);
  db->pb_get_extended(3, 235, 10, out.data());
  EXPECT_EQ(out[4], pattern_value(3, 239));
  EXPECT_EQ(out[5], 7u);
  db->pb_get_column_extended(-2, 3, 10, out.data());
  EXPECT_EQ(out[1], 7u);
  EXPECT_EQ(out[2], pattern_value(0, 3));
  db->pb_get_column_extended(236, 3, 10, out.data());
  EXPECT_EQ(out[3], pattern_value(239, 3));
  EXPECT_EQ(out[4], 7u);
  db->dispose_database();
}

// The 481 rows cover two whole tiles and a single pixel of the third, and that one pixel is enough
// to end the third tile's being constant.
TEST_F(Access, ColumnsCrossTilesAndComeBackAsWritten) {
  IPictureDatabase* db = make_db(240, 3 * 240, 0);
  std::vector<uint32_t> in(481), out(481, 0);
  for (int i = 0; i < 481; ++i) in[i] = pattern_value(i, 5);
  db->pb_put_column(0, 5, 481, in.data());
  db->pb_get_column(0, 5, 481, out.data());
  EXPECT_EQ(in, out);
  EXPECT_FALSE(db->GetTileControl(2)->IsConstant());
  db->dispose_database();
}

TEST_F(Access, RectanglesAreClippedToTheGrid) {
  IPictureDatabase* db = make_db(480, 240, 0);
  fill_pattern(db, 240, 480);
  const int w = 20, h = 30;
  std::vector<uint32_t> buf(w * h, 0xEEEEEEEE);
  // The order is top, left, bottom, right, with bottom and right exclusive: rows -10 to 19 and
  // columns 230 to 249, across the tile edge at 240. Clipping does not repack the buffer, so row 0
  // still begins at entry 10 * 20 = 200 and the ten rows above the grid keep their filler.
  Rect r{-10, 230, 20, 250};
  db->pb_get_rect(&r, buf.data());
  for (int v = -10; v < 20; ++v)
    for (int c = 230; c < 250; ++c)
      ASSERT_EQ(buf[(v + 10) * w + (c - 230)], v < 0 ? 0xEEEEEEEEu : pattern_value(v, c)) << v << "," << c;
  std::vector<uint32_t> put(w * h, 3);
  db->pb_put_rect(&r, put.data());
  EXPECT_EQ(db->GetPixel(0, 230), 3u);
  EXPECT_EQ(db->GetPixel(19, 249), 3u);
  EXPECT_EQ(db->GetPixel(20, 249), pattern_value(20, 249));
  // Nothing is compared for the empty rectangle; the call has only to return.
  Rect empty{5, 5, 5, 5};
  db->pb_get_rect(&empty, buf.data());
  db->dispose_database();
}

TEST_F(Access, ScanlinesPointIntoLockedTilesAndPackTheOutsideValues) {
  IPictureDatabase* db = make_db(240, 240, 9);
  fill_pattern(db, 240, 240);
  std::vector<uint32_t> outside(16, 0);
  {
    ScanLineIter it;
    // 244 pixels from column -2 make three segments of 2, 240 and 2. The outside segments share
    // the caller's buffer, where the two values from the left and the two from the right fill the
    // first four entries.
    db->pb_get_scanline(4, -2, 244, outside.data(), it);
    ASSERT_EQ(it.count(), 3);
    EXPECT_EQ(it.end_of(0) - it.begin_of(0), 2);
    EXPECT_EQ(it.end_of(1) - it.begin_of(1), 240);
    EXPECT_EQ(it.end_of(2) - it.begin_of(2), 2);
    EXPECT_EQ(it.begin_of(1)[10], pattern_value(4, 10));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(outside[i], 9u);
    EXPECT_EQ(it.current_position, it.begin_of(0));
    ITile* tile = db->GetTileControl(0)->GetTile();
    EXPECT_TRUE(tile->has_flags(RIP::kTileLocked));
    // Reusing the iterator gives up the lock of the scanline before. Columns -300 to -291 are all
    // outside the grid, so one segment is left and no lock is needed until row 6 is asked for.
    db->pb_get_scanline(5, -300, 10, outside.data(), it);
    EXPECT_EQ(it.count(), 1);
    EXPECT_FALSE(tile->has_flags(RIP::kTileLocked));
    db->pb_get_scanline(6, 0, 10, outside.data(), it);
    EXPECT_TRUE(tile->has_flags(RIP::kTileLocked));
  }
  // The iterator went out of scope above, and its lock went with it. A tile left locked here would
  // outlast the pointers that needed it.
  EXPECT_FALSE(db->GetTileControl(0)->GetTile()->has_flags(RIP::kTileLocked));
  // A long row needs more segments than fit the inline room.
  IPictureDatabase* wide = make_db(30 * 240, 1, 5);
  // Four entries are enough for a row of 7200 pixels, because this buffer takes the values outside
  // the grid and the row has none.
  std::vector<uint32_t> spare(4);
  {
    ScanLineIter it;
    wide->pb_get_scanline(0, 0, 30 * 240, spare.data(), it);
    EXPECT_EQ(it.count(), 30);
    EXPECT_TRUE(it.owns_block);
    EXPECT_EQ(it.begin_of(29)[239], 5u);
  }
  wide->dispose_database();
  db->dispose_database();
}

// Rows over resident tiles, over constant ones among them, and over a constant tile that a
// resident one is followed by, all read their values; each resident tile read is stamped.
TEST_F(Access, RowsReadTheirValuesWhateverTheTilesAreAndStampTheTilesRead) {
  IPictureDatabase* db = make_db(4 * 240, 240, 9);
  fill_pattern(db, 240, 240);   // the first tile column takes values, the rest stay constant
  std::vector<uint32_t> line(240);
  for (int32_t c = 0; c < 240; ++c) line[c] = pattern_value(7, c + 480);
  db->pb_put(7, 480, 240, line.data());   // the third tile takes values too
  for (int32_t c = 0; c < 240; ++c) line[c] = pattern_value(7, c + 720);
  db->pb_put(7, 720, 240, line.data());   // and the fourth
  for (const auto& [first, count] : {std::pair{0, 960}, std::pair{470, 490}, std::pair{500, 300}, std::pair{250, 100}}) {
    std::vector<uint32_t> row(static_cast<size_t>(count), 0);
    // Stamps grow with use, so a tile stamped by the read below must carry a higher one than this.
    const uint32_t before = RIP::next_use_stamp();
    db->pb_get(7, static_cast<int16_t>(first), static_cast<int16_t>(count), row.data());
    for (int32_t i = 0; i < count; ++i) {
      const int32_t c = first + i;
      const uint32_t expected = c < 240 || c >= 480 ? pattern_value(7, c) : 9u;
      ASSERT_EQ(row[i], expected) << "column " << c << " of a run from " << first;
    }
    for (int32_t t = first / 240; t <= (first + count - 1) / 240; ++t) {
      // The constant tile gives its values without needing a tile in memory, so there may be no
      // stamp to look at.
      if (t == 1) continue;
      EXPECT_GT(db->GetTileControl(t)->GetTile()->use_stamp, before) << "tile " << t;
    }
  }
  db->dispose_database();
}

// A row whose tiles are resident but for one further on (paged out) reads it in and gives every
// value, and the tiles are stamped in the order the row crosses them, a constant tile's pre-read
// tile among them, as whichever way the row was read.
TEST_F(Access, ARowReadsATilePagedOutMidwayAndStampsItsTilesInOrder) {
  IPictureDatabase* db = make_db(5 * 240, 240, 9);
  std::vector<uint32_t> line(240);
  for (int32_t t : {0, 1, 3, 4})
    for (int32_t r = 0; r < 240; ++r) {
      for (int32_t c = 0; c < 240; ++c) line[c] = pattern_value(r, t * 240 + c);
      db->pb_put(static_cast<int16_t>(r), static_cast<int16_t>(t * 240), 240, line.data());
    }
  // Loading gives the constant tile memory while it stays constant, so that it too has a stamp to
  // compare below.
  ASSERT_NE(db->load_tile(2, 0, false, false), nullptr);  // the third a constant, read in
  ASSERT_TRUE(db->GetTileControl(2)->IsConstant());
  for (const bool paged_out : {false, true}) {
    if (paged_out) {
      // Once flushed this way the tile has no memory, so the next row finds tiles 0 to 2 resident
      // and must fetch the fourth from disk.
      ASSERT_TRUE(manager().flush_tile(db->GetTileControl(3)->GetTile(), true));
      ASSERT_EQ(db->GetTileControl(3)->GetTile(), nullptr);
    }
    std::vector<uint32_t> row(5 * 240, 0);
    db->pb_get(7, 0, 5 * 240, row.data());
    for (int32_t c = 0; c < 5 * 240; ++c)
      ASSERT_EQ(row[c], c / 240 == 2 ? 9u : pattern_value(7, c)) << "column " << c << (paged_out ? ", paged out" : "");
    for (int32_t t = 0; t + 1 < 5; ++t) {
      ITile* tile = db->GetTileControl(t)->GetTile();
      ITile* next = db->GetTileControl(t + 1)->GetTile();
      ASSERT_NE(tile, nullptr);
      ASSERT_NE(next, nullptr);
      EXPECT_LT(tile->use_stamp, next->use_stamp) << "tile " << t << (paged_out ? ", paged out" : "");
    }
  }
  db->dispose_database();
}

TEST_F(Access, MultiTileReadsPrepareFreeTilesAtOnce) {
  IPictureDatabase* db = make_db(10 * 240, 240, 0);
  std::vector<uint32_t> row(10 * 240);
  db->pb_get(0, 0, 10 * 240, row.data());
  EXPECT_EQ(manager().get_n_tiles(), 10);  // ten tiles committed ahead, all still free
  EXPECT_EQ(manager().free_tiles(), 10);
  db->dispose_database();
}

}  // namespace

namespace {

// Takes the place of the system's file read: it fails at once and touches neither the buffer nor
// the byte count.
BOOL failing_read(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) {
  SetLastError(ERROR_CANTREAD);
  return FALSE;
}

class AccessFailures : public ripfix::EngineTest {};

TEST_F(AccessFailures, ATileThatCannotBeReadIsSkippedAndEndsAScanline) {
  IPictureDatabase* db = make_db(3 * 240, 240);
  fill_pattern(db, 240, 720);
  ITile* middle = db->GetTileControl(1)->GetTile();
  ASSERT_TRUE(manager().flush_tile(middle, true));  // on disk only
  RIP::system_calls().read_file = failing_read;
  // The filler tells a skipped pixel from one that was read. Entry 300 is column 60 of the middle
  // tile, the one on disk.
  std::vector<uint32_t> row(720, 0xDDDDDDDD);
  db->pb_get(7, 0, 720, row.data());
  EXPECT_EQ(row[0], pattern_value(7, 0));
  EXPECT_EQ(row[300], 0xDDDDDDDDu);  // left as it was
  EXPECT_EQ(row[600], pattern_value(7, 600));
  EXPECT_TRUE(manager().GetDiskError());
  // A single pixel has no caller's buffer to leave alone, so a failed read gives 0.
  EXPECT_EQ(db->GetPixel(7, 300), 0u);
  std::vector<uint32_t> outside(4);
  {
    ScanLineIter it;
    db->pb_get_scanline(7, 0, 720, outside.data(), it);
    EXPECT_EQ(it.count(), 1);  // only the segments filled before the failing tile
  }
  // The real read must be back before the last check, which shows that a failed read does not lose
  // the data on disk.
  RIP::system_calls() = RIP::default_system_calls();
  manager().SetDiskError(false);
  EXPECT_EQ(db->GetPixel(7, 300), pattern_value(7, 300));  // the slot is still there
  db->dispose_database();
}

}  // namespace
