// Undo support: saving tiles into an undo copy by aliasing temp-file slots or by copying,
// reading the image as it was, ending the aliasing, and exchanging saved and live tiles.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "PicDB/picture_database.h"
#include "PicDB/run_walk.h"
#include "PicDB/tile_values.h"
#include "Tiles/tile.h"
#include "Tiles/tile_manager.h"

using namespace RIP;

namespace {

// Exchanges the data of two controls (offsets, values, constant and on-disk flags, resident
// tiles); every other flag stays with its control.
void exchange_controls(ITileControl* a, IPictureDatabase* a_db, int32_t a_col, int32_t a_row,
                       ITileControl* b, IPictureDatabase* b_db, int32_t b_col, int32_t b_row) {
  constexpr uint32_t kMoved = kCtlConstant | kCtlOnDisk;
  // Both sets of bits are read before either control is changed; otherwise b would be given back
  // its own bits.
  const uint32_t a_bits = a->control_flags & kMoved, b_bits = b->control_flags & kMoved;
  a->control_flags = (a->control_flags & ~kMoved) | b_bits;
  b->control_flags = (b->control_flags & ~kMoved) | a_bits;
  std::swap(a->slot_offset, b->slot_offset);
  std::swap(a->fill_value, b->fill_value);
  std::swap(a->resident_tile, b->resident_tile);
  // The swapped tiles still name their former control, database and position, so each is pointed
  // at its new home. The ordered write below gives up when a tile and its control disagree. A
  // control without a resident tile needs nothing here.
  if (ITile* t = a->resident_tile) {
    t->owner_control = a;
    t->owner_db = a_db;
    set_bounds(t, a_col, a_row);
  }
  if (ITile* t = b->resident_tile) {
    t->owner_control = b;
    t->owner_db = b_db;
    set_bounds(t, b_col, b_row);
  }
}

// Loss can be recorded on the tile or on its control, so both are asked.
bool lost(const ITile* t, const ITileControl* k) { return t->has_flags(kTileLost) || k->IsLost(); }

}  // namespace

// Collects the dirty resident tiles first and writes them afterwards by ascending slot offset, so
// the writes move forward through the temp file. It is best effort: running out of memory or
// meeting a mismatched owner ends it before anything is written, with no report to the caller.
void IPictureDatabase::write_dirty_tiles_in_offset_order() {
  ITileManager& manager = ITileManager::instance();
  std::vector<ITileControl*> dirty;
  try {
    const int32_t n = x_tiles * y_tiles;
    for (int32_t i = 0; i < n; ++i) {
      ITileControl* k = &tile_controls[i];
      ITile* t = k->resident_tile;
      if (!t || !t->has_flags(kTileDirty)) continue;
      if (t->owner_control != k) return;
      dirty.push_back(k);
    }
  } catch (const std::bad_alloc&) {
    return;
  }
  std::sort(dirty.begin(), dirty.end(),
            [](const ITileControl* a, const ITileControl* b) { return a->slot_offset < b->slot_offset; });
  for (ITileControl* k : dirty)
    if (ITile* t = k->resident_tile) manager.write_tile(t, k);
}

