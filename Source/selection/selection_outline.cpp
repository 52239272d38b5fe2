#include "selection/selection_outline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/outlines/outline_cells.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"

uint8_t marquee_bitmap_valid = 0;

namespace {

constexpr int32_t kOne = 0x10000;
// String list 1: the title of the progress of a trace.
constexpr int16_t kOutlineStrings = 1;
constexpr int16_t kOutlineProgressItem = 295;

bool never_traced(const ListHead& h) { return h.next == nullptr && h.prev == nullptr; }

void ready_lists(canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  if (never_traced(s.ants_outline)) list_head_init(s.ants_outline);
  if (never_traced(s.free_segments)) list_head_init(s.free_segments);
}

// The rows of the mask inside the rectangle, one byte a pixel: 1 selected (below the threshold),
// 0 not; plus whether any pixel's byte is not 255 and the bounds of those.
struct MaskRows {
  int16_t top = 0, left = 0, width = 0, height = 0;
  std::vector<uint8_t> inside;
  ShortRect touched{};
  bool any = false;
  bool at(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return inside[static_cast<size_t>(y) * width + x] != 0;
  }
};

bool read_mask(IPictureDatabase* plane, ShortRect r, MaskRows& out) {
  if (!plane || !plane->IsValid()) return false;
  const int16_t plane_h = static_cast<int16_t>(plane->GetYTiles() * RIP::kTileSide);
  const int16_t plane_w = static_cast<int16_t>(plane->GetXTiles() * RIP::kTileSide);
  r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, plane_h), r.right = std::min(r.right, plane_w);
  if (r.bottom <= r.top || r.right <= r.left) return false;
  out.top = r.top, out.left = r.left;
  out.width = static_cast<int16_t>(r.right - r.left), out.height = static_cast<int16_t>(r.bottom - r.top);
  out.inside.assign(static_cast<size_t>(out.width) * out.height, 0);
  std::vector<uint32_t> row(static_cast<size_t>(out.width));
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  for (int16_t y = 0; y < out.height; ++y) {
    plane->pb_get(static_cast<int16_t>(r.top + y), r.left, out.width, row.data());
    for (int16_t x = 0; x < out.width; ++x) {
      const uint8_t m = static_cast<uint8_t>(row[x] >> 24);
      if (m == 255) continue;
      top = std::min<int32_t>(top, y), bottom = std::max<int32_t>(bottom, y + 1);
      left = std::min<int32_t>(left, x), right = std::max<int32_t>(right, x + 1);
      if (m < kOutlineThreshold) out.inside[static_cast<size_t>(y) * out.width + x] = 1;
    }
  }
  out.any = top != INT32_MAX;
  if (out.any)
    out.touched = ShortRect{static_cast<int16_t>(r.top + top), static_cast<int16_t>(r.left + left),
                            static_cast<int16_t>(r.top + bottom), static_cast<int16_t>(r.left + right)};
  return true;
}

// Every pixel edge between a selected pixel and one that is not, directed so that the selected
// side lies on the right when walking it (clockwise around selected areas on the screen), in
// canvas pixel corners.
struct Edge {
  int32_t x0, y0, x1, y1;
};

template <typename Fn>
void for_each_boundary_edge(const MaskRows& m, Fn&& fn) {
  for (int32_t y = 0; y < m.height; ++y)
    for (int32_t x = 0; x < m.width; ++x) {
      if (!m.at(x, y)) continue;
      const int32_t X = m.left + x, Y = m.top + y;
      if (!m.at(x, y - 1)) fn(Edge{X, Y, X + 1, Y});
      if (!m.at(x + 1, y)) fn(Edge{X + 1, Y, X + 1, Y + 1});
      if (!m.at(x, y + 1)) fn(Edge{X + 1, Y + 1, X, Y + 1});
      if (!m.at(x - 1, y)) fn(Edge{X, Y + 1, X, Y});
    }
}

uint64_t corner_key(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

}  // namespace

