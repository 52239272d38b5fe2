#include "text/text_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/text_cruiser.h"
#include "QZFont.h"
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

// One glyph's outline, walked in font units, into buffer edges.
struct GlyphWalk {
  ScanConverter* sc;
  const FixedAffine* affine;
  double origin_x, origin_y, scale;
  CurvePoint start{}, pen{};
  bool open = false;

  CurvePoint to_buffer(const TOutlinePoint& p) const {
    double q[2] = {(origin_x + p.x * scale) * 65536.0, (origin_y - p.y * scale) * 65536.0};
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
};

int32_t walk_move(const TOutlinePoint& p, int32_t, void* state) {
  auto* w = static_cast<GlyphWalk*>(state);
  w->close();
  w->start = w->pen = w->to_buffer(p);
  w->open = true;
  return 0;
}
int32_t walk_line(const TOutlinePoint& p, void* state) {
  auto* w = static_cast<GlyphWalk*>(state);
  w->line_to(w->to_buffer(p));
  return 0;
}
int32_t walk_cubic(const TOutlinePoint& c1, const TOutlinePoint& c2, const TOutlinePoint& end, void* state) {
  auto* w = static_cast<GlyphWalk*>(state);
  std::vector<CurvePoint> pts;
  flatten_cubic(w->pen, w->to_buffer(c1), w->to_buffer(c2), w->to_buffer(end), 0.25, pts);
  for (const CurvePoint& p : pts) w->line_to(p);
  return 0;
}
int32_t walk_quadratic(const TOutlinePoint& c, const TOutlinePoint& end, void* state) {
  auto* w = static_cast<GlyphWalk*>(state);
  // The quadratic as the cubic with the same shape.
  std::vector<CurvePoint> pts;
  const CurvePoint p0 = w->pen, q = w->to_buffer(c), p3 = w->to_buffer(end);
  const CurvePoint c1{p0.x + 2.0 / 3.0 * (q.x - p0.x), p0.y + 2.0 / 3.0 * (q.y - p0.y)};
  const CurvePoint c2{p3.x + 2.0 / 3.0 * (q.x - p3.x), p3.y + 2.0 / 3.0 * (q.y - p3.y)};
  flatten_cubic(p0, c1, c2, p3, 0.25, pts);
  for (const CurvePoint& p : pts) w->line_to(p);
  return 0;
}
int32_t walk_close(void* state) {
  static_cast<GlyphWalk*>(state)->close();
  return 0;
}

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
  if (!r || !buffer || !r->font || r->font->UnitsPerEm() <= 0 || r->placement->IsEmpty()) return;
  const double scale = r->pixel_size * 2.0 * r->ratio / r->font->UnitsPerEm();
  ScanConverter sc(width, rows, false);
  GlyphWalk walk{&sc, &a, 0, 0, scale};
  TQZFont::SetCallBacks(r->font, walk_move, walk_line, walk_quadratic, walk_cubic, walk_close);
  for (const PlacedGlyph& g : r->placement->glyphs) {
    if (g.code == kLineBreak) continue;
    walk.origin_x = r->placement->origin[0] + g.x;
    walk.origin_y = r->placement->origin[1] + g.line;
    TQZCharacterMetrics m;
    TQZFont::BuildOutline(r->font, g.code, &m, &walk);
    walk.close();
  }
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
  float b[4];
  if (p.text_bounds(b, r->pixel_size)) {
    const CurvePoint c[4] = {mapped(a, b[0], b[1]), mapped(a, b[2], b[1]), mapped(a, b[2], b[3]), mapped(a, b[0], b[3])};
    for (int i = 0; i < 4; ++i) draw_line(buffer, rows, width, clip, c[i], c[(i + 1) % 4]);
  }
  if (!p.caret_shown || p.selection_start != p.selection_end) return;
  // The caret stands before the glyph at the caret, or after the last one.
  float x = 0, line = 0;
  if (p.selection_start < p.character_count()) {
    x = p.glyphs[p.selection_start].x;
    line = p.glyphs[p.selection_start].line;
  } else if (!p.glyphs.empty()) {
    x = p.glyphs.back().x + p.glyphs.back().advance;
    line = p.glyphs.back().line;
  }
  const double cx = p.origin[0] + x, base = p.origin[1] + line;
  draw_line(buffer, rows, width, clip, mapped(a, cx, base - r->pixel_size), mapped(a, cx, base + r->pixel_size * 0.25));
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
