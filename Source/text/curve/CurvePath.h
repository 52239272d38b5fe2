// An open chain of cubic segments from an origin (anchor 0). Segment k runs from anchor k to its
// own end point, anchor k + 1; the type of anchor k (k >= 1) is held by segment k - 1.
#pragma once

#include <cstdint>
#include <vector>

#include "text/geometry/float_geometry.h"

struct CurveSegment {
  FloatPoint control1;
  FloatPoint control2;
  FloatPoint end;
  // Index of the last flattened point this segment produced; written by every flattening.
  int32_t last_flattened_index = 0;
  int32_t anchor_type = 0;  // 1 smooth, anything else a corner
};

struct CurvePath {
  FloatPoint origin;
  std::vector<CurveSegment> segments;
};
