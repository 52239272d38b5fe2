// Picture databases: creation, resizing, release, and the tile-level services the pixel
// operations build on (loading, assembling unaligned tiles, pre-reading, margins, bounds).
#include "PicDB/picture_database.h"

#include <omp.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "PicDB/tile_values.h"
#include "Tiles/async_state.h"
#include "Tiles/engine_locks.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

// Keeps a plane of 32-bit values as a grid of tile controls, each either a constant or backed by a
// tile that may be in memory, in the temp file or shared with an undo copy. The constructor leaves
// an invalid, empty plane, and new_database must succeed before tiles can be loaded. Loads look
// for a resident tile first, then claim a free one from the tile manager and fill it from the
// constant, the saved slot or the undo copy. Every claim checks again that the position is still
// empty and starts over if it is not. Resizing and release must detach tiles from their controls
// before the control array goes.
IPictureDatabase::IPictureDatabase()
    : valid(false),
      type(tdt_pixel32),
      x_tiles(0),
      y_tiles(0),
      min_val(0.0),
      max_val(0.0),
      const_value(0),
      tile_controls(nullptr),
      alias_copy(nullptr),
      alias_owner(nullptr) {}

// Sizes are in values and are rounded up to whole tiles, so a width of 500 gives (500 + 239) / 240
// = 3 tile columns. No tile memory is taken here, as each position starts out as the constant. On
// failure the database stays invalid with no controls.
bool IPictureDatabase::new_database(int16_t width, int16_t height, uint32_t constant,
                                    tile_data_type kind, double min_value, double max_value) {
  valid = false;
  alias_copy = nullptr;
  alias_owner = nullptr;
  type = kind;
  const_value = constant;
  x_tiles = static_cast<int16_t>((width + 239) / 240);
  y_tiles = static_cast<int16_t>((height + 239) / 240);
  // A range given as zero to zero means "not specified" for the two numeric types below, which
  // then get their full symmetric range. Other types keep the zeros. The comparison uses a tiny
  // tolerance rather than exact equality.
  const bool both_zero = min_value > -1e-32 && min_value < 1e-32 && max_value > -1e-32 &&
                         max_value < 1e-32;
  min_val = min_value;
  max_val = max_value;
  if (both_zero && kind == tdt_int32) {
    min_val = -2147483647.0;
    max_val = 2147483647.0;
  } else if (both_zero && kind == tdt_float32) {
    min_val = -3.4028234663852886e+38;
    max_val = 3.4028234663852886e+38;
  }
  // Sizes of -479 or lower divide to a negative tile count. That has to be caught before the cast
  // to size_t, which would turn it into a huge allocation.
  if (x_tiles < 0 || y_tiles < 0) {
    tile_controls = nullptr;
    return false;
  }
  tile_controls = new (std::nothrow) ITileControl[static_cast<size_t>(x_tiles) * y_tiles];
  if (!tile_controls) return false;
  init_database();
  valid = true;
  return true;
}

// Takes the constant, type and value range from the model but none of its contents. The new plane
// has its own grid, filled with that constant.
bool IPictureDatabase::new_database(int16_t width, int16_t height, const IPictureDatabase* model) {
  return new_database(width, height, model->const_value, model->type, model->min_val,
                      model->max_val);
}

void IPictureDatabase::init_database() {
  const int32_t n = x_tiles * y_tiles;
  for (int32_t i = 0; i < n; ++i) tile_controls[i].make_constant(const_value);
}

// Resident tiles point back at the database object that loaded them. The defaulted copy and
// assignment share the tile_controls pointer without touching those back pointers, so this makes
// them name the object that is to own the tiles.
void IPictureDatabase::database_new_picture() {
  const int32_t n = x_tiles * y_tiles;
  for (int32_t i = 0; i < n; ++i)
    if (ITile* t = tile_controls[i].resident_tile) t->owner_db = this;
}

