/*
 * Turns packed pixels into other forms, works on them there and packs them again. The float
 * routines hold each colour already multiplied by its coverage, so unpacking, scaling and packing
 * can follow one another on the same four values. The two weighted mixes return colour with an
 * empty mask byte, whatever mask the destination had. The hue conversions are integer only, and
 * carry the mask in the low byte so that it survives both directions. The only outside state is
 * the pair of tables that absorption_mix fetches on each call.
 */
#include "pixel_routines.h"

#include <cmath>

#include "engine_settings.h"

namespace {

// A float to an integer, truncating toward zero; a value that is not a number (a coverage of 0
// divides by 0) gives 0 instead of an undefined conversion.
int32_t trunc_to_int(float v) {
  // Infinity gives 0 as well, as when a nonzero part is divided by a coverage of 0.
  if (!std::isfinite(v)) return 0;
  // 2147483520 is the largest float below 2^31; the next one up no longer fits an int32_t.
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// NaN fails both comparisons and passes through unchanged; trunc_to_int then makes it 0.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

// The colour parts are already multiplied by a, so all four must take the factor for
// pack_float_color to divide out the same colour again.
void scale_float_color(float factor, float* a, float* r, float* g, float* b) {
  *a *= factor;
  *r *= factor;
  *g *= factor;
  *b *= factor;
}

void unpack_float_color(uint32_t color, float* a, float* r, float* g, float* b) {
  constexpr float kInv255 = 0.003921568859368563f;
  float alpha = 1.0f - static_cast<float>(color >> 24) * kInv255;
  *a = alpha;
  *r = static_cast<float>((color >> 16) & 0xFF) * kInv255 * alpha;
  *g = static_cast<float>((color >> 8) & 0xFF) * kInv255 * alpha;
  *b = static_cast<float>(color & 0xFF) * kInv255 * alpha;
}

// Divides the coverage back out, so each part must be at most a: the quotients are not masked to a
// byte. With a = 0.5 and r = 0.25, the mask is 127 and red is 127, both cut down from 127.5.
uint32_t pack_float_color(float a, float r, float g, float b) {
  r = clamp01(r);
  g = clamp01(g);
  b = clamp01(b);
  uint32_t mask = static_cast<uint32_t>(trunc_to_int(255.0f * (1.0f - a)));
  uint32_t rr = static_cast<uint32_t>(trunc_to_int(255.0f * r / a));
  uint32_t gg = static_cast<uint32_t>(trunc_to_int(255.0f * g / a));
  uint32_t bb = static_cast<uint32_t>(trunc_to_int(255.0f * b / a));
  return (mask << 24) | (rr << 16) | (gg << 8) | bb;
}

// Adds the source's weighted absorption to the destination's and looks the sum up as a density, so
// the density table must reach the largest such sum. A weight of 0x8000 and an absorption of 100
// add 50; the full weight 0xFFFF adds 99.
uint32_t absorption_mix(uint32_t dst, uint32_t src, uint16_t weight) {
  const int16_t* absorption = RIP::absorption_table();
  const uint8_t* density = RIP::density_table();
  if (!absorption || !density) return dst & 0x00FFFFFF;
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    int32_t d = RIP::channel(dst, shift);
    int32_t s = RIP::channel(src, shift);
    int32_t add = (static_cast<int32_t>(weight) * absorption[s]) >> 16;
    out |= static_cast<uint32_t>(density[absorption[d] + add]) << shift;
  }
  return out;
}

uint32_t mix_color(uint32_t dst, uint32_t src, uint16_t weight) { return RIP::mix_rgb(dst, src, weight); }

uint32_t rgb_to_hsl(uint32_t color) {
  int32_t r = RIP::channel(color, 16), g = RIP::channel(color, 8), b = RIP::channel(color, 0);
  int32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  int32_t l = (mn + mx + 1) >> 1;
  int32_t s = 0, h = 0;
  if (mx != mn) {
    int32_t delta = mx - mn;
    // Neither divisor can be 0 here: the channels differ, so their sum lies between 1 and 509.
    if (l <= 128)
      s = delta * 256 / (mn + mx);
    else
      s = delta * 256 / ((511 - mn - mx) & 0x1FF);
    // Pure red has a difference and a sum of 255, which gives 256 and would not fit the byte.
    if (s >= 255) s = 255;
    if (r == mx)
      h = ((g - b) * 256 + delta * 512) / (6 * delta);
    else if (g == mx)
      h = ((b - r) * 256 + delta * 1024) / (6 * delta);
    else
      h = ((r - g) * 256) / (6 * delta);
    // Hues just below blue come out negative and wrap to the top of the circle: -1 becomes 255.
    h &= 0xFF;
  }
  return (static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(s) << 16) |
         (static_cast<uint32_t>(l) << 8) | (color >> 24);
}

uint32_t rgb_to_hsv(uint32_t color) {
  int32_t r = RIP::channel(color, 16), g = RIP::channel(color, 8), b = RIP::channel(color, 0);
  int32_t mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
  int32_t mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
  int32_t v = mx;
  // Equal channels include black, so the test also prevents a division by 0. Unequal channels give
  // at least 1, so s is 0 for greys alone.
  int32_t s = mx == mn ? 0 : (mx - mn) * 255 / mx;
  int32_t h = 0;
  if (s != 0) {
    int32_t six = 6 * (mx - mn);
    // Green is centred on -85, which the mask below wraps to 171, one step above the green of
    // rgb_to_hsl.
    if (r == mx)
      h = (g - b) * 256 / six + 85;
    else if (g == mx)
      h = (b - r) * 256 / six - 85;
    else
      h = (r - g) * 256 / six;
    h &= 0xFF;
  }
  return (static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(s) << 16) |
         (static_cast<uint32_t>(v) << 8) | (color >> 24);
}

namespace {
int32_t limit255(int32_t v) { return v > 255 ? 255 : v; }
}  // namespace

uint32_t hsl_to_rgb(uint32_t hsl) {
  int32_t h = static_cast<int32_t>(hsl >> 24);
  int32_t s = static_cast<int32_t>((hsl >> 16) & 0xFF);
  int32_t l = static_cast<int32_t>((hsl >> 8) & 0xFF);
  int32_t c = (s * l) >> 8;
  // The spread d is taken before mx is limited, since s = 255 with l = 255 gives mx = 256. Pure
  // red, stored as hue 85, saturation 255, lightness 128, gives c = 127, mx = 255 and mn = 1, so
  // it returns as 255, 1, 1.
  int32_t mx = l <= 128 ? l + c : s + l - c;
  int32_t mn = 2 * l - mx;
  int32_t d = mx - mn;
  if (mx > 255) mx = 255;
  int32_t t = 6 * d * h / 255;
  int32_t r, g, b;
  if (h <= 42) {
    r = limit255(mn + t); g = limit255(mn); b = limit255(mx);
  } else if (h <= 84) {
    r = limit255(mx); g = limit255(mn); b = limit255(mn + 2 * d - t);
  } else if (h <= 127) {
    r = mx; g = mn + ((6 * d * (h - 85)) >> 8); b = mn;
  } else if (h <= 170) {
    r = limit255(mn + 4 * d - t); g = limit255(mx); b = limit255(mn);
  } else if (h <= 212) {
    r = limit255(mn); g = limit255(mx); b = limit255(mn + t - 4 * d);
  } else {
    r = limit255(mn); g = limit255(mn + 6 * d - t); b = limit255(mx);
  }
  return ((hsl & 0xFF) << 24) | RIP::pack_rgb(r, g, b);
}

uint32_t hsv_to_rgb(uint32_t hsv) {
  int32_t h = static_cast<int32_t>(hsv >> 24);
  int32_t s = static_cast<int32_t>((hsv >> 16) & 0xFF);
  int32_t v = static_cast<int32_t>((hsv >> 8) & 0xFF);
  int32_t c = s * v / 255;
  int32_t mn = v - c;
  int32_t k = 6 * c;
  int32_t r, g, b;
  // Each sector multiplies k by at most 42, and 6 * 42 / 256 is below 1, so the moving channel
  // stays between mn and v and needs no limit.
  if (h <= 42) {
    r = mn + ((k * h) >> 8); g = mn; b = v;
  } else if (h <= 84) {
    r = v; g = mn; b = mn + ((k * (85 - h)) >> 8);
  } else if (h <= 127) {
    r = v; g = mn + ((k * (h - 85)) >> 8); b = mn;
  } else if (h <= 170) {
    r = mn + ((k * (170 - h)) >> 8); g = v; b = mn;
  } else if (h <= 212) {
    r = mn; g = v; b = mn + ((k * (h - 171)) >> 8);
  } else {
    r = mn; g = mn + ((k * (255 - h)) >> 8); b = v;
  }
  return ((hsv & 0xFF) << 24) | RIP::pack_rgb(r, g, b);
}
