/*
 * Converts packed colours to and from an 8-bit and a 12-bit hue model, takes a colour's grey, and
 * combines two colours by extrapolation or as dyes. Both hue models work alike: the largest and
 * smallest channels give lightness and saturation, and the largest one picks a third of the hue
 * circle. The way back rebuilds a high and a low level and ramps one channel between them in each
 * sixth of the circle. Nothing is stored between calls; only the dye mixes read shared tables.
 */
#include "color/packed_hls.h"

#include <algorithm>

#include "color/absorption_tables.h"

PackedHls rgb_to_hls(uint32_t argb) {
  const int32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t l = (mx + mn + 1) >> 1;
  int32_t s = 0, h = 0;
  if (mx != mn) {
    const int32_t spread = mx - mn;
    // Neither divisor can be zero here: unequal channels sum to 1 ... 509, and the second form
    // starts at a sum of 257, so it is at least 2.
    const int32_t divisor = l <= 128 ? mx + mn : 511 - mx - mn;
    // The cap matters when the smallest channel is 0: pure red gives 255 * 256 / 255 = 256, which
    // would spill into the hue byte.
    s = std::min(spread * 256 / divisor, 255);
    const int32_t d6 = 6 * spread;
    // On a tie red wins over green and green over blue. Pure red gives 512 * 255 / 1530 = 85; a
    // blue leaning to green gives a negative hue, which the mask below wraps to the top of the
    // circle (-42 becomes 214).
    if (r == mx)
      h = ((g - b) * 256 + 512 * spread) / d6;
    else if (g == mx)
      h = ((b - r) * 256 + 1024 * spread) / d6;
    else
      h = ((r - g) * 256) / d6;
  }
  return (static_cast<uint32_t>(h & 0xFF) << 24) | (static_cast<uint32_t>(s) << 16) |
         (static_cast<uint32_t>(l) << 8) | (argb >> 24);
}

uint32_t hls_to_rgb(PackedHls hls) {
  const int32_t h = (hls >> 24) & 0xFF, s = (hls >> 16) & 0xFF, l = (hls >> 8) & 0xFF;
  int32_t m2 = l <= 128 ? (s * l + 256 * l) >> 8 : s + l - ((s * l) >> 8);
  int32_t m1 = 2 * l - m2;
  const int32_t diff = m2 - m1;  // taken before the limits
  m2 = std::min(m2, 255);
  m1 = std::min(m1, 255);
  // The ramp position is scaled by 255, so hue 255 brings the last ramp exactly back to m1.
  const int32_t t = (6 * diff * h) / 255;
  const auto up = [](int32_t v) { return std::min(v, 255); };
  int32_t r, g, b;
  if (h <= 42) {
    r = up(m1 + t), g = m1, b = m2;
  } else if (h <= 84) {
    r = m2, g = m1, b = up(m1 + 2 * diff - t);
  } else if (h <= 127) {
    r = m2, g = m1 + ((6 * diff * (h - 85)) >> 8), b = m1;
  } else if (h <= 170) {
    r = up(m1 + 4 * diff - t), g = m2, b = m1;
  } else if (h <= 212) {
    r = m1, g = m2, b = up(m1 + t - 4 * diff);
  } else {
    r = m1, g = up(m1 + 6 * diff - t), b = m2;
  }
  return ((hls & 0xFF) << 24) | (static_cast<uint32_t>(r & 0xFF) << 16) |
         (static_cast<uint32_t>(g & 0xFF) << 8) | static_cast<uint32_t>(b & 0xFF);
}

