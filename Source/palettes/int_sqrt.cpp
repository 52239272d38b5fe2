#include "palettes/int_sqrt.h"

#include <algorithm>
#include <cmath>

int32_t int_sqrt(int32_t n) {
  if (n <= 0) return 0;
  const auto x = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
  // The halving is an arithmetic shift and the division truncates, so an estimate below the root
  // can come out one above it.
  const int64_t square = static_cast<int64_t>(x) * x;
  return static_cast<int32_t>(x - ((square - n) >> 1) / x);
}

namespace {

// 16 times the root of each top byte (taken half a step up, so that a byte stands for the values
// it starts), rounded down.
struct RootTable {
  uint8_t entries[256] = {};
  RootTable() {
    for (int i = 0; i < 256; ++i) entries[i] = static_cast<uint8_t>(std::min(255.0, std::floor(16.0 * std::sqrt(i + 0.5))));
  }
};

}  // namespace

int16_t integer_sqrt(int32_t x) {
  if (x <= 0) return 0;
  static const RootTable table;
  auto y = static_cast<uint32_t>(x);
  int shifts = 0;
  while ((y & 0xC0000000u) == 0) {
    y <<= 2;
    ++shifts;
  }
  const int32_t a = (static_cast<int32_t>(table.entries[y >> 24]) * 256) >> shifts;
  const int64_t square = static_cast<int64_t>(a) * a;
  return static_cast<int16_t>(a - ((square - x) >> 1) / a);
}
