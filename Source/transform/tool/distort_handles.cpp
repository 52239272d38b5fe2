/*
 * Holds a quadrilateral and its centre in document coordinates and derives window positions, a
 * bounding rectangle and convexity and inside tests from them. Init lays the corners on a source
 * rectangle; later changes work on the corners directly, and SaveCorners must run before
 * RestoreCorners has anything meaningful to bring back. Moving corners does not refresh the
 * bounds, so UpdateBounds has to follow before they are read. The free functions at the end are
 * stateless arithmetic on points and angles.
 */
#include "transform/tool/distort_handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSame = 0.001;
constexpr double kReach = 4.0;

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
int16_t whole(double v) { return static_cast<int16_t>(static_cast<int32_t>(v)); }

bool same_point(const HandlePoint& a, const HandlePoint& b) {
  return std::fabs(a.x - b.x) <= kSame && std::fabs(a.y - b.y) <= kSame;
}

double positive_angle(double dy, double dx) {
  double a = std::atan2(dy, dx);
  // atan2 returns negative angles for negative dy: dy -1, dx 0 gives -pi/2, which becomes 3 pi/2.
  if (a < 0) a += kTwoPi;
  return a;
}

}  // namespace

HandlePoint HandlePoint::Lerp(const HandlePoint& other, double t) const {
  return HandlePoint{x * (1.0 - t) + other.x * t, y * (1.0 - t) + other.y * t, 0};
}

double HandlePoint::DistanceTo(const HandlePoint& other) const { return std::hypot(other.x - x, other.y - y); }

double HandlePoint::AngleTo(const HandlePoint& other) const { return positive_angle(other.y - y, other.x - x); }

bool HandlePoint::Hit(const HandlePoint& other) const {
  return std::fabs(other.x - x) <= kReach && std::fabs(other.y - y) <= kReach;
}

bool HandlePoint::HitWindowPoint(ShortPoint point) const {
  return std::fabs(point.h - x) <= kReach && std::fabs(point.v - y) <= kReach;
}

int16_t handle_size_for(const BrslEditArea* view) {
  const double zoom = view ? view->Zoom() / 65536.0 : 1.0;
  // Zoom is 16.16 fixed point: 32768 is 0.5 and gives 8. A null view or a zoom of zero or less
  // falls through to 4.
  if (zoom > 0.0 && zoom < 1.0) return static_cast<int16_t>(std::ceil(4.0 / zoom));
  return 4;
}

void CHandles::Init(ShortPoint top_left, ShortPoint bottom_right) {
  initialised = true;
  source_rect = ShortRect{top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  ResetToSourceRect();
}

void CHandles::ResetToSourceRect() {
  const double l = source_rect.left, t = source_rect.top, r = source_rect.right, b = source_rect.bottom;
  corners[0] = {l, t, 0};
  corners[1] = {r, t, 0};
  corners[2] = {r, b, 0};
  corners[3] = {l, b, 0};
  // The zero flag also unpins the centre.
  centre = {(2 * l + 2 * r) / 4, (2 * t + 2 * b) / 4, 0};
}

void CHandles::SaveCorners() { std::copy(corners, corners + 4, saved); }

void CHandles::RestoreCorners() {
  if (!centre.flag) CentreOnCorners();
  std::copy(saved, saved + 4, corners);
}

// CornerAverage returns a point with flag 0, so this clears a pin as well.
void CHandles::CentreOnCorners() { centre = CornerAverage(); }

HandlePoint CHandles::CornerAverage() const {
  HandlePoint p;
  for (const HandlePoint& c : corners) {
    p.x += c.x;
    p.y += c.y;
  }
  p.x /= 4;
  p.y /= 4;
  return p;
}

// The centre is assigned last because the offset is measured from its old place. p must not refer
// to one of the corners, as it is read again after they have moved.
void CHandles::MoveCentreTo(const HandlePoint& p) {
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  for (HandlePoint& c : corners) {
    c.x += dx;
    c.y += dy;
  }
  centre = p;
}

HandlePoint CHandles::EdgeMidpoint(int edge) const {
  if (edge < 0 || edge > 3) return centre;
  return corners[edge].Lerp(corners[(edge + 1) % 4], 0.5);
}

WindowHandles CHandles::ToWindow(const BrslEditArea* view) const {
  WindowHandles w;
  const auto convert = [view](const HandlePoint& p) {
    const ShortPoint in{whole(p.y), whole(p.x)};
    const ShortPoint out = view ? view->DocPointToWindow(in) : in;
    return HandlePoint{static_cast<double>(out.h), static_cast<double>(out.v), 0};
  };
  for (int i = 0; i < 4; ++i) {
    w.corners[i] = convert(corners[i]);
    // Midpoints are taken in document space and then converted, not averaged from the rounded
    // window corners.
    w.midpoints[i] = convert(EdgeMidpoint(i));
  }
  w.centre = convert(centre);
  return w;
}

void CHandles::UpdateBounds(const BrslEditArea* view) {
  // Starts inside out, so the first corner replaces all four sides.
  tbx_set_rect(&bounds, 32767, 32767, -32768, -32768);
  for (const HandlePoint& c : corners) {
    const int16_t x = whole(c.x), y = whole(c.y);
    bounds.left = std::min(bounds.left, x);
    bounds.right = std::max(bounds.right, x);
    bounds.top = std::min(bounds.top, y);
    bounds.bottom = std::max(bounds.bottom, y);
  }
  const int16_t size = handle_size_for(view);
  tbx_inset_rect(&bounds, static_cast<int16_t>(-size), static_cast<int16_t>(-size));
  // A pinned centre can lie outside the corners, so its handle is joined in separately.
  const ShortRect around{whole(centre.y - size), whole(centre.x - size), whole(centre.y + size), whole(centre.x + size)};
  tbx_union_rect(&bounds, &around, &bounds);
}

// Adds up the corner angles by the law of cosines. A reflex corner is measured by its smaller
// side, pulling the sum under 360 degrees: (0,0), (4,0), (1,1), (0,4) gives about 253.7.
bool CHandles::IsNonConvex() const {
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    const HandlePoint& p = corners[(i + 3) % 4];
    const HandlePoint& q = corners[i];
    const HandlePoint& r = corners[(i + 1) % 4];
    if (same_point(p, q) || same_point(q, r) || same_point(p, r)) continue;
    const double qp = q.DistanceTo(p), qr = q.DistanceTo(r), rp = r.DistanceTo(p);
    const double c = (qp * qp + qr * qr - rp * rp) / (2 * qp * qr);
    // Rounding can push the cosine just past 1, where acos would return NaN and spoil the sum.
    sum += std::acos(std::clamp(c, -1.0, 1.0));
  }
  return sum < 6.283185307179586;
}

