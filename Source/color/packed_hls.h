// Packed colours and their 8-bit hue/lightness/saturation form, shared by the colour controls,
// gradients, colour variation of strokes and the colour effects. All integer, bit for bit:
// gradients and recorded scripts depend on the exact results.
//
// Packed HLS: hue in bits 24-31 (a turn is 256, blue at 0, red about 85, green about 171),
// saturation 16-23, lightness 8-15, and the ARGB value's top byte carried in bits 0-7.
#pragma once

#include <cstdint>

#include "color/Hls12.h"

using PackedHls = uint32_t;

PackedHls rgb_to_hls(uint32_t argb);
uint32_t hls_to_rgb(PackedHls hls);

// The 12-bit model; bits 24-31 of the colour are ignored and the result's are 0.
void rgb_to_hls12(uint32_t rgb, Hls12* out);
uint32_t hls12_to_rgb(const Hls12& hls);

// The colour's luminance grey, 0.299 red + 0.587 green + 0.114 blue in double precision,
// truncated (the weights sum to a hair below one, so level 1 gives 0 while white stays white)
// and repeated in the three channels (0x00RRGGBB).
uint32_t rgb_to_grey(uint32_t rgb);

// a pushed away from b: per channel a - floor((b - a) * (fraction >> 1) / 32768), limited to
// 0 ... 255; only the low 16 bits of the fraction count. Bits 24-31 of the result are 0.
uint32_t extrapolate_rgb(uint32_t a, uint32_t b, uint32_t fraction);

// b's dye added to a through the paint absorption and density tables: per channel
// density[absorption[a] + ((absorption[b] * fraction) >> 16)], the fraction's low 16 bits with
// 65536 meaning once (so a little under once at most). The x8 form shifts by 13: 8192 is once,
// up to eight times. White dyed this way takes b's colour at that strength. Bits 24-31 are 0.
uint32_t mix_absorption(uint32_t a, uint32_t b, uint32_t fraction);
uint32_t mix_absorption_x8(uint32_t a, uint32_t b, uint32_t fraction);
