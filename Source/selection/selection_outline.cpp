/*
 * Turns the selection mask into outlines in two ways, both walking the 2 by 2 cells between pixel
 * centres with two rows in memory and taking pixels outside the rectangle as 255. One tracer
 * appends short segments to the canvas's ants_outline; the other sends interpolated pieces through
 * trace_mask_cell into a new group of friskets and then nests the holes. The first tracer does not
 * clear what is there, so the callers here empty the outline beforehand. Its segments belong to
 * the canvas's pool, whose lists are set up on first use.
 */
#include "selection/selection_outline.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/outlines/outline_cells.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/paths/outline_chains.h"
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
// Alert: the trace ran out of memory; the outlines finished are kept.
constexpr int16_t kOutlineFailedAlert = 296;

bool never_traced(const ListHead& h) { return h.next == nullptr && h.prev == nullptr; }

void ready_lists(canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  if (never_traced(s.ants_outline)) list_head_init(s.ants_outline);
  if (never_traced(s.outline_segment_pool) || never_traced(s.free_outline_segments)) init_outline_lists(c);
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
  // The bounds start inside out, so the first hit sets them. When every pixel is 255, top stays
  // greater than bottom, as r.bottom is at least 1 here.
  int32_t top = r.bottom, left = r.right, bottom = 0, right = r.left;
  ListHead& list = c->selection_state.ants_outline;
  // Whether each pixel of the row above and of this row is selected, with an unselected pixel
  // on either side: cells whose four pixels agree hold no outline, and runs of them are stepped
  // over eight at a time.
  std::vector<uint8_t> inside_above(static_cast<size_t>(width) + 10, 0), inside_here(static_cast<size_t>(width) + 10, 0);
  // Entry 0 is the unselected pixel left of the rectangle, so pixel i goes to entry i + 1; the
  // entries past the width stay 0 and serve as the right border.
  auto note_inside = [&](const uint32_t* row, std::vector<uint8_t>& inside) {
    for (int32_t i = 0; i < width; ++i) inside[static_cast<size_t>(i) + 1] = (row[i] >> 24) < kOutlineThreshold ? 1 : 0;
  };
  auto uniform = [](const uint8_t* p) {
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    return (word == 0 || word == 0x0101010101010101ull) && p[8] == (word & 1);
  };
  bool failed = false;
  // Runs one row past the rectangle, since height rows of pixels have height + 1 rows of cells;
  // the last pass reads nothing and closes the outline along the bottom edge.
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
      // The extra pass looks at the last pixel row again and records r.bottom, already an
      // exclusive edge. With r.bottom 10, pixels in row 9 give bottom 10, while a last hit in row
      // 5 gives 5 and is raised to 6 after the loop. A mask byte of 200 widens these bounds
      // although it makes no outline.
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
      // The two rows also have to agree with each other: a selected run above an unselected one is
      // uniform in each row but has an edge (code 12) in every cell. The step is 7 because the
      // loop adds the eighth.
      if (i + 8 <= width + 1 && pin[i] == cin[i] && uniform(pin + i) && uniform(cin + i) && pin[i + 8] == cin[i + 8]) {
        i += 7;
        continue;
      }
      // With r.left 0, a lone selected pixel at column 3, row 2 gives codes 1 and 2 in cells 3 and
      // 4 of row 2, then 4 and 8 in the same cells of row 3.
      const int16_t code = static_cast<int16_t>(pin[i] << 3 | pin[i + 1] << 2 | cin[i] << 1 | cin[i + 1]);
      if (code == 0 || code == 15) continue;
      const int32_t x = r.left + i;
      // Cells join pixel centres, so the corner lies half a pixel up and left: x 3 becomes 2.5, or
      // 163840 in 16.16.
      if (!outline_cell_segments(code, x * kOne - kOne / 2, y * kOne - kOne / 2, list, c)) {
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
  ListHead& outline = c->selection_state.ants_outline;
  while (!list_head_empty(outline)) release_outline_segment(reinterpret_cast<OutlineSegment*>(outline.next), c);
  marquee_bitmap_valid = 0;
}

int32_t selection_outline_length(const canvas* c) {
  if (!c || list_head_empty(c->selection_state.ants_outline)) return 0;
  int32_t n = 0;
  const ListHead& h = c->selection_state.ants_outline;
  for (const ListNode* p = h.next; p != &h; p = p->next) ++n;
  return n;
}

// Without a rectangle the flag is dropped first and comes back only if the trace found something.
// With one, the bounds only grow and the trace's own result is ignored, so they may stay larger
// than the selection.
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

void forget_selection_outline(canvas* c) {
  if (!c) return;
  // The outline's segments live inside the pool's blocks, so all three heads are reset once the
  // blocks are gone; ready_lists sets them up again at the next trace.
  free_outline_segment_pool(c);
  c->selection_state.ants_outline = ListHead{};
  c->selection_state.outline_segment_pool = ListHead{};
  c->selection_state.free_outline_segments = ListHead{};
  marquee_bitmap_valid = 0;
}

void trace_mask_cell(int16_t cell_case, int32_t x, int32_t y, uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  // Where the threshold crosses each side whose two samples lie on different sides of it.
  const auto across = [](int32_t from, int32_t to) { return (128 - from) * kOne / (to - from); };
  // The crossings are computed only when a case asks for them, because across would divide by zero
  // on a side whose samples are equal. From 0 to 255 it gives 128 * 65536 / 255 = 32896, slightly
  // past the middle.
  const auto top = [&] { return FrisketPoint{x + across(tl, tr), y}; };
  const auto left = [&] { return FrisketPoint{x, y + across(tl, bl)}; };
  const auto right = [&] { return FrisketPoint{x + kOne, y + across(tr, br)}; };
  const auto bottom = [&] { return FrisketPoint{x + across(bl, br), y + kOne}; };
  const auto diagonal = [](int32_t a, int32_t b) { return std::abs(static_cast<int16_t>(a - b)); };
  // Each piece is passed with its upper end first. The leading argument is 0 when the selected
  // side lies towards larger h and 1 when it lies towards smaller h: case 1, only the bottom-right
  // sample inside, passes 0, and case 2, only the bottom-left, passes 1.
  switch (cell_case) {
    case 1: add_outline_segment(0, right(), bottom()); break;
    case 2: add_outline_segment(1, left(), bottom()); break;
    case 3: {
      const FrisketPoint l = left(), r = right();
      if (l.v < r.v) add_outline_segment(1, l, r); else add_outline_segment(0, r, l);
      break;
    }
    case 4: add_outline_segment(0, top(), right()); break;
    case 5: add_outline_segment(0, top(), bottom()); break;
    // Opposite corners are selected, so the cell can be cut two ways. If tr and bl differ more
    // than tl and br, each selected corner is cut off by itself; otherwise, ties included, the two
    // are joined. With tr 0, bl 100, tl 200 and br 210, 100 exceeds 10 and they are separated.
    case 6:
      if (diagonal(tr, bl) > diagonal(tl, br)) {
        add_outline_segment(0, top(), right());
        add_outline_segment(1, left(), bottom());
      } else {
        add_outline_segment(0, top(), left());
        add_outline_segment(1, right(), bottom());
      }
      break;
    case 7: add_outline_segment(0, top(), left()); break;
    case 8: add_outline_segment(1, top(), left()); break;
    case 9:
      if (diagonal(tl, br) > diagonal(tr, bl)) {
        add_outline_segment(1, top(), left());
        add_outline_segment(0, right(), bottom());
      } else {
        add_outline_segment(1, top(), right());
        add_outline_segment(0, left(), bottom());
      }
      break;
    case 10: add_outline_segment(1, top(), bottom()); break;
    case 11: add_outline_segment(1, top(), right()); break;
    case 12: {
      const FrisketPoint l = left(), r = right();
      if (l.v < r.v) add_outline_segment(0, l, r); else add_outline_segment(1, r, l);
      break;
    }
    case 13: add_outline_segment(0, left(), bottom()); break;
    case 14: add_outline_segment(1, right(), bottom()); break;
    default: break;
  }
}

namespace {

bool inside(uint8_t v) { return v < kOutlineThreshold; }

// The traced outlines nested: an outline that starts inside an earlier one becomes its hole, and
// earlier outlines that start inside one that contains none of them become its holes.
void nest_traced_holes(Frisket* group) {
  ListHead& members = group->children;
  auto make_hole = [](Frisket* hole, Frisket* outline) {
    hole->flags |= kFrisketInverted;
    list_unlink(hole->link);
    list_append(outline->children, hole->link);
  };
  for (ListNode* at = members.prev; at != &members;) {
    Frisket* m = Frisket::from_link(at);
    ListNode* before = at->prev;
    orient_frisket(m, 0);
    if (m->points.empty()) {
      at = before;
      continue;
    }
    const LongPoint first{m->points.front().h, m->points.front().v};
    Frisket* holder = nullptr;
    for (ListNode* n = before; n != &members && !holder; n = n->prev)
      if (frisket_hit_test(first, Frisket::from_link(n))) holder = Frisket::from_link(n);
    if (holder) {
      make_hole(m, holder);
      orient_frisket(holder, 0);
      at = before;
      continue;
    }
    bool took = false;
    for (ListNode* n = before; n != &members;) {
      // Read before make_hole relinks the node into another list.
      ListNode* earlier = n->prev;
      Frisket* y = Frisket::from_link(n);
      if (!y->points.empty() && frisket_hit_test(LongPoint{y->points.front().h, y->points.front().v}, m)) {
        make_hole(y, m);
        took = true;
      }
      n = earlier;
    }
    if (took) orient_frisket(m, 0);
    // Read afresh, because the member saved in before may by now be a hole of m, and following it
    // would lead into m's children.
    at = m->link.prev;
  }
}

}  // namespace

Frisket* rebuild_selection_outline(canvas* c, const ShortRect& rect) {
  if (!c) return nullptr;
  // The old automatic paths go first.
  purge_flagged_friskets(c);
  ShortRect r = rect;
  r.top = std::max<int16_t>(r.top, 0), r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height), r.right = std::min(r.right, c->width);
  IPictureDatabase* plane = c->plane_database(plane_colour);
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0 || !plane || !plane->IsValid()) return nullptr;
  const int32_t row_bytes = width * static_cast<int32_t>(sizeof(uint32_t));
  auto* above = reinterpret_cast<uint32_t*>(tbx_alloc_block(row_bytes));
  auto* below = above ? reinterpret_cast<uint32_t*>(tbx_alloc_block(row_bytes)) : nullptr;
  Frisket* group = below ? new (std::nothrow) Frisket : nullptr;
  if (!group) {
    tbx_free_block(above);
    tbx_free_block(below);
    return nullptr;
  }
  group->is_group = 1;
  group->flags = kFrisketAutoOutline;
  unsigned char name[256] = {};
  next_outline_name(kOutlineGroupNameItem, name);
  group->name[0] = static_cast<unsigned char>(std::min<size_t>(name[0], kFrisketNameLimit));
  std::memcpy(group->name + 1, name + 1, group->name[0]);
  // trace_mask_cell takes no group, so its pieces can reach this one only between here and
  // end_outline_trace.
  begin_outline_trace(group);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kOutlineStrings, kOutlineProgressItem);
  begin_progress(title);
  const float step = 1.0f / static_cast<float>(height);
  float done = 0.0f;
  const auto corner = [](int32_t pixel) { return pixel * kOne - kOne / 2; };
  const auto mask = [](const uint32_t* row, int32_t i) { return static_cast<uint8_t>(row[i] >> 24); };
  // The top border: the cells between the row above the rectangle (all 255) and its first row.
  plane->pb_get(r.top, r.left, static_cast<int16_t>(width), above);
  uint8_t previous = 255;
  // The 255 on both ends closes the outline at the side borders; only cases 1, 2 and 3 occur in
  // this row.
  for (int32_t i = 0; i <= width; ++i) {
    const uint8_t current = i < width ? mask(above, i) : 255;
    const int16_t cell = static_cast<int16_t>((inside(previous) ? 2 : 0) + (inside(current) ? 1 : 0));
    if (cell) trace_mask_cell(cell, corner(r.left + i), corner(r.top), 255, 255, previous, current);
    previous = current;
  }
  done += step;
  set_progress_fraction(done, false);
  for (int32_t y = r.top + 1; y < r.bottom; ++y) {
    plane->pb_get(static_cast<int16_t>(y), r.left, static_cast<int16_t>(width), below);
    uint8_t tl = 255, bl = 255;
    for (int32_t j = 0; j < width; ++j) {
      // Cells whose four samples lie on one side of the threshold make no outline: four of them
      // at a time are passed over by the values' top bits (set at 128 and above).
      while (j + 4 <= width && inside(tl) == inside(bl)) {
        // The movemask collects the top bit of each pixel, which is the mask byte's top bit: four
        // selected pixels give 0, four unselected ones 0xF. This holds only while
        // kOutlineThreshold is 128.
        const int side = inside(tl) ? 0 : 0xF;
        const int up = _mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(above + j))));
        const int down = _mm_movemask_ps(_mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(below + j))));
        if (up != side || down != side) break;
        // The fourth skipped pixel becomes the left sample of the next cell, whose crossings are
        // interpolated from its value.
        tl = mask(above, j + 3), bl = mask(below, j + 3);
        j += 4;
      }
      // The skip can end exactly at the width, and reading on would pass the row's end; tl and bl
      // already hold the last column for the right border.
      if (j >= width) break;
      const uint8_t tr = mask(above, j), br = mask(below, j);
      const int16_t cell = static_cast<int16_t>((inside(tl) ? 8 : 0) + (inside(tr) ? 4 : 0) + (inside(bl) ? 2 : 0) +
                                                (inside(br) ? 1 : 0));
      if (cell != 0 && cell != 15) trace_mask_cell(cell, corner(r.left + j), corner(y), tl, tr, bl, br);
      tl = tr, bl = br;
    }
    // The right border.
    if (inside(tl) || inside(bl))
      trace_mask_cell(static_cast<int16_t>((inside(tl) ? 8 : 0) + (inside(bl) ? 2 : 0)), corner(r.right), corner(y),
                      tl, 255, bl, 255);
    std::swap(above, below);
    done += step;
    set_progress_fraction(done, false);
  }
  // The bottom border, under the last row read.
  previous = 255;
  // The swap has left the last row read in above; with a height of 1 it is still the first row.
  for (int32_t j = 0; j <= width; ++j) {
    const uint8_t current = j < width ? mask(above, j) : 255;
    const int16_t cell = static_cast<int16_t>((inside(previous) ? 8 : 0) + (inside(current) ? 4 : 0));
    if (cell) trace_mask_cell(cell, corner(r.left + j), corner(r.bottom), previous, current, 255, 255);
    previous = current;
  }
  end_progress();
  compute_frisket_bounds(group);
  tbx_free_block(above);
  tbx_free_block(below);
  const bool failed = end_outline_trace();
  // Set even when nothing was traced; the early returns above leave the bounds as they were.
  c->mask_bounds = ShortRect{0, 0, c->height, c->width};
  if (failed) error_alert(kOutlineFailedAlert);
  if (list_head_empty(group->children)) {
    free_frisket(group);
    return nullptr;
  }
  nest_traced_holes(group);
  return group;
}

// The segments go to c's outline, but the plane and rectangle are the target's; the bounds
// returned are dropped, so the target's mask_bounds stay as they are.
void trace_selection_outline(canvas* c, picture* target) {
  if (!c || !target) return;
  clear_selection_path_list(c);
  trace_mask_outline(c, target->plane_database(plane_colour), target->mask_bounds);
}
