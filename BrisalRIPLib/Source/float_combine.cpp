// Floating-selection combine procedures. Each implemented composite method exists once per
// masking variant so that the per-pixel loops test no settings; the choice is made once per item
// by IRIP::float_combine_setup.
#include <array>
#include <cmath>

#include "composite_methods.h"
#include "engine_settings.h"
#include "normal_rows.h"
#include "pixel_routines.h"
#include "rip.h"

// Blends a row of 32-bit source pixels into a destination row through a function pointer chosen
// beforehand. A setup call stores the opacity, picks a procedure by method and masking variant,
// and arms or clears a coordinate hook; rows are then drawn through that procedure, which reads
// the opacity back from this state. The state is thread-local, so setup and drawing must happen on
// the same thread. The low three bytes of a pixel hold colour and the top byte a mask: the integer
// procedures keep the destination's top byte, while the coverage procedures rewrite it along with
// the colour.
thread_local uint16_t IRIP::float_combine_opacity = 0;
thread_local FloatCombineProc IRIP::float_combine_proc = nullptr;
// Setup leaves this null unless the method is dissolve, so other methods ignore the coordinates
// they are given.
thread_local CombineCoordsHook IRIP::set_combine_coords = nullptr;

struct CombineAccess {
  static void set_hook(CombineCoordsHook hook) { IRIP::set_combine_coords = hook; }
};

namespace {

// The dissolve sequence belongs to the thread's combine state like the procedure that reads it.
thread_local int32_t g_dissolve_counter = 1;
thread_local int32_t g_dissolve_seed = 1;

// The column starts the counter and the row becomes the seed, so a row drawn in pieces decides
// alike if this runs before each piece with that piece's own start.
void dissolve_seed_hook(int32_t h, int32_t v) {
  g_dissolve_counter = h;
  g_dissolve_seed = v;
}

// The dissolve decision number of the next pixel: an integer hash of the seed and a per-pixel
// counter, so the same item position always decides alike.
inline uint32_t next_dissolve_number() {
  // The seed's low 16 bits, sign-extended, are added to the counter shifted up by 16: column 10 of
  // row 5 gives 5 + 655360 = 655365. Only the counter's low 16 bits survive the shift, so the
  // sequence repeats after 65536 pixels. The sums are done unsigned because they may wrap, which
  // is undefined for signed integers.
  int32_t k = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int16_t>(g_dissolve_seed)) +
                                   (static_cast<uint32_t>(g_dissolve_counter) << 16));
  g_dissolve_counter = static_cast<int32_t>(static_cast<uint32_t>(g_dissolve_counter) + 1);
  uint32_t u = static_cast<uint32_t>(k);
  u += ~(u << 15);
  k = static_cast<int32_t>(u);
  // This shift and the one by 6 work on the signed value and copy the sign bit down; making them
  // unsigned would change the pattern.
  k ^= k >> 10;
  u = static_cast<uint32_t>(k) * 9u;
  k = static_cast<int32_t>(u);
  k ^= k >> 6;
  u = static_cast<uint32_t>(k);
  u += ~(u << 11);
  return (u ^ (u >> 16)) & 0xFFFF;
}

// Turns opacity o (0..65535) and the two mask bytes into a weight out of 65536. A lone mask is
// widened by 257, as 255 * 257 = 65535, and the largest product, 65535 * 65535, still fits in 32
// bits. The shift rounds down, so full opacity under a fully open mask gives 65534, while V3
// passes the opacity through unchanged.
template <int V>
inline uint32_t variant_weight(uint32_t o, uint32_t ms, uint32_t md) {
  if constexpr (V == V1) return (o * 257 * (255 - md)) >> 16;
  if constexpr (V == V2) return (o * 257 * md) >> 16;
  if constexpr (V == V3) return o;
  if constexpr (V == V4) return (o * ms * (255 - md)) >> 16;
  if constexpr (V == V5) return (o * ms * md) >> 16;
  if constexpr (V == V6) return (o * 257 * ms) >> 16;
  if constexpr (V == V7) return (o * (255 - ms) * (255 - md)) >> 16;
  if constexpr (V == V8) return (o * (255 - ms) * md) >> 16;
  return (o * 257 * (255 - ms)) >> 16;  // V10 (and V9's dissolve weight)
}

