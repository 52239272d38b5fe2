/*
 * Moves the selected anchors of a canvas together with their handles, then brings bounds,
 * recording and screen up to date. move_selected_points runs the sequence: mark the affected
 * segments, gather the area they cover, offset the points, record the move, recompute bounds, then
 * redraw the old and the new area. The marks decide which shapes the later passes look at, so they
 * must be set first. The passes share two list walkers and reach nested groups by recursion, while
 * the redraw rectangle is collected in the shared selection gesture. Playback of the recorded
 * command enters through the same function.
 */
#include "shapes/shape_point_moves.h"

#include <algorithm>
#include <cstring>

#include "app/values/long_rects.h"
#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/shape.h"
#include "shapes/point_records.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kMoveLabels[2] = {106, 107};
// Pixels added on each side: of the window in redraw_affected_area, of the document in
// update_canvas_area_around.
constexpr int16_t kRedrawMargin = 4;

// The point after i: i + 1, or point 0 after the last when a closing segment leaves the last.
int16_t successor(const ShapeControlPoint* p, int16_t n, int16_t i) {
  // With four points, point 3 is followed by point 0 if its kind bits are set, otherwise by -1,
  // which callers must check before indexing.
  if (i < n - 1) return static_cast<int16_t>(i + 1);
  return (p[n - 1].point_flags & kSegmentKindMask) ? int16_t{0} : int16_t{-1};
}

// The link to the next member is read after the visit, so a visitor must not unlink the member it
// is given.
template <typename Visit>
void for_each_member(shape* s, Visit visit) {
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) visit(sub);
}

// Shapes and groups of a list, in order.
template <typename OnShape, typename OnGroup>
void for_each_item(cruiser_group* group, OnShape on_shape, OnGroup on_group) {
  // Covers one level only: the group callback decides whether to go deeper. Items of other kinds
  // are passed over.
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      if (auto* g = dynamic_cast<cruiser_group*>(item)) on_group(g);
    } else if (item->kind == kind_shape) {
      if (auto* s = dynamic_cast<shape*>(item)) on_shape(s);
    }
  }
}

bool has_affected_point(const shape& s) {
  const ShapeControlPoint* p = shape_points(s);
  for (int16_t i = 0; p && i < s.point_count; ++i)
    if (p[i].point_flags & POINT_AFFECTED) return true;
  return false;
}

void add(int32_t p[2], const LongPoint& d) {
  p[0] += d.h;
  p[1] += d.v;
}

// The arriving handle of a point is stored in the record before it, as in_control_next, so it
// moves with the successor and not with the record's own point. In a closed shape of three points
// with only point 0 selected, the anchor and out_control of p[0] move, and so does in_control_next
// of p[2].
void offset_own_points(shape& s, const LongPoint& d) {
  ShapeControlPoint* p = shape_points(s);
  if (!p) return;
  const int16_t bracket = shape_begin_change(s);
  const int16_t n = s.point_count;
  for (int16_t i = 0; i < n; ++i) {
    if (p[i].point_flags & POINT_SELECTED) {
      add(p[i].anchor, d);
      add(p[i].out_control, d);
    }
    const int16_t next = successor(p, n, i);
    if (next >= 0 && (p[next].point_flags & POINT_SELECTED)) add(p[i].in_control_next, d);
  }
  // Brings the closing copy back in line with point 0 once all offsets are applied.
  std::memcpy(&p[n], &p[0], sizeof(ShapeControlPoint));
  shape_end_change(s, static_cast<uint8_t>(bracket));
}

void union_affected_shape(shape* s) {
  if (!has_affected_point(*s)) return;
  ShapeSelGesture& g = shape_sel_gesture();
  const ShortRect& b = s->bounds;
  LongRect r;
  r.left = b.left * 0x10000, r.top = b.top * 0x10000, r.right = b.right * 0x10000, r.bottom = b.bottom * 0x10000;
  // The first shape replaces the rectangle so that its earlier contents do not enter the union;
  // later shapes extend it.
  if (g.redraw_first) {
    g.redraw_rect = r;
    g.redraw_first = 0;
  } else {
    long_rect_union(r, g.redraw_rect);
  }
  LongRect handles;
  // Handles can lie outside the bounds of the outline, so their extent is added as well.
  shape_control_extent(s, handles);
  long_rect_union(handles, g.redraw_rect);
}

}  // namespace

// Starts a fresh union on each call. With no affected point the result is whatever long_rect_reset
// leaves.
LongRect gather_affected_area(canvas* c) {
  ShapeSelGesture& g = shape_sel_gesture();
  g.redraw_first = 1;
  long_rect_reset(g.redraw_rect);
  union_affected_bounds_in_group(c);
  return g.redraw_rect;
}

