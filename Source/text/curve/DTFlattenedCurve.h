// A curve path as a polyline: its points, the unit direction at each and the cumulative length
// up to each. The first length is 1.0, not 0, so the total is 1.0 plus the polyline's length.
// Building it writes into every segment of the path the index of its last flattened point.
#pragma once

#include <vector>

#include "text/curve/CurvePath.h"

class DTFlattenedCurve {
 public:
  DTFlattenedCurve(CurvePath& path, float tolerance);

  void AddBezier(FloatPoint start, const CurveSegment& segment, float& total, float tolerance, int depth = 0);
  void AddPoint(FloatPoint point, float& total, float step);
  int32_t Count() const { return static_cast<int32_t>(points.size()); }

  std::vector<FloatPoint> points;
  std::vector<FloatPoint> directions;
  std::vector<float> lengths;
};
