#include "transform/scale_layer.h"

#include <cmath>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "paint/digital_wet_paint.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "selection/friskets/frisket_geometry.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_transforms.h"
#include "transform/layer_planes.h"

namespace {

constexpr uint32_t kClearedPixel = 0xFF000000;

int16_t scaled(int32_t v, double factor, bool up) {
  const double s = v * factor;
  return static_cast<int16_t>(up ? std::ceil(s) : std::floor(s));
}

// Where the centre of document pixel `at` of the scaled layer lies in the old layer's data.
double back_in_data(int32_t at, double factor, int16_t old_origin) { return (at + 0.5) / factor - old_origin; }

// One plane beyond colour resampled into fresh's plane over rect. Its values are not colours
// (water, packed pigment, ink amounts, depth, wet paint), so each new value is the old one under
// the new pixel's centre: nothing is blended into a value the layer never had, and the value lies
// under the colour sampled at that same centre.
void resample_values(const layer& from, const layer& fresh, int16_t plane, const ShortRect& rect, double factor,
                     std::vector<uint32_t>& row, std::vector<uint32_t>& old_row) {
  IPictureDatabase* source = from.plane_database(plane);
  IPictureDatabase* target = fresh.plane_database(plane);
  const int16_t w = static_cast<int16_t>(rect.right - rect.left);
  const uint32_t empty = source->GetConstValue();
  int32_t held = -1;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    const auto sy = static_cast<int32_t>(std::floor(back_in_data(y, factor, from.origin_v)));
    const bool inside_v = sy >= 0 && sy < from.height;
    if (inside_v && sy != held) {
      source->pb_get(static_cast<int16_t>(sy), 0, from.width, old_row.data());
      held = sy;
    }
    for (int16_t i = 0; i < w; ++i) {
      const auto sx = static_cast<int32_t>(std::floor(back_in_data(rect.left + i, factor, from.origin_h)));
      row[static_cast<size_t>(i)] = inside_v && sx >= 0 && sx < from.width ? old_row[static_cast<size_t>(sx)] : empty;
    }
    target->pb_put(static_cast<int16_t>(y - fresh.origin_v), static_cast<int16_t>(rect.left - fresh.origin_h), w,
                   row.data());
  }
}

bool scale_picture_layer(layer* l, double factor) {
  IPictureDatabase* from = l->plane_database(plane_colour);
  canvas* c = current_canvas;
  if (!from || !c) return false;
  const ShortRect b = l->bounds;
  const ShortRect rect{scaled(b.top, factor, false), scaled(b.left, factor, false), scaled(b.bottom, factor, true),
                       scaled(b.right, factor, true)};
  layer* fresh = create_layer_for_rect(c, rect, kClearedPixel);
  if (!fresh) return false;
  fresh->origin_h = static_cast<int16_t>(rect.left - fresh->frame_h);
  fresh->origin_v = static_cast<int16_t>(rect.top - fresh->frame_v);
  for (int16_t plane : kResampledPlanes)
    if (l->planes[plane].in_use() && !give_plane_like(fresh, *l, plane)) {
      release_cruiser(fresh);
      return false;
    }
  IPictureDatabase* to = fresh->plane_database(plane_colour);
  const int16_t w = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> row(static_cast<size_t>(std::max<int16_t>(w, 0)));
  for (int16_t y = rect.top; y < rect.bottom && w > 0; ++y) {
    for (int16_t i = 0; i < w; ++i) {
      const double sx = back_in_data(rect.left + i, factor, l->origin_h), sy = back_in_data(y, factor, l->origin_v);
      row[static_cast<size_t>(i)] = sample_picture_bilinear(l, static_cast<int32_t>(std::lround(sx * 65536.0)),
                                                            static_cast<int32_t>(std::lround(sy * 65536.0)));
    }
    to->pb_put(static_cast<int16_t>(y - fresh->origin_v), static_cast<int16_t>(rect.left - fresh->origin_h), w,
               row.data());
  }
  if (w > 0) {
    std::vector<uint32_t> old_row(static_cast<size_t>(std::max<int16_t>(l->width, 1)));
    for (int16_t plane : kResampledPlanes)
      if (fresh->planes[plane].in_use()) resample_values(*l, *fresh, plane, rect, factor, row, old_row);
  }
  // A fifth plane is scratch that no resampled layer keeps, as a scaled copy does not.
  if (l->plane_database(plane_wet_2)) l->planes[plane_wet_2].release();

  // The friskets are held in the layer's data: document point p lay at p - the old origin and now
  // lies at p * factor - the new one.
  if (!list_head_empty(l->frisket_list)) {
    const int32_t f = static_cast<int32_t>(std::lround(factor * 65536.0));
    fit_friskets(l->frisket_list, FixedPoint{-l->origin_h * 65536, -l->origin_v * 65536}, f, f,
                 FixedPoint{-fresh->origin_h * 65536, -fresh->origin_v * 65536});
  }
  take_planes_of(l, fresh, rect);
  // The wet paint now lies elsewhere in its plane, so it must spread and dry there.
  find_wet_area_again(l);
  if (LayerMask* m = l->layer_mask; m && scale_layer_mask(m, static_cast<float>(factor), static_cast<float>(factor))) {
    // Scaled about the document origin like the pixels: it stands where the layer now stands.
    m->origin = l->bounds;
    fit_layer_mask_to_layer(l, c->bounds, true);
  }
  return true;
}

}  // namespace

bool scale_layer_item(cruiser* item, double factor, int16_t flags) {
  if (!item || !(factor > 0.0)) return false;
  if (item->kind == kind_group) {
    auto* g = dynamic_cast<cruiser_group*>(item);
    bool all = true;
    for (ListNode* n = g ? g->children.next : nullptr; n && n != &g->children; n = n->next)
      all = scale_layer_item(cruiser::from_link(n), factor, flags) && all;
    return all;
  }
  auto* l = dynamic_cast<layer*>(item);
  if (!l || (item->kind != kind_image_layer && item->kind != kind_watercolour_layer &&
             item->kind != kind_liquid_ink_layer))
    return false;
  return scale_picture_layer(l, factor);
}
