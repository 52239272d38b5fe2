/*
 * Tracks a rectangle dragged from a press and turns it into point and segment marks on the shapes
 * it meets. marquee_select_points drives the gesture: each pointer move erases the old frame,
 * updates the one shared ShapeSelMarquee and draws the new frame, and the release hands the final
 * rectangle to marquee_select_in_canvas. That walk descends through groups, rejects shapes by
 * flags and bounds, then either marks single anchors and segments or tests the shape as a whole
 * and marks all its points. Geometry is in 16.16 document units, and nothing here clears marks set
 * before the gesture.
 */
#include "shapes/shape_marquee.h"

#include <algorithm>

#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/direct_selection.h"
#include "shapes/point_handle_drag.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_draw.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// Inverting the same pixels twice restores them, so one routine both draws and erases the frame.
constexpr int16_t kPenModeXor = 10;
constexpr int32_t kSmallestScreenPixels = 3;
// 0.25 in 16.16, the value segment_meets passes to the flattener.
constexpr int32_t kQuarterPixel = 0x4000;

bool hittable(const cruiser* item) { return !(item->flags & (kItemHidden | kItemLocked)); }

// Edges count as inside, and disjoint agrees: boxes that merely share an edge are not disjoint.
bool contains(const LongRect& r, int32_t x, int32_t y) { return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom; }
bool contains(const LongRect& r, const LongRect& box) {
  return r.left <= box.left && box.right <= r.right && r.top <= box.top && box.bottom <= r.bottom;
}
bool disjoint(const LongRect& a, const LongRect& b) {
  return a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
}
LongRect box(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  LongRect r;
  r.left = left, r.top = top, r.right = right, r.bottom = bottom;
  return r;
}
bool shape_bounds_meet(const shape& s, const LongRect& rect) {
  return !disjoint(box(s.bounds.left * 0x10000, s.bounds.top * 0x10000, s.bounds.right * 0x10000, s.bounds.bottom * 0x10000),
                   rect);
}

// Whether the flattened piece from s to e crosses the rectangle that its box meets.
bool piece_crosses(const LongRect& rect, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  if (contains(rect, ax, ay) || contains(rect, bx, by)) return true;
  // s: the end with the smaller x (on equal x the later sample).
  int32_t sx = bx, sy = by, ex = ax, ey = ay;
  if (ax < bx) sx = ax, sy = ay, ex = bx, ey = by;
  // dx is never negative after the ordering, so the sign of c tells the side: positive when the
  // chosen corner has a greater y than the line at that x. With the rectangle 0..10 both ways and
  // ends (-2,4) and (4,-2), the corner is (0,0) and c = 6*(-4) + 6*2 = -12, a crossing; with ends
  // (-4,2) and (2,-4), c = 6*(-2) + 6*4 = 12, a miss.
  const int32_t dx = ex - sx, dy = ey - sy;
  const int32_t min_x = std::min(ax, bx), min_y = std::min(ay, by);
  const int32_t kx = rect.left < min_x ? rect.right : rect.left;
  const bool bottom = rect.top < min_y;
  const int32_t ky = bottom ? rect.bottom : rect.top;
  const int32_t c = tbx_fixed_mul(dx, ky - sy) - tbx_fixed_mul(dy, kx - sx);
  return bottom ? c >= 0 : c < 0;
}

