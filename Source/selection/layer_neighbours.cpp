/*
 * Answers stack questions about a canvas's top-level items by following the links embedded in
 * them, turning the list head or a missing link into null so callers never receive the head as an
 * item.
 */
#include "selection/layer_neighbours.h"

#include "document/tree/canvas.h"

namespace {

// The list a layer's link lies in ends at its head, which is no item.
bool is_head(const canvas* c, const ListNode* node) { return node == &c->children; }

}  // namespace

cruiser* first_selected_layer(canvas* c) {
  if (!c) return nullptr;
  // Starts at the bottom, so with several selected layers the lowest one wins.
  for (ListNode* n = c->children.next; n && !is_head(c, n); n = n->next)
    if (cruiser* item = cruiser::from_link(n); item->selected) return item;
  return nullptr;
}

cruiser* first_layer(canvas* c) {
  if (!c || list_head_empty(c->children)) return nullptr;
  return cruiser::from_link(c->children.next);
}

cruiser* layer_below(canvas* c, cruiser* layer) {
  if (!c || !layer || !layer->link.prev || is_head(c, layer->link.prev)) return nullptr;
  return cruiser::from_link(layer->link.prev);
}

cruiser* layer_above(canvas* c, cruiser* layer) {
  if (!c || !layer || !layer->link.next || is_head(c, layer->link.next)) return nullptr;
  return cruiser::from_link(layer->link.next);
}