// Saves an inclusive range of tiles into copy, by sharing slots when alias is set and by copying
// pixels otherwise. The first failure returns false, and positions handled before it stay saved
// and marked.
bool IPictureDatabase::alias_db(bool alias, IPictureDatabase* copy, int32_t first_row,
                                int32_t first_column, int32_t last_row, int32_t last_column) {
  if (!copy) return false;
  ITileManager& manager = ITileManager::instance();
  const int32_t n_tiles = manager.get_n_tiles();
  if (alias) {
    alias_copy = copy;
    // Widened to 64 bits before multiplying, so a large range does not overflow.
    const int64_t range = static_cast<int64_t>(last_row - first_row + 1) * (last_column - first_column + 1);
    // Writing ahead is kept for large saves: with 100 manager tiles, the range must hold at least
    // 34 positions and the grid at least 100.
    if (first_row <= last_row && first_column <= last_column && 3 * range > n_tiles &&
        manager.GetTempFileOpen() && x_tiles * y_tiles >= n_tiles)
      write_dirty_tiles_in_offset_order();
  }
  copy->alias_owner = this;
  // An empty range succeeds, with the links between the two databases already set for later use.
  if (first_row > last_row || first_column > last_column) return true;
  for (int32_t r = first_row; r <= last_row; ++r) {
    for (int32_t c = first_column; c <= last_column; ++c) {
      if (!in_grid(c, r) || !copy->in_grid(c, r)) return false;
      ITileControl* live = control_at(c, r);
      ITileControl* saved = copy->control_at(c, r);
      if (alias) {
        if (!ITileControl::alias_tile_for_undo(live, saved)) return false;
      } else {
        ITile* lt = load_tile(static_cast<int16_t>(c), static_cast<int16_t>(r), false, false);
        // The lock holds the live tile in place while the copy's tile is loaded. It is dropped
        // before the checks, so the failure return leaves no lock behind.
        if (lt) lt->Lock();
        ITile* ct = copy->load_tile(static_cast<int16_t>(c), static_cast<int16_t>(r), true, true);
        if (lt) lt->Unlock();
        if (!lt || !ct || lost(ct, saved)) return false;
        std::memcpy(ct->tile_pixels, lt->tile_pixels, kTileBytes);
      }
      // Marked only after the save succeeded; from here on the mark means that copy holds this
      // position's earlier state.
      saved->SetUndone();
    }
  }
  return true;
}

void IPictureDatabase::TouchTile(IPictureDatabase* copy, int16_t column, int16_t row) {
  if (!in_grid(column, row)) return;
  // Taken for the write to come, and handed back with nothing written: the values are only read
  // here, so the tile's zoomed-out copy stays good for the painting after the save.
  ITile* lt = GetLoadTileToHandBack(row, column);
  if (!lt) return;
  save_touched_tile(lt, copy, column, row);
  hand_back_tile(lt, 0, 0, 0, 0);
}

// Expects lt to be this database's tile at the given position, with its values not yet changed.
void IPictureDatabase::save_touched_tile(ITile* lt, IPictureDatabase* copy, int16_t column, int16_t row) {
  if (!copy) return;
  const int32_t index = row * copy->x_tiles + column;
  // A negative column needs its own test: row 2, column -1 in a grid 5 wide gives index 9, a valid
  // index of the wrong tile.
  if (column < 0 || index < 0 || index >= copy->x_tiles * copy->y_tiles) return;
  ITileControl* saved = &copy->tile_controls[index];
  // The first save wins; saving again would replace the earlier state with newer pixels.
  if (saved->IsUndone()) return;
  lt->Lock();
  ITile* ct = copy->load_tile(column, row, true, true);
  lt->Unlock();
  // The position stays unmarked on failure, so a later touch tries again.
  if (!ct || lost(ct, saved)) return;
  saved->SetUndone();
  std::memcpy(ct->tile_pixels, lt->tile_pixels, kTileBytes);
}

// Called on the undo copy: each tile's part comes from the copy where it is marked, else from
// live, which yields the row as it was before the changes.
void IPictureDatabase::pb_get_combined(IPictureDatabase* live, int16_t row, int16_t column,
                                       int16_t count, uint32_t* buffer) {
  if (count <= 0 || !live) return;
  const int32_t tr = row / kTileSide, rr = row % kTileSide;
  walk_run(column, count, kTileSide, [&](int32_t tc, int32_t first, int32_t n, int32_t pos) {
    IPictureDatabase* source = control_at(tc, tr)->IsUndone() ? this : live;
    ITileControl* k = source->control_at(tc, tr);
    if (k->IsConstant()) {
      fill_values(buffer + pos, n, k->fill_value);
      return;
    }
    TileUse use = source->use_tile(tc, tr, false);
    // This part of the buffer stays untouched, and the walk goes on with the next tile.
    if (!use) return;
    ITile* t = use.tile;
    std::memcpy(buffer + pos, t->tile_pixels + rr * kTileSide + first, static_cast<size_t>(n) * 4);
    use.release();
  });
}

