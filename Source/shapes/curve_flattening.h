// Cubic curves broken into short straight pieces within a tolerance.
#pragma once

#include <vector>

struct FlatPoint {
  double x = 0;
  double y = 0;
};

// Appends the points after p0 of the curve (p0, p1, p2, p3) to out; no piece strays further
// than tolerance from the curve. A straight segment gives its end point alone.
void flatten_cubic(FlatPoint p0, FlatPoint p1, FlatPoint p2, FlatPoint p3, double tolerance,
                   std::vector<FlatPoint>& out);
