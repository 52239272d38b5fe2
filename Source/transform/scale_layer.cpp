#include "transform/scale_layer.h"

#include <cmath>
#include <vector>

#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "transform/layer_planes.h"

namespace {

constexpr uint32_t kClearedPixel = 0xFF000000;

int16_t scaled(int32_t v, double factor, bool up) {
  const double s = v * factor;
  return static_cast<int16_t>(up ? std::ceil(s) : std::floor(s));
}

bool scale_picture_layer(layer* l, double factor) {
  IPictureDatabase* from = l->plane_database(plane_colour);
  if (!from) return false;
  const ShortRect b = l->bounds;
  const ShortRect rect{scaled(b.top, factor, false), scaled(b.left, factor, false), scaled(b.bottom, factor, true),
                       scaled(b.right, factor, true)};
  layer* fresh = create_layer_for_rect(current_canvas, rect, kClearedPixel);
  if (!fresh) return false;
  const int16_t origin_h = static_cast<int16_t>(rect.left - fresh->frame_h);
  const int16_t origin_v = static_cast<int16_t>(rect.top - fresh->frame_v);
  IPictureDatabase* to = fresh->plane_database(plane_colour);
  const int16_t w = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> row(static_cast<size_t>(std::max<int16_t>(w, 0)));
  for (int16_t y = rect.top; y < rect.bottom && w > 0; ++y) {
    for (int16_t i = 0; i < w; ++i) {
      // The centre of the new pixel, back in the old layer's own coordinates.
      const double sx = (rect.left + i + 0.5) / factor - l->origin_h, sy = (y + 0.5) / factor - l->origin_v;
      row[static_cast<size_t>(i)] = sample_picture_bilinear(l, static_cast<int32_t>(std::lround(sx * 65536.0)),
                                                            static_cast<int32_t>(std::lround(sy * 65536.0)));
    }
    to->pb_put(static_cast<int16_t>(y - origin_v), static_cast<int16_t>(rect.left - origin_h), w, row.data());
  }
  take_planes_of(l, fresh, rect);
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
