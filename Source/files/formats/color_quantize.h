// Colour quantisation for the indexed exports, colour sets, the mixer and fills: a coarse colour
// histogram of an image, a median cut of it into a palette that weighs perceptual length, the
// inverse table that maps a colour cell to its nearest palette entry by one lookup, and a row
// mapper that spreads each pixel's error over its neighbours.
//
// The histogram, the cut's box pool and the error-diffusion state are one per process: one run
// at a time, on the interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "TbxColorTable.h"
#include "tbx_basics.h"

// ---- the histogram and the median cut ----

// A box of histogram cells: per axis (red, green, blue) its low and high cell index, inclusive.
struct ColorBox {
  uint8_t low[3] = {0, 0, 0};
  uint8_t high[3] = {0, 0, 0};
  int8_t axis = -1;        // the axis to split along; -1 when none can be split
  uint8_t splittable = 0;
  ColorBox* low_child = nullptr;
  ColorBox* high_child = nullptr;
  int32_t population = 0;  // counted pixels inside
  int32_t priority = 0;
};

// Counters of 2^bits cells a channel, zeroed, and a pixel total of 0; false without the memory
// (the caller then goes without a palette).
bool color_histogram_begin(int32_t bits);
// Counts the pixels (0x..RRGGBB, the top byte ignored). A full counter stays full and its pixel
// is left out of the total, so the total is always the counters' sum.
void color_histogram_add(const uint32_t* pixels, int32_t count, int32_t bits);
// Up to n colours of the histogram (of the same bits) into the table from the first index, each
// channel as its 8-bit value shifted left by 8; entries no box reached keep what they held.
void median_cut_palette(TbxColorTable& table, int32_t first, int32_t n, int32_t bits);
void color_histogram_free();
// The histogram's pixel total.
int32_t color_histogram_total();

// The steps of the cut, each on one box of the current run.
void median_cut_shrink_axis(ColorBox& box, int32_t axis);
// For each axis, the box's centre with that axis at its low end and at its high end, 16.16
// fractions of full scale: out[axis][end][channel].
void median_cut_axis_end_colors(const ColorBox& box, Fixed out[3][2][3]);
void median_cut_rate_box(ColorBox& box);
bool median_cut_split_box(ColorBox& box);
ColorBox* median_cut_best_leaf(ColorBox* box);
void median_cut_store_colors(ColorBox* box);

// The cut of the current histogram into a fresh table of n entries, as 0xRRGGBB colours in table
// order; entries no box reached are black.
std::vector<uint32_t> median_cut_colours(int32_t n, int32_t bits);

// ---- the inverse table and error diffusion ----

// The offsets of an inverse table's block: the seed, the bits a channel, then the N^3 cells (red
// slowest), then a tail of the duplicate count, two reserved bytes and a link byte per entry.
constexpr int32_t kInverseTableHeaderBytes = 6;
constexpr int32_t kInverseTableTailBytes = 262;

// Builds the table in the caller's handle at res bits a channel (resized to N^3 + 268 bytes):
// every cell takes the palette entry whose six-neighbour wave reaches it first, the lower index
// on a tie. False when the fill's work memory cannot be had or res is below 3.
bool make_inverse_table(const TbxColorTable& table, TbxHandle inverse, int16_t res);
// The cell byte of an inverse table for a colour (8-bit channels).
uint8_t inverse_table_lookup(TbxHandle inverse, uint32_t pixel);

// Error-diffusion mapping of rows of the given width, top to bottom, to the table's indices.
bool dither_begin(int32_t width, const TbxColorTable& table, TbxHandle inverse);
void dither_row(const uint32_t* pixels, uint8_t* indices, int32_t length);
void dither_end();

// The cell of a colour (8-bit channels) in a cube of `bits` a channel, red slowest.
inline uint32_t inverse_table_cell(uint32_t pixel, int32_t bits) {
  const uint32_t shift = 8 - static_cast<uint32_t>(bits);
  return ((pixel >> 16 & 0xFF) >> shift) << (2 * bits) | ((pixel >> 8 & 0xFF) >> shift) << bits |
         (pixel & 0xFF) >> shift;
}
