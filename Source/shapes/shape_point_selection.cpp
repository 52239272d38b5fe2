/*
 * Sets the selected bit on the points of a shape or, by recursion, on those of the shapes nested
 * in a group, then updates the canvas there.
 */
#include "shapes/shape_point_selection.h"

#include "document/layers/dynamic_layers.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"

void select_all_shape_points(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* g = dynamic_cast<cruiser_group*>(item);
    for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next)
      select_all_shape_points(cruiser::from_link(n));
    return;
  }
  auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
  ShapeControlPoint* points = s ? shape_points(*s) : nullptr;
  if (!points) return;
  // The record after the last repeats the first and follows it.
  for (int32_t i = 0; i <= s->point_count; ++i) points[i].point_flags |= kPointSelected;
  // Runs for each shape reached, not once for the group. Without a current canvas the bits are
  // still set.
  if (canvas* c = current_canvas) update_canvas_rect(c, item, nullptr, true, true);
}
