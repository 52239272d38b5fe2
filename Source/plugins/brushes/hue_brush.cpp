/*
 * Recolours runs of pixels in place by way of 8-bit hue, saturation and value. Selectors enter
 * through hue_brush_main and go on to one shared frame, built from kTraits and kVariants, where
 * each variant's row installs one pixel procedure. A pixel procedure derives its target or offset
 * from the DabState once per run, then hands each_pixel a small lambda that moves one or two
 * components. The procedures keep nothing between runs; all they need comes in with the run and
 * the dab state.
 */
#include "plugins/brushes/hue_brush.h"

#include <algorithm>
#include <string_view>

#include "plugins/brushes/brush_pixels.h"

namespace HueBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return hue_brush_main(selector, message); }

// Taking the procedure as a template argument gives every table row a plain function pointer that
// needs nothing but the frame.
template <BrushPixelProc proc>
int32_t install(BrushPluginFrame& f) {
  return f.install_pixel_proc(proc, kPixelProcPlain);
}

const BrushVariant kVariants[] = {
    {kHueVariant, "Plugins|Hue_Brush", "KMW BNX Hue Brush", install<hue_pixel_proc>, nullptr},
    {kHueAddVariant, "Plugins|Hue_Add_Brush", "KMW BNX Hue Add Brush", install<hue_add_pixel_proc>, nullptr},
    {kHueSatVariant, "Plugins|Hue_Sat_Brush", "KMW BNX Hue Sat Brush", install<hue_sat_pixel_proc>, nullptr},
    {kSatAddVariant, "Plugins|Sat_Add_Brush", "KMW BNX Sat Add Brush", install<sat_add_pixel_proc>, nullptr},
    {kValAddVariant, "Plugins|Val_Add_Brush", "KMW BNX Val Add Brush", install<val_add_pixel_proc>, nullptr},
    {kValAddSatSubVariant, "Plugins|Val_Add_Sat_Sub_Brush", "KMW BNX Val Add Sat Sub Brush",
     install<val_add_sat_sub_pixel_proc>, nullptr},
};

const BrushPluginTraits kTraits{false, sizeof(HueGlobals), kVariants, std::size(kVariants), nullptr, nullptr, true};

// The 16-bit weight (65536 whole) of a covered pixel, 0 for a mode that paints nothing.
uint32_t hue_weight(uint16_t mode, uint32_t c, uint32_t m, uint32_t amount) {
  // With amount 65536 and coverage 255 the unmasked weight is 65280, and 65025 through a full
  // mask, so even full cover stays just short of 65536. The masked products fit 32 bits while
  // amount is at most 66051.
  switch (mode) {
    case kMaskModeNone: return (c * amount) >> 8;
    case kMaskModeMask: return (m * amount * c) >> 16;
    case kMaskModeInverted: return ((255 - m) * c * amount) >> 16;
    default: return 0;
  }
}

// The shift rounds down, so the two directions differ by one step: at weight 65280, 100 toward 200
// gives 199, but 200 toward 100 gives 100. The final mask wraps rather than clamps, so targets
// must already lie in 0 ... 255.
int32_t toward(int32_t x, int32_t target, uint32_t w) {
  return (x + static_cast<int32_t>((static_cast<int64_t>(target - x) * w) >> 16)) & 0xFF;
}

// Goes the short way round the circle by bringing the difference into -127 ... 128. From 250
// toward 5 the difference -245 becomes 11, and half weight gives 255 instead of a sweep back
// through green and blue.
int32_t hue_toward(int32_t h, int32_t target, uint32_t w) {
  int32_t delta = target - h;
  if (delta < -127) delta += 256;
  if (delta > 128) delta -= 256;
  return (h + static_cast<int32_t>((static_cast<int64_t>(delta) * w) >> 16)) & 0xFF;
}

// An offset from a field's high byte: 128 means none.
int32_t offset_of(uint16_t field) { return static_cast<int32_t>(field >> 8) - 128; }

