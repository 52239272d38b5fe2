/*
 * Turns 2-by-2 mask cells into line segments on a path and paints such paths into one-bit bitmaps.
 * A cell code selects its segments from a table, and append_segment stores them in nodes from the
 * canvas's free list, which grow_pool refills a block at a time. A node sits either on the free
 * list or on a path, and its block counts those in use, so a block can be freed when none remain.
 * For drawing, the 16.16 points are mapped to window pixels and MarqueeRaster clips them and sets
 * the bits.
 */
#include "color/outlines/outline_cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "document/tree/canvas.h"
#include "selection/selection_outline.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "TbxBitMap.h"
#include "Tiles/tile_manager.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int32_t kHalf = 0x8000;
constexpr int32_t kOne = 0x10000;
constexpr int16_t kMessageStrings = 1;

// A zeroed head is not an empty list, whose links point back to the head. Walking a zeroed one
// would start at null, so the functions below test for it before they loop.
bool never_made(const ListHead& h) { return h.next == nullptr && h.prev == nullptr; }

// The candidate points of a cell, as offsets from its top-left sample: the midpoints of its
// sides and its centre.
enum CellPoint : uint8_t { kTop, kLeft, kRight, kBottom, kCentre };
constexpr int32_t kPointOffset[5][2] = {{kHalf, 0}, {0, kHalf}, {kOne, kHalf}, {kHalf, kOne}, {kHalf, kHalf}};

struct CellSegments {
  uint8_t count;
  CellPoint ends[2][2];
};
// By code; a code and its complement share their row. The order within a cell makes the
// horizontal segments of a row of cells meet end to start.
constexpr CellSegments kCellSegments[16] = {
    {0, {}},
    {2, {{kCentre, kRight}, {kCentre, kBottom}}},  // 1
    {2, {{kLeft, kCentre}, {kCentre, kBottom}}},   // 2
    {1, {{kLeft, kRight}}},                        // 3
    {2, {{kTop, kCentre}, {kCentre, kRight}}},     // 4
    {1, {{kTop, kBottom}}},                        // 5
    {2, {{kTop, kBottom}, {kLeft, kRight}}},       // 6
    {2, {{kTop, kCentre}, {kLeft, kCentre}}},      // 7
    {2, {{kTop, kCentre}, {kLeft, kCentre}}},      // 8
    {2, {{kTop, kBottom}, {kLeft, kRight}}},       // 9
    {1, {{kTop, kBottom}}},                        // 10
    {2, {{kTop, kCentre}, {kCentre, kRight}}},     // 11
    {1, {{kLeft, kRight}}},                        // 12
    {2, {{kLeft, kCentre}, {kCentre, kBottom}}},   // 13
    {2, {{kCentre, kRight}, {kCentre, kBottom}}},  // 14
    {0, {}},
};

// A new block of nodes for the canvas: in its pool, every node on its free list.
bool grow_pool(canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  if (!ITileManager::instance().memory_prep(kOutlineBlockReserve)) return false;
  auto* block = reinterpret_cast<OutlineSegmentBlock*>(tbx_alloc_block(static_cast<int32_t>(sizeof(OutlineSegmentBlock))));
  if (!block) return false;
  block->use_count = 0;
  list_append(s.outline_segment_pool, block->link);
  // Nodes get just their block and link here; append_segment fills in the coordinates and the flag
  // when it takes a node.
  for (OutlineSegment& node : block->segments) {
    node.block = block;
    list_append(s.free_outline_segments, node.link);
  }
  return true;
}

// Takes the block and its nodes out of every list and frees it.
void drop_block(OutlineSegmentBlock* block) {
  // The nodes may still be on the free list or on a path. Each has to leave its list before the
  // memory goes, or that list would keep links into freed memory.
  list_unlink(block->link);
  for (OutlineSegment& node : block->segments)
    if (node.link.next && node.link.prev) list_unlink(node.link);
  tbx_free_block(block);
}

void ready_lists(canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  if (never_made(s.outline_segment_pool) || never_made(s.free_outline_segments)) init_outline_lists(c);
}

// The bitmap the segments are drawn into, relative to its top-left corner.
struct MarqueeRaster {
  uint8_t* base;
  int32_t row_bytes;
  int32_t width, height;

  // The caller must have checked the bounds, since nothing is tested here. The leftmost pixel is
  // the high bit: column 10 is byte 1, mask 0x80 >> 2 = 0x20.
  void set(int32_t column, int32_t row) const {
    base[static_cast<size_t>(row) * row_bytes + (column >> 3)] |= static_cast<uint8_t>(0x80 >> (column & 7));
  }
  bool holds(int32_t column, int32_t row) const { return column >= 0 && row >= 0 && column < width && row < height; }
  // Columns from..to of the row, whole bytes at a time between the partial first and last ones.
  void run(int32_t row, int32_t from, int32_t to) const {
    uint8_t* line = base + static_cast<size_t>(row) * row_bytes;
    const int32_t first_byte = from >> 3, last_byte = to >> 3;
    // Columns 3 to 17 give head 0x1F in byte 0, a full byte 1 and tail 0xC0 in byte 2. When both
    // ends share a byte the masks are combined: columns 2 to 5 give 0x3F & 0xFC = 0x3C.
    const auto head = static_cast<uint8_t>(0xFF >> (from & 7));
    const auto tail = static_cast<uint8_t>(0xFF << (7 - (to & 7)));
    if (first_byte == last_byte) {
      line[first_byte] |= static_cast<uint8_t>(head & tail);
      return;
    }
    line[first_byte] |= head;
    if (last_byte > first_byte + 1) std::memset(line + first_byte + 1, 0xFF, static_cast<size_t>(last_byte - first_byte - 1));
    line[last_byte] |= tail;
  }
  void segment(ShortPoint a, ShortPoint b) const;
};