// The weight of the full-opacity set of the normal method, where the opacity drops out.
template <int V>
inline uint32_t full_weight(uint32_t ms, uint32_t md) {
  // With one mask the weight reaches 65535; with two it is the plain product of the bytes, at most
  // 255 * 255 = 65025.
  if constexpr (V == V1) return 257 * (255 - md);
  if constexpr (V == V2) return 257 * md;
  if constexpr (V == V4) return ms * (255 - md);
  if constexpr (V == V5) return ms * md;
  if constexpr (V == V6) return 257 * ms;
  if constexpr (V == V7) return (255 - ms) * (255 - md);
  if constexpr (V == V8) return (255 - ms) * md;
  return 257 * (255 - ms);
}

// Luminance scaled by 100, from 0 to 25500. It serves only for comparing two colours, so it is
// never divided back.
inline int32_t lum(uint32_t c) {
  return 30 * RIP::channel(c, 16) + 59 * RIP::channel(c, 8) + 11 * RIP::channel(c, 0);
}

// Calls f with the destination's channel first and the source's second. The order matters to the
// methods that treat the two differently, such as overlay and hard light.
template <typename F>
inline uint32_t per_channel(uint32_t d, uint32_t s, F f) {
  return RIP::pack_rgb(f(RIP::channel(d, 16), RIP::channel(s, 16)),
                       f(RIP::channel(d, 8), RIP::channel(s, 8)),
                       f(RIP::channel(d, 0), RIP::channel(s, 0)));
}

// The target colour of the integer methods that mix towards a colour-model composition.
template <int M>
inline uint32_t model_target(uint32_t d, uint32_t s) {
  // The packed models hold hue in the top byte, saturation in the next and lightness or value in
  // bits 8 to 15; the masks here and below choose which parts come from the source and which from
  // the destination.
  if constexpr (M == kCompositeColour)
    return hsl_to_rgb((rgb_to_hsl(s) & 0xFFFF0000u) | (rgb_to_hsl(d) & 0xFF00u));
  if constexpr (M == kCompositeLuminanceToHue) {
    uint32_t hs = rgb_to_hsl(s);
    // Moves the source's lightness byte up into the hue position and keeps the destination's own
    // saturation and lightness.
    return hsl_to_rgb((((hs >> 8) & 0xFF) << 24) | (rgb_to_hsl(d) & 0x00FFFF00u));
  }
  if constexpr (M == kCompositeHue)
    return hsv_to_rgb((rgb_to_hsv(s) & 0xFF000000u) | (rgb_to_hsv(d) & 0x00FFFF00u));
  if constexpr (M == kCompositeSaturation)
    return hsv_to_rgb((rgb_to_hsv(d) & 0xFF00FF00u) | (rgb_to_hsv(s) & 0x00FF0000u));
  if constexpr (M == kCompositeColourByValue)
    return hsv_to_rgb((rgb_to_hsv(s) & 0xFFFF0000u) | (rgb_to_hsv(d) & 0xFF00u));
  if constexpr (M == kCompositeValue)
    return hsv_to_rgb((rgb_to_hsv(d) & 0xFFFF0000u) | (rgb_to_hsv(s) & 0xFF00u));
  return 0;
}

// The range test relies on hue, saturation, colour by value and value having consecutive numbers,
// 21 to 24. A method added here needs a branch in model_target too, or its target would be black.
constexpr bool is_model_method(int m) {
  return m == kCompositeColour || m == kCompositeLuminanceToHue ||
         (m >= kCompositeHue && m <= kCompositeValue);
}

