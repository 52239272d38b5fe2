#include "document/layers/layer_stack.h"

#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_notes.h"
#include "selection/floating/floating_commands.h"

uint8_t unlink_records_undo = 1;

namespace {

void move_item(cruiser* item, int16_t dh, int16_t dv) {
  item->origin_h = static_cast<int16_t>(item->origin_h + dh);
  item->origin_v = static_cast<int16_t>(item->origin_v + dv);
  ShortRect& b = item->bounds;
  b.top = static_cast<int16_t>(b.top + dv);
  b.bottom = static_cast<int16_t>(b.bottom + dv);
  b.left = static_cast<int16_t>(b.left + dh);
  b.right = static_cast<int16_t>(b.right + dh);
}

}  // namespace

void unlink_layer_from_stack(canvas* c, cruiser* item) {
  if (!c || !item) return;
  auto* parent = dynamic_cast<cruiser_group*>(find_layer_parent_group(*c, item));
  if (!parent) return;
  // A layer that goes can no longer be painted from.
  if (clone_source == item) clone_source = nullptr;
  const bool was_current = c->current_layer == item;
  cruiser* next_current = was_current ? previous_layer_after_removal(item) : nullptr;
  if (unlink_records_undo)
    remove_layer_with_undo(item, nullptr);
  else
    list_unlink(item->link);
  if (parent != c && parent->kind == kind_group) recompute_group_bounds(parent);
  if (was_current) c->set_current_layer(next_current);
}

void shift_layer_and_view(cruiser* item, int16_t dh, int16_t dv, bool shift_canvas, bool skip_members,
                          bool /*skip_friskets*/) {
  canvas* c = current_canvas;
  if (!item) return;
  if (!shift_canvas) {
    move_item(item, static_cast<int16_t>(-dh), static_cast<int16_t>(-dv));
    update_canvas_rect(c, item, nullptr, true, true);
    return;
  }
  auto* owner = dynamic_cast<canvas*>(item);
  if (!owner) owner = c;
  if (!owner) return;
  if (!skip_members)
    for (ListNode* n = owner->children.next; n && n != &owner->children; n = n->next)
      move_item(cruiser::from_link(n), dh, dv);
  owner->view.docCentre.x += static_cast<int32_t>(dh) * 0x10000;
  owner->view.docCentre.y += static_cast<int32_t>(dv) * 0x10000;
  owner->build_view();
  owner->invalidate_window();
}
