/*
 * Manages a shape's member list and, on destruction, releases its cached renders, frees its points
 * and deletes its members.
 */
#include "document/tree/shape.h"

#include "document/tree/layer.h"
#include "tbx_memory.h"

shape::shape() {
  kind = kind_shape;
  list_head_init(members);
}

shape::~shape() {
  if (cached_fill_render) release_cruiser(cached_fill_render);
  if (cached_stroke_render) release_cruiser(cached_stroke_render);
  if (points) tbx_free_handle(points);
  points = nullptr;
  while (!list_head_empty(members)) {
    ListNode* node = members.next;
    // Unlinking first moves the list head on before the node's memory goes.
    list_unlink(*node);
    delete cruiser::from_link(node);
  }
}

void shape::append_member(shape* member) {
  if (member) list_append(members, member->link);
}
