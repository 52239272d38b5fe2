/*
 * Turns a press on the canvas into a change of the point selection, and also selects or clears all
 * points at once. A press is tested against ever coarser targets, and the first that answers takes
 * it; begin_point_selection then prepares the old selection, the new points are marked, and
 * finish_press syncs the layers, redraws, records and may start a drag. The steps share the state
 * from shape_sel_gesture(): the anchor tests read down_point and leave hit_shape and hit_index,
 * and mark_points reads extend, so these must be set first. Groups and compound shapes are walked
 * by recursion.
 */
#include "shapes/direct_selection.h"

#include "app/values/long_rects.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/contours/crossing_test.h"
#include "shapes/contours/stroke_outliner.h"
#include "shapes/curve_hits.h"
#include "shapes/full_selection_path.h"
#include "shapes/point_handle_drag.h"
#include "shapes/point_hits.h"
#include "shapes/segment_drag.h"
#include "shapes/selected_point_drag.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_hit_testing.h"
#include "shapes/shape_marquee.h"
#include "shapes/shape_point_moves.h"
#include "shapes/shape_records.h"
#include "shapes/shape_sel.h"
#include "tbx_port.h"
#include "document/tree/text_cruiser.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "text/text_curve_editing.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// Multiplied by InverseZoom() this gives the reach in document units: with an inverse zoom of
// 0x8000 two screen pixels are 0x10000, one document unit.
constexpr int32_t kOutlineScreenPixels = 2;

bool hittable(const cruiser* item) { return !(item->flags & (kItemHidden | kItemLocked)); }

// Visits one level; callers that need deeper subpaths recurse from the visitor. The list is a ring
// closed by the shape's own node, and a null next counts as empty. The next link is read after the
// visit, so a visitor must not unlink the member.
template <typename Visit>
void for_each_member(shape* s, Visit visit) {
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) visit(sub);
}

// The lowest index within reach wins. A miss leaves hit_shape and hit_index as they were, so they
// mean something only after true.
bool own_point_hit(BrslEditArea* area, shape* s) {
  ShapeSelGesture& g = shape_sel_gesture();
  const ShapeControlPoint* p = shape_points(*s);
  for (int16_t i = 0; p && i < s->point_count; ++i)
    if (points_within_pick_distance(area, g.down_point, LongPoint{p[i].anchor[0], p[i].anchor[1]})) {
      g.hit_shape = s;
      g.hit_index = i;
      return true;
    }
  return false;
}

bool point_hit_in_item(BrslEditArea* area, cruiser* item) {
  if (item->kind == kind_group) return find_point_hit_in_group(area, dynamic_cast<cruiser_group*>(item));
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s || !hittable(s)) return false;
  // The shape's hidden and locked flags decide for its subpaths too, whose own flags are not
  // looked at.
  return own_point_hit(area, s) || find_point_hit_in_members(area, s);
}

bool filled_target(cruiser* item, const LongPoint& point) {
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s || !hittable(s)) return false;
  const FixedPoint at{point.h, point.v};
  if ((s->flags & SHAPE_FILL) && point_in_shape_group(at, *s)) return true;
  // The stroke test answers for a point in every contour's stroke at once, so a compound
  // shape is taken by its fill alone.
  const bool single_contour = !s->members.next || s->members.next == &s->members;
  return (s->flags & SHAPE_STROKE) && static_cast<int32_t>(s->stroke_width) > 0 && single_contour &&
         point_in_stroke(at, *s);
}

// Each point of one contour selected, or toggled while extending, and marked affected.
void mark_points(shape* contour) {
  const bool extend = shape_sel_gesture().extend != 0;
  ShapeControlPoint* p = shape_points(*contour);
  for (int16_t i = 0; p && i < contour->point_count; ++i) {
    // Toggling works point by point: with points 0 and 1 of four selected, Shift leaves 2 and 3
    // selected.
    p[i].point_flags = extend ? (p[i].point_flags ^ POINT_SELECTED) : (p[i].point_flags | POINT_SELECTED);
    p[i].point_flags |= POINT_AFFECTED;
  }
  // The array holds one entry beyond point_count, a copy of the first point that closes the
  // contour; it has to follow any change to point 0.
  if (p) p[contour->point_count] = p[0];
}

