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
// The caret, the origin cross and the selection highlight of the text being edited.
constexpr uint32_t kMarkerColour = 0x008080FF;
constexpr uint32_t kHighlightColour = 0x00FFC000;
constexpr float kMarkerReach = 0.15f;

// The pixel multiplied by the highlight colour as far as the coverage (16.16) reaches.
void highlight_pixel(uint32_t& pixel, int32_t coverage) {
  const int32_t c = std::clamp(coverage, 0, 0x10000);
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int32_t v = static_cast<int32_t>((pixel >> shift) & 0xFF);
    const int32_t multiplied = v * static_cast<int32_t>((kHighlightColour >> shift) & 0xFF) / 255;
    const int32_t blended = v + static_cast<int32_t>((static_cast<int64_t>(multiplied - v) * c) >> 16);
    out |= static_cast<uint32_t>(blended) << shift;
  }
  pixel = out;
}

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

void set_pixel(uint32_t* buffer, int16_t rows, int16_t width, const ShortRect& clip, int32_t x, int32_t y,
               uint32_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= rows || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
    return;
  buffer[static_cast<ptrdiff_t>(y) * width + x] = colour | (buffer[static_cast<ptrdiff_t>(y) * width + x] & 0xFF000000);
}

CurvePoint mapped(const FixedAffine& a, double x, double y) {
  double q[2] = {x * 65536.0, y * 65536.0};
  a.ApplyExact(q);
  return CurvePoint{q[0] / 65536.0, q[1] / 65536.0};
}

void draw_line(uint32_t* buffer, int16_t rows, int16_t width, const ShortRect& clip, CurvePoint a, CurvePoint b,
               uint32_t colour) {
  const int32_t steps = static_cast<int32_t>(std::ceil(std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)))) + 1;
  for (int32_t i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    set_pixel(buffer, rows, width, clip, static_cast<int32_t>(std::floor(a.x + (b.x - a.x) * t)),
              static_cast<int32_t>(std::floor(a.y + (b.y - a.y) * t)), colour);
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
  const bool rigid = r->curve_mode == 2;
  auto to_buffer = [&](FloatPoint q, FloatPoint reference) {
    FloatPoint doc;
    p.MapPoint(q, &doc, reference);
    return mapped(a, doc.x, doc.y);
  };
  // The selection highlight multiplies the cells of the selected glyphs by its colour.
  if (p.selection_start != p.selection_end) {
    for (int32_t i = p.selection_start; i < p.selection_end && i < p.character_count(); ++i) {
      const PlacedGlyph& g = p.glyphs[static_cast<size_t>(i)];
      if (g.code == kLineBreak) continue;
      const FloatRect cell = p.GlyphCell(i);
      const FloatPoint reference = rigid ? g.Centre() : p.origin;
      const CurvePoint q[4] = {to_buffer({cell.left, cell.top}, reference), to_buffer({cell.right, cell.top}, reference),
                              to_buffer({cell.right, cell.bottom}, reference), to_buffer({cell.left, cell.bottom}, reference)};
      ScanConverter sc(width, rows, false);
      for (int e = 0; e < 4; ++e) sc.add_edge(q[e].x, q[e].y, q[(e + 1) % 4].x, q[(e + 1) % 4].y);
      sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
        if (row < clip.top || row >= clip.bottom) return;
        for (int32_t k = 0; k < count; ++k) {
          if (x + k < clip.left || x + k >= clip.right) continue;
          highlight_pixel(buffer[static_cast<ptrdiff_t>(row) * width + x + k], coverage[k]);
        }
      });
    }
  }
  // The frame around the text.
  const FloatRect f = p.LayoutFrame();
  const CurvePoint c[4] = {to_buffer({f.left, f.top}, p.origin), to_buffer({f.right, f.top}, p.origin),
                          to_buffer({f.right, f.bottom}, p.origin), to_buffer({f.left, f.bottom}, p.origin)};
  for (int i = 0; i < 4; ++i) draw_line(buffer, rows, width, clip, c[i], c[(i + 1) % 4], kFrameColour);
  // The cross at the origin keeps its size on screen at every zoom.
  const double matrix_scale = std::sqrt(std::fabs(static_cast<double>(p.glyph_matrix.a) * p.glyph_matrix.d -
                                                  static_cast<double>(p.glyph_matrix.b) * p.glyph_matrix.c));
  const double view_scale = std::sqrt(std::fabs(static_cast<double>(a.xx) * a.yy - static_cast<double>(a.xy) * a.yx)) / 65536.0;
  const float h = p.leading * kLayoutUnitsPerEm;
  if (matrix_scale > 0 && view_scale > 0) {
    const auto s = static_cast<float>(kMarkerReach * h / (matrix_scale * view_scale));
    CurvePoint top = to_buffer({p.origin.x, p.origin.y - s}, p.origin), bottom = to_buffer({p.origin.x, p.origin.y + s}, p.origin);
    CurvePoint left = to_buffer({p.origin.x - s, p.origin.y}, p.origin), right = to_buffer({p.origin.x + s, p.origin.y}, p.origin);
    bottom.y += 1.0;
    right.x += 1.0;
    draw_line(buffer, rows, width, clip, top, bottom, kMarkerColour);
    draw_line(buffer, rows, width, clip, left, right, kMarkerColour);
  }
  if (!p.caret_visible || p.selection_start != p.selection_end) return;
  // The caret: a line through the caret point across the line's box.
  FloatPoint reference = p.origin;
  if (rigid && !p.glyphs.empty()) {
    if (p.selection_start < p.character_count()) {
      reference = p.glyphs[static_cast<size_t>(p.selection_start)].Origin();
    } else {
      reference = p.glyphs.back().Origin();
      reference.x += p.glyphs.back().Advance();
    }
  }
  draw_line(buffer, rows, width, clip, to_buffer({p.caret_point.x, p.caret_point.y - kLineAscent * h}, reference),
            to_buffer({p.caret_point.x, p.caret_point.y + (1.0f - kLineAscent) * h}, reference), kMarkerColour);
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
