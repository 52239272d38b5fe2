// The receiving end of an acquisition by memory transfer: the canvas that takes the image, the
// transfer buffer, the strips written into it row by row, and the canvas shown in a window of its
// own (or given up) at the end. One transfer at a time.
#pragma once

#include <cstdint>
#include <vector>

class canvas;

// Valid between twain_begin_picture and twain_end_picture only.
struct TwainStripState {
  canvas* target = nullptr;
  std::vector<uint32_t> row;  // max(width, height) pixels
};

TwainStripState& twain_strip_state();

// The canvas of width x height (the document name from string list 1, item 6, in the current
// folder) at the source's horizontal resolution, 16.16 fixed point (72 ppi below 1.0). False when
// the canvas cannot be made.
bool twain_begin_picture(int16_t width, int16_t height, int32_t resolution);

// A block for the strips: the preferred size where the tile engine can make room for it, else
// the fallbacks down to the minimum; null with size 0 when none can be had. Freed with
// tbx_free_block.
void* twain_alloc_transfer_buffer(uint32_t minimum, uint32_t preferred, uint32_t* size);

// A strip of one byte per pixel: grey (plane -1) or one plane of a planar RGB transfer (0 red,
// 1 green, 2 blue) over what the canvas holds. Rows and columns outside the canvas are left out.
void twain_put_gray_or_plane_strip(int16_t columns, int16_t x_offset, int16_t rows, int16_t y_offset,
                                   int16_t bytes_per_row, const uint8_t* samples, int16_t plane);
// A strip of red, green, blue triples.
void twain_put_rgb_strip(int16_t columns, int16_t x_offset, int16_t rows, int16_t y_offset, int16_t bytes_per_row,
                         const uint8_t* samples);

// With show set, the canvas in a new document window; otherwise (or when the window cannot be
// opened) the canvas is deleted. Clears the state; answers 0.
int16_t twain_end_picture(int16_t ignored, bool show);
