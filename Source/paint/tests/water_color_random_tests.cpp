// The watercolour diffusion's prepared random values and the shared uniform generator behind them.
#include <gtest/gtest.h>

#include "paint/water_color_random.h"
#include "app/values/random_numbers.h"
#include "shapes/uniform_random.h"

namespace {

class WaterColorRandom : public ::testing::Test {
 protected:
  void SetUp() override { free_water_color_random_buffer(); }
  void TearDown() override { free_water_color_random_buffer(); }
};

TEST(UniformRandom, IsTheMinimalStandardSequenceScaledToTheUnitInterval) {
  seed_uniform_random(1);
  EXPECT_FLOAT_EQ(uniform_random(), 16807.0f / 2147483648.0f);
  EXPECT_EQ(g_random_state, 16807);
  uniform_random();
  EXPECT_EQ(g_random_state, 282475249);
  // The ten-thousandth state from 1 is the generator's published check value.
  seed_uniform_random(1);
  for (int i = 0; i < 10000; ++i) uniform_random();
  EXPECT_EQ(g_random_state, 1043618065);
  // The largest state stays below 1 in single precision.
  seed_uniform_random(739806647);
  EXPECT_EQ(uniform_random(), 0.99999994f);
  EXPECT_EQ(g_random_state, 2147483646);
}

TEST_F(WaterColorRandom, IsFilledOnceAndKeptWhenAskedAgain) {
  EXPECT_FALSE(create_water_color_random_buffer(0));
  seed_uniform_random(7);
  ASSERT_TRUE(create_water_color_random_buffer(10000));
  EXPECT_EQ(water_color_random_count(), 10000);
  seed_uniform_random(7);
  const float first = uniform_random(), second = uniform_random();
  ASSERT_TRUE(create_water_color_random_buffer(5));  // kept as it is
  EXPECT_EQ(water_color_random_count(), 10000);
  EXPECT_EQ(next_water_color_random(), first);
  EXPECT_EQ(next_water_color_random(), second);
}

TEST_F(WaterColorRandom, WrapsGivingTheFirstValueTwice) {
  ASSERT_TRUE(create_water_color_random_buffer(10000));
  water_color_random_reseter.reset(10000);  // refilled from the seed, cursor at 0
  const float first = next_water_color_random();
  for (int i = 1; i < 10000; ++i) next_water_color_random();
  EXPECT_EQ(water_color_random_cursor(), 10000);
  EXPECT_EQ(next_water_color_random(), first);  // back at the start without advancing
  EXPECT_EQ(next_water_color_random(), first);
  EXPECT_EQ(water_color_random_cursor(), 1);
}

TEST_F(WaterColorRandom, ResetRepeatsFromTheSeedAndPlacesTheCursor) {
  ASSERT_TRUE(create_water_color_random_buffer(100));
  water_color_random_reseter.reset(1234);
  EXPECT_EQ(water_color_random_cursor(), 34);
  EXPECT_EQ(g_random_state, 1234);  // the generator starts again at the seed
  seed_uniform_random(1234);
  float expected[100];
  for (float& v : expected) v = uniform_random();
  EXPECT_EQ(next_water_color_random(), expected[34]);
  water_color_random_reseter.reset(-3);
  EXPECT_EQ(water_color_random_cursor(), 97);
}

TEST_F(WaterColorRandom, WithoutABufferGivesTheMiddle) { EXPECT_EQ(next_water_color_random(), 0.5f); }

}  // namespace
