#include <gtest/gtest.h>

#include <cmath>

#include "color/numeric_rounding.h"
#include "app/values/random_numbers.h"
#include "shapes/raster/numeric_routines.h"

namespace {

struct FloorCase {
  float x;
  int16_t expected;
};

class FloorToShort : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorToShort, RoundsDownInDoublePrecision) {
  EXPECT_EQ(floor_to_short(GetParam().x), GetParam().expected) << GetParam().x;
}

// The integers and halves around them, where single precision would round 7.0 to 6 and 125.0 to
// 124; a hair below an integer (well under the nudge) counts as that integer, one float step
// below does not.
INSTANTIATE_TEST_SUITE_P(
    IntegersAndHalves, FloorToShort,
    ::testing::Values(FloorCase{0.0f, 0}, FloorCase{0.5f, 0}, FloorCase{1.0f, 1},
                      FloorCase{6.5f, 6}, FloorCase{7.0f, 7}, FloorCase{7.5f, 7},
                      FloorCase{std::nextafter(7.0f, 0.0f), 6}, FloorCase{124.5f, 124},
                      FloorCase{125.0f, 125}, FloorCase{125.5f, 125},
                      FloorCase{std::nextafter(125.0f, 0.0f), 124}, FloorCase{1.0f - 5e-8f, 1},
                      FloorCase{-0.5f, -1}, FloorCase{-1.0f, -1}, FloorCase{-1.5f, -2},
                      FloorCase{70000.0f, 4464}, FloorCase{-32769.0f, 32767}));

TEST(NumericRoutines, VectorLengthFromItsTables) {
  EXPECT_EQ(fixed_vector_length(0, 0), 0);
  EXPECT_EQ(fixed_vector_length(0, 7), 7 * 65536);
  EXPECT_EQ(fixed_vector_length(-7, 0), 7 * 65536);
  EXPECT_NEAR(fixed_vector_length(5, 5) / 65536.0, 7.0711, 0.002);
  EXPECT_NEAR(fixed_vector_length(3, -4) / 65536.0, 5.0, 0.002);
  // Only the low 16 bits of each coordinate count.
  EXPECT_EQ(fixed_vector_length(0x10003, 0), 3 * 65536);
}

TEST(NumericRoutines, RefinedInverseSquareRoot) {
  for (const double a : {1.0, 2.0, 3.0, 17.5, 1e6}) EXPECT_NEAR(inverse_sqrt_refined(a, 0.5f, 3.0f), 1 / std::sqrt(a), 1e-5 / std::sqrt(a)) << a;
}

TEST(NumericRoutines, PaintingOverATranslucentPixel) {
  EXPECT_EQ(paint_over_translucent(0x00FF0000u, 0x000000FFu, 0x8000), 0x00800080u);
  EXPECT_EQ(paint_over_translucent(0x00FF0000u, 0xFF0000FFu, 0x8000), 0x80FF0000u);
  EXPECT_EQ(paint_over_translucent(0x00123456u, 0x00654321u, 0), 0x00654321u);
  // Equal colours keep the pixel's colour exactly with the new transparency.
  const uint32_t mixed = paint_over_translucent(0x00808080u, 0x80808080u, 0x8000);
  EXPECT_EQ(mixed & 0x00FFFFFFu, 0x00808080u);
  EXPECT_LT(mixed >> 24, 0x80u);
}

TEST(NumericRoutines, TheSharedGeneratorSeedsFromTheTicksAndStepsByParkAndMiller) {
  g_random_seeded = 1;
  g_random_state = 1;
  random_advance();
  EXPECT_EQ(g_random_state, 16807);
  EXPECT_NEAR(static_cast<double>(random_unit()), 282475249 / 2147483648.0, 1e-12);
  g_random_seeded = 0;
  random_advance();
  EXPECT_TRUE(g_random_seeded);
  EXPECT_GT(g_random_state, 0);
  uint32_t words[5] = {};
  fill_words(words, 4, 0xABCDEF01u);
  EXPECT_EQ(words[3], 0xABCDEF01u);
  EXPECT_EQ(words[4], 0u);
}

}  // namespace
