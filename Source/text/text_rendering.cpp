#include "text/text_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/text_cruiser.h"
#include "shapes/curve_flattening.h"
#include "shapes/scan_converter.h"
#include "shapes/shape_rasterising.h"
#include "shapes/shape_rendering.h"
#include "text/TextRecord.h"

namespace {

constexpr int32_t kShadowOverText = 2;

constexpr float kInvisible = 0.001f;
constexpr uint32_t kFrameColour = 0x00000000;

const TextRecord* visible_record(cruiser* item) {
  auto* t = dynamic_cast<text_cruiser*>(item);
  const TextRecord* r = t ? t->text_record : nullptr;
  return r && r->placement && r->opacity > kInvisible ? r : nullptr;
}

// A glyph's outline records, mapped through the placement and into the buffer, as edges.
struct GlyphEdges {
  ScanConverter* sc;
  const FixedAffine* affine;
  const CTextPlacement* placement;
  FloatPoint reference;
  CurvePoint start{}, pen{};
  bool open = false;

  CurvePoint to_buffer(FloatPoint p) const {
    FloatPoint doc;
    placement->MapPoint(p, &doc, reference);
    double q[2] = {doc.x * 65536.0, doc.y * 65536.0};
    affine->ApplyExact(q);
    return CurvePoint{q[0] / 65536.0, q[1] / 65536.0};
  }
  void line_to(CurvePoint p) {
    sc->add_edge(pen.x, pen.y, p.x, p.y);
    pen = p;
  }
  void close() {
    if (open) line_to(start);
    open = false;
  }
  void curve_to(CurvePoint c1, CurvePoint c2, CurvePoint end) {
    std::vector<CurvePoint> pts;
    flatten_cubic(pen, c1, c2, end, 0.25, pts);
    for (const CurvePoint& p : pts) line_to(p);
  }
  void walk(const PlacedGlyph& g) {
    reference = g.Centre();
    for (const GlyphOutlineRecord& r : g.shapes) {
      switch (r.kind) {
        case GlyphOutlineRecord::kMove:
          close();
          start = pen = to_buffer(r.anchor);
          open = true;
          break;
        case GlyphOutlineRecord::kLine:
          line_to(to_buffer(r.anchor));
          break;
        case GlyphOutlineRecord::kQuadratic: {
          // The quadratic as the cubic with the same shape.
          const CurvePoint p0 = pen, q = to_buffer(r.control1), p3 = to_buffer(r.anchor);
          curve_to(CurvePoint{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)},
                   CurvePoint{p3.x + 2.0 / 3.0 * (q.x - p3.x), p3.y + 2.0 / 3.0 * (q.y - p3.y)}, p3);
          break;
        }
        case GlyphOutlineRecord::kCubic:
          curve_to(to_buffer(r.control1), to_buffer(r.control2), to_buffer(r.anchor));
          break;
        case GlyphOutlineRecord::kClose:
          close();
          break;
      }
    }
    close();
  }
};

void set_pixel(uint32_t* buffer, int16_t rows, int16_t width, const ShortRect& clip, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width || y >= rows || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
    return;
  buffer[static_cast<ptrdiff_t>(y) * width + x] = kFrameColour | (buffer[static_cast<ptrdiff_t>(y) * width + x] & 0xFF000000);
}

CurvePoint mapped(const FixedAffine& a, double x, double y) {
  double q[2] = {x * 65536.0, y * 65536.0};
  a.ApplyExact(q);
  return CurvePoint{q[0] / 65536.0, q[1] / 65536.0};
}

void draw_line(uint32_t* buffer, int16_t rows, int16_t width, const ShortRect& clip, CurvePoint a, CurvePoint b) {
  const int32_t steps = static_cast<int32_t>(std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)))) + 1;
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    set_pixel(buffer, rows, width, clip, static_cast<int32_t>(std::floor(a.x + (b.x - a.x) * t)),
              static_cast<int32_t>(std::floor(a.y + (b.y - a.y) * t)));
  }
}

}  // namespace

void render_text_to_buffer(cruiser* item, const FixedAffine& a, uint32_t* buffer, int16_t rows, int16_t width,
                           CoverageTarget target) {
  const TextRecord* r = visible_record(item);
  if (!r || !buffer || r->placement->IsEmpty()) return;
  ScanConverter sc(width, rows, false);
  GlyphEdges edges{&sc, &a, r->placement, {}};
  for (const PlacedGlyph& g : r->placement->glyphs) edges.walk(g);
  const int32_t opacity = static_cast<int32_t>(std::lround(std::clamp(r->opacity, 0.0f, 1.0f) * 65536.0f));
  sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    uint32_t* pixels = buffer + static_cast<ptrdiff_t>(row) * width;
    if (target == CoverageTarget::kLayerPixels) lay_coverage_span_in_layer(pixels, x, count, coverage, r->color, opacity);
    else composite_coverage_span(pixels, x, row, count, coverage, r->color, opacity, 0);
  });
}

void draw_text_edit_decorations(cruiser* item, const FixedAffine& a, uint32_t* buffer, int16_t rows, int16_t width,
                                const ShortRect& clip) {
  const TextRecord* r = visible_record(item);
  if (!r || !buffer) return;
  const CTextPlacement& p = *r->placement;
  if (const FloatRect b = p.GetGlyphBounds(); !b.IsEmpty()) {
    const CurvePoint c[4] = {mapped(a, b.left, b.top), mapped(a, b.right, b.top), mapped(a, b.right, b.bottom),
                            mapped(a, b.left, b.bottom)};
    for (int i = 0; i < 4; ++i) draw_line(buffer, rows, width, clip, c[i], c[(i + 1) % 4]);
  }
  if (!p.caret_visible || p.selection_start != p.selection_end) return;
  // The caret: a line through the caret point across the line's box.
  const float above = kLineAscent * p.leading * kLayoutUnitsPerEm;
  const float below = (1.0f - kLineAscent) * p.leading * kLayoutUnitsPerEm;
  FloatPoint top, bottom;
  p.MapPoint(FloatPoint{p.caret_point.x, p.caret_point.y - above}, &top, p.caret_point);
  p.MapPoint(FloatPoint{p.caret_point.x, p.caret_point.y + below}, &bottom, p.caret_point);
  draw_line(buffer, rows, width, clip, mapped(a, top.x, top.y), mapped(a, bottom.x, bottom.y));
}

bool rasterize_text_to_layers(cruiser* item, layer** main, layer** shadow, bool* shadow_first) {
  *main = nullptr;
  *shadow = nullptr;
  const TextRecord* r = visible_record(item);
  if (!r || r->placement->IsEmpty()) return false;
  *shadow_first = r->shadow_method != kShadowOverText;
  *main = make_drawn_layer(item->bounds, r->composite_method,
                           [&](uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& to_layer) {
                             render_text_to_buffer(item, to_layer, pixels, rows, width, CoverageTarget::kLayerPixels);
                           });
  return *main != nullptr;
}
