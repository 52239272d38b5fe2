#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "document/imaging/blur_kernel.h"
#include "document/tree/canvas_creation.h"
#include "document_fixture.h"

namespace {

using doctest::DocumentTest;

class BlurKernelTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A 4 x 4 picture whose pixel (r, c) is 0x00RRCC00 with RR = 16 r, CC = 16 c.
    pic = create_layer(4, 4, 0);
    for (int16_t r = 0; r < 4; ++r)
      for (int16_t c = 0; c < 4; ++c) {
        uint32_t px = static_cast<uint32_t>((16 * r) << 16 | (16 * c) << 8);
        pic->plane_database(plane_colour)->pb_put(r, c, 1, &px);
      }
  }
  void TearDown() override {
    release_cruiser(pic);
    DocumentTest::TearDown();
  }
  layer* pic = nullptr;
};

TEST(BlurKernelWindow, RadiusTwoSpansMinusTwoToTwo) {
  blur_kernel k(2 * 0x10000);
  EXPECT_EQ(k.top, -2);
  EXPECT_EQ(k.left, -2);
  EXPECT_EQ(k.bottom, 3);
  EXPECT_EQ(k.right, 3);
  const blur_kernel small(0x4000);
  EXPECT_EQ(small.top, 0);
  EXPECT_EQ(small.bottom, 1);
}

TEST_F(BlurKernelTest, WeightsFollowTheSmoothStepAndSumToOne) {
  blur_kernel k(2 * 0x10000);
  ASSERT_TRUE(k.build_weights());
  const int32_t sum = std::accumulate(k.weights, k.weights + k.tap_count(), 0);
  EXPECT_NEAR(sum, 0x10000, 13);
  // Taps at distance >= the radius weigh nothing; the centre weighs most.
  EXPECT_EQ(k.weights[0], 0);  // (-2, -2)
  EXPECT_EQ(k.weights[2], 0);  // (-2, 0): d = 1
  EXPECT_GT(k.weights[12], k.weights[7]);
  // (0, 1): d = 0.5 gives 1 - 0.75 + 0.25 = 0.5 of the centre's weight.
  EXPECT_NEAR(k.weights[13] * 2, k.weights[12], 2);
}

TEST_F(BlurKernelTest, TinyRadiusReturnsThePixelItself) {
  blur_kernel k(0x4000);
  ASSERT_TRUE(k.build_weights());
  uint32_t v;
  k.gather(pic, nullptr, 2, 1, &v);
  // Plane 0 of a layer holds transparency 0 here, so coverage is the inverted top byte.
  EXPECT_EQ(k.apply(&v, true, false, false, false), 0x00201000u);
}

TEST_F(BlurKernelTest, EdgesRepeatOpaqueOrWrap) {
  uint32_t row[7];
  read_picture_row_extended(pic, nullptr, -1, -2, 7, row);  // row clamps to 0
  EXPECT_EQ(row[0], 0xFF000000u);
  EXPECT_EQ(row[2], 0x00000000u);
  EXPECT_EQ(row[5], 0x00003000u);
  EXPECT_EQ(row[6], 0xFF003000u);
  pic->wrap_around = 1;
  read_picture_row_extended(pic, nullptr, -1, -2, 7, row);  // row 3, columns 2 3 | 0 1 2 3 | 0
  EXPECT_EQ(row[0], 0x00302000u);
  EXPECT_EQ(row[1], 0x00303000u);
  EXPECT_EQ(row[6], 0x00300000u);
}

TEST_F(BlurKernelTest, UncoveredWindowGivesEmptyPixelAndMaskModeAverages) {
  blur_kernel k(0x18000);
  ASSERT_TRUE(k.build_weights());
  std::vector<uint32_t> taps(static_cast<size_t>(k.tap_count()), 0xFF123456);
  EXPECT_EQ(k.apply(taps.data(), true, false, false, false), 0xFF000000u);
  // Where the top byte is the coverage itself, empty is a zero top byte.
  std::fill(taps.begin(), taps.end(), 0x00123456);
  EXPECT_EQ(k.apply(taps.data(), true, true, false, false), 0u);
  std::fill(taps.begin(), taps.end(), 0x000000C8);
  EXPECT_NEAR(static_cast<int>(k.apply(taps.data(), false, false, true, false)), 0xC8, 1);
  std::fill(taps.begin(), taps.end(), 0x80000000);
  EXPECT_NEAR(static_cast<int>(k.apply(taps.data(), false, false, false, true) >> 24), 0x80, 1);
}

TEST_F(BlurKernelTest, PartlyCoveredTapsWeighByCoverage) {
  blur_kernel k(0x18000);
  ASSERT_TRUE(k.build_weights());
  // Every tap half covered and the same colour: the colour comes back, coverage about half.
  std::vector<uint32_t> taps(static_cast<size_t>(k.tap_count()), 0x80604020);
  const uint32_t v = k.apply(taps.data(), true, true, false, false);
  EXPECT_EQ(v & 0x00FFFFFF, 0x00604020u);
  EXPECT_NEAR(static_cast<int>(v >> 24), 0x80, 1);
}

}  // namespace
