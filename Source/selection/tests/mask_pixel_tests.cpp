// Bilinear samples of a mask channel: pixel centres lie half a pixel in, points between them blend
// their neighbours, and points off the picture read its edge.
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/MaskChannel.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_pixel.h"
#include "selection_fixture.h"

namespace {

class MaskSample : public seltest::SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    ChannelEntry* e = add_canvas_channel(c, nullptr);
    ASSERT_NE(e, nullptr);
    mask = e->mask;
    // Row 10 holds 0, 200, 40 at columns 20 to 22; row 11 holds 100 at column 20.
    put(10, 20, {0, 200, 40});
    put(11, 20, {100, 100, 100});
  }
  void put(int16_t row, int16_t col, std::vector<uint32_t> values) {
    for (uint32_t& v : values) v <<= 24;
    mask->mask_plane.database()->pb_put_mask(row, col, static_cast<int16_t>(values.size()), values.data(), 3, false);
  }
  uint32_t at(double x, double y) const {
    return sample_mask_bilinear(c, mask, static_cast<int32_t>(x * 65536), static_cast<int32_t>(y * 65536)) >> 24;
  }
  MaskChannel* mask = nullptr;
};

TEST_F(MaskSample, CentresReadTheirValueAndPointsBetweenBlendTheNeighbours) {
  struct Case {
    const char* what;
    double x, y;
    uint32_t value;
  };
  const Case cases[] = {
      {"a pixel's centre", 21.5, 10.5, 200},
      {"halfway between two columns", 21.0, 10.5, 100},
      {"a quarter of the way", 21.75, 10.5, 160},
      {"halfway down a column", 20.5, 11.0, 50},
      {"the middle of four", 21.0, 11.0, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(at(k.x, k.y), k.value);
  }
  EXPECT_EQ(sample_mask_bilinear(c, mask, 21 << 16, (10 << 16) + 0x8000) & 0x00FFFFFF, 0u);
}

TEST_F(MaskSample, PointsOffThePictureReadItsEdge) {
  put(0, 0, {77});
  put(kHeight - 2, kWidth - 2, {33, 33});
  put(kHeight - 1, kWidth - 2, {33, 33});
  EXPECT_EQ(at(-40, -3), 77u);
  EXPECT_EQ(at(kWidth + 9.0, kHeight + 2.0), 33u);
  EXPECT_EQ(sample_mask_bilinear(c, nullptr, 0, 0), 0u);
}

// The last column and row come back whole on their centres and past them, beside a neighbour
// that any weight short of the whole would blend in.
TEST_F(MaskSample, TheLastColumnAndRowComeBackWhole) {
  put(5, kWidth - 2, {0, 255});
  put(kHeight - 2, 7, {0});
  put(kHeight - 1, 7, {255});
  EXPECT_EQ(at(kWidth - 0.5, 5.5), 255u);
  EXPECT_EQ(at(kWidth + 3.0, 5.5), 255u);
  EXPECT_EQ(at(7.5, kHeight - 0.5), 255u);
  EXPECT_EQ(at(7.5, kHeight + 4.0), 255u);
  EXPECT_EQ(at(kWidth - 1.0, 5.5), 127u);  // halfway between the last two columns
}

// A mask whose values do not start at the picture's corner (a fill's or a layer's mask) has
// nothing before them: points there read the mask's constant, the value its plane has where
// nothing was put.
TEST_F(MaskSample, PointsBeforeAnOffsetMasksValuesReadItsConstant) {
  put(0, 0, {77});
  const uint32_t outside = (mask->mask_plane.database()->GetConstValue() & 0xFF) << 24;
  EXPECT_EQ(mask_pixel_at(c, mask, 7, 5, 5, 7), 77u << 24);
  EXPECT_EQ(mask_pixel_at(c, mask, 0, 5, 5, 7), outside);
  EXPECT_EQ(mask_pixel_at(c, mask, 7, 0, 5, 7), outside);
  EXPECT_EQ(mask_pixel_at(c, mask, 6, 4, 5, 7), outside);
  // A mask that starts left of the picture ends before the picture's right edge: past its last
  // tile column the same.
  EXPECT_EQ(mask_pixel_at(c, mask, kWidth - 1, 0, 0, static_cast<int16_t>(kWidth - 1 - 960)), outside);
  // The bilinear sample at the centre of the pixel above and left of the first value.
  EXPECT_EQ(sample_mask_bilinear(c, mask, (6 << 16) + 0x8000, (4 << 16) + 0x8000, 5, 7), outside);
  EXPECT_EQ(sample_mask_bilinear(c, mask, (7 << 16) + 0x8000, (5 << 16) + 0x8000, 5, 7), 77u << 24);
}

}  // namespace
