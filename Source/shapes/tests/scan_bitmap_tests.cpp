// Coverage and pixel buffers, their views and the budgeted blocks they live in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "shapes/raster/budget_memory.h"
#include "shapes/raster/scan_bitmap.h"

namespace {

// Exercises the sized memory blocks and the ScanBitmap descriptors that sit on top of them.
// Allocated bitmaps own their block, while views and shared bitmaps only point into someone else's
// pixels, so release frees memory according to owns_memory. The tests follow that ownership
// through allocation, views, overlapping copies and deletion, in both top-down and bottom-up row
// order.
TEST(BudgetMemory, BlocksKeepTheirSizeAndResizeByMoving) {
  void* empty = budget_alloc(0);
  ASSERT_NE(empty, nullptr);
  // A zero-size request still yields a real block, with a recorded size of 0, that has to be
  // freed.
  EXPECT_EQ(budget_block_size(empty), 0);
  budget_free(empty);
  auto* block = static_cast<uint8_t*>(budget_alloc(100));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) block[i] = static_cast<uint8_t>(i);
  // After a successful resize only the returned pointer may be used. Contents survive up to the
  // smaller of the two sizes, so after growing to 400 just the first 40 bytes are known.
  auto* smaller = static_cast<uint8_t*>(budget_resize(block, 40));
  ASSERT_NE(smaller, nullptr);
  EXPECT_EQ(budget_block_size(smaller), 40);
  EXPECT_EQ(smaller[39], 39);
  auto* larger = static_cast<uint8_t*>(budget_resize(smaller, 400));
  ASSERT_NE(larger, nullptr);
  EXPECT_EQ(budget_block_size(larger), 400);
  EXPECT_EQ(larger[0], 0);
  EXPECT_EQ(larger[39], 39);
  // A size that cannot be held fails and leaves the old block the caller's, as it was.
  EXPECT_EQ(budget_resize(larger, -10), nullptr);
  EXPECT_EQ(budget_alloc(0x7FFFFFFE), nullptr);
  EXPECT_EQ(larger[39], 39);
  EXPECT_EQ(budget_block_size(larger), 400);
  budget_free(larger);
}

// A glyph bitmap's links and a shape's doubles are placed at the start of a block.
TEST(BudgetMemory, BlocksAreAlignedForThePointersAndDoublesTheyHold) {
  std::vector<void*> blocks;
  // Sizes 0 to 39 cover odd lengths on both sides of the alignment steps, so alignment cannot
  // depend on a convenient size.
  for (int32_t size = 0; size < 40; ++size) blocks.push_back(budget_alloc(size));
  blocks.push_back(budget_resize(budget_alloc(3), 77));
  for (void* block : blocks) {
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
  }
  for (void* block : blocks) budget_free(block);
}

TEST(ScanBitmap, CoverageBuffersAreOwnedTopDownAndReleasedOnlyWhenOwned) {
  ScanBitmap b;
  clear_scan_bitmap(b);
  // Releasing a cleared bitmap is allowed, since it owns nothing.
  release_scan_bitmap(b);
  alloc_coverage_bitmap(b, IntRect{10, 20, 14, 23});
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(b.width, 4);
  EXPECT_EQ(b.height, 3);
  EXPECT_EQ(b.row_bytes, 4);
  EXPECT_EQ(budget_block_size(b.pixels), 12);
  EXPECT_EQ(b.top_down, 1);
  EXPECT_EQ(b.row_step, 4);
  EXPECT_EQ(b.step_after_content, 0);
  EXPECT_TRUE(b.valid && b.owns_memory);
  fill_scan_bitmap(b, 0x5A);
  EXPECT_EQ(b.pixels[11], 0x5A);
  ScanBitmap view;
  // The second argument gives the coordinates of the source's own area, and the third is the part
  // to view in those same coordinates.
  scan_bitmap_view(b, IntRect{10, 20, 14, 23}, IntRect{11, 21, 13, 23}, view);
  EXPECT_FALSE(view.owns_memory);
  release_scan_bitmap(view);  // leaves the owner's pixels alone
  EXPECT_EQ(b.pixels[11], 0x5A);
  release_scan_bitmap(b);
}

