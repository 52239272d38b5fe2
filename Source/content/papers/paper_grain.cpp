/*
 * Turns a paper texture record into the one installed grain and keeps that grain for its readers.
 * An installation scales the record if needed, reduces it to adjusted greys in widened rows,
 * publishes the block and its size in the brush host's globals, and then inverts it or computes
 * its statistics. Those last steps read the size back from the globals, so publishing must come
 * before them. Drawing and inversion work on the same block, and do nothing while there is none.
 */
#include "content/papers/paper_grain.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/graphics/texture_scaling.h"
#include "commands/control_binding.h"
#include "commands/event_change_flags.h"
#include "document/tree/document_changes.h"
#include "paint/brush_host.h"
#include "tbx_memory.h"

namespace {

// The owning handle. The brush host's grain_pixels holds the same handle, so both must be set and
// cleared together.
TbxHandle& grain_block() {
  static TbxHandle block = nullptr;
  return block;
}

// Only the real columns are counted, not the widened part that repeats them. The median is the
// first grey at which the running count passes half the texels: for 10, 20, 20, 30 half is 2, the
// count is 1 at 10 and 3 at 20, so the median is 20.
void compute_statistics() {
  BrushHostGlobals& g = brush_host_globals;
  const uint8_t* bytes = installed_grain_bytes();
  if (!bytes) return;
  uint32_t histogram[256] = {};
  uint8_t low = 255, high = 0;
  for (int32_t y = 0; y < g.grain_height; ++y) {
    const uint8_t* row = bytes + static_cast<size_t>(y) * g.grain_row_bytes;
    for (int32_t x = 0; x < g.grain_width; ++x) {
      low = std::min(low, row[x]);
      high = std::max(high, row[x]);
      ++histogram[row[x]];
    }
  }
  const uint64_t half = static_cast<uint64_t>(g.grain_width) * g.grain_height / 2;
  uint64_t count = 0;
  int median = 255;
  for (int v = 0; v < 256; ++v) {
    count += histogram[v];
    if (count > half) {
      median = v;
      break;
    }
  }
  g.grain_min = low;
  g.grain_max = high;
  g.grain_third = static_cast<uint8_t>(median);
  grain_statistics_valid() = 1;
}

}  // namespace

uint8_t& grain_statistics_valid() {
  static uint8_t valid = 0;
  return valid;
}

PaperGrainSettings& current_grain_settings() {
  static PaperGrainSettings settings;
  return settings;
}

PaperGrainOrigin& installed_grain_origin() {
  static PaperGrainOrigin origin;
  return origin;
}

uint8_t& library_texture_kind() {
  static uint8_t kind = 0;
  return kind;
}

// The pointer must be fetched again after an installation, which frees the block it pointed into.
const uint8_t* installed_grain_bytes() {
  TbxHandle block = grain_block();
  return block ? reinterpret_cast<const uint8_t*>(*block) : nullptr;
}

// The size fields keep their old values, so readers must test for the block and not for the size.
// A second call does nothing more.
void release_paper_grain() {
  if (grain_block()) tbx_free_handle(grain_block());
  grain_block() = nullptr;
  brush_host_globals.grain_pixels = nullptr;
}