void clear_affected_marks_in_contour(shape* s) {
  ShapeControlPoint* p = shape_points(*s);
  // Runs to point_count inclusive so that the closing copy loses its mark too.
  for (int16_t i = 0; p && i <= s->point_count; ++i) p[i].point_flags &= ~POINT_AFFECTED;
  for_each_member(s, clear_affected_marks_in_contour);
}

void clear_affected_marks_in_group(cruiser_group* group) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group)
      clear_affected_marks_in_group(dynamic_cast<cruiser_group*>(item));
    else if (item->kind == kind_shape)
      clear_affected_marks_in_contour(dynamic_cast<shape*>(item));
  }
}

bool contour_has_selected_point(shape* s) {
  const ShapeControlPoint* p = shape_points(*s);
  for (int16_t i = 0; p && i < s->point_count; ++i)
    if (p[i].point_flags & POINT_SELECTED) return true;
  bool found = false;
  for_each_member(s, [&found](shape* sub) { found = found || contour_has_selected_point(sub); });
  return found;
}

void add_shape_area(shape* s, uint8_t& first, LongRect& rect) {
  const ShortRect& b = s->bounds;
  LongRect r{};
  r.left = b.left * 0x10000, r.top = b.top * 0x10000, r.right = b.right * 0x10000, r.bottom = b.bottom * 0x10000;
  if (first) {
    rect = r;
    first = 0;
  } else {
    long_rect_union(r, rect);
  }
  // Handles can lie well outside the bounds, and their marks have to be redrawn as well.
  LongRect handles;
  shape_control_extent(s, handles);
  long_rect_union(handles, rect);
}

void union_bounds_of_selected_shapes_in_group(cruiser_group* group) {
  ShapeSelGesture& g = shape_sel_gesture();
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      union_bounds_of_selected_shapes_in_group(dynamic_cast<cruiser_group*>(item));
    } else if (item->kind == kind_shape) {
      auto* s = dynamic_cast<shape*>(item);
      if (contour_has_selected_point(s)) add_shape_area(s, g.clear_first, g.clear_rect);
    }
  }
}

// The area of every shape with a selected point, redrawn.
void redraw_selected_area(canvas* c) {
  // Shapes are found by their selected points, so a caller that clears the selection has to call
  // this first. clear_first still set after the walk means that nothing was selected and there is
  // no area to redraw.
  ShapeSelGesture& g = shape_sel_gesture();
  g.clear_first = 1;
  long_rect_reset(g.clear_rect);
  union_bounds_of_selected_shapes_in_group(c);
  if (!g.clear_first) update_canvas_area_around(c, g.clear_rect);
}

void select_all_points_in_contour(shape* s) {
  if (ShapeControlPoint* p = shape_points(*s)) {
    const int16_t bracket = shape_begin_change(*s);
    // The closing copy is included, and the segment flag goes, leaving plain selected anchors.
    for (int16_t i = 0; i <= s->point_count; ++i)
      p[i].point_flags = (p[i].point_flags | POINT_SELECTED) & ~POINT_SEGMENT_SELECTED;
    shape_end_change(*s, static_cast<uint8_t>(bracket));
  }
  for_each_member(s, select_all_points_in_contour);
}

void select_all_points_in_group(cruiser_group* group) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      select_all_points_in_group(dynamic_cast<cruiser_group*>(item));
    } else if (item->kind == kind_shape) {
      item->selected = 1;
      select_all_points_in_contour(dynamic_cast<shape*>(item));
    }
  }
}

// The gesture's end: the layer selection follows the points, the touched shapes are redrawn and
// the selection recorded; a press on what is now wholly selected goes on to drag it.
void finish_press(DocMousePoint& event, bool drag) {
  canvas* c = event.doc;
  sync_layer_selection();
  const LongRect area = gather_affected_area(c);
  if (!shape_sel_gesture().redraw_first) update_canvas_area_around(c, area);
  // Recorded before the drag, so that the record holds the selection the drag starts from.
  record_full_selection_path();
  if (drag) drag_selected_points(event);
}

}  // namespace

bool find_point_hit_in_members(BrslEditArea* area, shape* s) {
  bool hit = false;
  for_each_member(s, [&](shape* sub) {
    // for_each_member cannot stop early; the flag keeps a later subpath from replacing the first
    // hit.
    if (!hit) hit = own_point_hit(area, sub) || find_point_hit_in_members(area, sub);
  });
  return hit;
}

bool find_point_hit_in_group(BrslEditArea* area, cruiser_group* group) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next)
    if (point_hit_in_item(area, cruiser::from_link(n))) return true;
  return false;
}

