// Cubic curves broken into short straight pieces within a tolerance.
#pragma once

#include <vector>

struct CurvePoint {
  double x = 0;
  double y = 0;
};

// Appends the points after p0 of the curve (p0, p1, p2, p3) to out; no piece strays further
// than tolerance from the curve. A straight segment gives its end point alone.
void flatten_cubic(CurvePoint p0, CurvePoint p1, CurvePoint p2, CurvePoint p3, double tolerance,
                   std::vector<CurvePoint>& out);
