/*
 * Draws lines into a small white bitmap with draw_line_into_bitmap and checks how much of each
 * probed pixel they cover. The fixture points a LineTarget at its own bitmap and clip rectangle,
 * so a test can change either one and the next call sees it. Coordinates are fractional pixels: a
 * horizontal line at a whole y fills that row, one at y + 0.5 is shared equally by two rows. A
 * strength of 65536 gives full coverage.
 */
#include <gtest/gtest.h>

#include <vector>

#include "paint/line_drawing.h"

namespace {

// A white 32 x 32 bitmap; drawing black leaves 255 - coverage in each channel.
class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pixels.assign(32 * 32, 0x00FFFFFF);
    bitmap.pixels = reinterpret_cast<uint8_t*>(pixels.data());
    describe_pixel_buffer(bitmap, pixels.data(), 32, 32, 32 * 4);
    target.clip = &clip;
    target.bitmap = &bitmap;
  }
  // Reads one channel, which is enough for black on white, and indexes memory from its start
  // whatever bitmap.top_down says.
  int coverage(int x, int y) const { return 255 - static_cast<int>(pixels[y * 32 + x] & 0xFF); }
  std::vector<uint32_t> pixels;
  ScanBitmap bitmap;
  IntRect clip{0, 0, 32, 32};
  LineTarget target;
};

TEST_F(LineTest, HorizontalLineOnAPixelBoundaryFillsOneRow) {
  draw_line_into_bitmap(target, 2.0f, 10.0f, 12.0f, 10.0f, 65536.0f, 0);
  EXPECT_EQ(coverage(5, 10), 255);
  EXPECT_EQ(coverage(5, 9), 0);
  EXPECT_EQ(coverage(5, 11), 0);
}

TEST_F(LineTest, ZeroLengthDrawsNothingAndOneColumnStraddles) {
  draw_line_into_bitmap(target, 4.0f, 4.0f, 4.0f, 4.0f, 65536.0f, 0);
  for (int i = 0; i < 32 * 32; ++i) ASSERT_EQ(pixels[i], 0x00FFFFFFu);
  // At y 3.5 rows 3 and 4 each get half of 255, about 128; the end x 5.0 is exclusive, so column 5
  // stays white.
  draw_line_into_bitmap(target, 4.0f, 3.5f, 5.0f, 3.5f, 65536.0f, 0);
  EXPECT_NEAR(coverage(4, 3), 128, 1);
  EXPECT_NEAR(coverage(4, 4), 128, 1);
  EXPECT_EQ(coverage(5, 3), 0);
}

TEST_F(LineTest, JoinedSegmentsLeaveNoSeam) {
  draw_line_into_bitmap(target, 0.0f, 0.5f, 10.5f, 0.5f, 65536.0f, 0);
  // The segments meet inside column 10. Their halves must add up: two coverages of 64 merely
  // blended over each other would leave about 112, not 128.
  draw_line_into_bitmap(target, 10.5f, 0.5f, 20.0f, 0.5f, 65536.0f, 0);
  EXPECT_NEAR(coverage(5, 0), 128, 1);
  EXPECT_NEAR(coverage(10, 0), coverage(5, 0), 2);
  EXPECT_NEAR(coverage(10, 1), coverage(5, 1), 2);
}

TEST_F(LineTest, ShortLastColumnGetsItsFraction) {
  // Column 5 is covered from 5.0 to 5.25, a quarter of 255, about 64.
  draw_line_into_bitmap(target, 1.0f, 8.0f, 5.25f, 8.0f, 65536.0f, 0);
  EXPECT_EQ(coverage(3, 8), 255);
  EXPECT_NEAR(coverage(5, 8), 64, 1);
}

struct StrengthCase {
  float strength;
  int expected;
};
class LineStrengthTest : public LineTest, public ::testing::WithParamInterface<StrengthCase> {};
TEST_P(LineStrengthTest, StrengthScalesCoverageUpToFull) {
  draw_line_into_bitmap(target, 2.0f, 10.0f, 12.0f, 10.0f, GetParam().strength, 0);
  EXPECT_NEAR(coverage(5, 10), GetParam().expected, 1);
}
INSTANTIATE_TEST_SUITE_P(Strengths, LineStrengthTest,
                         ::testing::Values(StrengthCase{32768.0f, 128}, StrengthCase{100000.0f, 255},
                                           StrengthCase{0.0f, 0}));

TEST_F(LineTest, ClippingKeepsPixelsInsideTheClipRectangle) {
  // Right and bottom are exclusive, so columns and rows 8 to 15 can be drawn.
  clip = IntRect{8, 8, 16, 16};
  draw_line_into_bitmap(target, -40.0f, 12.0f, 60.0f, 12.0f, 65536.0f, 0);
  EXPECT_EQ(coverage(7, 12), 0);
  EXPECT_EQ(coverage(8, 12), 255);
  EXPECT_EQ(coverage(15, 12), 255);
  EXPECT_EQ(coverage(16, 12), 0);
  draw_line_into_bitmap(target, 0.0f, 30.0f, 31.0f, 30.0f, 65536.0f, 0);  // outside, beyond 2
  EXPECT_EQ(coverage(10, 30), 0);
  // A steep line through the clip.
  draw_line_into_bitmap(target, 10.0f, 0.0f, 10.0f, 31.0f, 65536.0f, 0);
  EXPECT_EQ(coverage(10, 9), 255);
  EXPECT_EQ(coverage(10, 17), 0);
}

TEST_F(LineTest, BottomUpBitmapsAddressRowsFromTheLast) {
  bitmap.top_down = 0;
  bitmap.pixels = reinterpret_cast<uint8_t*>(pixels.data() + 31 * 32);
  draw_line_into_bitmap(target, 2.0f, 0.0f, 12.0f, 0.0f, 65536.0f, 0);
  // The pointer names the last row in memory, so row 0 is the first one in memory.
  EXPECT_EQ(coverage(5, 0), 255);
  EXPECT_EQ(coverage(5, 31), 0);
}

}  // namespace
