#include "plugins/brushes/trans_layer_filters.h"

#include <cstdlib>

#include "app/values/random_numbers.h"
#include "plugins/brushes/dab_state_bytes.h"
#include "plugins/brushes/displacement_rows.h"
#include "plugins/brushes/filter_rows.h"
#include "plugins/suites/picture_suite.h"
#include "tbx_fixed.h"

namespace {

constexpr uint32_t kTransparentPixel = 0xFF000000;
constexpr uint32_t kTransparentWhite = 0xFFFFFFFF;

}  // namespace

void scratch_remover_run(const PictureSuite& suite, ::picture* p, const DabState* state, const uint8_t* coverage,
                         int16_t count, int16_t first_column, Fixed row_y, Fixed dx, Fixed dy, const uint32_t* mask,
                         uint32_t* pixels) {
  const int32_t mode = dab_state_field<int32_t>(state, kDabStateMaskMode);
  const uint32_t strength = dab_state_field<uint16_t>(state, kDabStateStrength);
  const bool transparent = dab_state_field<uint8_t>(state, kDabStateTransparency) != 0;
  for (int32_t i = 0; i < count; ++i) {
    if (coverage[i] == 0) continue;
    int32_t weight = 0;
    if (!displacement_weight(mode, strength, coverage[i], mask[i] >> 24, true, weight)) continue;
    const Fixed x = (first_column + i) * 65536 + 32768;
    const Fixed r = random16();
    const Fixed e = tbx_fixed_mul(r, dy), f = tbx_fixed_mul(r, dx);
    uint32_t a = 0, b = 0;
    suite.kmwSamplePlanePixel(p, kPictureSuiteColour, &a, x - e, row_y + f);
    suite.kmwSamplePlanePixel(p, kPictureSuiteColour, &b, x + e, row_y - f);
    uint32_t u = pixels[i];
    if (transparent && u == kTransparentPixel) u = kTransparentWhite;
    pixels[i] = mix_pixel_towards(u, average_pixels(a, b), static_cast<int32_t>(static_cast<uint32_t>(weight) % 65536 / 2),
                                  false);
  }
}

int32_t confusion_luminance(uint32_t pixel, bool over_white) {
  const uint32_t t = pixel >> 24;
  int32_t rgb[3] = {static_cast<int32_t>(pixel >> 16 & 0xFF), static_cast<int32_t>(pixel >> 8 & 0xFF),
                    static_cast<int32_t>(pixel & 0xFF)};
  if (over_white && t != 0)
    for (int32_t& c : rgb) c = 255 - static_cast<int32_t>(((255 - c) * (255 - t) * 257 + 32768) / 65536);
  return 30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2];
}

void confusion_filter_row(const uint32_t* above, const uint32_t* centre, const uint32_t* below, const uint32_t* mask,
                          int32_t width, uint16_t strength, int32_t mode, bool transparent, uint32_t* out) {
  for (int32_t j = 0; j < width; ++j) {
    const uint32_t a = mask[j] >> 24;
    uint32_t v = strength;
    if (mode == 1) v = strength * 255u;
    if (mode == 2) v = strength * a;
    if (mode == 3) v = strength * (255 - a);
    const uint32_t window[9] = {above[j],  above[j + 1],  above[j + 2],  centre[j], centre[j + 1],
                                centre[j + 2], below[j], below[j + 1], below[j + 2]};
    int32_t luminance[9];
    int32_t sum = 0;
    for (int i = 0; i < 9; ++i) sum += luminance[i] = confusion_luminance(window[i], transparent);
    const int32_t mean = (sum + 5) / 9;
    int k = 4, best = 0;
    for (int i = 0; i < 9; ++i)
      if (std::abs(luminance[i] - mean) > best) {
        k = i;
        best = std::abs(luminance[i] - mean);
      }
    uint32_t target = window[k];
    if (transparent && target == kTransparentPixel) target = kTransparentWhite;
    out[j] = mix_pixel_towards(window[4], target, static_cast<int32_t>(v % 65536 / 2), transparent);
  }
}

void fill_confusion_buffer(const PictureSuite& suite, ::picture* p, const DabState* state, const ShortRect& clipped,
                           int16_t height, int16_t width, uint32_t* const (&rows)[3], uint32_t* one_row,
                           uint32_t* dab_buffer) {
  const int32_t stride = clipped.right - clipped.left;
  const auto strength = dab_state_field<uint16_t>(state, kDabStateStrength);
  const auto mode = dab_state_field<int32_t>(state, kDabStateMaskMode);
  const bool transparent = dab_state_field<uint8_t>(state, kDabStateTransparency) != 0;
  const bool layer_mask = dab_state_field<uint8_t>(state, kDabStateLayerMask) != 0;
  filter_rect_rows(suite.kmwGetPlaneRow, p, clipped, height, width, rows, dab_buffer,
                   [&](int32_t y, const uint32_t* above, const uint32_t* centre, const uint32_t* below, uint32_t* out) {
                     const uint32_t* mask = centre + 1;
                     if (layer_mask) {
                       suite.kmwGetPlaneRow(p, kPictureSuiteDocument, static_cast<int16_t>(y), clipped.left,
                                            static_cast<int16_t>(stride), one_row);
                       mask = one_row;
                     }
                     confusion_filter_row(above, centre, below, mask, stride, strength, mode, transparent, out);
                   });
}