shape* find_filled_shape_in_group(cruiser_group* group, const LongPoint& point) {
  // Walks from the tail, where the topmost item is, while the anchor search walks from the head.
  for (ListNode* n = group ? group->children.prev : nullptr; n && n != &group->children; n = n->prev) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      if (shape* s = find_filled_shape_in_group(dynamic_cast<cruiser_group*>(item), point)) return s;
      continue;
    }
    if (filled_target(item, point)) return dynamic_cast<shape*>(item);
  }
  return nullptr;
}

void select_member_points(shape* contour) {
  for_each_member(contour, [](shape* sub) {
    mark_points(sub);
    select_member_points(sub);
  });
}

bool all_points_selected(shape* s) {
  const ShapeControlPoint* p = shape_points(*s);
  for (int16_t i = 0; p && i < s->point_count; ++i)
    if (!(p[i].point_flags & POINT_SELECTED)) return false;
  bool all = true;
  for_each_member(s, [&all](shape* sub) { all = all && all_points_selected(sub); });
  return all;
}

void begin_point_selection(uint8_t extend, uint8_t keep, canvas* c) {
  // Stored before anything else, since mark_points decides by it whether to select or toggle.
  shape_sel_gesture().extend = extend;
  if (!extend && !keep && current_canvas) {
    // The redraw comes before the clearing, which would leave no selected point to find the area
    // by.
    redraw_selected_area(current_canvas);
    clear_point_selections(current_canvas);
  }
  // Old marks go even when the selection is kept, so that POINT_AFFECTED stands for this gesture
  // alone.
  clear_affected_marks_in_group(c);
}

void deselect_all_points_of_canvas() {
  if (!current_canvas) return;
  redraw_selected_area(current_canvas);
  clear_point_selections(current_canvas);
}

void select_all_points_of_canvas() {
  if (!current_canvas) return;
  select_all_points_in_group(current_canvas);
  redraw_selected_area(current_canvas);
}

bool point_commands_apply(uint32_t modifiers) {
  const int16_t id = current_tool_id();
  // Tools 16 and 34 need no key; tool 15 is refused even with it.
  if (id == 16 || id == 34) return true;
  if (!(modifiers & kTbxCmdKey)) return false;
  return id == 6 || (id >= 11 && id <= 14) || (id >= 17 && id <= 20);
}

bool shape_points_or_outline_hit(const LongPoint& point, shape* s, BrslEditArea* area) {
  if (!s) return false;
  // own_point_hit takes its point from the gesture, not from an argument.
  shape_sel_gesture().down_point = point;
  const int16_t bracket = shape_begin_change(*s);
  const bool own = own_point_hit(area, s);
  shape_end_change(*s, static_cast<uint8_t>(bracket));
  if (own || find_point_hit_in_members(area, s)) return true;
  const ShapeBounds b = shape_exact_bounds(*s);
  // A cheap refusal before the curve test, with a margin of one unit: a right edge at 0x640000
  // still admits 0x650000.
  if (point.h < b.left - 0x10000 || point.h > b.right + 0x10000 || point.v < b.top - 0x10000 || point.v > b.bottom + 0x10000)
    return false;
  if (!hittable(s) || !area) return false;
  return curve_hit_test(s, point, kOutlineScreenPixels * area->InverseZoom());
}

bool click_select_point(DocMousePoint& event, bool* selected) {
  ShapeSelGesture& g = shape_sel_gesture();
  // Whole document coordinates become 16.16: 12 gives 786432 (0xC0000).
  g.down_point = LongPoint{event.doc_h * 65536, event.doc_v * 65536};
  if (!find_point_hit_in_group(event.view, event.doc)) return false;
  ShapeControlPoint& hit = shape_points(*g.hit_shape)[g.hit_index];
  const bool extend = (event.modifiers & kTbxShiftKey) != 0;
  // A press on an anchor already selected keeps the others: with A and B selected, pressing A
  // keeps both for a drag, while pressing C without Shift leaves C alone. The affected mark is set
  // afterwards because this call clears the old ones.
  begin_point_selection(extend ? 1 : 0, (hit.point_flags & POINT_SELECTED) ? 1 : 0, event.doc);
  hit.point_flags = extend ? (hit.point_flags ^ POINT_SELECTED) : (hit.point_flags | POINT_SELECTED);
  hit.point_flags |= POINT_AFFECTED;
  if (g.hit_index == 0) shape_points(*g.hit_shape)[g.hit_shape->point_count] = hit;
  if (selected) *selected = (hit.point_flags & POINT_SELECTED) != 0;
  return true;
}

