// The generator of the jagged edge of the underpainting: two multiply-with-carry words, seeded
// from the edge amount so the same amount always gives the same outline.
#pragma once

#include <cstdint>

struct UnderpaintingRandom {
  virtual ~UnderpaintingRandom() = default;
  // z the seed, w its sign extension.
  virtual void init(int32_t seed) {
    z = static_cast<uint32_t>(seed);
    w = seed < 0 ? 0xFFFFFFFFu : 0u;
  }
  // The next draw in -0.5..0.5, single precision.
  float next_centred() {
    z = 36969u * (z & 0xFFFFu) + (z >> 16) + 214013u;
    w = 18000u * (w & 0xFFFFu) + (w >> 16) + 0x9E3779B9u;
    const uint32_t v = (z ^ w) & 0xFFFFu;
    return static_cast<float>(v) * (1.0f / 65535.0f) - 0.5f;
  }
  uint32_t z = 0;
  uint32_t w = 0;
};
