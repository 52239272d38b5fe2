// How one glyph's outline reaches the document: through its text object's mapping (the glyph
// matrix, then the baseline curve, about the glyph's reference point), then moved by a fixed
// offset (a shadow's, or none).
#pragma once

#include "text/geometry/float_geometry.h"

class CObjectPlacement;
struct OutlineRecord;

struct GlyphOffsetMapper {
  void MapPoint(FloatPoint in, FloatPoint* out) const;
  void MapSegment(const OutlineRecord& in, OutlineRecord* out) const;
  // An empty rectangle stays empty.
  void MapRectBounds(const FloatRect& in, FloatRect* out) const;

  const CObjectPlacement* placement = nullptr;
  FloatPoint offset;
  FloatPoint reference;
};

// The text's drawing passes hand the same mapping around as their glyph map context.
using GlyphMapContext = GlyphOffsetMapper;