// 1 when the segment leaving point i lies in the rectangle or crosses it, 0 when it misses.
bool segment_meets(const ShapeControlPoint& p, const ShapeControlPoint& next, const LongRect& rect) {
  LongRect control_box;
  segment_control_box(p, next, control_box);
  // The box of the segment settles the clear cases, so only a partial overlap pays for flattening.
  if (contains(rect, control_box)) return true;
  if (disjoint(control_box, rect)) return false;
  // Without buffers the segment counts as missed.
  if (!alloc_flatten_buffers()) return false;
  // The flattening output is shared, so it must be emptied before each segment or the points of
  // the previous one would be tested again.
  flatten_reset();
  flatten_segment(p.anchor, p.out_control, p.in_control_next, next.anchor, kQuarterPixel);
  const int32_t* xy = flattened_pairs();
  const int16_t count = flatten_out.count;
  for (int16_t k = 1; xy && k < count; ++k) {
    const int32_t ax = xy[2 * (k - 1)], ay = xy[2 * (k - 1) + 1], bx = xy[2 * k], by = xy[2 * k + 1];
    const LongRect piece = box(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
    if (disjoint(piece, rect)) continue;
    // The first piece that meets the rectangle decides.
    return piece_crosses(rect, ax, ay, bx, by);
  }
  return false;
}

// While extending, the bit is toggled, otherwise it is set. The affected mark is set either way,
// so a point that has just lost its selection still counts as changed.
void mark(uint32_t& flags, uint32_t bit) {
  flags = shape_sel_gesture().extend ? (flags ^ bit) : (flags | bit);
  flags |= POINT_AFFECTED;
}

void mark_whole_shape(shape* s) {
  ShapeControlPoint* p = shape_points(*s);
  for (int16_t i = 0; p && i < s->point_count; ++i) mark(p[i].point_flags, POINT_SELECTED);
  // The record after the last point repeats the first and has to be refreshed after the marks
  // change; the array therefore holds point_count + 1 records.
  if (p) p[s->point_count] = p[0];
  select_member_points(s);
}

void frame_marquee(BrslEditArea* area, const LongRect& r) {
  // Each corner is converted to window coordinates by itself; the index k % 4 brings the last line
  // back to corner 0.
  const ShortPoint corners[4] = {area->DocFixedToWindowPoint(FixedPoint{r.left, r.top}),
                                 area->DocFixedToWindowPoint(FixedPoint{r.right, r.top}),
                                 area->DocFixedToWindowPoint(FixedPoint{r.right, r.bottom}),
                                 area->DocFixedToWindowPoint(FixedPoint{r.left, r.bottom})};
  tbx_set_pen_mode(kPenModeXor);
  tbx_move_pen_to(corners[0].h, corners[0].v);
  for (int k = 1; k <= 4; ++k) tbx_draw_line_to(corners[k % 4].h, corners[k % 4].v);
  tbx_reset_pen();
}

// Draws (or, drawn again, erases) the rectangle clipped to the view.
void toggle_marquee(BrslEditArea* area) {
  TbxWindowRecord* w = area->GetToolboxWindow();
  if (!w) return;
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&w->port);
  const ShortRect view = area->ViewRect();
  tbx_clip_rect(&view);
  frame_marquee(area, shape_sel_marquee().rect);
  // The clip is opened to the whole port again before the previous port returns, so later drawing
  // in this window is not held to the view.
  const ShortRect whole = w->port.portRect;
  tbx_clip_rect(&whole);
  tbx_set_current_port(saved);
  shape_sel_marquee().drawn ^= 1;
}

}  // namespace

ShapeSelMarquee& shape_sel_marquee() {
  static ShapeSelMarquee m;
  return m;
}

// Anchors and segments carry separate bits, so each is marked or toggled by its own test. The
// bounds test is left to marquee_select_in_canvas; the member shapes are visited by recursion.
void marquee_select_in_shape(shape* s, const LongRect& rect) {
  if (!s) return;
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    const int16_t n = s->point_count;
    for (int16_t i = 0; i < n; ++i) {
      if (contains(rect, p[i].anchor[0], p[i].anchor[1])) mark(p[i].point_flags, POINT_SELECTED);
      // Zero kind bits mean that no segment leaves the point. For the last point, p[i + 1] is the
      // closing copy of point 0.
      if ((p[i].point_flags & kSegmentKindMask) && segment_meets(p[i], p[i + 1], rect))
        mark(p[i].point_flags, POINT_SEGMENT_SELECTED);
    }
    p[n] = p[0];
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  for (ListNode* m = s->members.next; m && m != &s->members; m = m->next)
    marquee_select_in_shape(dynamic_cast<shape*>(cruiser::from_link(m)), rect);
}