ShortRect trace_mask_outline(canvas* c, IPictureDatabase* plane, const ShortRect& rect) {
  if (!c) return ShortRect{};
  ready_lists(c);
  if (!plane || !plane->IsValid()) return ShortRect{};
  // Only what the plane holds is read; everything outside the rectangle counts as 255.
  ShortRect r = rect;
  const int16_t plane_h = static_cast<int16_t>(plane->GetYTiles() * RIP::kTileSide);
  const int16_t plane_w = static_cast<int16_t>(plane->GetXTiles() * RIP::kTileSide);
  r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, plane_h), r.right = std::min(r.right, plane_w);
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return ShortRect{};
  const int32_t row_bytes = width * static_cast<int32_t>(sizeof(uint32_t));
  auto* above = reinterpret_cast<uint32_t*>(tbx_alloc_block(row_bytes));
  auto* below = above ? reinterpret_cast<uint32_t*>(tbx_alloc_block(row_bytes)) : nullptr;
  if (!below) {
    tbx_free_block(above);
    return ShortRect{};
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kOutlineStrings, kOutlineProgressItem);
  begin_progress(title);
  const float step = 1.0f / static_cast<float>(height);
  float done = 0.0f;
  int32_t top = r.bottom, left = r.right, bottom = 0, right = r.left;
  ListHead& list = c->selection_state.ants_outline;
  auto value = [&](const uint32_t* row, int32_t col) -> uint8_t {
    if (!row || col < r.left || col >= r.right) return 255;
    return static_cast<uint8_t>(row[col - r.left] >> 24);
  };
  // Whether each pixel of the row above and of this row is selected, with an unselected pixel
  // on either side: cells whose four pixels agree hold no outline, and runs of them are stepped
  // over eight at a time.
  std::vector<uint8_t> inside_above(static_cast<size_t>(width) + 10, 0), inside_here(static_cast<size_t>(width) + 10, 0);
  auto note_inside = [&](const uint32_t* row, std::vector<uint8_t>& inside) {
    for (int32_t i = 0; i < width; ++i) inside[static_cast<size_t>(i) + 1] = (row[i] >> 24) < kOutlineThreshold ? 1 : 0;
  };
  auto uniform = [](const uint8_t* p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return (word == 0 || word == 0x0101010101010101ull) && p[8] == (word & 1);
  };
  bool failed = false;
  for (int32_t y = r.top; y <= r.bottom && !failed; ++y) {
    const uint32_t* prev = y > r.top ? above : nullptr;
    const uint32_t* cur = nullptr;
    if (y < r.bottom) {
      plane->pb_get(static_cast<int16_t>(y), r.left, static_cast<int16_t>(width), below);
      cur = below;
      note_inside(cur, inside_here);
    } else {
      std::fill(inside_here.begin(), inside_here.end(), 0);
    }
    // The bounds of the pixels that are not 255: the row's first and last of them.
    if (const uint32_t* row = cur ? cur : prev) {
      const int32_t bounds_row = cur ? y : r.bottom;
      int32_t first = 0, last = width - 1;
      while (first < width && (row[first] >> 24) == 255) ++first;
      if (first < width) {
        while ((row[last] >> 24) == 255) --last;
        top = std::min(top, bounds_row), bottom = bounds_row;
        left = std::min(left, r.left + first), right = std::max(right, r.left + last);
      }
    }
    const uint8_t* pin = inside_above.data();
    const uint8_t* cin = inside_here.data();
    // Cell x (from r.left to r.right) has pixels x - 1 and x of both rows: entries i and i + 1.
    for (int32_t i = 0; i <= width; ++i) {
      if (i + 8 <= width + 1 && pin[i] == cin[i] && uniform(pin + i) && uniform(cin + i) && pin[i + 8] == cin[i + 8]) {
        i += 7;
        continue;
      }
      const int16_t code = static_cast<int16_t>(pin[i] << 3 | pin[i + 1] << 2 | cin[i] << 1 | cin[i + 1]);
      if (code == 0 || code == 15) continue;
      const int32_t x = r.left + i;
      const uint8_t ul = value(prev, x - 1), ur = value(prev, x), ll = value(cur, x - 1), lr = value(cur, x);
      if (!add_outline_cell_segments(c, code, x * kOne - kOne / 2, y * kOne - kOne / 2, ul, ur, ll, lr, list)) {
        failed = true;
        break;
      }
    }
    if (y < r.bottom) {
      std::swap(above, below);
      std::swap(inside_above, inside_here);
      done += step;
      set_progress_fraction(done, false);
    }
  }
  end_progress();
  tbx_free_block(above);
  tbx_free_block(below);
  if (failed) return ShortRect{};
  marquee_bitmap_valid = 0;
  if (top > bottom) return ShortRect{};
  if (bottom < r.bottom) ++bottom;
  if (right < r.right) ++right;
  return ShortRect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(right)};
}

ShortRect trace_mask_outline(canvas* c, const ShortRect& rect) {
  return c ? trace_mask_outline(c, c->plane_database(plane_colour), rect) : ShortRect{};
}

void clear_selection_path_list(canvas* c) {
  if (!c) return;
  ready_lists(c);
  CanvasSelectionState& s = c->selection_state;
  while (!list_head_empty(s.ants_outline)) {
    ListNode* n = s.ants_outline.next;
    list_unlink(*n);
    --reinterpret_cast<OutlineSegment*>(n)->block->use_count;
    list_append(s.free_segments, *n);
  }
  marquee_bitmap_valid = 0;
}

int32_t selection_outline_length(const canvas* c) {
  if (!c || list_head_empty(c->selection_state.ants_outline)) return 0;
  int32_t n = 0;
  const ListHead& h = c->selection_state.ants_outline;
  for (const ListNode* p = h.next; p != &h; p = p->next) ++n;
  return n;
}

