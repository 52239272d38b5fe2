/*
 * Turns the polygon outlines of paths into closed runs of cubic segments. fit_path_curves walks a
 * path and its children; each outline is thinned, copied into point records, searched for corners
 * and cut into runs, which become straight segments or fitted cubics. The two segment functions
 * find the records through a shared context, so it must be set while they run, and callers put
 * back what it held. A record's length starts as the edge length and is later replaced by a
 * measure of straightness, which fixes the order of the passes. Lack of memory is left in a flag
 * that curve_fit_out_of_memory hands out.
 */
#include "effects/paths/curve_fitting.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <numbers>

#include "Tiles/tile_manager.h"
#include "document/layers/dynamic_layers.h"
#include "effects/paths/path_outlines.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "tbx_fixed.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr double kFixedScale = 65536.0;
// Points closer than a sixteenth of a pixel in both directions are one point.
constexpr int32_t kSamePoint = 4096;
// Used for the request to the tile manager; the vector sizes itself by its record type.
constexpr size_t kBytesPerPoint = 72;
// A fitted run may stray this far (in pixels) from the outline before it is split.
constexpr double kMostError = 1.5;
constexpr double kNoCandidate = 1000000.0;
// The cosines of the angles that make corners: 45, 10 and 70 degrees.
constexpr double kCornerCos = 0.7071;
constexpr double kStraightCos = 0.98481;
constexpr double kSharpCos = 0.342;
constexpr uint32_t kFittedSegmentFlags = 0x10000;

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
// For unit vectors this is the sine of the angle from a to b, and its sign tells the side of the
// turn.
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double norm(Vec a) { return std::hypot(a.x, a.y); }
// A vector of no length stays as it is.
Vec unit(Vec a) {
  const double l = norm(a);
  return l > 0 ? Vec{a.x / l, a.y / l} : a;
}

Vec at(const CurveFitPoint& p) { return {p.x, p.y}; }
Vec incoming(const CurveFitPoint& p) { return {p.in_x, p.in_y}; }
Vec outgoing(const CurveFitPoint& p) { return {p.out_x, p.out_y}; }

int32_t to_fixed(double v) { return static_cast<int32_t>(v * kFixedScale + 0.5); }

// The outline being fitted: its records and the index of the last (the copy of the first).
struct FittingContext {
  // Borrowed from segment_and_fit_outline and valid just while that function runs.
  std::vector<CurveFitPoint>* points = nullptr;
  int32_t n = 0;
  canvas* picture = nullptr;  // redrawn where its paths change
  bool out_of_memory = false;
};
FittingContext& context() {
  static FittingContext c;
  return c;
}

void append_segment(Frisket* path, Vec anchor, Vec first, Vec second) {
  try {
    // Cuts the list to the counted segments before adding, and the count rises after the push has
    // succeeded, so it does not include a lost segment. A segment stores its start and two handles
    // but not its end, which is the next one's start; segments must therefore be added in outline
    // order.
    path->control_points.resize(static_cast<size_t>(std::max<int16_t>(path->control_point_count, 0)));
    path->control_points.push_back(FrisketControlPoint{static_cast<int32_t>(kFittedSegmentFlags), to_fixed(anchor.x),
                                                       to_fixed(anchor.y), to_fixed(first.x), to_fixed(first.y),
                                                       to_fixed(second.x), to_fixed(second.y)});
    ++path->control_point_count;
  } catch (const std::bad_alloc&) {
    // The one segment is lost; the others stand.
  }
}

// Strong corners by distance: an edge longer than a third of the half perimeter starts at one,
// and so does a point where the outline jumps off its line on one side only.
void mark_strong_corners(std::vector<CurveFitPoint>& r, int32_t n, double threshold, bool smooth) {
  // The second remainder brings negative indices into range: with n = 5, -1 becomes 4.
  auto wrap = [n](int32_t i) { return ((i % n) + n) % n; };
  auto p = [&](int32_t i) { return at(r[static_cast<size_t>(wrap(i))]); };
  auto len = [&](int32_t i) { return r[static_cast<size_t>(wrap(i))].length; };
  for (int32_t i = 0; i < n; ++i) {
    CurveFitPoint& q = r[static_cast<size_t>(i)];
    if (len(i) > threshold) {
      q.strong_corner = 1;
      continue;
    }
    const Vec edge = p(i + 1) - p(i);
    // The cross product divided by an edge's length is a distance in pixels: d is that of the
    // previous point from this edge's line, g that of this point from the next edge's line. A zero
    // length skips the division.
    double d = std::fabs(cross(edge, p(i) - p(i - 1)));
    if (len(i) > 0) d /= len(i);
    double g = std::fabs(cross(edge, p(i + 2) - p(i + 1)));
    if (len(i + 1) > 0) g /= len(i + 1);
    // With d = 3 and g = 0.3 the point is strong in the plain case, as they differ by 2.7, but not
    // when smooth, where both must reach 2.
    const bool strong = smooth ? d >= 2 && g >= 2 : d >= 0.1 && g >= 0.1 && std::fabs(d - g) >= 2.5;
    if (strong) q.strong_corner = 1;
  }
}

}  // namespace

