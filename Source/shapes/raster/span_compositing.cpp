/*
 * Blends colours into runs of 32-bit pixels in two steps: coverage, weights or opacity become a
 * 16.16 weight, then blended computes the mode's target and blend_toward moves the pixel to it.
 * The composite functions leave early on empty work and hand a weight lambda to colour_span or
 * pixels_span, where with_mode turns the run-time mode into a template argument, so the pixel loop
 * holds no mode test. Two full-opacity cases of the normal mode have loops of their own, with
 * slightly different results. Dissolve steps the shared random state once per pixel, so the order
 * of calls changes its pattern.
 */
#include "shapes/raster/span_compositing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/values/random_numbers.h"
#include "color/float_hls.h"
#include "shapes/raster/numeric_routines.h"

namespace {

constexpr int32_t kFull = 0x10000;

int32_t channel(uint32_t p, int shift) { return static_cast<int32_t>((p >> shift) & 0xFF); }
uint32_t top_byte(uint32_t p) { return p & 0xFF000000u; }
// Each channel must already lie in 0 to 255: nothing is masked here, so a larger or negative value
// would spill into other bytes.
uint32_t pack(uint32_t top, int32_t r, int32_t g, int32_t b) {
  return top | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
// The factors add up to 100 and are not divided out, so white gives 25500; the value is only
// compared with another luminance.
int32_t luminance(uint32_t p) { return 30 * channel(p, 16) + 59 * channel(p, 8) + 11 * channel(p, 0); }

// The same channel rule on red, green and blue.
template <class Rule>
uint32_t per_channel(uint32_t top, uint32_t d, uint32_t c, Rule rule) {
  return pack(top, rule(channel(d, 16), channel(c, 16)), rule(channel(d, 8), channel(c, 8)),
              rule(channel(d, 0), channel(c, 0)));
}

// What a mode needs of the source colour, worked out once per span for one colour and once per
// pixel for source pixels.
struct Source {
  uint32_t word = 0;
  // Filled for modes 1 and 4, as hsv is for modes 14 to 17; otherwise both stay 0 and go unread.
  uint32_t hls = 0;
  uint32_t hsv = 0;
  int32_t luminance = 0;
  // Modes 6 and 7 give the colour members' targets a top byte of 0.
  uint32_t product_top = 0;
};

template <int Mode>
Source source_of(uint32_t word, bool pixel_source) {
  Source s;
  s.word = word;
  if constexpr (Mode == kBlendHlsColour || Mode == kBlendLightnessAsHue) s.hls = rgb_to_hls_packed_float(word);
  // Relies on the HSV modes standing last in the enumeration, 14 to 17.
  if constexpr (Mode >= kBlendHue) s.hsv = rgb_to_hsv_packed(word);
  if constexpr (Mode == kBlendLightenByLuminance) s.luminance = luminance(word);
  s.product_top = pixel_source ? top_byte(word) : 0;
  return s;
}

// Mode 15 with a grey source changes nothing.
template <int Mode>
bool source_changes_nothing(const Source& s) {
  // Without this test the source's saturation of 0 would replace the destination's and drain it to
  // grey.
  return Mode == kBlendSaturation && (s.hsv & 0x00FF0000u) == 0;
}

// The new pixel for a weight w; modes 5 (per span) and 13 are handled by the callers.
template <int Mode>
uint32_t blended(int32_t w, uint32_t d, const Source& s) {
  // The target's top byte counts only at a weight of 0x10000 or more, since below that
  // blend_toward keeps the destination's.
  const uint32_t c = s.word;
  uint32_t target = 0;
  if constexpr (Mode == kBlendNormal) {
    target = c;
  } else if constexpr (Mode == kBlendHlsColour) {
    target = hls_to_rgb_packed_float((s.hls & 0xFFFF0000u) | (rgb_to_hls_packed_float(d) & 0xFFFFu));
  } else if constexpr (Mode == kBlendInvert) {
    target = ~d;
  } else if constexpr (Mode == kBlendLightenByLuminance) {
    if (s.luminance <= luminance(d)) return d;
    target = c;
  } else if constexpr (Mode == kBlendLightnessAsHue) {
    // Byte 1 of the source's HLS word moves into the top byte, and the destination keeps its own
    // lower three.
    target = hls_to_rgb_packed_float((rgb_to_hls_packed_float(d) & 0x00FFFFFFu) | ((s.hls & 0xFF00u) << 16));
  } else if constexpr (Mode == kBlendMultiply) {
    target = per_channel(s.product_top, d, c, [](int32_t dc, int32_t cc) { return dc * cc / 256; });
  } else if constexpr (Mode == kBlendScreen) {
    target = per_channel(s.product_top, d, c, [](int32_t dc, int32_t cc) { return 255 - (255 - dc) * (255 - cc) / 255; });
  } else if constexpr (Mode == kBlendOverlay) {
    // The destination picks the branch, and 511 makes the two meet: dc = 128 gives exactly cc, and
    // dc = 127 gives 254 * cc / 255.
    target = per_channel(top_byte(c), d, c, [](int32_t dc, int32_t cc) {
      return dc >= 128 ? 255 - (255 - cc) * (511 - 2 * dc) / 255 : 2 * dc * cc / 255;
    });
  } else if constexpr (Mode == kBlendSoftLight) {
    // A source channel of 128 changes nothing, and the extremes move the channel about a quarter
    // of the way to either end: dc = 100 becomes 138 for cc = 255 and 75 for cc = 0.
    target = per_channel(top_byte(c), d, c, [](int32_t dc, int32_t cc) {
      return cc >= 128 ? dc + (cc - 128) * (255 - dc) / 510 : dc + (cc - 128) * dc / 510;
    });
  } else if constexpr (Mode == kBlendHardLight) {
    // Overlay with the roles exchanged: here the source channel picks the branch.
    target = per_channel(top_byte(c), d, c, [](int32_t dc, int32_t cc) {
      return cc >= 128 ? 255 - (511 - 2 * cc) * (255 - dc) / 255 : 2 * cc * dc / 255;
    });
  } else if constexpr (Mode == kBlendDarken) {
    target = per_channel(top_byte(c), d, c, [](int32_t dc, int32_t cc) { return std::min(dc, cc); });
  } else if constexpr (Mode == kBlendLighten) {
    target = per_channel(top_byte(c), d, c, [](int32_t dc, int32_t cc) { return std::max(dc, cc); });
  } else if constexpr (Mode == kBlendDifference) {
    // The weight scales the source channel instead of the move toward a target, so this mode
    // returns without blend_toward. With d = 100, c = 200 and w = 0x8000 the scaled source is 100
    // and the result 0, while full weight gives 100.
    if (w <= 0) return d;
    const int64_t weight = w;
    return per_channel(top_byte(d), d, c, [weight](int32_t dc, int32_t cc) {
      return std::abs(dc - static_cast<int32_t>((cc * weight + 0x8000) >> 16));
    });
  } else if constexpr (Mode == kBlendHue) {
    // A grey source has hue 0, which is blue, so it turns coloured pixels blue; a grey destination
    // has saturation 0 and stays grey.
    target = hsv_to_rgb_packed((rgb_to_hsv_packed(d) & 0x00FFFFFFu) | (s.hsv & 0xFF000000u));
  } else if constexpr (Mode == kBlendSaturation) {
    if (source_changes_nothing<Mode>(s)) return d;
    target = hsv_to_rgb_packed((rgb_to_hsv_packed(d) & 0xFF00FFFFu) | (s.hsv & 0x00FF0000u));
  } else if constexpr (Mode == kBlendHsvColour) {
    target = hsv_to_rgb_packed((s.hsv & 0xFFFF0000u) | (rgb_to_hsv_packed(d) & 0x0000FFFFu));
  } else if constexpr (Mode == kBlendValue) {
    target = hsv_to_rgb_packed((rgb_to_hsv_packed(d) & 0xFFFF00FFu) | (s.hsv & 0x0000FF00u));
  }
  return blend_toward(w, d, target);
}

int32_t weight_of_coverage(uint8_t v, int32_t opacity) {
  // Coverage 255 at opacity 0x10000 gives 32767 * 8192 >> 12 = 65534, just below full, so
  // blend_toward still keeps the destination's top byte.
  return static_cast<int32_t>((((static_cast<uint32_t>(v) * 257) >> 1) * static_cast<uint32_t>(opacity >> 3)) >> 12);
}
int32_t weight_of_weight(int32_t w, int32_t opacity) {
  // Unlike 8-bit coverage, a weight of 0x10000 at full opacity comes out as exactly 0x10000 and so
  // takes the target word whole. Negative weights stay negative and leave the pixel alone.
  return static_cast<int32_t>((int64_t{w >> 1} * (opacity >> 3)) >> 12);
}

// Calls f.template operator()<M>() for the mode M equal to mode: the mode is chosen once per span.
template <class F>
void with_mode(int16_t mode, F&& f) {
  // The fold over || stops at the first match; a mode outside the table matches none, and f is not
  // called.
  [&]<int... M>(std::integer_sequence<int, M...>) {
    (void)((mode == M ? (f.template operator()<M>(), true) : false) || ...);
  }(std::make_integer_sequence<int, kBlendModeCount>{});
}

bool nothing_to_do(int16_t mode, int32_t opacity, int16_t count) {
  return opacity == 0 || count < 1 || mode < 0 || mode >= kBlendModeCount;
}

// One colour over a span, each pixel weighted by weight(i).
template <class Weight>
void colour_span(int16_t mode, uint32_t* destination, uint32_t colour, int16_t count, Weight weight,
                 bool dissolve_keeps_top) {
  with_mode(mode, [&]<int M>() {
    const Source s = source_of<M>(colour, false);
    if (source_changes_nothing<M>(s)) return;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t w = weight(i);
      if constexpr (M == kBlendDissolve) {
        // The state advances even for pixels of weight 0, so the sequence used depends on the
        // count and not on the shape. The draw is 0 to 65535: a weight of 0x8000 accepts draws up
        // to 32768, and a negative one accepts none.
        random_advance();
        if (static_cast<int32_t>((static_cast<uint32_t>(g_random_state) >> 12) & 0xFFFF) <= w)
          destination[i] = dissolve_keeps_top ? (top_byte(destination[i]) | (colour & 0x00FFFFFFu)) : colour;
      } else {
        destination[i] = blended<M>(w, destination[i], s);
      }
    }
  });
}

// A source pixel per position.
template <class Weight>
void pixels_span(int16_t mode, uint32_t* destination, const uint32_t* source, int16_t count, Weight weight) {
  with_mode(mode, [&]<int M>() {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t w = weight(i);
      if constexpr (M == kBlendDissolve) {
        random_advance();
        if (static_cast<int32_t>((static_cast<uint32_t>(g_random_state) >> 12) & 0xFFFF) <= w)
          destination[i] = source[i];
      } else {
        // The source's HLS, HSV or luminance must be worked out again here, as each position has
        // its own colour.
        destination[i] = blended<M>(w, destination[i], source_of<M>(source[i], true));
      }
    }
  });
}

}  // namespace