// The margins count tiles, not values, and a negative one crops. With 3 columns, left = 1 and
// right = -1 the grid stays 3 wide: old column 0 moves to 1, 1 moves to 2, and column 2 would land
// on 3 and is dropped. A false return leaves the database as it was.
bool IPictureDatabase::resize_database(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  const int32_t nx = x_tiles + left + right;
  const int32_t ny = y_tiles + top + bottom;
  // The new counts are worked out in 32 bits and checked here because they are stored back as
  // int16_t.
  if (nx <= 0 || ny <= 0 || nx > INT16_MAX || ny > INT16_MAX) return false;
  ITileControl* fresh = new (std::nothrow) ITileControl[static_cast<size_t>(nx) * ny];
  if (!fresh) return false;
  // Positions that no old tile moves onto keep this constant.
  for (int32_t i = 0; i < nx * ny; ++i) fresh[i].make_constant(const_value);
  ITileControl* old = tile_controls;
  const int32_t ox = x_tiles, oy = y_tiles;
  for (int32_t j = 0; j < oy; ++j) {
    for (int32_t i = 0; i < ox; ++i) {
      const int32_t nj = j + top, ni = i + left;
      if (nj < 0 || nj >= ny || ni < 0 || ni >= nx) continue;
      ITileControl& from = old[j * ox + i];
      ITileControl& to = fresh[nj * nx + ni];
      to = from;
      if (ITile* t = to.resident_tile) {
        // The tile's back pointer would otherwise go on naming a control in the array deleted
        // below, and its bounds would still describe the old position.
        t->owner_control = &to;
        set_bounds(t, ni, nj);
      }
      // The new control has taken over the tile and its saved data. The old one must let go of
      // them, or the loop below would reset a tile that is now in use and free its slot.
      from.Clear();
    }
  }
  ITileManager& manager = ITileManager::instance();
  // Only the cropped positions still hold something by now, and their tiles and temp file slots go
  // back to the manager.
  for (int32_t i = 0; i < ox * oy; ++i) {
    ITileControl& c = old[i];
    if (ITile* t = c.resident_tile) {
      t->Reset();
      manager.MoveToListFront(t);
      c.resident_tile = nullptr;
    }
    manager.free_tile_in_temp_file(&c);
  }
  delete[] old;
  tile_controls = fresh;
  x_tiles = static_cast<int16_t>(nx);
  y_tiles = static_cast<int16_t>(ny);
  return true;
}

void IPictureDatabase::release_controls() {
  ITileManager& manager = ITileManager::instance();
  // Queued reads write into tile memory, so they are completed before any tile is reset and handed
  // on for another use.
  manager.FinishPendingReads();
  const int32_t n = x_tiles * y_tiles;
  for (int32_t i = 0; i < n; ++i) {
    ITileControl& c = tile_controls[i];
    if (ITile* t = c.resident_tile) {
      t->Reset();
      manager.MoveToListFront(t);
      c.resident_tile = nullptr;
    }
    manager.free_tile_in_temp_file(&c);
  }
  // The controls stay allocated and all read as the constant again, so the plane remains usable
  // after free_database.
  init_database();
}

void IPictureDatabase::free_database() {
  if (tile_controls) release_controls();
}

// Deletes the object itself, so it must have been created with new and the caller's pointer is
// dead afterwards. A database that is not valid is left alone.
void IPictureDatabase::dispose_database() {
  if (!valid) return;
  if (tile_controls) {
    release_controls();
    delete[] tile_controls;
    tile_controls = nullptr;
  }
  delete this;
}

void IPictureDatabase::ClearTiles() {
  const int32_t n = x_tiles * y_tiles;
  for (int32_t i = 0; i < n; ++i) {
    ITileControl& c = tile_controls[i];
    // Only a position already constant at the plane's own value is skipped. One that is constant
    // at another value is still reset.
    if (c.IsConstant() && c.fill_value == const_value) continue;
    c.cleanse_undo_tile();
    c.make_constant(const_value);
  }
}

// The column comes first here, whereas GetLoadTile takes the row first. Both are int16_t, so the
// compiler will not notice a swap.
ITile* IPictureDatabase::load_tile(int16_t column, int16_t row, bool for_write, bool no_read) {
  return load_tile_internal(column, row, for_write, no_read, nullptr);
}

