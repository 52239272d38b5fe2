// The four 256-byte colour lookup tables (red, green, blue, grey) that the colour-adjustment
// previews fill and the display reads, in one 1024-byte block.
#pragma once

#include <cstdint>

constexpr int kLookupTableCount = 4;
constexpr int kLookupTableSize = 256;

struct DisplayLookupTables {
  uint8_t* block = nullptr;          // kLookupTableCount * kLookupTableSize bytes
  uint8_t* table[kLookupTableCount] = {};
  uint8_t identity = 0;              // every table maps each value to itself
};

DisplayLookupTables& display_lookup_tables();

// Allocates the block (once) and cuts it into the four tables; false when it cannot.
bool make_lookup_tables();
// The first table becomes the identity and the other three copies of it.
void reset_lookup_tables();
void free_lookup_tables();
