#include "effects/paths/path_outlines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "app/values/long_rects.h"
#include "selection/frisket.h"
#include "windows/BrslEditArea.h"
#include "shapes/curve_flattening.h"

namespace {

// A quarter of a pixel, in pixels.
constexpr double kFlatness = 0.25;
constexpr double kFixedScale = 65536.0;

CurvePoint flat(int32_t x, int32_t y) { return CurvePoint{x / kFixedScale, y / kFixedScale}; }

int32_t to_fixed(double v) { return static_cast<int32_t>(std::lround(v * kFixedScale)); }

// The points of every segment but each segment's last, then the first point again.
bool flatten_one(Frisket& path) {
  const size_t n = std::min<size_t>(static_cast<size_t>(path.control_point_count), path.control_points.size());
  if (n == 0) return true;
  std::vector<CurvePoint> out;
  try {
    const FrisketControlPoint& first = path.control_points[0];
    out.push_back(flat(first.x, first.y));
    for (size_t i = 0; i < n; ++i) {
      const FrisketControlPoint& a = path.control_points[i];
      const FrisketControlPoint& b = path.control_points[(i + 1) % n];
      flatten_cubic(flat(a.x, a.y), flat(a.c1x, a.c1y), flat(a.c2x, a.c2y), flat(b.x, b.y), kFlatness, out);
    }
    std::vector<FrisketPoint> points;
    points.reserve(out.size());
    for (const CurvePoint& p : out) points.push_back(FrisketPoint{to_fixed(p.x), to_fixed(p.y)});
    // flatten_cubic ends each segment on its end anchor, so the last point is the first again.
    points.back() = points.front();
    path.points = std::move(points);
  } catch (const std::bad_alloc&) {
    return false;
  }
  path.last_point = static_cast<int16_t>(path.points.size() - 1);
  path.flags &= ~(kFrisketCurve | kFrisketAutoOutline);
  return true;
}

}  // namespace

int flatten_path_outlines(Frisket* path) {
  if (!path) return 0;
  const bool held = path->flags & kFrisketRewritingControls;
  path->flags |= kFrisketRewritingControls;
  int result = 1;
  if (!path->group) {
    if (path->control_point_count <= 0 || path->control_points.empty()) {
      if (!held) path->flags &= ~kFrisketRewritingControls;
      return 1;
    }
    if (!flatten_one(*path)) result = 0;
  }
  if (result && !list_head_empty(path->members))
    for (ListNode* n = path->members.next; n != &path->members; n = n->next)
      if (!flatten_path_outlines(Frisket::from_link(n))) result = 0;
  if (!held) path->flags &= ~kFrisketRewritingControls;
  return result;
}

void compute_path_curve_bounds(const Frisket& path, LongRect& out) {
  long_rect_reset(out);
  const size_t n = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(path.control_point_count, 0)),
                                    path.control_points.size());
  const bool closed = path.flags & kFrisketBezierClosed;
  for (size_t i = 0; i < n; ++i) {
    const FrisketControlPoint& a = path.control_points[i];
    long_rect_add_point(LongPoint{a.x, a.y}, out);
    if (i + 1 == n && !closed) break;
    const FrisketControlPoint& b = path.control_points[(i + 1) % n];
    long_rect_add_point(LongPoint{a.c1x, a.c1y}, out);
    long_rect_add_point(LongPoint{a.c2x, a.c2y}, out);
    long_rect_add_point(LongPoint{b.x, b.y}, out);
  }
}

bool path_curve_window_rect(const BrslEditArea& area, const Frisket& path, ShortRect& out) {
  if (path.control_point_count <= 0 || path.control_points.empty()) return true;
  LongRect box;
  compute_path_curve_bounds(path, box);
  if (box.right < box.left || box.bottom < box.top) return true;
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  for (const FixedPoint corner : {FixedPoint{box.left, box.top}, FixedPoint{box.right, box.top},
                                  FixedPoint{box.left, box.bottom}, FixedPoint{box.right, box.bottom}}) {
    ShortPoint at{};
    area.DocFixedToWindowPoint(corner, at);
    top = std::min<int32_t>(top, at.v), left = std::min<int32_t>(left, at.h);
    bottom = std::max<int32_t>(bottom, at.v), right = std::max<int32_t>(right, at.h);
  }
  constexpr int32_t kMargin = 4;
  auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  out = ShortRect{clamp16(top - kMargin), clamp16(left - kMargin), clamp16(bottom + kMargin), clamp16(right + kMargin)};
  return false;
}

void simplify_frisket_outline(Frisket* path, bool coarse) {
  if (!path || path->group || path->last_point < 3 || path->points.size() < 4) return;
  const double tolerance = (coarse ? 0x4000 : 0x1000) / kFixedScale;
  std::vector<FrisketPoint> pts(path->points.begin(), path->points.begin() + path->last_point);  // without the closing copy
  bool removed = true;
  while (removed && pts.size() > 3) {
    removed = false;
    for (size_t i = 0; i < pts.size() && pts.size() > 3;) {
      const FrisketPoint& a = pts[(i + pts.size() - 1) % pts.size()];
      const FrisketPoint& p = pts[i];
      const FrisketPoint& b = pts[(i + 1) % pts.size()];
      const double dx = (b.h - a.h) / kFixedScale, dy = (b.v - a.v) / kFixedScale;
      const double px = (p.h - a.h) / kFixedScale, py = (p.v - a.v) / kFixedScale;
      const double len = std::hypot(dx, dy);
      // Off the line or beyond its ends (a spike folds back): the point stays.
      const double along = len > 0 ? (px * dx + py * dy) / len : 0;
      const double off = len > 0 ? std::fabs(px * dy - py * dx) / len : std::hypot(px, py);
      if (off <= tolerance && along >= 0 && along <= len) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      } else {
        ++i;
      }
    }
  }
  pts.push_back(pts.front());
  path->points = std::move(pts);
  path->last_point = static_cast<int16_t>(path->points.size() - 1);
}
