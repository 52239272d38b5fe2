/*
 * Creates planes modelled on an existing item's and moves finished planes from a temporary layer
 * into a lasting one, which keeps its identity.
 */
#include "transform/layer_planes.h"

#include <utility>

#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "rip.h"

bool give_plane_like(picture* made, const picture& item, int16_t plane) {
  const picture_database& model = item.planes[plane];
  IPictureDatabase* db = IRIP::CreatePictureDatabase(made->width, made->height, model.database());
  if (!db || !made->planes[plane].adopt(db, made)) return false;
  made->planes[plane].created = model.created;
  return true;
}

void take_planes_of(layer* l, layer* fresh, const ShortRect& rect) {
  for (int16_t plane = plane_colour; plane < kPicturePlanes; ++plane) {
    // A plane fresh was not given (one that is neither resampled nor the layer's) stays with the layer.
    if (plane != plane_colour && !fresh->planes[plane].in_use()) continue;
    // The swap exchanges whole plane records, so each owner is set back and the tiles are bound
    // again to the plane that now holds them.
    std::swap(l->planes[plane], fresh->planes[plane]);
    l->planes[plane].owner = l;
    fresh->planes[plane].owner = fresh;
    rebind_plane_tiles(l->planes[plane]);
    rebind_plane_tiles(fresh->planes[plane]);
  }
  l->height = fresh->height;
  l->width = fresh->width;
  l->framed = 1;
  l->frame_h = fresh->frame_h;
  l->frame_v = fresh->frame_v;
  // Fresh's size and frame have to be copied before this release.
  release_cruiser(fresh);
  l->bounds = rect;
  // The origin lies a frame's width outside the bounds: left 100 with frame_h 4 gives 96.
  l->origin_h = static_cast<int16_t>(rect.left - l->frame_h);
  l->origin_v = static_cast<int16_t>(rect.top - l->frame_v);
}
