// A glyph's outline as a tree of contours: every node holds one contour of cubic segments and
// the nodes inside it (its holes, and the contours inside the holes). Outer contours are kept
// in orientation 0 (clockwise on screen, y running down), holes in 1, and so on down the tree,
// which is the order the scan converter and the shapes fill by.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "text/geometry/float_geometry.h"

struct PlacedGlyph;

// Bits 16-19 of a record's kind: a cubic runs from this record to the next.
constexpr uint32_t kOutlineSegment = 0x10000;
constexpr uint32_t kOutlineSegmentMask = 0xF0000;
// Bits of a node's flags.
constexpr uint32_t kOutlineOpen = 0x1;
constexpr uint32_t kOutlineFilled = 0x2;
constexpr uint32_t kOutlineStrokeBounds = 0x4;
constexpr uint32_t kOutlineEvenOdd = 0x8;
// The low four bits of a node's cap-and-join byte: 2 a square cap.
constexpr uint8_t kOutlineSquareCap = 2;
// A node starts open and filled.
constexpr uint32_t kNewOutlineFlags = kOutlineOpen | kOutlineFilled;
// Bits 20-25 of a node's flags: the composite method its shape is drawn with.
constexpr int kOutlineCompositeShift = 20;
constexpr uint32_t kOutlineCompositeMask = 0x3Fu << kOutlineCompositeShift;

struct OutlineRecord {
  uint32_t kind = 0;
  FloatPoint anchor;
  FloatPoint control1;  // of the cubic that starts here
  FloatPoint control2;
};

struct OutlineNode {
  // Segments: records 0 .. count - 1 start them; the record after them repeats record 0 for a
  // closed contour (the closing copy) and ends the last curve of an open one.
  int16_t record_count() const { return records.empty() ? 0 : static_cast<int16_t>(records.size() - 1); }
  FloatPoint first_anchor() const { return records.empty() ? FloatPoint{} : records.front().anchor; }

  uint32_t flags = kNewOutlineFlags;
  uint8_t closed = 0;
  uint8_t cap_join = 0;
  uint32_t fill_colour = 0;
  uint32_t stroke_colour = 0;
  float stroke_width = 1.0f;
  float miter_limit = 1.0f;
  std::vector<OutlineRecord> records;
  std::vector<std::unique_ptr<OutlineNode>> children;
  FloatRect bounds;  // of the flattened contour and every descendant
  // As the contour ran when it was closed; normalising the tree leaves it as it was.
  int16_t orientation = 0;
  float fill_opacity = 1.0f;
  float stroke_opacity = 1.0f;
};

using OutlineList = std::vector<std::unique_ptr<OutlineNode>>;

// 1 when the contour's signed area sum (y down) is 0 or more, 0 when it is negative, -1 for a
// node without records.
int16_t contour_orientation(const OutlineNode& node);
// Inside the node's own contour (by its fill rule) and in none of its children.
bool point_in_outline(const OutlineNode& node, FloatPoint p);
// Inside the node's own contour by its fill rule, whatever its children hold.
bool point_in_contour(const OutlineNode& node, FloatPoint p);
// Ends a run of records as a closed contour: a last anchor lying on the first is dropped,
// otherwise a straight segment runs back to the first. The closing copy is the caller's.
void close_contour_records(std::vector<OutlineRecord>& records);
// Runs the node's contour in the wanted orientation and its children the other way, at every
// depth, each segment turned into the same curve run backwards. False when an orientation
// cannot be computed.
bool orient_outline(OutlineNode& node, int16_t wanted);
// The node's bounds and its descendants' from their flattened contours; a node whose bounds are
// grown for a stroke takes half the stroke width (more for a square cap on an open contour) and
// the tips of its mitred joins. False when the flattener cannot be had.
bool compute_outline_bounds(OutlineNode& node);
// Every point of the tree moved by v, and every node's bounds with them.
void translate_outline(OutlineNode& node, FloatPoint v);
// Deletes the node's children first, then gives back its records; the node itself too when
// delete_node is set (the caller has taken it from whatever owned it).
void delete_outline_node(OutlineNode* node, bool delete_node);

// A deep copy of the node and its descendants; null when memory runs out.
std::unique_ptr<OutlineNode> copy_outline_node(const OutlineNode& node);

// A copy of the glyph's outline tree (layout units, as the glyph is placed), each top-level node
// filled with the colour and opacity given.
OutlineList build_glyph_outline_tree(const PlacedGlyph& glyph, uint32_t fill_colour, float fill_opacity);
