// Row, column, single-value, rectangle and zero-copy row access to a picture database. A run
// walks the tiles it crosses, serves constant tiles without tile memory, and pre-reads the next
// tile in its direction of travel while the current one is locked.
#include <omp.h>

#include <cstdlib>
#include <cstring>

#include "PicDB/picture_database.h"
#include "PicDB/run_walk.h"
#include "PicDB/scanline_iter.h"
#include "PicDB/tile_values.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

namespace {

// The caller's buffer side of a run of 32-bit values: constants fill it, tile values copy in.
struct ValueSink {
  uint32_t* buffer;
  void operator()(int32_t pos, int32_t n, uint32_t value) const {
    fill_values(buffer + pos, n, value);
  }
  void operator()(const uint32_t* src, int32_t stride, int32_t pos, int32_t n) const {
    if (stride == 1) {
      std::memcpy(buffer + pos, src, static_cast<size_t>(n) * 4);
      return;
    }
    for (int32_t i = 0; i < n; ++i) buffer[pos + i] = src[i * stride];
  }
};

// The next tile's n values of a row run from offset, asked for while this tile's part is
// copied: a tile row is shorter than a page, so the processor's own fetching starts over in
// every tile and the copy would wait for each line of it. For writing, the lines are asked for
// to be owned.
template <bool ForWrite>
void ask_for_next_part(const ITile* next, int32_t offset, int32_t n) {
  constexpr int32_t kLineValues = 16;
  const uint32_t* ahead = next->tile_pixels + offset;
  for (int32_t i = 0; i < n; i += kLineValues) __builtin_prefetch(ahead + i, ForWrite ? 1 : 0);
}

}  // namespace

void IPictureDatabase::pb_get(int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  if (read_row_at_hand(row, column, count, buffer)) return;
  const ValueSink sink{buffer};
  read_run<uint32_t>(false, row, column, count, kTileSide, true, sink, sink);
}

bool IPictureDatabase::read_row_at_hand(int32_t row, int32_t column, int32_t count, uint32_t* buffer) {
  if (count <= 0 || row < 0 || column < 0 || row >= y_tiles * kTileSide || column + count > x_tiles * kTileSide ||
      !buffer || omp_in_parallel())
    return false;
  const int32_t tr = row / kTileSide;
  const int32_t offset = (row - tr * kTileSide) * kTileSide;
  const ITileControl* controls = tile_controls + static_cast<size_t>(tr) * x_tiles;
  const int32_t t0 = column / kTileSide, t1 = (column + count - 1) / kTileSide;
  // One pass: each tile is looked up once and its values copied at once, while the next tile's
  // part of the row is asked for. At hand: every tile of the run constant, or resident and not
  // awaiting a read, and the tile after each resident one (the run's pre-read) resident too, so
  // that nothing is to be read in. A tile not at hand ends the pass, and the general run then
  // does the whole run again (what was copied and stamped so far it copies and stamps again).
  ITile* pending = nullptr;  // the pre-read tile after the last one stamped, not yet stamped
  int32_t missing = 0, pos = 0;
  int32_t first = column - t0 * kTileSide;
  for (int32_t t = t0; t <= t1; ++t) {
    const int32_t n = (t == t1 ? column + count - t1 * kTileSide : kTileSide) - first;
    const ITileControl& k = controls[t];
    ITile* tile = k.resident_tile;
    if (!tile) ++missing;
    if (k.IsConstant()) {
      fill_values(buffer + pos, n, k.fill_value);
      // A pre-read tile that holds a constant is stamped where the general run stamps it.
      if (pending) pending->use_stamp = next_use_stamp();
      pending = nullptr;
    } else {
      if (!tile || tile->has_all_flags(kTileReadPending | kTileLocked)) return false;
      ITile* next = t + 1 < x_tiles ? controls[t + 1].resident_tile : nullptr;
      if (t + 1 < x_tiles && !next) return false;
      const uint32_t* from = tile->tile_pixels + offset + first;
      if (t < t1 && next) ask_for_next_part<false>(next, offset, t + 1 == t1 ? column + count - t1 * kTileSide : kTileSide);
      // Stamped as the resident-tile lookup stamps them: the tile, then the one it pre-reads
      // (which the next step stamps again when the run goes on into it).
      tile->use_stamp = next_use_stamp();
      std::memcpy(buffer + pos, from, static_cast<size_t>(n) * 4);
      pending = next;
    }
    pos += n;
    first = 0;
  }
  if (pending) pending->use_stamp = next_use_stamp();
  // The free tiles a run over several tiles prepares, as the general run does.
  if (missing > 0 && t1 > t0) ITileManager::instance().virtual_reserve_pages(static_cast<int16_t>(missing));
  return true;
}

