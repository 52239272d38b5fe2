/*
 * Checks the routines that cut the part of a picture lying under a palette object's area, either
 * as a pixmap or as a mask of the transparency bytes. The fixture fills a picture with values
 * computed from row and column, so a cutout read from the wrong place shows up as a wrong value.
 * The tile engine must run before the picture is made and stop only after it is disposed of. Each
 * cutout is a handle that the caller frees.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PicDB/picture_database.h"
#include "QZAlloc.h"
#include "palettes/object_picture_cutouts.h"
#include "palettes/palette_obj.h"
#include "palettes/small_mask.h"
#include "palettes/small_pixmap.h"
#include "palettes/small_pixmap_faults.h"
#include "rip.h"
#include "scoped_override.h"
#include "tbx_memory.h"
#include "testkit/tile_engine_run.h"

namespace {

// A palette picture whose every pixel tells where it lies (and carries a transparency byte of
// its own), and a picture object on it whose area starts away from the picture's origin.
class ObjectPictureCutouts : public ::testing::Test {
 protected:
  static constexpr int16_t kWidth = 40, kHeight = 30;

  // Transparency is in the top byte, the row in bits 8 to 15 and the column in the low byte. Row
  // 8, column 11 gives 8 * 7 + 11 = 67, so 0x4300080B.
  static uint32_t value_at(int32_t row, int32_t column) {
    return (static_cast<uint32_t>(row * 7 + column) & 0xFFu) << 24 | static_cast<uint32_t>(row) << 8 |
           static_cast<uint32_t>(column);
  }

  void SetUp() override {
    ASSERT_TRUE(tiles_.start("picture_cutouts", 128ull << 20));
    picture_ = IRIP::CreatePictureDatabase(kWidth, kHeight, 0, tdt_pixel32, 0.0, 0.0);
    ASSERT_TRUE(picture_ && picture_->IsValid());
    std::vector<uint32_t> line(kWidth);
    for (int16_t row = 0; row < kHeight; ++row) {
      for (int32_t column = 0; column < kWidth; ++column) line[column] = value_at(row, column);
      picture_->pb_put(row, 0, kWidth, line.data());
    }
    // Window area rows 12-15, columns 20-24; the picture is shown 9 columns right of and 4 rows
    // below the window's origin.
    object_.bounds = ShortRect{12, 20, 16, 25};
    // The offsets are subtracted to get from window to picture: window row 12, column 20 is
    // picture row 8, column 11. The whole area falls on rows 8-11 and columns 11-15, inside the
    // picture.
    object_.picture_offset_h = 9;
    object_.picture_offset_v = 4;
    object_.picture_database = picture_;
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when there may be no picture.
    if (picture_) picture_->dispose_database();  // frees its tiles with itself, as delete does not
    tiles_.stop();
  }

  riptest::TileEngineRun tiles_;
  IPictureDatabase* picture_ = nullptr;
  palette_obj object_;
};

TEST_F(ObjectPictureCutouts, ThePixmapHoldsThePicturesPixelsUnderTheAreaThroughTheOffset) {
  TbxHandle p = pixmap_from_object_picture(&object_);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(small_pixmap_rows(p), 4);
  ASSERT_EQ(small_pixmap_columns(p), 5);
  const uint32_t* px = small_pixmap_pixels(p);
  // Rows are packed without padding, so the stride is the 5 columns of the area.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(px[r * 5 + c], value_at(12 + r - 4, 20 + c - 9)) << r << "," << c;
  tbx_free_handle(p);
}

TEST_F(ObjectPictureCutouts, TheMaskKeepsTheTransparencyByteOfEachOfThosePixels) {
  TbxHandle m = mask_from_object_picture(&object_);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(small_mask_rows(m), 4);
  ASSERT_EQ(small_mask_columns(m), 5);
  const uint8_t* bytes = small_mask_pixels(m);
  // Row 8 + r and column 11 + c are the same picture pixels as in the pixmap test, with the
  // offsets already taken off.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(bytes[r * 5 + c], value_at(8 + r, 11 + c) >> 24) << r << "," << c;
  tbx_free_handle(m);
}

TEST_F(ObjectPictureCutouts, NoObjectNoPictureOrAnEmptyAreaGiveNothing) {
  EXPECT_EQ(pixmap_from_object_picture(nullptr), nullptr);
  EXPECT_EQ(mask_from_object_picture(nullptr), nullptr);
  palette_obj bare;
  bare.bounds = object_.bounds;
  EXPECT_EQ(pixmap_from_object_picture(&bare), nullptr);
  EXPECT_EQ(mask_from_object_picture(&bare), nullptr);
  // Leaves four rows but no columns; one empty dimension is enough for null.
  object_.bounds.right = object_.bounds.left;
  EXPECT_EQ(pixmap_from_object_picture(&object_), nullptr);
  EXPECT_EQ(mask_from_object_picture(&object_), nullptr);
}

TEST_F(ObjectPictureCutouts, RefusedRoomOrAMissingRowBufferLeaveNothingAllocated) {
  tbx_free_handle(tbx_alloc_handle(8));  // the heap's first handle table is not the routines' own
  const size_t live = QZHeapStats().live_blocks;
  {
    // The override lasts to the end of its block, so the row buffer case below meets only its own
    // failure.
    testkit::ScopedOverride no_room(small_pixmap_faults().memory_prep, [](uint64_t) { return false; });
    EXPECT_EQ(pixmap_from_object_picture(&object_), nullptr);
    EXPECT_EQ(mask_from_object_picture(&object_), nullptr);
  }
  {
    testkit::ScopedOverride no_buffer(small_pixmap_faults().alloc_block, [](int32_t) -> void* { return nullptr; });
    EXPECT_EQ(mask_from_object_picture(&object_), nullptr);
  }
  // Compared after both blocks, so a handle left behind by any of the failed calls would raise the
  // count.
  EXPECT_EQ(QZHeapStats().live_blocks, live);
}

}  // namespace