uint32_t blend_toward(int32_t w, uint32_t destination, uint32_t target) {
  if (w >= kFull) return target;
  if (w <= 0) return destination;
  // Halving drops the lowest bit of the weight, and 0x4000 is half a unit of the 15-bit shift.
  // From 100 toward 200 at w = 0x8000: (100 * 16384 + 16384) >> 15 = 50, giving 150.
  const int32_t h = w >> 1;
  return per_channel(top_byte(destination), destination, target, [h](int32_t d, int32_t t) {
    return std::clamp(d + (((t - d) * h + 0x4000) >> 15), 0, 255);
  });
}

// The types of the first and last arguments choose between the overloads, so the weight has to be
// signed in either order.
uint32_t blend_toward(uint32_t destination, uint32_t target, int32_t w) { return blend_toward(w, destination, target); }

uint32_t rgb_to_hsv_packed(uint32_t rgb) {
  const int32_t r = channel(rgb, 16), g = channel(rgb, 8), b = channel(rgb, 0);
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t delta = mx - mn;
  int32_t hue = 0, saturation = 0;
  // A non-zero delta also means mx is above 0, so the division holds. For 200, 100, 50: delta 150,
  // saturation 191, hue 50 * 256 / 900 + 85 = 99. On a tie for the maximum, red goes before green
  // and green before blue.
  if (delta != 0) {
    saturation = delta * 255 / mx;
    if (saturation != 0) {
      const int32_t sixths = 6 * delta;
      if (r == mx)
        hue = (g - b) * 256 / sixths + 85;
      else if (g == mx)
        hue = (b - r) * 256 / sixths + 171;
      else
        hue = (r - g) * 256 / sixths;
    }
  }
  // With blue the maximum and green above red the hue is negative, and the mask wraps it: -16
  // becomes 240.
  return (static_cast<uint32_t>(hue & 0xFF) << 24) | (static_cast<uint32_t>(saturation) << 16) |
         (static_cast<uint32_t>(mx) << 8) | (rgb >> 24);
}

