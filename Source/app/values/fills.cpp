/*
 * Fills word arrays through std::fill_n; counts are in elements, not bytes.
 */
#include "app/values/fills.h"

#include <algorithm>

void fill_longs(uint32_t* array, int32_t count, uint32_t value) {
  // The versions with an unsigned count need no such test.
  if (count > 0) std::fill_n(array, count, value);
}

void fill_longs_short_count(uint32_t* array, uint16_t count, uint32_t value) {
  std::fill_n(array, count, value);
}

void fill_shorts(uint16_t* array, uint16_t count, uint16_t value) { std::fill_n(array, count, value); }