bool& curve_fit_out_of_memory() { return context().out_of_memory; }

void simplify_path_polygon(Frisket* path) {
  std::vector<FrisketPoint>& pts = path->points;
  if (path->last_point < 0 || pts.empty()) return;
  int32_t last = std::min<int32_t>(path->last_point, static_cast<int32_t>(pts.size()) - 1);
  auto remove = [&](int32_t i) {
    pts.erase(pts.begin() + i);
    --last;
  };
  for (int32_t i = 0; i < last;) {
    // The earlier of two close points goes and the index stays, so the survivor is compared with
    // its own next neighbour. The last point is never the one removed.
    if (std::abs(pts[static_cast<size_t>(i + 1)].h - pts[static_cast<size_t>(i)].h) <= kSamePoint &&
        std::abs(pts[static_cast<size_t>(i + 1)].v - pts[static_cast<size_t>(i)].v) <= kSamePoint)
      remove(i);
    else
      ++i;
  }
  // A middle point in line with its neighbours (to the precision of the fixed-point products).
  for (int32_t i = 1; i < last && last + 1 > 2;) {
    const FrisketPoint& a = pts[static_cast<size_t>(i - 1)];
    const FrisketPoint& b = pts[static_cast<size_t>(i)];
    const FrisketPoint& c = pts[static_cast<size_t>(i + 1)];
    // Equal products mean equal slopes: (0,0), (1,2), (2,4) gives 2 on both sides and loses its
    // middle point. The first and last points are outside the loop's range.
    if (tbx_fixed_mul(b.h - a.h, c.v - b.v) == tbx_fixed_mul(c.h - b.h, b.v - a.v))
      remove(i);
    else
      ++i;
  }
  path->last_point = static_cast<int16_t>(last);
}

void append_line_segment(Frisket* path, int32_t index) {
  const FittingContext& ctx = context();
  const std::vector<CurveFitPoint>& r = *ctx.points;
  // The edge from the last outline point leads back to record 0.
  const int32_t next = index == ctx.n - 1 ? 0 : index + 1;
  const Vec a = at(r[static_cast<size_t>(index)]);
  const Vec b = at(r[static_cast<size_t>(next)]);
  // Handles placed on the two ends make the cubic a straight line.
  append_segment(path, a, a, b);
}

