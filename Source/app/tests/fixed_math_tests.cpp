/*
 * Pins down rounding to 16-bit integers and the fixed-point log, exp, power and hypotenuse, where
 * 0x10000 stands for 1.0. The edge cases matter most: ties, wrapping, saturation and inputs
 * answered with a set value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/values/fixed_math.h"

namespace {

struct ShortRounding {
  double x;
  int16_t from_float;
  int16_t from_double;
};

class RoundToShort : public ::testing::TestWithParam<ShortRounding> {};

TEST_P(RoundToShort, BiasSurvivesOnlyInDoublePrecisionAndSmallFloats) {
  EXPECT_EQ(round_float_to_short(float(GetParam().x)), GetParam().from_float);
  EXPECT_EQ(round_double_to_short(GetParam().x), GetParam().from_double);
}

// At 2.5 a float loses the small bias and the tie goes to the even 2, while a double keeps it and
// gives 3. 40000 wraps to 40000 - 65536 = -25536.
INSTANTIATE_TEST_SUITE_P(Values, RoundToShort,
                         ::testing::Values(ShortRounding{2.5, 2, 3}, ShortRounding{1.5, 2, 2},
                                           ShortRounding{0.5, 1, 1}, ShortRounding{-0.5, -1, -1},
                                           ShortRounding{3.5, 4, 4}, ShortRounding{-2.5, -2, -3},
                                           ShortRounding{40000.0, -25536, -25536},
                                           ShortRounding{0.4999999, 0, 1}, ShortRounding{1.2, 1, 1}));

TEST(FixedLog, NonPositiveGivesTheMinimumAndOneGivesZero) {
  EXPECT_EQ(fixed_log(0), INT32_MIN);
  EXPECT_EQ(fixed_log(-1), INT32_MIN);
  EXPECT_EQ(fixed_log(0x10000), 0);
  EXPECT_EQ(fixed_log(int32_t(std::lround(std::exp(1.0) * 65536))), 0x10000);
  // ln(0.5) = -0.693...: a negative result moves towards zero.
  EXPECT_EQ(fixed_log(0x8000), int32_t(std::log(0.5) * 65536 + 0.5));
}

TEST(FixedExp, SaturatesAndUnderflows) {
  EXPECT_EQ(fixed_exp(0), 0x10000);
  // 0x100000 is 16.0, and e^16 is about 8.9 million, far above the largest value of nearly 32768.
  // An exponent of -32 is too small to show and gives 0.
  EXPECT_EQ(fixed_exp(0x100000), 0x7FFFFFFF);
  EXPECT_EQ(fixed_exp(-0x200000), 0);
  EXPECT_EQ(fixed_exp(0x10000), int32_t(std::exp(1.0) * 65536 + 0.5));
}

TEST(FixedPow, TinyBasesGiveZero) {
  // A base of 20/65536 counts as zero, so even the power 0 gives 0 and not 1. Negative bases do
  // the same.
  EXPECT_EQ(fixed_pow(20, 0x10000), 0);
  EXPECT_EQ(fixed_pow(20, 0), 0);
  EXPECT_EQ(fixed_pow(-0x20000, 0x20000), 0);
  EXPECT_EQ(fixed_pow(0x20000, 0x20000), 0x40000);
  EXPECT_EQ(fixed_pow(0x20000, -0x10000), 0x8000);
  EXPECT_EQ(fixed_pow(0x1000000, 0x20000), 0x7FFFFFFF);  // 256^2 = 65536 is out of range
}

TEST(FixedHypot, IgnoresSmallComponentsAndUsesFractions) {
  // Components of a few raw units skip the root: the larger magnitude comes back, 4 and not 5.
  EXPECT_EQ(fixed_hypot(3, 4), 4);
  EXPECT_EQ(fixed_hypot(-7, 100), 100);
  EXPECT_NEAR(fixed_hypot(0x30000, 0x40000), 0x50000, 2);
  EXPECT_NEAR(fixed_hypot(-0x40000, 0x30000), 0x50000, 2);
  EXPECT_NEAR(fixed_hypot(0x10000, 0x10000), int32_t(std::sqrt(2.0) * 65536), 2);
  EXPECT_NEAR(fixed_hypot(INT32_MIN + 1, 1000), 0x7FFFFFFF, 2);
}

}  // namespace
