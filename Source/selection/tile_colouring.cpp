/*
 * Finds the connected regions of clear bits with a seed fill and writes each region's mean colour
 * to the destination through its selection mask. All source colours are read before the first
 * write, so colouring a picture in place still averages its original pixels. A scan in row order
 * picks the next unfilled pixel as a seed; the fill then reports its runs, which are summed,
 * marked as filled and written out. The fill's two callbacks share one file-level object with the
 * main routine, so only one colouring can run at a time.
 */
#include "selection/tile_colouring.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/imaging/seed_fill.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"

namespace {

constexpr int16_t kTileTitles = 400;
constexpr int16_t kTileColouringTitle = 40;
constexpr int32_t kBusyCursor = 4, kArrowCursor = -1;

struct Run {
  int32_t y, x0, x1;  // pixels x0 .. x1 - 1 of row y
};

enum : uint8_t { kTile = 0, kBoundary = 1, kFilled = 2 };

// The region fill being run: the fill's procedures take no context of their own.
struct RegionColouring {
  // Does not change while a fill runs: a pixel already collected still tests as a tile, so the
  // fill itself has to remember where it has been.
  const uint8_t* state = nullptr;  // one byte per pixel of the clipped rectangle
  const uint32_t* colours = nullptr;
  int32_t width = 0, height = 0;
  // 64 bits wide because a 32-bit sum of 255s would overflow after 16,843,009 pixels.
  uint64_t red = 0, green = 0, blue = 0, count = 0;
  std::vector<Run>* runs = nullptr;
};
RegionColouring colouring;

// The range test comes first, so a probe beyond the clipped rectangle counts as a boundary and
// never indexes the state.
int32_t unfilled_tile_pixel(int32_t x, int32_t y) {
  const RegionColouring& c = colouring;
  return x >= 0 && y >= 0 && x < c.width && y < c.height && c.state[static_cast<size_t>(y) * c.width + x] == kTile;
}

// Each run comes once, so the sums count every pixel of the region exactly once.
void collect_tile_run(int32_t x1, int32_t x2, int32_t y) {
  RegionColouring& c = colouring;
  const uint32_t* row = c.colours + static_cast<size_t>(y) * c.width;
  for (int32_t x = x1; x <= x2; ++x) {
    c.red += (row[x] >> 16) & 0xFF;
    c.green += (row[x] >> 8) & 0xFF;
    c.blue += row[x] & 0xFF;
    ++c.count;
  }
  // The fill's right end is inclusive and the stored one is not: x1 = 3, x2 = 7 is kept as 3 to 8,
  // five pixels.
  c.runs->push_back(Run{y, x1, x2 + 1});
}

}  // namespace

void fill_cells_with_average(picture* source, const ShortRect& rect, picture* destination,
                                   const ShortPoint* destination_origin, const uint8_t* bitmap, bool quiet) {
  picture* into = destination ? destination : source;
  const ShortPoint origin = destination_origin ? *destination_origin : ShortPoint{rect.top, rect.left};
  const int32_t full_width = rect.right - rect.left;
  // Taken from the unclipped width, since clipping does not change the bitmap's row layout.
  const int32_t row_bytes = (full_width + 7) >> 3;
  // Keep to the part of the rectangle that lies in both pictures.
  const int32_t x_first = std::max({0, -rect.left, -origin.h});
  // The limits are offsets from the rectangle's corner, not picture coordinates: with rect.top =
  // -5, y_first is 5, and row 5 of the rectangle is row 0 of the source.
  const int32_t y_first = std::max({0, -rect.top, -origin.v});
  const int32_t x_end = std::min({full_width, source->width - rect.left, into->width - origin.h});
  const int32_t y_end = std::min({rect.bottom - rect.top, source->height - rect.top, into->height - origin.v});
  if (x_end <= x_first || y_end <= y_first) return;
  const int32_t width = x_end - x_first, height = y_end - y_first;

  // One byte per pixel of the clipped rectangle: boundary, tile, or tile already filled.
  std::vector<uint8_t> state;
  std::vector<uint32_t> colours, row, stored;
  try {
    state.resize(static_cast<size_t>(width) * height);
    colours.resize(static_cast<size_t>(width) * height);
    row.resize(static_cast<size_t>(width));
    stored.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return;
  }
  IPictureDatabase* pixels = source->plane_database(plane_colour);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* bits = bitmap + static_cast<size_t>(y + y_first) * row_bytes;
    for (int32_t x = 0; x < width; ++x) {
      const int32_t bx = x + x_first;
      // The leftmost pixel is the high bit: bx = 10 looks at byte 1 with mask 0x20.
      state[static_cast<size_t>(y) * width + x] = (bits[bx >> 3] & (0x80 >> (bx & 7))) ? kBoundary : kTile;
    }
    pixels->pb_get(static_cast<int16_t>(rect.top + y_first + y), static_cast<int16_t>(rect.left + x_first),
                   static_cast<int16_t>(width), colours.data() + static_cast<size_t>(y) * width);
  }

  if (!quiet) {
    unsigned char title[256] = {0};
    get_indexed_pstring(title, kTileTitles, kTileColouringTitle);
    begin_progress(title);
  }
  set_cursor_by_id(kBusyCursor, 0);
  IPictureDatabase* out = into->plane_database(plane_colour);
  std::vector<Run> runs;
  bool stopped = false;
  for (int32_t sy = 0; sy < height && !stopped; ++sy) {
    // Progress is a fraction of 65536, so row 50 of 200 reports 16384. A cancel is noticed between
    // scan rows.
    if (!quiet && set_progress(static_cast<uint16_t>(std::min<int64_t>(static_cast<int64_t>(sy) * 65536 / height, 0xFFFF)), true)) {
      stopped = true;
      break;
    }
    for (int32_t sx = 0; sx < width; ++sx) {
      if (state[static_cast<size_t>(sy) * width + sx] != kTile) continue;
      colouring = RegionColouring{state.data(), colours.data(), width, height, 0, 0, 0, 0, &runs};
      runs.clear();
      if (seed_fill_region(sx, sy, unfilled_tile_pixel, collect_tile_run) != 0) {
        stopped = true;  // out of memory for the fill's records
        break;
      }
      // Without this mark the scan would seed the same region again at its next pixel.
      for (const Run& r : runs)
        std::fill(state.begin() + static_cast<ptrdiff_t>(r.y) * width + r.x0,
                  state.begin() + static_cast<ptrdiff_t>(r.y) * width + r.x1, kFilled);
      const uint64_t red = colouring.red, green = colouring.green, blue = colouring.blue, count = colouring.count;
      // The division rounds down: reds of 10 and 13 average to 11.
      const uint32_t colour = count ? static_cast<uint32_t>((red / count) << 16 | (green / count) << 8 | blue / count)
                                    : 0x00FFFFFFu;
      for (const Run& r : runs) {
        const auto n = static_cast<int16_t>(r.x1 - r.x0);
        const auto v = static_cast<int16_t>(origin.v + y_first + r.y);
        const auto h = static_cast<int16_t>(origin.h + x_first + r.x0);
        // The destination's own pixels supply the top byte, and the masked write gets them as the
        // old values.
        out->pb_get(v, h, n, stored.data());
        for (int32_t k = 0; k < n; ++k) row[k] = (stored[k] & 0xFF000000u) | colour;
        put_row_by_mask(into, v, h, n, row.data(), stored.data());
      }
    }
  }
  // Cancelling and a failed fill only break out of the loops, so they also reach this cleanup.
  set_cursor_by_id(kArrowCursor, 0);
  if (!quiet) end_progress();
}
