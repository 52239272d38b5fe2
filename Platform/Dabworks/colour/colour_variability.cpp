/*
 * Moves a colour at random in the way the brush record's variability type selects. vary_colour
 * first asks colour_varies whether anything would act, so a brush without variability draws
 * nothing from the generator. It then replaces the colour from the ramp or the set, or keeps the
 * incoming one when that source is absent, and applies the jitter amounts on top.
 */
#include "colour/colour_variability.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixel_routines.h"

namespace dabworks {

namespace {

bool offsets_set(const BrushVariantRecord& b) { return b.h_jitter > 0 || b.s_jitter > 0 || b.v_jitter > 0; }

// A channel moved by a random amount of up to amount × 255 either way.
int32_t offset(int32_t v, double amount, bool wrap, DabRandom& random) {
  // A draw of 0.75 with amount 0.4 gives 0.5 × 0.4 × 255 = 51. The draw is made even when the
  // amount is zero.
  const auto delta = static_cast<int32_t>(std::lround((random.unit() * 2.0 - 1.0) * amount * 255.0));
  v += delta;
  // Hue is a circle, so 250 + 20 wraps to 14; the second modulus is there because % keeps a
  // negative sign.
  return wrap ? (v % 256 + 256) % 256 : std::clamp(v, 0, 255);
}

uint32_t hsv_offsets(uint32_t rgb, const BrushVariantRecord& b, DabRandom& random) {
  const uint32_t hsv = rgb_to_hsv(rgb & 0x00FFFFFFu);
  // Separate statements fix the order of the draws, so the same generator state gives the same
  // colour.
  const int32_t h = offset(static_cast<int32_t>(hsv >> 24), b.h_jitter, true, random);
  const int32_t s = offset(static_cast<int32_t>((hsv >> 16) & 0xFF), b.s_jitter, false, random);
  const int32_t v = offset(static_cast<int32_t>((hsv >> 8) & 0xFF), b.v_jitter, false, random);
  return hsv_to_rgb((static_cast<uint32_t>(h) << 24) | (static_cast<uint32_t>(s) << 16) |
                    (static_cast<uint32_t>(v) << 8)) & 0x00FFFFFFu;
}

}  // namespace

bool colour_varies(const BrushVariantRecord& b, const ColourSources& sources) {
  switch (b.color_variability_type) {
    case 2: return sources.ramp != nullptr || offsets_set(b);
    case 3: return (sources.set_entries && sources.set_count > 0) || offsets_set(b);
    default: return offsets_set(b);
  }
}

// Must hold wherever colour_varies can, or dabs would skip a variation they need.
bool colour_may_vary(const BrushVariantRecord& b) {
  return b.color_variability_type == 2 || b.color_variability_type == 3 || offsets_set(b);
}

bool vary_colour(uint32_t* colour, const BrushVariantRecord& b, const ColourSources& sources, DabRandom& random) {
  if (!colour || !colour_varies(b, sources)) return false;
  uint32_t out = *colour & 0x00FFFFFFu;
  switch (b.color_variability_type) {
    case 1: {
      // The three amounts apply to red, green and blue.
      const int32_t r = offset(static_cast<int32_t>((out >> 16) & 0xFF), b.h_jitter, false, random);
      const int32_t g = offset(static_cast<int32_t>((out >> 8) & 0xFF), b.s_jitter, false, random);
      const int32_t bl = offset(static_cast<int32_t>(out & 0xFF), b.v_jitter, false, random);
      out = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(bl);
      break;
    }
    case 2:
    case 3: {
      if (b.color_variability_type == 2 && sources.ramp) {
        out = gradient_colour_at(sources.ramp, random.unit());
      } else if (b.color_variability_type == 3 && sources.set_entries && sources.set_count > 0) {
        // The clamp keeps a draw of 1.0 on the last entry.
        const auto i = std::clamp(static_cast<int32_t>(random.unit() * sources.set_count), 0, sources.set_count - 1);
        uint32_t word = 0;
        // Copied bytewise because the entries are plain bytes with no promised alignment; entry 2
        // is read at byte 60.
        std::memcpy(&word, sources.set_entries + static_cast<size_t>(i) * 28 + 4, sizeof word);
        out = word & 0x00FFFFFFu;
      }
      if (offsets_set(b)) out = hsv_offsets(out, b, random);
      break;
    }
    default: out = hsv_offsets(out, b, random); break;
  }
  // A draw that lands on the same colour returns false, though the generator has moved on.
  const bool changed = out != (*colour & 0x00FFFFFFu);
  *colour = (*colour & 0xFF000000u) | out;
  return changed;
}

}  // namespace dabworks
