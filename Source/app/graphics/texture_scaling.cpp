#include "app/graphics/texture_scaling.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "effects/cubic_weights.h"
#include "rip.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

// The new size of one side, rounded; the header keeps sizes in 16 bits.
int32_t scaled_side(int32_t side, Fixed factor) {
  return static_cast<int32_t>((int64_t(side) * factor + 32768) >> 16);
}

template <typename T>
T read_field(const char* block, int32_t offset) {
  T value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

template <typename T>
void write_field(char* block, int32_t offset, T value) {
  std::memcpy(block + offset, &value, sizeof value);
}

// Blocks taken for one scaling, freed together.
struct Buffers {
  int16_t* rows[4] = {};
  uint8_t* source = nullptr;
  ~Buffers() {
    for (int16_t* r : rows) tbx_free_block(r);
    tbx_free_block(source);
  }
};

// One source row filtered horizontally to the new width. The row lies at positions
// 1 .. width of the source buffer with its last pixel before it and its first two after it,
// so that the four taps of every position wrap around the row.
void filter_row(const uint8_t* row, int32_t width, int32_t new_width, Fixed step, uint8_t* source,
                int16_t* out) {
  std::memcpy(source + 1, row, size_t(width));
  source[0] = row[width - 1];
  source[width + 1] = row[0];
  source[width + 2] = row[1 % width];
  Fixed p = 0;
  for (int32_t x = 0; x < new_width; ++x, p += step) {
    // A rounded-up step can carry the last position onto the row's end; the taps must stay
    // inside the padded row.
    const int32_t base = std::min(p >> 16, width - 1);
    const int16_t* w = cubic_weights_fixed[(p >> 8) & 255];
    const uint8_t* t = source + base;
    const int32_t sum = t[0] * w[0] + t[1] * w[1] + t[2] * w[2] + t[3] * w[3];
    out[x] = static_cast<int16_t>(sum >> 8);
  }
}

}  // namespace

TbxHandle scale_paper_texture(TbxHandle texture, Fixed factor) {
  if (!texture || !*texture || !cubic_weights_fixed) return nullptr;
  const int32_t size = tbx_get_handle_size(texture);
  if (size < kScaledTextureHeaderBytes) return nullptr;
  const char* record = *texture;
  const int32_t width = read_field<int16_t>(record, kTextureWidthOffset);
  const int32_t height = read_field<int16_t>(record, kTextureHeightOffset);
  const int32_t rows_at = read_field<int32_t>(record, kTextureRowsOffset);
  if (width < 1 || height < 1 || rows_at < 0 || int64_t(rows_at) + int64_t(width) * height > size)
    return nullptr;

  const int32_t new_height = scaled_side(height, factor);
  const int32_t new_width = scaled_side(width, factor);
  if (new_height == height && new_width == width) return nullptr;
  // A factor that leaves no pixel (or more than a 16-bit side) cannot be scaled to.
  if (new_height < 1 || new_width < 1 || new_height > 32767 || new_width > 32767) return nullptr;

  const uint64_t room = uint64_t(new_height) * uint64_t(new_width) +
                        uint64_t(new_height) * uint64_t(std::max(new_width + 100, 300)) + 32022;
  if (!RIP_instance().GetTileManager().memory_prep(room)) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }

  Buffers buffers;
  for (int16_t*& r : buffers.rows) {
    r = reinterpret_cast<int16_t*>(tbx_alloc_block((new_width + 1) * int32_t(sizeof(int16_t))));
    if (!r) return nullptr;
  }
  buffers.source = reinterpret_cast<uint8_t*>(tbx_alloc_block(width + 3));
  if (!buffers.source) return nullptr;
  TbxHandle result = tbx_alloc_handle_clear(kScaledTextureHeaderBytes + new_height * new_width);
  if (!result) return nullptr;
  char* out = *result;
  write_field<int16_t>(out, kTextureWidthOffset, static_cast<int16_t>(new_width));
  write_field<int16_t>(out, kTextureHeightOffset, static_cast<int16_t>(new_height));
  write_field<int32_t>(out, kTextureRowsOffset, kScaledTextureHeaderBytes);

  const Fixed step_x = tbx_fixed_ratio(width, new_width);
  const Fixed step_y = tbx_fixed_ratio(height, new_height);
  // The texture may have moved while the buffers were taken.
  const auto* pixels = reinterpret_cast<const uint8_t*>(*texture + rows_at);
  auto source_row = [&](int32_t r) { return pixels + size_t(r) * size_t(width); };

  // The window of four filtered rows, oldest first; it starts holding only row -1, which by
  // wrap-around is the last row.
  int16_t* window[4] = {buffers.rows[0], buffers.rows[1], buffers.rows[2], buffers.rows[3]};
  filter_row(source_row(height - 1), width, new_width, step_x, buffers.source, window[3]);
  int32_t window_last = -1;
  int32_t next_row = 0;

  auto* dest = reinterpret_cast<uint8_t*>(out + kScaledTextureHeaderBytes);
  Fixed q = 0;
  for (int32_t y = 0; y < new_height; ++y, q += step_y) {
    const int32_t base = std::min(q >> 16, height - 1);
    while (window_last < base + 2) {
      int16_t* oldest = window[0];
      filter_row(source_row(next_row), width, new_width, step_x, buffers.source, oldest);
      window[0] = window[1];
      window[1] = window[2];
      window[2] = window[3];
      window[3] = oldest;
      next_row = (next_row + 1) % height;
      ++window_last;
    }
    const int16_t* w = cubic_weights_fixed[(q >> 8) & 255];
    for (int32_t x = 0; x < new_width; ++x) {
      const int32_t sum = w[0] * window[0][x] + w[1] * window[1][x] + w[2] * window[2][x] +
                          w[3] * window[3][x] + 131072;
      dest[x] = static_cast<uint8_t>(std::clamp(sum >> 18, 0, 255));
    }
    dest += new_width;
  }
  return result;
}
