/*
 * Checks the blur and the neighbourhood passes of AtrousBlur on small planes whose 32-bit pixels
 * carry the bit patterns of floats. Apart from the line filter's own test, a test fills planes
 * through the fixture's helpers, runs one operation over the whole plane and reads the result back
 * from src, which the operations change in place.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "document/imaging/AtrousBlur.h"
#include "document_fixture.h"
#include "rip.h"

namespace {

using doctest::DocumentTest;

TEST(AtrousLine, EndsAreReplicatedAndTapsSpacedApart) {
  const float in[6] = {0, 4, 8, 0, 0, 16};
  float out[6];
  // The expectations spell out weights 1, 2, 1 over 4 at distance 2: out[3] takes twice in[3] plus
  // in[1] and in[5], (0 + 4 + 16) / 4 = 5. At the right end in[5] stands in for the absent in[7].
  atrous_filter_line(in, out, 6, 2);
  EXPECT_FLOAT_EQ(out[0], (0 + 0 + 8) / 4.0f);
  EXPECT_FLOAT_EQ(out[1], (8 + 0 + 0) / 4.0f);
  EXPECT_FLOAT_EQ(out[2], (16 + 0 + 0) / 4.0f);
  EXPECT_FLOAT_EQ(out[3], (0 + 16 + 4) / 4.0f);
  EXPECT_FLOAT_EQ(out[4], (0 + 16 + 8) / 4.0f);
  EXPECT_FLOAT_EQ(out[5], (32 + 16 + 0) / 4.0f);
}

class AtrousTest : public DocumentTest {
 protected:
  picture_database plane(int16_t w, int16_t h, float value) {
    picture_database member;
    member.adopt(IRIP::CreatePictureDatabase(w, h, std::bit_cast<uint32_t>(value), tdt_pixel32, 0.0, 0.0),
                 nullptr);
    return member;
  }
  static float at(const picture_database& p, int16_t row, int16_t col) {
    return std::bit_cast<float>(p.database()->GetPixel(row, col));
  }
  static void put(picture_database& p, int16_t row, int16_t col, float v) {
    uint32_t w = std::bit_cast<uint32_t>(v);
    p.database()->pb_put(row, col, 1, &w);
  }
};

TEST_F(AtrousTest, BlurKeepsFlatAreasAndSpreadsASpikeKeepingItsSum) {
  picture_database src = plane(64, 64, 0.0f), tmp = plane(64, 64, 0.0f);
  put(src, 32, 32, 1024.0f);
  // Static so that the lambda can reach it without a capture, which also means it must be cleared
  // by hand.
  static std::vector<float> seen;
  seen.clear();
  const ShortRect r{0, 0, 64, 64};
  {
    AtrousBlur blur;
    blur.run(src, tmp, &r, 4.0f, [](float f) { seen.push_back(f); });
  }
  double sum = 0.0;
  for (int16_t y = 0; y < 64; ++y)
    for (int16_t x = 0; x < 64; ++x) sum += at(src, y, x);
  // The spike lies farther from the borders than the blur reaches, so edge replication neither
  // loses nor doubles any weight.
  EXPECT_NEAR(sum, 1024.0, 0.01);
  // At spacings 1 and 2 the centre keeps a half twice along each axis, a sixteenth in all, which
  // is 64 against the bound of 128.
  EXPECT_LT(at(src, 32, 32), 1024.0f / 8);
  EXPECT_GT(at(src, 32, 35), 0.0f);  // the full passes reach 1 + 2 pixels
  EXPECT_FLOAT_EQ(at(src, 32, 36), 0.0f);
  EXPECT_FLOAT_EQ(at(src, 0, 0), 0.0f);
  // Radius 4: two full passes and a fractional one of fraction 0, three equal segments.
  ASSERT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.front(), 0.0f);
  EXPECT_LT(seen.back(), 1.0f);
  EXPECT_GE(seen.back(), 2.0f / 3.0f);
}

// An exact power of two is a whole level: a 256-square rectangle (half side 128) and radius 128
// give seven full passes and the fractional one, eight equal progress segments.
TEST_F(AtrousTest, PowersOfTwoGiveTheirWholeLevelCount) {
  picture_database src = plane(256, 256, 0.5f), tmp = plane(256, 256, 0.0f);
  static int calls;
  calls = 0;
  const ShortRect r{0, 0, 256, 256};
  AtrousBlur blur;
  blur.run(src, tmp, &r, 128.0f, [](float) { ++calls; });
  // The count fits one report per row and per column in each of the eight segments, 4096 in all.
  EXPECT_EQ(calls, 8 * (256 + 256));
  EXPECT_FLOAT_EQ(atrous_relay.relay_scale, 1.0f / 8.0f);
}

TEST_F(AtrousTest, HighPassOfAFlatPlaneIsSavedPlusAmountTimesHalfMinusValue) {
  picture_database src = plane(32, 32, 0.25f), tmp = plane(32, 32, 0.0f), saved = plane(32, 32, 0.0f);
  const ShortRect r{0, 0, 32, 32};
  AtrousBlur blur;
  blur.run_high_pass(src, tmp, saved, &r, 3.0f, 1.0f, nullptr);
  EXPECT_FLOAT_EQ(at(saved, 5, 5), 0.25f);
  EXPECT_FLOAT_EQ(at(src, 5, 5), 0.25f + (0.5f - 0.25f));
}

TEST_F(AtrousTest, RadiusZeroChangesNothing) {
  picture_database src = plane(16, 16, 0.0f), tmp = plane(16, 16, 0.0f), saved = plane(16, 16, 7.0f);
  put(src, 3, 3, 5.0f);
  const ShortRect r{0, 0, 16, 16};
  AtrousBlur blur;
  blur.run_high_pass(src, tmp, saved, &r, 0.0f, 1.0f, nullptr);
  EXPECT_FLOAT_EQ(at(src, 3, 3), 5.0f);
  // The 7 would be overwritten if the source were still saved at radius 0.
  EXPECT_FLOAT_EQ(at(saved, 3, 3), 7.0f);
}

}  // namespace

namespace {

class ThreeByThreeTest : public AtrousTest {};

struct LaplaceCase {
  float centre;  // on a zero plane with gain 1/8: v = centre
  float expected;
};
class LaplaceTest : public ThreeByThreeTest, public ::testing::WithParamInterface<LaplaceCase> {};

TEST_P(LaplaceTest, ValuesMapIntoTheUnitRange) {
  picture_database src = plane(9, 9, 0.0f);
  put(src, 4, 4, GetParam().centre);
  const ShortRect r{0, 0, 9, 9};
  AtrousBlur blur;
  blur.laplacian_pass(src, &r, 1.0f / 8.0f, nullptr);
  EXPECT_NEAR(at(src, 4, 4), GetParam().expected, 1e-6);
  EXPECT_FLOAT_EQ(at(src, 0, 0), 1.0f);  // flat: v = 0 gives 1
}
// Negative inputs come out one higher with a floor of 0, so -0.3 gives 0.7 and -1.5 gives 0. Of
// the positive ones 0.7 passes unchanged, 3 is capped at 1 and 0.5 already gives 1.
INSTANTIATE_TEST_SUITE_P(Values, LaplaceTest,
                         ::testing::Values(LaplaceCase{0.7f, 0.7f}, LaplaceCase{0.5f, 1.0f},
                                           LaplaceCase{-0.3f, 0.7f}, LaplaceCase{-1.5f, 0.0f},
                                           LaplaceCase{3.0f, 1.0f}));

TEST_F(ThreeByThreeTest, ZeroGainChangesNothing) {
  picture_database src = plane(4, 4, 0.3f);
  const ShortRect r{0, 0, 4, 4};
  AtrousBlur blur;
  blur.laplacian_pass(src, &r, 0.0f, nullptr);
  // At gain 1/8 a flat zero plane turns to 1, so the surviving 0.3 shows that zero gain skips the
  // mapping altogether.
  EXPECT_FLOAT_EQ(at(src, 1, 1), 0.3f);
}

TEST_F(ThreeByThreeTest, OnlySurroundedValuesSaturate) {
  picture_database src = plane(10, 10, 0.0f);
  // Of this 3 by 3 block only (5, 5) has all eight neighbours raised; (4, 4) touches zeros.
  for (int16_t y = 4; y < 7; ++y)
    for (int16_t x = 4; x < 7; ++x) put(src, y, x, 0.6f);
  for (int16_t y = 0; y < 2; ++y)
    for (int16_t x = 0; x < 2; ++x) put(src, y, x, 0.6f);
  const ShortRect r{0, 0, 10, 10};
  AtrousBlur blur;
  blur.saturate_surrounded(src, &r, 0.5f, 0.5f, nullptr);
  EXPECT_FLOAT_EQ(at(src, 5, 5), 1.0f);
  EXPECT_FLOAT_EQ(at(src, 4, 4), 0.6f);
  EXPECT_FLOAT_EQ(at(src, 0, 0), 1.0f);  // its replicated neighbours lie in the block
  EXPECT_FLOAT_EQ(at(src, 1, 1), 0.6f);
}

}  // namespace
