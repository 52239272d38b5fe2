// The closed-form cubic: three real roots, the root at 0, a complex pair and a missing cube.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/paths/cubic_solver.h"

namespace {

TEST(SolveCubic, GivesEveryKindOfRootAndRefusesANoCubic) {
  double x1 = 9, x2 = 9, x3 = 9, y2 = 9, y3 = 9;
  ASSERT_EQ(solve_cubic(2, -3, 0, 0.5, &x1, &x2, &x3, &y2, &y3), 3);
  for (double x : {x1, x2, x3}) EXPECT_NEAR(2 * x * x * x - 3 * x * x + 0.5, 0.0, 1e-12) << x;
  EXPECT_NE(x1, x2);
  ASSERT_EQ(solve_cubic(1, 0, 0, 0, &x1, &x2, &x3, &y2, &y3), 3);
  EXPECT_EQ(x1, 0.0);
  EXPECT_EQ(x2, 0.0);
  EXPECT_EQ(x3, 0.0);
  ASSERT_EQ(solve_cubic(1, 0, 0, -1, &x1, &x2, &x3, &y2, &y3), 1);
  EXPECT_NEAR(x1, 1.0, 1e-12);
  EXPECT_NEAR(x2, -0.5, 1e-12);
  EXPECT_NEAR(y2, std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(y3, -std::sqrt(3.0) / 2, 1e-12);
  // x (x^2 + 1): the root 0 and the pair +-i.
  ASSERT_EQ(solve_cubic(1, 0, 1, 0, &x1, &x2, &x3, &y2, &y3), 1);
  EXPECT_EQ(x1, 0.0);
  EXPECT_NEAR(y2, 1.0, 1e-12);
  // (x - 1)^2 (x + 2): a double root.
  ASSERT_EQ(solve_cubic(1, 0, -3, 2, &x1, &x2, &x3, &y2, &y3), 2);
  EXPECT_NEAR(x1, -2.0, 1e-9);
  EXPECT_NEAR(x2, 1.0, 1e-9);
  x1 = 7;
  EXPECT_EQ(solve_cubic(0, 1, 1, 1, &x1, &x2, &x3, &y2, &y3), -1);
  EXPECT_EQ(x1, 7) << "untouched";
}

}  // namespace
