#include "files/formats/color_quantize.h"

#include <algorithm>
#include <array>

namespace {

// A box of histogram cells: its cells and the count of pixels in it.
struct Box {
  std::vector<uint32_t> cells;
  uint64_t pixels = 0;
};

uint32_t channel_of(uint32_t cell, int32_t channel, int32_t bits) {
  return cell >> (bits * (2 - channel)) & ((1u << bits) - 1);
}

// The widest channel of the box and its range.
std::pair<int32_t, uint32_t> widest(const Box& box, int32_t bits) {
  std::array<uint32_t, 3> lo{~0u, ~0u, ~0u}, hi{0, 0, 0};
  for (uint32_t cell : box.cells)
    for (int32_t c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], channel_of(cell, c, bits));
      hi[c] = std::max(hi[c], channel_of(cell, c, bits));
    }
  int32_t best = 0;
  for (int32_t c = 1; c < 3; ++c)
    if (hi[c] - lo[c] > hi[best] - lo[best]) best = c;
  return {best, hi[best] - lo[best]};
}

}  // namespace

void color_histogram_begin(ColorHistogram& histogram, int32_t bits) {
  histogram.bits = std::clamp(bits, 1, 8);
  histogram.counts.assign(size_t(1) << (3 * histogram.bits), 0);
}

void color_histogram_add(ColorHistogram& histogram, const uint32_t* pixels, int32_t count) {
  for (int32_t i = 0; i < count; ++i) ++histogram.counts[inverse_table_cell(pixels[i], histogram.bits)];
}

std::vector<uint32_t> median_cut_palette(const ColorHistogram& h, int32_t colours) {
  std::vector<Box> boxes(1);
  for (uint32_t cell = 0; cell < h.counts.size(); ++cell)
    if (h.counts[cell]) {
      boxes[0].cells.push_back(cell);
      boxes[0].pixels += h.counts[cell];
    }
  if (boxes[0].cells.empty()) return {};
  while (static_cast<int32_t>(boxes.size()) < colours) {
    // The box with the most pixels that can still be split.
    int32_t pick = -1;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].cells.size() > 1 && (pick < 0 || boxes[i].pixels > boxes[static_cast<size_t>(pick)].pixels))
        pick = static_cast<int32_t>(i);
    if (pick < 0) break;
    Box& box = boxes[static_cast<size_t>(pick)];
    const int32_t channel = widest(box, h.bits).first;
    std::sort(box.cells.begin(), box.cells.end(), [&](uint32_t a, uint32_t b) {
      return channel_of(a, channel, h.bits) < channel_of(b, channel, h.bits);
    });
    // Split where half the pixels lie below, keeping a cell on each side.
    uint64_t below = 0;
    size_t at = 0;
    while (at + 1 < box.cells.size() && (below + h.counts[box.cells[at]]) * 2 <= box.pixels)
      below += h.counts[box.cells[at++]];
    if (at == 0) below = h.counts[box.cells[at++]];
    Box upper;
    upper.cells.assign(box.cells.begin() + static_cast<std::ptrdiff_t>(at), box.cells.end());
    upper.pixels = box.pixels - below;
    box.cells.resize(at);
    box.pixels = below;
    boxes.push_back(std::move(upper));
  }
  std::vector<uint32_t> palette;
  const uint32_t top = (1u << h.bits) - 1;
  for (const Box& box : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    for (uint32_t cell : box.cells)
      for (int32_t c = 0; c < 3; ++c) sum[c] += uint64_t(channel_of(cell, c, h.bits) * 255 / top) * h.counts[cell];
    const auto mean = [&](int32_t c) { return static_cast<uint32_t>((sum[c] + box.pixels / 2) / box.pixels); };
    palette.push_back(mean(0) << 16 | mean(1) << 8 | mean(2));
  }
  return palette;
}

std::vector<uint8_t> build_inverse_color_table(const std::vector<uint32_t>& palette, int32_t bits) {
  const uint32_t cells = 1u << (3 * bits);
  std::vector<uint8_t> table(cells, 0);
  const uint32_t mask = (1u << bits) - 1, shift = 8 - static_cast<uint32_t>(bits);
  for (uint32_t cell = 0; cell < cells; ++cell) {
    // The cell's centre against every palette colour.
    const int32_t r = static_cast<int32_t>(((cell >> (2 * bits) & mask) << shift) + (1u << shift) / 2);
    const int32_t g = static_cast<int32_t>(((cell >> bits & mask) << shift) + (1u << shift) / 2);
    const int32_t b = static_cast<int32_t>(((cell & mask) << shift) + (1u << shift) / 2);
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
      const int32_t dr = r - static_cast<int32_t>(palette[i] >> 16 & 0xFF);
      const int32_t dg = g - static_cast<int32_t>(palette[i] >> 8 & 0xFF);
      const int32_t db = b - static_cast<int32_t>(palette[i] & 0xFF);
      const int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
      if (d < best) {
        best = d;
        table[cell] = static_cast<uint8_t>(i);
      }
    }
  }
  return table;
}