int16_t direct_selection_mouse_down(DocMousePoint& event) {
  canvas* c = event.doc;
  BrslEditArea* area = event.view;
  if (!c || !area) return 0;
  // A text layer with its text takes the press itself, whatever the tool.
  if (TextRecord* text = current_layer_text(event)) {
    text_layer_mouse_down(text, event);
    return 0;
  }
  if (event.port) tbx_set_current_port(&event.port->port);
  const uint8_t extend = (event.modifiers & kTbxShiftKey) ? 1 : 0;
  // The finer targets come first, because an anchor also lies on the outline and a later test
  // would take the press for the whole shape.
  if (drag_point_or_handle(event)) {
    sync_layer_selection();
    return 0;
  }
  bool drag = false;
  bool selected = false;
  if (click_select_point(event, &selected)) {
    update_menu_state();
    finish_press(event, selected);
    return 0;
  }
  if (drag_curve_segment(&event, LongPoint{}, LongPoint{})) {
    sync_layer_selection();
    return 0;
  }
  const LongPoint press{event.doc_h * 65536, event.doc_v * 65536};
  shape* target = nullptr;
  bool already = false;
  CurveSegmentHit outline;
  if (find_curve_hit_in_group(c, press, kOutlineScreenPixels * area->InverseZoom(), &outline)) {
    target = outline.contour ? outline.contour : outline.item;
  } else {
    for (ListNode* n = c->children.prev; n && n != &c->children && !target; n = n->prev) {
      cruiser* item = cruiser::from_link(n);
      if (item->kind == kind_group)
        target = find_filled_shape_in_group(dynamic_cast<cruiser_group*>(item), press);
      else if (filled_target(item, press))
        target = dynamic_cast<shape*>(item);
    }
    // Asked before begin_point_selection can clear the points. A press inside a shape selected
    // throughout keeps the selection, so several such shapes can be dragged together.
    already = target && all_points_selected(target);
  }
  begin_point_selection(extend, already ? 1 : 0, c);
  if (target) {
    mark_points(target);
    select_member_points(target);
    // Asked again after marking, since Shift may have turned points off: a wholly selected shape
    // is then deselected and no drag follows.
    drag = all_points_selected(target);
    update_menu_state();
  } else {
    marquee_select_points(event, 0);
  }
  finish_press(event, drag);
  return 0;
}

void whole_shape_selection_mouse_down(DocMousePoint& event) {
  canvas* c = event.doc;
  BrslEditArea* area = event.view;
  if (!c || !area) return;
  if (event.port) tbx_set_current_port(&event.port->port);
  ShapeSelGesture& g = shape_sel_gesture();
  const uint8_t extend = (event.modifiers & kTbxShiftKey) ? 1 : 0;
  g.down_point = LongPoint{event.doc_h * 65536, event.doc_v * 65536};
  shape* w = nullptr;
  CurveSegmentHit outline;
  // An anchor of a subpath makes that subpath the target, so w can be a single contour.
  if (find_point_hit_in_group(area, c)) {
    w = g.hit_shape;
  } else if (find_curve_hit_in_group(c, g.down_point, kOutlineScreenPixels * area->InverseZoom(), &outline)) {
    w = outline.contour ? outline.contour : outline.item;
  } else {
    for (ListNode* n = c->children.prev; n && n != &c->children && !w; n = n->prev) {
      cruiser* item = cruiser::from_link(n);
      if (item->kind == kind_group)
        w = find_filled_shape_in_group(dynamic_cast<cruiser_group*>(item), g.down_point);
      else if (filled_target(item, g.down_point))
        w = dynamic_cast<shape*>(item);
    }
  }
  bool all_after = false;
  if (!w) {
    begin_point_selection(extend, 0, c);
    // Passing 1 asks for the whole-shape marquee; the direct selection passes 0.
    marquee_select_points(event, 1);
  } else {
    // The argument is evaluated before the call clears anything, so it reflects the selection at
    // the press.
    begin_point_selection(extend, all_points_selected(w) ? 1 : 0, c);
    mark_points(w);
    select_member_points(w);
    all_after = all_points_selected(w);
  }
  finish_press(event, all_after);
  update_menu_state();
}