void rgb_to_hls12(uint32_t rgb, Hls12* out) {
  if (!out) return;
  const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t sum = mx + mn;
  // Adding 255, half the divisor, rounds to nearest; white (sum 510) gives 4095.
  out->lightness = static_cast<int16_t>((sum * 4095 + 255) / 510);
  if (mx == mn) {
    out->saturation = 0;
    out->hue = 0;
    return;
  }
  const int32_t spread = mx - mn;
  const int32_t divisor = sum <= 255 ? sum : 510 - sum;
  out->saturation = static_cast<int16_t>(std::min(spread * 4096 / divisor, 4095));
  const int32_t d6 = 6 * spread;
  int32_t h;
  if (r == mx)
    h = (g - b) * 4096 / d6 + 1365;
  else if (g == mx)
    h = (b - r) * 4096 / d6 - 1365;
  else
    h = (r - g) * 4096 / d6;
  // The mask wraps negative hues into the 12-bit turn: pure green is -1365, stored as 2731.
  out->hue = static_cast<int16_t>(h & 0xFFF);
}

uint32_t hls12_to_rgb(const Hls12& hls) {
  const int32_t h = hls.hue, s = hls.saturation, l = hls.lightness;
  int32_t m2 = l <= 2048 ? ((s + 4096) * l) >> 12 : s + l - ((s * l) >> 12);
  int32_t m1 = 2 * l - m2;
  const int32_t d = 6 * (m2 - m1);  // taken before the limits
  m2 = std::min(m2, 4095);
  m1 = std::min(m1, 4095);
  int32_t r, g, b;
  if (h < 683) {
    r = m1 + ((h * d) >> 12), g = m1, b = m2;
  } else if (h < 1365) {
    r = m2, g = m1, b = m1 + (((1365 - h) * d) >> 12);
  } else if (h < 2048) {
    r = m2, g = m1 + (((h - 1365) * d) >> 12), b = m1;
  } else if (h < 2731) {
    r = m1 + (((2731 - h) * d) >> 12), g = m2, b = m1;
  } else if (h < 3413) {
    r = m1, g = m2, b = m1 + (((h - 2731) * d) >> 12);
  } else {
    r = m1, g = m1 + (((4095 - h) * d) >> 12), b = m2;
  }
  // A rising channel overshoots the top by a step at the start of a sextant (hue 2048 gives
  // red 4097): it is held at full, not wrapped round to none.
  const auto byte = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 4095) >> 4); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

uint32_t rgb_to_grey(uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const auto v = static_cast<uint32_t>(0.299 * r + 0.587 * g + 0.114 * b) & 0xFF;
  return v * 0x010101u;
}

uint32_t extrapolate_rgb(uint32_t a, uint32_t b, uint32_t fraction) {
  // Halving the fraction gives a 15-bit weight: with a = 100, b = 200 and fraction 0x8000 the
  // weight is 16384, the step 50 and the result 50.
  const int32_t w = static_cast<int32_t>((fraction & 0xFFFF) >> 1);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    const int32_t c = std::clamp(ca - (((cb - ca) * w) >> 15), 0, 255);
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

namespace {

uint32_t mix_dyes(uint32_t a, uint32_t b, uint32_t fraction, int shift) {
  const AbsorptionDensityTables& t = absorption_density_tables();
  if (!t.absorption || !t.density) return a & 0x00FFFFFF;
  const int32_t f = static_cast<int32_t>(fraction & 0xFFFF);
  uint32_t out = 0;
  for (int at = 0; at < 24; at += 8) {
    // The index is not limited here, so the density table has to reach the largest sum of
    // absorptions, which at a shift of 13 includes almost eight times b's.
    const int32_t index = t.absorption[(a >> at) & 0xFF] + ((t.absorption[(b >> at) & 0xFF] * f) >> shift);
    out |= static_cast<uint32_t>(t.density[index]) << at;
  }
  return out;
}

}  // namespace

uint32_t mix_absorption(uint32_t a, uint32_t b, uint32_t fraction) { return mix_dyes(a, b, fraction, 16); }

uint32_t mix_absorption_x8(uint32_t a, uint32_t b, uint32_t fraction) { return mix_dyes(a, b, fraction, 13); }
