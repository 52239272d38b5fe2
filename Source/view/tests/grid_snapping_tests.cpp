/*
 * Checks snap_point_to_grid against the shared grid settings and flags. The tests start from
 * default records with the grid made visible, alter the fields they need and snap points in 16.16
 * fixed point. Teardown puts the defaults back, so no setting carries over to a later test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/canvas.h"
#include "view/current_grid.h"

namespace {

constexpr int32_t kOne = 0x10000;

class Snapping : public ::testing::Test {
 protected:
  void SetUp() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
    grid_flags().visible = 1;
  }
  void TearDown() override {
    current_grid() = GridSettings{};
    grid_flags() = GridFlags{};
  }
  static int32_t snapped_x(double x) {
    FixedPoint p{static_cast<int32_t>(x * kOne), 0};
    snap_point_to_grid(&p);
    return p.x;
  }
};

TEST_F(Snapping, PointsGoToTheNearestLineAndHalvesStayWithTheLowerOne) {
  EXPECT_EQ(snapped_x(17.5), 12 * kOne);  // e = 1.458
  EXPECT_EQ(snapped_x(18.0), 12 * kOne);  // e = 1.5 exactly keeps the truncated line
  EXPECT_EQ(snapped_x(18.1), 24 * kOne);
  current_grid().offset_x = 5.0f;
  EXPECT_EQ(snapped_x(20.0), 17 * kOne);
}

TEST_F(Snapping, TheKindChoosesTheAxesAndAHiddenGridOrSnappingOffLeavesThePoint) {
  struct Case {
    int16_t kind;
    bool visible, snap;
    FixedPoint want;
  };
  const FixedPoint moved{23 * kOne, 37 * kOne};
  // 23 / 12 = 1.92 rounds up to 24 and 37 / 12 = 3.08 down to 36, so both axes would visibly move:
  // kind 2 moves x only, kind 3 y only, kind 5 neither.
  for (const Case& c : {Case{1, true, true, {24 * kOne, 36 * kOne}}, Case{2, true, true, {24 * kOne, 37 * kOne}},
                        Case{3, true, true, {23 * kOne, 36 * kOne}}, Case{4, true, true, {24 * kOne, 36 * kOne}},
                        Case{5, true, true, moved}, Case{1, false, true, moved}, Case{1, true, false, moved}}) {
    current_grid().kind = c.kind;
    grid_flags().visible = c.visible;
    grid_flags().snap = c.snap;
    FixedPoint p = moved;
    snap_point_to_grid(&p);
    EXPECT_EQ(p, c.want) << c.kind << c.visible << c.snap;
  }
}

}  // namespace