// One pixel of an integer method: returns false when the pixel is left unchanged.
template <int M, int V>
inline bool combine_pixel(uint32_t d, uint32_t s, uint32_t w, uint32_t& out) {
  uint16_t w16 = static_cast<uint16_t>(w);
  if constexpr (M == kCompositeNormal) {
    out = RIP::mix_rgb(d, s, w16);
  } else if constexpr (M == kCompositeAbsorption) {
    // A mask byte of 255 gives V10 a weight of 0, so the table work is skipped.
    if (V == V10 && (s >> 24) == 255) return false;
    if (!RIP::absorption_table() || !RIP::density_table()) return false;
    out = absorption_mix(d, s, w16);
  } else if constexpr (is_model_method(M)) {
    // A grey source has no saturation to give, so the destination keeps its own instead of being
    // drained to grey.
    if (M == kCompositeSaturation && ((rgb_to_hsv(s) >> 16) & 0xFF) == 0) return false;
    out = RIP::mix_rgb(d, model_target<M>(d, s), w16);
  } else if constexpr (M == kCompositeReverse) {
    out = RIP::mix_rgb(d, ~d & 0x00FFFFFFu, w16);
  } else if constexpr (M == kCompositeMultiply) {
    // The shift divides by 256, where screen, overlay and hard light divide by 255: channels 200
    // and 128 give 25600 >> 8 = 100.
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) { return (a * b) >> 8; }), w16);
  } else if constexpr (M == kCompositeLighterLuminance) {
    // The comparison is strict and ignores the weight: at equal luminance the pixel stays as it
    // is.
    if (!(lum(d) < lum(s))) return false;
    out = RIP::mix_rgb(d, s, w16);
  } else if constexpr (M == kCompositeDissolve) {
    // A number is drawn for each pixel before the weight is looked at, even when the weight is 0.
    // Skipping it for masked pixels would shift the pattern for the rest of the row.
    if (!(next_dissolve_number() < w)) return false;
    out = s;
  } else if constexpr (M == kCompositeScreen) {
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) { return 255 - ((255 - b) * (255 - a)) / 255; }), w16);
  } else if constexpr (M == kCompositeOverlay) {
    // The destination picks the branch. The constant 511 makes the halves meet: at a = 128 the
    // factor is 255 and the result is exactly b, while a = 127 gives 254 * b / 255. Hard light
    // below is the same with the roles swapped.
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) {
      return a >= 128 ? 255 - ((511 - 2 * a) * (255 - b)) / 255 : (2 * a * b) / 255;
    }), w16);
  } else if constexpr (M == kCompositeSoftLight) {
    // A source of 128 changes nothing; the extremes move the destination about a quarter of the
    // way to white or black. For a = 100, b = 255 gives 100 + 127 * 155 / 510 = 138, and b = 0
    // gives 100 - 25 = 75.
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) {
      return b >= 128 ? a + (b - 128) * (255 - a) / 510 : a + (b - 128) * a / 510;
    }), w16);
  } else if constexpr (M == kCompositeHardLight) {
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) {
      return b >= 128 ? 255 - ((511 - 2 * b) * (255 - a)) / 255 : (2 * b * a) / 255;
    }), w16);
  } else if constexpr (M == kCompositeDarken) {
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) { return a < b ? a : b; }), w16);
  } else if constexpr (M == kCompositeLighten) {
    out = RIP::mix_rgb(d, per_channel(d, s, [](int32_t a, int32_t b) { return a > b ? a : b; }), w16);
  } else if constexpr (M == kCompositeDifference) {
    // The weight scales the source before subtracting, rather than mixing towards a finished
    // difference: a = 50, b = 200 and w = 32768 give |50 - 100| = 50.
    out = per_channel(d, s, [w](int32_t a, int32_t b) {
      int32_t v = a - static_cast<int32_t>((static_cast<uint32_t>(b) * w) >> 16);
      return v < 0 ? -v : v;
    });
  } else if constexpr (M == kCompositeAbsorptionGlaze) {
    const int16_t* absorption = RIP::absorption_table();
    const uint8_t* density = RIP::density_table();
    if (w == 0 || !absorption || !density) return false;
    // The arithmetic below stops just short of a full replacement (e reaches 65532 of 65536), so
    // the unmasked full-opacity case copies the source outright.
    if (V == V3 && IRIP::float_combine_opacity == 0xFFFF) {
      out = s;
      return true;
    }
    // Halving the weight keeps h * h inside a signed 32-bit integer. The weight is split in two:
    // e, its square, mixes the destination towards the source, and f, the weight less its square,
    // adds the source's absorption on top. At w = 32768, h is 16384, e is 16384 and f is 16383,
    // about a quarter each.
    int32_t h = static_cast<int32_t>(w >> 1);
    int32_t e = (h * h) >> 14;
    int32_t f = (h * (32767 - h)) >> 14;
    out = per_channel(d, s, [=](int32_t dc, int32_t sc) {
      int32_t mixed = dc + (((sc - dc) * e) >> 16);
      return static_cast<int32_t>(density[absorption[mixed] + ((f * absorption[sc]) >> 16)]);
    });
  }
  return true;
}

