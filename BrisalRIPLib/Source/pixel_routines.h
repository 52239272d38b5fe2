// Colour arithmetic shared by the combine procedures. A colour is mask << 24 | red << 16 |
// green << 8 | blue; a hue value is hue << 24 | saturation << 16 | lightness-or-value << 8 | mask,
// on a hue circle of 256 steps with blue at 0, red at 85 and green at 170.
#pragma once

#include <cstdint>

void scale_float_color(float factor, float* a, float* r, float* g, float* b);
void unpack_float_color(uint32_t color, float* a, float* r, float* g, float* b);
uint32_t pack_float_color(float a, float r, float g, float b);
uint32_t absorption_mix(uint32_t dst, uint32_t src, uint16_t weight);
uint32_t mix_color(uint32_t dst, uint32_t src, uint16_t weight);
uint32_t rgb_to_hsl(uint32_t color);
uint32_t hsl_to_rgb(uint32_t hsl);
uint32_t rgb_to_hsv(uint32_t color);
uint32_t hsv_to_rgb(uint32_t hsv);

namespace RIP {

inline int32_t channel(uint32_t color, int shift) { return static_cast<int32_t>((color >> shift) & 0xFF); }
inline uint32_t pack_rgb(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}

// One channel of mix_color: d moves towards s by the 16-bit weight, rounding down.
inline int32_t mix_channel(int32_t d, int32_t s, uint32_t weight) {
  // An arithmetic shift divides by 32768 rounding toward minus infinity.
  return d + ((static_cast<int32_t>(weight >> 1) * (s - d) + 0x3FFF) >> 15);
}

// mix_color in a form the row loops inline (a call per pixel costs more than the mix), whatever
// the compiler makes of the size of the procedure it goes into.
[[gnu::always_inline]] inline uint32_t mix_rgb(uint32_t dst, uint32_t src, uint32_t weight) {
  return pack_rgb(mix_channel(channel(dst, 16), channel(src, 16), weight),
                  mix_channel(channel(dst, 8), channel(src, 8), weight),
                  mix_channel(channel(dst, 0), channel(src, 0), weight));
}

// The absorption and density tables the main program hands over (null until it does).
const int16_t* absorption_table();
const uint8_t* density_table();

}  // namespace RIP
