/*
 * Holds one record for the whole program, whose four tables are slices of a single block:
 * make_lookup_tables has to succeed before a table is read, and freeing the block ends them all.
 */
#include "color/lookup_tables.h"

#include <cstring>
#include <new>

DisplayLookupTables& display_lookup_tables() {
  static DisplayLookupTables tables;
  return tables;
}

bool make_lookup_tables() {
  DisplayLookupTables& t = display_lookup_tables();
  if (!t.block) t.block = new (std::nothrow) uint8_t[kLookupTableCount * kLookupTableSize];
  if (!t.block) return false;
  // Table i starts at i * 256, so table 3 covers bytes 768 to 1023.
  for (int i = 0; i < kLookupTableCount; ++i) t.table[i] = t.block + i * kLookupTableSize;
  return true;
}

void reset_lookup_tables() {
  DisplayLookupTables& t = display_lookup_tables();
  if (!t.block) return;
  for (int v = 0; v < kLookupTableSize; ++v) t.table[0][v] = static_cast<uint8_t>(v);
  for (int i = 1; i < kLookupTableCount; ++i) std::memcpy(t.table[i], t.table[0], kLookupTableSize);
  t.identity = 1;
}

void free_lookup_tables() {
  DisplayLookupTables& t = display_lookup_tables();
  delete[] t.block;
  t = DisplayLookupTables{};
}
