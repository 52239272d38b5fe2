/*
 * Walks the shared lookup tables from allocation to release: the table pointers slice one block, a
 * reset rewrites every entry, and a second make keeps the block already there.
 */
#include <gtest/gtest.h>

#include "color/lookup_tables.h"

TEST(LookupTables, AreFourConsecutiveTablesOfOneBlockAndResetToTheIdentity) {
  ASSERT_TRUE(make_lookup_tables());
  DisplayLookupTables& t = display_lookup_tables();
  for (int i = 0; i < kLookupTableCount; ++i) EXPECT_EQ(t.table[i], t.block + i * kLookupTableSize);
  // Spoils the first and the last table, so the reset has to reach both ends.
  t.table[0][7] = 99;
  t.table[3][255] = 1;
  t.identity = 0;
  reset_lookup_tables();
  EXPECT_EQ(t.identity, 1);
  for (int i = 0; i < kLookupTableCount; ++i)
    for (int v = 0; v < kLookupTableSize; ++v) ASSERT_EQ(t.table[i][v], v) << "table " << i;
  uint8_t* block = t.block;
  ASSERT_TRUE(make_lookup_tables());
  EXPECT_EQ(t.block, block);  // made once
  free_lookup_tables();
  EXPECT_EQ(t.block, nullptr);
  reset_lookup_tables();  // nothing to reset: no crash
}