// With locked_here, the tile comes back locked (before any other worker can take it), and
// *locked_here tells whether this call set the lock.
ITile* IPictureDatabase::load_tile_internal(int16_t column, int16_t row, bool for_write,
                                            bool no_read, bool* locked_here) {
  // Each pass of the loop either finishes with a resident tile, claims a free tile and fills it,
  // or finds that the position changed meanwhile and goes round again. The result is null for an
  // invalid database, a position off the grid, no free tile or a failed read.
  const bool lock = locked_here != nullptr;
  if (locked_here) *locked_here = false;
  if (!valid || !in_grid(column, row)) return nullptr;
  ITileManager& manager = ITileManager::instance();
  const bool parallel = omp_in_parallel() != 0;
  ITile* result = nullptr;
  RIP_CRITICAL_DATABASE
  {
    ITileControl* k = control_at(column, row);
    for (bool done = false; !done;) {
      if (ITile* t = k->resident_tile) {
        bool retry = false;
        RIP_CRITICAL_TILE_FILL
        {
          bool ok = true;
          if (t->has_all_flags(kTileReadPending | kTileLocked)) ok = manager.finish_read_tile(t);
          if (!ok) {
            t->Reset();
            k->resident_tile = nullptr;
            result = nullptr;
            manager.note_failed_tile_access();
          } else {
            // Another worker may have evicted the tile since it was read from the control.
            bool still = true;
            if (parallel) {
              // The check, the use stamp and the lock share one tile-list section. If they were
              // separate, the tile could be evicted after the check and before the lock.
              with_tile_list([&] {
                still = k->resident_tile == t;
                if (still) {
                  t->use_stamp = next_use_stamp();
                  if (lock && !t->has_flags(kTileLocked)) {
                    t->Lock();
                    *locked_here = true;
                  }
                }
              });
            } else {
              t->use_stamp = next_use_stamp();
              if (lock && !t->has_flags(kTileLocked)) {
                t->Lock();
                *locked_here = true;
              }
            }
            if (still) {
              if (for_write) k->DirtyTile(t);
              result = t;
            } else {
              // The tile was taken away after it was looked up, so the next pass starts again from
              // the control and usually claims a new one.
              retry = true;
            }
          }
        }
        done = !retry;
        continue;
      }

      ITile* claimed = nullptr;
      bool raced = false;
      uint32_t flags = 0;
      // A reader of a constant position can use a free tile that already holds that value, which
      // saves filling 57,600 values. A writer is about to change the contents and takes an
      // ordinary tile instead.
      if (k->IsConstant() && !for_write) {
        RIP_CRITICAL_TILE_CLAIM
        {
          if (k->resident_tile) {
            raced = true;
          } else {
            claimed = manager.get_free_tile(gft_const_match, k->fill_value);
            if (claimed) k->resident_tile = claimed;
          }
        }
        if (raced) continue;
        if (claimed) flags = kTileConstant;
      }
      if (!claimed) {
        RIP_CRITICAL_TILE_CLAIM
        {
          if (k->resident_tile) {
            raced = true;
          } else {
            claimed = manager.get_free_tile(gft_ordinary);
            if (claimed) k->resident_tile = claimed;
          }
        }
        // Someone else filled the position first, so the next pass goes through the resident
        // branch.
        if (raced) continue;
        if (!claimed) {
          manager.note_failed_tile_access();
          break;
        }
        // With no_read the tile keeps whatever its memory held before, for saved positions too. It
        // suits only a caller that overwrites the whole tile.
        if (k->IsConstant() && !no_read) fill_values(claimed->tile_pixels, kTileValues, k->fill_value);
        flags = k->IsConstant() && !for_write ? kTileConstant : 0;
      }
      RIP_CRITICAL_TILE_FILL
      {
        claimed->owner_control = k;
        manager.set_tile_value(claimed, k->fill_value);
        __atomic_store_n(&claimed->tile_flags, flags | (lock ? kTileLocked : 0), __ATOMIC_RELEASE);
        if (lock) *locked_here = true;
        claimed->use_stamp = next_use_stamp();
        claimed->owner_db = this;
        set_bounds(claimed, column, row);
      }
      // The values of a constant position are already in place, and only a saved one has to be
      // read. If the read fails, the tile is detached again so that the position never shows
      // half-filled memory as its contents.
      const bool ok =
          k->IsConstant() || no_read || read_saved_values(k, claimed, column, row, false);
      if (!ok) {
        claimed->Reset();
        k->resident_tile = nullptr;
        result = nullptr;
        manager.note_failed_tile_access();
      } else {
        if (for_write) k->DirtyTile(claimed);
        result = claimed;
      }
      done = true;
    }
  }
  return result;
}

