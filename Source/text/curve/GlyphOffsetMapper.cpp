/*
 * Forwards points, segments and bounds to the placement, which must be set, and shifts the result
 * afterwards, so the curve never bends the offset.
 */
#include "text/curve/GlyphOffsetMapper.h"

#include "text/outlines/outline_tree.h"
#include "text/placement/CObjectPlacement.h"

void GlyphOffsetMapper::MapPoint(FloatPoint in, FloatPoint* out) const {
  placement->MapPoint(in, out, reference);
  out->x += offset.x;
  out->y += offset.y;
}

void GlyphOffsetMapper::MapSegment(const OutlineRecord& in, OutlineRecord* out) const {
  placement->MapSegment(in, out, reference);
  // All three points move alike, so the segment keeps its shape.
  for (FloatPoint* p : {&out->anchor, &out->control1, &out->control2}) {
    p->x += offset.x;
    p->y += offset.y;
  }
}

void GlyphOffsetMapper::MapRectBounds(const FloatRect& in, FloatRect* out) const {
  placement->MapRectBounds(in, out, reference);
  out->Offset(offset.x, offset.y);
}
