// The outline of a canvas's mask selection: the marching-ants outline, a path of short straight
// segments along the edges of the pixels whose mask byte is below 128, traced cell by cell (a
// marching-squares trace), and the automatic outline friskets that Stroke Selection strokes.
// Segments come from the canvas's own pool of blocks, 1000 segments a block.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "ShortRect.h"

class canvas;
class picture;
class IPictureDatabase;
struct Frisket;

struct OutlineSegmentBlock;

struct OutlineSegment {
  ListNode link;       // in a path or in the pool's free list
  int32_t start[2];    // h, v in 16.16 canvas pixels
  int32_t end[2];
  OutlineSegmentBlock* block;
  // Set on the pieces of cells where the edge climbs to the right: the row-by-row dashes run
  // along such an edge, so the ants there are dashed along the other diagonal.
  uint8_t rising;
};

constexpr int32_t kSegmentsPerBlock = 1000;

struct OutlineSegmentBlock {
  ListNode link;      // in the canvas's outline_segment_pool
  int16_t use_count;  // segments of this block taken from the free list
  OutlineSegment segments[kSegmentsPerBlock];
};

// A mask value below this counts as selected in the outline.
constexpr uint8_t kOutlineThreshold = 128;

// Traces the mask of the canvas's colour plane inside the rectangle (canvas pixels) and appends
// the segments to the canvas's outline. Returns the bounds of the pixels whose mask byte is not
// 255; empty when there is none or when no segment could be had.
ShortRect trace_mask_outline(canvas* c, const ShortRect& rect);
// The same over another plane of the document (a layer's, in its own coordinates).
ShortRect trace_mask_outline(canvas* c, IPictureDatabase* plane, const ShortRect& rect);
// Gives the outline's segments back to the pool (a never traced outline becomes an empty one).
void clear_selection_path_list(canvas* c);
// The outline segments, for the marquee drawing and the tests.
int32_t selection_outline_length(const canvas* c);

// For the current canvas: the outline traced again over the rectangle united with the mask
// bounds (null: the whole canvas, which also makes the mask bounds what the trace found); the
// mask flags follow a non-empty result.
void rebuild_marquee_outline(const ShortRect* rect);
// The traced outline and the bitmaps drawn from it are out of date.
void invalidate_marquee_bitmap();
// False from an invalidation until the marquee drawing takes the outline up again.
extern uint8_t marquee_bitmap_valid;
// Frees the canvas's segment pool and makes its outline a never traced one.
void forget_selection_outline(canvas* c);

// Regenerates the canvas's automatic outline paths from its mask inside the rectangle (clipped to
// the canvas), dropping the old ones from its frisket list first: a group (not linked anywhere)
// whose members are the closed outlines traced through the cells between pixel centres at the
// threshold, active so that Stroke Selection strokes them, an outline inside another one its
// hole. Afterwards the mask bounds are the whole canvas. Null for an empty rectangle, without
// memory, or when nothing was traced.
Frisket* rebuild_selection_outline(canvas* c, const ShortRect& rect);
// The outline pieces of one cell of the trace, whose top-left sample is at (x, y) (16.16) and
// whose case has 8 for the top-left sample inside, 4 top-right, 2 bottom-left, 1 bottom-right:
// each piece runs between the points where the threshold crosses the cell's sides.
void trace_mask_cell(int16_t cell_case, int32_t x, int32_t y, uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br);
// Undo's rebuild of a picture's traced selection: the canvas's outline cleared and traced again
// from the picture's mask over its mask bounds.
void trace_selection_outline(canvas* c, picture* target);