// Asks the same questions as marquee_select_in_shape but marks nothing and stops at the first hit,
// in the shape itself or in a member.
bool marquee_touches_shape(shape* s, const LongRect& rect) {
  if (!s) return false;
  bool touched = false;
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    for (int16_t i = 0; i < s->point_count && !touched; ++i)
      touched = contains(rect, p[i].anchor[0], p[i].anchor[1]) ||
                ((p[i].point_flags & kSegmentKindMask) && segment_meets(p[i], p[i + 1], rect));
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  for (ListNode* m = s->members.next; !touched && m && m != &s->members; m = m->next)
    touched = marquee_touches_shape(dynamic_cast<shape*>(cruiser::from_link(m)), rect);
  return touched;
}

void marquee_select_in_canvas(cruiser_group* group, const LongRect& rect, uint8_t whole_shapes) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      marquee_select_in_canvas(dynamic_cast<cruiser_group*>(item), rect, whole_shapes);
      continue;
    }
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    // The cheap tests on flags and bounds come first, so points are read only for shapes that can
    // meet the rectangle.
    if (!s || !hittable(s) || !shape_bounds_meet(*s, rect)) continue;
    if (!whole_shapes)
      marquee_select_in_shape(s, rect);
    else if (marquee_touches_shape(s, rect))
      mark_whole_shape(s);
  }
}

void marquee_select_in_group(cruiser_group* group, const LongRect& rect) { marquee_select_in_canvas(group, rect, 0); }
void marquee_select_shapes_in_group(cruiser_group* group, const LongRect& rect) {
  marquee_select_in_canvas(group, rect, 1);
}

void marquee_select_points(DocMousePoint& event, uint8_t whole_shapes) {
  BrslEditArea* area = event.view;
  if (!area || !event.doc) return;
  ShapeSelMarquee& m = shape_sel_marquee();
  const FixedPoint press = area->WindowPointToDocFixed(press_window_point(event));
  m.start = LongPoint{press.x, press.y};
  show_info_palette_point(m.start);
  m.current = m.start;
  m.drawn = 0;
  follow_view_drag(event, [&](ShortPoint window, bool) {
    const FixedPoint at = area->WindowPointToDocFixed(window);
    if (at.x == m.current.h && at.y == m.current.v) return;
    // The old frame must be erased before rect is overwritten, since toggle_marquee draws whatever
    // rect holds.
    if (m.drawn) toggle_marquee(area);
    m.current = LongPoint{at.x, at.y};
    show_info_palette_point(m.current);
    // Back at the starting point no frame is shown, and a release there leaves the marks alone.
    if (m.current.h == m.start.h && m.current.v == m.start.v) return;
    m.rect.left = std::min(m.start.h, m.current.h), m.rect.right = std::max(m.start.h, m.current.h);
    m.rect.top = std::min(m.start.v, m.current.v), m.rect.bottom = std::max(m.start.v, m.current.v);
    toggle_marquee(area);
  });
  if (!m.drawn) {
    update_menu_state();
    return;
  }
  toggle_marquee(area);
  // Three screen pixels expressed in document units. The rectangle is dropped only when both sides
  // are shorter, so a tall, thin one still selects. The 64-bit sums keep the product and the
  // widths from overflowing.
  const int64_t smallest = static_cast<int64_t>(kSmallestScreenPixels) * area->InverseZoom();
  if (static_cast<int64_t>(m.rect.right) - m.rect.left < smallest && static_cast<int64_t>(m.rect.bottom) - m.rect.top < smallest)
    return;
  marquee_select_in_canvas(event.doc, m.rect, whole_shapes);
  update_menu_state();
}
