#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "selection/masks/mask_row_kernels.h"

namespace {

enum class Which { argb_by_third, rgb_by_own, rgb_by_third };

// The processed value P and the unprocessed value O; per byte (top, red, green, blue).
constexpr uint32_t kProcessed = 0x11FF0010;
constexpr uint32_t kUnprocessedColour = 0x0000FF30;

struct KernelCase {
  Which kernel;
  uint32_t mask_byte;  // the third mask's top byte, or O's own top byte for rgb_by_own
  bool outside;
  uint32_t expected;
};

// Hand-worked values of a + floor(((b - a) * (m * 257 >> 1) + 16383) / 32768) per byte.
// With m = 128: 0xFF -> 0x00 gives 0x7F, 0x00 -> 0xFF gives 0x80, 0x10 -> 0x30 gives 0x20 and
// the top byte 0x11 -> 0x80 gives 0x49.
const KernelCase kCases[] = {
    {Which::argb_by_third, 0, false, 0x11FF0010},
    {Which::argb_by_third, 255, false, 0x8000FF30},
    {Which::argb_by_third, 128, false, 0x497F8020},
    {Which::argb_by_third, 127, true, 0x497F8020},
    {Which::argb_by_third, 0, true, 0x8000FF30},
    {Which::rgb_by_third, 0, false, 0x80FF0010},
    {Which::rgb_by_third, 255, false, 0x8000FF30},
    {Which::rgb_by_third, 128, false, 0x807F8020},
    {Which::rgb_by_third, 255, true, 0x80FF0010},
    {Which::rgb_by_own, 0, false, 0x00FF0010},
    {Which::rgb_by_own, 255, false, 0xFF00FF30},
    {Which::rgb_by_own, 128, false, 0x807F8020},
    {Which::rgb_by_own, 0, true, 0x0000FF30},
};

TEST(MaskRowKernels, EachKernelBlendsByItsMaskByteAsTheTableSays) {
  for (const KernelCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kernel " << static_cast<int>(c.kernel) << " mask "
                                    << c.mask_byte << " outside " << c.outside);
    // A row long enough for the wide build's loop body, every value the same case.
    constexpr int16_t kCount = 37;
    const bool own = c.kernel == Which::rgb_by_own;
    std::vector<uint32_t> processed(kCount + 1, kProcessed);
    const std::vector<uint32_t> unprocessed(
        kCount, kUnprocessedColour | ((own ? c.mask_byte : 0x80u) << 24));
    const std::vector<uint32_t> mask(kCount, (c.mask_byte << 24) | 0x00123456);
    processed[kCount] = 0xDEADBEEF;
    switch (c.kernel) {
      case Which::argb_by_third:
        merge_argb_by_third_mask(processed.data(), unprocessed.data(), mask.data(), kCount, c.outside);
        break;
      case Which::rgb_by_own:
        merge_rgb_by_own_mask(processed.data(), unprocessed.data(), kCount, c.outside);
        break;
      case Which::rgb_by_third:
        merge_rgb_by_third_mask(processed.data(), unprocessed.data(), mask.data(), kCount, c.outside);
        break;
    }
    for (int16_t i = 0; i < kCount; ++i) ASSERT_EQ(processed[i], c.expected) << "column " << i;
    EXPECT_EQ(processed[kCount], 0xDEADBEEFu) << "a kernel wrote past its count";
  }
}

TEST(MaskRowKernels, AnUnselectedMaskGivesTheUnprocessedRowBackWhateverItsValues) {
  // Every byte pair the blend can meet at its two ends: weight 0 and weight 65535 are exact.
  std::vector<uint32_t> processed, unprocessed, mask;
  for (uint32_t a = 0; a < 256; a += 15)
    for (uint32_t b = 0; b < 256; b += 17) {
      processed.push_back(a * 0x01010101u);
      unprocessed.push_back(b * 0x01010101u);
      mask.push_back(0xFF000000u);
    }
  const auto count = static_cast<int16_t>(processed.size());
  std::vector<uint32_t> argb = processed, rgb = processed;
  merge_argb_by_third_mask(argb.data(), unprocessed.data(), mask.data(), count);
  merge_rgb_by_third_mask(rgb.data(), unprocessed.data(), mask.data(), count);
  EXPECT_EQ(argb, unprocessed);
  EXPECT_EQ(rgb, unprocessed);

  std::vector<uint32_t> kept = processed;
  for (uint32_t& m : mask) m = 0;
  merge_argb_by_third_mask(kept.data(), unprocessed.data(), mask.data(), count);
  EXPECT_EQ(kept, processed);
}

}  // namespace
