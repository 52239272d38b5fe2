/*
 * Moves the affected points of the canvas with the pointer and commits or discards the result at
 * the release. The drag runs in a fixed order: marking, the area before the move, an undo step
 * with copies of the shapes concerned, then the pointer loop. Inside the loop the point flags
 * choose the segments to erase and draw again. At the end the summed offset decides whether the
 * change is recorded and redrawn or the undo step is removed. Groups are walked by recursion, and
 * so are the subpaths hanging on each shape's member list.
 */
#include "shapes/selected_point_drag.h"

#include "commands/edit_menu.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_shapes.h"
#include "document/layers/layer_bounds.h"
#include "shapes/edit_feedback.h"
#include "shapes/point_handle_drag.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_point_moves.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_tool_events.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

// Looks at the shape's own points only, so callers must search its subpaths themselves. A null
// point array counts as having none.
bool has_own_affected_point(const shape& s) {
  const ShapeControlPoint* p = shape_points(s);
  for (int16_t i = 0; p && i < s.point_count; ++i)
    if (p[i].point_flags & POINT_AFFECTED) return true;
  return false;
}

void draw_own_affected_segments(BrslEditArea* area, shape& s) {
  ShapeControlPoint* p = shape_points(s);
  for (int16_t i = 0; p && i < s.point_count; ++i)
    if (p[i].point_flags & POINT_AFFECTED) draw_segment_feedback_at(area, &p[i], &p[i + 1], true);
}

// Visits a single level: whether to go deeper is up to on_group, which is a plain function so that
// a recursive caller can pass itself. The list is circular, so the walk ends when it meets its
// head again; a null group is an empty one.
template <typename OnShape>
void for_each_shape(cruiser_group* group, OnShape on_shape, void (*on_group)(cruiser_group*)) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group)
      on_group(dynamic_cast<cruiser_group*>(item));
    else if (item->kind == kind_shape)
      if (auto* s = dynamic_cast<shape*>(item)) on_shape(s);
  }
}

}  // namespace

void draw_affected_segments_in_members(BrslEditArea* area, shape* s) {
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) {
      draw_own_affected_segments(area, *sub);
      draw_affected_segments_in_members(area, sub);
    }
}

void draw_affected_segments_in_group(BrslEditArea* area, cruiser_group* group) {
  for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      draw_affected_segments_in_group(area, dynamic_cast<cruiser_group*>(item));
    } else if (item->kind == kind_shape) {
      auto* s = dynamic_cast<shape*>(item);
      draw_own_affected_segments(area, *s);
      draw_affected_segments_in_members(area, s);
    }
  }
}

void note_affected_members_undo(shape* s) {
  for (ListNode* n = s->members.next; n && n != &s->members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) {
      // A subpath without affected points is not copied, yet its own members are still searched.
      if (has_own_affected_point(*sub)) snapshot_shape_points(sub);
      note_affected_members_undo(sub);
    }
}

void note_affected_shapes_undo_in_group(cruiser_group* group) {
  for_each_shape(
      group,
      [](shape* s) {
        if (has_own_affected_point(*s)) snapshot_shape_points(s);
        note_affected_members_undo(s);
      },
      note_affected_shapes_undo_in_group);
}

void drag_selected_points(DocMousePoint& event) {
  BrslEditArea* area = event.view;
  canvas* c = event.doc;
  if (!area || !c) return;
  // Positions are kept in 16.16 fixed point, the form WindowPointToDocFixed returns: a press at 10
  // starts at 655360.
  LongPoint last{event.doc_h * 65536, event.doc_v * 65536};
  mark_affected_segments_in_group(c);
  // Has to be taken before the first offset, since afterwards the points no longer tell where the
  // old picture was.
  const LongRect before = gather_affected_area(c);
  const ShortPoint press_window = press_window_point(event);
  // The step must be open and the points copied before the loop shifts them, or undo would hold
  // moved positions.
  begin_layer_list_undo(kControlPointMoveOpcode, c);
  note_affected_shapes_undo_in_group(c);
  const uint32_t press_ticks = tbx_ticks_since_start();
  if (event.port) tbx_set_current_port(&event.port->port);
  LongPoint total{};
  bool shown = false;
  follow_view_drag(event, [&](ShortPoint window, bool) {
    if (!past_drag_slop(press_ticks, press_window, window)) return;
    const FixedPoint doc = area->WindowPointToDocFixed(window);
    // Without a change in document position there is nothing to offset, and erasing and redrawing
    // would only flicker.
    if (doc.x == last.h && doc.y == last.v) return;
    const LongPoint offset{doc.x - last.h, doc.y - last.v};
    total.h += offset.h, total.v += offset.v;
    last = LongPoint{doc.x, doc.y};
    // Inverted drawing erases itself when repeated, so the old segments are drawn again while the
    // points still have their old positions.
    if (shown) draw_affected_segments_in_group(area, c);
    offset_selected_points_in_group(c, offset);
    draw_affected_segments_in_group(area, c);
    shown = true;
  });
  // A drag that goes 3 right and then 3 left ends with a total of 0 and takes the other branch,
  // although segments were shown.
  if (total.h != 0 || total.v != 0) {
    record_control_point_move(total);
    if (shown) draw_affected_segments_in_group(area, c);
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (item->kind == kind_group) {
        if (update_affected_bounds_in_group(dynamic_cast<cruiser_group*>(item))) recompute_group_bounds(item);
      } else if (auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr) {
        if (has_own_affected_point(*s)) update_object_bounds(s);
      }
    }
    end_undo_checkpoint();
    set_document_changed(c->document_changed, true);
    // Both areas are needed: the first clears the picture at the old place, the second shows it at
    // the new one.
    redraw_affected_area(area, c, before);
    redraw_affected_area(area, c, gather_affected_area(c));
  } else {
    if (shown) draw_affected_segments_in_group(area, c);
    // Nothing moved: the step begun for the drag goes again.
    end_undo_checkpoint();
    if (UndoRecord* r = newest_undo_record(c)) {
      // The record leaves its list before it is freed, because unlinking still uses the link
      // inside it.
      list_unlink(r->link);
      free_undo_record(r);
      update_undo_availability();
    }
  }
  update_menu_state();
  update_edit_menu();
}
