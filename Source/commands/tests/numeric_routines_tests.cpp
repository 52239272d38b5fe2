#include "commands/numeric_routines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(ShortRectDisjoint, RectanglesThatOnlyTouchAreDisjoint) {
  struct Case {
    ShortRect a, b;
    int disjoint;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, 1},  // touching along the bottom edge
      {{0, 0, 10, 10}, {0, 10, 10, 20}, 1},  // touching along the right edge
      {{0, 0, 10, 10}, {9, 9, 20, 20}, 0},   // one pixel in common
      {{0, 0, 10, 10}, {2, 2, 4, 4}, 0},     // one inside the other
      {{5, 5, 5, 8}, {6, 0, 10, 10}, 1},     // empty, on the other's edge
      {{-20, -20, -10, -10}, {-15, -15, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(short_rect_disjoint(&c.a, &c.b), c.disjoint);
    EXPECT_EQ(short_rect_disjoint(&c.b, &c.a), c.disjoint);
  }
}

TEST(FixedDiv, TruncatesTowardsZeroAndSaturatesWhereDivisionWouldTrap) {
  EXPECT_EQ(fixed_div(65536, 65536), 65536);
  EXPECT_EQ(fixed_div(98304, 131072), 49152);   // 1.5 / 2 = 0.75
  EXPECT_EQ(fixed_div(-65536, 131072), -32768);
  EXPECT_EQ(fixed_div(-1, 2), -32768);
  EXPECT_EQ(fixed_div(1, 3), 21845);            // 21845.33 truncated
  EXPECT_EQ(fixed_div(-1, 3), -21845);          // towards zero, not down
  EXPECT_EQ(fixed_div(5, 0), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(fixed_div(-5, 0), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(fixed_div(0, 0), 0);
  EXPECT_EQ(fixed_div(0x40000000, 1), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(fixed_div(std::numeric_limits<int32_t>::min(), -1), std::numeric_limits<int32_t>::max());
}

TEST(FixedMulRound, RoundsHalvesUpwards) {
  EXPECT_EQ(fixed_mul_round(65536, 65536), 65536);
  EXPECT_EQ(fixed_mul_round(98304, 98304), 147456);  // 1.5 * 1.5 = 2.25
  EXPECT_EQ(fixed_mul_round(32768, 1), 1);            // +0.5 raw goes up
  EXPECT_EQ(fixed_mul_round(-32768, 1), 0);           // -0.5 raw goes up too
  EXPECT_EQ(fixed_mul_round(-98304, 65536), -98304);
  EXPECT_EQ(fixed_mul_round(-3, 32768), -1);          // -1.5 raw to -1
  // The full 64-bit product is kept before the shift.
  EXPECT_EQ(fixed_mul_round(0x7FFF0000, 0x8000), 0x3FFF8000);
}

TEST(NormalizeFloatVector2, ScalesToUnitLength) {
  float v[2] = {3.0f, 4.0f};
  EXPECT_EQ(normalize_float_vector2(v), v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  float w[2] = {-0.0001f, 0.0f};
  normalize_float_vector2(w);
  EXPECT_FLOAT_EQ(w[0], -1.0f);
  EXPECT_FLOAT_EQ(w[1], 0.0f);
  float zero[2] = {0.0f, 0.0f};
  normalize_float_vector2(zero);
  EXPECT_EQ(zero[0], 0.0f);
  EXPECT_EQ(zero[1], 0.0f);
}

}  // namespace
