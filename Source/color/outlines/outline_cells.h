// The pieces of a traced mask outline: a per-canvas pool of fixed-size segment nodes, the
// segments that cross one 2-by-2 cell of the trace, moving the canvas's marquee outline, and
// the drawing of a segment path into the one-bit marquee bitmap of a document window.
// Interface thread only: the pool belongs to its canvas and is not locked.
#pragma once

#include <cstdint>

#include "document/tree/document_globals.h"
#include "document/tree/FixedPoint.h"
#include "document/tree/ListNode.h"

class BrslEditArea;
class canvas;
struct OutlineSegment;
struct TbxBitMap;

// A mask value below this is inside the outline.
constexpr uint8_t kOutlineCellThreshold = 128;
// Asked of the tile engine before a new block of the segment pool is allocated.
constexpr uint64_t kOutlineBlockReserve = 28012;
// String list 1: the title of the marquee drawing's progress.
constexpr int16_t kMarqueeDrawingTitleItem = 1221;

// Makes the canvas's block list and free list empty lists (null: nothing).
void init_outline_lists(canvas* c);
// Frees every block of the canvas's pool, taking each of its nodes out of whatever path holds
// it, so that every path of the canvas loses its segments (null: nothing).
void free_outline_segment_pool(canvas* c);

// Appends the segment a -> b (16.16 canvas pixels) to the path, with nodes from the canvas's
// pool. A horizontal segment that starts where the path's last, horizontal, segment ends
// lengthens that one instead. When no node can be had the whole pool is released (every path
// of the canvas is emptied), the memory message is shown and the answer is false.
bool add_outline_segment(FixedPoint a, FixedPoint b, ListHead& path, canvas* c = current_canvas);
// Gives one segment of a path back to the canvas's free list; a block whose last segment comes
// back is freed.
void release_outline_segment(OutlineSegment* segment, canvas* c = current_canvas);

// Adds the segments of the cell whose top-left sample is at (h, v) (16.16): the code has 8 for
// the top-left sample inside, 4 top-right, 2 bottom-left, 1 bottom-right; the segments join
// the midpoints of the cell's sides and its centre. A code and its complement give the same
// segments; 0, 15 and other values add none. False as soon as an addition fails.
bool outline_cell_segments(int16_t code, int32_t h, int32_t v, ListHead& path, canvas* c = current_canvas);

// Moves every segment of the canvas's marquee outline by whole pixels (when it has been traced
// and is not empty); the marquee bitmap is out of date afterwards.
void offset_marquee_outline(canvas* c, int16_t dh, int16_t dv);

// Sets the bits of the marquee bitmap (bounds in window coordinates, one bit a pixel, most
// significant bit first) under every segment of the path, mapped from the canvas's pixels to
// the window through the edit area's view. Nothing for a never-made path; an empty one still
// begins and ends its progress. The segments of edges that climb to the right also go into the
// rising bitmap, of the same bounds, when one is given.
void draw_marquee_segments(BrslEditArea* area, const ListHead& path, TbxBitMap& bitmap, TbxBitMap* rising = nullptr);