void redraw_affected_area(BrslEditArea* area, canvas* c, const LongRect& r) {
  // An inverted rectangle stands for nothing to draw.
  if (r.right < r.left || r.bottom < r.top) return;
  // All four corners are converted and their extremes taken, so the window box covers the area
  // even if the view changes the order or direction of the corners.
  FixedPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
  int32_t l = INT32_MAX, t = INT32_MAX, rt = INT32_MIN, b = INT32_MIN;
  for (FixedPoint& p : corners) {
    const FixedPoint w = area->DocFixedToWindowFixed(p);
    l = std::min(l, w.x), t = std::min(t, w.y), rt = std::max(rt, w.x), b = std::max(b, w.y);
  }
  // Clamping keeps a far-off coordinate from wrapping when it is narrowed to 16 bits.
  auto whole = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  // Top and left round down, bottom and right round up: an edge at 10.5 becomes 10 on the left and
  // 11 on the right. The sum is made in 64 bits because an edge near the 32-bit limit would
  // overflow.
  ShortRect window{whole(t >> 16), whole(l >> 16), whole((static_cast<int64_t>(b) + 0xFFFF) >> 16),
                   whole((static_cast<int64_t>(rt) + 0xFFFF) >> 16)};
  tbx_inset_rect(&window, -kRedrawMargin, -kRedrawMargin);
  area->InvalidateArea(window);
  const ShortRect document{whole(r.top >> 16), whole(r.left >> 16), whole((static_cast<int64_t>(r.bottom) + 0xFFFF) >> 16),
                           whole((static_cast<int64_t>(r.right) + 0xFFFF) >> 16)};
  update_canvas_rect(c, nullptr, &document, true, true);
}

void update_canvas_area_around(canvas* c, const LongRect& r) {
  if (!c || r.right < r.left || r.bottom < r.top) return;
  auto whole = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
  ShortRect document{whole(r.top >> 16), whole(r.left >> 16), whole((static_cast<int64_t>(r.bottom) + 0xFFFF) >> 16),
                     whole((static_cast<int64_t>(r.right) + 0xFFFF) >> 16)};
  tbx_inset_rect(&document, -kRedrawMargin, -kRedrawMargin);
  update_canvas_area(c, document);
}

void mark_affected_segments_in_shape(shape* s) {
  if (!s) return;
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    const int16_t n = s->point_count;
    for (int16_t i = 0; i < n; ++i) {
      // Old marks are cleared in the same pass, so afterwards they reflect only the present
      // selection. In an open shape of four points with only point 2 selected, points 1 and 2 end
      // up marked: the segments 1-2 and 2-3 both have a moving end.
      p[i].point_flags &= ~POINT_AFFECTED;
      const int16_t next = successor(p, n, i);
      if (next >= 0 && ((p[i].point_flags | p[next].point_flags) & POINT_SELECTED)) p[i].point_flags |= POINT_AFFECTED;
    }
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  for_each_member(s, mark_affected_segments_in_shape);
}

void mark_affected_segments_in_group(cruiser_group* group) {
  if (group) for_each_item(group, mark_affected_segments_in_shape, mark_affected_segments_in_group);
}

void union_affected_bounds_in_group(cruiser_group* group) {
  if (group) for_each_item(group, union_affected_shape, union_affected_bounds_in_group);
}

// Leaves the points of the shape passed in alone; the caller moves those itself, and the recursion
// does so for each member.
void offset_selected_points_in_members(shape* s, const LongPoint& offset) {
  for_each_member(s, [&offset](shape* sub) {
    offset_own_points(*sub, offset);
    offset_selected_points_in_members(sub, offset);
  });
}

void offset_selected_points_in_group(cruiser_group* group, const LongPoint& offset) {
  if (!group) return;
  for_each_item(
      group,
      [&offset](shape* s) {
        offset_own_points(*s, offset);
        offset_selected_points_in_members(s, offset);
      },
      [&offset](cruiser_group* g) { offset_selected_points_in_group(g, offset); });
}

// Works from the inside out: a nested group is recomputed before its parent hears of the change.
// The bounds of the group passed in are left to the caller.
bool update_affected_bounds_in_group(cruiser_group* group) {
  bool any = false;
  if (!group) return false;
  for_each_item(
      group,
      [&any](shape* s) {
        if (!has_affected_point(*s)) return;
        update_object_bounds(s);
        any = true;
      },
      [&any](cruiser_group* g) {
        if (update_affected_bounds_in_group(g)) {
          recompute_group_bounds(g);
          any = true;
        }
      });
  return any;
}

void move_selected_points(BrslEditArea* area, const LongPoint& offset) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  mark_affected_segments_in_group(c);
  // Kept by value, because the second gathering below reuses the gesture's rectangle.
  const LongRect before = gather_affected_area(c);
  offset_selected_points_in_group(c, offset);
  record_control_point_move(offset);
  // Bounds have to be current before the second gathering, or the new position would not be
  // redrawn.
  for_each_item(
      c, [](shape* s) { if (has_affected_point(*s)) update_object_bounds(s); },
      [](cruiser_group* g) {
        if (update_affected_bounds_in_group(g)) recompute_group_bounds(g);
      });
  redraw_affected_area(area, c, before);
  redraw_affected_area(area, c, gather_affected_area(c));
  update_menu_state();
  update_edit_menu();
}

void record_control_point_move(const LongPoint& offset) {
  // Horizontal first, the order of the field names in the script handler.
  const int32_t values[2] = {offset.h, offset.v};
  record_fixed_fields(kControlPointMoveOpcode, values, 2);
}

bool control_point_move_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument) {
  static const char* const kFields[2] = {"delta_x", "delta_y"};
  const FixedFieldCommand command{"control_point_move", kControlPointMoveOpcode, kFields, 2, kMoveLabels, 0x10000, 0,
                                  false, [](const int32_t* v) {
                                    // Playback acts on the current edit area and does nothing when
                                    // there is none.
                                    if (BrslEditArea* area = current_edit_area())
                                      move_selected_points(area, LongPoint{v[0], v[1]});
                                  }};
  return run_fixed_field_command(mode, session, header, argument, command, control_point_move_script_handler);
}
