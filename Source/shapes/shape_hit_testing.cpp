/*
 * Measures how far a point lies from a shape's outline and decides whether that counts as a hit.
 * shape_hit_test walks the contour's segments, segment_distance flattens one at a time into a
 * shared buffer and takes the smallest distance to its pieces, and the zoom is applied to the
 * final minimum. Coordinates come and go as 16.16, with doubles in pixels in between.
 */
#include "shapes/shape_hit_testing.h"

#include <algorithm>
#include <cmath>

#include "app/files/preferences.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/segment_flattening.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

int32_t rounded(double v) { return static_cast<int32_t>(std::trunc(v * 65536.0 + 0.5)); }

double distance_of(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  return std::sqrt(dx * dx + dy * dy);
}

// The point of the edge nearest to p, rounded to 16.16 (coordinates in pixels).
void nearest_on_edge(double x0, double y0, double x1, double y1, double px, double py, int32_t out[2]) {
  const double a = y1 - y0, b = x0 - x1, c = -(a * x0 + b * y0);
  // The foot of the perpendicular on a*x + b*y + c = 0: for the edge (0,0)-(4,4) and p (0,2) it
  // gives y 1, then x 1. Clamping y also brings x back to an end, except on a level edge, where x
  // is clamped itself. An edge of no length would divide by zero.
  double y = -((b * px - a * py) * a + b * c) / (a * a + b * b);
  y = std::clamp(y, std::min(y0, y1), std::max(y0, y1));
  const double x = a == 0 ? std::clamp(px, std::min(x0, x1), std::max(x0, x1)) : (-b * y - c) / a;
  out[0] = rounded(x);
  out[1] = rounded(y);
}

}  // namespace

ShapePreferences& shape_preferences() {
  // The pick distance and its flag as the stored shape preferences hold them, once they are read
  // (a stored distance is never below one pixel).
  static ShapePreferences preferences;
  const ShapePreferenceRecord& stored = shape_preference_record();
  // Copied again on each call, so once a positive distance is stored, a change made through the
  // returned reference lasts only until the next call.
  if (stored.pick_tolerance > 0) {
    preferences.reach = stored.pick_tolerance;
    preferences.flags = stored.pick_force;
  }
  return preferences;
}

ShapePath shape_path(const shape& s) {
  return ShapePath{s.point_count, (s.flags & SHAPE_OPEN) != 0, shape_points(s)};
}

int32_t point_distance(FixedPoint a, FixedPoint b) {
  return rounded(distance_of(a.x / 65536.0, a.y / 65536.0, b.x / 65536.0, b.y / 65536.0));
}

int32_t segment_distance(const ShapeControlPoint& from, const ShapeControlPoint& to, FixedPoint point,
                         int32_t minimum_edge) {
  flatten_reset();
  flatten_segment(from.anchor, from.out_control, from.in_control_next, to.anchor, 0x10000);
  const int32_t* v = flattened_pairs();
  const int16_t n = flatten_out.count;
  if (!v || n <= 0) return 0x7FFFFFFF;
  const double px = point.x / 65536.0, py = point.y / 65536.0;
  int32_t best = 0x7FFFFFFF;
  // One round more than there are edges: with 3 points, j = 3 measures the last point by itself,
  // which matters when the final edge was too short.
  for (int16_t j = 1; j <= n; ++j) {
    const int32_t* start = v + 2 * (j - 1);
    int32_t candidate[2] = {start[0], start[1]};
    if (j < n) {
      const int32_t* end = v + 2 * j;
      const double x0 = start[0] / 65536.0, y0 = start[1] / 65536.0, x1 = end[0] / 65536.0, y1 = end[1] / 65536.0;
      if (rounded(distance_of(x0, y0, x1, y1)) > minimum_edge) nearest_on_edge(x0, y0, x1, y1, px, py, candidate);
    }
    best = std::min(best, point_distance(FixedPoint{candidate[0], candidate[1]}, point));
  }
  return best;
}

bool shape_hit_test(const shape& s, FixedPoint point, int32_t tolerance, uint8_t force) {
  const BrslEditArea* area = current_edit_area();
  if (!area) return false;
  int32_t d = 0x7FFFFFFF;
  const ShapeControlPoint* p = shape_points(s);
  if (p && (force || !(s.flags & kItemHidden))) {
    const bool open = s.flags & SHAPE_OPEN;
    for (int16_t i = 0; i < s.point_count; ++i) {
      int16_t next = static_cast<int16_t>(i + 1);
      if (next == s.point_count) {
        if (open) break;
        next = 0;
      }
      d = std::min(d, segment_distance(p[i], p[next], point, tolerance));
    }
  }
  // From document to window pixels: 3 pixels away at zoom 2 is 6, a hit for a tolerance of 8 but
  // not of 6.
  return tbx_fixed_mul(d, area->Zoom()) < tolerance;
}

