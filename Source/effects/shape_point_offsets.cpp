/*
 * Shifts a shape's points and then brings its bounds up to date from the moved points; an item
 * that is not a shape, or null, is left alone.
 */
#include "effects/shape_point_offsets.h"

#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

void offset_shape_points(cruiser* item, int32_t dh, int32_t dv) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  offset_shape(s, LongPoint{dh, dv});
  update_object_bounds(s);
}
