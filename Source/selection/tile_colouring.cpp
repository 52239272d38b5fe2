#include "selection/tile_colouring.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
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

}  // namespace

void fill_cells_with_average(picture* source, const ShortRect& rect, picture* destination,
                                    const ShortPoint* destination_origin, const uint8_t* bitmap, bool quiet) {
  picture* into = destination ? destination : source;
  const ShortPoint origin = destination_origin ? *destination_origin : ShortPoint{rect.top, rect.left};
  const int32_t full_width = rect.right - rect.left;
  const int32_t row_bytes = (full_width + 7) >> 3;
  // Keep to the part of the rectangle that lies in both pictures.
  const int32_t x_first = std::max({0, -rect.left, -origin.h});
  const int32_t y_first = std::max({0, -rect.top, -origin.v});
  const int32_t x_end = std::min({full_width, source->width - rect.left, into->width - origin.h});
  const int32_t y_end = std::min({rect.bottom - rect.top, source->height - rect.top, into->height - origin.v});
  if (x_end <= x_first || y_end <= y_first) return;
  const int32_t width = x_end - x_first, height = y_end - y_first;

  // One byte per pixel of the clipped rectangle: boundary, tile, or tile already filled.
  enum : uint8_t { kTile = 0, kBoundary = 1, kFilled = 2 };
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
  std::vector<Run> pending;
  bool stopped = false;
  for (int32_t sy = 0; sy < height && !stopped; ++sy) {
    if (!quiet && set_progress(static_cast<uint16_t>(std::min<int64_t>(static_cast<int64_t>(sy) * 65536 / height, 0xFFFF)), true)) {
      stopped = true;
      break;
    }
    for (int32_t sx = 0; sx < width; ++sx) {
      if (state[static_cast<size_t>(sy) * width + sx] != kTile) continue;
      // A scan-line fill of the region: each run is taken whole, then the rows above and below
      // are searched for runs that touch it.
      uint64_t red = 0, green = 0, blue = 0, count = 0;
      runs.clear();
      pending.assign(1, Run{sy, sx, sx + 1});
      while (!pending.empty()) {
        const Run seed = pending.back();
        pending.pop_back();
        uint8_t* line = state.data() + static_cast<size_t>(seed.y) * width;
        if (line[seed.x0] != kTile) continue;
        int32_t x0 = seed.x0, x1 = seed.x0 + 1;
        while (x0 > 0 && line[x0 - 1] == kTile) --x0;
        while (x1 < width && line[x1] == kTile) ++x1;
        const uint32_t* c = colours.data() + static_cast<size_t>(seed.y) * width;
        for (int32_t x = x0; x < x1; ++x) {
          line[x] = kFilled;
          red += (c[x] >> 16) & 0xFF;
          green += (c[x] >> 8) & 0xFF;
          blue += c[x] & 0xFF;
          ++count;
        }
        runs.push_back(Run{seed.y, x0, x1});
        for (const int32_t ny : {seed.y - 1, seed.y + 1}) {
          if (ny < 0 || ny >= height) continue;
          const uint8_t* next = state.data() + static_cast<size_t>(ny) * width;
          for (int32_t x = x0; x < x1; ++x)
            if (next[x] == kTile && (x == x0 || next[x - 1] != kTile)) pending.push_back(Run{ny, x, x + 1});
        }
      }
      const uint32_t colour = count ? static_cast<uint32_t>((red / count) << 16 | (green / count) << 8 | blue / count)
                                    : 0x00FFFFFFu;
      for (const Run& r : runs) {
        const auto n = static_cast<int16_t>(r.x1 - r.x0);
        const auto v = static_cast<int16_t>(origin.v + y_first + r.y);
        const auto h = static_cast<int16_t>(origin.h + x_first + r.x0);
        out->pb_get(v, h, n, stored.data());
        for (int32_t k = 0; k < n; ++k) row[k] = (stored[k] & 0xFF000000u) | colour;
        put_row_by_mask(into, v, h, n, row.data(), stored.data());
      }
    }
  }
  set_cursor_by_id(kArrowCursor, 0);
  if (!quiet) end_progress();
}
