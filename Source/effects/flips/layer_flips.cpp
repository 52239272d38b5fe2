#include "effects/flips/layer_flips.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "direzazida.h"
#include "document/layers/duplicate_items.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/layers/selected_layers.h"
#include "document/undo/undo_shapes.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "document/undo/undo_notes.h"
#include "effects/flips/area_flips.h"
#include "paint/digital_wet_paint.h"
#include "PicDB/picture_database.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "selection/masks/mask_transforms.h"
#include "selection/selection_commands.h"
#include "tbx_rect.h"

namespace {

bool only_image_layers(const cruiser* item) {
  if (item->kind == kind_image_layer) return true;
  if (item->kind != kind_group) return false;
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group) return false;
  for (const ListNode* n = group->children.next; n && n != &group->children; n = n->next)
    if (!only_image_layers(cruiser::from_link(n))) return false;
  return true;
}

// A shape, or a group holding (at any depth) only groups and shapes.
bool only_shapes(const cruiser* item) {
  if (item->kind == kind_shape) return true;
  if (item->kind != kind_group) return false;
  const auto* group = dynamic_cast<const cruiser_group*>(item);
  if (!group || list_head_empty(group->children)) return false;
  for (const ListNode* n = group->children.next; n && n != &group->children; n = n->next)
    if (!only_shapes(cruiser::from_link(n))) return false;
  return true;
}

// Every point of the item's shapes mirrored: h = c2 - h (or v = c2 - v), c2 twice the axis in
// 16.16; each shape's points are kept for undo first.
void mirror_shapes(cruiser* item, int32_t c2, bool horizontal) {
  if (item->kind == kind_group) {
    auto* group = dynamic_cast<cruiser_group*>(item);
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      mirror_shapes(cruiser::from_link(n), c2, horizontal);
    recompute_group_bounds(item);
    return;
  }
  auto* s = dynamic_cast<shape*>(item);
  ShapeControlPoint* points = s ? shape_points(*s) : nullptr;
  if (!points) return;
  snapshot_shape_points(s);
  const int axis = horizontal ? 0 : 1;
  for (int32_t i = 0; i <= s->point_count; ++i) {
    ShapeControlPoint& p = points[i];
    for (int32_t* value : {&p.anchor[axis], &p.out_control[axis], &p.in_control_next[axis]}) *value = c2 - *value;
  }
  update_object_bounds(s);
}

// Twice the middle of the selected layers' common bounds (16.16), taken before the first of them
// turns.
int32_t& shape_flip_axis() {
  static int32_t axis = 0;
  return axis;
}

int32_t selected_centre_twice(bool horizontal) {
  ShortRect u{};
  selected_layers_bounds(u);
  return horizontal ? (int32_t{u.left} + u.right) * 65536 : (int32_t{u.top} + u.bottom) * 65536;
}

IPictureDatabase* valid_plane(const picture* p, int16_t plane) {
  IPictureDatabase* db = p->plane_database(plane);
  return db && db->IsValid() ? db : nullptr;
}

// Copies one plane of the old layer into the new one mirrored across the bounds.
bool mirror_plane(const layer& from, layer& to, int16_t plane, bool horizontal, std::vector<uint32_t>& a,
                  std::vector<uint32_t>& b) {
  IPictureDatabase* source = valid_plane(&from, plane);
  IPictureDatabase* target = valid_plane(&to, plane);
  if (!source || !target) return true;
  const ShortRect& r = from.bounds;
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  const int32_t height = r.bottom - r.top;
  const auto row_of = [](const layer& l, int32_t v) { return static_cast<int16_t>(v - l.origin_v); };
  const int16_t from_h = static_cast<int16_t>(r.left - from.origin_h);
  const int16_t to_h = static_cast<int16_t>(r.left - to.origin_h);
  if (horizontal) {
    FlipProgress progress(kFlipHorizontalTitle);
    for (int32_t k = 0; k < height; ++k) {
      source->pb_get(row_of(from, r.top + k), from_h, width, a.data());
      std::reverse(a.begin(), a.begin() + width);
      target->pb_put(row_of(to, r.top + k), to_h, width, a.data());
      if (!progress.step(k, height)) return false;
    }
    return true;
  }
  FlipProgress progress(kFlipVerticalTitle);
  const int32_t half = std::max(height / 2, 1);
  for (int32_t k = 0; k <= (height - 1) / 2; ++k) {
    const int32_t top = r.top + k, bottom = r.bottom - 1 - k;
    source->pb_get(row_of(from, top), from_h, width, a.data());
    source->pb_get(row_of(from, bottom), from_h, width, b.data());
    target->pb_put(row_of(to, bottom), to_h, width, a.data());
    target->pb_put(row_of(to, top), to_h, width, b.data());
    if (!progress.step(k, half)) return false;
  }
  return true;
}

