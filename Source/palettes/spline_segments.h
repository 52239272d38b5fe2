// Uniform Catmull-Rom segments between the second and third of four control values, in single
// precision: the brush tool fills in the samples a fast pen skipped with them, a path segment for
// the stroke's position and a scalar one for each of its pen values.
#pragma once

struct PathSplineSegment {
  // The control points, x then y for each; set them, then Prepare.
  float p0[2] = {};
  float p1[2] = {};
  float p2[2] = {};
  float p3[2] = {};
  float ax = 0, bx = 0, cx = 0, dx = 0;
  float ay = 0, by = 0, cy = 0, dy = 0;

  void Prepare();
  // The point at t: P1 at 0, P2 at 1.
  void Evaluate(float t, float* out) const;
};

struct ScalarSplineSegment {
  float q0 = 0, q1 = 0, q2 = 0, q3 = 0;
  float a = 0, b = 0, c = 0, d = 0;

  void Prepare();
  float Evaluate(float t) const;
};