// The common loop: adjust gets the pixel's triple and the weight and changes the triple.
template <typename Adjust>
void each_pixel(PixelRun* run, const DabState* state, Adjust adjust) {
  const uint16_t mode = run->flags & kPixelRunModeBits;
  if (mode < kMaskModeNone || mode > kMaskModeInverted) return;
  const uint32_t amount = static_cast<uint32_t>(state->amount);
  for (int32_t i = 0; i < run->count; ++i) {
    const uint32_t c = run->coverage[i];
    // Uncovered pixels skip the conversion, whose rounding could alter them even with no
    // adjustment.
    if (!c) continue;
    const uint32_t w = hue_weight(mode, c, mask_value(run, i), amount);
    uint32_t& p = run->pixels[i];
    HsvBytes hsv = rgb_to_hsv_bytes(static_cast<uint8_t>(channel(p, 0)), static_cast<uint8_t>(channel(p, 1)),
                                    static_cast<uint8_t>(channel(p, 2)));
    adjust(hsv, w);
    const RgbBytes rgb = hsv_bytes_to_rgb(hsv.h, hsv.s, hsv.v);
    // The top byte is carried over, since the triple holds colour alone.
    p = (p & 0xFF000000u) | pack_rgb(rgb.r, rgb.g, rgb.b);
  }
}