template <int M, int V, bool Full>
void integer_proc(uint32_t* dst, const uint32_t* src, int16_t count) {
  const uint32_t o = IRIP::float_combine_opacity;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t d = dst[i], s = src[i];
    uint32_t ms = s >> 24, md = d >> 24;
    uint32_t w;
    // Only the normal method is instantiated with Full, which is why this branch can copy source
    // colours without asking which method it serves.
    if constexpr (Full) {
      if constexpr (V == V3) {
        dst[i] = (d & 0xFF000000u) | (s & 0x00FFFFFFu);
        continue;
      } else if constexpr (V == V10) {
        // For V10 a source mask byte of 255 hides the pixel and 0 shows it whole. Only the values
        // between need a mix: 128 gives 257 * 127 = 32639.
        if (ms == 255) continue;
        if (ms == 0) {
          dst[i] = (d & 0xFF000000u) | (s & 0x00FFFFFFu);
          continue;
        }
      }
      w = full_weight<V>(ms, md);
    } else {
      w = variant_weight<V>(o, ms, md);
      // Uses the exact opacity where the mask is fully open. The rounded product would be one
      // less: opacity 32768 gives 32767.
      if constexpr (M == kCompositeNormal && V == V10) {
        if (ms == 0) w = o;
      }
    }
    uint32_t rgb;
    if (combine_pixel<M, V>(d, s, w, rgb)) dst[i] = (d & 0xFF000000u) | (rgb & 0x00FFFFFFu);
  }
}

bool processor_has_avx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The query runs while globals are being initialised, so the feature data is filled in
  // explicitly before it is read.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool processor_has_avx512_words() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

// Asked once: the choice then costs a test or two per row.
const bool g_wide_rows = RIP::wide_normal_rows_built() && processor_has_avx2();
// Needs g_wide_rows, which must stay defined above it, since globals in one file are initialised
// in order.
const bool g_widest_rows = g_wide_rows && RIP::widest_normal_rows_built() && processor_has_avx512_words();

// The normal method's integer variants: whole blocks on vector lanes (the widest the processor
// has first), the rest of the row one pixel at a time.
template <int V, bool Full>
void normal_proc(uint32_t* dst, const uint32_t* src, int16_t count) {
  const uint32_t opacity = IRIP::float_combine_opacity;
  // Each stage returns how many pixels it finished and the next starts there, so the stages must
  // add to done and shrink the count by it. When none of them can run, done stays 0 and the pixel
  // loop takes the whole row.
  int32_t done = g_widest_rows ? RIP::widest_normal_rows(V, Full, dst, src, count, opacity) : 0;
  if (g_wide_rows) done += RIP::wide_normal_rows(V, Full, dst + done, src + done, count - done, opacity);
#if defined(__SSE2__)
  done += normal_lane_rows<Sse2Lanes, V, Full>(dst + done, src + done, count - done, opacity);
#endif
  if (done < count) integer_proc<0, V, Full>(dst + done, src + done, static_cast<int16_t>(count - done));
}

// ---- Coverage compositing (V9), on premultiplied single-precision colours ----------------------

constexpr float kInv255 = 0.003921568859368563f;
// Full opacity becomes 65535 / 65536, just under 1.
constexpr float kInv65536 = 1.52587890625e-5f;

struct Premul {
  float a, c[3];  // c in red, green, blue order
};

inline Premul unpack(uint32_t v) {
  Premul p;
  unpack_float_color(v, &p.a, &p.c[0], &p.c[1], &p.c[2]);
  return p;
}

inline float safe_div(float n, float d) { return d > 0.0f ? n / d : 0.0f; }

// Infinities and NaN become 0, because converting them to an integer is undefined. Otherwise the
// fraction is cut off, not rounded: 99.9 gives 99.
inline int32_t trunc_index(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(static_cast<int16_t>(static_cast<int32_t>(v)));
}

// Works on plain colours from 0 to 1, not premultiplied ones; the caller divides by coverage
// first.
template <int M>
inline float blend(float cs, float cd) {
  if constexpr (M == kCompositeReverse) return 1.0f - cd;
  if constexpr (M == kCompositeMultiply) return cs * cd;
  if constexpr (M == kCompositeScreen) return cs + cd - cs * cd;
  if constexpr (M == kCompositeOverlay)
    return 2.0f * cd <= 1.0f ? 2.0f * cs * cd : 1.0f - 2.0f * (1.0f - cd) * (1.0f - cs);
  if constexpr (M == kCompositeHardLight)
    return 2.0f * cs <= 1.0f ? 2.0f * cs * cd : 1.0f - 2.0f * (1.0f - cs) * (1.0f - cd);
  if constexpr (M == kCompositeDarken) return cs < cd ? cs : cd;
  if constexpr (M == kCompositeLighten) return cs > cd ? cs : cd;
  if constexpr (M == kCompositeDifference) return std::fabs(cs - cd);
  return cs;
}

