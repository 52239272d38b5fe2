// A two-dimensional plane of 32-bit values cut into tiles of 240 x 240 values: one control per
// tile position, with the tiles themselves lent by the tile manager, paged to the temp file and
// aliased for undo.
#pragma once

#include <cstdint>
#include <string>

#include <omp.h>

#include "PicDB/tile_data_type.h"
#include "Tiles/rip_rect.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_control.h"
#include "Tiles/use_counter.h"

class ITile;
class ScanLineIter;

// A tile held for one step of a run, and whether this step locked it (and so unlocks it).
struct TileUse {
  ITile* tile = nullptr;
  bool locked_here = false;
  explicit operator bool() const { return tile != nullptr; }
  void release() {
    if (locked_here) tile->Unlock();
    locked_here = false;
  }
};

class IPictureDatabase {
 public:
  bool valid;
  tile_data_type type;
  int16_t x_tiles;
  int16_t y_tiles;
  double min_val;
  double max_val;
  uint32_t const_value;
  ITileControl* tile_controls;
  IPictureDatabase* alias_copy;
  IPictureDatabase* alias_owner;

  IPictureDatabase();
  IPictureDatabase(const IPictureDatabase&) = default;
  IPictureDatabase& operator=(const IPictureDatabase&) = default;

  // ---- Lifecycle --------------------------------------------------------------------------
  bool new_database(int16_t width, int16_t height, uint32_t constant, tile_data_type kind,
                    double min_value, double max_value);
  bool new_database(int16_t width, int16_t height, const IPictureDatabase* model);
  void database_new_picture();
  bool resize_database(int16_t top, int16_t left, int16_t bottom, int16_t right);
  void free_database();
  void dispose_database();
  void ClearTiles();
  void FillExtraData(int32_t width, int32_t height, int32_t value);
  bool FindDatabaseTileBounds(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right,
                              uint32_t mask);

  // ---- Tiles ------------------------------------------------------------------------------
  ITile* load_tile(int16_t column, int16_t row, bool for_write, bool no_read);
  ITile* GetLoadTile(int16_t row, int16_t column, bool for_write, ITile* keep);
  // A tile taken for writing, as GetLoadTile takes it, by a writer that says when it is done
  // with it and what it wrote (hand_back_tile): the tile's reduced copy is held meanwhile rather
  // than dropped, and made good again over that part, so that a zoomed-out view after painting
  // reads the copy rather than the whole tile. Every take is handed back.
  ITile* GetLoadTileToHandBack(int16_t row, int16_t column);
  // The tile's columns [left, right) of rows [top, bottom) (the tile's own coordinates) are
  // written, and the writer is done with the tile.
  static void hand_back_tile(ITile* tile, int32_t left, int32_t top, int32_t right, int32_t bottom);
  ITile* load_unaligned_tile(const Rect* rect, bool force);
  void preload_tile(int16_t column, int16_t row);
  void preload_tile(int16_t first_column, int16_t first_row, int16_t last_column,
                    int16_t last_row);

