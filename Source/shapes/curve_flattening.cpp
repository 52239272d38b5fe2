/*
 * A cubic is halved recursively until each piece is flat enough, and the end points of the pieces
 * are appended in curve order. The start point is left to the caller.
 */
#include "shapes/curve_flattening.h"

#include <cmath>

namespace {

constexpr int kDeepest = 16;

// How far the control points lie from the chord.
double flatness(CurvePoint p0, CurvePoint p1, CurvePoint p2, CurvePoint p3) {
  // Both differences vanish when the control points sit at one and two thirds of the chord.
  const double ux = 3.0 * p1.x - 2.0 * p0.x - p3.x, uy = 3.0 * p1.y - 2.0 * p0.y - p3.y;
  const double vx = 3.0 * p2.x - 2.0 * p3.x - p0.x, vy = 3.0 * p2.y - 2.0 * p3.y - p0.y;
  return std::sqrt(std::max(ux * ux, vx * vx) + std::max(uy * uy, vy * vy)) / 4.0;
}

CurvePoint mid(CurvePoint a, CurvePoint b) { return CurvePoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void subdivide(CurvePoint p0, CurvePoint p1, CurvePoint p2, CurvePoint p3, double tolerance, int depth,
               std::vector<CurvePoint>& out) {
  // Only the end point is stored, so the left half supplies the shared midpoint once. The depth
  // limit caps a curve at 65536 pieces even when the tolerance is never met.
  if (depth >= kDeepest || flatness(p0, p1, p2, p3) <= tolerance) {
    out.push_back(p3);
    return;
  }
  const CurvePoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const CurvePoint d = mid(a, b), e = mid(b, c), m = mid(d, e);
  subdivide(p0, a, d, m, tolerance, depth + 1, out);
  subdivide(m, e, c, p3, tolerance, depth + 1, out);
}

}  // namespace

void flatten_cubic(CurvePoint p0, CurvePoint p1, CurvePoint p2, CurvePoint p3, double tolerance,
                   std::vector<CurvePoint>& out) {
  subdivide(p0, p1, p2, p3, tolerance > 0 ? tolerance : 0.25, 0, out);
}
