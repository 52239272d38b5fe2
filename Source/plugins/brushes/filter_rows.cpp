/*
 * Filters and blends rows of packed 32-bit pixels one byte at a time. A row is fetched with one
 * extra pixel on either side, so filter_dab_row can take a full 3 by 3 window at the picture's
 * edge too. The filtered row then serves as the source that blend_dab_run mixes into the picture's
 * pixels by coverage and mask. The functions share no state besides the constant kernel table;
 * buffers belong to the caller.
 */
#include "plugins/brushes/filter_rows.h"

#include <algorithm>

#include "app/values/fills.h"
#include "plugins/brushes/brush_pixels.h"
#include "tbx_fixed.h"

namespace {

// 2 pi in 16.16 as the comb sector is taken from it (one more than the rounded value).
constexpr Fixed kCombFullTurn = 411776;

// Neighbour positions in a 3 by 3 window, row by row.
enum : int8_t { NW, N, NE, W, C, E, SW, S, SE };

// Only the first count entries of each list are meant. The rest are zero, which is also the value
// of NW, so loops must stop at count.
struct CombKernel {
  int8_t count;
  int8_t along[4];
  int8_t across[4];
};

// Kernel k keeps the lines through the centre nearest to k x 22.5 degrees (rows counted
// downwards) and takes away the ones at right angles to them.
constexpr CombKernel kCombKernels[8] = {
    {2, {W, E}, {N, S}},
    {4, {W, E, NW, SE}, {N, S, NE, SW}},
    {2, {NW, SE}, {NE, SW}},
    {4, {N, S, NW, SE}, {W, E, NE, SW}},
    {2, {N, S}, {W, E}},
    {4, {N, S, NE, SW}, {W, E, NW, SE}},
    {2, {NE, SW}, {NW, SE}},
    {4, {W, E, NE, SW}, {N, S, NW, SE}},
};

int32_t byte_at(uint32_t pixel, int shift) { return static_cast<int32_t>(pixel >> shift & 0xFF); }
int32_t clamp_byte(int32_t v) { return std::clamp(v, 0, 255); }

int32_t kernel_byte(FilterKernel kernel, const CombKernel& comb, const int32_t (&n)[9]) {
  switch (kernel) {
    case FilterKernel::Blur:
      return (4 * n[C] + 2 * (n[N] + n[S] + n[W] + n[E]) + n[NW] + n[NE] + n[SW] + n[SE] + 8) >> 4;
    case FilterKernel::Sharpen:
      return clamp_byte((16 * n[C] - 2 * (n[N] + n[S] + n[W] + n[E]) - (n[NW] + n[NE] + n[SW] + n[SE]) + 2) >> 2);
    case FilterKernel::Relief:
      return clamp_byte(2 * n[C] - n[SE]);
    case FilterKernel::Comb: {
      int32_t v = n[C];
      for (int i = 0; i < comb.count; ++i) v += n[comb.along[i]] - n[comb.across[i]];
      return clamp_byte(v);
    }
  }
  return n[C];
}

}  // namespace

void fetch_edge_row(PictureRowReader read, picture* p, int32_t row, int16_t left, int16_t right, int16_t height,
                    int16_t width, uint32_t* buffer) {
  const int32_t total = right - left + 2;
  const int32_t first = std::max(left - 1, 0);
  const int32_t end = std::min(right + 1, static_cast<int32_t>(width));
  const int32_t count = end - first;
  if (total <= 0) return;
  // No column of the span lies in the picture, so there is no edge pixel to repeat and the row
  // becomes zeros.
  if (count <= 0 || height <= 0) {
    fill_longs(buffer, total, 0);
    return;
  }
  // With left 0, right 10 and width 100, 12 pixels are wanted and columns 0 to 10 exist: gap is 1,
  // 11 pixels are read at buffer + 1, and buffer[0] repeats buffer[1].
  const int32_t gap = first - (left - 1);
  const int16_t source_row = static_cast<int16_t>(std::clamp<int32_t>(row, 0, height - 1));
  read(p, 0, source_row, static_cast<int16_t>(first), static_cast<int16_t>(count), buffer + gap);
  // Both fills copy a pixel that the read has just stored, so they must follow it.
  if (gap > 0) fill_longs_short_count(buffer, static_cast<uint16_t>(gap), buffer[gap]);
  const int32_t tail = total - gap - count;
  if (tail > 0) fill_longs_short_count(buffer + gap + count, static_cast<uint16_t>(tail), buffer[gap + count - 1]);
}