// A last of 0 stands for the end of the outline and reads the closing copy at n. A run that turns
// too far, strays too far or has overlong handles is halved by index and both halves are fitted in
// turn.
void fit_cubic_segment(Frisket* path, int32_t first, int32_t last) {
  const FittingContext& ctx = context();
  const std::vector<CurveFitPoint>& r = *ctx.points;
  const int32_t a = first, e = last == 0 ? ctx.n : last;
  auto split = [&] {
    // A run from 4 to 9 becomes 4 to 6 and 6 to 9. The second half receives last itself, so a 0
    // keeps its meaning. Splitting ends at two neighbouring points, which have no interior to turn
    // or stray and get handles of a third of the chord.
    const int32_t m = (a + e) / 2;
    fit_cubic_segment(path, a, m);
    fit_cubic_segment(path, m, last);
  };
  const Vec p0 = at(r[static_cast<size_t>(a)]), t0 = outgoing(r[static_cast<size_t>(a)]);
  const Vec p3 = at(r[static_cast<size_t>(e)]), t3 = incoming(r[static_cast<size_t>(e)]);
  double turning = 0;
  // turn holds averaged sines, close to the angles in radians when the turns are small, so the
  // limit is about a quarter turn.
  for (int32_t k = a + 1; k < e; ++k) turning += std::fabs(r[static_cast<size_t>(k)].turn);
  if (turning > std::numbers::pi / 2) return split();

  // The handle lengths that carry the curve's middle through one of the interior points, the
  // point whose curve strays least.
  double best = kNoCandidate, best_perpendicular = 0, alpha1 = 0, alpha2 = 0;
  bool kept = false;
  for (int32_t k = a + 1; k < e; ++k) {
    const Vec q = at(r[static_cast<size_t>(k)]), t = outgoing(r[static_cast<size_t>(k)]);
    // Each length is four thirds of the way along the end tangent to the tangent line at q, which
    // puts the curve's middle on that line. With ends (0,0) and (10,0), tangents (0,1) and (0,-1),
    // and q = (5,3) running along x, both lengths are 4 and the middle is exactly (5,3).
    double a1 = 4.0 / 3.0 * cross(p0 - q, t), a2 = 4.0 / 3.0 * cross(p3 - q, t);
    if (const double d = cross(t, t0); d != 0) a1 /= d;
    if (const double d = cross(t3, t); d != 0) a2 /= d;
    // A negative length would point the handle backwards along its tangent.
    if (a1 < 0 || a2 < 0) continue;
    // The cubic's point at parameter 1/2; v below is its direction there.
    const Vec middle = 0.5 * (p0 + p3) + 0.375 * (a1 * t0 - a2 * t3);
    const Vec v = unit(p3 - p0 - 0.5 * (a1 * t0 + a2 * t3));
    const Vec off = q - middle;
    const double perpendicular = std::fabs(cross(off, v));
    // The best candidate is chosen by the offset across and along the curve together, but the
    // later split looks at the part across, since a shift along the curve does not leave the
    // outline.
    const double error = perpendicular + std::fabs(dot(off, v));
    if (error < best) {
      best = error, best_perpendicular = perpendicular, alpha1 = a1, alpha2 = a2;
      kept = true;
    }
  }
  const double length = norm(p3 - p0);
  if (!kept) {
    // Reached when there are no interior points or none gave usable lengths.
    alpha1 = alpha2 = length / 3;
  } else if (best_perpendicular > kMostError) {
    return split();
  }
  // Handles longer than the chord make a loop.
  if (length != 0) {
    const Vec d = (1 / length) * (p3 - p0);
    // The handles are measured by their projection on the chord. A chord of no length has no
    // direction, so the test is skipped for it.
    if (alpha1 * dot(t0, d) > length || alpha2 * dot(t3, d) > length) return split();
  }
  append_segment(path, p0, p0 + alpha1 * t0, p3 - alpha2 * t3);
}

