/*
 * Shades a row of colours in place, one pixel at a time. Both entry points run light_values, which
 * takes a weight from the depth's top byte, has the map make a normal from the neighbouring depths
 * and shade the colour with it, then blends the result in by that weight. The depth rows are only
 * read.
 */
#include "impasto_lighting.h"

#include <algorithm>

namespace {

// The lit colour mixed in by the weight, per channel a + ((b − a) × w × 257 / 2 + 0x3FFF) / 32768,
// the rounding the program's own colour mixes use, so row and column lighting agree.
uint32_t mix_by_weight(uint32_t a, uint32_t b, uint32_t weight) {
  // Weight 128 gives 16448, about half of 32768, so 0 mixed with 255 yields 128.
  const auto w = static_cast<int32_t>((weight * 257) >> 1);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto x = static_cast<int32_t>((a >> shift) & 0xFF), y = static_cast<int32_t>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(x + (((y - x) * w + 0x3FFF) >> 15)) << shift;
  }
  return out;
}

void light_values(CEmap* map, uint32_t* colours, const uint32_t* current, const uint32_t* previous, int16_t count,
                  bool by_opacity) {
  if (!map || !colours || !current || !previous) return;
  for (int16_t i = 0; i < count; ++i) {
    uint32_t weight = current[i] >> 24;
    // The lower of lighting weight and opacity wins; they are not multiplied.
    if (by_opacity) weight = std::min(weight, 255u - (colours[i] >> 24));
    if (weight == 0) continue;
    uint32_t normal = 0, shaded = 0;
    map->compute_normals(current + i, previous + i, &normal, current + i - 1, 1);
    map->render_shaded(colours + i, &normal, &shaded, 1);
    const uint32_t lit = weight == 255 ? shaded : mix_by_weight(colours[i], shaded, weight);
    // Shaded and mixed colours both come back with a zero top byte, so the pixel's own is put
    // back.
    colours[i] = (lit & 0x00FFFFFF) | (colours[i] & 0xFF000000);
  }
}

}  // namespace

void apply_impasto(CEmap* map, uint32_t* colours, const uint32_t* current, const uint32_t* previous,
                   int16_t count) {
  light_values(map, colours, current, previous, count, false);
}

void apply_impasto_alpha(CEmap* map, uint32_t* colours, const uint32_t* current, const uint32_t* previous,
                         int16_t count, uint8_t is_canvas) {
  light_values(map, colours, current, previous, count, is_canvas == 0);
}
