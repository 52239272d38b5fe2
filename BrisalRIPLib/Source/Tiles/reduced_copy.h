// A reduced copy of a tile for zoomed-out views: every step-th value of every step-th row,
// starting at one column and row phase, laid out densely. A view that samples a tile at that
// step and phase reads a row of the copy straight, rather than every cache line of a row of the
// tile for a third of their values or fewer.
//
// The copy is made lazily, row by row, by whoever samples the row first: the first redraw that
// reads a tile zoomed out (after it was written, too) writes the rows it samples anyway into the
// copy, past the caches, so that the redraw after it reads only the copy. Made there it costs
// only the copy's writes (at 33 % a third of the bytes the redraw reads), where making it in a
// later redraw would read the tile's sampled rows once more. It belongs to the tile entry and
// holds as long as the tile does: writing to the tile (ITileControl::DirtyTile) or handing the
// entry to another owner (ITile::Reset) drops the kTileReduced flag, and the next view that
// wants the copy starts over. Two writers are the exception. Rows written through the picture's
// row writes: the writer brings each written row into the copy while the row is in its caches
// (reduced_copy_row_written), for a step-th of the values, so that a change made by rows (an
// effect, a fill) leaves the copy ready. And a writer that takes the tile to hand it back (the
// brush engine, for each dab): the copy is held, unread, while it writes, and brought up to date
// over the part it wrote when it hands the tile back (reduced_copy_area_written). Its memory
// goes with the tile's own memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

// What a copy's values are. Averaged display reduces a tile by the means of its step x step
// blocks rather than by sampling it (from 50 % to 80 %, by the means of the 2 x 2 pixels at each
// of a block's first offsets, which overlap); the means of an unchanged tile are the same in every
// redraw, so they are kept as its copy too, and only the rows of means a writer's rows reach are
// made again.
enum ReducedKind : uint8_t {
  kReducedSamples = 0,        // every step-th value of every step-th row, from the phase
  kReducedWeightedMeans = 1,  // block means, colours weighted by their opacity
  kReducedOpaqueMeans = 2,    // block means, every pixel counted as opaque
  // No values: its rows' states say which rows of another tile's means, made with this tile's
  // values laid over that tile's (wet paint), still hold for this tile's values. A write here
  // forgets the rows of marks that read what it wrote, as it forgets rows of means.
  kReducedRowMarks = 3,
};

struct ReducedCopy {
  uint8_t kind = kReducedSamples;
  int32_t step = 0;
  int32_t phase_x = 0;  // the tile column of the copy's first column
  int32_t phase_y = 0;  // the tile row of the copy's first row
  int32_t width = 0;    // values a row of the copy
  int32_t rows = 0;     // rows of the copy
  int32_t pitch = 0;    // values from one row's start to the next: whole cache lines
  int32_t capacity = 0; // values the memory holds
  // A copy of means: the values each block gives across and down, 1 for its mean, more for the
  // means of the 2 x 2 pixels at each of its first `outputs` offsets (value i of a block reads
  // its rows and columns i and i + 1).
  int32_t outputs = 1;
  // What else went into the values, 0 for the tile's own alone: a copy of means made with other
  // tiles laid over this one keeps here how they were laid (which ones, and how strongly), so
  // that one laid otherwise starts over.
  uint64_t made_with = 0;
  // 1 while a writer that hands the tile back writes it (hold_reduced_copy): no view reads the
  // copy or makes a row of it meanwhile. Its own byte, so that the hand-back lets go of it with
  // a plain store rather than a locked change of the tile's flags.
  uint8_t held = 0;
  // Per row of the copy: 0 not made, 1 being made by one thread, 2 made. On whole words, so that
  // a redraw takes eight rows not made with one locked change (claim_reduced_copy_rows).
  alignas(8) uint8_t row_state[RIP::kTileSide] = {};
  // Per tile row: the copy's row that holds it, kNoCopyRow for the rows the copy skips (a copy of
  // means skips none: the first of its rows that reads the tile row).
  uint8_t copy_row_of[RIP::kTileSide] = {};
  // Per tile row (column) from 0 to kTileSide: the copy's first row (column) at or after it, up to
  // rows (width), so that a writer finds the copy's part of what it wrote without dividing.
  uint8_t first_row_at[RIP::kTileSide + 1] = {};
  uint8_t first_column_at[RIP::kTileSide + 1] = {};
  // pitch x rows values follow the record in the same allocation, from the first cache line
  // after it: rows streamed past the caches are written as whole lines.
  uint32_t* values();
};