int comb_kernel_for_angle(Fixed angle) {
  const int32_t turn = tbx_fixed_div(angle, kCombFullTurn);
  // Rounds to the nearest sixteenth of a turn; the mask also brings negative angles into 0..15. An
  // angle of 51472 (an eighth of a turn) gives turn 8192 and sector 2. Opposite directions lie on
  // the same line, hence the modulo 8.
  const int32_t sector = ((16 * turn + 0x8000) >> 16) & 15;
  return sector % 8;
}

void filter_dab_row(FilterKernel kernel, int comb_kernel, const uint32_t* above, const uint32_t* centre,
                    const uint32_t* below, int32_t width, bool filter_top_byte, uint32_t* out) {
  // Only Comb looks at this entry, so callers of the other kernels can pass any number.
  const CombKernel& comb = kCombKernels[comb_kernel & 7];
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t window[9] = {above[x],  above[x + 1],  above[x + 2],  centre[x], centre[x + 1],
                                centre[x + 2], below[x], below[x + 1], below[x + 2]};
    uint32_t result = filter_top_byte ? 0 : (window[C] & 0xFF000000);
    for (int shift = 0; shift < (filter_top_byte ? 32 : 24); shift += 8) {
      int32_t n[9];
      for (int i = 0; i < 9; ++i) n[i] = byte_at(window[i], shift);
      result |= static_cast<uint32_t>(kernel_byte(kernel, comb, n)) << shift;
    }
    out[x] = result;
  }
}

void blend_dab_run(const uint8_t* coverage, int32_t count, const uint32_t* source, uint32_t* run,
                   const uint32_t* mask, const DabState& state, bool blend_top_byte) {
  const int32_t mode = state.mask_mode;
  if (mode < kMaskModeNone || mode > kMaskModeInverted) return;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t c = coverage[i];
    if (c == 0) continue;
    // The mask byte is read before run[i] is written, which lets a caller pass the run itself as
    // the mask.
    const int32_t w = static_cast<int16_t>(family_weight(static_cast<uint16_t>(mode), c, mask[i] >> 24, state));
    const uint32_t d = run[i];
    uint32_t top = d >> 24;
    if (blend_top_byte) {
      const int32_t t = static_cast<int32_t>(top);
      // From 100 towards 200 at weight 16384 the step is (1638400 + 16384) >> 15 = 50, giving 150.
      top = static_cast<uint32_t>(t + ((w * (static_cast<int32_t>(source[i] >> 24) - t) + 0x4000) >> 15)) & 0xFF;
    }
    run[i] = top << 24 | blend15(d, source[i], w);
  }
}

uint32_t mix_pixel_towards(uint32_t base, uint32_t target, int32_t weight, bool mix_top_byte) {
  uint32_t result = mix_top_byte ? 0 : (base & 0xFF000000);
  for (int shift = 0; shift < (mix_top_byte ? 32 : 24); shift += 8) {
    const int32_t b = byte_at(base, shift);
    // Weight 0 returns b and weight 32768 returns the target byte exactly. The result is masked,
    // not clamped, so a weight outside that range can wrap.
    const int32_t v = b + (((byte_at(target, shift) - b) * weight + 16384) >> 15);
    result |= static_cast<uint32_t>(v & 0xFF) << shift;
  }
  return result;
}
