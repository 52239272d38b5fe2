#include <gtest/gtest.h>

#include <vector>

#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document_fixture.h"

using doctest::DocumentTest;

namespace {

// A canvas whose plane 0 carries a selection in its top bytes, and a layer at (v 10, h 20).
class WriteBackTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(doc.planes[plane_colour].adopt(make_db(100, 60, 0xFF808080), &doc));
    doc.width = 100, doc.height = 60;
    current_canvas = &doc;
    lay = new layer;
    ASSERT_TRUE(lay->planes[plane_colour].adopt(make_db(40, 20, 0x00102030), lay));
    lay->origin_v = 10, lay->origin_h = 20;
    doc.append_child(lay);
  }
  void TearDown() override {
    current_canvas = nullptr;
    release_cruiser(&doc);  // its planes go back before the engine stops
    DocumentTest::TearDown();
  }
  // Selection bytes 0 (selected), 255 (not) and 128 in canvas row 12, columns 22 to 24.
  void select_three() {
    std::vector<uint32_t> row(3);
    doc.plane_database(plane_colour)->pb_get(12, 22, 3, row.data());
    row[0] = (row[0] & 0xFFFFFF) | 0x00000000;
    row[1] = (row[1] & 0xFFFFFF) | 0xFF000000;
    row[2] = (row[2] & 0xFFFFFF) | 0x80000000;
    doc.plane_database(plane_colour)->pb_put(12, 22, 3, row.data());
    doc.selection_active = 1;
  }
  canvas& doc = *new canvas;
  layer* lay = nullptr;
};

TEST_F(WriteBackTest, OnTheCanvasTheStoredSelectionWeighsAndStays) {
  uint32_t fresh[3] = {0x00FF0000, 0x00FF0000, 0x00FF0000};
  const uint32_t old[3] = {0x000000FF, 0xFF0000FF, 0x800000FF};
  ASSERT_EQ(merge_row_by_mask(&doc, 0, 0, 3, fresh, old, false), 1);
  EXPECT_EQ(fresh[0], 0x00FF0000u);  // selected: the processed colour
  EXPECT_EQ(fresh[1], 0xFF0000FFu);  // not selected: the stored colour
  EXPECT_EQ(fresh[2], 0x807F0080u);  // half way; the selection byte is the stored one
}

TEST_F(WriteBackTest, LayerWithoutSelectionWeighsByItsOwnTransparency) {
  uint32_t fresh[2] = {0x00FFFFFF, 0x00FFFFFF};
  const uint32_t old[2] = {0x00000000, 0xFF000000};
  merge_row_by_mask(lay, 0, 0, 2, fresh, old, false);
  EXPECT_EQ(fresh[0], 0x00FFFFFFu);
  EXPECT_EQ(fresh[1], 0xFF000000u);  // a transparent pixel keeps its stored value
}

TEST_F(WriteBackTest, LayerUnderASelectionWeighsByTheCanvasMaskBelowIt) {
  select_three();
  uint32_t fresh[3] = {0x40FFFFFF, 0x40FFFFFF, 0x40FFFFFF};
  const uint32_t old[3] = {0x00000000, 0x00000000, 0x00000000};
  merge_row_by_mask(lay, 2, 2, 3, fresh, old, false);  // canvas (12, 22)
  EXPECT_EQ(fresh[0], 0x00FFFFFFu);
  EXPECT_EQ(fresh[1], 0x00000000u);
  EXPECT_EQ(fresh[2], 0x007F7F7Fu);
  uint32_t whole[3] = {0x40FFFFFF, 0x40FFFFFF, 0x40FFFFFF};
  merge_row_by_mask(lay, 2, 2, 3, whole, old, true);
  EXPECT_EQ(whole[0], 0x40FFFFFFu);  // the top byte is mixed as well
  EXPECT_EQ(whole[1], 0x00000000u);
  EXPECT_EQ(whole[2], 0x207F7F7Fu);
  EXPECT_EQ(merge_row_by_mask(nullptr, 0, 0, 3, whole, old, true), 0);
}

TEST_F(WriteBackTest, MergeGrowsTheScratchRowsForLongRows) {
  doc.selection_active = 1;
  alloc_scratch_rows(4);
  std::vector<uint32_t> fresh(40, 0x00FFFFFF), old(40, 0x00000000);
  ASSERT_EQ(merge_row_by_mask(lay, 0, 0, 40, fresh.data(), old.data(), false), 1);
  EXPECT_GE(scratch_rows.capacity, 40);
  EXPECT_EQ(fresh[39], 0x00000000u);  // the canvas outside any selection: 255, stored kept
}

TEST_F(WriteBackTest, PutWhileDrawingIsLimitedWritesOnlyWhereSelected) {
  select_three();
  doc.draw_restricted = 1;
  doc.draw_inside = 1;  // draw mode 2: inside the selection
  uint32_t fresh[3] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  put_row_by_mask(lay, 2, 2, 3, fresh, nullptr);
  uint32_t stored[3];
  lay->plane_database(plane_colour)->pb_get(2, 2, 3, stored);
  EXPECT_EQ(stored[0], 0x00FFFFFFu);  // selected: new pixel
  EXPECT_EQ(stored[1], 0x00102030u);  // not selected: stored pixel stays
  EXPECT_EQ(stored[2], 0x00878F97u);
}

TEST_F(WriteBackTest, PutWhilePaintingOutsideWritesOnlyWhereNotSelected) {
  select_three();
  doc.draw_restricted = 1;  // draw mode 1: outside the selection
  uint32_t fresh[3] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  put_row_by_mask(lay, 2, 2, 3, fresh, nullptr);
  uint32_t stored[3];
  lay->plane_database(plane_colour)->pb_get(2, 2, 3, stored);
  EXPECT_EQ(stored[0], 0x00102030u);  // selected: stored pixel stays
  EXPECT_EQ(stored[1], 0x00FFFFFFu);  // not selected: new pixel
  EXPECT_EQ(stored[2], 0x00889098u);  // half selected: the other half of the mix
}

TEST_F(WriteBackTest, PutWithoutLimitKeepsTheStoredTopBytes) {
  uint32_t fresh[2] = {0xFF445566, 0x00445566};
  std::vector<uint32_t> before(2);
  doc.plane_database(plane_colour)->pb_get(0, 0, 2, before.data());
  put_row_by_mask(&doc, 0, 0, 2, fresh, nullptr);
  uint32_t stored[2];
  doc.plane_database(plane_colour)->pb_get(0, 0, 2, stored);
  EXPECT_EQ(stored[0], (before[0] & 0xFF000000) | 0x445566);
  EXPECT_EQ(stored[1], (before[1] & 0xFF000000) | 0x445566);
  put_row_by_mask(nullptr, 0, 0, 2, fresh, nullptr);
}

TEST_F(WriteBackTest, PutOnTheCanvasWhileLimitedMixesByItsOwnSelection) {
  select_three();
  doc.draw_restricted = 1;
  doc.draw_inside = 1;
  uint32_t fresh[3] = {0x00000000, 0x00000000, 0x00000000};
  put_row_by_mask(&doc, 12, 22, 3, fresh, nullptr);
  uint32_t stored[3];
  doc.plane_database(plane_colour)->pb_get(12, 22, 3, stored);
  EXPECT_EQ(stored[0], 0x00000000u);
  EXPECT_EQ(stored[1], 0xFF808080u);
  EXPECT_EQ(stored[2], 0x80404040u);
}

}  // namespace
