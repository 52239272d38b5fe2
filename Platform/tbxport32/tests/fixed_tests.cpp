/*
 * Checks the fixed-point arithmetic, trigonometry, byte swapping, run-length packing and random
 * numbers against known values. Two-operand functions share one table, where each row becomes its
 * own test and must match to the last bit; the other groups have tests of their own. Values are
 * raw 32-bit integers in two scales, with 16 or 30 fraction bits. Only the random test depends on
 * state kept between calls, and it seeds that state itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tbx_fixed.h"

namespace {

struct BinaryCase {
  // Also becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  int32_t (*fn)(int32_t, int32_t);
  int32_t a, b, expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BinaryCase; without it a parameter prints as raw bytes.
void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }

class FixedRounding : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(FixedRounding, MatchesTheTable) {
  const BinaryCase& c = GetParam();
  EXPECT_EQ(c.fn(c.a, c.b), c.expected) << c.name;
}

// 1.0 with 16 fraction bits. With 30 fraction bits 1.0 is 0x40000000, so 0x20000000 in the fracmul
// and fracdiv rows is 0.5.
constexpr int32_t kOne = 0x10000;
constexpr int32_t kMax = 0x7FFFFFFF;
// Built by subtraction because 0x80000000 does not fit a 32-bit int and would be an unsigned
// literal.
constexpr int32_t kMin = -0x7FFFFFFF - 1;

// Results round to nearest, halves away from zero, and saturate instead of wrapping. Division by
// zero gives the limit with the numerator's sign, zero counting as positive. kMin / -kOne is
// -32768 / -1 = 32768, one step past the largest value, so it gives kMax. fracdiv_overflow
// saturates at 4.0 because 30 fraction bits leave room only for values below 2.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedRounding,
    ::testing::Values(
        BinaryCase{"mul_one", tbx_fixed_mul, 3 * kOne, kOne, 3 * kOne},
        BinaryCase{"mul_half", tbx_fixed_mul, kOne / 2, kOne / 2, kOne / 4},
        BinaryCase{"mul_round_half_up", tbx_fixed_mul, 1, kOne / 2, 1},        // 0.5 ulp -> 1
        BinaryCase{"mul_round_half_neg", tbx_fixed_mul, -1, kOne / 2, -1},     // away from zero
        BinaryCase{"mul_below_half", tbx_fixed_mul, 1, kOne / 2 - 1, 0},
        BinaryCase{"mul_negative", tbx_fixed_mul, -2 * kOne, 3 * kOne, -6 * kOne},
        BinaryCase{"mul_overflow", tbx_fixed_mul, 30000 * kOne, 30000 * kOne, kMax},
        BinaryCase{"mul_overflow_neg", tbx_fixed_mul, -30000 * kOne, 30000 * kOne, kMin},
        BinaryCase{"div_simple", tbx_fixed_div, 3 * kOne, 2 * kOne, 3 * kOne / 2},
        BinaryCase{"div_third", tbx_fixed_div, kOne, 3 * kOne, 21845},           // 21845.33
        BinaryCase{"div_two_thirds", tbx_fixed_div, 2 * kOne, 3 * kOne, 43691},  // 43690.67
        BinaryCase{"div_neg_two_thirds", tbx_fixed_div, -2 * kOne, 3 * kOne, -43691},
        BinaryCase{"div_by_zero", tbx_fixed_div, 5, 0, kMax},
        BinaryCase{"div_neg_by_zero", tbx_fixed_div, -5, 0, kMin},
        BinaryCase{"div_zero_by_zero", tbx_fixed_div, 0, 0, kMax},
        BinaryCase{"div_overflow", tbx_fixed_div, 0x40000000, 1, kMax},
        BinaryCase{"div_min_by_minus_one", tbx_fixed_div, kMin, -kOne, kMax},
        BinaryCase{"ratio_hundredth", tbx_fixed_ratio, 1, 100, 655},  // 655.36
        BinaryCase{"ratio_fiftieth", tbx_fixed_ratio, 1, 50, 1311},   // 1310.72
        BinaryCase{"ratio_half_step", tbx_fixed_ratio, 1, 131072, 1}, // exactly 0.5 ulp
        BinaryCase{"ratio_negative", tbx_fixed_ratio, -3, 4, -49152},
        BinaryCase{"ratio_by_zero", tbx_fixed_ratio, 7, 0, kMax},
        BinaryCase{"ratio_overflow", tbx_fixed_ratio, 40000, 1, kMax},
        BinaryCase{"fracmul_half", tbx_fraction_mul, 10 * kOne, 0x20000000, 5 * kOne},
        BinaryCase{"fracmul_neg", tbx_fraction_mul, 10 * kOne, -0x40000000, -10 * kOne},
        BinaryCase{"fracdiv_half", tbx_fraction_div, kOne, 2 * kOne, 0x20000000},
        BinaryCase{"fracdiv_overflow", tbx_fraction_div, 4 * kOne, kOne, kMax},
        BinaryCase{"fracdiv_by_zero", tbx_fraction_div, -1, 0, kMin}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FixedTrig, QuadrantEdgesAndRange) {
  EXPECT_EQ(tbx_fixed_sin(0), 0);
  EXPECT_EQ(tbx_fixed_cos(0), kFractOne);
  const Fixed half_pi = 102944;  // pi/2 in 16.16
  EXPECT_NEAR(tbx_fixed_sin(half_pi), kFractOne, 2);
  // 102944 lies about 0.29 units above the true pi/2, which moves the cosine by roughly 4800 units
  // of 2^-30; hence the wide tolerance.
  EXPECT_NEAR(tbx_fixed_cos(half_pi), 0, 8000);  // the angle itself is rounded to 1/65536
  EXPECT_NEAR(tbx_fixed_sin(-half_pi), -kFractOne, 2);
  // Dropping 14 of the 30 fraction bits compares both sines at 16-bit precision.
  EXPECT_EQ(tbx_frac_sin(half_pi) >> 14, tbx_fixed_sin(half_pi) >> 14);
  const Fixed pi = 205887;
  // The arguments are x, then y, the reverse of the C library's atan2.
  EXPECT_EQ(tbx_fixed_atan2(kOne, 0), 0);
  EXPECT_EQ(tbx_fixed_atan2(0, kOne), half_pi);
  EXPECT_EQ(tbx_fixed_atan2(-kOne, 0), pi);  // pi itself, never -pi
  EXPECT_EQ(tbx_fixed_atan2(0, -kOne), -half_pi);
  EXPECT_EQ(tbx_fixed_atan2(-kOne, -1), -205886);  // just above -pi
  EXPECT_EQ(tbx_fixed_atan2(0, 0), 0);
  EXPECT_EQ(tbx_fixed_atan2(kOne, kOne), 51472);  // pi/4
}

TEST(FixedTrig, SquareRootOfFractions) {
  EXPECT_EQ(tbx_fraction_sqrt(kFractOne), kFractOne);
  // The root keeps the 30-bit scale: sqrt(2^28 * 2^30) = 2^29.
  EXPECT_EQ(tbx_fraction_sqrt(0x10000000), 0x20000000);  // sqrt(0.25) = 0.5
  EXPECT_EQ(tbx_fraction_sqrt(0), 0);
  // Read as unsigned: sqrt(4 - 2^-30) rounds to 2.0, the pattern 0x80000000.
  EXPECT_EQ(static_cast<uint32_t>(tbx_frac_sqrt(static_cast<Fract>(0xFFFFFFFF))), 0x80000000u);
  EXPECT_EQ(tbx_frac_sqrt(0x40000001), 0x40000000);  // 1 + 2^-30: the root's excess is below half a unit
}

TEST(ByteOrder, SwapsInPlaceAndLeavesRemainders) {
  uint8_t b[7] = {1, 2, 3, 4, 5, 6, 7};
  tbx_swap32_buffer(b, 7);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 7), (std::vector<uint8_t>{4, 3, 2, 1, 5, 6, 7}));
  // Works on the bytes as the 32-bit swap left them, 4 3 2 1 5 6 7; the odd last byte stays.
  tbx_swap16_buffer(b, 7);
  EXPECT_EQ(std::vector<uint8_t>(b, b + 7), (std::vector<uint8_t>{3, 4, 1, 2, 6, 5, 7}));
  double d = 1.5;
  tbx_swap_float64(&d);
  tbx_swap_float64(&d);
  EXPECT_EQ(d, 1.5);
  ShortRect r{0x0102, 0x0304, 0x0506, 0x0708};
  tbx_swap_rect(&r);
  EXPECT_EQ(r.top, 0x0201);
  EXPECT_EQ(r.right, 0x0807);
}

TEST(PackBits, RoundTripAndCutRuns) {
  std::vector<uint8_t> data;
  // 140 equal bytes exceed the 128 one run can hold, so the run must be split; after them
  // neighbours differ by 37 modulo 256, which forces literal stretches.
  for (int i = 0; i < 300; ++i) data.push_back(i < 140 ? 7 : static_cast<uint8_t>(i * 37));
  std::vector<uint8_t> packed(400), unpacked(300);
  const uint8_t* s = data.data();
  uint8_t* d = packed.data();
  tbx_pack_bits(&s, &d, 300);
  // Both calls advance the caller's pointers, so the packed size comes from how far d moved.
  EXPECT_EQ(s, data.data() + 300);
  size_t packed_size = static_cast<size_t>(d - packed.data());
  EXPECT_LT(packed_size, 300u);
  const uint8_t* ps = packed.data();
  uint8_t* ud = unpacked.data();
  tbx_unpack_bits(&ps, &ud, 300);
  EXPECT_EQ(ps, packed.data() + packed_size);
  EXPECT_EQ(unpacked, data);
  // A run longer than what is asked for stops at the count: nothing written beyond it.
  const uint8_t run[] = {0x81, 0xAA};  // 128 x 0xAA
  uint8_t out[10] = {};
  const uint8_t* rs = run;
  uint8_t* od = out;
  tbx_unpack_bits(&rs, &od, 8);
  EXPECT_EQ(od, out + 8);
  EXPECT_EQ(out[7], 0xAA);
  EXPECT_EQ(out[8], 0);
}

TEST(Random, DeterministicFromTheSeed) {
  tbx_set_random_seed(1);
  int16_t a = tbx_random(), b = tbx_random();
  EXPECT_EQ(tbx_random_seed(), 282475249);  // 16807^2 mod (2^31 - 1)
  // Reseeding must replay the same sequence, so the draws are compared in the order they were
  // first made.
  tbx_set_random_seed(1);
  EXPECT_EQ(tbx_random(), a);
  EXPECT_EQ(tbx_random(), b);
  EXPECT_NE(a, b);
}

}  // namespace