HsvBytes colour_hsv(const DabState* s) {
  return rgb_to_hsv_bytes(static_cast<uint8_t>(channel(s->colour, 0)), static_cast<uint8_t>(channel(s->colour, 1)),
                          static_cast<uint8_t>(channel(s->colour, 2)));
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

BrushPluginFrame& frame() {
  static BrushPluginFrame f(kTraits);
  return f;
}

// A null selector must miss the comparison, because a string_view cannot be built from null; it
// goes on to the frame.
int32_t hue_brush_main(const char* selector, void* message) {
  // The hue variants hold nothing to free.
  if (selector && std::string_view(selector) == kUnlockSelector) return 0;
  return frame().entry(selector, message);
}
int32_t register_hue_brushes(PluginMessage* message) { return frame().register_variants(message); }
int32_t lock_hue_brush(PluginMessage* message) { return frame().lock(message); }

HsvBytes rgb_to_hsv_bytes(uint8_t r, uint8_t g, uint8_t b) {
  const int32_t v = std::max({r, g, b}), l = std::min({r, g, b});
  HsvBytes out;
  out.v = static_cast<uint8_t>(v);
  if (v == 0) return out;
  const int32_t d = v - l;
  const int32_t s = d * 255 / v;
  out.s = static_cast<uint8_t>(s);
  // Any difference between the channels gives a saturation of at least 1, so this return catches
  // exactly the greys and keeps d from being a zero divisor below. Their hue stays 0.
  if (s == 0) return out;
  int32_t h;
  if (r == v)
    h = (g - b) * 255 / d;
  else if (g == v)
    h = (b - r) * 255 / d + 510;
  else
    h = (r - g) * 255 / d + 1020;
  // The fine circle has 1530 steps, 255 to a sector. Red as the largest channel with blue above
  // green gives a negative hue, which wraps to the top end.
  if (h < 0) h += 1530;
  if (h > 1529) h -= 1530;
  // Rounds to a byte: (255, 128, 0) has fine hue 128 and is stored as 21. The largest fine hue,
  // 1529, gives 255 and still fits.
  out.h = static_cast<uint8_t>((h + 3) / 6);
  return out;
}

RgbBytes hsv_bytes_to_rgb(uint8_t hb, uint8_t sb, uint8_t vb) {
  const int32_t s = sb, v = vb;
  if (s == 0) return RgbBytes{vb, vb, vb};
  int32_t h = 6 * hb;
  // Byte 255 expands to 1530, one whole turn, and so comes out as the same red as byte 0.
  if (h > 1529) h -= 1530;
  // k is the sector and f the place within it. Hue 21 expands to 126, sector 0, so at full
  // saturation and value green comes back as 126 where it may have been 128: the trip is not
  // exact.
  const int32_t f = h % 255, k = h / 255;
  const auto b = [](int32_t x) { return static_cast<uint8_t>(x); };
  const int32_t p = (255 * v - s * v) / 255;
  const int32_t q = (255 * v - ((s * f) / 255) * v) / 255;
  const int32_t t = (255 * v - (((255 - f) * s) / 255) * v) / 255;
  switch (k) {
    case 0: return RgbBytes{b(v), b(t), b(p)};
    case 1: return RgbBytes{b(q), b(v), b(p)};
    case 2: return RgbBytes{b(p), b(v), b(t)};
    case 3: return RgbBytes{b(p), b(q), b(v)};
    case 4: return RgbBytes{b(t), b(p), b(v)};
    default: return RgbBytes{b(v), b(p), b(q)};
  }
}

// Greys stay grey, as saturation is untouched. A grey brush colour has hue 0 and therefore draws
// pixels toward red.
void hue_pixel_proc(PixelRun* run, DabState* state) {
  const int32_t hc = colour_hsv(state).h;
  each_pixel(run, state, [hc](HsvBytes& x, uint32_t w) { x.h = static_cast<uint8_t>(hue_toward(x.h, hc, w)); });
}

void hue_add_pixel_proc(PixelRun* run, DabState* state) {
  // The high byte gives -128 ... 127, so the turn is -32 ... 31 steps, well inside the half circle
  // where hue_toward keeps the sign.
  const int32_t dh = offset_of(state->offset) / 4;
  each_pixel(run, state, [dh](HsvBytes& x, uint32_t w) {
    x.h = static_cast<uint8_t>(hue_toward(x.h, (x.h + dh) & 0xFF, w));
  });
}

void hue_sat_pixel_proc(PixelRun* run, DabState* state) {
  const HsvBytes c = colour_hsv(state);
  each_pixel(run, state, [c](HsvBytes& x, uint32_t w) {
    x.h = static_cast<uint8_t>(hue_toward(x.h, c.h, w));
    x.s = static_cast<uint8_t>(toward(x.s, c.s, w));
  });
}

void sat_add_pixel_proc(PixelRun* run, DabState* state) {
  // This variant reads saturation_offset, not offset. The step is -16 ... 15, and the clamp below
  // stops 250 + 15 from wrapping to a low saturation.
  const int32_t ds = offset_of(state->saturation_offset) / 8;
  each_pixel(run, state, [ds](HsvBytes& x, uint32_t w) {
    x.s = static_cast<uint8_t>(toward(x.s, std::clamp(x.s + ds, 0, 255), w));
  });
}

void val_add_pixel_proc(PixelRun* run, DabState* state) {
  const int32_t dv = offset_of(state->offset) / 8;
  each_pixel(run, state, [dv](HsvBytes& x, uint32_t w) {
    x.v = static_cast<uint8_t>(toward(x.v, std::clamp(x.v + dv, 0, 255), w));
  });
}

void val_add_sat_sub_pixel_proc(PixelRun* run, DabState* state) {
  const int32_t ds = offset_of(state->offset) / 8;
  each_pixel(run, state, [ds](HsvBytes& x, uint32_t w) {
    // Value moves by half the saturation step in the opposite direction: a high byte of 255 gives
    // ds 15, so saturation aims 15 lower and value 7 higher.
    const int32_t s_target = std::clamp(x.s - ds, 0, 255), v_target = std::clamp(x.v + (ds >> 1), 0, 255);
    x.s = static_cast<uint8_t>(toward(x.s, s_target, w));
    x.v = static_cast<uint8_t>(toward(x.v, v_target, w));
  });
}

}  // namespace HueBrush

namespace {
HueBrush::Plugin hue_brush_plugin;
}