// The size test guarantees a whole header to copy; a shorter record is ignored without an alert.
void install_paper_grain(TbxHandle given) {
  if (!given || !*given || tbx_get_handle_size(given) < static_cast<int32_t>(sizeof(PaperTextureRecord))) return;
  const PaperGrainSettings& s = current_grain_settings();
  // A grey grain is installed at the paper's scale; the scaler gives nothing when the size stays
  // (and colour grains keep theirs), and the caller's record is left as it was.
  TbxHandle scaled = library_texture_kind() != 1 && s.scale != 0x10000 ? scale_paper_texture(given, s.scale) : nullptr;
  // Frees the scaled copy on each way out of the function; the caller's record is never freed
  // here.
  struct ScaledCopy {
    TbxHandle handle;
    ~ScaledCopy() {
      if (handle) tbx_free_handle(handle);
    }
  } copy{scaled};
  TbxHandle record = scaled ? scaled : given;
  PaperTextureRecord header;
  std::memcpy(&header, *record, sizeof header);
  const int16_t columns = header.columns, rows = header.rows;
  const bool wide = library_texture_kind() == 1;
  // Computed in 64 bits, because 32767 × 32767 texels of 4 bytes would overflow 32.
  const int64_t texel_bytes = static_cast<int64_t>(columns) * rows * (wide ? 4 : 1);
  // A record whose texels do not fit in it is a texture without size too: nothing is read past it.
  if (columns <= 0 || rows <= 0 || header.texel_offset < 0 ||
      header.texel_offset + texel_bytes > tbx_get_handle_size(record)) {
    error_alert(kGrainWithoutSizeAlert);
    return;
  }
  // A grain of 32 columns gets the minimum of 300 bytes per row, one of 128 columns gets 368. A
  // run of 240 texels can then start in any column.
  const int16_t stride = static_cast<int16_t>(std::max<int32_t>(columns + kGrainRunWidening, kGrainMinimumStride));
  // The old grain goes only after the record has passed its checks, but before the new block is
  // allocated, so the two are never held together.
  release_paper_grain();
  TbxHandle block = tbx_alloc_handle(static_cast<int32_t>(rows) * stride);
  if (!block) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  grain_block() = block;
  const uint8_t* texels = reinterpret_cast<const uint8_t*>(*record) + header.texel_offset;
  auto* out = reinterpret_cast<uint8_t*>(*block);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < stride; ++x) {
      // Past the last column the row starts over: with 100 columns, byte 100 holds texel 0 and
      // byte 339 holds texel 39.
      const int32_t column = x % columns;
      int32_t grey = 0;
      if (wide) {
        uint32_t texel = 0;
        std::memcpy(&texel, texels + (static_cast<size_t>(y) * columns + column) * 4, 4);
        // Adding 1 rounds the mean to the nearest grey: a sum of 5 gives 2, a sum of 4 gives 1.
        grey = static_cast<int32_t>(((texel >> 16 & 0xFF) + (texel >> 8 & 0xFF) + (texel & 0xFF) + 1) / 3);
      } else {
        grey = texels[static_cast<size_t>(y) * columns + column];
      }
      // Contrast spreads the greys around 128, then brightness sets the middle. With the default
      // settings grey 200 gives 72 × 0x10000 >> 8 = 18432, plus 0x8000 is 51200, and >> 8 is 200
      // again. At twice the contrast it comes to 272, which is cut to 255.
      const int16_t v = static_cast<int16_t>(((((grey - 128) * s.contrast) >> 8) + s.brightness) >> 8);
      out[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255));
    }
  }
  BrushHostGlobals& g = brush_host_globals;
  g.grain_pixels = block;
  g.grain_width = columns;
  g.grain_height = rows;
  g.grain_row_bytes = stride;
  set_bound_controls_short(kPaperRowsControl, rows, false);
  set_bound_controls_short(kPaperColumnsControl, columns, false);
  if (s.scale != 0x10000 || static_cast<int32_t>(rows) * columns > 100000) prep_desired_memory();
  // The inversion computes the statistics itself, so one pass over the finished grain is enough in
  // either case.
  if (s.inverted)
    invert_paper_grain();
  else
    compute_statistics();
  event_change_flags |= kPaperChangedEventFlag;
}

void tile_installed_grain(uint32_t* pixels, int32_t rows, int32_t width, int32_t row_offset, int32_t column_offset) {
  const BrushHostGlobals& g = brush_host_globals;
  const uint8_t* grain = installed_grain_bytes();
  if (!pixels || !grain || g.grain_height <= 0 || g.grain_width <= 0) return;
  // The remainder of a negative number is negative in C++, hence the second step: row -1 of 64
  // gives -1, then 63.
  const auto wrap = [](int32_t n, int32_t m) { return ((n % m) + m) % m; };
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* row = grain + static_cast<size_t>(wrap(r - row_offset, g.grain_height)) * g.grain_row_bytes;
    for (int32_t c = 0; c < width; ++c)
      pixels[static_cast<size_t>(r) * width + c] = row[wrap(c - column_offset, g.grain_width)] * 0x01010101u;
  }
}

// Each byte is mirrored within the grain's own range: with greys from 40 to 200, 60 becomes 180
// and 40 becomes 200. No result can leave that range.
void invert_paper_grain() {
  BrushHostGlobals& g = brush_host_globals;
  TbxHandle block = grain_block();
  if (!block) return;
  auto* bytes = reinterpret_cast<uint8_t*>(*block);
  uint8_t low = 255, high = 0;
  for (int32_t y = 0; y < g.grain_height; ++y)
    for (int32_t x = 0; x < g.grain_width; ++x) {
      low = std::min(low, bytes[static_cast<size_t>(y) * g.grain_row_bytes + x]);
      high = std::max(high, bytes[static_cast<size_t>(y) * g.grain_row_bytes + x]);
    }
  // The widened part is inverted with the rest, so that it still repeats the start of its row.
  const size_t total = static_cast<size_t>(g.grain_height) * g.grain_row_bytes;
  for (size_t i = 0; i < total; ++i) bytes[i] = static_cast<uint8_t>(low + high - bytes[i]);
  compute_statistics();
}
