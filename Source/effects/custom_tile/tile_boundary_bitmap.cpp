/*
 * Marks the boundary pixels of a rectangle, one bit each, then thickens them and, with grout on,
 * paints them in the grout colour. The marks come from brick arithmetic, from a drawn tiling
 * pattern, or from 8-bit values compared with the threshold level. The caller must supply a
 * cleared bitmap, as marking only sets bits, and must have set the threshold level and channel
 * entry for the kinds that read them. Thickening comes before painting, so the grout covers the
 * full width of the lines.
 */
#include "effects/custom_tile/tile_boundary_bitmap.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "content/current_paper.h"
#include "dabworks.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "effects/custom_tile/tiling_patterns.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/mask_rows.h"
#include "document/tree/MaskChannel.h"

namespace {

// Gives null instead of throwing when memory runs out, so each caller has to test the result.
template <typename T>
std::unique_ptr<T[]> zeroed(size_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. blur_grout_pass reads the
// bits in the same order.
void set_bit(uint8_t* row, int32_t x) { row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); }
bool bit(const uint8_t* row, int32_t x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

// Keeps the sizes within the sliders' range even if the settings hold something else; a size of 0
// would be a division by zero in mark_bricks.
void clamp_brick(int32_t& v) { v = std::clamp(v, 2, 100); }

// Joints are placed by picture coordinates, not relative to rect, so a preview of a part shows
// them where the full run puts them. With bricks of 12 by 6, rows 0, 6 and 12 are solid; rows 1 to
// 5 have joints at columns 0 and 12, and rows 7 to 11, shifted by half a brick, at 6 and 18.
void mark_bricks(const ShortRect& rect, uint8_t* bitmap, int32_t row_bytes) {
  const CustomTileSettings& s = custom_tile_settings();
  int32_t bw = rounded_fixed(s.brick_width), bh = rounded_fixed(s.brick_height);
  clamp_brick(bw);
  clamp_brick(bh);
  const int32_t half = bw / 2;
  const int32_t width = rect.right - rect.left;
  for (int32_t y = 0; y < rect.bottom - rect.top; ++y) {
    uint8_t* row = bitmap + static_cast<size_t>(y) * row_bytes;
    const int32_t Y = rect.top + y;
    if (Y % bh == 0) {
      // This also sets the padding bits past width, which the pixel loops here do not read.
      std::memset(row, 0xFF, static_cast<size_t>(row_bytes));
      continue;
    }
    const int32_t shift = Y % (2 * bh) < bh ? 0 : half;
    for (int32_t x = 0; x < width; ++x)
      if ((rect.left + x + shift) % bw == 0) set_bit(row, x);
  }
}

// The caller frees the result with free_tiling_pattern. Kinds that are not drawn from a pattern
// give null.
TilingPattern* pattern_for(int16_t kind) {
  switch (kind) {
    case kBoundaryHexagons: return new_hexagon_tiling();
    case kBoundarySquares: return new_square_tiling();
    case kBoundaryDodecagons: return new_dodecagon_tiling();
    case kBoundarySplitDodecagons: return new_split_dodecagon_tiling();
    case kBoundaryCrosses: return new_cross_tiling();
    case kBoundaryTriangles: return new_triangle_tiling();
    default: return nullptr;
  }
}

// The 8-bit value of every pixel of row y for a value kind; false when the kind has nothing to
// read (no clone source).
bool read_values(picture* source, const ShortRect& rect, int32_t y, int16_t kind, uint32_t* colours,
                 uint32_t* values) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  const auto row = static_cast<int16_t>(rect.top + y);
  // The clone source and the paper lie under the canvas, so they are read in its coordinates.
  const auto canvas_row = static_cast<int16_t>(row + source->origin_v);
  const auto canvas_column = static_cast<int16_t>(rect.left + source->origin_h);
  switch (kind) {
    case kBoundaryChannel: {
      ChannelEntry* entry = tile_channel_entry();
      if (entry && entry->mask) {
        // The bytes borrow the colours buffer, which has four bytes per pixel and so ample room;
        // values is a separate buffer, so widening them does not overwrite bytes still to be read.
        auto bytes = reinterpret_cast<uint8_t*>(colours);
        // Under the pixel, as the mask shows over the canvas, also on a layer away from its corner.
        mask_channel_get_mask_packed(entry->mask, canvas_row, canvas_column, width, bytes);
        for (int32_t x = 0; x < width; ++x) values[x] = bytes[x];
      } else {
        // Without a mask the value is the top byte of the picture's own pixels.
        source->plane_database(plane_colour)->pb_get(row, rect.left, width, colours);
        for (int32_t x = 0; x < width; ++x) values[x] = colours[x] >> 24;
      }
      return true;
    }
    case kBoundaryCloneLuminance:
      if (!clone_source) return false;
      clone_get(canvas_row, canvas_column, width, colours);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t c = colours[x];
        // Green counts twice and the sum is divided by 4: red 100, green 200 and blue 40 give 540
        // >> 2 = 135.
        values[x] = (((c >> 16) & 0xFF) + 2 * ((c >> 8) & 0xFF) + (c & 0xFF)) >> 2;
      }
      return true;
    case kBoundaryPaperGrain: {
      auto bytes = reinterpret_cast<uint8_t*>(colours);
      read_paper_grain_row(canvas_row, canvas_column, width, bytes);
      for (int32_t x = 0; x < width; ++x) values[x] = bytes[x];
      return true;
    }
    default: return false;
  }
}

