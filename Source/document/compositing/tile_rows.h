// Moving pixels from one tile of a picture into the composite buffer of a redraw: the window
// rows are mapped back into the tile by the view and filled by a combine mode, after an optional
// averaging reduction of the tile when the view is zoomed out.
#pragma once

#include <cstdint>
#include <memory>

#include "windows/view/FixedAffine.h"
#include "document/tree/FixedPoint.h"
#include "ShortRect.h"
#include "Tiles/tile_constants.h"

class CEmap;
class IPictureDatabase;
class ITile;
class RowRepeats;
struct ReducedCopy;
struct CombinedMeans;

enum tile_combine_mode : int16_t {
  combine_copy = 0,
  combine_checkerboard = 1,
  combine_copy_lookup = 2,
  combine_masked = 3,
  combine_lookup = 4,
  combine_mask_grey = 5,
  combine_mask_grey_lookup = 6,
  combine_mask_grey_combine = 7,
  combine_mask_grey_lookup_combine = 8,
  combine_mask_colour_overlay = 9,
  combine_canvas_depth = 11,
  combine_layer_depth = 12,
  combine_impasto_shading = 13,
};

// Source bounds in 16.16 tile coordinates; the upper limits are exclusive.
struct SourceBounds {
  int32_t xmin = 0;
  int32_t xmax = 0;
  int32_t ymin = 0;
  int32_t ymax = 0;
};

struct RowClip {
  int32_t first = 0;  // index of the first pixel drawn
  int32_t count = 0;
  int32_t x = 0;      // source point at the first pixel, 16.16
  int32_t y = 0;
  int16_t sampling_case = 0;  // 1: dy = 0; 2: dx = 0; 0: both move
};

RowClip clip_row_to_source(int32_t row_start, int32_t row_end, int32_t x, int32_t y, int32_t dx,
                           int32_t dy, const SourceBounds& bounds);

// Room of a thread's own for a tile's reduction, so that the threads drawing shares of a band
// reduce side by side rather than through the compositor's one pair of scratch tiles. Its
// blocks are had when first needed.
struct ReductionRoom {
  std::unique_ptr<uint32_t[]> pixels;  // a tile of words
  std::unique_ptr<uint32_t[]> mask;    // a tile of words, holding the reduced mask bytes
};

// One tile piece to combine into the band buffer.
struct TileCombineJob {
  int16_t mode = combine_copy;
  const FixedAffine* window_to_doc = nullptr;  // the view's mapping
  ShortRect window_rect;  // inside band
  FixedPoint start;       // document point of window_rect's top-left, relative to the picture
  const uint32_t* source = nullptr;
  int16_t source_top = 0;  // the tile's top-left in the picture
  int16_t source_left = 0;
  int16_t source_bottom = RIP::kTileSide;  // the tile's extent in tile coordinates
  int16_t source_right = RIP::kTileSide;
  int32_t stride = RIP::kTileSide;  // words
  ShortRect piece;       // in tile coordinates
  uint32_t* buffer = nullptr;
  ShortRect band;
  uint32_t* scratch = nullptr;  // at least two window rows of words
  CEmap* lighting = nullptr;    // mode 13
  const uint32_t* depth_colour = nullptr;  // mode 12 with depth method 3; same layout as source
  const uint8_t* mask = nullptr;  // mask bytes of the tile column, 960 a row
  int32_t zoom = 0x10000;
  // The window rows of window_rect this call fills (one thread's share of a band); the rows
  // before them are stepped over, so every share samples exactly as the whole would.
  int16_t rows_from = INT16_MIN;
  int16_t rows_to = INT16_MAX;
  // Zoomed out: the source tile's reduced copy, read in place of the rows it holds.
  ReducedCopy* reduced = nullptr;
  // Zoomed out, the source a tile with others laid over it (its wet paint): the means kept of
  // the two together, read and made in place of reduced. The job then runs on the drawing thread.
  const CombinedMeans* combined = nullptr;
  // Mode 2: the looked-up colour moved back towards the stored one by the source's own mask
  // byte (its reverse when outside is set), as a tonal change is blended into a selection.
  bool lookup_by_own_mask = false;
  bool lookup_outside = false;
  // Mode 4: only the pixels of this rectangle of the picture (its own coordinates) are looked
  // up when lookup_limited is set; the rest are combined as they stand.
  bool lookup_limited = false;
  ShortRect lookup_area{};
  // Mode 4 with a selection that is not a plain rectangle: over lookup_area the looked-up colour
  // is moved back towards the stored one by the selection's mask byte (the top byte of the
  // canvas's plane 0 values, at the source point moved by the offset), as confirming the change
  // writes it back on a layer; lookup_outside reverses the byte. Read as the pixels are, so a job
  // that carries it runs on the drawing thread.
  IPictureDatabase* lookup_selection = nullptr;
  int16_t selection_offset_v = 0;
  int16_t selection_offset_h = 0;
  // Where this call reduces the tile for the averaged display; the scratch tiles when null.
  ReductionRoom* reduction_room = nullptr;
  // What is known of the band's rows repeating the rows above them, told of every row written;
  // without it, rows are compared before one is copied down over another.
  RowRepeats* repeats = nullptr;
};

