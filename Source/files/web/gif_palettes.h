// The palette of a GIF and the mapping of pixels to it: chosen from the current colour set, from
// a histogram a plug-in collected over several pictures, or by median cut over the document (all
// its frames for a movie); the last entry reserved for transparency when that is on; a lookup of
// 5 bits a channel; rows mapped with or without error diffusion.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

class canvas;
class picture;

// Whether the palette's last entry is kept for transparency, and whether it is then grey or the
// background colour.
struct GifTransparentSlot {
  bool reserved = false;
  bool grey = true;
};

// A palette and its lookup, each a block of its own (freed by release_gif_palette).
struct GifPalette {
  TbxHandle colours = nullptr;  // an indexed colour table of `count` entries
  TbxHandle lookup = nullptr;   // its inverse table
  int32_t count = 0;
};
void release_gif_palette(GifPalette& palette);

constexpr int16_t kGifLookupBits = 5;

// In colour-set mode with more than one colour in the set: the palette size that holds the set
// (at most 256), with its bits; otherwise the bits given.
int16_t color_set_palette_bits(int16_t bits);
int16_t color_set_palette_bits(int16_t bits, bool colour_set_mode);

// Each 0 on success, -1 when a block could not be had (nothing is left allocated).
int16_t build_color_set_palette(GifPalette& out, int32_t colour_count);
int16_t build_histogram_palette(GifPalette& out, int32_t colour_count);
int16_t build_picture_palette(canvas* document, GifPalette& out, int32_t colour_count);
// The median cut of one picture's composite with a transparent slot and a histogram resolution
// of the caller's (the options dialog's unconfirmed settings).
int16_t build_picture_palette(picture* source, GifPalette& out, int32_t colour_count, GifTransparentSlot slot,
                              int16_t resolution);
// The palette an export takes by the options: the colour set's, the plug-in histogram's (never
// for a movie's animation) or the document's own.
int16_t build_export_palette(canvas* document, GifPalette& out, int32_t colour_count, bool animation);

// Entry i of the palette as 0xRRGGBB.
uint32_t gif_palette_colour(const GifPalette& palette, int32_t i);

// A row of the picture's composite as the GIF takes it: with a selection in force, each pixel's
// top byte is the selection's mask byte (255 outside it), the level the threshold compares.
void gif_composited_row(picture* source, int16_t row, int16_t width, uint32_t* out);
// Maps a row to palette indices; with dithering on, between begin_dither_pass and
// end_dither_pass, whose error rows carry from row to row. Pixels whose mask byte reaches the
// threshold take the last entry when transparency is on.
void map_row_to_indices(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width);
// The two halves of that: the nearest (or dithered) colours, then the transparent pixels.
void map_row_to_colours(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width);
void mark_transparent_pixels(const GifPalette& palette, const uint32_t* pixels, uint8_t* indices, int32_t width,
                             uint32_t threshold);
bool begin_dither_pass(const GifPalette& palette, int32_t width);
void dither_row_to_indices(const uint32_t* pixels, uint8_t* indices, int32_t width);
void end_dither_pass();

// The histogram a plug-in collects over several pictures; while it is active (and the options
// say so) the still export takes its palette from it.
bool gif_plugin_histogram_begin();
int16_t gif_plugin_histogram_add(canvas* picture);
void gif_plugin_histogram_end();
bool gif_plugin_histogram_active();
