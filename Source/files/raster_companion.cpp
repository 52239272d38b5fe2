#include "files/raster_companion.h"

#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "effects/impasto_surface.h"
#include "PicDB/picture_database.h"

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

}  // namespace

layer* make_raster_companion(layer* item) {
  if (!item) return nullptr;
  item->drop_linked_item();
  item->linked_raster_stale = 1;
  if (item->kind == kind_image_layer) return item;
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
  // Copied as they stand, so the companion shows them at the layer's own opacity and method.
  render_into(item, companion);
  companion->attributes.opacity = item->attributes.opacity;
  companion->composite_method = item->composite_method;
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
