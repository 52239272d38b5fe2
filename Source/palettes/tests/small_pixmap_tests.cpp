/*
 * Checks the small 32-bit pixmaps by writing known pixels, running an operation and comparing
 * exact values. A picture lives in a handle that the caller frees, with its pixels stored row
 * after row. The mixing calls read a pixel's top byte as transparency, 0 for opaque and 0xFF for
 * clear. Rectangles are top, left, bottom, right, the last two exclusive, and strengths are
 * fractions of 0x10000. The scratch pixmap is the exception to the ownership rule: it is borrowed
 * and released, not freed by its user.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "palettes/small_mask.h"
#include "palettes/small_pixmap.h"
#include "palettes/small_pixmap_mixing.h"
#include "shapes/raster/scan_bitmap.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

TEST(SmallPixmap, NewPictureHasItsBoundsAndClearPixels) {
  TbxHandle p = new_small_pixmap(3, 5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(small_pixmap_rows(p), 3);
  EXPECT_EQ(small_pixmap_columns(p), 5);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(small_pixmap_pixels(p)[i], 0u);
  tbx_free_handle(p);
  // A zero or negative side gives null, not an empty picture, so the handle has to be tested
  // before use.
  EXPECT_EQ(new_small_pixmap(0, 5), nullptr);
  EXPECT_EQ(new_small_pixmap(4, -1), nullptr);
}

TEST(SmallPixmap, ResizeKeepsTheSameSizeAndResamplesIntoANewOne) {
  TbxHandle p = new_small_pixmap(2, 2);
  uint32_t* px = small_pixmap_pixels(p);
  px[0] = 1, px[1] = 2, px[2] = 3, px[3] = 4;
  // At the size it already has, the same handle comes back; at another size a second one does. A
  // caller must compare the two before freeing both, or it would free one block twice.
  EXPECT_EQ(resize_small_pixmap(p, 2, 2), p);
  TbxHandle q = resize_small_pixmap(p, 4, 4);
  ASSERT_NE(q, nullptr);
  ASSERT_NE(q, p);
  const uint32_t* qx = small_pixmap_pixels(q);
  // Going from 2 x 2 to 4 x 4 leaves the four source values at the corners: indexes 0, 3, 12 and
  // 15 are (0, 0), (0, 3), (3, 0) and (3, 3).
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
  // Half strength on black: red 0xFF gives 127 (0x7F), green 0x80 gives 64 (0x40), and the top
  // byte keeps its 0xFF. The rectangle ends before column 1, so the second pixel stays.
  tint_small_pixmap_rect(p, &first, 0x00FF8000, 0x8000);
  EXPECT_EQ(px[0], 0xFF7F4000u);
  EXPECT_EQ(px[1], 0xFF000000u);
  // A null rectangle tints nothing. It does not mean the whole picture, which full-strength white
  // would have shown.
  tint_small_pixmap_rect(p, nullptr, 0x00FFFFFF, 0x10000);
  EXPECT_EQ(px[1], 0xFF000000u);
  tbx_free_handle(p);
}

}  // namespace

namespace {

// A one-row pixmap holding the values.
TbxHandle row_of(std::initializer_list<uint32_t> values) {
  TbxHandle p = new_small_pixmap(1, static_cast<int16_t>(values.size()));
  std::copy(values.begin(), values.end(), small_pixmap_pixels(p));
  return p;
}

uint32_t at(TbxHandle p, int i) { return small_pixmap_pixels(p)[i]; }

}  // namespace

TEST(SmallPixmapMixing, CompositeCopiesOpaqueSkipsClearAndWeighsTheRestByOpacity) {
  // Each source pixel takes its own path: top byte 0 overwrites the target, including its 0x55;
  // 0xFF leaves the target alone; 0x80 leaves 255 - 128 = 127 parts of opacity to mix with.
  TbxHandle source = row_of({0x00102030u, 0xFF405060u, 0x80FF00FFu});
  TbxHandle target = row_of({0x55000000u, 0x11223344u, 0x00000000u});
  const ShortRect all{0, 0, 1, 3};
  composite_small_pixmap(source, all, target, all);
  EXPECT_EQ(at(target, 0), 0x00102030u);
  EXPECT_EQ(at(target, 1), 0x11223344u);
  // Weight 257 x 127 / 2 = 16319 out of 32768: 255 x 16319 / 32768 rounds to 127.
  EXPECT_EQ(at(target, 2), 0x007F007Fu);
  tbx_free_handle(source);
  tbx_free_handle(target);
}

TEST(SmallPixmapMixing, BlendCrossfadeAndShadowFollowTheirWeights) {
  const ShortRect one{0, 0, 1, 1};
  TbxHandle source = row_of({0x00FFFFFFu});
  TbxHandle target = row_of({0x7F000000u});
  // An opaque source weighs 32767; at half strength 16383, so 255 moves the channel to 127.
  blend_small_pixmap(source, one, target, one, 0x8000);
  EXPECT_EQ(at(target, 0), 0x007F7F7Fu);
  small_pixmap_pixels(target)[0] = 0x33000000u;
  // The whole pixel is replaced, so the target's top byte 0x33 becomes the source's 0.
  crossfade_small_pixmap(source, one, target, one, 0x10000);  // the whole way
  EXPECT_EQ(at(target, 0), 0x00FFFFFFu);

  TbxHandle mask = new_small_mask(1, 2);
  uint8_t* m = small_mask_pixels(mask);
  m[0] = 0, m[1] = 255;
  TbxHandle lit = row_of({0x12808080u, 0x12808080u});
  // The mask holds the light let through, and full shadow clears the top byte too: 0x12 becomes 0.
  apply_shadow_mask(mask, ShortRect{0, 0, 1, 2}, lit, ShortRect{0, 0, 1, 2}, 0x10000);
  EXPECT_EQ(at(lit, 0), 0x00000000u);  // full shadow: black
  EXPECT_EQ(at(lit, 1), 0x12808080u);  // 255 leaves it
  for (TbxHandle h : {source, target, mask, lit}) tbx_free_handle(h);
}

TEST(SmallPixmapMixing, RectanglesOutsideOrOfDifferentSizesChangeNothing) {
  TbxHandle source = row_of({1, 2, 3});
  TbxHandle target = row_of({7, 8, 9});
  struct Case {
    ShortRect from, to;
  };
  // The cases are two columns into three, a source ending at column 4 of 3, and a left edge of -1.
  // The fill gets that negative rectangle, or one ending at row 2 of a one-row picture. Nothing is
  // clipped: a rectangle partly inside still writes nothing.
  for (const Case& c : {Case{{0, 0, 1, 2}, {0, 0, 1, 3}}, Case{{0, 2, 1, 4}, {0, 0, 1, 2}}, Case{{0, -1, 1, 1}, {0, 0, 1, 2}}}) {
    copy_small_pixmap_rect(source, c.from, target, c.to);
    composite_small_pixmap(source, c.from, target, c.to);
    fill_small_pixmap_rect(target, c.from.left < 0 ? c.from : ShortRect{0, 1, 2, 2}, 0);
  }
  EXPECT_EQ(at(target, 0), 7u);
  EXPECT_EQ(at(target, 1), 8u);
  EXPECT_EQ(at(target, 2), 9u);
  // Valid rectangles do write: source columns 1 and 2, holding 2 and 3, land in columns 0 and 1.
  copy_small_pixmap_rect(source, ShortRect{0, 1, 1, 3}, target, ShortRect{0, 0, 1, 2});
  fill_small_pixmap_rect(target, ShortRect{0, 2, 1, 3}, 0xABCDEF01u);
  EXPECT_EQ(at(target, 0), 2u);
  EXPECT_EQ(at(target, 1), 3u);
  EXPECT_EQ(at(target, 2), 0xABCDEF01u);
  tbx_free_handle(source);
  tbx_free_handle(target);
}

TEST(SmallPixmapMixing, TheScratchPixmapIsLentOnceAndWithinItsCapacity) {
  TbxHandle scratch = borrow_scratch_pixmap(10, 20);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(small_pixmap_rows(scratch), 10);
  EXPECT_EQ(small_pixmap_columns(scratch), 20);
  // There is one scratch block, so a second borrow before the release gives null. A successful
  // borrow without its release would leave later borrowers with nothing.
  EXPECT_EQ(borrow_scratch_pixmap(1, 1), nullptr);
  release_scratch_pixmap();
  EXPECT_EQ(borrow_scratch_pixmap(10, 7875), nullptr);  // 8 + 4 x 78750 bytes: past its 314984
  // 8 + 4 x 78740 = 314968 bytes fits. The refused request did not count as a loan, and the handle
  // is the same because a release keeps the memory.
  TbxHandle again = borrow_scratch_pixmap(10, 7874);
  EXPECT_EQ(again, scratch);
  ShortRect bounds{};
  small_pixmap_bounds(again, &bounds);
  EXPECT_EQ(bounds.bottom, 10);
  EXPECT_EQ(bounds.right, 7874);
  release_scratch_pixmap();
  // The run's end frees the block even while nobody borrows it.
  free_scratch_pixmap();
  EXPECT_FALSE(tbx_is_handle(scratch));
  TbxHandle anew = borrow_scratch_pixmap(1, 1);
  ASSERT_NE(anew, nullptr);
  EXPECT_TRUE(tbx_is_handle(anew));
  release_scratch_pixmap();
}

TEST(SmallPixmapMixing, ThePixmapDescribedForTheScanConverterIsItsOwnTopDownMemory) {
  TbxHandle p = new_small_pixmap(2, 3);
  ScanBitmap bitmap;
  describe_small_pixmap(p, &bitmap);
  EXPECT_EQ(bitmap.pixels, reinterpret_cast<uint8_t*>(small_pixmap_pixels(p)));
  // Three columns of 4 bytes make 12 bytes a row, without padding.
  EXPECT_EQ(bitmap.row_bytes, 12);
  EXPECT_EQ(bitmap.width, 3);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.depth, 32);
  EXPECT_EQ(bitmap.bytes_per_pixel, 4);
  EXPECT_TRUE(bitmap.top_down);
  EXPECT_EQ(bitmap.row_step, 12);
  EXPECT_FALSE(bitmap.owns_memory);
  TbxHandle copy = copy_small_pixmap_handle(p);
  ASSERT_NE(copy, nullptr);
  // 8 bytes ahead of the pixels, then 2 x 3 x 4 = 24 bytes of them.
  EXPECT_EQ(tbx_get_handle_size(copy), 32);
  EXPECT_EQ(copy_small_pixmap_handle(nullptr), nullptr);
  tbx_free_handle(copy);
  tbx_free_handle(p);
}

// A picture drawn into while a window redraws must hand the window's port back: the redraw copies
// its offscreen through the current port, which holds it to the part being updated.
TEST(SmallPixmap, APortIntoAPictureLeavesThePreviousPortCurrent) {
  TbxCGrafPort window_port{};
  tbx_open_port(&window_port);
  TbxHandle picture = new_small_pixmap(4, 4);
  {
    // The inner block ends this object's life before the check below and before the picture is
    // freed; leaving the block is what makes the window's port current again.
    SmallPixmapPort port(picture);
    ASSERT_TRUE(port.Open());
    EXPECT_NE(tbx_current_port(), &window_port);
  }
  EXPECT_EQ(tbx_current_port(), &window_port);
  tbx_free_handle(picture);
  tbx_close_port(&window_port);
}
