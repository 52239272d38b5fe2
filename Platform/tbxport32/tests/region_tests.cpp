/*
 * Checks region algebra and outline recording by turning regions into pixels. Random rectangles
 * are built twice, once as a region and once as a plain bitmap, and after each operation the
 * region is probed pixel by pixel and compared with the same boolean operation on the bitmaps.
 * Fixed cases then cover the shape of results, empty regions and outlines recorded from pen and
 * frame calls. Handles from tbx_new_region belong to the caller, so each test frees its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "TbxCGrafPort.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_draw.h"

namespace {

// A boolean raster over [-8, 56) x [-8, 56): the oracle the band algebra is checked against.
constexpr int kLo = -8, kHi = 56, kSize = kHi - kLo;
using Raster = std::vector<bool>;

// Asks the region about one 1 x 1 rectangle per pixel, so it relies on tbx_rect_in_region alone.
// Rows are stored one after another from (-8, -8): pixel (0, 0) lands at 8 * 64 + 8 = 520.
Raster raster_of(TbxRgnHandle r) {
  Raster out(kSize * kSize);
  TbxRgnHandle pixel = tbx_new_region();
  for (int y = kLo; y < kHi; ++y) {
    for (int x = kLo; x < kHi; ++x) {
      ShortRect p{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + 1),
                  static_cast<int16_t>(x + 1)};
      out[(y - kLo) * kSize + (x - kLo)] = tbx_rect_in_region(&p, r);
    }
  }
  tbx_free_region(pixel);
  return out;
}

// Clips each rectangle to the raster's window before writing, since an index outside it would run
// off the vector. Overlapping rectangles just set the same pixels again.
Raster raster_of_rects(const std::vector<ShortRect>& rects) {
  Raster out(kSize * kSize);
  for (const ShortRect& r : rects) {
    for (int y = std::max<int>(r.top, kLo); y < std::min<int>(r.bottom, kHi); ++y)
      for (int x = std::max<int>(r.left, kLo); x < std::min<int>(r.right, kHi); ++x)
        out[(y - kLo) * kSize + (x - kLo)] = true;
  }
  return out;
}

// Grows acc by one rectangle at a time, reusing one as scratch. An empty list returns the new
// region untouched, which the oracle expects to be empty. The caller frees the result.
TbxRgnHandle region_of_rects(const std::vector<ShortRect>& rects) {
  TbxRgnHandle acc = tbx_new_region(), one = tbx_new_region();
  for (const ShortRect& r : rects) {
    tbx_rect_region(one, &r);
    tbx_union_region(acc, one, acc);  // out = a
  }
  tbx_free_region(one);
  return acc;
}

// Corners start at 0 to 47 and sides are 1 to 20 long, so no rectangle is empty, many overlap, and
// some reach past 56, where neither raster looks.
std::vector<ShortRect> random_rects(std::mt19937& rng, int n) {
  std::uniform_int_distribution<int> c(0, 47), s(1, 20);
  std::vector<ShortRect> v;
  for (int i = 0; i < n; ++i) {
    int l = c(rng), t = c(rng);
    v.push_back({static_cast<int16_t>(t), static_cast<int16_t>(l), static_cast<int16_t>(t + s(rng)),
                 static_cast<int16_t>(l + s(rng))});
  }
  return v;
}

// Pairs a region operation, taking two inputs and then the output, with the same operation on a
// single pixel.
struct OpCase {
  const char* name;
  void (*op)(TbxRgnHandle, TbxRgnHandle, TbxRgnHandle);
  bool (*expect)(bool, bool);
};
// Lets the test framework print a failing case by name instead of dumping the bytes of its
// pointers.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.name; }

class RegionAlgebra : public ::testing::TestWithParam<OpCase> {};

TEST_P(RegionAlgebra, AgreesWithABitmapOracle) {
  const OpCase& c = GetParam();
  std::mt19937 rng(1234);
  for (int round = 0; round < 40; ++round) {
    // a gets 1 to 5 rectangles and b gets 0 to 3; b is empty in rounds 0, 4, 8 and so on.
    auto ra = random_rects(rng, 1 + round % 5), rb = random_rects(rng, round % 4);  // b may be empty
    TbxRgnHandle a = region_of_rects(ra), b = region_of_rects(rb), out = tbx_new_region();
    Raster oa = raster_of_rects(ra), ob = raster_of_rects(rb);
    c.op(a, b, out);
    Raster got = raster_of(out);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], c.expect(oa[i], ob[i])) << "round " << round << " pixel " << i;
    // The output may be an input: the same result.
    c.op(a, b, a);
    EXPECT_TRUE(tbx_regions_equal(a, out));
    EXPECT_EQ(tbx_region_is_empty(out), std::find(got.begin(), got.end(), true) == got.end());
    for (TbxRgnHandle r : {a, b, out}) tbx_free_region(r);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ops, RegionAlgebra,
    ::testing::Values(OpCase{"union", tbx_union_region, [](bool a, bool b) { return a || b; }},
                      OpCase{"intersect", tbx_intersect_region, [](bool a, bool b) { return a && b; }},
                      OpCase{"diff", tbx_diff_region, [](bool a, bool b) { return a && !b; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Regions, ShapesOfTheResult) {
  // The fields run top, left, bottom, right: b shares a's right edge, and c overlaps a in the
  // square from 5 to 10.
  ShortRect a{0, 0, 10, 10}, b{0, 10, 10, 20}, c{5, 5, 15, 15};
  TbxRgnHandle ra = tbx_new_region(), rb = tbx_new_region(), rc = tbx_new_region(), out = tbx_new_region();
  tbx_rect_region(ra, &a);
  tbx_rect_region(rb, &b);
  tbx_rect_region(rc, &c);
  tbx_union_region(ra, rb, out);  // touching side by side: one rectangle
  EXPECT_TRUE(tbx_region_is_rect(out));
  ShortRect box;
  tbx_region_bounds(out, &box);
  EXPECT_EQ(box.right, 20);
  tbx_union_region(ra, rc, out);
  EXPECT_FALSE(tbx_region_is_rect(out));
  EXPECT_TRUE(tbx_rect_in_region(&c, out));
  ShortRect far{30, 30, 40, 40}, touching_corner{10, 10, 12, 12};
  EXPECT_FALSE(tbx_rect_in_region(&far, ra));
  EXPECT_FALSE(tbx_rect_in_region(&touching_corner, ra));  // edges do not overlap pixels
  tbx_diff_region(ra, ra, out);
  EXPECT_TRUE(tbx_region_is_empty(out));
  tbx_copy_region(rc, out);
  tbx_offset_region(out, -5, -5);
  EXPECT_TRUE(tbx_regions_equal(out, ra));
  tbx_make_region_empty(out);
  EXPECT_TRUE(tbx_region_is_empty(out));
  // Top equals bottom, so the height is zero even though the width is 4.
  ShortRect empty{5, 5, 5, 9};
  tbx_rect_region(out, &empty);
  EXPECT_TRUE(tbx_region_is_empty(out));
  for (TbxRgnHandle r : {ra, rb, rc, out}) tbx_free_region(r);
}

TEST(Regions, RecordedOutlineIsFilledEvenOdd) {
  TbxCGrafPort port{};
  tbx_open_port(&port);
  TbxRgnHandle diamond = tbx_new_region();
  // Pen and frame calls up to tbx_end_region become the outline of the region passed there. They
  // need a current port, which tbx_open_port has set.
  tbx_begin_region(diamond);
  tbx_move_pen_to(10, 0);
  tbx_draw_line_to(20, 10);
  tbx_draw_line_to(10, 20);
  tbx_draw_line_to(0, 10);
  tbx_draw_line_to(10, 0);
  tbx_end_region(diamond);
  Raster got = raster_of(diamond);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Pixel centres inside the diamond, its left edges in and its right edges out.
      double cx = x + 0.5, cy = y + 0.5, half = 10 - std::abs(cy - 10);
      // In row 0, cy is 0.5 and half is 0.5, so the span is 9.5 up to but not including 10.5:
      // pixel 9 is in and pixel 10 is out.
      bool inside = cx >= 10 - half && cx < 10 + half;
      ASSERT_EQ(got[(y - kLo) * kSize + (x - kLo)], inside) << x << "," << y;
    }
  }
  // Two nested frames: the even-odd rule leaves a ring.
  TbxRgnHandle ring = tbx_new_region();
  tbx_begin_region(ring);
  ShortRect outer{0, 0, 20, 20}, inner{5, 5, 15, 15};
  tbx_frame_rect(&outer);
  tbx_frame_rect(&inner);
  tbx_end_region(ring);
  TbxRgnHandle expect = tbx_new_region(), hole = tbx_new_region();
  tbx_rect_region(expect, &outer);
  tbx_rect_region(hole, &inner);
  tbx_diff_region(expect, hole, expect);
  EXPECT_TRUE(tbx_regions_equal(ring, expect));
  for (TbxRgnHandle r : {diamond, ring, expect, hole}) tbx_free_region(r);
  tbx_close_port(&port);
}

}  // namespace
