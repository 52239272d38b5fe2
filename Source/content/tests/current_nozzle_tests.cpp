#include <gtest/gtest.h>

#include "content/loaded_nozzle.h"
#include "desktop.h"
#include "document/tree/picture.h"
#include "paint/stroke_loop.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace {

// A nozzle picture of 120 by 120 pixels, current in the library, and nothing loaded.
class CurrentNozzle : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    nozzle_.width = 120;
    nozzle_.height = 120;
    nozzle_params = StructuredCloneParams{};
    current_nozzle_state() = CurrentNozzleState{};
  }
  void TearDown() override {
    release_loaded_nozzle();
    current_nozzle_state() = CurrentNozzleState{};
    nozzle_params = StructuredCloneParams{};
  }
  static ImageHoseLayout layout(int16_t items, int16_t height, int16_t width) {
    ImageHoseLayout l;
    l.item_count[0] = items;
    l.cell_height = height;
    l.cell_width = width;
    return l;
  }
  plat::test::Desktop desktop_;
  picture nozzle_;
};

TEST_F(CurrentNozzle, ALayoutFitsWhenTheCellsHoldItsItems) {
  struct Case {
    ImageHoseLayout layout;
    bool fits;
    int16_t columns, rows;
  };
  ImageHoseLayout rank3 = layout(2, 40, 30);
  rank3.rank = 3;
  rank3.item_count[1] = 3;
  rank3.item_count[2] = 2;  // 12 items in 4 x 3 cells
  ImageHoseLayout too_many = rank3;
  too_many.item_count[2] = 3;
  // Counts past the rank, as a library item stored by an earlier run may hold them, take no cells.
  ImageHoseLayout rank1_kept_counts = rank3;
  rank1_kept_counts.rank = 1;
  rank1_kept_counts.item_count[0] = 12;
  ImageHoseLayout rank2_kept_count = too_many;
  rank2_kept_count.rank = 2;
  rank2_kept_count.item_count[2] = 50;
  for (Case c : {Case{layout(5, 40, 30), true, 4, 3}, Case{layout(13, 40, 30), false, 4, 3},
                 Case{rank3, true, 4, 3}, Case{too_many, false, 4, 3}, Case{rank1_kept_counts, true, 4, 3},
                 Case{rank2_kept_count, true, 4, 3}, Case{layout(1, 0, 30), false, 0, 0},
                 Case{layout(1, 40, 200), false, 0, 3}}) {
    EXPECT_EQ(fit_image_hose_layout(c.layout, 120, 120), c.fits);
    if (c.layout.cell_height > 0) {
      EXPECT_EQ(c.layout.columns, c.columns);
      EXPECT_EQ(c.layout.rows, c.rows);
    }
  }
}

TEST_F(CurrentNozzle, LoadingHandsTheNozzleAndItsCellsToTheImageHose) {
  EXPECT_FALSE(use_library_nozzle());  // no current nozzle: nothing loaded
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  CurrentNozzleState& s = current_nozzle_state();
  s.nozzle = &nozzle_;
  s.layout = layout(5, 40, 30);
  s.use_brush_grid = 1;
  EXPECT_EQ(current_nozzle_picture(), &nozzle_);
  EXPECT_EQ(nozzle_scale(), 0x10000);
  ASSERT_TRUE(use_library_nozzle());
  EXPECT_EQ(nozzle_params.nozzle, &nozzle_);
  LoadedNozzle& loaded = loaded_nozzle();
  EXPECT_EQ(loaded.buffer_width, 30);
  for (const auto& buffer : loaded.row_buffers) EXPECT_NE(buffer, nullptr);
  EXPECT_FALSE(loaded.from_file);
  EXPECT_EQ(nozzle_params.cells_across, 4);
  EXPECT_EQ(nozzle_params.cell_width, 30);
  EXPECT_EQ(nozzle_params.cell_height, 40);
  EXPECT_EQ(nozzle_params.rank[0], 1);  // the rank, then the items of each rank
  EXPECT_EQ(nozzle_params.rank[1], 5);
  EXPECT_EQ(nozzle_params.rank[2], 1);
  EXPECT_EQ(nozzle_params.nozzle_flags, 1);
  // The stepping starts again at the first cell with every load.
  ASSERT_EQ(nozzle_params.nozzle_counters[0], &loaded.stepping[0]);
  loaded.stepping[0] = 3;
  ASSERT_TRUE(use_library_nozzle());
  EXPECT_EQ(loaded.stepping[0], 0);
  // The library owns its picture: letting go of the loaded nozzle leaves it alone.
  release_loaded_nozzle();
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  EXPECT_EQ(loaded.buffer_width, 0);
  EXPECT_EQ(current_nozzle_picture(), &nozzle_);
}

