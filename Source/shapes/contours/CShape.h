// One contour of a vector outline (a glyph's, a palette widget's): anchors joined by cubic
// segments, open or closed, with a fill rule, a stroke style, bounds in 16.16 and the contours
// nested directly inside it, which it owns. A closed contour keeps a copy of its first point
// after its last, so the last segment finds its end without wrapping.
#pragma once

#include <cstdint>

#include "shapes/raster/int_rect.h"
#include "shapes/contours/CQueue.h"
#include "shapes/contours/ContourPoint.h"

struct OutlineProcs;

// Bits of CShape::flags.
constexpr uint32_t kCShapeOpen = 0x01;         // points are still being added
constexpr uint32_t kCShapeNew = 0x02;
constexpr uint32_t kCShapeStroked = 0x04;      // the bounds take in the stroke
constexpr uint32_t kCShapeEvenOdd = 0x08;      // clear: non-zero winding
constexpr uint32_t kCShapeOutOfMemory = 0x10;  // a point could not be stored; later appends do nothing

// The stroke style byte: end style in the low four bits, corner style in the high four.
constexpr uint8_t kCShapeSquareEnds = 2;

constexpr int16_t kCShapePointGrowth = 30;
// The bounds of a contour with nothing in it: the empty start of a union.
constexpr IntRect kCShapeEmptyBounds = kEmptyUnionStart;

class CShape : public CQueue {
 public:
  CShape();
  ~CShape() override;

  // A fresh block of 30 points; every flag but out of memory cleared.
  void InitPoints();
  void MoveTo(FixedPoint p);
  // The last point gets a cubic through c1 and c2 to the new point p3.
  void CurveTo(FixedPoint c1, FixedPoint c2, FixedPoint p3);
  // Ends the contour with a straight closing segment (none when the last point repeats the
  // first) and recomputes the bounds.
  void Close();
  // The rectangle's four corners, clockwise on screen, as a closed contour.
  void SetRect(const IntRect& r);
  // Nested contours are owned: appended ones are deleted with this one.
  void AddChild(CShape* child) { children.Append(child); }

  // The walks: this contour and, depth first, its nested ones; or this contour alone.
  int16_t Walk(OutlineProcs& procs, void* context);
  int16_t WalkContour(OutlineProcs& procs, void* context);

  // Bounds of the flattened outline and all nested contours, grown for the stroke when stroked.
  void ComputeBounds();
  // The area this contour alone encloses, in square units of its coordinates.
  float Area();
  // Sense 0 makes the contour run clockwise on screen, 1 anticlockwise; nested contours take the
  // other sense in turn. An open contour is left as it is, with its nested ones.
  void Orient(int sense);
  // Every anchor of this contour lies inside other by other's fill rule and in none of its holes.
  bool IsInside(CShape& other);

  // Twice the signed area between the contour and the horizontal through its first anchor
  // (pixels squared): negative for a contour clockwise on screen.
  double SignedAreaSum();

  ContourPoint* points = nullptr;
  int16_t capacity = 0;
  int16_t count = 0;
  uint32_t flags = kCShapeOpen | kCShapeNew;
  // 1 at construction; set by the glyph builder once it has closed the contour; the stroke
  // style; unused.
  uint8_t style[4] = {1, 0, 0, 0};
  uint32_t colour = 0;
  uint32_t spare_value = 0;
  int32_t stroke_width = 0x10000;
  int32_t miter_limit = 0x10000;
  int16_t spare_short = 1;
  CQueue children;
  IntRect bounds = kCShapeEmptyBounds;
  // The first is the opacity drawn with (16.16).
  int32_t opacity[2] = {0x10000, 0x10000};

  uint8_t end_style() const { return style[2] & 0x0F; }

 private:
  void AppendPoint(const ContourPoint& p);
};

inline CShape* cshape_of(CQueue* node) { return static_cast<CShape*>(node); }