void flip_image_layer(layer* old_layer, bool horizontal, bool move) {
  canvas* c = current_canvas;
  if (!c) return;
  const ShortRect bounds = old_layer->bounds;
  layer* fresh = create_layer_from_rect(old_layer, &bounds);
  if (!fresh) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  fresh->selected = old_layer->selected;
  fresh->flags = old_layer->flags;
  fresh->tree_level = old_layer->tree_level;
  const bool was_current = c->current_layer == old_layer;
  ListNode* before = old_layer->link.prev;
  note_layer_inserted_undo(fresh, nullptr, c);
  remove_layer_with_undo(old_layer, nullptr);
  if (before) list_prepend(*before, fresh->link);

  std::vector<uint32_t> a, b;
  try {
    a.assign(static_cast<size_t>(std::max(bounds.right - bounds.left, 1)), 0);
    b.assign(a.size(), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  for (int16_t plane : {plane_colour, plane_depth, plane_wet_1})
    if (!mirror_plane(*old_layer, *fresh, plane, horizontal, a, b)) return;

  if (LayerMask* m = fresh->layer_mask) {
    // The pixels go from v to top + bottom - 1 - v; the mask, about a whole row a, to 2a - 1 - v.
    // For an odd height the middle is no whole row: the mask is mirrored about the row before it
    // and moved on by the difference, so that it lies under its pixels again.
    const int32_t sum = horizontal ? bounds.left + bounds.right : bounds.top + bounds.bottom;
    const auto axis = static_cast<int16_t>(sum / 2);
    const auto beyond = static_cast<int16_t>(sum - 2 * axis);
    if (horizontal) {
      flip_layer_mask_horizontal(m, axis);
      m->bounds = tbx_moved_rect(m->bounds, beyond, 0);
    } else {
      flip_layer_mask_vertical(m, axis);
      m->bounds = tbx_moved_rect(m->bounds, 0, beyond);
    }
    fit_layer_mask_to_layer(fresh, c->bounds);
  }
  // The friskets are held in the layer's pixel coordinates.
  const ShortRect local{static_cast<int16_t>(bounds.top - old_layer->origin_v),
                        static_cast<int16_t>(bounds.left - old_layer->origin_h),
                        static_cast<int16_t>(bounds.bottom - old_layer->origin_v),
                        static_cast<int16_t>(bounds.right - old_layer->origin_h)};
  mirror_frisket_list(fresh->frisket_list, local, horizontal);

  if (move) {
    const int16_t dh = horizontal ? static_cast<int16_t>(c->width - bounds.right - bounds.left) : int16_t{0};
    const int16_t dv = horizontal ? int16_t{0} : static_cast<int16_t>(c->height - bounds.bottom - bounds.top);
    move_layer_by(fresh, dh, dv);
    if (was_current) c->set_current_layer(fresh);
  } else {
    c->set_current_layer(fresh);
  }
  // The copy holds the mirrored wet paint but no wet object: it gets its own, over the place the
  // paint now lies in its (moved and refitted) plane.
  if (old_layer->wet_layer) renew_wet_paint(fresh, *old_layer->wet_layer);
  make_layer_current(c, fresh);
}

void flip_layer(cruiser* item, bool horizontal, bool move) {
  if (!item) return;
  if (only_shapes(item)) {
    canvas* c = current_canvas;
    if (!c) return;
    // A canvas flip mirrors shapes about the document's middle, like everything else on it;
    // otherwise the selected layers turn about the middle of their common bounds.
    int32_t c2 = horizontal ? int32_t{c->width} * 65536 : int32_t{c->height} * 65536;
    if (!move) {
      // A current shape that is not selected turns about its own middle.
      c2 = item->selected ? shape_flip_axis()
                          : (horizontal ? (int32_t{item->bounds.left} + item->bounds.right) * 65536
                                        : (int32_t{item->bounds.top} + item->bounds.bottom) * 65536);
    }
    make_layer_current(c, item);
    mirror_shapes(item, c2, horizontal);
    make_layer_current(c, item);
    return;
  }
  if (item->kind == kind_group && only_image_layers(item)) {
    auto* group = dynamic_cast<cruiser_group*>(item);
    note_object_undo(item);
    // Each flip replaces its member in the list: walk a copy.
    std::vector<cruiser*> members;
    for (ListNode* n = group->children.next; n && n != &group->children; n = n->next)
      members.push_back(cruiser::from_link(n));
    for (cruiser* member : members) {
      flip_layer(member, horizontal, false);
      if (flip_cancelled) return;
    }
    recompute_group_bounds(item);
    if (canvas* c = current_canvas) {
      c->set_current_layer(item);
      make_layer_current(c, item);
    }
    return;
  }
  if (item->kind != kind_image_layer) return;
  if (auto* l = dynamic_cast<layer*>(item)) flip_image_layer(l, horizontal, move);
}

}  // namespace

void begin_shape_flip(bool horizontal) { shape_flip_axis() = selected_centre_twice(horizontal); }

void flip_layer_horizontal(cruiser* item, bool move) { flip_layer(item, true, move); }

void flip_layer_vertical(cruiser* item, bool move) { flip_layer(item, false, move); }

void mirror_frisket_list(ListHead& list, const ShortRect& rect, bool horizontal) {
  if (list_head_empty(list)) return;
  // The centre in 16.16: (a + b) / 2 << 16.
  const int32_t axis = horizontal ? (int32_t{rect.left} + rect.right) << 15 : (int32_t{rect.top} + rect.bottom) << 15;
  flip_friskets(list, axis, horizontal);
}