int32_t IPictureDatabase::cleanup_aliased_pdb() {
  IPictureDatabase* live = alias_owner;
  if (!live || !live->alias_copy) return 0;
  // Clearing the link first makes a repeated call return 0 at the test above.
  live->alias_copy = nullptr;
  int32_t failures = 0, changed = 0;
  const int32_t n = std::min(x_tiles * y_tiles, live->x_tiles * live->y_tiles);
  for (int32_t i = 0; i < n; ++i) {
    ITileControl* lk = &live->tile_controls[i];
    ITileControl* pk = &tile_controls[i];
    // A position still aliased loses its mark and its sharing is ended; the others keep their
    // marks and are just counted.
    if (lk->IsAliased()) {
      pk->ClearUndone();
      if (!ITileControl::unalias_tile_for_undo(lk, pk)) ++failures;
    } else {
      ++changed;
    }
  }
  ITileManager& manager = ITileManager::instance();
  const int32_t n_tiles = manager.get_n_tiles();
  // With 100 manager tiles, 51 counted positions are enough (102 > 100), while 50 are not.
  if (2 * changed > n_tiles && manager.GetTempFileOpen() &&
      live->x_tiles * live->y_tiles >= n_tiles)
    live->write_dirty_tiles_in_offset_order();
  return failures;
}

void IPictureDatabase::flush_database() {
  ITileManager& manager = ITileManager::instance();
  if (manager.GetTempFileOpen() && x_tiles * y_tiles >= manager.get_n_tiles())
    write_dirty_tiles_in_offset_order();
}

Rect IPictureDatabase::GetUndoneRect() {
  // Starts inside out so that the first tile found sets all four edges; if none is found, this
  // inverted rectangle is returned.
  Rect r{32767, 32767, -32767, -32767};
  for (int32_t tr = 0; tr < y_tiles; ++tr) {
    for (int32_t tc = 0; tc < x_tiles; ++tc) {
      if (!control_at(tc, tr)->IsUndone()) continue;
      // A marked position whose tile cannot be loaded does not widen the rectangle.
      if (!load_tile(static_cast<int16_t>(tc), static_cast<int16_t>(tr), false, false)) continue;
      r.top = static_cast<int16_t>(std::min<int32_t>(r.top, tr * kTileSide));
      r.left = static_cast<int16_t>(std::min<int32_t>(r.left, tc * kTileSide));
      r.bottom = static_cast<int16_t>(std::max<int32_t>(r.bottom, tr * kTileSide + kTileSide));
      r.right = static_cast<int16_t>(std::max<int32_t>(r.right, tc * kTileSide + kTileSide));
    }
  }
  return r;
}

// Exchanges each marked position with the live one and widens rect to cover it. The caller sets
// rect beforehand, as it is extended and not reset. Marks stay with the copy, so a second call
// swaps the tiles back.
void IPictureDatabase::SwapTileArrays(IPictureDatabase* copy, bool byte_plane, Rect& rect) {
  if (!copy) return;
  // Tile column 1 spans 960 to 1920 in a byte plane, but 240 to 480 in a pixel database.
  const int32_t w = byte_plane ? kMaskTileRowBytes : kTileSide;
  for (int32_t tr = 0; tr < copy->y_tiles; ++tr) {
    for (int32_t tc = 0; tc < copy->x_tiles; ++tc) {
      ITileControl* saved = copy->control_at(tc, tr);
      if (!saved->IsUndone() || !in_grid(tc, tr)) continue;
      exchange_controls(control_at(tc, tr), this, tc, tr, saved, copy, tc, tr);
      rect.top = static_cast<int16_t>(std::min<int32_t>(rect.top, tr * kTileSide));
      rect.bottom = static_cast<int16_t>(std::max<int32_t>(rect.bottom, tr * kTileSide + kTileSide));
      rect.left = static_cast<int16_t>(std::min<int32_t>(rect.left, tc * w));
      rect.right = static_cast<int16_t>(std::max<int32_t>(rect.right, tc * w + w));
    }
  }
}

void IPictureDatabase::swap_tile_identities(int16_t column, int16_t row, IPictureDatabase* other,
                                            int16_t other_column, int16_t other_row) {
  if (!other) return;
  // Both positions must lie within their grids, since only the other database is tested here.
  exchange_controls(control_at(column, row), this, column, row,
                    other->control_at(other_column, other_row), other, other_column, other_row);
}
