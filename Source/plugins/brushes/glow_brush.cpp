/*
 * Runs three brushes through one shared BrushPluginFrame, whose variant table gives each its own
 * lock function. Locking Glow or Overlay installs a pixel procedure, which changes a run of pixels
 * in place; locking Graphic Print allocates buffers and installs a dab procedure instead. The
 * frame's globals hold those buffers, and a static ToneTables keeps a second copy of the three
 * tone table pointers. The pixel procedures take their settings from the DabState passed with each
 * run.
 */
#include "plugins/brushes/glow_brush.h"

#include <algorithm>

#include "plugins/brushes/brush_pixels.h"
#include "plugins/brushes/graphic_print.h"

namespace GlowBrush {

namespace {

int32_t entry_proc(const char* selector, void* message) { return glow_brush_main(selector, message); }

int32_t lock_glow(BrushPluginFrame& f) { return f.install_pixel_proc(glow_pixel_proc, kPixelProcPlain); }
int32_t lock_overlay(BrushPluginFrame& f) { return f.install_pixel_proc(overlay_pixel_proc, kPixelProcPlain); }

// Glow and Overlay allocate nothing when locked, so they have no function to free buffers.
const BrushVariant kVariants[] = {
    {kGlowVariant, "Plugins|Glow_Brush", "KMW BNX Glow Brush", lock_glow, nullptr},
    {kGraphicPrintVariant, "Plugins|Graphic_Print_Brush", "KMW TWQ Graphic Print Brush", lock_graphic_print,
     free_graphic_print_buffers},
    {kOverlayVariant, "Plugins|Overlay_Brush", "KMW BNX Overlay Brush", lock_overlay, nullptr},
};

// Copies the pointers from the static record into the globals; restore_globals goes the other way.
// The tables' contents are not copied, so both records refer to the same blocks.
void fill_globals(BrushPluginFrame& f) {
  auto* g = static_cast<GlowGlobals*>(f.globals);
  g->tone_curve_red = tone_tables().red;
  g->tone_curve_green = tone_tables().green;
  g->tone_curve_blue = tone_tables().blue;
}

void restore_globals(BrushPluginFrame& f) {
  const auto* g = static_cast<const GlowGlobals*>(f.globals);
  tone_tables() = ToneTables{g->tone_curve_red, g->tone_curve_green, g->tone_curve_blue};
}

const BrushPluginTraits kTraits{true, sizeof(GlowGlobals), kVariants, std::size(kVariants), fill_globals,
                                restore_globals, false};

// The glow colour of one pixel: each channel less its threshold (floored at 0) plus the paint,
// with half of the other channels' overflow, rounded up, added and the result clamped.
uint32_t glow_colour(int32_t r, int32_t g, int32_t b, const int32_t colour[3], const int32_t threshold[3]) {
  const int32_t x1[3] = {std::max(0, r - threshold[0]) + colour[0], std::max(0, g - threshold[1]) + colour[1],
                         std::max(0, b - threshold[2]) + colour[2]};
  int32_t over[3];
  // A sum of 255 still fits and spills nothing; 256 spills 1.
  for (int k = 0; k < 3; ++k) over[k] = x1[k] >= 256 ? x1[k] - 255 : 0;
  // Pixel (200, 100, 50) with paint (100, 0, 0) and no thresholds sums to (300, 100, 50). Red is
  // 45 over, so green and blue each gain 23, and the clamp leaves (255, 123, 73).
  const int32_t x2[3] = {x1[0] + ((over[1] + over[2] + 1) >> 1), x1[1] + ((over[0] + over[2] + 1) >> 1),
                         x1[2] + ((over[0] + over[1] + 1) >> 1)};
  return pack_rgb(std::clamp(x2[0], 0, 255), std::clamp(x2[1], 0, 255), std::clamp(x2[2], 0, 255));
}

struct GlowSetup {
  int32_t colour[3];
  int32_t threshold[3];
};

// Spreads the thresholds over the channels in proportion to what the paint lacks there, so that
// together they come to about the paint's sum times amount / 65536. Paint (255, 0, 0) at amount
// 32768 has sum 255 and rest 510, so k is 0.25 and the thresholds are 0, 63 and 63.
GlowSetup glow_setup(const DabState& s) {
  GlowSetup g{{channel(s.colour, 0), channel(s.colour, 1), channel(s.colour, 2)}, {0, 0, 0}};
  const int32_t sum = g.colour[0] + g.colour[1] + g.colour[2];
  const int32_t rest = 765 - sum;
  // White paint leaves no rest to divide by; its thresholds are 0.
  const double k = rest == 0 ? 0.0 : sum * (static_cast<uint32_t>(s.amount) / 65536.0) / rest;
  for (int c = 0; c < 3; ++c) g.threshold[c] = static_cast<int32_t>((255 - g.colour[c]) * k);
  return g;
}

}  // namespace

Plugin::Plugin() : AI_Integrated_Plugin(entry_proc) {}
Plugin::~Plugin() = default;

// The frame is built on the first call, so it exists whenever it is asked for, even during the
// start-up of other static objects.
BrushPluginFrame& frame() {
  static BrushPluginFrame f(kTraits);
  return f;
}

GlowGlobals* glow_globals() { return static_cast<GlowGlobals*>(frame().globals); }

ToneTables& tone_tables() {
  static ToneTables t;
  return t;
}

int32_t glow_brush_main(const char* selector, void* message) { return frame().entry(selector, message); }
int32_t register_glow_brushes(PluginMessage* message) { return frame().register_variants(message); }
int32_t lock_glow_brush(PluginMessage* message) { return frame().lock(message); }
int32_t unlock_glow_brush(PluginMessage* message) { return frame().unlock(message); }

int32_t allocate_graphic_print_buffers(BrushPluginFrame& f) {
  auto* g = static_cast<GlowGlobals*>(f.globals);
  g->row_capacity = kGraphicPrintRowPixels;
  struct Block {
    void** at;
    int32_t size;
  };
  // Each entry holds the address of a pointer inside the globals, so an allocation stores its
  // block straight into its field.
  const Block blocks[] = {{reinterpret_cast<void**>(&g->row_above), kGraphicPrintRowBytes},
                          {reinterpret_cast<void**>(&g->row_centre), kGraphicPrintRowBytes},
                          {reinterpret_cast<void**>(&g->row_below), kGraphicPrintRowBytes},
                          {reinterpret_cast<void**>(&g->tone_curve_red), kToneCurveBytes},
                          {reinterpret_cast<void**>(&g->tone_curve_green), kToneCurveBytes},
                          {reinterpret_cast<void**>(&g->tone_curve_blue), kToneCurveBytes}};
  for (const Block& b : blocks)
    if (const int32_t r = f.allocate(b.size, b.at)) return r;
  // Reached only when all six allocations succeeded; after a failure the static record keeps its
  // earlier pointers.
  tone_tables() = ToneTables{g->tone_curve_red, g->tone_curve_green, g->tone_curve_blue};
  return 0;
}

// Stops at the first block that fails to free and returns that error, leaving the blocks after it
// untouched.
int32_t free_graphic_print_buffers(BrushPluginFrame& f) {
  auto* g = static_cast<GlowGlobals*>(f.globals);
  for (void* block : {static_cast<void*>(g->row_above), static_cast<void*>(g->row_centre),
                      static_cast<void*>(g->row_below), static_cast<void*>(g->tone_curve_red),
                      static_cast<void*>(g->tone_curve_green), static_cast<void*>(g->tone_curve_blue)})
    if (const int32_t r = f.free(block)) return r;
  return 0;
}

void glow_pixel_proc(PixelRun* run, DabState* state) {
  // The transparent procedure takes over before the mode is checked, and it treats any mode other
  // than the two masked ones as unmasked.
  if (state->transparency) {
    glow_pixel_proc_transparent(run, state);
    return;
  }
  const uint16_t mode = run->flags & kPixelRunModeBits;
  if (mode < kMaskModeNone || mode > kMaskModeInverted) return;
  const GlowSetup g = glow_setup(*state);
  for (int32_t i = 0; i < run->count; ++i) {
    const uint32_t c = run->coverage[i];
    if (!c) continue;
    const int32_t w = static_cast<int16_t>(family_weight(mode, c, mask_value(run, i), *state));
    uint32_t& p = run->pixels[i];
    const uint32_t target = glow_colour(channel(p, 0), channel(p, 1), channel(p, 2), g.colour, g.threshold);
    p = (p & 0xFF000000u) | blend15(p, target, w);
  }
}

void glow_pixel_proc_transparent(PixelRun* run, DabState* state) {
  const uint16_t mode = run->flags & kPixelRunModeBits;
  const GlowSetup g = glow_setup(*state);
  const uint32_t amount = static_cast<uint32_t>(state->amount);
  for (int32_t i = 0; i < run->count; ++i) {
    const uint32_t c = run->coverage[i];
    uint32_t& p = run->pixels[i];
    // Byte 3 holds transparency here, so a is the pixel's opacity: 0 is empty and 255 is solid.
    const uint32_t t = p >> 24, a = 255 - t;
    int32_t pre[3];
    // Scales the channel by its opacity, with 16512 / 2^22 standing in for a division by about
    // 254. Channel 200 at opacity 128 gives 100. The largest product, 255 * 255 * 16512, still
    // fits 32 bits.
    for (int k = 0; k < 3; ++k) pre[k] = static_cast<int32_t>((static_cast<uint32_t>(channel(p, k)) * a * 16512) >> 22);
    const uint32_t glow = glow_colour(pre[0], pre[1], pre[2], g.colour, g.threshold);
    const uint32_t m = mask_value(run, i);
    uint32_t v;
    if (mode == kMaskModeMask)
      v = (uint32_t{state->masked_opacity} * c * m + 512) >> 17;
    else if (mode == kMaskModeInverted)
      v = (uint32_t{state->masked_opacity} * c * (255 - m) + 512) >> 17;
    else
      v = (amount * c) >> 16;
    // Zero coverage ends up here in every mode, so the loop needs no separate test for it.
    if (v == 0) continue;
    // Full strength replaces the pixel, and an empty pixel has no colour to mix with. In the
    // second case v becomes the new opacity: v = 100 stores transparency 155.
    if (v >= 255 || a == 0) {
      p = glow | ((255 - std::min<uint32_t>(v, 255)) << 24);
      continue;
    }
    uint32_t f, n;
    if (a == 255) {
      f = v * 257;
      n = 255;
    } else {
      // n is the opacity of the paint laid over the pixel, and f the paint's share of it in 16.16.
      // For v = 100 and a = 128, n is 77 + 100 = 177 and f is 37025, about 0.565. Since v is at
      // least 1 here, n is never zero.
      n = (((255 - v) * a * 257) >> 16) + v;
      f = (v * 65536) / n;
    }
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
      const int32_t x = channel(p, k), x2 = channel(glow, k);
      out |= static_cast<uint32_t>(std::clamp(x + (((x2 - x) * static_cast<int32_t>(f)) >> 16), 0, 255)) << (16 - 8 * k);
    }
    p = out | ((255 - n) << 24);
  }
}