void mark_values(picture* source, const ShortRect& rect, int16_t kind, uint8_t* bitmap, int32_t row_bytes,
                 uint32_t* colours, uint32_t* values) {
  const int32_t width = rect.right - rect.left;
  // A negative level turned unsigned would be huge and mark every pixel, so it is raised to 0
  // first. The comparison below is strict: at level 128 a value of 127 is marked and 128 is not.
  const auto level = static_cast<uint32_t>(std::max(tile_threshold_level(), 0));
  for (int32_t y = 0; y < rect.bottom - rect.top; ++y) {
    // With nothing to read the bitmap stays as it was, which leaves no boundaries.
    if (!read_values(source, rect, y, kind, colours, values)) return;
    uint8_t* row = bitmap + static_cast<size_t>(y) * row_bytes;
    for (int32_t x = 0; x < width; ++x)
      if (values[x] < level) set_bit(row, x);
  }
}

}  // namespace

// Spreads each marked pixel into a square, first along rows and then down columns. An even
// thickness puts the extra pixel to the right and below: 3 reaches 1 each way, 4 reaches 1 back
// and 2 forward. False means a buffer could not be allocated and the bitmap is unchanged.
bool thicken_tile_boundaries(TileBoundaryBitmap bitmap, int32_t width, int32_t height, int32_t thickness) {
  if (thickness < 2) return true;
  const int32_t row_bytes = tile_bitmap_row_bytes(width);
  auto copy = zeroed<uint8_t>(static_cast<size_t>(row_bytes));
  auto column = zeroed<uint8_t>(static_cast<size_t>(height));
  if (!copy || !column) return false;
  const int32_t lo = (thickness - 1) >> 1, hi = thickness >> 1;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = bitmap + static_cast<size_t>(y) * row_bytes;
    // Bits are tested in the copy, because a bit just set in row would otherwise be spread again
    // and run on to the right edge.
    std::memcpy(copy.get(), row, static_cast<size_t>(row_bytes));
    for (int32_t x = 0; x < width; ++x) {
      if (!bit(copy.get(), x)) continue;
      const int32_t last = std::min(width - 1, x + hi);
      for (int32_t k = std::max(0, x - lo); k <= last; ++k) set_bit(row, k);
    }
  }
  // Works on whole bytes, moving eight pixel columns at once. column keeps the values from before
  // this step, for the same reason as the row copy above.
  for (int32_t c = 0; c < row_bytes; ++c) {
    for (int32_t y = 0; y < height; ++y) column[y] = bitmap[static_cast<size_t>(y) * row_bytes + c];
    for (int32_t y = 0; y < height; ++y) {
      if (!column[y]) continue;
      const int32_t last = std::min(height - 1, y + hi);
      for (int32_t k = std::max(0, y - lo); k <= last; ++k) bitmap[static_cast<size_t>(k) * row_bytes + c] |= column[y];
    }
  }
  return true;
}

void build_tile_boundary_bitmap(picture* source, const ShortRect& rect, picture* destination,
                                const ShortPoint* destination_origin, TileBoundaryBitmap bitmap, int16_t kind) {
  // draw_tiling is given no rectangle, so this shared record has to be filled in before it is
  // called.
  TilingRect& r = tiling_rect();
  r.top = rect.top;
  r.left = rect.left;
  r.bottom = rect.bottom;
  r.right = rect.right;
  r.width = rect.right - rect.left;
  r.height = rect.bottom - rect.top;
  if (r.width <= 0 || r.height <= 0) return;
  const int32_t row_bytes = tile_bitmap_row_bytes(r.width);
  auto colours = zeroed<uint32_t>(static_cast<size_t>(r.width));
  auto values = zeroed<uint32_t>(static_cast<size_t>(r.width));
  if (!colours || !values) return;

  switch (kind) {
    case kBoundaryChannel:
    case kBoundaryCloneLuminance:
    case kBoundaryPaperGrain: mark_values(source, rect, kind, bitmap, row_bytes, colours.get(), values.get()); break;
    case kBoundaryBricks: mark_bricks(rect, bitmap, row_bytes); break;
    case kBoundaryHexagons:
    case kBoundarySquares:
    case kBoundaryDodecagons:
    case kBoundarySplitDodecagons:
    case kBoundaryCrosses:
    case kBoundaryTriangles:
      if (TilingPattern* pattern = pattern_for(kind)) {
        draw_tiling(pattern, bitmap, row_bytes);
        free_tiling_pattern(pattern);
      }
      break;
    default: break;
  }

  const CustomTileSettings& s = custom_tile_settings();
  thicken_tile_boundaries(bitmap, r.width, r.height, rounded_fixed(s.thickness));
  // With grout off only the bitmap is produced, and no pixel is written here.
  if (!s.use_grout) return;
  picture* into = destination ? destination : source;
  // Without an explicit origin the rows go back to the place they were read from.
  const ShortPoint origin = destination_origin ? *destination_origin : ShortPoint{rect.top, rect.left};
  const auto width = static_cast<int16_t>(r.width);
  IPictureDatabase* pixels = source->plane_database(plane_colour);
  for (int32_t y = 0; y < r.height; ++y) {
    pixels->pb_get(static_cast<int16_t>(rect.top + y), rect.left, width, colours.get());
    // values is free again after marking, so it now holds the unpainted row that put_row_by_mask
    // takes beside the new one.
    std::copy_n(colours.get(), r.width, values.get());
    const uint8_t* row = bitmap + static_cast<size_t>(y) * row_bytes;
    for (int32_t x = 0; x < r.width; ++x)
      if (bit(row, x)) colours[x] = (colours[x] & 0xFF000000u) | (s.grout_color & 0x00FFFFFFu);
    put_row_by_mask(into, static_cast<int16_t>(origin.v + y), origin.h, width, colours.get(), values.get());
  }
}