inline uint32_t pack(float a, const float c[3]) { return pack_float_color(a, c[0], c[1], c[2]); }

// Both colours are already multiplied by their coverage, so the bottom one is only dimmed by what
// the top leaves open. A top of coverage 0.5 over a full bottom gives 0.5 + 1 - 0.5 = 1.
inline uint32_t source_over(const Premul& top, const Premul& bottom) {
  float c[3];
  for (int k = 0; k < 3; ++k) c[k] = top.c[k] + bottom.c[k] * (1.0f - top.a);
  return pack(top.a + bottom.a - top.a * bottom.a, c);
}

// The soft-light composition in its premultiplied form (three cases by source and backdrop).
inline float soft_light(float sc, float sa, float dc, float da) {
  float m = safe_div(dc, da);
  // The share of the result where only one of the two colours covers. With a fully covering source
  // of 0.5, the factor 2 * sc - sa is 0 and the backdrop comes back unchanged.
  float rest = sc * (1.0f - da) + dc * (1.0f - sa);
  if (2.0f * sc < sa) return dc * (sa + (2.0f * sc - sa) * (1.0f - m)) + rest;
  if (8.0f * dc <= da)
    return dc * sa + da * (2.0f * sc - sa) * (4.0f * m * (4.0f * m + 1.0f) * (m - 1.0f) + 7.0f * m) + rest;
  return dc * sa + da * (2.0f * sc - sa) * (std::sqrt(m) - m) + rest;
}

