/*
 * Converts, rounds and byte-swaps plain values, widens packed colours and gathers bounds in 32-bit
 * rectangles. The conversions from real to integer end in truncate_to_int32, so an input out of
 * range has a defined result. The two colour setters widen through rgb16_from_packed before they
 * hand the colour to the port.
 */
#include "app/values/value_helpers.h"

#include <algorithm>
#include <cmath>

#include "tbx_port.h"

namespace {

// The processor's truncating conversion: a value outside the 32-bit range (or NaN) gives the
// "integer indefinite" 0x80000000 instead of undefined behaviour.
int32_t truncate_to_int32(double x) {
  // The range test is negated so that NaN, which fails both comparisons, also ends here.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

void reverse_bytes(uint8_t* bytes, int32_t size) {
  std::reverse(bytes, bytes + size);
}

}  // namespace

Fixed fixed_from_real(double x) { return truncate_to_int32(x * 65536.0 + 0.5); }

double real_from_fixed(Fixed f) { return f / 65536.0; }

int32_t round_to_nearest(double x) {
  // Taking off the half before rounding up keeps ties low: 2.5 gives ceil(2.0) = 2, while 2.75
  // gives ceil(2.25) = 3.
  return truncate_to_int32(x >= 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

int16_t round_half_away_to_short(float x) {
  const double y = (x >= 0 || std::isnan(x)) ? double(x) + 0.5 : double(x) - 0.5;
  // The narrowing wraps: 40000 comes out as -25536.
  return static_cast<int16_t>(truncate_to_int32(y));
}

void swap_bytes16(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 2); }
void swap_bytes32(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 4); }
void swap_bytes64(void* field) { reverse_bytes(static_cast<uint8_t*>(field), 8); }

void swap_bytes_n(int32_t size, void* field) {
  if (size <= 1) return;
  reverse_bytes(static_cast<uint8_t*>(field), size);
}

RgbColor16* rgb16_from_packed(RgbColor16* destination, PackedRgb color) {
  // Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF the full
  // 0xFFFF. Bits above the low 24 are ignored.
  destination->red = static_cast<uint16_t>(((color >> 16) & 0xFF) * 257);
  destination->green = static_cast<uint16_t>(((color >> 8) & 0xFF) * 257);
  destination->blue = static_cast<uint16_t>((color & 0xFF) * 257);
  return destination;
}

void set_fore_color_packed(PackedRgb color) {
  RgbColor16 wide;
  tbx_set_fore_color(rgb16_from_packed(&wide, color));
}

void set_back_color_packed(PackedRgb color) {
  RgbColor16 wide;
  tbx_set_back_color(rgb16_from_packed(&wide, color));
}

void long_rect_reset(LongRect& rect) {
  rect.left = rect.top = kLongRectResetLow;
  rect.right = rect.bottom = kLongRectResetHigh;
}

void long_rect_add_point(const LongPoint& point, LongRect& rect) {
  // Left and right are both updated, with no else between them, because after a reset a single
  // point has to set both.
  rect.left = std::min(rect.left, point.h);
  rect.right = std::max(rect.right, point.h);
  rect.top = std::min(rect.top, point.v);
  rect.bottom = std::max(rect.bottom, point.v);
}

void long_rect_union(const LongRect& a, LongRect& b) {
  b.left = std::min(b.left, a.left);
  b.top = std::min(b.top, a.top);
  b.right = std::max(b.right, a.right);
  b.bottom = std::max(b.bottom, a.bottom);
}

bool long_rect_contains_point(const LongPoint& point, const LongRect& rect) {
  return rect.left <= point.h && point.h <= rect.right && rect.top <= point.v && point.v <= rect.bottom;
}

bool long_rect_inside(const LongRect& a, const LongRect& b) {
  // Equal rectangles count as inside each other.
  return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

bool long_rect_disjoint(const LongRect& a, const LongRect& b) {
  return a.right < b.left || a.bottom < b.top || b.right < a.left || b.bottom < a.top;
}
