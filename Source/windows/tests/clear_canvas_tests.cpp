/*
 * Checks that clear_canvas fills a whole document with its own paper colour, leaves no selection
 * and can be undone in one step to the painted pixels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PicDB/picture_database.h"
#include "document/undo/undo_redo.h"
#include "selection/selection_state.h"
#include "tile_engine_run.h"
#include "windows/clear_commands.h"
#include "windows/tests/windows_fixture.h"

namespace {

using windowstest::WindowsTest;

class ClearCanvas : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(tiles_.start("clear_canvas"));
  }
  // The tile engine stops last, the reverse of the order in SetUp.
  void TearDown() override {
    WindowsTest::TearDown();
    tiles_.stop();
  }
  riptest::TileEngineRun tiles_;
};

uint32_t colour_at(canvas* c, int16_t x, int16_t y) {
  uint32_t v = 0;
  c->plane_database(plane_colour)->pb_get(y, x, 1, &v);
  // The rows are painted with 0xFF in the top byte and the paper is given with 0 there, so the
  // byte is dropped: 0xFF204060 reads as 0x00204060.
  return v & 0x00FFFFFF;
}

TEST_F(ClearCanvas, TheDocumentGoesBackToItsPaperAndUndoBringsThePictureBack) {
  canvas* c = create_document_canvas(50, 40, "/tmp/clear.rif", 72.0, 0, 0, 0, 0x00F0E0D0, false);
  ASSERT_TRUE(open_document_window(c, false, ""));
  std::vector<uint32_t> row(50, 0xFF204060);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 50, row.data());
  clear_canvas(c);
  EXPECT_EQ(colour_at(c, 0, 0), 0x00F0E0D0u);
  EXPECT_EQ(colour_at(c, 49, 39), 0x00F0E0D0u);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  undo_last_operation(false);
  EXPECT_EQ(colour_at(c, 25, 20), 0x00204060u);
}

}  // namespace
