// The glyphs' outlines as scan-converter edges: each record mapped through the placement about
// the glyph's reference point, moved by the offset, then into the target's pixels.
#include <vector>

#include "shapes/curve_point.h"
#include "text/outlines/outline_flattener.h"
#include "shapes/scan_converter.h"
#include "text/CTextPlacement.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "windows/view/FixedAffine.h"

namespace {

// Target pixels; curves are flattened to within this much.
constexpr double kFlatness = 0.25;

// Lives for one AddGlyphEdges call and holds references to the caller's converter and map. The pen
// is the end of the last edge sent, so edges must be added in contour order.
struct GlyphEdges {
  ScanConverter& sc;
  const FixedAffine& affine;
  const CTextPlacement& placement;
  FloatPoint offset;
  double dx, dy;
  FloatPoint reference{};
  CurvePoint start{}, pen{};
  bool open = false;

  // The offset is added after the curve, so a shadow is displaced in the document and not bent
  // anew. The map works on 16.16 values held as doubles, hence the scaling on both sides; dx and
  // dy are already target pixels.
  CurvePoint to_target(FloatPoint p) const {
    FloatPoint doc;
    placement.MapPoint(p, &doc, reference);
    double q[2] = {(doc.x + offset.x) * 65536.0, (doc.y + offset.y) * 65536.0};
    affine.ApplyToDoublePoint(q);
    return CurvePoint{q[0] / 65536.0 + dx, q[1] / 65536.0 + dy};
  }
  void line_to(CurvePoint p) {
    sc.add_edge(pen.x, pen.y, p.x, p.y);
    pen = p;
  }
  void close() {
    if (open) line_to(start);
    open = false;
  }
  void curve_to(CurvePoint c1, CurvePoint c2, CurvePoint end) {
    const auto f = [](CurvePoint p) { return FloatPoint{static_cast<float>(p.x), static_cast<float>(p.y)}; };
    for_each_flattened_point(f(pen), f(c1), f(c2), f(end), kFlatness, [&](FloatPoint p) {
      line_to(CurvePoint{p.x, p.y});
    });
  }
  void walk(const OutlineNode& node) {
    const int16_t n = node.record_count();
    if (n > 0) {
      start = pen = to_target(node.records[0].anchor);
      open = true;
      for (int16_t i = 0; i < n; ++i) {
        const OutlineRecord& r = node.records[static_cast<size_t>(i)];
        // Record i holds the controls of the piece that ends at the anchor of record i + 1. A node
        // with a count of 4 therefore needs a fifth record for its last end point.
        const CurvePoint end = to_target(node.records[static_cast<size_t>(i) + 1].anchor);
        if ((r.kind & kOutlineSegmentMask) == kOutlineSegment) curve_to(to_target(r.control1), to_target(r.control2), end);
        else line_to(end);
      }
      close();
    }
    // Nested contours go into the same converter, so holes and outer contours take part in one
    // fill.
    for (const auto& child : node.children) walk(*child);
  }
  void walk(const PlacedGlyph& g) {
    // Must be set before any node is walked, since to_target bends every point about it.
    reference = g.Centre();
    for (const auto& node : g.nodes) walk(*node);
  }
};

}  // namespace

void CTextPlacement::AddGlyphEdges(ScanConverter& sc, FloatPoint offset, const FixedAffine& m, double dx,
                                   double dy) const {
  GlyphEdges edges{sc, m, *this, offset, dx, dy};
  for (const PlacedGlyph& g : glyphs) edges.walk(g);
}

// A false from visit ends the whole walk at once; the nodes visited earlier keep whatever visit
// did to them.
bool CTextPlacement::ForEachGlyphNode(FloatPoint offset,
                                      const std::function<bool(OutlineNode&, const GlyphOffsetMapper&)>& visit) {
  for (PlacedGlyph& g : glyphs) {
    const GlyphOffsetMapper mapper{this, offset, g.Centre()};
    for (auto& node : g.nodes)
      if (!visit(*node, mapper)) return false;
  }
  return true;
}