// Where a copy's values start: the first whole cache line after the record.
constexpr size_t kReducedValuesOffset = (sizeof(ReducedCopy) + 63) / 64 * 64;
inline uint32_t* ReducedCopy::values() {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(this) + kReducedValuesOffset);
}

constexpr uint8_t kNoCopyRow = 0xFF;

// Steps from 2 (a 50 % view) up to this one get a copy.
constexpr int32_t kMostReducedStep = 16;

// The tile's copy for the step and phase, made ready on the thread that hands out the work: the
// tile's current copy when it is still good for them, else the current copy's memory started
// over for them with no row made yet. in_use: work handed out earlier may still be reading the
// current copy, so it is left as it is (null when it is not good for them). Null too when the
// step is outside 2-kMostReducedStep, the tile has no memory, or the copies would take more than
// their share of memory. columns and rows: how much of the tile holds the picture (less at the
// picture's right and bottom edges); the copy holds only the values sampled there, so that a
// view that reads an edge tile samples no more of it than it shows.
ReducedCopy* prepare_reduced_copy(ITile* tile, int32_t step, int32_t phase_x, int32_t phase_y, bool in_use,
                                  int32_t columns = RIP::kTileSide, int32_t rows = RIP::kTileSide);
// The tile's copy of block means for a reduction by blocks of step tile pixels (a divisor of the
// tile's side, 2 up to kMostReducedStep), each giving outputs x outputs values (1: the box's mean;
// 2 to step - 1: the overlapping 2 x 2 means at its first offsets), made ready as
// prepare_reduced_copy makes a sampled one: the current copy when it holds these means, else its
// memory started over for them with no row made. Its rows are made by the views that read them
// (claim_reduced_copy_row, publish_reduced_copy_rows); a write into the tile leaves the rows of
// means that read the rows it wrote to be made again and the others as they are.
ReducedCopy* prepare_averaged_copy(ITile* tile, int32_t step, ReducedKind kind, bool in_use, int32_t outputs = 1);
// The means of a tile drawn with others laid over it (a canvas or layer tile with its wet paint,
// a movie's frame with the frames beneath it): kept as the tile's own copy, for made_with (never
// 0), and each of the count others given a copy of row marks for the same blocks and for this
// tile in this place among the others (marks another tile's means made are started over), so that a write to either side leaves the rows of means that
// read what it wrote to be made again (combined_row_made). An other whose marks do not hold (it
// was written with its copy dropped, or handed to another owner) starts every row of the means
// over. Null when a writer holds one of the copies, a tile has no memory or the copies would take
// more than their share of memory; marks then holds nothing either.
struct CombinedMeans {
  ReducedCopy* copy = nullptr;
  ReducedCopy* marks[4] = {nullptr, nullptr, nullptr, nullptr};
  int32_t count = 0;
  // Whether the reader's source holds the tiles laid together, so that it may make missing rows.
  bool may_make = true;
};
constexpr int32_t kMostCombinedTiles = 4;
CombinedMeans prepare_combined_means(ITile* tile, ITile* const* others, int32_t count, uint64_t made_with,
                                     int32_t step, ReducedKind kind, int32_t outputs = 1);
