// Packed colours and their 8-bit hue/lightness/saturation form, shared by the colour controls,
// gradients, colour variation of strokes and the colour effects. All integer, bit for bit:
// gradients and recorded scripts depend on the exact results.
//
// Packed HLS: hue in bits 24-31 (a turn is 256, blue at 0, red about 85, green about 171),
// saturation 16-23, lightness 8-15, and the ARGB value's top byte carried in bits 0-7.
#pragma once

#include <cstdint>

uint32_t rgb_to_hls(uint32_t argb);
uint32_t hls_to_rgb(uint32_t hls);

// The colour's luminance grey, 0.299 red + 0.587 green + 0.114 blue truncated to one byte and
// repeated in the three channels (0x00RRGGBB).
uint32_t luminance_grey(uint32_t rgb);
