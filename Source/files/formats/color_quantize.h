// Colour quantisation for the indexed exports: a histogram of 5 bits per channel over the
// pixels given, median cut of it into a palette, and the colour-to-index lookup of r bits per
// channel that maps a pixel to its nearest palette entry.
#pragma once

#include <cstdint>
#include <vector>

struct ColorHistogram {
  int32_t bits = 5;
  std::vector<uint32_t> counts;  // one per cell of the cube
};
void color_histogram_begin(ColorHistogram& histogram, int32_t bits);
// Adds the count pixels 0x..RRGGBB.
void color_histogram_add(ColorHistogram& histogram, const uint32_t* pixels, int32_t count);

// Up to `colours` colours (0xRRGGBB) that divide the histogram's pixels by median cut; fewer
// when it holds fewer distinct cells.
std::vector<uint32_t> median_cut_palette(const ColorHistogram& histogram, int32_t colours);

// The index of the nearest palette colour for every cell of an r-bit cube: the cell of a colour
// is ((red >> (8 - r)) << 2r) | ((green >> (8 - r)) << r) | (blue >> (8 - r)).
std::vector<uint8_t> build_inverse_color_table(const std::vector<uint32_t>& palette, int32_t bits);
inline uint32_t inverse_table_cell(uint32_t pixel, int32_t bits) {
  const uint32_t shift = 8 - static_cast<uint32_t>(bits);
  return ((pixel >> 16 & 0xFF) >> shift) << (2 * bits) | ((pixel >> 8 & 0xFF) >> shift) << bits |
         (pixel & 0xFF) >> shift;
}
