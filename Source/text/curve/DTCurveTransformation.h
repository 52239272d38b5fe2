// The baseline curve a text layer's characters may follow: an open chain of cubic segments
// from an origin, kept as placed on the canvas and in the text's unrotated frame, with the angle
// between the two, the curve mode, the centering fraction and the upright direction. A new
// curve holds the default arch. Curve mode 0 is straight text: points map to point + origin.
#pragma once

#include <cstdint>
#include <vector>

#include "text/geometry/float_geometry.h"

struct CurveSegment {
  FloatPoint control1;
  FloatPoint control2;
  FloatPoint end;
  int32_t last_flattened_index = 0;
  int32_t anchor_type = 0;  // 1 smooth, anything else a corner
};

struct CurvePath {
  FloatPoint origin;
  std::vector<CurveSegment> segments;
};

class DTCurveTransformation {
 public:
  DTCurveTransformation();

  // Moves the whole curve so that its origin lands on the point.
  void MoveTo(FloatPoint point);
  FloatPoint GetOrigin() const { return path.origin; }
  // 1 when the angle changed; the angle is kept in [0, 2 pi).
  int32_t Rotate(double delta);
  void SetUprightAngle(float degrees);
  // 1 when the centering changed.
  int32_t SetCentering(float fraction);
  // 0 start, 1 middle, anything else the end.
  void SetCenteringCode(uint8_t code);
  // 1 when the mode changed.
  int32_t SetCurveMode(int32_t mode);
  // The text-space point mapped onto the curve; reference is the glyph's reference point.
  void MapPoint(FloatPoint p, FloatPoint* out, FloatPoint reference) const;

  // The curve record: segment count, angle, centering, then every segment of the unrotated path
  // relative to its origin; big-endian 32-bit words unless native_floats is set (floats only).
  // 0, with the curve unchanged, when the record would run past end or holds a negative count.
  int32_t ReadRecord(const uint8_t** position, const uint8_t* end, uint8_t native_floats);
  void WriteRecord(uint8_t** position) const;
  int32_t RecordSize() const { return 12 + 28 * static_cast<int32_t>(unrotated.segments.size()); }

  CurvePath path;
  CurvePath unrotated;
  float angle = 0;
  int32_t selected_anchor = -1;
  int32_t curve_mode = 0;
  void* owner = nullptr;  // the text record holding the curve, set after construction
  float centering = 0;
  float upright_sine = 0;
  float upright_cosine = 1;

 private:
  void SetDefaultCurve();
  void RebuildFromUnrotated();
};