bool IPictureDatabase::read_saved_values(ITileControl* k, ITile* claimed, int32_t column,
                                         int32_t row, bool ahead) {
  ITileManager& manager = ITileManager::instance();
  auto read_slot = [&](const ITileControl* from) {
    const int32_t slot = static_cast<int32_t>(from->slot_offset);
    return ahead ? manager.preread_tile(claimed, slot) : manager.read_tile(claimed, slot);
  };
  // A position that is not aliased has a slot of its own. An aliased one takes its values from the
  // same position of the undo copy: its resident tile, else its constant, else its slot.
  if (!k->IsAliased()) return read_slot(k);
  IPictureDatabase* copy = alias_copy;
  if (!copy || !copy->valid || !copy->in_grid(column, row)) {
    // Without its undo copy the saved values are gone; the position shows the constant rather
    // than whatever the tile's memory held.
    fill_values(claimed->tile_pixels, kTileValues, const_value);
    return true;
  }
  ITileControl* pk = copy->control_at(column, row);
  if (ITile* pt = pk->resident_tile) {
    bool ok = true;
    // The copy's tile may itself be part-way through a read, which must finish before its values
    // are copied.
    if (pt->has_all_flags(kTileReadPending | kTileLocked)) ok = manager.finish_read_tile(pt);
    std::memcpy(claimed->tile_pixels, pt->tile_pixels, kTileBytes);
    return ok;
  }
  if (pk->IsConstant()) {
    fill_values(claimed->tile_pixels, kTileValues, pk->fill_value);
    return true;
  }
  return read_slot(pk);
}

// Covers what the inline use_tile does not: parallel regions, and tiles that are absent or still
// being read. A tile that is already resident is marked dirty according to for_write, while one
// that must be loaded follows load_for_write. The caller must release the result, since a loaded
// tile comes back locked even outside a parallel region.
TileUse IPictureDatabase::use_tile_slow(int32_t column, int32_t row, bool for_write,
                                   bool load_for_write, int32_t next_column, int32_t next_row) {
  ITileControl* k = control_at(column, row);
  TileUse use;
  if (omp_in_parallel()) {
    // Looked up under the tile-list section, so that no other worker can evict the tile between
    // the lookup and the lock; pre-reads are never started from a parallel region.
    with_tile_list([&] {
      ITile* t = k->resident_tile;
      if (t && !t->has_all_flags(kTileReadPending | kTileLocked)) {
        t->use_stamp = next_use_stamp();
        use.locked_here = !t->has_flags(kTileLocked);
        if (use.locked_here) t->Lock();
        use.tile = t;
      }
    });
    if (use.tile) {
      // Marking the tile dirty can wait until after the section because the lock keeps the tile in
      // place.
      if (for_write) k->DirtyTile(use.tile);
      return use;
    }
    use.tile = load_tile_internal(static_cast<int16_t>(column), static_cast<int16_t>(row),
                                  load_for_write, false, &use.locked_here);
    return use;
  }
  ITile* t = k->resident_tile;
  if (t && !t->has_all_flags(kTileReadPending | kTileLocked)) {
    t->use_stamp = next_use_stamp();
    if (for_write) k->DirtyTile(t);
    use.tile = t;
  } else {
    use.tile = load_tile_internal(static_cast<int16_t>(column), static_cast<int16_t>(row),
                                  load_for_write, false, &use.locked_here);
    if (!use.tile) return use;
  }
  // A next_column of -1 means that there is no next tile.
  if (next_column >= 0) preload_next(use.tile, next_column, next_row);
  return use;
}

