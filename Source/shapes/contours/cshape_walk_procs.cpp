/*
 * Supplies the measuring callbacks for bounds, mitre tips and signed area. Each measurement keeps
 * a small record that its begin callback prepares and its later callbacks update, so the begin
 * call must come first. Bounds are written straight into the contour, while the area accumulates
 * in the record. Mitre tips are added to bounds that must already have been computed.
 */
#include "shapes/contours/cshape_walk_procs.h"

#include <algorithm>
#include <cmath>

#include "shapes/contours/CShape.h"
#include "shapes/raster/affine.h"

namespace {

constexpr double kUnit = 1.0 / 65536.0;

int32_t to_fixed(double v) { return static_cast<int32_t>(std::nearbyint(v * 65536.0)); }

}  // namespace

void contour_bounds_add(IntRect& b, FixedPoint p) {
  b.left = std::min(b.left, p.x);
  b.right = std::max(b.right, p.x);
  b.top = std::min(b.top, p.y);
  b.bottom = std::max(b.bottom, p.y);
}

// The record holds one contour at a time. Walk visits a contour's points before its nested
// contours, so moving the record on loses nothing.
void cshape_bounds_begin(void* record, CShape* contour) {
  static_cast<BoundsRecord*>(record)->contour = contour;
  contour->bounds = kCShapeEmptyBounds;
}

int16_t cshape_bounds_point(void* record, FixedPoint p, ContourPoint*) {
  contour_bounds_add(static_cast<BoundsRecord*>(record)->contour->bounds, p);
  return 0;
}

// Walk calls this after the child's own walk, when the child's bounds already include its
// descendants.
void cshape_bounds_member(void*, CShape* child, CShape* parent) { int_rect_union(parent->bounds, child->bounds); }

void cshape_miter_begin(void* record, CShape* contour, ContourPoint*) {
  auto* r = static_cast<MiterBoundsRecord*>(record);
  r->previous = contour->points && contour->count > 0 ? &contour->points[contour->count - 1] : nullptr;
}

int16_t cshape_miter_corner(void* record, ContourPoint* point, const FixedPoint* incoming, const FixedPoint* anchor,
                            const FixedPoint* outgoing) {
  auto* r = static_cast<MiterBoundsRecord*>(record);
  ContourPoint* previous = r->previous;
  // Advanced before any early return, so the next call sees the right neighbour even when this
  // corner is skipped.
  r->previous = point;
  if (!incoming || !previous) return 0;
  const FixedPoint a = *anchor;
  FixedPoint din, dout;
  if (point->kind_flags & kContourCorner) {
    // A handle lying on its anchor gives no direction, so the segment's other control is used; on
    // a straight segment that is the neighbouring anchor.
    const FixedPoint from = *incoming == a ? previous->first_control : *incoming;
    const FixedPoint to = *outgoing == a ? point->second_control : *outgoing;
    din = FixedPoint{a.x - from.x, a.y - from.y};
    dout = FixedPoint{to.x - a.x, to.y - a.y};
  } else if (*incoming == a && *outgoing == a) {
    // Both handles retracted: the segments meet at an angle even without the corner mark.
    din = FixedPoint{a.x - previous->first_control.x, a.y - previous->first_control.y};
    dout = FixedPoint{point->second_control.x - a.x, point->second_control.y - a.y};
  } else {
    return 0;
  }
  const double ix = din.x * kUnit, iy = din.y * kUnit, ox = dout.x * kUnit, oy = dout.y * kUnit;
  const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
  const double cross = ix * oy - iy * ox;
  // Parallel or zero-length directions form no mitre. Past this test both lengths are non-zero, so
  // the divisions by cross and li are defined.
  if (cross == 0) return 0;
  // t is minus the tangent of half the turning angle, and m is the mitre length over the stroke
  // width. Going right then down, (1,0) then (0,1), gives t = -1 and m = 1.414, which the
  // constructor's limit of 1.0 rejects.
  const double t = (ix * ox + iy * oy - li * lo) / cross;
  const int32_t m = to_fixed(std::sqrt(1 + t * t));
  CShape* c = r->contour;
  if (m > c->miter_limit) return 0;
  const double s = c->stroke_width * kUnit * 0.5 / li;
  const FixedPoint v{to_fixed(s * (ix * t - iy)), to_fixed(s * (ix + iy * t))};
  FixedPoint tip;
  // The sign of t tells the turn, and the tip must fall on its outer side. For that
  // right-then-down corner and a width of 2, v is (-1,1) and the tip is a - v, one pixel right and
  // one up.
  if (t > 0)
    fixed_point_add(tip, a, v);
  else
    fixed_point_subtract(tip, a, v);
  contour_bounds_add(c->bounds, tip);
  return 0;
}

int16_t cshape_area_begin(void* record, FixedPoint p, ContourPoint*) {
  static_cast<SignedAreaRecord*>(record)->previous = p;
  return 0;
}

int16_t cshape_area_edge(void* record, FixedPoint p, ContourPoint*) {
  auto* r = static_cast<SignedAreaRecord*>(record);
  // Width times the sum of both heights is twice a trapezoid: an edge 3 wide with heights 1 and 3
  // adds 3 × 4 = 12 for an area of 6. Converting to double before subtracting avoids 32-bit
  // overflow.
  r->sum += ((static_cast<double>(p.x) - r->previous.x) * kUnit) *
            ((static_cast<double>(p.y) - r->reference_y) + (static_cast<double>(r->previous.y) - r->reference_y)) * kUnit;
  r->previous = p;
  return 0;
}

// A cubic stays within the hull of its four points, so this rectangle holds the curve without
// flattening, though it may be larger than the curve needs.
void segment_control_bounds(FixedPoint p0, FixedPoint p1, FixedPoint p2, FixedPoint p3, IntRect& result) {
  result = kCShapeEmptyBounds;
  for (const FixedPoint& p : {p0, p1, p2, p3}) contour_bounds_add(result, p);
}

void segment_control_bounds(const ContourPoint& point, const ContourPoint& next, IntRect& result) {
  segment_control_bounds(point.anchor, point.first_control, point.second_control, next.anchor, result);
}
