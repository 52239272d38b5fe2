// The baseline curve a text layer's characters may follow: an open chain of cubic segments
// from an origin, kept as placed on the canvas and in the text's unrotated frame, with the angle
// between the two, the curve mode, the centering fraction and the upright direction. A new
// curve holds the default arch. Curve mode 0 is straight text: points map to point + origin.
#pragma once

#include <cstdint>
#include <memory>

#include "ShortPoint.h"
#include "text/curve/CurvePath.h"
#include "text/curve/DTEditHandle.h"
#include "text/curve/DTFlattenedCurve.h"

struct ScanBitmap;

class DTCurveTransformation : public DTEditHandle {
 public:
  DTCurveTransformation();
  // A copy owns a flattening of its own.
  DTCurveTransformation(const DTCurveTransformation& other);
  DTCurveTransformation& operator=(const DTCurveTransformation& other);
  ~DTCurveTransformation() override = default;

  // Handle keys: 0 .. n the anchors; while anchor s is selected, n + 1 its incoming and n + 2
  // its outgoing control point. Dragging a control of a smooth anchor swings the opposite one
  // (mirrored exactly with the mirror flag); the toggle flag flips the anchor smooth/corner.
  int32_t MoveHandle(int32_t key, ShortPoint target, uint8_t mirror, uint8_t toggle) override;
  // 1 when the selection changed; -1 selects none.
  int32_t SelectAnchor(int32_t anchor);
  // -1 when a handle lies under the point; else the new anchor: on the curve when the point
  // lies within 4 units of it, else a segment appended to the end.
  int32_t InsertAnchorAt(ShortPoint point);
  // 1 when the anchor was removed.
  int32_t DeleteAnchor(int32_t anchor);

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

  // The document area that Draw paints at the view scale z (screen pixels per document pixel);
  // empty while the text is straight.
  void GetDisplayBounds(FloatRect* out, float z) const;
  // Paints the curve and its handles into the buffer, which holds the area's pixels row by row;
  // to_buffer maps document points to the area's coordinate space. Returns 1.
  int32_t Draw(const IntRect& area, uint32_t* buffer, const FloatAffine& to_buffer) const;
  // The same into a surface whose pixel (0, 0) is the area's corner, its rows as it lays them.
  int32_t Draw(const IntRect& area, ScanBitmap& surface, const FloatAffine& to_buffer) const;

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
  // Null until first built, or when it could not be allocated.
  std::unique_ptr<DTFlattenedCurve> flattening;

 private:
  void SetDefaultCurve();
  void RebuildFromUnrotated();
  void RebuildFlattening();
  void RebuildHandles();
  // Brings the unrotated copy of point i (0 the origin, 3k + 1 .. 3k + 3 segment k's points)
  // in step with the placed path.
  void UpdateRotatedPoint(int32_t i);
  void AddControlHandles(int32_t anchor);
};
