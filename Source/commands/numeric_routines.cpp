#include "commands/numeric_routines.h"

#include <cmath>
#include <limits>

int short_rect_disjoint(const ShortRect* a, const ShortRect* b) {
  const bool overlap = a->right > b->left && a->left < b->right && a->bottom > b->top && a->top < b->bottom;
  return overlap ? 0 : 1;
}

int32_t fixed_div(int32_t a, int32_t b) {
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int32_t>::min();
  // Where the processor's division would trap, the result saturates instead of stopping the program.
  if (b == 0) return a == 0 ? 0 : static_cast<int32_t>(a > 0 ? kMost : kLeast);
  const int64_t quotient = (static_cast<int64_t>(a) * 65536) / b;
  if (quotient > kMost) return static_cast<int32_t>(kMost);
  if (quotient < kLeast) return static_cast<int32_t>(kLeast);
  return static_cast<int32_t>(quotient);
}

int32_t fixed_mul_round(int32_t a, int32_t b) {
  const int64_t product = static_cast<int64_t>(a) * b + 0x8000;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(product >> 16)));
}

float* normalize_float_vector2(float* xy) {
  const float length = std::sqrt(xy[0] * xy[0] + xy[1] * xy[1]);
  if (length > 0.0f) {
    xy[0] /= length;
    xy[1] /= length;
  }
  return xy;
}
