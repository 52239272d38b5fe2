/*
 * Saves the points or the attributes of shapes in the newest undo record of the current canvas,
 * and later swaps them with the live shapes. The record must already be on the undo list when a
 * snapshot is taken. Each exchange leaves the outgoing state in the snapshot, so applying the
 * record again reverses it. Point snapshots own a handle and are released by their own routine
 * here.
 */
#include "document/undo/undo_shapes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "document/layers/layer_controls.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_checkpoint.h"
#include "selection/channel_list.h"
#include "shapes/shape_geometry.h"
#include "tbx_memory.h"

namespace {

// One byte of the field holds the length.
constexpr size_t kShapeNameChars = kShapeNameBytes - 1;

// The block comes from the toolbox allocator, so an entry is released with tbx_free_block, not
// delete. Null when memory runs out.
template <typename T>
T* new_entry() {
  void* block = tbx_alloc_block_clear(static_cast<int32_t>(sizeof(T)));
  return block ? new (block) T : nullptr;
}

// A record's list heads start zeroed, so the first insertion has to initialise the head before
// linking to it.
void add_front(ListHead& head, ListNode& node) {
  if (head.next == nullptr) list_head_init(head);
  list_prepend(head, node);
}

void add_back(ListHead& head, ListNode& node) {
  if (head.next == nullptr) list_head_init(head);
  list_append(head, node);
}

// The name as a length-prefixed string of at most 31 characters.
void put_name(unsigned char* to, const std::string& name) {
  const size_t n = std::min(name.size(), kShapeNameChars);
  to[0] = static_cast<unsigned char>(n);
  std::memcpy(to + 1, name.data(), n);
}

std::string get_name(const unsigned char* from) {
  const size_t n = std::min<size_t>(from[0], kShapeNameChars);
  return std::string(reinterpret_cast<const char*>(from + 1), n);
}

template <typename Fn>
void each(ListHead& head, bool first_to_last, Fn&& fn) {
  if (list_head_empty(head)) return;
  for (ListNode* n = first_to_last ? head.next : head.prev; n != &head;) {
    // Fetched before the call, so that fn may unlink the node it is given.
    ListNode* next = first_to_last ? n->next : n->prev;
    fn(n);
    n = next;
  }
}

}  // namespace

bool snapshot_shape_points(shape* s) {
  UndoRecord* r = newest_undo_record(current_canvas);
  if (!r || !s) return false;
  // Room for one entry more than point_count: 4 points take 5 entries. If the shape's handle is
  // shorter, the remainder is zeroed below.
  const int32_t bytes = s->point_count * kShapePointBytes + kShapePointBytes;
  auto* snap = new_entry<UndoShapeSnapshot>();
  if (!snap) return false;
  TbxHandle copy = tbx_alloc_handle(bytes);
  if (!copy) {
    tbx_free_block(snap);
    return false;
  }
  if (s->points) {
    const int32_t have = std::min(bytes, tbx_get_handle_size(s->points));
    std::memcpy(*copy, *s->points, static_cast<size_t>(have));
    if (have < bytes) std::memset(static_cast<char*>(*copy) + have, 0, static_cast<size_t>(bytes - have));
  } else {
    std::memset(*copy, 0, static_cast<size_t>(bytes));
  }
  snap->item = s;
  snap->flags = s->flags;
  snap->point_count = s->point_count;
  snap->points = copy;
  snap->bounds = s->bounds;
  std::copy(s->exact_bounds, s->exact_bounds + 4, snap->exact_bounds);
  // Linked only once complete, so a failed allocation leaves the record as it was.
  add_front(r->shape_snapshots, snap->link);
  return true;
}

bool snapshot_shape_attributes(shape* s) {
  UndoRecord* r = newest_undo_record(current_canvas);
  if (!r || !s) return false;
  auto* a = new_entry<UndoShapeAttributes>();
  if (!a) return false;
  a->item = s;
  a->flags = s->flags;
  a->style_bytes[0] = s->style_bytes[0];
  a->style_bytes[1] = s->style_bytes[1];
  a->paint[0] = s->fill_colour;
  a->paint[1] = s->stroke_colour;
  a->paint[2] = s->stroke_width;
  a->paint[3] = s->paint_value;
  std::copy(s->style_values, s->style_values + 3, a->style_values);
  put_name(a->name, s->name);
  add_back(r->shape_attribute_snapshots, a->link);
  return true;
}

// Snapshots stand newest first. Take a shape now in state 2, with snapshots of states 1 (newer)
// and 0: first_to_last gives it 1, then 0, leaving 2 and 1 in the entries. Walking the other way
// then gives 1, then 2 again.
void exchange_shape_snapshots(UndoRecord* r, bool first_to_last) {
  each(r->shape_snapshots, first_to_last, [](ListNode* n) {
    // The cast relies on the link lying at the very start of the entry.
    auto* snap = reinterpret_cast<UndoShapeSnapshot*>(n);
    shape* s = snap->item;
    if (!s) return;
    std::swap(s->flags, snap->flags);
    std::swap(s->point_count, snap->point_count);
    // Ownership of the handles trades too: the snapshot now holds the shape's former one, which
    // may be null.
    std::swap(s->points, snap->points);
    // The origin is not saved but derived from the bounds, and must be read before the swap below
    // puts the outgoing bounds in the snapshot.
    s->origin_h = snap->bounds.left;
    s->origin_v = snap->bounds.top;
    std::swap(s->bounds, snap->bounds);
    for (int i = 0; i < 4; ++i) std::swap(s->exact_bounds[i], snap->exact_bounds[i]);
  });
}

void exchange_shape_attributes(UndoRecord* r) {
  each(r->shape_attribute_snapshots, false, [](ListNode* n) {
    auto* a = reinterpret_cast<UndoShapeAttributes*>(n);
    shape* s = a->item;
    if (!s) return;
    std::swap(s->flags, a->flags);
    std::swap(s->style_bytes[0], a->style_bytes[0]);
    std::swap(s->style_bytes[1], a->style_bytes[1]);
    std::swap(s->fill_colour, a->paint[0]);
    std::swap(s->stroke_colour, a->paint[1]);
    std::swap(s->stroke_width, a->paint[2]);
    std::swap(s->paint_value, a->paint[3]);
    for (int i = 0; i < 3; ++i) std::swap(s->style_values[i], a->style_values[i]);
    // Copied out first, because the entry has one name buffer for both directions and the shape's
    // name is overwritten next.
    const std::string kept = s->name.substr(0, std::min(s->name.size(), kShapeNameChars));
    s->name = get_name(a->name);
    put_name(a->name, kept);
    // Attribute entries carry no bounds, so these are worked out again from the restored values.
    update_object_bounds(s);
  });
  rebuild_channels_list();
  refresh_layer_controls(true);
}

// Does not unlink the entry; a caller walking the list must have read its neighbour already.
void free_shape_snapshot(UndoShapeSnapshot* snap) {
  if (!snap) return;
  if (snap->points) tbx_free_handle(snap->points);
  snap->~UndoShapeSnapshot();
  tbx_free_block(snap);
}

// Descends through nested groups and snapshots only the shapes in them; other kinds of item are
// passed over.
void snapshot_object_shape_points(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    auto* group = dynamic_cast<cruiser_group*>(item);
    for (ListNode* n = group ? group->children.next : nullptr; n && n != &group->children; n = n->next)
      snapshot_object_shape_points(cruiser::from_link(n));
  } else if (auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr) {
    snapshot_shape_points(s);
  }
}
