#include "color/printable_colours.h"

#include "color/separation_tables.h"

uint8_t printable_colors_only_switch = 0;

namespace {

// The last colour made printable and its answer: strokes ask for the same colour over and over.
struct OneEntryCache {
  bool valid = false;
  uint32_t in = 0;
  uint32_t out = 0;
};

OneEntryCache& cache() {
  static OneEntryCache c;
  return c;
}

// The colour the inks print: each of cyan, magenta and yellow takes its share of the light away,
// and black the rest of it.
uint32_t printed_colour(uint32_t inks) {
  const uint32_t c = inks >> 24 & 0xFF, m = inks >> 16 & 0xFF, y = inks >> 8 & 0xFF, k = inks & 0xFF;
  auto channel = [k](uint32_t ink) { return (255 - ink) * (255 - k) / 255; };
  return channel(c) << 16 | channel(m) << 8 | channel(y);
}

}  // namespace

void inks_to_rgb_row(const uint32_t* inks, uint32_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = printed_colour(inks[i]);
}

void clamp_to_printable_color(uint32_t* colour) {
  if (!colour || !printable_colors_only_switch || !separation_tables_loaded()) return;
  const uint32_t rgb = *colour & 0x00FFFFFFu;
  OneEntryCache& c = cache();
  if (!c.valid || c.in != rgb) {
    uint32_t inks = 0;
    separate_row_to_inks(&rgb, &inks, 1);
    c = OneEntryCache{true, rgb, printed_colour(inks)};
  }
  *colour = (*colour & 0xFF000000u) | c.out;
}
