/*
 * Turns a shape's stroke into one frisket. build_stroke_outline gives the rings; ring_frisket
 * writes each as control records and flattens them into points, and stroke_outline_frisket hangs
 * the later rings under the first. If a ring cannot be turned into a frisket, the result is null
 * rather than part of the stroke.
 */
#include "selection/friskets/stroke_outline_frisket.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "document/tree/shape.h"
#include "effects/paths/path_outlines.h"
#include "selection/frisket.h"
#include "shapes/shape_friskets.h"
#include "shapes/stroke_outline.h"

namespace {

// Outline points closer than this (document pixels) to the true stroke edge.
constexpr double kOutlineTolerance = 0.25;

int32_t fixed(double v) { return static_cast<int32_t>(std::lround(v * 65536.0)); }

// One ring as a closed outline of straight segments: each control record's handles lie on its
// anchor and on the next anchor.
Frisket* ring_frisket(const OutlineRing& ring, const shape& s, int16_t level) {
  if (ring.size() < 3) return nullptr;
  Frisket* f = new_shape_frisket(s, level);
  if (!f) return nullptr;
  // The rewriting flag stands only while the records are filled, and is cleared before they are
  // flattened.
  f->flags = kShapeFrisketFlags | kFrisketWinding | kFrisketRewritingControls;
  const size_t n = ring.size();
  try {
    // One record more than the count: record n repeats record 0 by the wrap of i % n.
    f->control_points.resize(n + 1);
  } catch (const std::bad_alloc&) {
    delete f;
    return nullptr;
  }
  for (size_t i = 0; i <= n; ++i) {
    const CurvePoint& a = ring[i % n];
    const CurvePoint& b = ring[(i + 1) % n];
    f->control_points[i] = FrisketControlPoint{0, fixed(a.x), fixed(a.y), fixed(a.x), fixed(a.y), fixed(b.x), fixed(b.y)};
  }
  f->control_point_count = static_cast<int16_t>(std::min<size_t>(n, INT16_MAX));
  f->flags &= ~kFrisketRewritingControls;
  if (!flatten_path_outlines(f)) {
    free_frisket(f);
    return nullptr;
  }
  return f;
}

}  // namespace

Frisket* stroke_outline_frisket(shape* s) {
  if (!s) return nullptr;
  const std::vector<OutlineRing> rings = build_stroke_outline(*s, kOutlineTolerance);
  Frisket* outline = nullptr;
  for (const OutlineRing& ring : rings) {
    // The record count is 16-bit, so a ring too long for it is skipped.
    if (ring.size() >= INT16_MAX) continue;
    Frisket* f = ring_frisket(ring, *s, outline ? 2 : 1);
    if (!f) {
      if (outline) free_frisket(outline);
      return nullptr;
    }
    if (!outline)
      outline = f;
    else
      list_append(outline->children, f->link);
  }
  if (outline) compute_frisket_bounds(outline);
  return outline;
}