void overlay_pixel_proc(PixelRun* run, DabState* state) {
  const uint16_t mode = run->flags & kPixelRunModeBits;
  if (mode < kMaskModeNone || mode > kMaskModeInverted) return;
  const uint32_t amount = static_cast<uint32_t>(state->amount);
  for (int32_t i = 0; i < run->count; ++i) {
    const uint32_t c = run->coverage[i];
    if (!c) continue;
    const uint32_t m = mask_value(run, i);
    uint32_t f32;
    // Each branch brings the weight to a scale where 32768 is one: amount 65536 at coverage 255
    // gives 32640.
    if (mode == kMaskModeNone)
      f32 = (amount * c) >> 9;
    else if (mode == kMaskModeMask)
      f32 = (uint32_t{state->masked_opacity} * m * c + 256) >> 10;
    else
      f32 = (uint32_t{state->masked_opacity} * (255 - m) * c + 256) >> 10;
    const int32_t f = static_cast<int16_t>(f32);
    uint32_t& p = run->pixels[i];
    uint32_t out = p & 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
      const int32_t x = channel(p, k);
      // Dark channels get darker and light ones lighter: 64 becomes 32 and 192 becomes 224, while
      // 0, 128 and 255 stay.
      const int32_t v = x < 128 ? (2 * x * x) / 255 : 255 - ((255 - x) * (511 - 2 * x)) / 255;
      const int32_t moved = x + static_cast<int16_t>(((v - x) * f) >> 15);
      out |= static_cast<uint32_t>(moved & 0xFF) << (16 - 8 * k);
    }
    p = out;
  }
}

}  // namespace GlowBrush

namespace {
// Constructing this static object hands entry_proc to the plug-in base class.
GlowBrush::Plugin glow_brush_plugin;
}
