/*
 * Two dab procedures work the same way: new pixels are worked out in a dab buffer, and a last walk
 * over the dab lays them on the picture run by run. Scratch Remover needs two walks, one that
 * reads, samples and mixes into the buffer and one that writes it back, so that its samples come
 * from the picture as it was before the dab. Confusion first filters the whole clipped rectangle
 * from three rolling rows and walks once. The row context carries the buffers, target and brush
 * state from callback to callback.
 */
#include "plugins/brushes/trans_layer_filters.h"

#include <cstdlib>

#include "app/values/random_numbers.h"
#include "plugin/brush_plugin_suite.h"
#include "plugins/brushes/displacement_rows.h"
#include "plugins/brushes/filter_rows.h"
#include "plugins/brushes/dab_opening.h"
#include "plugins/brushes/translayer_brush.h"
#include "plugins/suites/picture_suite.h"
#include "tbx_fixed.h"

namespace {

// Byte 3 counts transparency, so 0xFF there is a fully transparent pixel; with zero colour bytes
// it would pull a mix towards black, which is why it is swapped for transparent white.
constexpr uint32_t kTransparentPixel = 0xFF000000;
constexpr uint32_t kTransparentWhite = 0xFFFFFFFF;

}  // namespace

void scratch_remover_run(const PictureSuite& suite, ::picture* p, const DabState* state, const uint8_t* coverage,
                         int16_t count, int16_t first_column, Fixed row_y, Fixed dx, Fixed dy, const uint32_t* mask,
                         uint32_t* pixels) {
  const int32_t mode = state->mask_mode;
  const uint32_t strength = state->strength;
  const bool transparent = state->transparency != 0;
  for (int32_t i = 0; i < count; ++i) {
    if (coverage[i] == 0) continue;
    int32_t weight = 0;
    if (!displacement_weight(mode, strength, coverage[i], mask[i] >> 24, true, weight)) continue;
    // Samples are taken from the pixel centre: column 10 gives 10 * 65536 + 32768 = 688128, which
    // is 10.5 in 16.16.
    const Fixed x = (first_column + i) * 65536 + 32768;
    const Fixed r = random16();
    // One random factor scales both offsets, and (-dy, dx) is at right angles to (dx, dy), so the
    // two samples lie mirrored on either side of the pixel across the stroke.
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

// The weights add up to 100, so the result runs from 0 to 25500. With over_white the colour is
// first laid over white by its transparency; multiplying by 257 and dividing by 65536 stands for a
// rounded division by 255. A black channel at transparency 128 gives 255 - 127 = 128.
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
    // Modes other than 1 to 3 use the strength as it is. The products must fit in 16 bits because
    // the mix below drops what lies above: strength 256 at mask byte 255 gives 65280, mixed as
    // 32640.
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
    // Starting at the centre with a deviation of 0 makes a flat window pick its own centre, and
    // the strict comparison lets the first of equals in reading order win. With eight luminances
    // of 0 and one of 900 the mean is 905 / 9 = 100, so the odd one wins by 800 to 100.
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
  const auto strength = state->strength;
  const auto mode = state->mask_mode;
  const bool transparent = state->transparency != 0;
  const bool layer_mask = state->canvas_mask != 0;
  filter_rect_rows(suite.kmwGetPlaneRow, p, clipped, height, width, rows, dab_buffer,
                   [&](int32_t y, const uint32_t* above, const uint32_t* centre, const uint32_t* below, uint32_t* out) {
                     // Picture rows begin one column left of the output, so element j + 1 belongs
                     // to output j; without a layer mask the centre pixel's own byte 3 acts as the
                     // mask.
                     const uint32_t* mask = centre + 1;
                     if (layer_mask) {
                       suite.kmwGetPlaneRow(p, kPictureSuiteDocument, static_cast<int16_t>(y), clipped.left,
                                            static_cast<int16_t>(stride), one_row);
                       mask = one_row;
                     }
                     confusion_filter_row(above, centre, below, mask, stride, strength, mode, transparent, out);
                   });
}

namespace TransLayerBrush {

namespace {

// Scratch Remover's displacement vector is the brush size along the stroke in every mask mode.
constexpr Fixed kScratchFullWeight = 65280;

TransLayerRowContext& context_of(void* context) { return *static_cast<TransLayerRowContext*>(context); }

}  // namespace

void* start_scratch_row(int16_t row, void* context) {
  TransLayerRowContext& c = context_of(context);
  return start_displacement_row(*frame().picture_suite, c, row, c.mask_buffer);
}

void scratch_remover_row(const uint8_t* coverage, int16_t count, int16_t column, int32_t, void* context) {
  TransLayerRowContext& c = context_of(context);
  const PictureSuite& pictures = *frame().picture_suite;
  const int32_t at = column - c.head.area.left;
  const auto first_column = static_cast<int16_t>(column + c.head.offset_h);
  uint32_t* p = c.dab_row + at;
  // The picture's run is read into the dab row and then changed in place, so uncovered pixels go
  // back with the values they came with.
  pictures.kmwGetPlaneRow(c.target, kPictureSuiteColour, c.head.row, first_column, count, p);
  scratch_remover_run(pictures, c.target, c.state, coverage, count, first_column, c.row_y, c.dx, c.dy,
                      c.mask_row + at, p);
}

void* start_plain_dab_row(int16_t row, void* context) {
  TransLayerRowContext& c = context_of(context);
  return start_displacement_row(*frame().picture_suite, c, row, nullptr);
}

void write_back_dab_row(const uint8_t*, int16_t count, int16_t column, int32_t, void* context) {
  write_back_dab_run(*frame().picture_suite, context_of(context), count, column);
}

void scratch_remover_dab(void* a1, void* a2, int32_t*, picture* target, DabState* state) {
  const AIBrushSuite& brush = *frame().brush_suite;
  const PictureSuite& pictures = *frame().picture_suite;
  TransLayerRowContext c{};
  c.target = target;
  c.state = state;
  int32_t direction = 0;
  OpenedDab dab;
  if (!open_displacement_dab(brush, pictures, a1, a2, target, *state, direction, dab)) return;
  c.dab_buffer = dab.dab_buffer;
  c.row_buffer = dab.run_buffer;
  c.mask_buffer = dab.run_buffer + dab.run_offset;
  stroke_displacement(direction, brush.kmwGetBrushSize(), 0, false, kScratchFullWeight, c.dx, c.dy);
  const ShortRect bounds{0, 0, dab.height, dab.width};
  // The context is shared by both walks, and they must stay in this order: writing back during the
  // first would feed painted pixels into later samples.
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_scratch_row, scratch_remover_row);
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_plain_dab_row, write_back_dab_row);
}

void confusion_dab(void* a1, void* a2, int32_t*, picture* target, DabState* state) {
  const AIBrushSuite& brush = *frame().brush_suite;
  const PictureSuite& pictures = *frame().picture_suite;
  const TransLayerGlobals& g = *translayer_globals();
  TransLayerRowContext c{};
  c.target = target;
  c.state = state;
  OpenedDab dab;
  // A dab wider than the three row buffers take is left unpainted rather than overrun them.
  if (!open_filter_dab(brush, pictures, a1, a2, target, *state, kConfusionRowPixels, dab)) return;
  c.dab_buffer = dab.dab_buffer;
  c.row_buffer = dab.run_buffer;
  uint32_t* const rows[3] = {g.row_above, g.row_centre, g.row_below};
  fill_confusion_buffer(pictures, target, state, dab.rect, dab.height, dab.width, rows, dab.run_buffer,
                        dab.dab_buffer);
  const ShortRect bounds{0, 0, dab.height, dab.width};
  brush.kmwWalkDabRows(a1, a2, &bounds, &c, setup_dab_rows, start_plain_dab_row, write_back_dab_row);
}

}  // namespace TransLayerBrush
