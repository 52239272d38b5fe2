#include "app/values/program_checks.h"

#include <gtest/gtest.h>

namespace {

int32_t halve_even(int32_t n) {
  BRISAL_CHECK(n % 2 == 0, -1);
  return n / 2;
}

int32_t calls_after_check = 0;
void count_when_positive(int32_t n) {
  BRISAL_CHECK(n > 0);
  ++calls_after_check;
}

TEST(ProgramChecks, ABrokenInvariantReturnsTheGivenValueAndIsReportedOncePerPlace) {
  // Each place speaks once for the whole run of the program, so a repeated run of this test hears
  // nothing from them: the counting goes on all the same.
  static bool places_spoke = false;
  calls_after_check = 0;
  const int32_t before = failed_check_count();
  EXPECT_EQ(halve_even(8), 4);
  EXPECT_EQ(failed_check_count(), before);

  testing::internal::CaptureStderr();
  EXPECT_EQ(halve_even(7), -1);
  EXPECT_EQ(halve_even(9), -1);
  count_when_positive(0);
  const std::string said = testing::internal::GetCapturedStderr();

  EXPECT_EQ(failed_check_count(), before + 3);
  if (places_spoke) {
    EXPECT_EQ(said, "");
  } else {
    EXPECT_NE(said.find("program_checks_tests.cpp"), std::string::npos) << said;
    EXPECT_NE(said.find("n % 2 == 0"), std::string::npos) << said;
    EXPECT_NE(said.find("n > 0"), std::string::npos) << said;
    // The first place failed twice but speaks once.
    EXPECT_EQ(said.find("n % 2 == 0"), said.rfind("n % 2 == 0")) << said;
  }
  places_spoke = true;
  EXPECT_EQ(calls_after_check, 0);
  count_when_positive(2);
  EXPECT_EQ(calls_after_check, 1);
}

}  // namespace
