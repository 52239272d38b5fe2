// A point of a flattened or offset outline in double precision, for the geometry that works past
// the 16.16 range of shape coordinates.
#pragma once

struct CurvePoint {
  double x = 0;
  double y = 0;
};