void combine_tile_rows(TileCombineJob job);
// The reduced copy of the tile a copy or masked job samples, when the view steps through the
// tile by a whole number of pixels both ways (50 % and below, not turned) and the plain display
// samples it; in_use: work handed out earlier may still read the tile's copy.
ReducedCopy* reduced_copy_for_job(ITile* tile, const TileCombineJob& job, bool in_use);

// The means kept of a tile with the count others laid over it as made_with says (their paint on
// it), for a copy or masked job of an averaged view; nothing when the view does not average or
// keeps no means.
CombinedMeans combined_means_for_job(ITile* tile, ITile* const* laid_over, int32_t count, uint64_t made_with,
                                     const TileCombineJob& job);
// The tile rows [top, bottom) whose pixels, with the others laid over them, the job makes its
// missing means from (the whole tile without means; none when every row it reads holds): only
// those need laying together for it.
struct SourceRows {
  int16_t top = 0, bottom = 0;
};
SourceRows rows_to_combine(const CombinedMeans& means, const TileCombineJob& job);

struct MaskCombineJob {
  int16_t mode = combine_mask_grey;
  const FixedAffine* window_to_doc = nullptr;
  ShortRect window_rect;
  FixedPoint start;
  const uint8_t* mask = nullptr;
  int16_t tile_top = 0;
  int16_t tile_left = 0;
  int32_t stride = 960;  // bytes
  ShortRect piece;
  uint32_t* buffer = nullptr;
  ShortRect band;
  uint32_t* scratch = nullptr;
  uint32_t colour = 0;
  int32_t opacity = 0;  // 16 bits, 65535 fully opaque
  int16_t rows_from = INT16_MIN;  // as in TileCombineJob
  int16_t rows_to = INT16_MAX;
};

void combine_mask_rows(const MaskCombineJob& job);

// The reduction step for a 16.16 zoom-out factor z = 1 / zoom (0: no box reduction).
int16_t reduction_step(int32_t z);
// The reduction a 16.16 zoom-out factor z averages a tile by (block 0: none): blocks of `block`
// source pixels, each giving outputs x outputs pixels (1: the box's mean; more: the means of the
// 2 x 2 pixels at each of its first offsets), the source space scaled down by factor.
struct Averaging {
  int32_t block = 0, outputs = 1, factor = 0x10000;
  // Values across (and down) the reduced tile.
  int32_t side() const { return RIP::kTileSide / block * outputs; }
};
Averaging averaging_for(int32_t z);

// What a reduction changes: the source, its mask bytes and stride, the four steps, the start
// point and the bounds, all in the reduced tile's space; zoom becomes 1 / zoom.
struct ReductionState {
  const uint32_t* source = nullptr;
  const uint8_t* mask = nullptr;
  int32_t mask_stride = RIP::kMaskTileRowBytes;
  int32_t stride = RIP::kTileSide;
  int32_t steps[4] = {0, 0, 0, 0};
  FixedPoint start;
  SourceBounds bounds;
  int32_t zoom = 0x10000;
  // Where the reduction is written; the compositor's scratch tiles when null.
  uint32_t* room_pixels = nullptr;
  uint8_t* room_mask = nullptr;
  // The window rows, counted from the start point's, and the columns from it that are sampled: a
  // reduction makes only the rows of its own they read. Every row when no column is given.
  int32_t sampled_rows_from = 0;
  int32_t sampled_rows_to = 0;
  int32_t sampled_columns = 0;
};
void reduce_tile_for_zoom(ReductionState& s, bool opaque);
// The reductions between 1.25 and 2 source pixels a window pixel: 5 x 5 blocks to 4 x 4 (up to
// 1.5) and 3 x 3 to 2 x 2 (up to 2), each output the weighted mean of the 2 x 2 pixels at its own
// offset in the block; the zoom of the state is left as it is. False (nothing changed) without a
// source or without the scratch tiles.
bool reduce_tile_3_to_2(ReductionState& s, bool opaque);
bool reduce_tile_5_to_4(ReductionState& s, bool opaque);
// Mean of four pixels weighted by opacity (all opaque when the flag is set); four transparent
// pixels give 0xFFFFFFFF.
uint32_t average_2x2_weighted(uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool opaque);
void snap_rect_to_zoom_step(ShortRect& r, int32_t zoom);
// Whether a view at this zoom shows its tiles reduced by averaging (the preference on and the
// view zoomed out by 1.25 or more).
bool averages_at_zoom(int32_t zoom);
// Grabs the two reduction tiles once; false when the tile manager cannot lend them.
bool grab_reduction_tiles();
