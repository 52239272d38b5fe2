#include <gtest/gtest.h>

#include "palettes/small_pixmap.h"
#include "tbx_memory.h"

namespace {

TEST(SmallPixmap, NewPictureHasItsBoundsAndClearPixels) {
  TbxHandle p = new_small_pixmap(3, 5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(small_pixmap_rows(p), 3);
  EXPECT_EQ(small_pixmap_columns(p), 5);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(small_pixmap_pixels(p)[i], 0u);
  tbx_free_handle(p);
  EXPECT_EQ(new_small_pixmap(0, 5), nullptr);
  EXPECT_EQ(new_small_pixmap(4, -1), nullptr);
}

TEST(SmallPixmap, ResizeKeepsTheSameSizeAndResamplesIntoANewOne) {
  TbxHandle p = new_small_pixmap(2, 2);
  uint32_t* px = small_pixmap_pixels(p);
  px[0] = 1, px[1] = 2, px[2] = 3, px[3] = 4;
  EXPECT_EQ(resize_small_pixmap(p, 2, 2), p);
  TbxHandle q = resize_small_pixmap(p, 4, 4);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(q, p);
  const uint32_t* qx = small_pixmap_pixels(q);
  EXPECT_EQ(qx[0], 1u);
  EXPECT_EQ(qx[3], 2u);
  EXPECT_EQ(qx[12], 3u);
  EXPECT_EQ(qx[15], 4u);
  EXPECT_EQ(small_pixmap_pixels(p)[3], 4u);  // the old one is untouched and still the caller's
  tbx_free_handle(p);
  tbx_free_handle(q);
  TbxHandle fresh = resize_small_pixmap(nullptr, 1, 1);
  EXPECT_EQ(small_pixmap_rows(fresh), 1);
  tbx_free_handle(fresh);
}

TEST(SmallPixmap, TintMovesColourBytesWithinTheRectangleOnly) {
  TbxHandle p = new_small_pixmap(1, 2);
  uint32_t* px = small_pixmap_pixels(p);
  px[0] = px[1] = 0xFF000000u;
  const ShortRect first{0, 0, 1, 1};
  tint_small_pixmap(p, &first, 0x00FF8000, 0x8000);
  EXPECT_EQ(px[0], 0xFF7F4000u);
  EXPECT_EQ(px[1], 0xFF000000u);
  tint_small_pixmap(p, nullptr, 0x00FFFFFF, 0x10000);
  EXPECT_EQ(px[1], 0xFF000000u);
  tbx_free_handle(p);
}

}  // namespace
