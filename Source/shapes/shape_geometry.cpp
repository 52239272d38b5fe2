#include "shapes/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"

namespace {

FlatPoint at(const int32_t p[2]) { return FlatPoint{static_cast<double>(p[0]), static_cast<double>(p[1])}; }

bool straight(const ShapeControlPoint& from, const ShapeControlPoint& to) {
  return from.out_control[0] == from.anchor[0] && from.out_control[1] == from.anchor[1] &&
         from.in_control_next[0] == to.anchor[0] && from.in_control_next[1] == to.anchor[1];
}

void walk_own_contour(const shape& s, double tolerance,
                      const std::function<void(const std::vector<FlatPoint>&, bool)>& contour) {
  const ShapeControlPoint* p = shape_points(s);
  if (!p) return;
  const bool closed = !(s.flags & kShapeOpen);
  const int32_t n = s.point_count;
  const int32_t segments = closed ? n : n - 1;
  std::vector<FlatPoint> points{at(p[0].anchor)};
  for (int32_t i = 0; i < segments; ++i) {
    const ShapeControlPoint& from = p[i];
    const ShapeControlPoint& to = p[i + 1];  // record n repeats record 0
    if (straight(from, to))
      points.push_back(at(to.anchor));
    else
      flatten_cubic(at(from.anchor), at(from.out_control), at(from.in_control_next), at(to.anchor), tolerance,
                    points);
  }
  contour(points, closed);
}

struct Box {
  double left = std::numeric_limits<double>::max(), top = std::numeric_limits<double>::max();
  double right = std::numeric_limits<double>::lowest(), bottom = std::numeric_limits<double>::lowest();
  void add(FlatPoint p) {
    left = std::min(left, p.x), top = std::min(top, p.y), right = std::max(right, p.x), bottom = std::max(bottom, p.y);
  }
  bool empty() const { return right < left || bottom < top; }
};

Box outline_box(const shape& s) {
  Box b;
  walk_shape_contours(s, 65536.0, [&b](const std::vector<FlatPoint>& pts, bool) {
    for (const FlatPoint& p : pts) b.add(p);
  });
  return b;
}

// The mitre tip of a corner whose join is a mitre, when the mitre limit lets it be drawn.
void add_mitre_tips(shape& s, Box& b) {
  const double half = s.stroke_width / 65536.0 * 0.5;
  const double limit = shape_miter_limit(s) / 65536.0;
  walk_shape_contours(s, 65536.0, [&](const std::vector<FlatPoint>& pts, bool closed) {
    const size_t n = pts.size();
    if (n < 3) return;
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      const FlatPoint a = pts[(i + n - 1) % n], p = pts[i], c = pts[(i + 1) % n];
      double ix = p.x - a.x, iy = p.y - a.y, ox = c.x - p.x, oy = c.y - p.y;
      const double li = std::hypot(ix, iy), lo = std::hypot(ox, oy);
      if (li == 0 || lo == 0) continue;
      ix /= li, iy /= li, ox /= lo, oy /= lo;
      const double cos_turn = -(ix * ox + iy * oy);
      const double sin_half = std::sqrt(std::max(0.0, (1.0 - cos_turn) / 2.0));
      if (sin_half <= 1e-9) continue;
      const double ratio = 1.0 / sin_half;
      if (ratio > limit) continue;
      double bx = ox - ix, by = oy - iy;  // points outside the corner
      const double lb = std::hypot(bx, by);
      if (lb == 0) continue;
      const double reach = half * ratio * 65536.0;
      b.add(FlatPoint{p.x - bx / lb * reach, p.y - by / lb * reach});
    }
  });
}

void bound_shape(shape& s, bool outermost) {
  for (ListNode* n = s.members.next; n && n != &s.members; n = n->next)
    if (auto* sub = dynamic_cast<shape*>(cruiser::from_link(n))) bound_shape(*sub, false);
  Box b = outline_box(s);
  if (b.empty()) return;
  const ShapeControlPoint* p = shape_points(s);
  if (s.point_count == 1 && p) {
    b = Box{};
    b.add(at(p[0].anchor));
    b.add(at(p[0].out_control));
  }
  if (outermost && (s.flags & kShapeStroke)) {
    double grow = static_cast<int32_t>(s.stroke_width) / 2;
    if ((s.flags & kShapeOpen) && shape_cap(s) == kProjectingCap) grow += static_cast<int32_t>(grow) / 2;
    b.left -= grow, b.top -= grow, b.right += grow, b.bottom += grow;
    if (shape_join(s) == kMitreJoin) add_mitre_tips(s, b);
  }
  const ShapeBounds exact{static_cast<int32_t>(std::floor(b.left)), static_cast<int32_t>(std::floor(b.top)),
                          static_cast<int32_t>(std::ceil(b.right)), static_cast<int32_t>(std::ceil(b.bottom))};
  set_shape_exact_bounds(s, exact);
  if (!outermost) return;
  s.bounds = ShortRect{static_cast<int16_t>(exact.top >> 16), static_cast<int16_t>(exact.left >> 16),
                       static_cast<int16_t>((exact.bottom + 0xFFFF) >> 16),
                       static_cast<int16_t>((exact.right + 0xFFFF) >> 16)};
  s.origin_h = s.bounds.left;
  s.origin_v = s.bounds.top;
}

}  // namespace

void walk_shape_contours(const shape& s, double tolerance,
                         const std::function<void(const std::vector<FlatPoint>&, bool closed)>& contour) {
  walk_own_contour(s, tolerance, contour);
  for (const ListNode* n = s.members.next; n && n != &s.members; n = n->next)
    if (const auto* sub = dynamic_cast<const shape*>(cruiser::from_link(n))) walk_shape_contours(*sub, tolerance, contour);
}

void update_object_bounds(cruiser* item) {
  if (!item) return;
  if (item->kind == kind_group) {
    if (auto* g = dynamic_cast<cruiser_group*>(item))
      for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) update_object_bounds(cruiser::from_link(n));
    return;
  }
  if (auto* s = dynamic_cast<shape*>(item)) bound_shape(*s, true);
}

bool shape_window_bounds(const canvas& c, cruiser* item, ShortRect& out) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return true;
  const Box b = outline_box(*s);
  const ShapeBounds e = shape_exact_bounds(*s);
  if (b.empty() || e.right <= e.left || e.bottom <= e.top) return true;
  const int32_t xs[2] = {e.left, e.right}, ys[2] = {e.top, e.bottom};
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (int32_t x : xs)
    for (int32_t y : ys) {
      const FixedPoint w = c.doc_fixed_to_window_fixed(FixedPoint{x, y});
      left = std::min(left, w.x), right = std::max(right, w.x), top = std::min(top, w.y), bottom = std::max(bottom, w.y);
    }
  out = ShortRect{static_cast<int16_t>((top >> 16) - 4), static_cast<int16_t>((left >> 16) - 4),
                  static_cast<int16_t>(((bottom + 0xFFFF) >> 16) + 4), static_cast<int16_t>(((right + 0xFFFF) >> 16) + 4)};
  return false;
}

int32_t shape_paint_value(const shape* item, int16_t index) {
  if (!item) return 0;
  switch (index) {
    case 0: return static_cast<int32_t>(item->fill_colour);
    case 1: return static_cast<int32_t>(item->stroke_colour);
    case 2: return static_cast<int32_t>(item->stroke_width);
    case 3: return static_cast<int32_t>(item->paint_value);
    default: return 0;
  }
}
