#include "palettes/spline_segments.h"

namespace {

struct Cubic {
  float a, b, c, d;
};

// Written with halvings rather than products by 0.5 and 1.5: the compiler may not fuse them into
// multiply-adds, so a stroke's filled-in samples come out the same on every build.
Cubic catmull_rom_coefficients(float q0, float q1, float q2, float q3) {
  return {-q0 / 2 + 3 * q1 / 2 - 3 * q2 / 2 + q3 / 2, q0 - 5 * q1 / 2 + 2 * q2 - q3 / 2, -q0 / 2 + q2 / 2, q1};
}

// Horner's form: the same cubic with one rounding fewer per power.
float cubic_at(float a, float b, float c, float d, float t) { return ((a * t + b) * t + c) * t + d; }

}  // namespace

void PathSplineSegment::Prepare() {
  const Cubic x = catmull_rom_coefficients(p0[0], p1[0], p2[0], p3[0]);
  const Cubic y = catmull_rom_coefficients(p0[1], p1[1], p2[1], p3[1]);
  ax = x.a, bx = x.b, cx = x.c, dx = x.d;
  ay = y.a, by = y.b, cy = y.c, dy = y.d;
}

void PathSplineSegment::Evaluate(float t, float* out) const {
  out[0] = cubic_at(ax, bx, cx, dx, t);
  out[1] = cubic_at(ay, by, cy, dy, t);
}

void ScalarSplineSegment::Prepare() {
  const Cubic k = catmull_rom_coefficients(q0, q1, q2, q3);
  a = k.a, b = k.b, c = k.c, d = k.d;
}

float ScalarSplineSegment::Evaluate(float t) const { return cubic_at(a, b, c, d, t); }
