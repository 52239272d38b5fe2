/*
 * Shifts the three colour channels of each covered pixel by one shared amount, made from grain,
 * coverage and two fields of a single random number.
 */
#include "plugins/brushes/relief_add_grain.h"

#include <algorithm>

#include "app/values/random_numbers.h"
#include "plugins/brushes/brush_pixels.h"

namespace ReliefBrush {

namespace {

// Floor division by a power of two of a possibly negative value.
int64_t floor_shift(int64_t value, int shift) { return value >> shift; }

}  // namespace

void add_grain_pixel_proc(PixelRun* run, DabState* state) {
  const uint16_t mode = run->flags & kPixelRunModeBits;
  if (mode < kMaskModeNone || mode > kMaskModeInverted) return;
  const int64_t amount = state->amount;
  for (int32_t i = 0; i < run->count; ++i) {
    const int64_t c = run->coverage[i];
    if (!c) continue;
    advance_random_seed();
    const uint32_t r = static_cast<uint32_t>(g_random_state);
    // The two fields share no bits, so one step of the generator serves both.
    const int64_t dither = (r >> 12) & 0xFFFF, noise = r & 511;
    const int64_t g = run->grain ? run->grain[i] : 128;
    // Grain 192 at coverage 255 with noise 256 gives t = 63; amount 32768 and a middle dither then
    // give d = 31. Shifting rounds negative values down, where division would pull them toward
    // zero.
    const int64_t t = floor_shift(noise + (g - 128) * c - 256, 8);
    const int64_t d = floor_shift(dither + t * amount - 32768, 16);
    const int64_t m = mask_value(run, i);
    int64_t change = d;
    if (mode == kMaskModeMask) change = floor_shift(m * d, 8);
    if (mode == kMaskModeInverted) change = floor_shift((255 - m) * d, 8);
    uint32_t& p = run->pixels[i];
    uint32_t out = p & 0xFF000000u;
    for (int k = 0; k < 3; ++k)
      out |= static_cast<uint32_t>(std::clamp<int64_t>(channel(p, k) + change, 0, 255)) << (16 - 8 * k);
    p = out;
  }
}

}  // namespace ReliefBrush
