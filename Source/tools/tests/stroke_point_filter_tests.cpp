#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tool_fixture.h"
#include "tools/brush/stroke_point_filter.h"

namespace {

using tooltest::engine_points;
using tooltest::sample;

class StrokePointFilterTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    filter().reset();
    filter().active = 0;
    current_brush_variant.radius = 25.0f;
    current_brush_variant.boost = 1.0f;
  }
  void TearDown() override {
    filter().reset();
    filter().active = 0;
    ToolTest::TearDown();
  }
  static StrokePointFilter& filter() { return StrokePointFilter::instance(); }
  // The positions the engine got, in pixels.
  static std::vector<double> engine_h() {
    std::vector<double> out;
    for (const auto& c : engine_points()) out.push_back(c.p.h / 65536.0);
    return out;
  }
  // Offers samples at these positions along y = 50, all with the same pen values, then flushes.
  static void run(const std::vector<double>& xs) {
    filter().first_point(sample(xs.front(), 50));
    for (size_t i = 1; i < xs.size(); ++i) filter().next_point(sample(xs[i], 50));
    filter().flush();
  }
};

TEST_F(StrokePointFilterTest, AStraightSteadyRunReachesTheEngineAsItsFirstAndLastSamples) {
  filter().first_point(sample(10, 50));
  filter().next_point(sample(20, 50));
  EXPECT_EQ(filter().pending, 1);
  filter().next_point(sample(30, 50));
  EXPECT_EQ(engine_h(), std::vector<double>{10});
  filter().flush();
  EXPECT_EQ(engine_h(), (std::vector<double>{10, 30}));
  EXPECT_EQ(filter().pending, 0);
}

TEST_F(StrokePointFilterTest, ATurnOfTwoDegreesEndsTheRunAtTheHeldSample) {
  filter().first_point(sample(10, 50));
  filter().next_point(sample(20, 50));
  const double turn = 2 * 3.14159265358979 / 180;
  filter().next_point(sample(20 + 10 * std::cos(turn), 50 + 10 * std::sin(turn)));
  EXPECT_EQ(engine_h(), (std::vector<double>{10, 20}));
  filter().flush();
  ASSERT_EQ(engine_points().size(), 3u);
}

TEST_F(StrokePointFilterTest, TheRunReachesTheBrushRadiusBetweenTwentyFiveAndAHundredPixels) {
  struct Case {
    float radius;
    std::vector<double> sent;
  };
  // Steps of 30 pixels: beyond the smallest reach, within the largest.
  for (const Case& c : {Case{10.0f, {0, 30, 60, 90}}, Case{300.0f, {0, 90}}}) {
    SCOPED_TRACE(c.radius);
    engine_points().clear();
    current_brush_variant.radius = c.radius;
    run({0, 30, 60, 90});
    EXPECT_EQ(engine_h(), c.sent);
  }
}

TEST_F(StrokePointFilterTest, APenValueOutsideTheTwoPercentBandIsNeverMerged) {
  // Nothing held: the changed sample goes straight on.
  filter().first_point(sample(10, 50, 0, 0x10000));
  filter().next_point(sample(20, 50, 0, 0x10800));  // 3 % more pressure
  EXPECT_EQ(engine_h(), (std::vector<double>{10, 20}));
  // Held: the held sample goes on and the changed one is held in its place.
  filter().next_point(sample(30, 50, 0, 0x10800));
  EXPECT_EQ(filter().pending, 1);
  filter().next_point(sample(40, 50, 0, 0x11000));
  EXPECT_EQ(engine_h(), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(filter().held.h, 40 << 16);

  // A word of 0 lets only 0 pass; a negative word lets nothing pass.
  BrushSavePnt zero = sample(0, 0, 0, 0);
  EXPECT_TRUE(pen_values_steady(zero, zero));
  BrushSavePnt one = zero;
  one.pressure = 1;
  EXPECT_FALSE(pen_values_steady(zero, one));
  BrushSavePnt negative = zero;
  negative.tilt = -100;
  EXPECT_FALSE(pen_values_steady(negative, negative));
}

TEST_F(StrokePointFilterTest, ResetForgetsTheHeldSample) {
  filter().first_point(sample(10, 50));
  filter().next_point(sample(20, 50));
  filter().reset();
  filter().flush();
  EXPECT_EQ(engine_h(), std::vector<double>{10});
}

}  // namespace
