// The glyphs' outlines as scan-converter edges: each record mapped through the placement about
// the glyph's reference point, moved by the offset, then into the target's pixels.
#include <vector>

#include "shapes/curve_flattening.h"
#include "shapes/scan_converter.h"
#include "text/CTextPlacement.h"
#include "windows/view/FixedAffine.h"

namespace {

// Target pixels; curves are flattened to within this much.
constexpr double kFlatness = 0.25;

struct GlyphEdges {
  ScanConverter& sc;
  const FixedAffine& affine;
  const CTextPlacement& placement;
  FloatPoint offset;
  double dx, dy;
  FloatPoint reference{};
  CurvePoint start{}, pen{};
  bool open = false;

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
    std::vector<CurvePoint> pts;
    flatten_cubic(pen, c1, c2, end, kFlatness, pts);
    for (const CurvePoint& p : pts) line_to(p);
  }
  void walk(const PlacedGlyph& g) {
    reference = g.Centre();
    for (const GlyphOutlineRecord& r : g.shapes) {
      switch (r.kind) {
        case GlyphOutlineRecord::kMove:
          close();
          start = pen = to_target(r.anchor);
          open = true;
          break;
        case GlyphOutlineRecord::kLine:
          line_to(to_target(r.anchor));
          break;
        case GlyphOutlineRecord::kQuadratic: {
          // The quadratic as the cubic with the same shape.
          const CurvePoint p0 = pen, q = to_target(r.control1), p3 = to_target(r.anchor);
          curve_to(CurvePoint{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)},
                   CurvePoint{p3.x + 2.0 / 3.0 * (q.x - p3.x), p3.y + 2.0 / 3.0 * (q.y - p3.y)}, p3);
          break;
        }
        case GlyphOutlineRecord::kCubic:
          curve_to(to_target(r.control1), to_target(r.control2), to_target(r.anchor));
          break;
        case GlyphOutlineRecord::kClose:
          close();
          break;
      }
    }
    close();
  }
};

}  // namespace

void CTextPlacement::AddGlyphEdges(ScanConverter& sc, FloatPoint offset, const FixedAffine& m, double dx,
                                   double dy) const {
  GlyphEdges edges{sc, m, *this, offset, dx, dy};
  for (const PlacedGlyph& g : glyphs) edges.walk(g);
}
