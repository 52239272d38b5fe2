/*
 * Checks the life of the shared random buffer: refused for a count of 0, filled once, kept on a
 * second fill, then freed.
 */
#include <gtest/gtest.h>

#include "paint/paint_automation.h"

TEST(WatercolourRandomBuffer, IsFilledOnceWithValuesInTheUnitRangeAndFreedToNull) {
  // The buffer outlives a test, so it is freed here to start from none.
  free_watercolour_random_buffer();
  EXPECT_FALSE(fill_watercolour_random_buffer(0));
  EXPECT_EQ(watercolour_random_buffer(), nullptr);
  ASSERT_TRUE(fill_watercolour_random_buffer(10000));
  const float* first = watercolour_random_buffer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(watercolour_random_count(), 10000);
  double sum = 0;
  int distinct_neighbours = 0;
  for (int i = 0; i < 10000; ++i) {
    ASSERT_GE(first[i], 0.0f);
    ASSERT_LT(first[i], 1.0f);
    sum += first[i];
    if (i && first[i] != first[i - 1]) ++distinct_neighbours;
  }
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
  // There are 9999 neighbouring pairs, so at most 8 of them may be equal.
  EXPECT_GT(distinct_neighbours, 9990);
  // A second fill keeps the buffer that exists, even with another count.
  ASSERT_TRUE(fill_watercolour_random_buffer(5));
  EXPECT_EQ(watercolour_random_buffer(), first);
  EXPECT_EQ(watercolour_random_count(), 10000);
  free_watercolour_random_buffer();
  EXPECT_EQ(watercolour_random_buffer(), nullptr);
  EXPECT_EQ(watercolour_random_count(), 0);
}