// Expects n + 1 records with positions, edge lengths and strong corners filled in; the last one is
// overwritten with the closing copy. Directions come first, then corners, then smoothed tangents,
// and the runs are cut from those.
void segment_and_fit_outline(Frisket* path, std::vector<CurveFitPoint>& r, int32_t n) {
  auto w = [n](int32_t i) { return static_cast<size_t>(((i % n) + n) % n); };
  for (int32_t i = 0; i < n; ++i) {
    const Vec u = unit(at(r[w(i)]) - at(r[w(i - 1)]));
    r[w(i)].in_x = u.x, r[w(i)].in_y = u.y;
    r[w(i - 1)].out_x = u.x, r[w(i - 1)].out_y = u.y;
  }
  // The cosine of the turn at a point: 1 is straight on, 0 a right angle, and anything at or below
  // 0 becomes a corner at once.
  auto c = [&](int32_t i) { return dot(incoming(r[w(i)]), outgoing(r[w(i)])); };
  for (int32_t i = 0; i < n; ++i)
    if (c(i) <= 0) r[w(i)].corner = 1;
  for (int32_t i = 0; i < n; ++i) {
    CurveFitPoint& q = r[w(i)];
    CurveFitPoint& next = r[w(i + 1)];
    // A turn above 45 degrees counts when its neighbours are nearly straight or corners
    // themselves. A 60 degree turn between two of 5 degrees is a corner; between two of 30 degrees
    // it belongs to a tight curve.
    if (c(i) > 0 && c(i) < kCornerCos && (c(i + 1) > kStraightCos || next.corner) &&
        (c(i - 1) > kStraightCos || r[w(i - 1)].corner))
      q.corner = 1;
    // Both ends of a strong edge become corners unless the outline turns by less than about 10
    // degrees there.
    if (q.strong_corner) {
      if (!q.corner && c(i) < kStraightCos) q.corner = 1;
      if (!next.corner && c(i + 1) < kStraightCos) next.corner = 1;
    }
  }
  // A short edge between two sharp turns is a notch: drawn straight, with corners at both ends.
  for (int32_t i = 0; i < n; ++i) {
    CurveFitPoint& q = r[w(i)];
    const double here = q.length;
    // For example a 2 pixel edge next to one of 6 pixels, with a turn of 80 degrees at each end.
    if ((3 * here <= r[w(i - 1)].length || 3 * here <= r[w(i + 1)].length) && c(i) > 0 && c(i) < kSharpCos &&
        c(i + 1) > 0 && c(i + 1) < kSharpCos) {
      q.strong_corner = 1, q.corner = 1;
      r[w(i + 1)].corner = 1;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    CurveFitPoint& q = r[w(i)];
    // Corners keep separate directions on their two sides; other points get one shared tangent, so
    // neighbouring cubics join smoothly. All corners must be marked before this.
    if (q.corner) continue;
    const Vec t = unit(0.5 * (incoming(q) + outgoing(q)));
    q.in_x = q.out_x = t.x, q.in_y = q.out_y = t.y;
  }
  for (int32_t i = 0; i < n; ++i) {
    CurveFitPoint& q = r[w(i)];
    const Vec out = outgoing(q), in_next = incoming(r[w(i + 1)]);
    q.turn = cross(out, in_next);
    const double d = dot(out, in_next);
    // The high power separates small bends: a cosine for 5 degrees gives about 0.89, one for 45
    // degrees about 0.00002. Tests on edge length must come before this loop.
    q.length = d >= 0 ? std::pow(d, 32) : 0;  // from here on the straightness
  }
  {
    // The averages go to separate arrays, because writing in place would mix smoothed neighbours
    // into later points.
    std::vector<double> straight(static_cast<size_t>(n)), turn(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      straight[w(i)] = (r[w(i - 1)].length + 2 * r[w(i)].length + r[w(i + 1)].length) / 4;
      turn[w(i)] = (r[w(i - 1)].turn + 2 * r[w(i)].turn + r[w(i + 1)].turn) / 4;
    }
    for (int32_t i = 0; i < n; ++i) r[w(i)].length = straight[w(i)], r[w(i)].turn = turn[w(i)];
  }
  path->control_point_count = 0;
  path->control_points.clear();
  path->flags |= kFrisketBezierClosed;
  // Copied after the passes above so that the closing record carries the final tangents; runs
  // ending at n and the look at i + 1 from the last point both read it.
  r[static_cast<size_t>(n)] = r[0];

  FittingContext& ctx = context();
  std::vector<CurveFitPoint>* const held = ctx.points;
  const int32_t held_n = ctx.n;
  ctx.points = &r, ctx.n = n;
  auto fit = [&](int32_t from, int32_t to) { fit_cubic_segment(path, from, to); };
  auto line = [&](int32_t i) { append_line_segment(path, i); };
  auto rec = [&](int32_t i) -> const CurveFitPoint& { return r[static_cast<size_t>(i)]; };
  const int32_t last = n - 1;
  // The start of the run not yet written. Each cut writes the outline up to its point and moves
  // the start there, so the segments follow one another without gaps.
  int32_t s = 0;
  for (int32_t i = 1; i <= last; ++i) {
    const bool at_last = i == last;
    // The edge leaving a strong corner is drawn straight, after the pending run that leads up to
    // it.
    if (rec(i - 1).strong_corner) {
      if (s != i - 1) fit(s, i - 1);
      line(i - 1);
      if (at_last) {
        line(i);
        break;
      }
      s = i;
    } else if (rec(i).length > rec(i - 1).length && rec(i).length > rec(i + 1).length &&
               (rec(i).turn * rec(i - 1).turn < 0 || rec(i).turn * rec(i + 1).turn < 0)) {
      // An inflection on a straight stretch.
      if (at_last) {
        // At a corner the run stops and the closing edge is a line; otherwise the cubic runs on
        // through the closing copy to the first point.
        if (rec(i).corner || rec(i).strong_corner) {
          fit(s, i);
          line(i);
        } else {
          fit(s, 0);
        }
        break;
      }
      fit(s, i);
      s = i;
    } else if (rec(i).corner) {
      fit(s, i);
      if (at_last) {
        line(i);
        break;
      }
      s = i;
    } else if (!at_last) {
      // A horizontal or vertical tangent: one coordinate turns back while the other runs on.
      const bool mono_x = (rec(i - 1).x > rec(i).x && rec(i).x > rec(i + 1).x) || (rec(i - 1).x < rec(i).x && rec(i).x < rec(i + 1).x);
      const bool mono_y = (rec(i - 1).y > rec(i).y && rec(i).y > rec(i + 1).y) || (rec(i - 1).y < rec(i).y && rec(i).y < rec(i + 1).y);
      // True when exactly one coordinate keeps its direction: x of 1, 2, 3 with y of 4, 5, 4 cuts
      // the run at the top of the arc.
      if (mono_x != mono_y) {
        fit(s, i);
        s = i;
      }
    } else {
      if (rec(i).strong_corner) {
        if (s == i - 1 && rec(s).strong_corner)
          line(i - 1);
        else
          fit(s, i);
        line(i);
      } else {
        fit(s, 0);
      }
    }
  }
  ctx.points = held, ctx.n = held_n;

  path->flags |= kFrisketMarked | kFrisketCurved;
  // The bounds come from the finished segments, so this follows the loop, and the redraw below
  // uses them.
  compute_path_curve_bounds(*path, path->bounds);
  BrslEditArea* area = current_edit_area();
  ShortRect window{};
  if (ctx.picture && area && area->GetCanvas() == ctx.picture && !path_curve_window_rect(*area, *path, window)) {
    area->InvalidateArea(window);
    const LongRect& b = path->bounds;
    // Rounds outward to whole pixels: 10.25 to 20.25 becomes 10 to 21.
    const ShortRect pixels{static_cast<int16_t>(b.top >> 16), static_cast<int16_t>(b.left >> 16),
                           static_cast<int16_t>((b.bottom + 0xFFFF) >> 16), static_cast<int16_t>((b.right + 0xFFFF) >> 16)};
    update_canvas_rect(ctx.picture, nullptr, &pixels, true, true);
  }
  sync_draw_mode_with_selection(1);
}

namespace {

void fit_one_path(Frisket* path, bool smooth) {
  // A group has its members fitted and no outline of its own.
  if (path->is_group) {
    for (ListNode* m = path->children.next; m && m != &path->children; m = m->next) fit_one_path(Frisket::from_link(m), smooth);
    return;
  }
  simplify_path_polygon(path);
  const int32_t n = path->last_point;
  // Fewer than three outline points make no outline to fit.
  if (n >= 3 && static_cast<size_t>(n) < path->points.size()) {
    std::vector<CurveFitPoint> records;
    bool have = ITileManager::instance().memory_prep(static_cast<uint64_t>(n + 1) * kBytesPerPoint);
    if (have) {
      try {
        records.resize(static_cast<size_t>(n) + 1);
      } catch (const std::bad_alloc&) {
        have = false;
      }
    }
    if (!have) {
      // This path stays a thinned polygon and its children are skipped, but the walk goes on with
      // its siblings.
      context().out_of_memory = true;
      return;
    }
    // Includes the closing point at n, which the length of the last edge needs.
    for (int32_t i = 0; i <= n; ++i) {
      records[static_cast<size_t>(i)].x = path->points[static_cast<size_t>(i)].h / kFixedScale;
      records[static_cast<size_t>(i)].y = path->points[static_cast<size_t>(i)].v / kFixedScale;
    }
    for (int32_t i = 0; i < n; ++i)
      records[static_cast<size_t>(i)].length = norm(at(records[static_cast<size_t>(i + 1)]) - at(records[static_cast<size_t>(i)]));
    LongRect b = path->bounds;
    // Inverted bounds hold no usable size, and the threshold depends on it.
    if (b.right < b.left || b.bottom < b.top) {
      compute_frisket_bounds(path);
      b = path->bounds;
    }
    // Bounds of 300 by 180 pixels give 240, and a third of that makes edges longer than 80 pixels
    // strong.
    const double threshold = static_cast<double>((static_cast<int64_t>(b.right) - b.left + b.bottom - b.top) / 2) / kFixedScale / 3;
    // Must precede the fitting, which replaces the edge lengths this step reads.
    mark_strong_corners(records, n, threshold, smooth);
    segment_and_fit_outline(path, records, n);
  }
  for (ListNode* m = path->children.next; m && m != &path->children; m = m->next) fit_one_path(Frisket::from_link(m), smooth);
}

}  // namespace

void fit_path_curves(Frisket* path, canvas* picture, bool smooth) {
  if (!path) return;
  FittingContext& ctx = context();
  canvas* const held = ctx.picture;
  // Held in the context for the redraw after each fitted outline; a null picture skips that
  // redraw. The earlier value is put back at the end.
  ctx.picture = picture;
  fit_one_path(path, smooth);
  ctx.picture = held;
}