void MarqueeRaster::segment(ShortPoint a, ShortPoint b) const {
  if (a.h == b.h) {
    if (a.v == b.v) {
      if (holds(a.h, a.v)) set(a.h, a.v);
      return;
    }
    if (a.h < 0 || a.h >= width) return;
    const int32_t from = std::max<int32_t>(std::min(a.v, b.v), 0), to = std::min<int32_t>(std::max(a.v, b.v), height - 1);
    for (int32_t row = from; row <= to; ++row) set(a.h, row);
    return;
  }
  if (a.v == b.v) {
    if (a.v < 0 || a.v >= height) return;
    const int32_t from = std::max<int32_t>(std::min(a.h, b.h), 0), to = std::min<int32_t>(std::max(a.h, b.h), width - 1);
    // A span wholly outside clips to from > to, which run does not check: columns 120 to 130 in a
    // width of 100 become 120 to 99.
    if (from <= to) run(a.v, from, to);
    return;
  }
  const int32_t min_col = std::min(a.h, b.h), max_col = std::max(a.h, b.h);
  const int32_t min_row = std::min(a.v, b.v), max_row = std::max(a.v, b.v);
  if (max_col < 0 || min_col >= width || max_row < 0 || min_row >= height) return;
  const bool inside = min_col >= 0 && max_col < width && min_row >= 0 && max_row < height;
  const int32_t columns = max_col - min_col + 1, rows = max_row - min_row + 1;
  // Both axes differ by now, so a box under 3 by 3 is exactly 2 by 2 and the two end points are
  // the whole line.
  if (columns < 3 && rows < 3 && inside) {
    set(a.h, a.v);
    set(b.h, b.v);
    return;
  }
  const auto put = [&](int32_t column, int32_t row) {
    if (inside || holds(column, row)) set(column, row);
  };
  if (rows < columns) {
    const ShortPoint from = a.h < b.h ? a : b, to = a.h < b.h ? b : a;
    const Fixed slope = tbx_fixed_ratio(to.v - from.v, to.h - from.h);
    // The added half makes the shift round to the nearest row. From column 0, row 0 to column 4,
    // row 2 the slope is 0x8000, and the columns land on rows 0, 1, 1, 2, 2.
    int32_t row = (static_cast<int32_t>(from.v) << 16) + kHalf;
    for (int32_t column = from.h; column <= to.h; ++column, row += slope) put(column, row >> 16);
  } else {
    const ShortPoint from = a.v < b.v ? a : b, to = a.v < b.v ? b : a;
    const Fixed slope = tbx_fixed_ratio(to.h - from.h, to.v - from.v);
    int32_t column = (static_cast<int32_t>(from.h) << 16) + kHalf;
    for (int32_t row = from.v; row <= to.v; ++row, column += slope) put(column >> 16, row);
  }
}

}  // namespace

void init_outline_lists(canvas* c) {
  if (!c) return;
  list_head_init(c->selection_state.outline_segment_pool);
  list_head_init(c->selection_state.free_outline_segments);
}

// Each drop_block takes the first block off the pool, which is what ends the loop. The heads stay
// initialised, so segments can be added again afterwards.
void free_outline_segment_pool(canvas* c) {
  if (!c) return;
  ListHead& pool = c->selection_state.outline_segment_pool;
  if (never_made(pool)) return;
  while (!list_head_empty(pool)) drop_block(reinterpret_cast<OutlineSegmentBlock*>(pool.next));
  invalidate_marquee_bitmap();
}

