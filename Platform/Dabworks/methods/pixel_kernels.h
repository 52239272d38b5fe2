// How one pixel takes one dab's paint, for each method family: d is the pixel (its top byte the
// selection mask on the canvas, the transparency on a layer: 0 opaque, 255 clear), c the paint
// (0x00RRGGBB; for the drip the moved pixel, top byte included) and w the dab's weight there
// (0 ... 65535, coverage times opacity times grain times selection).
#pragma once

#include <algorithm>
#include <cstdint>

#include "color_converter.h"
#include "pixel_routines.h"

namespace dabworks::kernels {

inline constexpr uint32_t kTop = 0xFF000000u;
inline constexpr uint32_t kColour = 0x00FFFFFFu;

inline uint32_t weight_times(uint32_t w, uint32_t byte) { return (w * byte + 127) / 255; }

// The tile engine's colour mix: each channel towards c by w, rounding down.
inline uint32_t mix(uint32_t d, uint32_t c, uint32_t w) { return RIP::mix_rgb(d, c, w); }

inline uint32_t luminance(uint32_t c) {
  return (77 * ((c >> 16) & 0xFF) + 150 * ((c >> 8) & 0xFF) + 29 * (c & 0xFF)) >> 8;
}

// A layer pixel's opacity (255 opaque).
inline uint32_t opacity_of(uint32_t d) { return 255 - (d >> 24); }
// A weight limited to what a layer pixel holds, so that keeping its transparency never lets
// paint show where the pixel is clear.
inline uint32_t held(uint32_t w, uint32_t d) { return weight_times(w, opacity_of(d)); }

// Cover over a layer pixel: the coverage grows towards opaque by w and the colour is the
// coverage-weighted mean of the old and the new paint.
inline uint32_t cover_layer(uint32_t d, uint32_t c, uint32_t w) {
  const uint32_t a_old = opacity_of(d);
  const uint64_t ws = static_cast<uint64_t>(w) * 255;
  const uint64_t wd = static_cast<uint64_t>(65535 - w) * a_old;
  const uint64_t sum = ws + wd;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint64_t cs = (c >> shift) & 0xFF, ds = (d >> shift) & 0xFF;
    out |= static_cast<uint32_t>((cs * ws + ds * wd + sum / 2) / sum) << shift;
  }
  const uint32_t a_new = a_old + ((255 - a_old) * w + 32767) / 65535;
  return out | ((255 - a_new) << 24);
}

// Buildup through the absorption and density tables; never lighter than d in any channel.
inline uint32_t buildup(uint32_t d, uint32_t c, uint32_t w) {
  const int16_t* A = ColorConverter::m_atab;
  const uint8_t* D = ColorConverter::m_dtab;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t ds = (d >> shift) & 0xFF, cs = (c >> shift) & 0xFF;
    const int32_t add = static_cast<int32_t>((w * static_cast<uint32_t>(A[cs])) >> 16);
    // No absorption added leaves the channel as it is (the round trip through the tables
    // could move it by a step).
    const uint32_t v = add == 0 ? ds : D[std::min(A[ds] + add, ColorConverter::kDensityEntries - 1)];
    out |= std::min(ds, v) << shift;
  }
  return out;
}

// A layer pixel as it shows over white.
inline uint32_t over_white(uint32_t d) {
  const uint32_t a = opacity_of(d);
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8)
    out |= (255 - (a * (255 - ((d >> shift) & 0xFF)) + 127) / 255) << shift;
  return out;
}

// Buildup over a layer pixel. Over white the layer must show what the same paint builds up on
// the canvas, so the build-up works on the pixel's look over white; the coverage grows as a
// cover's would, or further where the darker look needs more of it, and the colour is the one
// that gives that look at that coverage. Building on the stored colour alone and then growing
// the coverage as well would take the dab's weight twice, and the layer would show lighter.
inline uint32_t buildup_layer(uint32_t d, uint32_t c, uint32_t w) {
  const uint32_t a_old = opacity_of(d);
  const uint32_t look = buildup(over_white(d), c, w);
  uint32_t a_new = a_old + ((255 - a_old) * w + 32767) / 65535;
  for (int shift = 16; shift >= 0; shift -= 8) a_new = std::max(a_new, 255 - ((look >> shift) & 0xFF));
  if (a_new == 0) return d;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t dark = 255 - ((look >> shift) & 0xFF);
    out |= (255 - (dark * 255 + a_new / 2) / a_new) << shift;
  }
  return ((255 - a_new) << 24) | out;
}

