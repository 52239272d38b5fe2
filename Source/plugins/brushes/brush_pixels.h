// The pixel arithmetic the brush plug-ins' procedures share: channels of 0x00RRGGBB pixels, the
// mask value of a run's pixel, and the glow and relief families' 15-bit weights and blend.
#pragma once

#include <cstdint>

#include "plugin/brush_plugin_suite.h"

// Channel 0 red, 1 green, 2 blue.
inline int32_t channel(uint32_t p, int k) { return static_cast<int32_t>((p >> (16 - 8 * k)) & 0xFF); }
inline uint32_t pack_rgb(int32_t r, int32_t g, int32_t b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
// The mask value of pixel i of a masked run (0 without a mask row).
inline uint32_t mask_value(const PixelRun* run, int32_t i) { return run->mask ? run->mask[i] >> 24 : 0; }

// The 15-bit weight (32768 is whole) of coverage c in a mask mode from the state's opacities.
inline uint32_t family_weight(uint16_t mode, uint32_t c, uint32_t m, const DabState& s) {
  switch (mode) {
    case kMaskModeNone: return (c * s.opacity + 64) >> 7;
    case kMaskModeMask: return (uint32_t{s.masked_opacity} * m * c + 512) >> 10;
    case kMaskModeInverted: return (uint32_t{s.masked_opacity} * (255 - m) * c + 512) >> 10;
    default: return 0;
  }
}

// Each channel of d towards s by the 15-bit weight, arithmetic shift; the top byte is dropped.
inline uint32_t blend15(uint32_t d, uint32_t s, int32_t w) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const int32_t x = channel(d, k), y = channel(s, k);
    out |= static_cast<uint32_t>((x + ((w * (y - x) + 0x4000) >> 15)) & 0xFF) << (16 - 8 * k);
  }
  return out;
}