bool IPictureDatabase::write_row_at_hand(int32_t row, int32_t column, int32_t count, const uint32_t* buffer) {
  if (omp_in_parallel()) return false;
  const int32_t tr = row / kTileSide;
  const int32_t offset = (row - tr * kTileSide) * kTileSide;
  ITileControl* controls = tile_controls + static_cast<size_t>(tr) * x_tiles;
  const int32_t t0 = column / kTileSide, t1 = (column + count - 1) / kTileSide;
  // Looked over first, so that a run not at hand leaves everything to the general run.
  for (int32_t t = t0; t <= t1; ++t) {
    const ITile* tile = controls[t].resident_tile;
    if (!tile || tile->has_all_flags(kTileReadPending | kTileLocked)) return false;
  }
  if (t1 + 1 < x_tiles && !controls[t1 + 1].resident_tile) return false;
  int32_t first = column - t0 * kTileSide, pos = 0;
  for (int32_t t = t0; t <= t1; ++t) {
    ITileControl& k = controls[t];
    ITile* tile = k.resident_tile;
    const int32_t n = (t == t1 ? column + count - t1 * kTileSide : kTileSide) - first;
    // Stamped and marked as the resident-tile lookup does: the tile, then the one after it.
    tile->use_stamp = next_use_stamp();
    // A tile written before is dirty already; only a change of its marks leaves the loop. Its
    // reduced copy stays: the row is brought into it below.
    const uint32_t flags = __atomic_load_n(&tile->tile_flags, __ATOMIC_RELAXED);
    if ((flags & (kTileConstant | kTileDirty)) != kTileDirty || (k.control_flags & (kCtlConstant | kCtlAliased)))
      k.DirtyTile(tile, true);
    if (t + 1 < x_tiles) {
      ITile* next = controls[t + 1].resident_tile;
      next->use_stamp = next_use_stamp();
      // Written rows wait for their lines as read ones do.
      if (t < t1) ask_for_next_part<true>(next, offset, t + 1 == t1 ? column + count - t1 * kTileSide : kTileSide);
    }
    std::memcpy(tile->tile_pixels + offset + first, buffer + pos, static_cast<size_t>(n) * 4);
    // The rows the tile's reduced copy skips are passed over here, the copy's record at hand.
    const ReducedCopy* copy = tile->reduced_copy;
    if (copy && copy->copy_row_of[offset / kTileSide] != kNoCopyRow)
      reduced_copy_row_written(tile, offset / kTileSide, first, n);
    pos += n;
    first = 0;
  }
  return true;
}

void IPictureDatabase::pb_put(int16_t row, int16_t column, int16_t count, const uint32_t* buffer) {
  if (!buffer || row < 0 || row >= y_tiles * kTileSide || count < 0 || column < 0 ||
      column + count > x_tiles * kTileSide || count == 0)
    return;
  if (write_row_at_hand(row, column, count, buffer)) return;
  write_run<uint32_t>(false, row, column, count, kTileSide,
                      [&](uint32_t* dst, int32_t, int32_t pos, int32_t n) {
                        std::memcpy(dst, buffer + pos, static_cast<size_t>(n) * 4);
                      });
}

void IPictureDatabase::pb_put_nomask(int16_t row, int16_t column, int16_t count,
                                     const uint32_t* buffer) {
  write_run<uint32_t>(false, row, column, count, kTileSide,
                      [&](uint32_t* dst, int32_t, int32_t pos, int32_t n) {
                        for (int32_t i = 0; i < n; ++i)
                          dst[i] = (dst[i] & 0xFF000000u) | (buffer[pos + i] & 0x00FFFFFFu);
                      });
}

void IPictureDatabase::get_extended(bool vertical, int16_t row, int16_t column, int16_t count,
                                    uint32_t* buffer) {
  int32_t start = vertical ? row : column, rest = count, pos = 0;
  const int32_t across = vertical ? column : row;
  const int32_t length = (vertical ? y_tiles : x_tiles) * kTileSide;
  const int32_t breadth = (vertical ? x_tiles : y_tiles) * kTileSide;
  if (rest <= 0) return;
  if (start < 0) {
    const int32_t k = rest < -start ? rest : -start;
    fill_values(buffer, k, const_value);
    pos = k;
    rest -= k;
    if (rest == 0) return;
    start = 0;
  }
  if (across < 0 || across >= breadth || start >= length) {
    fill_values(buffer + pos, rest, const_value);
    return;
  }
  const ValueSink sink{buffer + pos};
  read_run<uint32_t>(vertical, vertical ? start : row, vertical ? column : start, rest, kTileSide,
                     false, sink, sink);
}

