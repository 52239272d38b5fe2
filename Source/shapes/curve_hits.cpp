/*
 * A search descends through the groups, passes over shapes that cannot match, and walks each
 * remaining outline with callbacks that compare the flattened points with one target. The target,
 * the previous point and the parameter found live in a single static state that every walk resets,
 * so a result has to be read before the next walk starts. The split function is independent of
 * that state: it turns a segment index and parameter, such as a search returns, into a new control
 * point.
 */
#include "shapes/curve_hits.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_walker.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr int32_t kLongStep = 0x1FFFF;  // a flattened step longer than 2 document pixels
constexpr int32_t kNearScreenPixels = 5;

// The target of one walk, the flattened point before the current one and the contour walked.
struct CurveHitState {
  LongPoint target{};
  bool has_previous = false;
  FlatPoint previous{};
  shape* contour = nullptr;
  int32_t hit_t = 0;
};

CurveHitState& hit_state() {
  static CurveHitState s;
  return s;
}

void start_walk(const LongPoint& at) {
  CurveHitState& h = hit_state();
  h.target = at;
  h.has_previous = false;
  h.contour = nullptr;
  h.hit_t = 0;
}

bool inside_grown_bounds(const shape& s, const LongPoint& at) {
  const ShapeBounds b = shape_exact_bounds(s);
  // The searches apply this cheap test before walking an outline; curve_hit_test goes straight to
  // the walk.
  return at.h >= b.left - kOne && at.h <= b.right + kOne && at.v >= b.top - kOne && at.v <= b.bottom + kOne;
}

bool hittable(const cruiser* item) { return !(item->flags & (kItemHidden | kItemLocked)); }

bool walk_for_hit(shape* s, const LongPoint& at, int32_t tolerance, bool filled) {
  // The reset must come before the walk, or the first step would be measured from the last point
  // of an earlier outline.
  start_walk(at);
  ShapeWalker w;
  init_shape_walker(w, kWalkStopOnHit | kWalkFlatten | kWalkDocumentCoords);
  w.flatness = tolerance;
  w.on_enter = note_hit_contour;
  w.first_point = segment_near_point;
  w.flat_point = segment_near_point;
  return (filled ? walk_shape_filled(s, w) : walk_shape(s, w)) != 0;
}

}  // namespace

// Called for the first point of a contour and for each flattened point after it; a nonzero result
// stops the walk. A step longer than the limit is tested as a line, since its end points may both
// be far from a target that lies on it. Other points, and the first one, which has no step yet,
// are tested by their own distance.
int16_t segment_near_point(const FlatPoint& c, ShapeControlPoint*) {
  CurveHitState& h = hit_state();
  const LongPoint& at = h.target;
  bool hit = false;
  if (h.has_previous && (std::abs(c.x - h.previous.x) > kLongStep || std::abs(c.y - h.previous.y) > kLongStep)) {
    const FlatPoint& r = h.previous;
    // This box test spares most steps the square root below. The length there cannot be 0, because
    // only steps longer than the limit on some axis get this far.
    const bool outside = (at.h < std::min(r.x, c.x) - kOne) || (at.h > std::max(r.x, c.x) + kOne) ||
                         (at.v < std::min(r.y, c.y) - kOne) || (at.v > std::max(r.y, c.y) + kOne);
    if (!outside) {
      const double rx = (r.x - c.x) / 65536.0, ry = (r.y - c.y) / 65536.0;
      const double length = std::hypot(rx, ry);
      const double ux = rx / length, uy = ry / length;
      const double px = (at.h - c.x) / 65536.0, py = (at.v - c.y) / 65536.0;
      // The unit vector runs from c back to r. along is the target's distance from c, back its
      // distance from r, and cross its distance from the line, all in document pixels. With r at
      // 0, c at 10 and the target at 2.5, along is 7.5 and back is 2.5, so a step from parameter 0
      // to 0x8000 gives 0x2000.
      const double along = ux * px + uy * py;
      const double back = ux * ((r.x - at.h) / 65536.0) + uy * ((r.y - at.v) / 65536.0);
      const double cross = ux * py - uy * px;
      if (along >= 0 && back >= 0 && cross >= -1.0 && cross <= 1.0) {
        // The previous point ends the segment before (its parameter not below this one's) when this
        // step is the first of its segment: the step then starts at parameter 0.
        const int32_t t_before = r.t < c.t ? r.t : 0;
        h.hit_t = t_before + static_cast<int32_t>((c.t - t_before) * (back / length));
        hit = true;
      }
    }
  } else if (BrslEditArea* area = current_edit_area()) {
    // The reach is a square around the target, not a circle, and is scaled by the zoom to stay
    // constant on screen. Without a current edit area there is no scale, and these points never
    // hit.
    const int64_t near = static_cast<int64_t>(kNearScreenPixels) * area->InverseZoom();
    hit = std::llabs(static_cast<int64_t>(c.x) - at.h) < near && std::llabs(static_cast<int64_t>(c.y) - at.v) < near;
    if (hit) h.hit_t = c.t;
  }
  h.previous = c;
  h.has_previous = true;
  return hit ? 1 : 0;
}

