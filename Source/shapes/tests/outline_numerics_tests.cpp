#include <gtest/gtest.h>

#include <cmath>

#include "shapes/outline_numerics.h"

namespace {

struct FloorCase {
  float x;
  int16_t expected;
};

class FloorToInt : public ::testing::TestWithParam<FloorCase> {};

TEST_P(FloorToInt, RoundsDownInDoublePrecision) {
  EXPECT_EQ(floor_to_int(GetParam().x), GetParam().expected) << GetParam().x;
}

// The integers and halves around them, where single precision would round 7.0 to 6 and 125.0 to
// 124; a hair below an integer (well under the nudge) counts as that integer, one float step
// below does not.
INSTANTIATE_TEST_SUITE_P(
    IntegersAndHalves, FloorToInt,
    ::testing::Values(FloorCase{0.0f, 0}, FloorCase{0.5f, 0}, FloorCase{1.0f, 1},
                      FloorCase{6.5f, 6}, FloorCase{7.0f, 7}, FloorCase{7.5f, 7},
                      FloorCase{std::nextafter(7.0f, 0.0f), 6}, FloorCase{124.5f, 124},
                      FloorCase{125.0f, 125}, FloorCase{125.5f, 125},
                      FloorCase{std::nextafter(125.0f, 0.0f), 124}, FloorCase{1.0f - 5e-8f, 1},
                      FloorCase{-0.5f, -1}, FloorCase{-1.0f, -1}, FloorCase{-1.5f, -2},
                      FloorCase{70000.0f, 4464}, FloorCase{-32769.0f, 32767}));

}  // namespace