template <int M>
inline bool coverage_pixel(uint32_t d, uint32_t s, uint32_t& out) {
  const float factor = static_cast<float>(IRIP::float_combine_opacity) * kInv65536;
  Premul src = unpack(s);
  Premul dst = unpack(d);
  // Copied before the opacity is applied, since lighter luminance may need the source at its full
  // coverage.
  Premul raw_src = src;
  scale_float_color(factor, &src.a, &src.c[0], &src.c[1], &src.c[2]);
  const float as = src.a, ad = dst.a;
  const float a = as + ad - as * ad;

  if constexpr (M == kCompositeNormal) {
    out = source_over(src, dst);
  } else if constexpr (M == kCompositeDissolve) {
    // The weight already holds the opacity and the source's coverage: a pixel the pattern picks
    // is laid whole, as the integer dissolve lays it, and a weight of 0 picks none.
    uint32_t w = variant_weight<V10>(IRIP::float_combine_opacity, s >> 24, 0);
    if (!(next_dissolve_number() < w)) return false;
    out = s & 0x00FFFFFFu;
  } else if constexpr (M == kCompositeLighterLuminance) {
    // The lighter colour goes on top and the opacity scales whichever that is; on a tie it is the
    // destination.
    if (lum(d) < lum(s)) {
      out = source_over(src, dst);
    } else {
      Premul top = dst;
      scale_float_color(factor, &top.a, &top.c[0], &top.c[1], &top.c[2]);
      out = source_over(top, raw_src);
    }
  } else if constexpr (M == kCompositeAbsorption || M == kCompositeAbsorptionGlaze) {
    const int16_t* absorption = RIP::absorption_table();
    const uint8_t* density = RIP::density_table();
    if (!absorption || !density) return false;
    uint32_t result = 0;
    float final_a = a;
    for (int k = 0; k < 3; ++k) {
      int shift = 16 - 8 * k;
      int32_t sc = RIP::channel(s, shift), dc = RIP::channel(d, shift);
      float x;
      if constexpr (M == kCompositeAbsorption) {
        // The tables work in units of 1024. Absorptions are weighted by coverage and add up where
        // both colours cover: with as and ad both 1, x is simply xs + xd.
        float xs = absorption[sc] / 1024.0f * as;
        float xd = absorption[dc] / 1024.0f * ad;
        x = xs * (1.0f - ad) + xd * (1.0f - as) + as * ad * (xs + xd);
      } else {
        // The same split as in the integer glaze: e is laid over the backdrop as ordinary colour,
        // giving coverage a1, and f then adds absorption on top. A coverage of 0.5 gives 0.25 for
        // each; a coverage of 1 gives e = 1 and f = 0, so the source just covers.
        float e = as * as, f = as - as * as;
        float a1 = e + ad * (1.0f - e);
        int32_t ci = static_cast<int32_t>(safe_div((e * sc * kInv255 + ad * (1.0f - e) * dc * kInv255) * 255.0f, a1));
        // The level indexes the absorption table, so it is held to 0..255.
        ci = ci < 0 ? 0 : (ci > 255 ? 255 : ci);
        float xc = absorption[ci] / 1024.0f * a1;
        float xs = absorption[sc] / 1024.0f * f;
        x = xs * (1.0f - a1) + xc * (1.0f - f) + f * a1 * (xs + xc);
        final_a = f + a1 - f * a1;
      }
      // Dividing by the coverage undoes the weighting, and 1024 returns the value to the density
      // table's units. With no coverage there is nothing to divide by.
      int32_t index = final_a > 0.0f ? trunc_index(x * 1024.0f / final_a) : 0;
      result |= static_cast<uint32_t>(density[index]) << shift;
    }
    if (!(final_a > 0.0f)) {
      out = 0xFF000000u;
      return true;
    }
    // The stored byte is the coverage inverted and cut to an integer: 0.5 gives 127, and full
    // coverage gives 0.
    uint32_t mask = static_cast<uint32_t>(static_cast<int32_t>(255.0f - 255.0f * final_a)) & 0xFF;
    out = (mask << 24) | result;
  } else {
    float c[3];
    float target[3] = {0, 0, 0};
    if constexpr (is_model_method(M)) {
      // Built from the stored colours, so opacity and masks do not affect the target, only its
      // share in the sum below.
      uint32_t t = model_target<M>(d, s);
      target[0] = RIP::channel(t, 16) * kInv255;
      target[1] = RIP::channel(t, 8) * kInv255;
      target[2] = RIP::channel(t, 0) * kInv255;
    }
    for (int k = 0; k < 3; ++k) {
      if constexpr (M == kCompositeSoftLight) {
        c[k] = soft_light(src.c[k], as, dst.c[k], ad);
      } else {
        float b = 0.0f;
        // The composed colour counts only where both cover. The test also keeps the divisions by
        // as and ad away from 0.
        if (as > 0.0f && ad > 0.0f) {
          if constexpr (is_model_method(M))
            b = target[k];
          else
            b = blend<M>(src.c[k] / as, dst.c[k] / ad);
        }
        c[k] = src.c[k] * (1.0f - ad) + dst.c[k] * (1.0f - as) + as * ad * b;
      }
    }
    out = pack(a, c);
  }
  return true;
}

// Stores the whole result, top byte included, because that byte now carries the combined coverage.
template <int M>
void coverage_proc(uint32_t* dst, const uint32_t* src, int16_t count) {
  for (int32_t i = 0; i < count; ++i) {
    uint32_t out;
    if (coverage_pixel<M>(dst[i], src[i], out)) dst[i] = out;
  }
}

using ProcSet = std::array<FloatCombineProc, 10>;

// Slots are found as variant minus 1, so the order here must follow V1 to V10. The V9 slot holds
// the coverage procedure, which reads the opacity itself and so is the same for both values of
// Full.
template <int M, bool Full>
constexpr ProcSet make_set() {
  return {integer_proc<M, V1, Full>, integer_proc<M, V2, Full>, integer_proc<M, V3, Full>,
          integer_proc<M, V4, Full>, integer_proc<M, V5, Full>, integer_proc<M, V6, Full>,
          integer_proc<M, V7, Full>, integer_proc<M, V8, Full>, coverage_proc<M>,
          integer_proc<M, V10, Full>};
}

template <bool Full>
constexpr ProcSet make_normal_set() {
  return {normal_proc<V1, Full>, normal_proc<V2, Full>, normal_proc<V3, Full>,
          normal_proc<V4, Full>, normal_proc<V5, Full>, normal_proc<V6, Full>,
          normal_proc<V7, Full>, normal_proc<V8, Full>, coverage_proc<kCompositeNormal>,
          normal_proc<V10, Full>};
}

