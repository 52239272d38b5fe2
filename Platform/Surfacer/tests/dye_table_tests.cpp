#include <gtest/gtest.h>

#include "dye_tables.h"

using namespace surfacer;

namespace {

TEST(DyeTables, AbsorptionFallsStrictlyFromBlackToWhite) {
  const int16_t* a = getAbsorptionTable();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a[255], 0);
  EXPECT_EQ(a[0], kMaxAbsorption);
  for (int c = 1; c < 256; ++c) EXPECT_LT(a[c], a[c - 1]) << c;
  EXPECT_EQ(getAbsorptionTable(), a);  // one table for every caller
}

TEST(DyeTables, DensityInvertsAbsorptionAndCoversEveryIndexItsUsersForm) {
  const int16_t* a = getAbsorptionTable();
  const uint8_t* d = getDensityTable();
  for (int c = 0; c < 256; ++c) EXPECT_EQ(d[a[c]], c) << c;
  for (int32_t i = 1; i < kDensityEntries; ++i) ASSERT_LE(d[i], d[i - 1]) << i;
  EXPECT_EQ(d[0], 255);
  // The largest index: black plus black mixed in at the ×8 strength with the largest fraction.
  int32_t largest = a[0] + ((0xFFFF * a[0]) >> 13);
  EXPECT_EQ(largest, kDensityEntries - 1);
  EXPECT_EQ(d[largest], 0);
  EXPECT_EQ(d[kMaxAbsorption + 1], 0);  // one past the largest entry
  // Mixing white into any colour leaves it; a dye mixed into white at full strength gives it.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(d[a[c] + ((0xFFFF * a[255]) >> 16)], c);
    EXPECT_NEAR(d[a[255] + ((0xFFFF * a[c]) >> 16)], c, 1);
  }
}

}  // namespace
