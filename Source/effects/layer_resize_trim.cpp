#include "effects/layer_resize_trim.h"

#include "document/layers/layer_bounds.h"
#include "document/layers/layer_trim.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pictures.h"
#include "selection/selection_commands.h"

void trim_layer(canvas* area, cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* group = static_cast<cruiser_group*>(item);
    const bool was_current = area && area->current_layer == item;  // members become current in turn
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      trim_layer(area, cruiser::from_link(n));
    recompute_group_bounds(item);
    if (was_current) make_layer_current(area, item);
    return;
  }
  if (item->kind != kind_image_layer) return;
  auto* l = dynamic_cast<layer*>(item);
  // A reference's planes belong to its placement; wet paint lives in planes sized with its
  // engine, which a trim cannot move.
  if (!l || l->transform_state != transform_none || l->wet_layer) return;
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  if (!content_tile_bounds(l, top, left, bottom, right)) return;
  if (area) make_layer_current(area, l);
  if (UndoRecord* r = newest_undo_record(area); r && r->kind == undo_trim) snapshot_trimmed_layer(r, l);
  trim_layer_planes(l);
}
