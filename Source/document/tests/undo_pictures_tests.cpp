#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "undo_fixture.h"
#include "undo_pictures.h"
#include "undo_redo.h"

namespace {

using undotest::UndoFixture;

class UndoPictures : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (GetParam()) open_temp_file();
  }
  // The command's own work: mirror every row of the picture's colour plane.
  static void flip_rows(picture* p) {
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
  c->divine_proportion.enabled = 1;
  c->divine_proportion.angle = 0.25;
  const std::vector<uint32_t> before = pixels(c);
  ASSERT_TRUE(begin_undo_record(c, undo_canvas_flip, 46, false));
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

INSTANTIATE_TEST_SUITE_P(TempFile, UndoPictures, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Aliased" : "Copied";
                         });

}  // namespace
