// Filling arrays of 32-bit and 16-bit words with one value.
#pragma once

#include <cstdint>

void fill_longs(uint32_t* array, int32_t count, uint32_t value);  // count <= 0: nothing
void fill_longs_short_count(uint32_t* array, uint16_t count, uint32_t value);
void fill_shorts(uint16_t* array, uint16_t count, uint16_t value);