// Whether row copy_row of the combined means holds for every tile they were made from.
bool combined_row_made(const CombinedMeans& means, int32_t copy_row);
// Row copy_row of the combined means taken by this thread to be made again (then
// publish_combined_rows); null when it holds already, or another thread or a writer has it or
// one of its marks.
uint32_t* claim_combined_row(const CombinedMeans& means, int32_t copy_row);
void publish_combined_rows(const CombinedMeans& means, const int16_t* rows, int32_t count);
// Row copy_row of the copy (tile row phase_y + step * copy_row), made from the tile's values
// first if no thread has made it yet; null when another thread is making it at this moment, or
// a writer holds the copy (the caller then reads the tile itself).
const uint32_t* reduced_copy_row(ReducedCopy* copy, const uint32_t* tile_values, int32_t copy_row);
// Row copy_row of the copy, taken by this thread to be made from values it has sampled itself
// (stream_reduced_copy_row, then publish_reduced_copy_rows); null when it is made already,
// another thread is making it or a writer holds the copy.
uint32_t* claim_reduced_copy_row(ReducedCopy* copy, int32_t copy_row);
// The rows flagged in wanted (kTileSide flags) taken as claim_reduced_copy_row takes each, their
// flags set in claimed (the others cleared); how many were taken. A redraw that makes a tile's
// copy takes its piece's rows all at once: each locked change waits for the streamed rows before
// it to leave the processor, so eight rows go with one change wherever none of them is made yet.
int32_t claim_reduced_copy_rows(ReducedCopy* copy, const uint8_t* wanted, uint8_t* claimed);
// Whether row copy_row is made, after waiting a moment for another thread that is making it.
bool wait_for_reduced_copy_row(const ReducedCopy& copy, int32_t copy_row);
// A claimed row's width values written past the caches: a redraw that makes the copies reads
// every tile once and the copies only in later redraws, so writing them through the caches would
// first fetch every line written and push out lines this redraw still reads.
void stream_reduced_copy_row(const ReducedCopy& copy, uint32_t* row, const uint32_t* values);
// The claimed rows made: the streamed values are settled first, so that whoever sees a row made
// reads its values.
void publish_reduced_copy_rows(ReducedCopy* copy, const int16_t* rows, int32_t count);
inline bool reduced_copy_row_made(const ReducedCopy& copy, int32_t copy_row) {
  return __atomic_load_n(&copy.row_state[copy_row], __ATOMIC_ACQUIRE) == 2;
}
// Row tile_row of the tile, just written in columns [first, first + count), brought into the
// tile's copy where the copy holds that row and has made it, from the tile's new values (a
// step-th of them, from the caches the write left them in): a writer of rows keeps the copy
// good, so that the first zoomed-out redraw after it reads the copy rather than every row of
// the tile. A copy row another thread is making at this moment may hold the old values, and
// then the copy is dropped as any other write drops it. A row not made yet is left to whoever
// makes it, from the new values. Call it after the values are in the tile, on a tile still
// marked reduced (DirtyTile keeping the copy). A copy of means is not brought up to date by a
// row (its block's other rows may be written next): the block's row is left to be made again.
void reduced_copy_row_written(ITile* tile, int32_t tile_row, int32_t first, int32_t count);
// A writer that took the tile to hand back (ITileControl::DirtyTileToHandBack) is done with it,
// having written tile columns [left, right) of tile rows [top, bottom): the held copy is brought
// up to date there from the tile's new values (a step-th of them, still in the caches the write
// left them in) and is good again, so that the first zoomed-out redraw after painting reads the
// copy rather than the whole tile. A copy row another thread is making at this moment, or a
// write that dropped the hold meanwhile, leaves the copy dropped. Call it after the last value
// is in the tile, on the writer's thread. A copy of means leaves the rows of the blocks written
// to be made again by the next view.
void reduced_copy_area_written(ITile* tile, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The tile's copy (good or not) held for a writer that will hand the tile back: a locked change ahead of
// every value the writer writes, which a view's claim of a row sees (claim_row).
void hold_reduced_copy(ITile* tile);
// Whether a writer holds the tile's copy. (Inline: the brush engine asks after every dab.)
inline bool reduced_copy_held(const ITile* tile) {
  return tile && tile->reduced_copy && __atomic_load_n(&tile->reduced_copy->held, __ATOMIC_ACQUIRE);
}
// The lines of the tile's copy record that the next view to hand out work for the tile reads and
// writes (whether it is held or good, the rows' states), asked for ahead: a view walks the
// tiles in order, and the record of each is out of the caches by its next redraw.
void ask_for_reduced_copy_record(const ITile* tile);
// Frees the tile's copy (with the tile's own memory).
void free_reduced_copy(ITile* tile);
// Bytes all copies hold now.
uint64_t reduced_copy_bytes();
