/*
 * Turns a chain of cubics into a polyline with a running length and a unit direction at each
 * point. AddBezier halves a segment until its chord is close enough and hands the chord's end to
 * AddPoint; the constructor then smooths the inner directions.
 */
#include "text/curve/DTFlattenedCurve.h"

#include <cmath>

namespace {

// Halving always ends with finite coordinates; this bound stops it for infinite or NaN ones.
constexpr int kMaxSubdivision = 40;

FloatPoint mid(FloatPoint a, FloatPoint b) { return FloatPoint{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }

float cross(FloatPoint a, FloatPoint b) { return std::fabs(a.y * b.x - a.x * b.y); }

float squared(FloatPoint a, FloatPoint b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

}  // namespace

DTFlattenedCurve::DTFlattenedCurve(CurvePath& path, float tolerance) {
  float total = 0;
  FloatPoint current = path.origin;
  // The origin enters with a step of 1, so lengths start at 1: a straight 10-unit segment gives 1
  // and 11.
  AddPoint(current, total, 1.0f);
  for (CurveSegment& s : path.segments) {
    AddBezier(current, s, total, tolerance);
    s.last_flattened_index = Count() - 1;
    current = s.end;
  }
  const int32_t n = Count();
  if (n >= 3 && static_cast<int32_t>(directions.size()) == n) {
    for (int32_t i = 1; i <= n - 2; ++i) {
      // An inner point takes the direction between its two neighbours, so it turns gradually at
      // joints; the end points keep that of their chord.
      const float dx = points[i + 1].x - points[i - 1].x, dy = points[i + 1].y - points[i - 1].y;
      const double len = std::sqrt(double{dx} * dx + double{dy} * dy);
      directions[i] = len < 1e-15 ? FloatPoint{1, 0}
                                  : FloatPoint{static_cast<float>(dx / len), static_cast<float>(dy / len)};
    }
  }
}

void DTFlattenedCurve::AddBezier(FloatPoint p0, const CurveSegment& s, float& total, float t, int depth) {
  const FloatPoint c1 = s.control1, c2 = s.control2, p3 = s.end;
  const FloatPoint chord{p3.x - p0.x, p3.y - p0.y};
  const float w = std::sqrt(chord.x * chord.x + chord.y * chord.y);
  // The cross product is the control's distance from the chord times w, so this compares distances
  // with t. For the default arch 14000 is not below 100, and it is halved at (100, -52.5). A zero
  // chord is never flat; tiny ends that case.
  const bool flat = cross(chord, FloatPoint{c1.x - p0.x, c1.y - p0.y}) < w * t &&
                    cross(chord, FloatPoint{p3.x - c2.x, p3.y - c2.y}) < w * t;
  const bool tiny = w * w < t * t && squared(p0, c1) < t * t && squared(c2, p3) < t * t;
  if (flat || tiny || depth >= kMaxSubdivision) {
    AddPoint(p3, total, w);
    return;
  }
  const FloatPoint a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
  const FloatPoint d = mid(a, b), e = mid(b, c), m = mid(d, e);
  AddBezier(p0, CurveSegment{a, d, m, 0, 0}, total, t, depth + 1);
  AddBezier(m, CurveSegment{e, c, p3, 0, 0}, total, t, depth + 1);
}

void DTFlattenedCurve::AddPoint(FloatPoint p, float& total, float step) {
  total += step;
  if (!points.empty()) {
    const FloatPoint last = points.back();
    // A chord of length 0 has no direction: the point keeps the one it came in with.
    if (step > 0) directions.back() = FloatPoint{(p.x - last.x) / step, (p.y - last.y) / step};
    directions.push_back(directions.back());
  } else {
    directions.push_back(FloatPoint{1, 0});
  }
  points.push_back(p);
  lengths.push_back(total);
}
