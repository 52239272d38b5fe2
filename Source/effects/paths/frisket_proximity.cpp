#include "effects/paths/frisket_proximity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "selection/frisket.h"

namespace {

double segment_distance(const FrisketPoint& a, const FrisketPoint& b, const LongPoint& p) {
  const double ax = a.h, ay = a.v, dx = double(b.h) - ax, dy = double(b.v) - ay;
  const double px = double(p.h) - ax, py = double(p.v) - ay;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

// The distance from the point to the frisket's own outline, its holes' and, for a group, its
// members' at any depth.
double outline_distance(const Frisket& f, const LongPoint& p) {
  double best = std::numeric_limits<double>::infinity();
  if (!f.group) {
    const int32_t last = std::min<int32_t>(f.last_point, static_cast<int32_t>(f.points.size()) - 1);
    if (last == 0) best = segment_distance(f.points[0], f.points[0], p);
    for (int32_t i = 1; i <= last; ++i)
      best = std::min(best, segment_distance(f.points[static_cast<size_t>(i - 1)], f.points[static_cast<size_t>(i)], p));
  }
  for (const ListNode* n = f.members.next; n && n != &f.members; n = n->next)
    best = std::min(best, outline_distance(*Frisket::from_link(n), p));
  return best;
}

void search(ListHead& list, const LongPoint& p, double tolerance, Frisket*& found, double& nearest) {
  if (list_head_empty(list)) return;
  for (ListNode* n = list.next; n != &list; n = n->next) {
    Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketHidden) continue;
    if (f->group && f->is_open) {
      search(f->members, p, tolerance, found, nearest);
      continue;
    }
    const double d = outline_distance(*f, p);
    if (d <= tolerance && d < nearest) {
      found = f;
      nearest = d;
    }
  }
}

}  // namespace

Frisket* find_nearest_frisket_outline(ListHead& list, const LongPoint& point, int32_t tolerance) {
  Frisket* found = nullptr;
  double nearest = std::numeric_limits<double>::infinity();
  search(list, point, tolerance, found, nearest);
  return found;
}