TEST_F(CurrentNozzle, ALayoutThatDoesNotFitLoadsNothing) {
  current_nozzle_state().nozzle = &nozzle_;
  current_nozzle_state().layout = layout(5, 40, 30);
  ASSERT_TRUE(use_library_nozzle());
  current_nozzle_state().layout = layout(13, 40, 30);
  EXPECT_FALSE(use_library_nozzle());  // the nozzle loaded before goes all the same
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  EXPECT_EQ(loaded_nozzle().nozzle, nullptr);
}

}  // namespace

namespace {

// The caption is read whatever its case and spacing, and only as a whole; the size of the
// picture must give cells for all its items.
TEST(ImageHoseCaption, EachRankPrintsItsFormAndReadsBack) {
  ImageHoseLayout one;
  one.rank = 1;
  one.item_count[0] = 12;
  one.cell_height = 40;
  one.cell_width = 30;
  EXPECT_EQ(format_image_hose_caption(one), "image hose 12 items (height 40, width 30)");
  ImageHoseLayout three = one;
  three.rank = 3;
  three.item_count[1] = 2;
  three.item_count[2] = 3;
  EXPECT_EQ(format_image_hose_caption(three), "image hose 12 by 2 by 3 items (height 40, width 30)");
  ImageHoseLayout none = one;
  none.rank = 4;
  EXPECT_EQ(format_image_hose_caption(none), "");
  ImageHoseLayout read;
  ASSERT_TRUE(parse_image_hose_caption(format_image_hose_caption(three), 30 * 8, 40 * 9, read));
  EXPECT_EQ(read.rank, 3);
  EXPECT_EQ(read.item_count[2], 3);
  EXPECT_EQ(read.columns, 8);
  EXPECT_EQ(read.rows, 9);
}

TEST(ImageHoseCaption, ReadsOnlyWholeCaptionsThatFitThePicture) {
  const struct {
    const char* caption;
    int16_t width, height;
    bool read;
  } kCases[] = {
      {"IMAGE HOSE 4 BY 2 ITEMS(HEIGHT 10,WIDTH 20)", 80, 20, true},
      {"  Image   Hose 6 items ( height 10 , width 20 )  ", 60, 20, true},
      {"image hose 7 items (height 10, width 20)", 60, 20, false},  // 3 by 2 cells hold 6
      {"image hose 4 items (height 0, width 20)", 80, 20, false},
      {"image hose 4 items (height 10, width 100)", 80, 20, false},
      {"image hose 4 items (height 10, width 20) more", 80, 20, false},
      {"image hose items (height 10, width 20)", 80, 20, false},
      {"image hose 4 items height 10, width 20)", 80, 20, false},
      {"image hose -2 items (height 10, width 20)", 80, 20, false},  // no count to step through
      {"image hose 2 by 0 items (height 10, width 20)", 80, 20, false},
      // Counts whose product passes 32 bits hold far more items than any picture has cells.
      {"image hose 32767 by 32767 by 4 items (height 1, width 1)", 120, 120, false},
      {"image hose 32767 by 32767 by 32767 items (height 1, width 1)", 120, 120, false},
      {"", 80, 20, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    ImageHoseLayout layout;
    EXPECT_EQ(parse_image_hose_caption(c.caption, c.width, c.height, layout), c.read);
  }
}

}  // namespace
