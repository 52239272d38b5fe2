/*
 * Turns the bezier control records of a frisket into straight edges, one curve segment at a time,
 * and rebuilds the polygon from them, tests a point against them or passes them to a callback.
 * These three uses share flatten_curve, which refills a single buffer on each call, so a segment's
 * points must be used or copied before the next one is flattened. While curves are read,
 * CurveDataInUse keeps a flag set on the frisket. The bounds functions need no flattening and read
 * the control records directly, and the thinning at the end works on the finished polygon alone.
 */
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
#include "shapes/segment_flattening.h"
#include "tbx_fixed.h"

namespace {

// A quarter of a pixel, 16.16.
constexpr int32_t kFlatTolerance = 0x4000;
constexpr double kFixedScale = 65536.0;

// The smaller of the stored count and the vector's size, with a negative count taken as 0, so that
// indexes below it are valid in control_points.
size_t curve_count(const Frisket& path) {
  return std::min<size_t>(static_cast<size_t>(std::max<int16_t>(path.control_point_count, 0)),
                          path.control_points.size());
}

// Flattens segment i (anchor i to anchor i + 1, the last back to anchor 0) into the shared
// buffer; its points, both ends included, and their count.
const int32_t* flatten_curve(const Frisket& path, size_t i, size_t n, int16_t& count) {
  // Both controls of a segment sit in the record of its starting anchor; the next record gives
  // only its anchor. With 3 records, segment 2 runs from record 2 to record 0.
  const FrisketControlPoint& a = path.control_points[i];
  const FrisketControlPoint& b = path.control_points[(i + 1) % n];
  const int32_t p0[2] = {a.x, a.y}, c1[2] = {a.c1x, a.c1y}, c2[2] = {a.c2x, a.c2y}, p3[2] = {b.x, b.y};
  // Without the reset the count would not be that of this segment alone. The returned pointer
  // leads into the shared buffer and holds these points only until the next call.
  flatten_reset();
  flatten_segment(p0, c1, c2, p3, kFlatTolerance);
  count = flatten_out.count;
  return flattened_pairs();
}

// Holds the rewriting flag while it lives and gives it back as it found it.
class CurveDataInUse {
 public:
  // held_ notes whether the flag was already set, so a nested holder on the same frisket, as when
  // an edge callback flattens it again, does not clear the flag under the outer one.
  explicit CurveDataInUse(Frisket& path) : path_(path), held_(path.flags & kFrisketRewritingControls) {
    path_.flags |= kFrisketRewritingControls;
  }
  ~CurveDataInUse() {
    if (!held_) path_.flags &= ~kFrisketRewritingControls;
  }
  CurveDataInUse(const CurveDataInUse&) = delete;
  CurveDataInUse& operator=(const CurveDataInUse&) = delete;

