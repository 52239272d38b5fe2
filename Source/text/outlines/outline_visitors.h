// Visitors over outline trees: one walker drives any visitor over a node's contour (its control
// points, or its curves flattened by the program's flattener) and down its children. Each
// operation of the base visitor does nothing and returns 0; a non-zero return stops the walk
// when the visitor asks for that. Interface thread only: the flattener is one for the program.
#pragma once

#include <cstdint>

#include "text/geometry/float_geometry.h"
#include "text/outlines/outline_tree.h"

// Visit flags.
constexpr int16_t kVisitStop = 0x1;         // stop at the first operation that returns non-zero
constexpr int16_t kVisitInvert = 0x2;       // a stopped walk answers 0, a completed one 1
constexpr int16_t kVisitSegments = 0x4;     // Segment for every record
constexpr int16_t kVisitPoints = 0x8;       // MoveTo, then LineTo for every flattened point
constexpr int16_t kVisitNoChildren = 0x20;  // the node's own contour only
constexpr int16_t kVisitCloseOpen = 0x40;   // an open contour ends with a LineTo to its start

// Bit 20 of a record's kind: its anchor is a join that a stroke mitres.
constexpr uint32_t kOutlineMitredJoin = 0x100000;

class DTShapeProcs {
 public:
  explicit DTShapeProcs(int16_t flags) : visit_flags(flags) {}
  virtual ~DTShapeProcs() = default;

  virtual int32_t BeginNode(OutlineNode&) { return 0; }
  virtual int32_t EndChild(OutlineNode& /*child*/, OutlineNode& /*parent*/) { return 0; }
  // Only when points are not visited.
  virtual int32_t BeginSegments(OutlineNode&, OutlineRecord* /*records*/) { return 0; }
  virtual int32_t EndContour(OutlineNode&) { return 0; }
  // previous_control2 is null for the first record of an open contour.
  virtual int32_t Segment(OutlineRecord&, FloatPoint* /*previous_control2*/, FloatPoint* /*anchor*/,
                          FloatPoint* /*control1*/) {
    return 0;
  }
  virtual int32_t MoveTo(FloatPoint, OutlineRecord&) { return 0; }
  virtual int32_t LineTo(FloatPoint, OutlineRecord&) { return 0; }
  virtual int32_t EndNode(OutlineNode&) { return 0; }

  int16_t visit_flags;
  // In layout units, the distance a flattened piece may keep from its curve.
  float tolerance = kOutlineVisitTolerance;
  int16_t stop_index = -1;
  OutlineNode* stop_contour = nullptr;

  // A twentieth of a layout unit (1/36 em) keeps inside tests and bounds exact at any size.
  static constexpr float kOutlineVisitTolerance = 0.05f;
};

// -1 when the flattener cannot be had, else 1 when the walk stopped and 0 when it ran to its end
// (the other way round with kVisitInvert).
int32_t walk_outline_contour(OutlineNode& node, DTShapeProcs& visitor);
int32_t walk_outline_node(OutlineNode& node, DTShapeProcs& visitor);

// Counts the crossings of the ray from the test point towards +x; EndContour stops the walk when
// the point lies outside the contour.
class CPtInsideProcs : public DTShapeProcs {
 public:
  CPtInsideProcs(FloatPoint test, bool non_zero) : DTShapeProcs(0x4B), test_point(test), non_zero_rule(non_zero) {}
  int32_t EndContour(OutlineNode&) override;
  int32_t MoveTo(FloatPoint p, OutlineRecord&) override;
  int32_t LineTo(FloatPoint p, OutlineRecord&) override;

  int16_t crossings = 0;
  FloatPoint test_point;
  FloatPoint previous;
  uint8_t non_zero_rule;
};

// The signed area sum of the flattened contour, taken about the first anchor's y.
class CBoundaryOrientationProcs : public DTShapeProcs {
 public:
  explicit CBoundaryOrientationProcs(float base) : DTShapeProcs(0x28), base_y(base) {}
  int32_t MoveTo(FloatPoint p, OutlineRecord&) override;
  int32_t LineTo(FloatPoint p, OutlineRecord&) override;

  FloatPoint previous;
  float base_y;
  double area_sum = 0;
};

class CTranslateProcs : public DTShapeProcs {
 public:
  explicit CTranslateProcs(FloatPoint v) : DTShapeProcs(0x4), vector(v) {}
  int32_t EndContour(OutlineNode& node) override;
  int32_t Segment(OutlineRecord&, FloatPoint* previous_control2, FloatPoint* anchor, FloatPoint* control1) override;

  FloatPoint vector;
};

// Each node's bounds from its flattened contour, grown by its children's.
class CComputeBoundsProcs : public DTShapeProcs {
 public:
  CComputeBoundsProcs() : DTShapeProcs(0x8) {}
  int32_t BeginNode(OutlineNode& node) override;
  int32_t EndChild(OutlineNode& child, OutlineNode& parent) override;
  int32_t MoveTo(FloatPoint p, OutlineRecord& r) override { return LineTo(p, r); }
  int32_t LineTo(FloatPoint p, OutlineRecord&) override;

  OutlineNode* current = nullptr;
};

// The tips of mitred joins within the mitre limit, added to one node's bounds.
class COutlineBoundsProcs : public DTShapeProcs {
 public:
  explicit COutlineBoundsProcs(OutlineNode& grown) : DTShapeProcs(0x4), grown_node(&grown) {}
  int32_t BeginSegments(OutlineNode& node, OutlineRecord* records) override;
  int32_t Segment(OutlineRecord& r, FloatPoint* previous_control2, FloatPoint* anchor, FloatPoint* control1) override;

  OutlineNode* grown_node;
  OutlineRecord* previous = nullptr;
};
