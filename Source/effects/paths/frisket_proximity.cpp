/*
 * Searches a list of friskets for the outline that passes nearest to a point.
 * find_nearest_frisket_outline hands the items one by one to find_nearest_outline_point, which
 * loads a single static search state and passes the edges to test_outline_segment. A nearer hit
 * lowers the radius in both the state and the caller's variable, so later edges and items have to
 * beat it. The edge test relies on the state being loaded first, and two searches cannot be
 * interleaved.
 */
#include "effects/paths/frisket_proximity.h"

#include <cmath>

namespace {

// The running search, shared by the calls of one pick.
struct NearestOutlineSearch {
  LongPoint point{};
  int32_t radius = 0;
  LongRect box{};  // left, top, right, bottom
  double best = 0;  // pixels
  Frisket* container = nullptr;
  Frisket* frisket = nullptr;
  int32_t* radius_out = nullptr;
  NearestOutlineHit* hit = nullptr;
};
NearestOutlineSearch& search_state() {
  static NearestOutlineSearch state;
  return state;
}

void set_box(NearestOutlineSearch& s) {
  s.box = LongRect{s.point.h - s.radius, s.point.v - s.radius, s.point.h + s.radius, s.point.v + s.radius};
}

// The closing point repeats the first, so last_point is also the number of edges. It counts as 0
// when that point is not stored, which keeps index i + 1 valid in the edge loop.
int32_t point_count(const Frisket& f) {
  return f.last_point >= 0 && static_cast<size_t>(f.last_point) < f.points.size() ? f.last_point : 0;
}

}  // namespace

void test_outline_segment(const FrisketPoint& a, const FrisketPoint& b, int16_t index) {
  NearestOutlineSearch& s = search_state();
  const LongRect& box = s.box;
  if ((a.h < box.left && b.h < box.left) || (a.h > box.right && b.h > box.right) || (a.v < box.top && b.v < box.top) ||
      (a.v > box.bottom && b.v > box.bottom))
    return;
  constexpr double kUnit = 1.0 / 65536;
  const double dh = (double(b.h) - a.h) * kUnit, dv = (double(b.v) - a.v) * kUnit;
  const double wh = (double(s.point.h) - a.h) * kUnit, wv = (double(s.point.v) - a.v) * kUnit;
  const double along = dh * wh + dv * wv;
  double distance = 0;
  int16_t at = index;
  int32_t t = 0;
  // A zero-length edge gives 0 here and counts as its first vertex, so the division by length
  // below is never reached with 0.
  if (along <= 0) {
    distance = std::hypot(wh, wv);
  } else {
    const double vh = (double(s.point.h) - b.h) * kUnit, vv = (double(s.point.v) - b.v) * kUnit;
    if (dh * vh + dv * vv >= 0) {
      distance = std::hypot(vh, vv);
      // The last edge ends on the copy of the first point, so its far vertex is reported as 0.
      at = static_cast<int16_t>(index + 1 == point_count(*s.frisket) ? 0 : index + 1);
    } else {
      const double length = std::hypot(dh, dv);
      // For a = (0, 0), b = (4, 0) and a point at (1, 2) in pixels, along is 4, the distance 8 / 4
      // = 2 and t is 4 / 16 of 65536, or 16384.
      distance = std::fabs(dh * wv - dv * wh) / length;
      t = static_cast<int32_t>(along / (length * length) * 65536 + 0.5);
    }
  }
  if (!(distance < s.best)) return;
  s.best = distance;
  s.radius = static_cast<int32_t>(distance * 65536 + 0.5);
  *s.radius_out = s.radius;
  set_box(s);
  s.hit->index = at;
  s.hit->t = t;
  s.hit->container = s.container;
  s.hit->frisket = s.frisket;
}

void find_nearest_outline_point(const LongPoint& point, int32_t* radius, Frisket* container, Frisket* f,
                                NearestOutlineHit* hit) {
  if (!f || !radius || !hit) return;
  if (f->is_group && f->is_open) {
    for (ListNode* n = f->children.next; n && n != &f->children; n = n->next)
      find_nearest_outline_point(point, radius, Frisket::from_link(n), Frisket::from_link(n), hit);
    return;
  }
  NearestOutlineSearch& s = search_state();
  s.point = point;
  s.frisket = f;
  s.container = container;
  s.radius_out = radius;
  s.hit = hit;
  s.radius = *radius;
  set_box(s);
  s.best = *radius / 65536.0;
  if (!f->is_group) {
    // A curve outline is searched along its flattened polygon, which follows its curves.
    const int32_t count = point_count(*f);
    if (count == 0) return;  // its holes are not searched either
    const bool newly_selected = select_frisket(f);
    for (int32_t i = 0; i < count; ++i)
      test_outline_segment(f->points[static_cast<size_t>(i)], f->points[static_cast<size_t>(i + 1)],
                           static_cast<int16_t>(i));
    deselect_frisket(f, newly_selected);
  }
  // Holes, and the members of a closed group, go on with the same container and the lowered
  // radius; only the frisket named by a hit changes.
  for (ListNode* n = f->children.next; n && n != &f->children; n = n->next)
    find_nearest_outline_point(point, radius, container, Frisket::from_link(n), hit);
}

Frisket* find_nearest_frisket_outline(ListHead& list, const LongPoint& point, int32_t tolerance) {
  if (list_head_empty(list)) return nullptr;
  // An outline at the tolerance itself still counts.
  int32_t radius = tolerance + 1;
  NearestOutlineHit hit;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketHidden) continue;
    find_nearest_outline_point(point, &radius, f, f, &hit);
  }
  return hit.container;
}
