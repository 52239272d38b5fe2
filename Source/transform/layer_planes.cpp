#include "transform/layer_planes.h"

#include <utility>

#include "document/tree/layer.h"

void take_planes_of(layer* l, layer* fresh, const ShortRect& rect) {
  std::swap(l->planes[plane_colour], fresh->planes[plane_colour]);
  l->planes[plane_colour].owner = l;
  fresh->planes[plane_colour].owner = fresh;
  rebind_plane_tiles(l->planes[plane_colour]);
  rebind_plane_tiles(fresh->planes[plane_colour]);
  l->height = fresh->height;
  l->width = fresh->width;
  l->framed = 1;
  l->frame_h = fresh->frame_h;
  l->frame_v = fresh->frame_v;
  release_cruiser(fresh);
  l->bounds = rect;
  l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
}
