// Flattening the cubic segments of glyph outlines into points, and the quick bounds test that
// tells the rasteriser which segments can touch the rows it draws before any of them is
// flattened. The program keeps one flattener, on the interface thread.
#pragma once

#include <cstdint>

#include "text/geometry/float_geometry.h"
#include "text/outlines/outline_tree.h"

// The bounds of the control polygon of the cubic that starts at the record: it encloses the
// whole curve.
void outline_record_bounds(const OutlineRecord& record, const OutlineRecord& next, FloatRect* out);

class OutlineFlattener {
 public:
  // The depth the program flattens with: at most 2 * 2^8 + 1 points a cubic.
  static constexpr int16_t kProgramDepth = 9;

  OutlineFlattener() = default;
  OutlineFlattener(const OutlineFlattener&) = delete;
  OutlineFlattener& operator=(const OutlineFlattener&) = delete;
  ~OutlineFlattener();

  // Buffers for a subdivision depth of n: 2^n * 8 + 48 bytes of points and n stack frames. The
  // buffers kept when they already fit n; false, with no buffers left, when either cannot be had
  // even after the program freed memory.
  bool Reserve(int16_t n);
  // The cubic's points into the buffer, from p0 to p3: a piece is split at its middle until its
  // midpoint lies closer to its chord than the tolerance or the stack is full; the whole curve is
  // always split once. Controls on their anchors give the two ends alone. Needs Reserve.
  void Flatten(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3, float tolerance);
  // The points of the last Flatten; -1 before the first.
  int16_t Points(const FloatPoint** first) const;
  int16_t depth() const { return depth_; }

 private:
  struct Frame {
    int32_t state;           // 1 to split, 2 left half being done, 3 right half
    FloatPoint piece[4];     // the piece's start, controls and end
    FloatPoint right[4];     // its right half, kept for when the left one is done
  };
  void Release();

  uint8_t state_ = 0;
  FloatPoint* points_ = nullptr;
  Frame* stack_ = nullptr;
  int16_t count_ = -1;
  int16_t depth_ = -1;
};

// The program's flattener, made and given its depth on first use; null when its buffers cannot
// be had.
OutlineFlattener* program_outline_flattener();

// The points after p0 of the cubic through the program's flattener, handed to each in order; the
// end point alone when the flattener's buffers cannot be had, so a contour always closes.
template <class Each>
void for_each_flattened_point(FloatPoint p0, FloatPoint p1, FloatPoint p2, FloatPoint p3, float tolerance,
                              Each&& each) {
  OutlineFlattener* flattener = program_outline_flattener();
  if (!flattener) {
    each(p3);
    return;
  }
  flattener->Flatten(p0, p1, p2, p3, tolerance);
  const FloatPoint* points = nullptr;
  const int16_t count = flattener->Points(&points);
  for (int16_t k = 1; k < count; ++k) each(points[k]);
}
