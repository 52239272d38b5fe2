// The exact colour blend of the selection code's row mixes (new pixels moved towards stored ones
// by a mask byte, weight m x 257). Inline, so that the row kernels' loops see through it.
#pragma once

#include <cstdint>

namespace selection_blend_detail {

inline uint32_t blend_byte(uint32_t a, uint32_t b, uint32_t w) {
  const int32_t d = static_cast<int32_t>(b) - static_cast<int32_t>(a);
  return static_cast<uint32_t>(static_cast<int32_t>(a) +
                               ((d * static_cast<int32_t>(w >> 1) + 0x3FFF) >> 15));
}

}  // namespace selection_blend_detail

// Per channel a + floor(((b - a) * (f >> 1) + 0x3FFF) / 32768); the top byte of the result is 0.
inline uint32_t blend_rgb(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= selection_blend_detail::blend_byte((a >> shift) & 0xFF, (b >> shift) & 0xFF, f) << shift;
  return out;
}

// The same rule over all four bytes, the top byte included.
inline uint32_t blend_argb(uint32_t a, uint32_t b, uint32_t f) {
  return blend_rgb(a, b, f) | (selection_blend_detail::blend_byte(a >> 24, b >> 24, f) << 24);
}