// The normal method's masked variants are also exported by name; the sets hold those very
// procedures so that a caller can compare what setup chose.
constexpr ProcSet with_exports(ProcSet set, FloatCombineProc inv, FloatCombineProc norm,
                               FloatCombineProc flat) {
  set[V7 - 1] = inv;
  set[V8 - 1] = norm;
  set[V10 - 1] = flat;
  return set;
}

constexpr ProcSet kNoSet = {};
constexpr ProcSet kNormalFull = with_exports(make_normal_set<true>(), RIP_fc_max_mask_inv,
                                             RIP_fc_max_mask_norm, RIP_fc_max_mask_flat);
constexpr ProcSet kNormalPartial = with_exports(make_normal_set<false>(), RIP_fc_opacity_mask_inv,
                                                RIP_fc_opacity_mask_norm, RIP_fc_opacity_mask_flat);
// The normal method without vector lanes, handed out by normal_pixel_proc.
constexpr ProcSet kNormalPixelFull = make_set<kCompositeNormal, true>();
constexpr ProcSet kNormalPixelPartial = make_set<kCompositeNormal, false>();

// Procedure sets by composite method number; 0 and 8 share one, as do 4 and 11, and 7, 10, 16
// and 20 have none.
constexpr std::array<ProcSet, kCompositeMethodCount> kMethodSets = {
    kNormalPartial,
    make_set<kCompositeAbsorption, false>(),
    make_set<kCompositeColour, false>(),
    make_set<kCompositeReverse, false>(),
    make_set<kCompositeMultiply, false>(),
    make_set<kCompositeLighterLuminance, false>(),
    make_set<kCompositeLuminanceToHue, false>(),
    kNoSet,  // 7
    kNormalPartial,
    make_set<kCompositeDissolve, false>(),
    kNoSet,  // 10
    make_set<kCompositeMultiply, false>(),
    make_set<kCompositeScreen, false>(),
    make_set<kCompositeOverlay, false>(),
    make_set<kCompositeSoftLight, false>(),
    make_set<kCompositeHardLight, false>(),
    kNoSet,  // 16
    make_set<kCompositeDarken, false>(),
    make_set<kCompositeLighten, false>(),
    make_set<kCompositeDifference, false>(),
    kNoSet,  // 20
    make_set<kCompositeHue, false>(),
    make_set<kCompositeSaturation, false>(),
    make_set<kCompositeColourByValue, false>(),
    make_set<kCompositeValue, false>(),
    make_set<kCompositeAbsorptionGlaze, false>(),
};

void no_op_proc(uint32_t*, const uint32_t*, int16_t) {}

// Shows the source's mask byte as a grey: 128 becomes 0x808080. The destination's own mask byte is
// kept.
void mask_view_full(uint32_t* dst, const uint32_t* src, int16_t count) {
  for (int32_t i = 0; i < count; ++i)
    dst[i] = (dst[i] & 0xFF000000u) | ((src[i] >> 24) * 0x010101u);
}

void mask_view_partial(uint32_t* dst, const uint32_t* src, int16_t count) {
  const uint16_t o = IRIP::float_combine_opacity;
  for (int32_t i = 0; i < count; ++i)
    dst[i] = (dst[i] & 0xFF000000u) | RIP::mix_rgb(dst[i], (src[i] >> 24) * 0x010101u, o);
}

// The range test must come first, as it guards the array index. The first slot stands for the
// whole set, since a set is either filled or empty.
bool method_implemented(int16_t method) {
  return composite_method_in_range(method) && kMethodSets[method][0] != nullptr;
}

// Only normal has a separate set for full opacity. The method is used as an index unchecked, so
// callers replace unimplemented numbers first.
const ProcSet& method_set(int16_t method, uint16_t opacity) {
  if (composite_method_is_normal(method) && opacity == 0xFFFF) return kNormalFull;
  return kMethodSets[method];
}

// Coverage is honoured only for an item mask that is not inverted and with no background masking;
// in the other cases the flag has no effect.
Variant choose_variant(bool item_masking, bool item_inverted, bool background_masking,
                       bool background_inverted, bool coverage) {
  if (!item_masking) return background_masking ? (background_inverted ? V1 : V2) : V3;
  if (item_inverted) return background_masking ? (background_inverted ? V4 : V5) : V6;
  if (background_masking) return background_inverted ? V7 : V8;
  return coverage ? V9 : V10;
}

}  // namespace

