#include "document/layers/layer_bounds.h"

#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "shapes/shape_geometry.h"
#include "tbx_rect.h"

cruiser* recompute_group_bounds(cruiser* item) {
  if (!item || item->is_canvas) return item;
  if (item->kind != kind_group && item->kind != kind_image_layer) return item;
  auto* group = dynamic_cast<cruiser_group*>(item);
  if (!group) return item;
  bool any = false;
  ShortRect all{};
  for (ListNode* n = group->children.next; n && n != &group->children; n = n->next) {
    cruiser* member = cruiser::from_link(n);
    recompute_group_bounds(member);
    if (!any) {
      all = member->bounds;
      any = true;
    } else {
      ShortRect joined;
      tbx_union_rect(&all, &member->bounds, &joined);
      all = joined;
    }
  }
  if (!any) return item;
  item->bounds = all;
  if (item->kind == kind_group) {
    item->origin_h = all.left;
    item->origin_v = all.top;
  }
  return item;
}

void get_item_bounds(cruiser* item, ShortRect* out) {
  if (!item || !out) return;
  if (item->kind == kind_group && !item->is_canvas) recompute_group_bounds(item);
  if (item->kind == kind_shape) update_object_bounds(item);
  *out = item->bounds;
}