uint32_t hsv_to_rgb_packed(uint32_t hsv) {
  const int32_t h = channel(hsv, 24), s = channel(hsv, 16), v = channel(hsv, 8);
  // In each branch t runs from 0 to at most 42, so e * t / 256 never exceeds k and the channels
  // stay between m and v. Divisions round down: hue 99, saturation 191, value 200 return 200, 99,
  // 51.
  const int32_t k = s * v / 255, m = v - k, e = 6 * k;
  const auto rises = [m, e](int32_t t) { return m + e * t / 256; };
  int32_t r, g, b;
  if (h <= 42) {
    r = rises(h), g = m, b = v;
  } else if (h <= 84) {
    r = v, g = m, b = rises(85 - h);
  } else if (h <= 127) {
    r = v, g = rises(h - 85), b = m;
  } else if (h <= 170) {
    r = rises(170 - h), g = v, b = m;
  } else if (h <= 212) {
    r = m, g = v, b = rises(h - 171);
  } else {
    r = m, g = rises(255 - h), b = v;
  }
  return pack((hsv & 0xFFu) << 24, r, g, b);
}

void composite_span_colour(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour, int16_t count) {
  if (nothing_to_do(mode, opacity, count)) return;
  colour_span(mode, destination, colour, count, [opacity](int32_t) { return opacity; }, false);
}