// The pre-read of the next tile in a run's direction of travel; the current tile is locked
// meanwhile so that the pre-read's tile request cannot take it.
void IPictureDatabase::preload_next(ITile* current, int32_t column, int32_t row) {
  if (!in_grid(column, row)) return;
  ITileControl* next = control_at(column, row);
  if (ITile* resident = next->resident_tile) {
    resident->use_stamp = next_use_stamp();
    return;
  }
  if (!async_state().async_enabled) return;
  // The lock is taken only if it was not already set, so that the unlock below does not undo a
  // lock held by someone else.
  const bool lock = !current->has_flags(kTileLocked);
  if (lock) current->Lock();
  preload_tile(static_cast<int16_t>(column), static_cast<int16_t>(row));
  if (lock) current->Unlock();
}

// The position must be inside the grid, as the control is looked up before any bounds check. The
// returned tile is not locked. A caller that still needs an earlier tile passes it as keep, which
// stops the load from taking that tile.
ITile* IPictureDatabase::GetLoadTile(int16_t row, int16_t column, bool for_write, ITile* keep) {
  ITileControl* k = control_at(column, row);
  if (ITile* t = k->resident_tile; t && !t->has_all_flags(kTileReadPending | kTileLocked)) {
    t->use_stamp = next_use_stamp();
    if (for_write) k->DirtyTile(t);
    return t;
  }
  if (keep) keep->Lock();
  ITile* t = load_tile(column, row, for_write, false);
  if (keep) keep->Unlock();
  return t;
}

ITile* IPictureDatabase::GetLoadTileToHandBack(int16_t row, int16_t column) {
  ITileControl* k = control_at(column, row);
  if (ITile* t = k->resident_tile; t && !t->has_all_flags(kTileReadPending | kTileLocked)) {
    t->use_stamp = next_use_stamp();
    // Differs from GetLoadTile in this mark, which holds the reduced copy until hand_back_tile
    // instead of dropping it.
    k->DirtyTileToHandBack(t);
    return t;
  }
  // A tile loaded now has no copy to hold.
  return load_tile(column, row, true, false);
}

void IPictureDatabase::hand_back_tile(ITile* tile, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  reduced_copy_area_written(tile, left, top, right, bottom);
}

// Only the rectangle's top left corner counts, as the result is always one full tile in size. On a
// tile boundary, and without force, this is the plane's own tile, or null off the grid. Otherwise
// it is a scratch tile put together from up to four neighbours, with const_value wherever they lie
// off the grid.
ITile* IPictureDatabase::load_unaligned_tile(const Rect* rect, bool force) {
  if (!valid || !rect) return nullptr;
  const int32_t top = rect->top, left = rect->left;
  // Rounding down keeps the offsets positive for negative corners. A top of -10 gives row -1 and
  // r0 = -10 + 240 = 230.
  const int32_t row = floor_div(top, kTileSide), column = floor_div(left, kTileSide);
  const int32_t r0 = top - row * kTileSide, c0 = left - column * kTileSide;
  if (r0 == 0 && c0 == 0 && !force)
    return in_grid(column, row) ? load_tile(static_cast<int16_t>(column), static_cast<int16_t>(row), false, false)
                                : nullptr;
  ITileManager& manager = ITileManager::instance();
  ITile* out = manager.get_free_tile(gft_ordinary);
  if (!out) {
    manager.note_failed_tile_access();
    return nullptr;
  }
  // The lock keeps the scratch tile from being taken by the requests for source tiles that follow.
  __atomic_store_n(&out->tile_flags, kTileScratch | kTileLocked, __ATOMIC_RELEASE);
  out->owner_control = nullptr;
  uint32_t* dst = out->tile_pixels;
  // The first pass covers the upper source row and the second the one below it. With r0 = 230,
  // output rows 0 to 9 come from source rows 230 to 239, then rows 10 to 239 from source rows 0 to
  // 229. Columns are split the same way.
  for (int32_t dr = 0; dr < 2; ++dr) {
    const int32_t out_row0 = dr == 0 ? 0 : kTileSide - r0;
    const int32_t out_row1 = dr == 0 ? kTileSide - r0 : kTileSide;
    const int32_t src_row0 = dr == 0 ? r0 : 0;
    // With an offset of zero the second part is empty, and the neighbour is not touched.
    if (out_row0 >= out_row1) continue;
    for (int32_t dc = 0; dc < 2; ++dc) {
      const int32_t out_col0 = dc == 0 ? 0 : kTileSide - c0;
      const int32_t out_col1 = dc == 0 ? kTileSide - c0 : kTileSide;
      const int32_t src_col0 = dc == 0 ? c0 : 0;
      if (out_col0 >= out_col1) continue;
      const int32_t sc = column + dc, sr = row + dr;
      const int32_t width = out_col1 - out_col0;
      bool constant = true;
      uint32_t value = const_value;
      if (in_grid(sc, sr)) {
        ITileControl* k = control_at(sc, sr);
        // Constant sources are filled in directly, without loading a tile for them.
        if (k->IsConstant()) {
          value = k->fill_value;
        } else {
          constant = false;
        }
      }
      if (constant) {
        for (int32_t r = out_row0; r < out_row1; ++r) fill_values(dst + r * kTileSide + out_col0, width, value);
        continue;
      }
      TileUse use = use_tile(sc, sr, false);
      if (!use) {
        out->Unlock();
        return nullptr;
      }
      ITile* src = use.tile;
      for (int32_t r = out_row0; r < out_row1; ++r)
        std::memcpy(dst + r * kTileSide + out_col0,
                    src->tile_pixels + (src_row0 + r - out_row0) * kTileSide + src_col0,
                    static_cast<size_t>(width) * 4);
      use.release();
    }
  }
  manager.set_tile_value(out, dst[0]);
  bool all_equal = true;
  // The scan stops at the first value that differs, so the constant flag is set only when the
  // whole tile holds one value.
  for (int32_t i = 1; i < kTileValues && all_equal; ++i) all_equal = dst[i] == dst[0];
  if (all_equal) out->set_flags(kTileConstant);
  out->Unlock();
  return out;
}