// The absorption a dab of full weight takes out of (or puts into) a channel: half the tables'
// range, so that a few dabs bleach to white or darken to black while single dabs stay gentle.
inline constexpr int32_t kDensityStep = 512;

// Lighter (remove) or darker (increase) in density space: every channel's absorption moves by
// the same amount, so the hue holds while the value changes.
inline uint32_t density(uint32_t d, uint32_t w, bool increase) {
  const int16_t* A = ColorConverter::m_atab;
  const uint8_t* D = ColorConverter::m_dtab;
  const int32_t step = static_cast<int32_t>((static_cast<int64_t>(w) * kDensityStep + 32767) / 65535);
  if (step == 0) return d & kColour;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint32_t ds = (d >> shift) & 0xFF;
    const int32_t a = std::clamp(A[ds] + (increase ? step : -step), 0, ColorConverter::kDensityEntries - 1);
    const uint32_t v = D[a];
    out |= (increase ? std::min(ds, v) : std::max(ds, v)) << shift;
  }
  return out;
}

// The paint's hue and saturation at d's luminance: the paint's difference from its own grey
// added to d's grey, pulled towards that grey where a channel would leave 0 ... 255. Luminance is
// linear in the channels, so the result has d's luminance, and so has any mix of the two.
inline uint32_t colorize_target(uint32_t d, uint32_t c) {
  const double yd = 0.299 * ((d >> 16) & 0xFF) + 0.587 * ((d >> 8) & 0xFF) + 0.114 * (d & 0xFF);
  const double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  const double yc = 0.299 * r + 0.587 * g + 0.114 * b;
  const double dr = r - yc, dg = g - yc, db = b - yc;
  double s = 1.0;
  for (const double delta : {dr, dg, db}) {
    if (delta > 0) s = std::min(s, (255.0 - yd) / delta);
    if (delta < 0) s = std::min(s, -yd / delta);
  }
  s = std::max(0.0, s);
  auto channel = [&](double delta) {
    return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(yd + s * delta + 0.5), 0, 255));
  };
  return (channel(dr) << 16) | (channel(dg) << 8) | channel(db);
}

// The mix rounded to the nearest step. Methods that only move or recolour what is there use it:
// a mix that always rounded down would darken a pixel a little with every dab over it.
// One byte w's share of the way towards another, to the nearest step.
inline uint32_t towards_nearest(uint32_t v, uint32_t target, uint32_t w) {
  const int32_t delta = (static_cast<int32_t>(target) - static_cast<int32_t>(v)) * static_cast<int32_t>(w);
  return static_cast<uint32_t>(static_cast<int32_t>(v) + (delta >= 0 ? delta + 32767 : delta - 32767) / 65535);
}

inline uint32_t mix_nearest(uint32_t d, uint32_t c, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) out |= towards_nearest((d >> shift) & 0xFF, (c >> shift) & 0xFF, w) << shift;
  return out;
}

inline uint32_t colorize(uint32_t d, uint32_t c, uint32_t w) { return mix_nearest(d, colorize_target(d, c), w); }

// The drip on a layer: the moved pixel carries its transparency with it, and colours mix by
// what each side holds.
inline uint32_t drip_layer(uint32_t d, uint32_t s, uint32_t w) {
  const uint32_t ad = opacity_of(d), as = opacity_of(s);
  const uint64_t wd = static_cast<uint64_t>(65535 - w) * ad, ws = static_cast<uint64_t>(w) * as;
  const uint32_t a = static_cast<uint32_t>((static_cast<uint64_t>(ad) * (65535 - w) + static_cast<uint64_t>(as) * w + 32767) / 65535);
  if (w == 65535) return s;
  const uint64_t sum = wd + ws;
  if (sum == 0) return (255u - a) << 24 | (d & kColour);
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const uint64_t ds = (d >> shift) & 0xFF, ss = (s >> shift) & 0xFF;
    out |= static_cast<uint32_t>((ds * wd + ss * ws + sum / 2) / sum) << shift;
  }
  return ((255u - a) << 24) | out;
}

// A mask value towards the grey of the paint: black selects, white deselects. Rounded to the
// nearest step, so that the dabs of a soft stroke take the mask the last step to the paint's grey
// where they weigh at least half; rounding down stopped it one short of either end.
inline uint32_t mask_towards(uint32_t v, uint32_t target, uint32_t w) { return towards_nearest(v, target, w); }

}  // namespace dabworks::kernels
