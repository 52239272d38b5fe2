#include "shapes/stroke_outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/tree/shape.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_walker.h"

namespace {

constexpr double kOne = 65536.0;
constexpr double kSamePoint = 1e-9;

struct Vec {
  double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
Vec unit(Vec a) {
  const double l = std::hypot(a.x, a.y);
  return l > 0 ? Vec{a.x / l, a.y / l} : Vec{0, 0};
}
Vec normal(Vec d) { return {-d.y, d.x}; }
CurvePoint cp(Vec v) { return CurvePoint{v.x, v.y}; }

// The flattened contours the walk gathers (document pixels), each with whether it is closed.
struct Contour {
  std::vector<Vec> points;
  bool closed = false;
};
std::vector<Contour>* gathering = nullptr;

int16_t gather_first(const FlatPoint& p, ShapeControlPoint*) {
  gathering->push_back(Contour{});
  gathering->back().points.push_back(Vec{p.x / kOne, p.y / kOne});
  return 0;
}

int16_t gather_flat(const FlatPoint& p, ShapeControlPoint*) {
  const Vec v{p.x / kOne, p.y / kOne};
  std::vector<Vec>& pts = gathering->back().points;
  if (std::hypot(v.x - pts.back().x, v.y - pts.back().y) > kSamePoint) pts.push_back(v);
  return 0;
}

int16_t gather_end(shape* s) {
  if (gathering->empty()) return 0;
  Contour& c = gathering->back();
  c.closed = !(s->flags & SHAPE_OPEN);
  // The walk of a closed contour ends on its first anchor again.
  if (c.closed && c.points.size() > 1) {
    const Vec d = c.points.back() - c.points.front();
    if (std::hypot(d.x, d.y) <= kSamePoint) c.points.pop_back();
  }
  return 0;
}

std::vector<Contour> flattened_contours(shape& s, double tolerance) {
  std::vector<Contour> contours;
  ShapeWalker w;
  init_shape_walker(w, kWalkFlatten | kWalkDocumentCoords);
  w.first_point = gather_first;
  w.flat_point = gather_flat;
  w.contour_end = gather_end;
  w.flatness = std::max<int32_t>(1, static_cast<int32_t>(tolerance * kOne));
  gathering = &contours;
  walk_shape(&s, w);
  gathering = nullptr;
  return contours;
}

struct Style {
  double half;
  uint8_t join;
  uint8_t cap;
  double mitre_limit;
  double tolerance;
};

// Points of the arc around centre from angle a0 turning by sweep, both ends excluded.
void add_arc(OutlineRing& ring, Vec centre, double radius, double a0, double sweep, double tolerance) {
  const double step = 2 * std::acos(std::clamp(1 - tolerance / radius, -1.0, 1.0));
  const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / std::max(step, 1e-3))), 1, 256);
  for (int k = 1; k < pieces; ++k) {
    const double a = a0 + sweep * k / pieces;
    ring.push_back(CurvePoint{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
}

// The corner at p where the direction d0 turns into d1, on the side (1 left of the direction
// of travel, -1 right).
void add_join(OutlineRing& ring, Vec p, Vec d0, Vec d1, double side, const Style& st) {
  const Vec n0 = normal(d0) * side, n1 = normal(d1) * side;
  const Vec a = p + n0 * st.half, b = p + n1 * st.half;
  const double turn = cross(d0, d1) * side;
  ring.push_back(cp(a));
  if (turn >= 0) {
    // The inner side of the turn: through the corner itself, which the other pieces cover.
    if (std::hypot(a.x - b.x, a.y - b.y) > st.tolerance) ring.push_back(cp(p));
    ring.push_back(cp(b));
    return;
  }
  if (st.join == kRoundJoin) {
    const double a0 = std::atan2(n0.y, n0.x);
    double sweep = std::atan2(n1.y, n1.x) - a0;
    while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
    while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
    add_arc(ring, p, st.half, a0, sweep, st.tolerance);
  } else if (st.join != kBevelJoin) {
    // The mitre's length over the stroke width is 1 / cos(turn / 2).
    const double c = 1 + dot(n0, n1);
    if (c > 1e-12 && std::sqrt(2 / c) <= st.mitre_limit) ring.push_back(cp(p + (n0 + n1) * (st.half / c)));
  }
  ring.push_back(cp(b));
}

// The cap at the end point e of an open contour whose last direction is d: from the left offset
// round to the right one.
void add_cap(OutlineRing& ring, Vec e, Vec d, const Style& st) {
  const Vec n = normal(d);
  const Vec left = e + n * st.half, right = e - n * st.half;
  ring.push_back(cp(left));
  if (st.cap == kRoundCap) {
    add_arc(ring, e, st.half, std::atan2(n.y, n.x), -std::numbers::pi, st.tolerance);
  } else if (st.cap == kProjectingCap) {
    ring.push_back(cp(left + d * st.half));
    ring.push_back(cp(right + d * st.half));
  }
  ring.push_back(cp(right));
}

// A contour that is a single point: a disc for round caps, a square for projecting ones.
void add_dot(std::vector<OutlineRing>& rings, Vec p, const Style& st) {
  OutlineRing ring;
  if (st.cap == kRoundCap) {
    ring.push_back(cp(p + Vec{st.half, 0}));
    add_arc(ring, p, st.half, 0, 2 * std::numbers::pi, st.tolerance);
  } else if (st.cap == kProjectingCap) {
    const double h = st.half;
    ring = {cp(p + Vec{-h, -h}), cp(p + Vec{h, -h}), cp(p + Vec{h, h}), cp(p + Vec{-h, h})};
  }
  if (!ring.empty()) rings.push_back(std::move(ring));
}

double signed_area(const OutlineRing& ring) {
  double area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const CurvePoint& a = ring[i];
    const CurvePoint& b = ring[(i + 1) % ring.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

void outline_open(std::vector<OutlineRing>& rings, const std::vector<Vec>& pts, const Style& st) {
  const size_t n = pts.size();
  std::vector<Vec> dir(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) dir[i] = unit(pts[i + 1] - pts[i]);
  OutlineRing ring;
  ring.push_back(cp(pts[0] + normal(dir[0]) * st.half));
  for (size_t i = 1; i + 1 < n; ++i) add_join(ring, pts[i], dir[i - 1], dir[i], 1, st);
  add_cap(ring, pts[n - 1], dir[n - 2], st);
  for (size_t i = n - 2; i >= 1; --i) add_join(ring, pts[i], dir[i] * -1, dir[i - 1] * -1, 1, st);
  add_cap(ring, pts[0], dir[0] * -1, st);
  ring.erase(ring.begin());  // the cap ended where the ring began
  rings.push_back(std::move(ring));
}

void outline_closed(std::vector<OutlineRing>& rings, const std::vector<Vec>& pts, const Style& st) {
  const size_t n = pts.size();
  std::vector<Vec> dir(n);
  for (size_t i = 0; i < n; ++i) dir[i] = unit(pts[(i + 1) % n] - pts[i]);
  OutlineRing sides[2];
  for (int k = 0; k < 2; ++k) {
    const double side = k == 0 ? 1.0 : -1.0;
    for (size_t i = 0; i < n; ++i) add_join(sides[k], pts[i], dir[(i + n - 1) % n], dir[i], side, st);
    if (side < 0) std::reverse(sides[k].begin(), sides[k].end());
  }
  // The outer ring first: a frisket made of the rings takes the first as its outline.
  const bool left_outside = std::fabs(signed_area(sides[0])) >= std::fabs(signed_area(sides[1]));
  rings.push_back(std::move(sides[left_outside ? 0 : 1]));
  rings.push_back(std::move(sides[left_outside ? 1 : 0]));
}

}  // namespace

std::vector<OutlineRing> build_stroke_outline(shape& s, double tolerance) {
  std::vector<OutlineRing> rings;
  const double width = static_cast<int32_t>(s.stroke_width) / kOne;
  if (width <= 0 || !shape_points(s) || !(tolerance > 0)) return rings;
  const double limit = static_cast<int32_t>(shape_miter_limit(s)) / kOne;
  const Style st{width / 2, shape_join(s), shape_cap(s), limit > 0 ? limit : 1.0, tolerance};
  for (const Contour& c : flattened_contours(s, tolerance)) {
    if (c.points.empty()) continue;
    if (c.points.size() == 1) {
      if (!c.closed) add_dot(rings, c.points[0], st);
      continue;
    }
    if (c.closed && c.points.size() > 2)
      outline_closed(rings, c.points, st);
    else
      outline_open(rings, c.points, st);
  }
  return rings;
}
