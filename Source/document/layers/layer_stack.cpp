/*
 * Takes one item out of its parent's list and then repairs what depended on it there: the clone
 * source, the bounds of a parent group and the canvas's current layer.
 */
#include "document/layers/layer_stack.h"

#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/undo/undo_notes.h"
#include "selection/floating/floating_commands.h"

uint8_t undoable_layer_removal = 1;


void unlink_layer_from_stack(canvas* c, cruiser* item) {
  if (!c || !item) return;
  auto* parent = dynamic_cast<cruiser_group*>(find_layer_parent_group(*c, item));
  if (!parent) return;
  // A layer that goes can no longer be painted from.
  if (clone_source == item) clone_source = nullptr;
  // The neighbour is looked up before the removal, while the item's links still tell where it
  // stood; it is made current only once the item is out.
  const bool was_current = c->current_layer == item;
  cruiser* next_current = was_current ? previous_layer_after_removal(item) : nullptr;
  if (undoable_layer_removal)
    remove_layer_with_undo(item, nullptr);
  else
    list_unlink(item->link);
  if (parent != c && parent->kind == kind_group) recompute_group_bounds(parent);
  if (was_current) c->set_current_layer(next_current);
}