void IPictureDatabase::preload_tile(int16_t column, int16_t row) {
  // Pre-reading is only a hint. Where it cannot be done it returns quietly, and the later load
  // does the work.
  if (omp_in_parallel() || !async_state().async_enabled || !valid || !in_grid(column, row)) return;
  ITileManager& manager = ITileManager::instance();
  RIP_CRITICAL_DATABASE
  {
    ITileControl* k = control_at(column, row);
    for (;;) {
      if (ITile* t = k->resident_tile) {
        t->use_stamp = next_use_stamp();
        // A view asks for the tile after this one as it draws this one, and hands out its work
        // next: the copy's record is brought in meanwhile.
        ask_for_reduced_copy_record(t);
        break;
      }
      ITile* claimed = nullptr;
      bool raced = false, matched = false;
      RIP_CRITICAL_TILE_CLAIM
      {
        if (k->resident_tile) {
          raced = true;
        } else {
          if (k->IsConstant()) {
            claimed = manager.get_free_tile(gft_const_match, k->fill_value);
            matched = claimed != nullptr;
          }
          if (!claimed) claimed = manager.get_free_tile(gft_preread);
          if (claimed) k->resident_tile = claimed;
        }
      }
      if (raced) continue;
      // Unlike a real load, finding no free tile here is not recorded as a failed access.
      if (!claimed) break;
      // A tile found by its constant already holds the value, and only other claimed tiles need
      // filling.
      if (k->IsConstant() && !matched) fill_values(claimed->tile_pixels, kTileValues, k->fill_value);
      RIP_CRITICAL_TILE_FILL
      {
        claimed->owner_control = k;
        manager.set_tile_value(claimed, k->fill_value);
        __atomic_store_n(&claimed->tile_flags, k->IsConstant() ? kTileConstant : 0u, __ATOMIC_RELEASE);
        claimed->use_stamp = next_use_stamp();
        claimed->owner_db = this;
        set_bounds(claimed, column, row);
        if (!k->IsConstant()) {
          // The read is queued only after the flags have been stored, because that store replaces
          // the whole flag word and would wipe out anything the read had set.
          if (!read_saved_values(k, claimed, column, row, true)) {
            claimed->Reset();
            k->resident_tile = nullptr;
          }
        }
      }
      break;
    }
  }
}

