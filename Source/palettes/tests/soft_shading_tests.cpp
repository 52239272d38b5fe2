// The soft shading of palette pictures: the falloff table's values, the pressed-in edges and the
// soft shadow on white pixels, and nothing written outside the area.
#include <gtest/gtest.h>

#include <vector>

#include "palettes/small_pixmap.h"
#include "palettes/soft_shading.h"
#include "tbx_memory.h"

namespace {

TbxHandle white(int16_t rows, int16_t columns) {
  TbxHandle p = new_small_pixmap(rows, columns);
  uint32_t* px = small_pixmap_pixels(p);
  for (int i = 0; i < rows * columns; ++i) px[i] = 0xFFFFFF;
  return p;
}

uint32_t red_at(TbxHandle p, int v, int h) { return small_pixmap_pixels(p)[v * small_pixmap_columns(p) + h] >> 16 & 0xFF; }

TEST(SoftShading, TheFalloffFallsSmoothlyFromFullToNothing) {
  const int16_t* table = soft_shading_falloff();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], 4096);
  EXPECT_EQ(table[43], 4014);
  EXPECT_EQ(table[256], 2048);
  EXPECT_EQ(table[511], 0);
  for (int i = 1; i < kFalloffEntries; ++i) EXPECT_LE(table[i], table[i - 1]) << i;
}

TEST(SoftShading, PressedEdgesDarkenTheTopRowsByTheRampAndTheCornerTwice) {
  TbxHandle p = white(20, 20);
  const ShortRect area{100, 200, 120, 220};
  shade_rect_edges(ShortRect{102, 202, 118, 218}, 6, 0x8000, p, area, false);
  const uint32_t expected[] = {130, 147, 175, 207, 235, 252};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(red_at(p, 2 + k, 10), expected[k]) << k;
  EXPECT_EQ(red_at(p, 2 + 6, 10), 255u);  // below the band
  EXPECT_EQ(red_at(p, 1, 10), 255u);      // outside the rectangle
  EXPECT_EQ(red_at(p, 10, 2), 130u);      // the left band's first column
  EXPECT_EQ(red_at(p, 2, 2), (130u * 2089u) >> 12);  // both bands
  // Inverted, white stays white (it is lightened towards white).
  TbxHandle q = white(20, 20);
  shade_rect_edges(ShortRect{102, 202, 118, 218}, 6, 0x8000, q, area, true);
  EXPECT_EQ(red_at(q, 2, 10), 255u);
  tbx_free_handle(p);
  tbx_free_handle(q);
}

TEST(SoftShading, TheShadowHalvesItsCentreAndFadesAtItsEdgesWithinTheArea) {
  const ShortRect bounds = soft_shadow_bounds(ShortRect{10, 10, 20, 30}, 3, 3, 7);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.bottom, 26);
  EXPECT_EQ(bounds.right, 36);
  TbxHandle p = white(40, 40);
  const ShortRect area{0, 0, 40, 40};
  draw_soft_shadow(ShortRect{10, 10, 20, 30}, 3, 3, 6, 0x8000, p, area, false);
  // R = (10, 10, 26, 36); its centre (16, 16, 20, 30) is halved exactly.
  EXPECT_EQ(red_at(p, 18, 20), 127u);
  EXPECT_EQ(red_at(p, 16, 16), 127u);
  // The penumbra darkens towards the inside and not at all outside R.
  EXPECT_GT(red_at(p, 10, 20), red_at(p, 15, 20));
  EXPECT_EQ(red_at(p, 9, 20), 255u);
  EXPECT_EQ(red_at(p, 26, 20), 255u);
  // Outside the area nothing is written.
  TbxHandle q = white(10, 10);
  draw_soft_shadow(ShortRect{10, 10, 20, 30}, 3, 3, 6, 0x8000, q, ShortRect{100, 100, 110, 110}, false);
  for (int v = 0; v < 10; ++v)
    for (int h = 0; h < 10; ++h) EXPECT_EQ(red_at(q, v, h), 255u);
  tbx_free_handle(p);
  tbx_free_handle(q);
}

}  // namespace