  // ---- Rows, columns, rectangles ----------------------------------------------------------
  void pb_get(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  void pb_put(int16_t row, int16_t column, int16_t count, const uint32_t* buffer);
  void pb_put_nomask(int16_t row, int16_t column, int16_t count, const uint32_t* buffer);
  void pb_get_extended(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  void pb_get_column(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  void pb_put_column(int16_t row, int16_t column, int16_t count, const uint32_t* buffer);
  void pb_get_column_extended(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  uint32_t GetPixel(int16_t row, int16_t column);
  void pb_get_rect(const Rect* rect, uint32_t* buffer);
  void pb_put_rect(const Rect* rect, const uint32_t* buffer);
  void pb_get_scanline(int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                       ScanLineIter& iter);

  // ---- Byte planes ------------------------------------------------------------------------
  void pb_get_mask(int16_t row, int16_t column, int16_t count, uint32_t* buffer, int16_t byte_index,
                   bool invert);
  void pb_put_mask(int16_t row, int16_t column, int16_t count, const uint32_t* buffer,
                   int16_t byte_index, bool invert);
  void pb_get_mask_column(int16_t row, int16_t column, int16_t count, uint32_t* buffer,
                          int16_t byte_index);
  void pb_put_mask_column(int16_t row, int16_t column, int16_t count, const uint32_t* buffer,
                          int16_t byte_index);
  void pb_get_mask_packed(int16_t row, int16_t column, int16_t count, uint8_t* buffer,
                          bool invert);
  void pb_put_mask_packed(int16_t row, int16_t column, int16_t count, const uint8_t* buffer);
  void pb_put_alpha(int16_t row, int16_t column, int16_t count, const uint32_t* buffer);
  uint32_t GetMaskPixel(int16_t row, int16_t column);
  void invert_mask_database(int32_t rows, int32_t columns);

  // ---- Undo ---------------------------------------------------------------------------------
  bool alias_db(bool alias, IPictureDatabase* copy, int32_t first_row, int32_t first_column,
                int32_t last_row, int32_t last_column);
  void TouchTile(IPictureDatabase* copy, int16_t column, int16_t row);
  void pb_get_combined(IPictureDatabase* live, int16_t row, int16_t column, int16_t count,
                       uint32_t* buffer);
  int32_t cleanup_aliased_pdb();
  void flush_database();
  Rect GetUndoneRect();
  void SwapTileArrays(IPictureDatabase* copy, bool byte_plane, Rect& rect);
  void swap_tile_identities(int16_t column, int16_t row, IPictureDatabase* other,
                            int16_t other_column, int16_t other_row);

  // ---- Diagnosis --------------------------------------------------------------------------
  std::string GetDataAsText(int32_t width, int32_t height, bool checksum);

  // ---- Accessors --------------------------------------------------------------------------
  ITileControl* GetTileControl(int32_t index) { return tile_controls + index; }
  ITileControl* RGetTileControl(int32_t index) { return tile_controls + index; }
  void SetConstValue(uint32_t value) { const_value = value; }
  uint32_t GetConstValue() const { return const_value; }
  void SetMaxVal(double value) { max_val = value; }
  double GetMaxVal() const { return max_val; }
  void SetMinVal(double value) { min_val = value; }
  double GetMinVal() const { return min_val; }
  void SetXTiles(int16_t n) { x_tiles = n; }
  int16_t GetXTiles() const { return x_tiles; }
  int16_t RGetXTiles() const { return x_tiles; }
  void SetYTiles(int16_t n) { y_tiles = n; }
  int16_t GetYTiles() const { return y_tiles; }
  int16_t RGetYTiles() const { return y_tiles; }
  void SetValid(bool value) { valid = value; }
  bool IsValid() const { return valid; }
  void SetType(tile_data_type kind) { type = kind; }
  tile_data_type GetType() const { return type; }

 private:
  void init_database();
  // TouchTile's save of the live tile lt into the undo copy.
  void save_touched_tile(ITile* lt, IPictureDatabase* copy, int16_t column, int16_t row);
  ITileControl* control_at(int32_t column, int32_t row) {
    return &tile_controls[row * x_tiles + column];
  }
  bool in_grid(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < x_tiles && row < y_tiles;
  }
  // The tile of a position for one step of a run: the resident tile when usable, else loaded
  // (for writing when load_for_write). The tile at (next_column, next_row) is pre-read meanwhile.
  // Inside a parallel region the tile is held locked, so that another worker's tile request
  // cannot take it while this one copies.
  TileUse use_tile(int32_t column, int32_t row, bool for_write, int32_t next_column = -1,
                   int32_t next_row = -1) {
    return use_tile(column, row, for_write, for_write, next_column, next_row);
  }
  TileUse use_tile(int32_t column, int32_t row, bool for_write, bool load_for_write,
                   int32_t next_column, int32_t next_row) {
    // The common case, inline: a resident tile used from the interface thread.
    if (!omp_in_parallel()) {
      ITileControl* k = control_at(column, row);
      ITile* t = k->resident_tile;
      if (t && !t->has_all_flags(RIP::kTileReadPending | RIP::kTileLocked)) {
        t->use_stamp = RIP::next_use_stamp();
        if (for_write) k->DirtyTile(t);
        if (next_column >= 0 && in_grid(next_column, next_row)) {
          if (ITile* next = control_at(next_column, next_row)->resident_tile)
            next->use_stamp = RIP::next_use_stamp();
          else
            preload_next(t, next_column, next_row);
        }
        return TileUse{t, false};
      }
    }
    return use_tile_slow(column, row, for_write, load_for_write, next_column, next_row);
  }
  TileUse use_tile_slow(int32_t column, int32_t row, bool for_write, bool load_for_write,
                        int32_t next_column, int32_t next_row);
  // One run of count values along a row (vertical false: across tile columns) or a column, in a
  // plane whose tile rows hold `width` elements of T. Reading hands a constant tile, or one off
  // the grid, to fill(position, n, value) and any other to copy(tile_values, stride, position,
  // n); with pre_read the free tiles the run needs are reserved at once and each next tile is
  // pre-read. Writing hands each tile crossed, marked dirty, to copy alike.
  template <typename T, typename Fill, typename Copy>
  void read_run(bool vertical, int32_t row, int32_t column, int32_t count, int32_t width,
                bool pre_read, Fill fill, Copy copy);
  template <typename T, typename Copy>
  void write_run(bool vertical, int32_t row, int32_t column, int32_t count, int32_t width,
                 Copy copy);
  // A row or column read that may start or run off the grid: those values are const_value.
  void get_extended(bool vertical, int16_t row, int16_t column, int16_t count, uint32_t* buffer);
  // A row read inside the grid over tiles all at hand (constant, or resident and not being read
  // in, with the tiles it would pre-read resident too), on the interface thread: the general
  // run's effects (prepared free tiles, use stamps) with nothing per tile but its lookup. False,
  // having done nothing, where a tile is not at hand.
  bool read_row_at_hand(int32_t row, int32_t column, int32_t count, uint32_t* buffer);
  // The same for a row written: every tile of the run resident and not being read in, and the
  // tile after the run (the one the run pre-reads) resident too; the general run's effects (use
  // stamps, dirty marks) with nothing per tile but its lookup and copy. False, having done
  // nothing, where a tile is not at hand.
  bool write_row_at_hand(int32_t row, int32_t column, int32_t count, const uint32_t* buffer);
  void preload_next(ITile* current, int32_t column, int32_t row);
  // Fills a claimed tile with a position's stored values: from its slot in the paging file, or
  // for an aliased position from the undo copy. Ahead queues the slot read instead of waiting.
  bool read_saved_values(ITileControl* k, ITile* claimed, int32_t column, int32_t row, bool ahead);
  ITile* load_tile_internal(int16_t column, int16_t row, bool for_write, bool no_read,
                            bool* locked_here);
  void release_controls();
  void write_dirty_tiles_in_offset_order();
  int32_t resident_count() const;
  friend class ScanLineIter;
  friend struct RunAccess;
};