void note_hit_contour(shape* s) {
  CurveHitState& h = hit_state();
  h.contour = s;
  // Each contour's first point starts a new line.
  h.has_previous = false;
}

bool curve_hit_test(shape* s, const LongPoint& at, int32_t tolerance) { return s && walk_for_hit(s, at, tolerance, true); }

namespace {

bool search_group(cruiser* group, const LongPoint& at, int32_t precision, bool filled, CurveSegmentHit* out) {
  auto* g = dynamic_cast<cruiser_group*>(group);
  if (!g) return false;
  // The list is a ring through the group's own node, so arriving back at that node ends it.
  for (ListNode* n = g->children.next; n && n != &g->children; n = n->next) {
    cruiser* item = cruiser::from_link(n);
    if (item->kind == kind_group) {
      if (search_group(item, at, precision, filled, out)) return true;
      continue;
    }
    auto* s = item->kind == kind_shape ? dynamic_cast<shape*>(item) : nullptr;
    if (!s || !hittable(s) || !inside_grown_bounds(*s, at)) continue;
    if (!walk_for_hit(s, at, precision, filled)) continue;
    const WalkHit& w = walk_hit();
    // The parameter comes from this unit's state, while index and contour come from the walker's
    // record; the contour noted on entry stands in when the walker names none. out is written only
    // on a hit.
    if (out) *out = CurveSegmentHit{s, w.index, hit_state().hit_t, w.hit_shape ? w.hit_shape : hit_state().contour};
    return true;
  }
  return false;
}

}  // namespace

bool find_curve_segment_at_point(cruiser* group, const LongPoint& at, int32_t precision, CurveSegmentHit* out) {
  return search_group(group, at, precision, false, out);
}

bool find_curve_hit_in_group(cruiser* group, const LongPoint& at, int32_t tolerance, CurveSegmentHit* hit) {
  return search_group(group, at, tolerance, true, hit);
}

bool find_curve_hit_in_group(cruiser* group, const LongPoint& at, int32_t tolerance) {
  return search_group(group, at, tolerance, true, nullptr);
}