void rebuild_marquee_outline(const ShortRect* rect) {
  canvas* c = current_canvas;
  if (!c) return;
  CanvasSelectionState& s = c->selection_state;
  clear_selection_path_list(c);
  if (!rect) {
    s.mask_selection = 0;
    c->mask_bounds = trace_mask_outline(c, ShortRect{0, 0, c->height, c->width});
  } else {
    if (tbx_rect_is_empty(&c->mask_bounds))
      c->mask_bounds = *rect;
    else
      tbx_union_rect(&c->mask_bounds, rect, &c->mask_bounds);
    trace_mask_outline(c, c->mask_bounds);
  }
  if (!tbx_rect_is_empty(&c->mask_bounds)) {
    s.friskets_rasterised = 0;
    s.mask_selection = 1;
  }
}

void invalidate_marquee_bitmap() { marquee_bitmap_valid = 0; }

void offset_block_list(picture* p, int16_t dh, int16_t dv) {
  if (!p || list_head_empty(p->blocks)) return;
  for (ListNode* n = p->blocks.next; n != &p->blocks; n = n->next) {
    auto* block = reinterpret_cast<OutlineSegmentBlock*>(n);
    if (block->tag != kOutlineSegmentBlockTag) continue;
    for (OutlineSegment& s : block->segments) {
      s.start[0] += dh * kOne, s.end[0] += dh * kOne;
      s.start[1] += dv * kOne, s.end[1] += dv * kOne;
    }
  }
  marquee_bitmap_valid = 0;
}

void forget_selection_outline(canvas* c) {
  if (!c) return;
  c->selection_state.ants_outline = ListHead{};
  c->selection_state.free_segments = ListHead{};
  marquee_bitmap_valid = 0;
}

Frisket* rebuild_selection_outline(canvas* c, const ShortRect& rect) {
  if (!c) return nullptr;
  // The old automatic paths go first.
  if (!list_head_empty(c->friskets)) {
    for (ListNode* n = c->friskets.next; n != &c->friskets;) {
      ListNode* next = n->next;
      Frisket* f = Frisket::from_link(n);
      if (f->flags & kFrisketAutoOutline) free_frisket(f);
      n = next;
    }
  }
  Frisket* group = new (std::nothrow) Frisket;
  if (!group) return nullptr;
  group->group = 1;
  group->flags = kFrisketAutoOutline;
  MaskRows m;
  if (!read_mask(c->plane_database(plane_colour), rect, m)) return group;
  // Join the boundary edges into closed outlines: from every corner the walk goes on along an
  // edge that starts there, until it comes back to where it began.
  std::vector<Edge> edges;
  std::unordered_map<uint64_t, std::vector<size_t>> starting_at;
  for_each_boundary_edge(m, [&](const Edge& e) {
    starting_at[corner_key(e.x0, e.y0)].push_back(edges.size());
    edges.push_back(e);
  });
  std::vector<uint8_t> used(edges.size(), 0);
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    Frisket* outline = new (std::nothrow) Frisket;
    if (!outline) break;
    outline->flags = kFrisketActive | kFrisketAutoOutline;
    std::vector<FrisketPoint>& pts = outline->points;
    size_t at = first;
    while (!used[at]) {
      used[at] = 1;
      const Edge& e = edges[at];
      const FrisketPoint p{e.x0 * kOne, e.y0 * kOne};
      // A corner in the middle of a straight run adds nothing.
      if (pts.size() >= 2) {
        const FrisketPoint& a = pts[pts.size() - 2];
        const FrisketPoint& b = pts.back();
        if ((a.h == b.h && b.h == p.h) || (a.v == b.v && b.v == p.v)) pts.pop_back();
      }
      pts.push_back(p);
      size_t next = at;
      for (size_t candidate : starting_at[corner_key(e.x1, e.y1)])
        if (!used[candidate]) {
          next = candidate;
          break;
        }
      if (next == at) break;
      at = next;
    }
    // Closed at a corner: a walk that began or ended in the middle of a straight run drops the
    // point there, and the first point comes again at the end.
    auto straight = [](const FrisketPoint& a, const FrisketPoint& b, const FrisketPoint& p) {
      return (a.h == b.h && b.h == p.h) || (a.v == b.v && b.v == p.v);
    };
    if (pts.size() >= 3 && straight(pts[pts.size() - 2], pts.back(), pts.front())) pts.pop_back();
    if (pts.size() >= 3 && straight(pts.back(), pts.front(), pts[1])) pts.erase(pts.begin());
    pts.push_back(pts.front());
    outline->last_point = static_cast<int16_t>(std::min<size_t>(pts.size() - 1, INT16_MAX));
    list_append(group->members, outline->link);
  }
  return group;
}

void trace_selection_outline(canvas* c, picture* target) {
  if (!c || !target) return;
  clear_selection_path_list(c);
  trace_mask_outline(c, target->plane_database(plane_colour), target->mask_bounds);
}
