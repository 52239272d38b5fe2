/*
 * Mixes rows of packed pixels in place, one byte channel at a time. The weight for each pixel is a
 * top byte, from the stored pixel itself or from a separate mask row, and outside inverts it.
 */
#include "document/compositing/selection_blends.h"

namespace {

uint32_t blend_byte(uint32_t a, uint32_t b, uint32_t w) {
  const int32_t d = static_cast<int32_t>(b) - static_cast<int32_t>(a);
  // Both ends are exact: weight 0 gives a, and 65535 gives b. From 0 to 255, (255 * 32767 + 16383)
  // >> 15 is 255; from 255 to 0 the sum is negative and the shift rounds down to -255.
  return static_cast<uint32_t>(static_cast<int32_t>(a) +
                               ((d * static_cast<int32_t>(w >> 1) + 0x3FFF) >> 15));
}

}  // namespace

uint32_t blend_rgb(uint32_t a, uint32_t b, uint32_t f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= blend_byte((a >> shift) & 0xFF, (b >> shift) & 0xFF, f) << shift;
  return out;
}

uint32_t blend_argb(uint32_t a, uint32_t b, uint32_t f) {
  return blend_rgb(a, b, f) | (blend_byte(a >> 24, b >> 24, f) << 24);
}

void blend_by_stored_mask(uint32_t* pixels, const uint32_t* stored, int16_t count, bool outside) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = outside ? 255 - (stored[i] >> 24) : stored[i] >> 24;
    // The top byte comes from stored whatever the weight, even where m is 0 and the colour stays.
    pixels[i] = blend_rgb(pixels[i], stored[i], m * 257) | (stored[i] & 0xFF000000);
  }
}

void blend_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                          int16_t count, bool outside) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = outside ? 255 - (mask[i] >> 24) : mask[i] >> 24;
    pixels[i] = blend_rgb(pixels[i], stored[i], m * 257) | (stored[i] & 0xFF000000);
  }
}

void blend_argb_by_canvas_mask(uint32_t* pixels, const uint32_t* stored, const uint32_t* mask,
                               int16_t count, bool outside) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = outside ? 255 - (mask[i] >> 24) : mask[i] >> 24;
    // Unlike the two mixes above, the top byte moves by the same weight as the colours.
    pixels[i] = blend_argb(pixels[i], stored[i], m * 257);
  }
}