void IPictureDatabase::pb_get_extended(int16_t row, int16_t column, int16_t count,
                                       uint32_t* buffer) {
  get_extended(false, row, column, count, buffer);
}

void IPictureDatabase::pb_get_column(int16_t row, int16_t column, int16_t count, uint32_t* buffer) {
  const ValueSink sink{buffer};
  read_run<uint32_t>(true, row, column, count, kTileSide, true, sink, sink);
}

void IPictureDatabase::pb_put_column(int16_t row, int16_t column, int16_t count,
                                     const uint32_t* buffer) {
  write_run<uint32_t>(true, row, column, count, kTileSide,
                      [&](uint32_t* dst, int32_t stride, int32_t pos, int32_t n) {
                        for (int32_t i = 0; i < n; ++i) dst[i * stride] = buffer[pos + i];
                      });
}

void IPictureDatabase::pb_get_column_extended(int16_t row, int16_t column, int16_t count,
                                              uint32_t* buffer) {
  get_extended(true, row, column, count, buffer);
}

uint32_t IPictureDatabase::GetPixel(int16_t row, int16_t column) {
  const int32_t tc = column / kTileSide, tr = row / kTileSide;
  ITileControl* k = control_at(tc, tr);
  if (k->IsConstant()) return k->fill_value;
  TileUse use = use_tile(tc, tr, false);
  if (!use) return 0;
  ITile* t = use.tile;
  uint32_t v = t->tile_pixels[(row % kTileSide) * kTileSide + column % kTileSide];
  use.release();
  return v;
}

namespace {

// The tile range of a rectangle, clamped to the grid; false when it does not meet the grid.
bool rect_tiles(const Rect& r, int32_t x_tiles, int32_t y_tiles, int32_t& c0, int32_t& r0,
                int32_t& c1, int32_t& r1) {
  if (r.right <= r.left || r.bottom <= r.top) return false;
  c0 = floor_div(r.left, kTileSide);
  c1 = floor_div(r.right - 1, kTileSide);
  r0 = floor_div(r.top, kTileSide);
  r1 = floor_div(r.bottom - 1, kTileSide);
  if (c0 < 0) c0 = 0;
  if (r0 < 0) r0 = 0;
  if (c1 >= x_tiles) c1 = x_tiles - 1;
  if (r1 >= y_tiles) r1 = y_tiles - 1;
  return c0 <= c1 && r0 <= r1;
}

}  // namespace

template <bool Write, typename Buffer>
static void copy_rect(IPictureDatabase& db, const Rect* rect, Buffer* buffer,
                      TileUse (*load)(IPictureDatabase&, int32_t, int32_t, bool)) {
  if (!rect || !buffer) return;
  int32_t c0, r0, c1, r1;
  if (!rect_tiles(*rect, db.x_tiles, db.y_tiles, c0, r0, c1, r1)) return;
  const int32_t stride = rect->right - rect->left;
  for (int32_t tr = r0; tr <= r1; ++tr) {
    for (int32_t tc = c0; tc <= c1; ++tc) {
      const int32_t top = tr * kTileSide > rect->top ? tr * kTileSide : rect->top;
      const int32_t bottom = tr * kTileSide + kTileSide < rect->bottom ? tr * kTileSide + kTileSide : rect->bottom;
      const int32_t left = tc * kTileSide > rect->left ? tc * kTileSide : rect->left;
      const int32_t right = tc * kTileSide + kTileSide < rect->right ? tc * kTileSide + kTileSide : rect->right;
      if (top >= bottom || left >= right) continue;
      TileUse use = load(db, tc, tr, Write);
      if (!use) return;
      ITile* t = use.tile;
      for (int32_t v = top; v < bottom; ++v) {
        uint32_t* in_tile = t->tile_pixels + (v - tr * kTileSide) * kTileSide + (left - tc * kTileSide);
        Buffer* in_buffer = buffer + (v - rect->top) * stride + (left - rect->left);
        if constexpr (Write)
          std::memcpy(in_tile, in_buffer, static_cast<size_t>(right - left) * 4);
        else
          std::memcpy(in_buffer, in_tile, static_cast<size_t>(right - left) * 4);
      }
      use.release();
    }
  }
}

static TileUse rect_tile_loader(IPictureDatabase& db, int32_t column, int32_t row, bool for_write) {
  return RunAccess::use(db, column, row, for_write);
}

void IPictureDatabase::pb_get_rect(const Rect* rect, uint32_t* buffer) {
  copy_rect<false>(*this, rect, buffer, rect_tile_loader);
}

void IPictureDatabase::pb_put_rect(const Rect* rect, const uint32_t* buffer) {
  copy_rect<true>(*this, rect, buffer, rect_tile_loader);
}

// ---- Zero-copy rows -----------------------------------------------------------------------------