 private:
  Frisket& path_;
  bool held_;
};

// Counted once, then written: the points of every segment but each one's last, then the first
// point again. 0 without buffers, and 0 with the old polygon kept when it cannot grow.
int flatten_one(Frisket& path) {
  const size_t n = curve_count(path);
  if (n == 0) return 1;
  if (!alloc_flatten_buffers()) return 0;
  CurveDataInUse in_use(path);
  size_t total = 0;
  int16_t count = 0;
  // A segment's last point is the first of the next, so each adds its count less one. Segments of
  // 5, 2 and 3 points add 4 + 1 + 2 = 7, and the closing point makes 8.
  for (size_t i = 0; i < n; ++i) {
    flatten_curve(path, i, n, count);
    total += static_cast<size_t>(std::max<int16_t>(count, 1) - 1);
  }
  // last_point is a 16-bit index, so a longer polygon is refused before anything is changed.
  if (total + 1 > static_cast<size_t>(INT16_MAX)) return 0;
  // The new polygon is built apart from the old one. The reserve is the only step that allocates,
  // so a failure there leaves path.points untouched.
  std::vector<FrisketPoint> points;
  try {
    points.reserve(total + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (size_t i = 0; i < n; ++i) {
    const int32_t* flat = flatten_curve(path, i, n, count);
    for (int16_t k = 0; k + 1 < count; ++k) points.push_back(FrisketPoint{flat[2 * k], flat[2 * k + 1]});
  }
  // When no segment gave more than one point, the polygon is the first anchor alone and last_point
  // becomes 0.
  points.push_back(points.empty() ? FrisketPoint{path.control_points[0].x, path.control_points[0].y} : points.front());
  path.points = std::move(points);
  path.last_point = static_cast<int16_t>(path.points.size() - 1);
  path.flags &= ~(kFrisketCurved | kFrisketAutoOutline);
  return 1;
}

// Whether the ray from the point towards growing h crosses the edge (a, b).
bool ray_crosses(const LongPoint& pt, const int32_t* a, const int32_t* b) {
  // A horizontal edge never counts. Of the others, the end with the larger v counts and the end
  // with the smaller v does not, so where edges spanning v 0 to 10 and 10 to 20 meet, a ray at v
  // 10 crosses only the first.
  if (a[1] == b[1]) return false;
  const int32_t* first = a[1] > b[1] ? a : b;  // the larger v
  const int32_t* second = a[1] > b[1] ? b : a;
  const int32_t low_v = second[1];
  if (first[0] < pt.h && second[0] < pt.h) return false;
  if (pt.v < low_v || pt.v > first[1]) return false;
  if (first[0] > pt.h && second[0] > pt.h) return pt.v != low_v;
  // The sign of m - o tells on which side of the edge the point lies. For the edge (10,10) to
  // (0,0) and the point (2,5), m is 80 and o is 50: the edge passes at h 5, beyond the point, and
  // counts. For (8,5) it is 20 - 50, no crossing. A point on the edge gives 0 and does not count
  // either.
  const int32_t m = tbx_fixed_mul(pt.h - first[0], second[1] - first[1]);
  const int32_t o = tbx_fixed_mul(pt.v - first[1], second[0] - first[0]);
  return m - o >= 1 && pt.v != low_v;
}

}  // namespace

// A member that fails makes the result 0 but its siblings are still rebuilt; when the path's own
// polygon fails, its members are not tried.
int flatten_path_outlines(Frisket* path) {
  if (!path) return 0;
  int result = 1;
  if (!path->is_group) {
    if (curve_count(*path) == 0) return 1;
    result = flatten_one(*path);
  }
  if (result && !list_head_empty(path->children))
    for (ListNode* n = path->children.next; n != &path->children; n = n->next)
      if (!flatten_path_outlines(Frisket::from_link(n))) result = 0;
  return result;
}

bool path_curve_contains_point(Frisket* path, const LongPoint& point) {
  if (!path) return false;
  if (path->is_group) {
    if (list_head_empty(path->children)) return false;
    for (ListNode* n = path->children.next; n != &path->children; n = n->next)
      if (path_curve_contains_point(Frisket::from_link(n), point)) return true;
    return false;
  }
  const size_t n = curve_count(*path);
  if (n == 0 || !(path->flags & kFrisketBezierClosed) || !alloc_flatten_buffers()) return false;
  int crossings = 0;
  {
    // The flag is held only while this path's own curves are read. The crossings are fully counted
    // before the members are visited, since their tests refill the same buffer.
    CurveDataInUse in_use(*path);
    int16_t count = 0;
    for (size_t i = 0; i < n; ++i) {
      const int32_t* flat = flatten_curve(*path, i, n, count);
      for (int16_t k = 0; k + 1 < count; ++k)
        if (ray_crosses(point, flat + 2 * k, flat + 2 * (k + 1))) ++crossings;
    }
  }
  if (!(crossings & 1)) return false;
  // Members are holes, tested by this same function. A point on an island inside a hole is not
  // contained by the hole, because the island takes it out, so the outer path still contains it.
  if (!list_head_empty(path->children))
    for (ListNode* m = path->children.next; m != &path->children; m = m->next)
      if (path_curve_contains_point(Frisket::from_link(m), point)) return false;
  return true;
}

// Covers the path's own curves only, not its members. The last segment back to the first anchor is
// passed on for an open path too.
int for_each_path_curve_edge(int, Frisket* path, const PathCurveEdgeCallback& callback) {
  if (!path || !callback) return 0;
  const size_t n = curve_count(*path);
  if (n == 0 || !alloc_flatten_buffers()) return 0;
  CurveDataInUse in_use(*path);
  int16_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t* flat = flatten_curve(*path, i, n, count);
    // The callback may flatten in turn: the segment's points are copied out first.
    std::vector<LongPoint> points;
    points.reserve(static_cast<size_t>(std::max<int16_t>(count, 0)));
    for (int16_t k = 0; k < count; ++k) points.push_back(LongPoint{flat[2 * k], flat[2 * k + 1]});
    // The index starts again at 0 with each curve segment, and the two pointers are valid only
    // during the call.
    for (size_t k = 0; k + 1 < points.size(); ++k) callback(&points[k], &points[k + 1], static_cast<int16_t>(k));
  }
  return 1;
}

// A bezier curve stays within the hull of its anchors and controls, so this box holds the whole
// curve but can be larger than it.
void compute_path_curve_bounds(const Frisket& path, LongRect& out) {
  long_rect_reset(out);
  const size_t n = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(path.control_point_count, 0)),
                                    path.control_points.size());
  const bool closed = path.flags & kFrisketBezierClosed;
  for (size_t i = 0; i < n; ++i) {
    const FrisketControlPoint& a = path.control_points[i];
    long_rect_add_point(LongPoint{a.x, a.y}, out);
    // The last anchor is already in the box; its controls belong to the closing segment, which an
    // open path does not have.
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
  // All four corners are mapped and their extremes taken, so the result is an upright box even if
  // the mapping turns or mirrors the document. The limits start inverted so that the first corner
  // sets them.
  int32_t top = INT32_MAX, left = INT32_MAX, bottom = INT32_MIN, right = INT32_MIN;
  for (const FixedPoint corner : {FixedPoint{box.left, box.top}, FixedPoint{box.right, box.top},
                                  FixedPoint{box.left, box.bottom}, FixedPoint{box.right, box.bottom}}) {
    ShortPoint at{};
    area.DocFixedToWindowPoint(corner, at);
    top = std::min<int32_t>(top, at.v), left = std::min<int32_t>(left, at.h);
    bottom = std::max<int32_t>(bottom, at.v), right = std::max<int32_t>(right, at.h);
  }
  constexpr int32_t kMargin = 4;
  // The margin is added in 32 bits and the result clamped, so a bottom of 32766 becomes 32767 and
  // does not wrap to a negative value.
  auto clamp16 = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
  out = ShortRect{clamp16(top - kMargin), clamp16(left - kMargin), clamp16(bottom + kMargin), clamp16(right + kMargin)};
  return false;
}

