/*
 * Checks that a colour row can be read as it stood before an operation, with and without a call to
 * open_temp_file, and that the tile memory report fills four numbered alert texts. The row test
 * depends on order: the checkpoint takes the rectangle before the fill, and the old row is read
 * before the checkpoint ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "tbx_alert.h"
#include "tbx_rect.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

class PreOperationRows : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (GetParam()) open_temp_file();
  }
};

TEST_P(PreOperationRows, ReadTheRowAsItWasBeforeTheOperation) {
  canvas* c = make_canvas();
  std::vector<uint32_t> before(500);
  c->plane_database(plane_colour)->pb_get(40, 0, 500, before.data());
  // Row 40 crosses this rectangle in columns 250 to 470, so the row read back mixes filled and
  // untouched pixels.
  const ShortRect changed{20, 250, 200, 470};
  checkpoint_canvas_rect(c, changed, false, 12);
  fill(c, changed, 99);
  std::vector<uint32_t> row(500, 0);
  ASSERT_TRUE(read_pre_operation_row(c, 40, 0, 500, row.data()));
  EXPECT_EQ(row, before);
  end_undo_checkpoint();
  std::vector<uint32_t> now(500);
  c->plane_database(plane_colour)->pb_get(40, 0, 500, now.data());
  EXPECT_NE(now, before);
}

INSTANTIATE_TEST_SUITE_P(TempFile, PreOperationRows, ::testing::Values(false, true));

TEST(PreOperationRowsWithoutRecord, ReadNothing) {
  uint32_t v = 7;
  EXPECT_FALSE(read_pre_operation_row(nullptr, 0, 0, 1, &v));
  EXPECT_EQ(v, 7u);
}

TEST_F(UndoFixture, TileMemoryReportSetsFourDecimalTexts) {
  show_tile_memory_report();
  // The first byte is the length: four two-character markers and three spaces make 11, or 0x0b.
  const unsigned char pattern[] = "\x0b^0 ^1 ^2 ^3";
  unsigned char out[256];
  tbx::substitute_alert_params(pattern, out);
  const std::string text(reinterpret_cast<const char*>(out + 1), out[0]);
  const RIPInfo info = IRIP::GetRIPInfo();
  EXPECT_EQ(text, std::to_string(info.tiles_allocated) + " " + std::to_string(info.tiles_locked) +
                      " " + std::to_string(info.tiles_free) + " " +
                      std::to_string(IRIP::GetTotalMemForApp() / 1024));
}

}  // namespace