ScanLineIter::ScanLineIter()
    : segment_begins(nullptr),
      segment_ends(nullptr),
      segment_count(0),
      locked_tiles(nullptr),
      current_segment(0),
      capacity(0),
      owns_block(false) {}

void ScanLineIter::unlock_tiles() {
  if (!locked_tiles) return;
  for (uint32_t i = 0; i < capacity + 1; ++i) {
    ITile* t = locked_tiles[i];
    if (!t) break;
    t->Unlock();
  }
  locked_tiles[0] = nullptr;
}

ScanLineIter::~ScanLineIter() {
  if (locked_tiles) {
    for (uint32_t i = 0; i < capacity; ++i) {
      ITile* t = locked_tiles[i];
      if (!t) break;
      t->Unlock();
    }
  }
  if (owns_block) std::free(segment_begins);
}

bool ScanLineIter::reserve(uint32_t segments) {
  if (segments <= capacity && locked_tiles) return true;
  if (owns_block) std::free(segment_begins);
  owns_block = false;
  const size_t pointers = 3 * static_cast<size_t>(segments) + 1;
  void** room;
  if (pointers <= 60) {
    room = inline_room;
  } else {
    room = static_cast<void**>(std::malloc(pointers * sizeof(void*)));
    if (!room) {
      segment_begins = segment_ends = nullptr;
      locked_tiles = nullptr;
      capacity = 0;
      return false;
    }
    owns_block = true;
  }
  segment_begins = reinterpret_cast<uint32_t**>(room);
  segment_ends = reinterpret_cast<uint32_t**>(room + segments);
  locked_tiles = reinterpret_cast<ITile**>(room + 2 * static_cast<size_t>(segments));
  capacity = segments;
  locked_tiles[0] = nullptr;
  return true;
}

void IPictureDatabase::pb_get_scanline(int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                                       ScanLineIter& iter) {
  iter.unlock_tiles();
  iter.segment_count = 0;
  iter.current_segment = 0;
  if (count < 0) count = 0;
  int32_t col = column, rest = count, pos = 0;
  const int32_t grid_w = x_tiles * kTileSide;
  // Left part, tiles, right part: at most count / 240 + 3 segments.
  uint32_t wanted = static_cast<uint32_t>(count / kTileSide + 2);
  const uint32_t most = static_cast<uint32_t>(count / kTileSide + 3);
  if (!iter.reserve(wanted > iter.capacity ? (most > wanted ? most : wanted) : iter.capacity)) return;
  int32_t seg = 0;
  auto finish = [&](int32_t segments) {
    iter.segment_count = segments;
    iter.current_segment = 0;
    iter.current_position = segments > 0 ? iter.segment_begins[0] : nullptr;
    iter.current_end = segments > 0 ? iter.segment_ends[0] : nullptr;
  };
  if (col < 0) {
    const int32_t k = rest < -col ? rest : -col;
    fill_values(buffer, k, const_value);
    iter.segment_begins[seg] = buffer;
    iter.segment_ends[seg] = buffer + k;
    ++seg;
    pos = k;
    rest -= k;
    col = 0;
    if (rest == 0) return finish(seg);
  }
  if (row < 0 || row >= y_tiles * kTileSide || col >= grid_w) {
    fill_values(buffer + pos, rest, const_value);
    iter.segment_begins[0] = buffer;
    iter.segment_ends[0] = buffer + pos + rest;
    return finish(1);
  }
  int32_t inside = rest;
  int32_t right = 0;
  if (col + rest - 1 > grid_w - 1) {
    right = col + rest - grid_w;
    inside = grid_w - col;
    fill_values(buffer + pos, right, const_value);
  }
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  int32_t locked = 0;
  bool failed = false;
  walk_run(col, inside, kTileSide, [&](int32_t tc, int32_t first, int32_t n, int32_t) {
    if (failed) return;
    ITileControl* k = control_at(tc, tr);
    // A constant position without a tile is materialised so that it can be pointed at; the
    // tile stays locked for the caller until the iterator lets it go.
    TileUse use = use_tile(tc, tr, false, k->IsConstant(), -1, -1);
    if (!use) {
      failed = true;
      return;
    }
    ITile* t = use.tile;
    t->Lock();
    iter.locked_tiles[locked++] = t;
    uint32_t* begin = t->tile_pixels + rr * kTileSide + first;
    iter.segment_begins[seg] = begin;
    iter.segment_ends[seg] = begin + n;
    ++seg;
  });
  iter.locked_tiles[locked] = nullptr;
  if (!failed && right > 0) {
    iter.segment_begins[seg] = buffer + pos;
    iter.segment_ends[seg] = buffer + pos + right;
    ++seg;
  }
  finish(seg);
}