void IPictureDatabase::preload_tile(int16_t first_column, int16_t first_row, int16_t last_column,
                                    int16_t last_row) {
  // Both ends are inclusive. The 32-bit counters let the loops end even when a last index is the
  // largest int16_t.
  for (int32_t r = first_row; r <= last_row; ++r)
    for (int32_t c = first_column; c <= last_column; ++c)
      preload_tile(static_cast<int16_t>(c), static_cast<int16_t>(r));
}

// Returns inclusive tile positions, not values. If tiles (column 3, row 1) and (column 1, row 2)
// are the only occupied ones, the result is top 1, bottom 2, left 1, right 3. When nothing is
// occupied it returns false and the bounds mean nothing.
bool IPictureDatabase::FindDatabaseTileBounds(int32_t& top, int32_t& left, int32_t& bottom,
                                              int32_t& right, uint32_t mask) {
  auto empty = [&](int32_t c, int32_t r) {
    ITileControl* k = control_at(c, r);
    // No values are read, so a tile that is not marked constant counts as occupied even if all its
    // values equal the constant. Bits outside the mask are ignored.
    return k->IsConstant() && (k->fill_value & mask) == (const_value & mask);
  };
  auto row_empty = [&](int32_t r) {
    for (int32_t c = 0; c < x_tiles; ++c)
      if (!empty(c, r)) return false;
    return true;
  };
  auto column_empty = [&](int32_t c) {
    // This uses the caller's top and bottom, so the row scans must be finished before the column
    // scans start.
    for (int32_t r = top; r <= bottom; ++r)
      if (!empty(c, r)) return false;
    return true;
  };
  for (top = 0; top < y_tiles; ++top)
    if (!row_empty(top)) break;
  if (top >= y_tiles) return false;
  for (bottom = y_tiles - 1; bottom > top; --bottom)
    if (!row_empty(bottom)) break;
  for (left = 0; left < x_tiles; ++left)
    if (!column_empty(left)) break;
  for (right = x_tiles - 1; right > left; --right)
    if (!column_empty(right)) break;
  return true;
}

// Overwrites everything in the grid beyond width and height. For 500 by 300 in a grid of 3 by 2
// tiles, columns 500 to 719 are filled over the full height, then rows 300 to 479 over the full
// width.
void IPictureDatabase::FillExtraData(int32_t width, int32_t height, int32_t value) {
  const int16_t grid_w = static_cast<int16_t>(x_tiles * kTileSide);
  const int16_t grid_h = static_cast<int16_t>(y_tiles * kTileSide);
  if (width == grid_w && height == grid_h) return;
  const int32_t longest = grid_w > grid_h ? grid_w : grid_h;
  uint32_t* buffer = static_cast<uint32_t*>(std::malloc(static_cast<size_t>(longest > 0 ? longest : 1) * 4));
  if (!buffer) return;
  fill_values(buffer, longest, static_cast<uint32_t>(value));
  const int32_t first_col = width < 0 ? 0 : width;
  for (int32_t tc = first_col / kTileSide; tc < x_tiles && first_col < grid_w; ++tc) {
    // Only the first tile column can be partly inside the picture. For a width of 500 that is tile
    // column 2, filled from its column 500 % 240 = 20.
    const int32_t c0 = tc == first_col / kTileSide ? first_col % kTileSide : 0;
    for (int32_t tr = 0; tr < y_tiles; ++tr) {
      TileUse use = use_tile(tc, tr, true, tc, tr + 1);
      // A tile that cannot be loaded is skipped and keeps its old margin, and the rest are still
      // filled.
      if (!use) continue;
      for (int32_t r = 0; r < kTileSide; ++r)
        fill_values(use.tile->tile_pixels + r * kTileSide + c0, kTileSide - c0, static_cast<uint32_t>(value));
      use.release();
    }
  }
  for (int32_t r = height < 0 ? 0 : height; r < grid_h; ++r)
    pb_put(static_cast<int16_t>(r), 0, grid_w, buffer);
  std::free(buffer);
}
