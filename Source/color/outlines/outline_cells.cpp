#include "color/outlines/outline_cells.h"

#include <cstdlib>

#include "document/tree/canvas.h"
#include "document/tree/FixedPoint.h"
#include "selection/selection_outline.h"
#include "tbx_memory.h"
#include "TbxBitMap.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int32_t kHalf = 0x8000;
constexpr int32_t kOne = 0x10000;

// The midpoints of a cell's sides, as offsets from its top-left pixel centre.
enum Side : uint8_t { kTop, kRight, kBottom, kLeft };
constexpr int32_t kSideOffset[4][2] = {{kHalf, 0}, {kOne, kHalf}, {kHalf, kOne}, {0, kHalf}};

struct Piece {
  Side from, to;
};

// The pieces of every code, inside on the right of each. Saddles (6 and 9) list their pieces
// twice: first with the inside corners apart, then joined.
struct CellPieces {
  uint8_t count;
  Piece pieces[2];
};
constexpr CellPieces kCellPieces[16] = {
    {0, {}},
    {1, {{kBottom, kRight}}},                     // 1  LR
    {1, {{kLeft, kBottom}}},                      // 2  LL
    {1, {{kLeft, kRight}}},                       // 3  LL LR
    {1, {{kRight, kTop}}},                        // 4  UR
    {1, {{kBottom, kTop}}},                       // 5  UR LR
    {2, {{kRight, kTop}, {kLeft, kBottom}}},      // 6  UR LL, apart
    {1, {{kLeft, kTop}}},                         // 7  all but UL
    {1, {{kTop, kLeft}}},                         // 8  UL
    {2, {{kTop, kLeft}, {kBottom, kRight}}},      // 9  UL LR, apart
    {1, {{kTop, kBottom}}},                       // 10 UL LL
    {1, {{kTop, kRight}}},                        // 11 all but UR
    {1, {{kRight, kLeft}}},                       // 12 UL UR
    {1, {{kBottom, kLeft}}},                      // 13 all but LL
    {1, {{kRight, kBottom}}},                     // 14 all but LR
    {0, {}},
};
constexpr Piece kJoinedSaddle6[2] = {{kLeft, kTop}, {kRight, kBottom}};
constexpr Piece kJoinedSaddle9[2] = {{kTop, kRight}, {kBottom, kLeft}};

bool same_point(const int32_t a[2], const int32_t b[2]) { return a[0] == b[0] && a[1] == b[1]; }

// Whether (a0 -> a1) and (b0 -> b1) point the same way along one line through a shared end.
bool continues(const int32_t a0[2], const int32_t a1[2], const int32_t b0[2], const int32_t b1[2]) {
  const int64_t ax = int64_t(a1[0]) - a0[0], ay = int64_t(a1[1]) - a0[1];
  const int64_t bx = int64_t(b1[0]) - b0[0], by = int64_t(b1[1]) - b0[1];
  return ax * by - ay * bx == 0 && ax * bx + ay * by > 0;
}

bool add_piece(canvas* c, int32_t h, int32_t v, const Piece& p, ListHead& list) {
  const int32_t start[2] = {h + kSideOffset[p.from][0], v + kSideOffset[p.from][1]};
  const int32_t end[2] = {h + kSideOffset[p.to][0], v + kSideOffset[p.to][1]};
  if (!list_head_empty(list)) {
    auto* last = reinterpret_cast<OutlineSegment*>(list.prev);
    if (same_point(last->end, start) && continues(last->start, last->end, start, end)) {
      last->end[0] = end[0], last->end[1] = end[1];
      return true;
    }
    if (same_point(last->start, end) && continues(start, end, last->start, last->end)) {
      last->start[0] = start[0], last->start[1] = start[1];
      return true;
    }
  }
  OutlineSegment* s = take_outline_segment(c);
  if (!s) return false;
  s->start[0] = start[0], s->start[1] = start[1];
  s->end[0] = end[0], s->end[1] = end[1];
  list_append(list, s->link);
  return true;
}

void set_bit(TbxBitMap& map, int32_t x, int32_t y) {
  const int32_t w = map.bounds.right - map.bounds.left, h = map.bounds.bottom - map.bounds.top;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  auto* row = static_cast<uint8_t*>(map.baseAddr) + static_cast<size_t>(y) * (map.rowBytes & kTbxRowBytesMask);
  row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | (0x80 >> (x & 7)));
}

// The pixels of the line between two bitmap points, both ends included.
void draw_line(TbxBitMap& map, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    set_bit(map, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

}  // namespace

OutlineSegment* take_outline_segment(canvas* c) {
  if (!c) return nullptr;
  CanvasSelectionState& state = c->selection_state;
  if (!state.free_segments.next) list_head_init(state.free_segments);
  ListHead& pool = state.free_segments;
  if (list_head_empty(pool)) {
    if (!ITileManager::instance().memory_prep(kOutlineBlockReserve)) return nullptr;
    void* memory = tbx_alloc_block(static_cast<int32_t>(sizeof(OutlineSegmentBlock)));
    if (!memory) return nullptr;
    auto* block = static_cast<OutlineSegmentBlock*>(memory);
    block->tag = kOutlineSegmentBlockTag;
    block->use_count = 0;
    list_append(c->blocks, block->link);
    for (OutlineSegment& s : block->segments) {
      s.block = block;
      list_append(pool, s.link);
    }
  }
  ListNode* n = pool.next;
  list_unlink(*n);
  auto* s = reinterpret_cast<OutlineSegment*>(n);
  ++s->block->use_count;
  return s;
}

bool add_outline_cell_segments(canvas* c, int16_t code, int32_t h, int32_t v, uint8_t ul, uint8_t ur,
                               uint8_t ll, uint8_t lr, ListHead& list) {
  if (code <= 0 || code >= 15) return true;
  const CellPieces& cell = kCellPieces[code];
  const Piece* pieces = cell.pieces;
  if (code == 6 || code == 9) {
    const int32_t mean = (int32_t(ul) + ur + ll + lr) / 4;
    if (mean < kOutlineCellThreshold) pieces = code == 6 ? kJoinedSaddle6 : kJoinedSaddle9;
  }
  for (uint8_t i = 0; i < cell.count; ++i)
    if (!add_piece(c, h, v, pieces[i], list)) return false;
  return true;
}

void rasterise_marquee_segments(BrslEditArea* area, const ListHead& list, TbxBitMap& bitmap) {
  if (!area || !bitmap.baseAddr || list_head_empty(list)) return;
  const int32_t left = bitmap.bounds.left, top = bitmap.bounds.top;
  for (const ListNode* n = list.next; n != &list; n = n->next) {
    const auto* s = reinterpret_cast<const OutlineSegment*>(n);
    const ShortPoint a = area->DocFixedToWindowPoint(FixedPoint{s->start[0], s->start[1]});
    const ShortPoint b = area->DocFixedToWindowPoint(FixedPoint{s->end[0], s->end[1]});
    draw_line(bitmap, a.h - left, a.v - top, b.h - left, b.v - top);
  }
}
