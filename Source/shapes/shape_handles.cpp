/*
 * Draws outlines, anchors and handles over the picture for the shapes in the canvas's layer tree,
 * and has those shapes redrawn on request. Drawing goes from the canvas's children down through
 * groups to shapes that have points. A shape's selected and invisible states are worked out once
 * and handed down to its subpaths. The lists are rings that end at their own head, and a null link
 * also ends a walk.
 */
#include "shapes/shape_handles.h"

#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/edit_feedback.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_records.h"
#include "windows/BrslEditArea.h"

namespace {

bool shows_nothing_itself(const shape& s) {
  // A stroke flag with width 0 draws nothing, so an unfilled shape of that kind still gets its
  // outline shown.
  const bool filled = (s.flags & SHAPE_FILL) != 0;
  const bool stroked = (s.flags & SHAPE_STROKE) != 0 && s.stroke_width != 0;
  return !filled && !stroked;
}

// One contour's outline and markers; its subpaths follow with the state of the shape they
// belong to.
void draw_contour_markers(BrslEditArea* area, shape& s, bool selected, bool invisible) {
  if (ShapeControlPoint* p = shape_points(s)) {
    const int16_t bracket = shape_begin_change(s);
    const int16_t n = s.point_count;
    const bool open = (s.flags & SHAPE_OPEN) != 0;
    for (int16_t i = 0; i + 1 < n; ++i) {
      if (selected || invisible) draw_segment_feedback(area, p[i], p[i + 1], false);
      // A point's arriving handle is stored in the point before it, so that one is passed too: in
      // a closed contour of 4, point 0 gets point 3, in an open one null.
      if (selected) draw_point_feedback(area, p[i], i > 0 ? &p[i - 1] : (open ? nullptr : &p[n - 1]), false);
    }
    if (!open && (selected || invisible)) draw_segment_feedback(area, p[n - 1], p[0], false);
    if (selected) draw_point_feedback(area, p[n - 1], n > 1 ? &p[n - 2] : nullptr, false);
    shape_end_change(s, static_cast<uint8_t>(bracket));
  }
  for (ListNode* m = s.members.next; m && m != &s.members; m = m->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(m))) draw_contour_markers(area, *sub, selected, invisible);
}

void draw_item_markers(BrslEditArea* area, cruiser* item) {
  if (item->kind == kind_group) {
    auto* g = dynamic_cast<cruiser_group*>(item);
    for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next)
      draw_item_markers(area, cruiser::from_link(n));
    return;
  }
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  if (!s || !shape_points(*s)) return;
  draw_contour_markers(area, *s, s->selected != 0, shows_nothing_itself(*s));
}

}  // namespace

uint8_t& shape_show_marquee() {
  static uint8_t shown = 1;
  return shown;
}

void draw_shape_markers(BrslEditArea* area) {
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  for (ListNode* n = c->children.next; n && n != &c->children; n = n->next) draw_item_markers(area, cruiser::from_link(n));
}

void redraw_all_shape_layers(cruiser_group* group) {
  if (!group) return;
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_shape) {
      update_canvas_rect(current_canvas, item, nullptr, true, true);
    } else if (item->kind == kind_group) {
      // A selected group is redrawn in one update; otherwise the walk goes down to its shapes. The
      // updates go to current_canvas, whatever group was passed.
      if (item->selected)
        update_canvas_rect(current_canvas, item, nullptr, true, true);
      else
        redraw_all_shape_layers(dynamic_cast<cruiser_group*>(item));
    }
  }
}
