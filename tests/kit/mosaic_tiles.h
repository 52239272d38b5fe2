// Mosaic tiles for tests: an axis-aligned rectangle outline (and the same as its grout outline)
// in the given colour, from the shared pool like the program's own tiles.
#pragma once

#include <cstdint>

#include "document/tree/MosaicTile.h"
#include "effects/mosaic_pool.h"
#include "effects/tile_outlines/tile_outline.h"
#include "QZLongRect.h"

namespace testkit {

inline TileOutline* rectangle_outline(const LongRect& r) {
  TileOutline* o = new_tile_outline(4);
  if (!o) return nullptr;
  o->points[0] = LongPoint{r.left, r.top};
  o->points[1] = LongPoint{r.right, r.top};
  o->points[2] = LongPoint{r.right, r.bottom};
  o->points[3] = LongPoint{r.left, r.bottom};
  o->points[4] = o->points[0];
  compute_outline_bounds(o);
  return o;
}

inline MosaicTile* rectangle_tile(const LongRect& r, uint32_t colour) {
  MosaicTile* t = new_mosaic_tile();
  if (!t) return nullptr;
  t->outline = rectangle_outline(r);
  t->grout_outline = rectangle_outline(r);
  t->colour = colour;
  return t;
}

}  // namespace testkit