void composite_span_colour_coverage(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour,
                                    const uint8_t* coverage, int16_t count) {
  if (nothing_to_do(mode, opacity, count)) return;
  colour_span(mode, destination, colour, count, [&](int32_t i) { return weight_of_coverage(coverage[i], opacity); },
              true);
}

void composite_span_colour_weight(int16_t mode, int32_t opacity, uint32_t* destination, uint32_t colour,
                                  const int32_t* weights, int16_t count) {
  if (nothing_to_do(mode, opacity, count)) return;
  if (mode == kBlendNormal && opacity == kFull) {
    // Full opacity moves the channels without the rounding term; black darkens toward 0, top byte
    // included once the weight is full.
    for (int32_t i = 0; i < count; ++i) {
      const int32_t w = weights[i];
      uint32_t& d = destination[i];
      const int32_t h = w >> 1;
      // Black needs its own branch because the shift rounds the other way: at w = 2 a channel of
      // 100 stays 100 here, while the general formula below would give 99.
      if (colour == 0) {
        if (w > 0xFFFF)
          d = 0;
        else if (w >= 0)
          d = per_channel(top_byte(d), d, 0, [h](int32_t dc, int32_t) { return dc - ((h * dc) >> 15); });
      } else if (w >= kFull) {
        d = colour;
      } else if (w > 0) {
        d = per_channel(top_byte(d), d, colour, [h](int32_t dc, int32_t cc) { return dc + ((h * (cc - dc)) >> 15); });
      }
    }
    return;
  }
  colour_span(mode, destination, colour, count, [&](int32_t i) { return weight_of_weight(weights[i], opacity); },
              false);
}

void composite_span_pixels_coverage(int16_t mode, int32_t opacity, uint32_t* destination, const uint32_t* source,
                                    const uint8_t* coverage, int16_t count) {
  if (nothing_to_do(mode, opacity, count)) return;
  if (mode == kBlendNormal && opacity == kFull) {
    for (int32_t i = 0; i < count; ++i) {
      // Full coverage copies the source pixel with its top byte; this is the one result that
      // differs from the general path, whose weight of 65534 keeps the destination's.
      if (coverage[i] == 255)
        destination[i] = source[i];
      else if (coverage[i] != 0)
        destination[i] = blend_toward((coverage[i] * 257) >> 1 << 1, destination[i], source[i]);
    }
    return;
  }
  pixels_span(mode, destination, source, count, [&](int32_t i) { return weight_of_coverage(coverage[i], opacity); });
}

void composite_span_pixels_weight(int16_t mode, int32_t opacity, uint32_t* destination, const uint32_t* source,
                                  const int32_t* weights, int16_t count) {
  if (nothing_to_do(mode, opacity, count)) return;
  pixels_span(mode, destination, source, count, [&](int32_t i) { return weight_of_weight(weights[i], opacity); });
}

void composite_coverage_rows(const ScanBitmap& coverage, ScanBitmap& destination, uint32_t colour, int16_t mode,
                             int32_t opacity) {
  // The coverage view sets the size, so the destination needs at least as many rows and columns,
  // and the width must fit the 16-bit count.
  for (int32_t y = 0; y < coverage.height; ++y)
    composite_span_colour_coverage(mode, opacity, destination.pixel_row(y), colour, coverage.row(y),
                                   static_cast<int16_t>(coverage.width));
}
