/*
 * Duplicates a shape and its whole member tree by recursion. Fields are copied by value, while
 * points get a block of their own, so later edits to one shape's points leave the other's alone. A
 * failed allocation at any depth returns null up through each level.
 */
#include "shapes/shape_copying.h"

#include <cstring>
#include <new>

#include "document/tree/shape.h"
#include "tbx_memory.h"

shape* copy_shape(const shape* source) {
  if (!source) return nullptr;
  auto* copy = new (std::nothrow) shape;
  if (!copy) return nullptr;
  copy_item_fields(copy, source);
  std::memcpy(copy->shape_words, source->shape_words, sizeof copy->shape_words);
  std::memcpy(copy->shape_bytes, source->shape_bytes, sizeof copy->shape_bytes);
  copy->fill_colour = source->fill_colour;
  copy->stroke_colour = source->stroke_colour;
  std::memcpy(copy->style_bytes, source->style_bytes, sizeof copy->style_bytes);
  copy->stroke_width = source->stroke_width;
  copy->paint_value = source->paint_value;
  std::memcpy(copy->style_values, source->style_values, sizeof copy->style_values);
  std::memcpy(copy->exact_bounds, source->exact_bounds, sizeof copy->exact_bounds);
  std::memcpy(copy->shape_state, source->shape_state, sizeof copy->shape_state);
  copy->shape_code = source->shape_code;
  copy->point_count = source->point_count;
  if (source->points) {
    // The size comes from the block, not from point_count, so the extra closing record stored
    // after the last point is copied too.
    const int32_t size = tbx_get_handle_size(source->points);
    copy->points = tbx_alloc_handle(size);
    if (!copy->points) {
      delete copy;
      return nullptr;
    }
    std::memcpy(*copy->points, *source->points, static_cast<size_t>(size));
  }
  // The list is circular: the walk ends back at the source's own head, and appending keeps the
  // members' order.
  for (const ListNode* n = source->members.next; n && n != &source->members; n = n->next) {
    shape* member = copy_shape(static_cast<const shape*>(cruiser::from_link(const_cast<ListNode*>(n))));
    if (!member) {
      delete copy;
      return nullptr;
    }
    copy->append_member(member);
  }
  return copy;
}
