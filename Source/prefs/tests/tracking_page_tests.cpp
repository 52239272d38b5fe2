// The test stroke of the brush-tracking page: which samples count, the speed of a sample, the
// settings a stroke derives and the colour of its dabs.
#include <gtest/gtest.h>

#include <vector>

#include "prefs/tracking_preferences.h"

namespace {

struct Sample {
  double x, y;
  double pressure;
  int32_t time;
};

TrackingStrokeMeasure measure(const std::vector<Sample>& samples) {
  TrackingStrokeMeasure m;
  for (const Sample& s : samples) {
    Fixed speed = 0;
    measure_tracking_sample(m, static_cast<int32_t>(s.x * 65536), static_cast<int32_t>(s.y * 65536),
                            static_cast<Fixed>(s.pressure * 65536), s.time, &speed);
  }
  return m;
}

TEST(TrackingStroke, TheFirstSampleARepeatedTimeAndABackwardTimeAreNotCounted) {
  TrackingStrokeMeasure m;
  Fixed speed = -1;
  EXPECT_FALSE(measure_tracking_sample(m, 0, 0, 0x8000, 10, &speed));
  EXPECT_EQ(m.count, 0);
  // 30 pixels right and 40 down in 2 time units: 25 pixels per unit.
  EXPECT_TRUE(measure_tracking_sample(m, 30 << 16, 40 << 16, 0x8000, 12, &speed));
  EXPECT_NEAR(speed, 25 << 16, 8);
  // The same time again is ignored entirely: not even the previous sample moves.
  EXPECT_FALSE(measure_tracking_sample(m, 1000 << 16, 0, 0x10000, 12, &speed));
  EXPECT_EQ(m.previous_x, 30 << 16);
  // Time running backwards only makes the sample the previous one.
  EXPECT_FALSE(measure_tracking_sample(m, 60 << 16, 40 << 16, 0x10000, 11, &speed));
  EXPECT_EQ(m.previous_x, 60 << 16);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(m.max_pressure, 0x8000);
}

TEST(TrackingStroke, AStrokeOfOneSampleOrEvenSpeedsChangesNothing) {
  EXPECT_FALSE(derive_tracking(measure({{0, 0, 0.5, 1}})).velocity);
  EXPECT_FALSE(derive_tracking(measure({{0, 0, 0.5, 1}})).pressure);
  // Equal steps in equal times: the average speed is the maximum; the pressure still varies.
  const TrackingDerivation d = derive_tracking(measure({{0, 0, 0.1, 1}, {10, 0, 0.2, 2}, {20, 0, 0.4, 3}}));
  EXPECT_FALSE(d.velocity);
  EXPECT_TRUE(d.pressure);
}

TEST(TrackingStroke, ThePowerMapsTheAverageToOneHalfOfTheMaximum) {
  // Pressures 0.5 and 0 (average 0.25 of a maximum 0.5); speeds 20 and 10 (average 15 of 20).
  const TrackingDerivation d = derive_tracking(measure({{0, 0, 0, 0}, {20, 0, 0.5, 1}, {30, 0, 0, 2}}));
  ASSERT_TRUE(d.pressure);
  EXPECT_EQ(d.pressure_scale, 0x8000);
  EXPECT_EQ(d.pressure_power, 0x10000);
  ASSERT_TRUE(d.velocity);
  EXPECT_NEAR(d.velocity_scale, 20 << 16, 8);
  EXPECT_NEAR(d.velocity_power / 65536.0, 2.4094, 0.001);  // ln 0.5 / ln 0.75
}

TEST(TrackingStroke, TheDabHueFollowsTheSpeedAndWrapsToZeroBeyondATurn) {
  struct Case {
    Fixed speed;
    int32_t hue;
  };
  const Case cases[] = {{0, 0}, {0x4B0000, 255}, {0x258000, 127}, {0x4B0000 + 0x4B00, 0}, {0x7FFFFFFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(tracking_dab_hue(c.speed), c.hue) << c.speed;
}

}  // namespace