namespace {

bool append_segment(FixedPoint a, FixedPoint b, ListHead& path, canvas* c, uint8_t rising) {
  if (!c) return false;
  if (never_made(path)) list_head_init(path);
  if (!list_head_empty(path) && a.y == b.y) {
    auto* last = reinterpret_cast<OutlineSegment*>(path.prev);
    if (last->start[1] == last->end[1] && last->end[0] == a.x && last->rising == rising) {
      last->end[0] = b.x;
      return true;
    }
  }
  ready_lists(c);
  CanvasSelectionState& s = c->selection_state;
  if (list_head_empty(s.free_outline_segments) && !grow_pool(c)) {
    // This also empties the path being built, so after a false answer the caller has none of its
    // earlier segments left.
    free_outline_segment_pool(c);
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  ListNode* n = s.free_outline_segments.next;
  list_unlink(*n);
  // The cast relies on link being the first member of OutlineSegment; the block casts need the
  // same of OutlineSegmentBlock.
  auto* segment = reinterpret_cast<OutlineSegment*>(n);
  ++segment->block->use_count;
  segment->start[0] = a.x, segment->start[1] = a.y;
  segment->end[0] = b.x, segment->end[1] = b.y;
  segment->rising = rising;
  list_append(path, segment->link);
  return true;
}

// The cells whose inside corner is the bottom-right or the top-left one (and their complements):
// there the edge runs from bottom-left to top-right.
bool rising_cell(int16_t code) { return code == 1 || code == 14 || code == 7 || code == 8; }

}  // namespace

bool add_outline_segment(FixedPoint a, FixedPoint b, ListHead& path, canvas* c) {
  return append_segment(a, b, path, c, 0);
}

// Release a segment once only, as each call lowers its block's count. Its link moves to the free
// list and the block may be freed, so a loop over a path must fetch the next node before calling
// this.
void release_outline_segment(OutlineSegment* segment, canvas* c) {
  if (!segment || !c) return;
  ready_lists(c);
  list_unlink(segment->link);
  list_append(c->selection_state.free_outline_segments, segment->link);
  OutlineSegmentBlock* block = segment->block;
  if (--block->use_count <= 0) drop_block(block);
}

bool outline_cell_segments(int16_t code, int32_t h, int32_t v, ListHead& path, canvas* c) {
  if (code <= 0 || code >= 15) return true;
  const CellSegments& cell = kCellSegments[code];
  for (uint8_t i = 0; i < cell.count; ++i) {
    const CellPoint from = cell.ends[i][0], to = cell.ends[i][1];
    // Code 4 at pixel (2, 3) gives (2.5, 3) to (2.5, 3.5), then (2.5, 3.5) to (3, 3.5).
    const FixedPoint a{h + kPointOffset[from][0], v + kPointOffset[from][1]};
    const FixedPoint b{h + kPointOffset[to][0], v + kPointOffset[to][1]};
    if (!append_segment(a, b, path, c, rising_cell(code) ? 1 : 0)) return false;
  }
  return true;
}

void offset_marquee_outline(canvas* c, int16_t dh, int16_t dv) {
  if (!c) return;
  ListHead& outline = c->selection_state.ants_outline;
  if (never_made(outline) || list_head_empty(outline)) return;
  // Both ends move by the same 16.16 amount (3 pixels is 0x30000), so the rising flags stay valid
  // and no new nodes are needed.
  const int32_t ddh = dh * kOne, ddv = dv * kOne;
  for (ListNode* n = outline.next; n != &outline; n = n->next) {
    auto* s = reinterpret_cast<OutlineSegment*>(n);
    s->start[0] += ddh, s->end[0] += ddh;
    s->start[1] += ddv, s->end[1] += ddv;
  }
  invalidate_marquee_bitmap();
}

// Bits are added with OR and none are cleared, so whatever the bitmaps held before stays in them.
void draw_marquee_segments(BrslEditArea* area, const ListHead& path, TbxBitMap& bitmap, TbxBitMap* rising) {
  if (never_made(path)) return;
  int32_t count = 0;
  for (const ListNode* n = path.next; n != &path; n = n->next) ++count;
  begin_titled_progress(kMessageStrings, kMarqueeDrawingTitleItem);
  const MarqueeRaster raster{static_cast<uint8_t*>(bitmap.baseAddr), bitmap.rowBytes & kTbxRowBytesMask,
                             bitmap.bounds.right - bitmap.bounds.left, bitmap.bounds.bottom - bitmap.bounds.top};
  // Width and height come from the main bitmap, so clipping fits the rising one only if its bounds
  // are the same; the row stride is its own.
  const MarqueeRaster rising_raster{rising ? static_cast<uint8_t*>(rising->baseAddr) : nullptr,
                                    rising ? rising->rowBytes & kTbxRowBytesMask : 0, raster.width, raster.height};
  if (area && raster.base && raster.width > 0 && raster.height > 0) {
    const int16_t left = bitmap.bounds.left, top = bitmap.bounds.top;
    const auto relative = [&](const int32_t p[2]) {
      const ShortPoint w = area->DocFixedToWindowPoint(FixedPoint{p[0], p[1]});
      // ShortPoint takes v before h; swapping them would transpose the outline.
      return ShortPoint{static_cast<int16_t>(w.v - top), static_cast<int16_t>(w.h - left)};
    };
    int32_t i = 0;
    for (const ListNode* n = path.next; n != &path; n = n->next, ++i) {
      const auto* s = reinterpret_cast<const OutlineSegment*>(n);
      raster.segment(relative(s->start), relative(s->end));
      if (s->rising && rising_raster.base) rising_raster.segment(relative(s->start), relative(s->end));
      // The loop body runs only for a non-empty path, so count is at least 1 and the division is
      // defined. Segment 512 of 1024 reports 0.5.
      if (i % 256 == 0) set_progress_fraction(static_cast<float>(i) / static_cast<float>(count), false);
    }
  }
  end_progress();
}
