#include "shapes/shape_hit_testing.h"

#include <cmath>

#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

namespace {

FlatPoint flat(const int32_t p[2]) { return FlatPoint{static_cast<double>(p[0]), static_cast<double>(p[1])}; }

double distance_to_piece(FlatPoint p, FlatPoint a, FlatPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

ShapePreferences& shape_preferences() {
  static ShapePreferences preferences;
  return preferences;
}

ShapePath shape_path(const shape& s) {
  return ShapePath{s.point_count, (s.flags & kShapeOpen) != 0, shape_points(s)};
}

bool shape_hit_test(const shape& s, FixedPoint point, int32_t reach, uint8_t) {
  const FlatPoint p{static_cast<double>(point.x), static_cast<double>(point.y)};
  bool hit = false;
  walk_shape_contours(s, 65536.0, [&](const std::vector<FlatPoint>& points, bool closed) {
    if (hit || points.empty()) return;
    const size_t n = points.size();
    if (n == 1) {
      hit = std::hypot(p.x - points[0].x, p.y - points[0].y) <= reach;
      return;
    }
    for (size_t i = 0; i + 1 < n && !hit; ++i) hit = distance_to_piece(p, points[i], points[i + 1]) <= reach;
    if (!hit && closed) hit = distance_to_piece(p, points[n - 1], points[0]) <= reach;
  });
  return hit;
}

std::vector<FlatPoint>& flattened_segment_points() {
  static std::vector<FlatPoint> points;
  return points;
}

void flatten_segment(const int32_t start[2], const int32_t control1[2], const int32_t control2[2],
                     const int32_t end[2], int32_t parameter) {
  std::vector<FlatPoint>& points = flattened_segment_points();
  points.clear();
  points.push_back(flat(start));
  flatten_cubic(flat(start), flat(control1), flat(control2), flat(end), static_cast<double>(parameter), points);
}