bool CHandles::Contains(ShortPoint point) const {
  const double v = point.v, h = point.h;
  int crossings = 0;
  for (int i = 0; i < 4; ++i) {
    const HandlePoint& a = corners[i];
    const HandlePoint& b = corners[(i + 1) % 4];
    // Counts edges to the right of the point. The half-open v range counts a shared corner once,
    // and level edges are skipped, which also keeps the division below from zero.
    if (!(v > std::min(a.y, b.y) && v <= std::max(a.y, b.y) && h <= std::max(a.x, b.x) && a.y != b.y)) continue;
    if (a.x == b.x || h <= a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y)) ++crossings;
  }
  return (crossings & 1) != 0;
}

void HandleScaleFactors(const HandlePoint& origin, const HandlePoint& a, const HandlePoint& b, double* x_factor,
                        double* y_factor, double* length) {
  const double ax = a.x - origin.x, ay = a.y - origin.y, bx = b.x - origin.x, by = b.y - origin.y;
  const double angle_a = positive_angle(ay, ax), angle_b = positive_angle(by, bx);
  const double len_a = std::hypot(ax, ay), len_b = std::hypot(bx, by);
  const double cx = len_a * std::cos(angle_a), sy = len_a * std::sin(angle_a);
  *x_factor = cx != 0 ? len_b * std::cos(angle_b) / cx : 1.0;
  *y_factor = sy != 0 ? len_b * std::sin(angle_b) / sy : 1.0;
  // With a at (3,4) and b at (6,2) from the origin, the factors are about 2 and 0.5. A factor is
  // negative when b lies across the origin from a on that axis.
  if (length) *length = len_a != 0 ? len_b / len_a : 1.0;
}

HandlePoint ProjectOntoLine(const HandlePoint& a, const HandlePoint& b, const HandlePoint& p) {
  const int32_t dx = static_cast<int32_t>(b.x - a.x), dy = static_cast<int32_t>(b.y - a.y);
  if (dx != 0) {
    if (same_point(p, a) || same_point(p, b)) return p;
    // A level line must leave here, since 1 / m below needs a non-zero slope.
    if (dy == 0) return HandlePoint{p.x, a.y, 0};
    const double m = static_cast<double>(dy) / dx;
    const double o = b.y - b.x * m;
    // Intersects the line with its perpendicular through p. For a (0,0), b (10,20), p (10,0): m is
    // 2, o is 0, t is 5 / 2.5 = 2, giving (2,4).
    const double t = (p.x / m + p.y - o) / (m + 1 / m);
    return HandlePoint{std::trunc(t), std::trunc(o + m * t), 0};
  }
  if (dy != 0) return HandlePoint{a.x, p.y, 0};
  return p;
}

double DistortCos(double radians) {
  // The shift by 14 takes 30 fraction bits down to 16, so 1.0 arrives as 65536 before the
  // division.
  return (tbx_fixed_cos(static_cast<int32_t>(radians * 65536.0 + 0.5)) >> 14) / 65536.0;
}

double DistortSin(double radians) {
  return (tbx_fixed_sin(static_cast<int32_t>(radians * 65536.0 + 0.5)) >> 14) / 65536.0;
}

double DistortAtan2(double y, double x) {
  // The library call takes x first, the reverse of this function's order.
  return tbx_fixed_atan2(static_cast<int32_t>(x * 65536.0 + 0.5), static_cast<int32_t>(y * 65536.0 + 0.5)) / 65536.0;
}
