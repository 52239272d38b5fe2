/*
 * Checks that the absorption table is the library's own, by address, and that the density table
 * leads sampled levels back to themselves.
 */
#include <gtest/gtest.h>

#include "color/absorption_tables.h"
#include "dye_tables.h"

namespace {

TEST(AbsorptionTables, AreTakenFromTheImpastoLibraryAndInvertEachOther) {
  ASSERT_TRUE(load_absorption_tables());
  const AbsorptionDensityTables& t = absorption_density_tables();
  // Asserted rather than expected, since the checks below index both tables.
  ASSERT_NE(t.absorption, nullptr);
  ASSERT_NE(t.density, nullptr);
  EXPECT_EQ(t.absorption, getAbsorptionTable());
  EXPECT_EQ(t.absorption[255], 0);                       // white absorbs nothing
  EXPECT_EQ(t.absorption[0], surfacer::kMaxAbsorption);  // black the most
  for (int c : {0, 17, 128, 254, 255}) EXPECT_EQ(t.density[t.absorption[c]], c) << c;
}

}  // namespace