TEST(ScanBitmap, ViewsAddressTheirAreaInTopDownAndBottomUpSources) {
  std::vector<uint8_t> memory(100);
  ScanBitmap source;
  clear_scan_bitmap(source);
  source.pixels = memory.data();
  source.row_bytes = 10;
  source.width = source.height = 10;
  source.depth = source.storage_depth = 8;
  source.bytes_per_pixel = 1;
  source.top_down = 1;
  source.valid = 1;
  const IntRect frame{0, 0, 10, 10};
  ScanBitmap view;
  // Area {2, 1, 5, 3} starts at row 1, column 2, so its pixels begin at 1 * 10 + 2. It is 3 wide,
  // which leaves 10 - 3 = 7 bytes to skip after each row.
  scan_bitmap_view(source, frame, IntRect{2, 1, 5, 3}, view);
  EXPECT_EQ(view.pixels, memory.data() + 10 + 2);
  EXPECT_EQ(view.width, 3);
  EXPECT_EQ(view.height, 2);
  EXPECT_EQ(view.row_step, 10);
  EXPECT_EQ(view.step_after_content, 7);
  source.top_down = 0;
  // Bottom-up, image row y lies in memory row 9 - y, so image rows 1 and 2 are memory rows 8 and
  // 7. The pixels pointer takes the lower address, row 7, while the negative row step makes row(0)
  // start at row 8.
  scan_bitmap_view(source, frame, IntRect{2, 1, 5, 3}, view);
  EXPECT_EQ(view.pixels, memory.data() + 7 * 10 + 2);
  EXPECT_EQ(view.row_step, -10);
  // Image row 0 of the bottom-up view is memory row 8, image row 1 of the source.
  EXPECT_EQ(view.row(0), memory.data() + 8 * 10 + 2);
  scan_bitmap_view(source, frame, IntRect{4, 4, 3, 3}, view);
  EXPECT_EQ(view.width, 0);
  EXPECT_EQ(view.height, 0);
  EXPECT_TRUE(view.valid);
}

TEST(ScanBitmap, CopyingOntoItselfOneRowDownGivesEachRowTheOneAbove) {
  ScanBitmap b;
  alloc_coverage_bitmap(b, IntRect{0, 0, 4, 5});
  ASSERT_NE(b.pixels, nullptr);
  for (int y = 0; y < 5; ++y) std::memset(b.row(y), y + 1, 4);
  ScanBitmap upper, lower;
  scan_bitmap_view(b, IntRect{0, 0, 4, 5}, IntRect{0, 0, 4, 4}, upper);
  scan_bitmap_view(b, IntRect{0, 0, 4, 5}, IntRect{0, 1, 4, 5}, lower);
  // Source and destination overlap by three rows. The copy has to start at the bottom, or row 0
  // would be smeared over every row below it.
  copy_scan_bitmap(upper, lower);
  for (int y = 1; y < 5; ++y) EXPECT_EQ(b.row(y)[3], y) << y;
  EXPECT_EQ(b.row(0)[0], 1);
  // And upwards, forwards.
  copy_scan_bitmap(lower, upper);
  // The rows held 1, 1, 2, 3, 4 after the first copy, so moving rows 1 to 4 up gives 1, 2, 3, 4.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(b.row(y)[0], y + 1) << y;
  release_scan_bitmap(b);
}

TEST(PixelBitmap, AllocateFillShareAndDelete) {
  ScanBitmap b;
  alloc_pixel_bitmap(b, IntRect{0, 0, 3, 2});
  ASSERT_NE(b.pixels, nullptr);
  EXPECT_EQ(b.row_bytes, 12);
  EXPECT_EQ(b.depth, 32);
  fill_pixel_bitmap(b, 0xFF123456u);
  EXPECT_EQ(b.pixel_row(1)[2], 0xFF123456u);
  ScanBitmap shared;
  share_scan_bitmap(shared, &b);
  EXPECT_TRUE(shared.valid);
  EXPECT_FALSE(shared.owns_memory);
  EXPECT_EQ(shared.pixels, b.pixels);
  // Sharing takes the row direction from the owner at the time of the call, so flipping it gives a
  // step of -12. It is restored before the owner is shared again.
  b.top_down = 0;
  share_scan_bitmap(shared, &b);
  EXPECT_EQ(shared.row_step, -12);
  b.top_down = 1;
  share_scan_bitmap(shared, nullptr);
  EXPECT_FALSE(shared.valid);
  ScanBitmap invalid;
  clear_scan_bitmap(invalid);
  share_scan_bitmap(shared, &invalid);
  EXPECT_FALSE(shared.valid);
  // A view made on the heap is deleted without touching the owner's pixels.
  auto* view = new ScanBitmap;
  share_scan_bitmap(*view, &b);
  // Deletes the descriptor itself in both cases, and the pixels only when the descriptor owns
  // them.
  delete_scan_bitmap_owner(view);
  EXPECT_EQ(b.pixel_row(0)[0], 0xFF123456u);
  auto* owner = new ScanBitmap;
  alloc_pixel_bitmap(*owner, IntRect{0, 0, 2, 2});
  delete_scan_bitmap_owner(owner);
  release_scan_bitmap(b);
  ScanBitmap none;
  // A zero-width area gives a valid bitmap with no pixels, which filling and releasing must
  // accept.
  alloc_pixel_bitmap(none, IntRect{4, 4, 4, 8});
  EXPECT_TRUE(none.valid);
  EXPECT_EQ(none.width, 0);
  fill_pixel_bitmap(none, 1);
  release_scan_bitmap(none);
}

}  // namespace