void IRIP::float_combine_setup(uint16_t opacity, bool show_mask, int16_t method, bool item_masking,
                               bool item_mask_inverted, bool background_masking,
                               bool background_inverted, bool composite_coverage) {
  float_combine_opacity = opacity;
  // Cleared before any early return, so a hook left by an earlier dissolve cannot outlive it.
  CombineAccess::set_hook(nullptr);
  if (opacity == 0) {
    float_combine_proc = no_op_proc;
    return;
  }
  // Coverage compositing takes precedence over showing the mask, and an opacity of 0 has already
  // ended setup above.
  if (show_mask && !composite_coverage) {
    float_combine_proc = opacity == 0xFFFF ? mask_view_full : mask_view_partial;
    return;
  }
  // A number with no procedure combines as the default method: keeping whatever an earlier item
  // chose would make the picture depend on what was drawn before it.
  if (!method_implemented(method)) method = kCompositeNormal;
  Variant v = choose_variant(item_masking, item_mask_inverted, background_masking,
                             background_inverted, composite_coverage);
  float_combine_proc = method_set(method, opacity)[v - 1];
  if (method == kCompositeDissolve) CombineAccess::set_hook(dissolve_seed_hook);
}

// Shapes always use V10, the source's mask byte alone: there is no mask view, background masking
// or coverage here.
void IRIP::float_combine_setup_shapes(uint16_t opacity, int16_t method) {
  float_combine_opacity = opacity;
  CombineAccess::set_hook(nullptr);
  if (opacity == 0) {
    float_combine_proc = no_op_proc;
    return;
  }
  // As for layers, a number with no procedure draws the shape as the default method, never with
  // the procedure an earlier item left.
  if (!method_implemented(method)) method = kCompositeNormal;
  float_combine_proc = method_set(method, opacity)[V10 - 1];
  // A dissolving shape is seeded by the coordinates of its rows, as a layer is; left to run on
  // from where the last dissolve stopped, its pattern would change with every redraw.
  if (method == kCompositeDissolve) CombineAccess::set_hook(dissolve_seed_hook);
}

// Returns null for a variant outside V1 to V10.
FloatCombineProc RIP::normal_pixel_proc(int variant, bool full_opacity) {
  if (variant < V1 || variant > V10) return nullptr;
  return (full_opacity ? kNormalPixelFull : kNormalPixelPartial)[variant - 1];
}

FloatCombineProc IRIP::GetFloatCombineProc() { return float_combine_proc; }
void IRIP::SetFloatCombineProc(FloatCombineProc proc) { float_combine_proc = proc; }
uint16_t IRIP::GetFloatCombineOpacity() { return float_combine_opacity; }
void IRIP::SetFloatCombineOpacity(uint16_t opacity) { float_combine_opacity = opacity; }

// Saves the procedure, opacity and hook but not the dissolve counter and seed. After
// SetCombineState restores a dissolve, the coordinates must be given again before the next row, or
// the pattern goes on from wherever the counter stands.
IRIP::CombineState IRIP::GetCombineState() {
  return CombineState{float_combine_proc, float_combine_opacity, set_combine_coords};
}

void IRIP::SetCombineState(const CombineState& state) {
  float_combine_proc = state.proc;
  float_combine_opacity = state.opacity;
  set_combine_coords = state.coordinates;
}

// To be called before a row is drawn, as drawing moves the dissolve counter on. It does nothing
// when no hook is set.
void IRIP::SetCombineCoordinates(int32_t h, int32_t v) {
  if (set_combine_coords) set_combine_coords(h, v);
}

extern "C" {
// The three max procedures use the weights that leave the opacity out. The three opacity ones read
// the thread's opacity, so a caller using them by name must set it first.
void RIP_fc_max_mask_inv(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V7, true>(dst, src, count);
}
void RIP_fc_max_mask_norm(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V8, true>(dst, src, count);
}
void RIP_fc_max_mask_flat(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V10, true>(dst, src, count);
}
void RIP_fc_opacity_mask_inv(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V7, false>(dst, src, count);
}
void RIP_fc_opacity_mask_norm(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V8, false>(dst, src, count);
}
void RIP_fc_opacity_mask_flat(uint32_t* dst, const uint32_t* src, int16_t count) {
  normal_proc<V10, false>(dst, src, count);
}
}
