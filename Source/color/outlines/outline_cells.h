// The pieces of a traced mask outline: the segments that cross one 2-by-2 cell of pixel centres,
// taken from the canvas's segment pool, and the drawing of a segment list into a one-bit bitmap
// of a document window.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

class BrslEditArea;
class canvas;
struct OutlineSegment;
struct TbxBitMap;

// A mask value below this is inside the outline.
constexpr uint8_t kOutlineCellThreshold = 128;
// Asked of the tile engine before a new block of the segment pool is allocated.
constexpr uint64_t kOutlineBlockReserve = 28012;

// A segment of the canvas's pool, its block's use count raised; a new block (in the canvas's
// block list) when the pool is empty. Null when no memory can be had.
OutlineSegment* take_outline_segment(canvas* c);

// Adds the outline pieces that cross the cell whose top-left pixel centre is (h, v) (16.16) and
// whose inside pattern is the code (8 UL, 4 UR, 2 LL, 1 LR set for a value below 128; codes 1 to
// 14) to the list. Each piece runs between midpoints of the cell's sides with the inside on its
// right (clockwise on the screen); a piece that continues the list's last segment in a straight
// line lengthens it instead. A saddle's two inside corners join when the mean of the four
// values is inside. False when no segment can be had.
bool add_outline_cell_segments(canvas* c, int16_t code, int32_t h, int32_t v, uint8_t ul, uint8_t ur,
                               uint8_t ll, uint8_t lr, ListHead& list);

// Sets the bits of the one-bit bitmap (bounds in window coordinates) under every segment of the
// list, mapped from the canvas's pixels to the window through the edit area's view.
void rasterise_marquee_segments(BrslEditArea* area, const ListHead& list, TbxBitMap& bitmap);