void simplify_frisket_outline(Frisket* path, bool coarse) {
  if (!path || path->is_group || path->last_point < 3 || path->points.size() < 4) return;
  const double tolerance = (coarse ? 0x4000 : 0x1000) / kFixedScale;
  std::vector<FrisketPoint> pts(path->points.begin(), path->points.begin() + path->last_point);  // without the closing copy
  bool removed = true;
  // Removing a point gives its neighbours a new line to be measured against, so passes repeat
  // until one removes nothing. Distances are taken to the neighbours still present, not to the
  // outline as it came in.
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
      // With a = (0,0) and b = (4,0), the point (2,0.2) is 0.2 off the line: it goes when coarse
      // and stays otherwise. The point (5,0) is on the line but beyond b, so it stays. When both
      // neighbours coincide, the distance to them is used.
      const double off = len > 0 ? std::fabs(px * dy - py * dx) / len : std::hypot(px, py);
      if (off <= tolerance && along >= 0 && along <= len) {
        // The index stays, as the next point has moved into this place and is now tested against
        // the same previous neighbour.
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      } else {
        ++i;
      }
    }
  }
  // The closing copy is made anew, because the former first point may itself have been removed.
  pts.push_back(pts.front());
  path->points = std::move(pts);
  path->last_point = static_cast<int16_t>(path->points.size() - 1);
}
