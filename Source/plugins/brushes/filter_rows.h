// Pieces the neighbourhood-filter brushes share: a picture row read with its edge pixels
// repeated, the 3 by 3 kernels, the 15-bit coverage blend and the byte-wise colour mixing.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

class picture;
struct DabState;

using PictureRowReader = int32_t (*)(picture* p, int32_t plane, int16_t row, int16_t column, int16_t count,
                                     uint32_t* buffer);

// Columns left - 1 .. right of row `row` (clamped to the picture's rows) into right - left + 2
// pixels of `buffer`; columns outside the picture repeat the nearest pixel read.
void fetch_edge_row(PictureRowReader read, picture* p, int32_t row, int16_t left, int16_t right, int16_t height,
                    int16_t width, uint32_t* buffer);

enum class FilterKernel : uint8_t { Blur, Sharpen, Relief, Comb };

// Which of the eight comb kernels a stroke angle (16.16 radians) picks.
int comb_kernel_for_angle(Fixed angle);

// One output row of `width` pixels. Element x of each row holds the column left of output x.
// The output's byte 3 is the centre's, unless `filter_top_byte` asks the kernel to filter it too.
void filter_dab_row(FilterKernel kernel, int comb_kernel, const uint32_t* above, const uint32_t* centre,
                    const uint32_t* below, int32_t width, bool filter_top_byte, uint32_t* out);

// The glow and relief blend: coverage and mask mode give a 15-bit weight that moves each colour
// byte of run[i] towards source[i] (the state's mask mode and opacities). mask[i]'s byte 3 is the
// mask value.
void blend_dab_run(const uint8_t* coverage, int32_t count, const uint32_t* source, uint32_t* run,
                   const uint32_t* mask, const DabState& state, bool blend_top_byte);

// base moved towards target by weight / 32768, rounded half up, per colour byte (and byte 3 when
// asked; otherwise base's byte 3 stays).
uint32_t mix_pixel_towards(uint32_t base, uint32_t target, int32_t weight, bool mix_top_byte);

// The bytes' halves added: the byte-wise average rounded down.
inline uint32_t average_pixels(uint32_t a, uint32_t b) { return ((a & 0xFEFEFEFE) >> 1) + ((b & 0xFEFEFEFE) >> 1); }


// The rows of a clipped dab rectangle, each filtered from the picture row above, itself and the
// row below (rows and columns beyond the picture repeat its edge), into `out` at
// right - left pixels a row. The three row buffers roll: each picture row is read once.
template <typename RowFilter>
void filter_rect_rows(PictureRowReader read, picture* p, const ShortRect& r, int16_t height, int16_t width,
                      uint32_t* const (&rows)[3], uint32_t* out, RowFilter&& filter) {
  uint32_t* above = rows[0];
  uint32_t* centre = rows[1];
  uint32_t* below = rows[2];
  const int32_t stride = r.right - r.left;
  fetch_edge_row(read, p, r.top - 1, r.left, r.right, height, width, above);
  fetch_edge_row(read, p, r.top, r.left, r.right, height, width, centre);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    fetch_edge_row(read, p, y + 1, r.left, r.right, height, width, below);
    filter(y, above, centre, below, out + (y - r.top) * stride);
    uint32_t* reused = above;
    above = centre;
    centre = below;
    below = reused;
  }
}
