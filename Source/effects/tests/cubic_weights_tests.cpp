/*
 * Checks the integer and float tables of four cubic weights per fractional position: known
 * entries, sums, and that building twice is harmless to pointers already held.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/cubic_weights.h"

namespace {

TEST(CubicWeights, FixedTableHasItsKnownEntriesAndSumsTo8192) {
  ASSERT_TRUE(build_cubic_weight_tables());
  struct Entry {
    int index;
    int16_t w[4];
  };
  const Entry known[] = {{0, {0, 8192, 0, 0}},
                         {64, {-448, 6720, 2240, -320}},
                         {128, {-512, 4608, 4608, -512}},
                         {255, {-5, 32, 8175, -10}}};
  for (const Entry& e : known)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cubic_weights_fixed[e.index][k], e.w[k]) << e.index << "/" << k;
  // The sum must be exact, not close: four equal samples would otherwise come out slightly lighter
  // or darker.
  for (int i = 0; i < 256; ++i) {
    int sum = 0;
    for (int k = 0; k < 4; ++k) sum += cubic_weights_fixed[i][k];
    EXPECT_EQ(sum, 8192) << i;
  }
}

TEST(CubicWeights, FloatTableInterpolatesAndASecondBuildKeepsTheTables) {
  ASSERT_TRUE(build_cubic_weight_tables());
  auto* fixed = cubic_weights_fixed;
  auto* floats = cubic_weights_float;
  ASSERT_TRUE(build_cubic_weight_tables());
  EXPECT_EQ(cubic_weights_fixed, fixed);
  EXPECT_EQ(cubic_weights_float, floats);
  EXPECT_FLOAT_EQ(floats[0][1], 1.0f);
  // Entry 2048 is the halfway position, like 128 in the fixed table: 4608 / 8192 is 0.5625 and
  // -512 / 8192 is -0.0625.
  EXPECT_FLOAT_EQ(floats[2048][1], 0.5625f);
  EXPECT_FLOAT_EQ(floats[2048][0], -0.0625f);
  for (int i : {1, 1000, 4095}) {
    float sum = floats[i][0] + floats[i][1] + floats[i][2] + floats[i][3];
    EXPECT_NEAR(sum, 1.0f, 1e-5f) << i;
  }
}

}  // namespace