void split_shape_segment(shape* s, int16_t index, int32_t t) {
  if (!s || !s->points || index < 0 || index >= s->point_count) return;
  const bool changing = (s->flags & SHAPE_CHANGING) != 0;
  // The mark is off while the handle is resized and on while the points are rewritten. Each way
  // out after this restores what the caller had, so a split can run inside a larger change.
  s->flags &= ~SHAPE_CHANGING;
  const int16_t n = s->point_count;
  const auto record = static_cast<int32_t>(sizeof(ShapeControlPoint));
  // Room for the old points, the new one and the copy of point 0 kept after the last. The size is
  // read back because that is how a failed resize shows, and the points are fetched only
  // afterwards.
  tbx_set_handle_size(s->points, (n + 2) * record);
  if (tbx_get_handle_size(s->points) < (n + 2) * record) {
    if (changing) s->flags |= SHAPE_CHANGING;
    return;
  }
  s->flags |= SHAPE_CHANGING;
  ShapeControlPoint* p = shape_points(*s);
  // N starts as a duplicate of P. The old closing copy is overwritten rather than moved, and it is
  // written afresh at the end.
  std::memmove(&p[index + 1], &p[index], static_cast<size_t>(n - index) * sizeof(ShapeControlPoint));
  ShapeControlPoint& P = p[index];
  ShapeControlPoint& N = p[index + 1];
  // The last segment ends at point 0. With 4 points and index 3, p[index + 2] would be slot 5, the
  // closing copy that is not filled yet.
  const ShapeControlPoint& E = index == n - 1 ? p[0] : p[index + 2];
  // Decided before the loop, which overwrites the handles compared here.
  const bool straight = P.out_control[0] == P.anchor[0] && P.out_control[1] == P.anchor[1] &&
                        P.in_control_next[0] == E.anchor[0] && P.in_control_next[1] == E.anchor[1];
  for (int k = 0; k < 2; ++k) {
    if (straight) {
      N.anchor[k] = P.anchor[k] + tbx_fixed_mul(E.anchor[k] - P.anchor[k], t);
      // From 0 to 8.0 at t = 0x4000 the new anchor is 2.0, this handle 1.0 and the next one 5.0.
      // The handles stay on the line but off the new anchor, so a later split of either half takes
      // the cubic branch.
      P.in_control_next[k] = (P.anchor[k] + N.anchor[k]) / 2;
      N.out_control[k] = (N.anchor[k] + E.anchor[k]) / 2;
      N.in_control_next[k] = E.anchor[k];
      continue;
    }
    // The old values are copied first because P's handles are replaced below. a, b and c are the
    // power form p0 + ct + bt2 + at3, from which the controls of both halves follow. For 0, 0, 8,
    // 8 at one half, c is 0, b is 24 and a is -16, giving halves 0, 0, 2, 4 and 4, 6, 8, 8.
    const int32_t p0 = P.anchor[k], p1 = P.out_control[k], p2 = P.in_control_next[k], p3 = E.anchor[k];
    const int32_t a = p3 - 3 * p2 + 3 * p1 - p0, b = 3 * (p2 - 2 * p1 + p0), c = 3 * (p1 - p0);
    const int32_t t2 = tbx_fixed_mul(t, t), t3 = tbx_fixed_mul(t2, t);
    const int32_t u = kOne - t, u2 = tbx_fixed_mul(u, u);
    const int32_t ct = tbx_fixed_mul(c, t), bt2 = tbx_fixed_mul(b, t2);
    P.out_control[k] = p0 + ct / 3;
    P.in_control_next[k] = p0 + (bt2 + 2 * ct) / 3;
    N.anchor[k] = p0 + ct + bt2 + tbx_fixed_mul(a, t3);
    const int32_t side = tbx_fixed_mul(c + 2 * tbx_fixed_mul(b, t) + 3 * tbx_fixed_mul(a, t2), u);
    const int32_t rest = tbx_fixed_mul(b + 3 * tbx_fixed_mul(a, t), u2);
    N.out_control[k] = N.anchor[k] + side / 3;
    N.in_control_next[k] = N.anchor[k] + (rest + 2 * side) / 3;
  }
  // Replaces the flags duplicated from P, so the new point inherits neither its selection nor its
  // corner mark.
  N.point_flags = kSegmentLeaves;
  s->point_count = static_cast<int16_t>(n + 1);
  // Must follow the edits, since splitting segment 0 changes p[0] itself.
  p[s->point_count] = p[0];
  if (!changing) s->flags &= ~SHAPE_CHANGING;
}
