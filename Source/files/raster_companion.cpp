#include "files/raster_companion.h"

#include <vector>

#include "composite_methods.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/shape.h"
#include "effects/impasto_surface.h"
#include "PicDB/picture_database.h"
#include "shapes/shape_fields.h"

namespace {

// What the layer shows, into the companion at the same place.
void render_into(layer* item, layer* companion) {
  IPictureDatabase* from = item->plane_database(plane_colour);
  IPictureDatabase* to = companion->plane_database(plane_colour);
  const ShortRect& b = item->bounds;
  const int16_t width = static_cast<int16_t>(b.right - b.left);
  if (!from || !to || width <= 0) return;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int16_t y = b.top; y < b.bottom; ++y) {
    from->pb_get(static_cast<int16_t>(y - item->origin_v), static_cast<int16_t>(b.left - item->origin_h), width,
                 row.data());
    to->pb_put(static_cast<int16_t>(y - companion->origin_v), static_cast<int16_t>(b.left - companion->origin_h),
               width, row.data());
  }
}

bool is_drawn_item(const cruiser* item) { return item->kind == kind_shape || item->kind == kind_text; }

// A shape or a text lays its parts into the companion at their own opacity, and the companion
// shows with the method the Layers palette gives the shape (its fill's, or its stroke's when it
// has no fill); a layer's pixels are copied as they stand and show at its opacity and method.
void take_showing_settings(const cruiser* item, layer* companion) {
  if (const auto* l = dynamic_cast<const layer*>(item)) {
    companion->attributes.opacity = l->attributes.opacity;
    companion->composite_method = l->composite_method;
    companion->view_as_mask = l->view_as_mask;
    return;
  }
  companion->attributes.opacity = 0xFFFF;
  const auto* s = dynamic_cast<const shape*>(item);
  companion->composite_method =
      !s ? int16_t{kCompositeNormal} : (s->flags & SHAPE_FILL) ? fill_composite(*s) : stroke_composite(*s);
}

}  // namespace

layer* make_raster_companion(cruiser* item) {
  if (!item) return nullptr;
  item->drop_linked_item();
  item->linked_raster_stale = 1;
  if (item->kind == kind_image_layer) return dynamic_cast<layer*>(item);
  layer* companion = create_layer_for_rect(current_canvas, item->bounds, kEmptyLayerPixel);
  if (!companion) return nullptr;
  LayerMask* mask = item->layer_mask;
  const uint8_t mask_in_use = mask ? mask->enabled : 0;
  if (mask) mask->enabled = 0;
  const ShortRect& b = item->bounds;
  companion->origin_h = static_cast<int16_t>(b.left - (companion->framed ? companion->frame_h : 0));
  companion->origin_v = static_cast<int16_t>(b.top - (companion->framed ? companion->frame_v : 0));
  companion->bounds = b;
  companion->attributes.mask_enabled = 1;
  if (canvas* c = current_canvas; c && c->planes[plane_depth].in_use()) {
    ensure_depth_database(companion);
    companion->depth_composite_method = 1;
  }
  if (is_drawn_item(item)) render_item_into_layer(item, companion, false, false);
  else if (auto* l = dynamic_cast<layer*>(item)) render_into(l, companion);
  take_showing_settings(item, companion);
  companion->selected = item->selected;
  companion->name = item->name;
  companion->tree_level = item->tree_level;
  companion->open = item->open;
  companion->link_text.clear();
  companion->mask_bounds = b;
  if (mask) mask->enabled = mask_in_use;
  item->mark_changed(0);
  item->linked_raster = companion;
  item->linked_raster_stale = 0;
  return companion;
}

layer* current_raster_companion(cruiser* item) {
  layer* companion = item ? item->linked_raster : nullptr;
  // A shape or a text marked changed may draw otherwise than its companion.
  if (!companion || item->linked_raster_stale || (is_drawn_item(item) && item->changed)) return nullptr;
  companion->layer_mask = item->layer_mask;
  take_showing_settings(item, companion);
  return companion;
}
