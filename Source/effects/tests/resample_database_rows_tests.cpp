/*
 * Checks the row procedures through which the resampler reads and writes picture databases. A test
 * fills a small source plane, sets a cursor on a database and either calls a procedure directly or
 * passes it with its cursor to resample_image_rows. The cursor carries the position from call to
 * call, so it serves for a single pass. The fixture starts the tile engine before a database is
 * created and releases both databases before stopping it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PicDB/picture_database.h"
#include "rip.h"
#include "testkit/tile_engine_run.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "effects/resample_database_rows.h"
#include "effects/resample_rows.h"

namespace {

class ResampleDatabaseRows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tiles_.start("resample_database_rows", 0, 8)); }
  void TearDown() override {
    from_.release();
    to_.release();
    tiles_.stop();
  }
  // A plane whose row r holds r + 1 in every value.
  void make(int16_t w, int16_t h) {
    ASSERT_TRUE(from_.adopt(IRIP::CreatePictureDatabase(w, h, 0, tdt_pixel32, 0.0, 0.0), nullptr));
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int16_t r = 0; r < h; ++r) {
      // The value is repeated in all four bytes, so a test can read the row number from whichever
      // byte it likes.
      row.assign(row.size(), static_cast<uint32_t>(r + 1) * 0x01010101u);
      from_.database()->pb_put(r, 0, w, row.data());
    }
  }
  picture_database from_, to_;
  riptest::TileEngineRun tiles_;
};

TEST_F(ResampleDatabaseRows, PlainReaderHoldsTheLastRowPastItsLimit) {
  make(4, 6);
  // Begins at row 1, whose value is 2. The third call reaches row 3, and later calls repeat it.
  ResampleRowCursor c{from_, 0, 3, 4, 0, 1};
  std::vector<uint32_t> row(4);
  std::vector<uint32_t> seen;
  for (int i = 0; i < 5; ++i) {
    get_database_row(&c, row.data());
    seen.push_back(row[0] & 0xFF);
  }
  EXPECT_EQ(seen, (std::vector<uint32_t>{2, 3, 4, 4, 4}));
  // The counter goes on rising while the last row is held.
  EXPECT_EQ(c.row_counter, 5);
}

TEST_F(ResampleDatabaseRows, ResamplingBetweenDatabasesWritesEveryRowAndNeverStops) {
  make(4, 6);
  ASSERT_TRUE(to_.adopt(IRIP::CreatePictureDatabase(2, 3, 0, tdt_pixel32, 0.0, 0.0), nullptr));
  ResampleRowCursor in{from_, 0, 6, 4};
  ResampleRowCursor out{to_, 0, 3, 2, 0, 0, 0.0f, 1.0f / 3};
  // The flag is shared by the program, so it is cleared again right after the run.
  user_abort_requested = 1;  // the writers do not ask; only the resampler's flag would
  EXPECT_EQ(resample_image_rows(true, 6, 4, 3, 2, get_database_row, &in, put_database_row, &out, false,
                                kResampleColour, 0.0, 0.0),
            kResampleDone);
  user_abort_requested = 0;
  EXPECT_EQ(out.row_counter, 3);
  std::vector<uint32_t> row(2);
  for (int16_t r = 0; r < 3; ++r) {  // rows 1+2, 3+4, 5+6 averaged
    to_.database()->pb_get(r, 0, 2, row.data());
    // The averages are 1.5, 3.5 and 5.5; the tolerance accepts rounding either way.
    EXPECT_NEAR(static_cast<double>(row[1] & 0xFF), 2.0 * r + 1.5, 0.51) << r;
  }
}

// A mask plane packs four mask values into each word; the procedures read and write them as the
// top byte of the resampler's values.
TEST_F(ResampleDatabaseRows, MaskProceduresMoveOnlyTheTopByte) {
  ASSERT_TRUE(from_.adopt(IRIP::CreatePictureDatabase(1, 2, 0, tdt_pixel32, 0.0, 0.0), nullptr));
  const uint32_t values[] = {0x000000C0u};
  from_.database()->pb_put(1, 0, 1, values);
  ResampleRowCursor c{from_, 0, 2, 1, 0, 1};
  // Colour bits already in the buffer have to survive the mask read.
  uint32_t row[1] = {0x00123456u};
  get_database_mask_row(&c, row);
  EXPECT_EQ(row[0], 0xC0123456u);
  ResampleRowCursor w{from_, 0, 2, 1};
  // 0x7F goes to the lowest byte of the stored word, and the full colour bytes are dropped.
  const uint32_t written[] = {0x7FFFFFFFu};
  EXPECT_EQ(put_database_mask_row(&w, written), 0);
  uint32_t back[1];
  from_.database()->pb_get(0, 0, 1, back);
  EXPECT_EQ(back[0], 0x7Fu);
}

}  // namespace
