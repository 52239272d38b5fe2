#include "text/text_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/text_cruiser.h"
#include "shapes/curve_flattening.h"
#include "shapes/raster/scan_converter.h"
#include "text/interface_vector_font.h"
#include "shapes/shape_rasterising.h"
#include "shapes/shape_rendering.h"
#include "app/text/string_lists.h"
#include "document/tree/layer.h"
#include "shapes/shape_rasterising.h"
#include "text/TextRecord.h"
#include "text/placement/text_render_target.h"
#include "text/text_conversion.h"
#include "win32_strings.h"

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

void set_pixel(uint32_t* buffer, int16_t rows, int16_t width, const ShortRect& clip, int32_t x, int32_t y,
               uint32_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= rows || x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
    return;
  buffer[static_cast<ptrdiff_t>(y) * width + x] = colour | (buffer[static_cast<ptrdiff_t>(y) * width + x] & 0xFF000000);
}

CurvePoint mapped(const FixedAffine& a, double x, double y) {
  double q[2] = {x * 65536.0, y * 65536.0};
  a.ApplyToDoublePoint(q);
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
  if (!r || !buffer || r->placement->IsEmpty() || rows == 0 || width <= 0) return;
  const int32_t height = rows < 0 ? -rows : rows;
  const TextRenderTarget t{buffer, width, height, IntRect{0, 0, width, height}, &a, target};
  r->placement->RenderColor(t);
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
      CScanConverterBase& sc = shared_scan_converter();
      if (!sc.Begin(true, static_cast<int16_t>(width), static_cast<int16_t>(rows))) continue;
      std::vector<FloatPoint> cell_outline;
      for (const CurvePoint& corner : q) cell_outline.push_back(FloatPoint{static_cast<float>(corner.x), static_cast<float>(corner.y)});
      add_polygon_edges(sc, cell_outline);
      const auto highlight = [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
        if (row < clip.top || row >= clip.bottom) return;
        for (int32_t k = 0; k < count; ++k) {
          if (x + k < clip.left || x + k >= clip.right) continue;
          highlight_pixel(buffer[static_cast<ptrdiff_t>(row) * width + x + k], coverage[k]);
        }
      };
      render_scan_spans(sc, highlight);
    }
  }
  // The frame around the text.
  const FloatRect f = p.LayoutFrame();
  const CurvePoint c[4] = {to_buffer({f.left, f.top}, p.origin), to_buffer({f.right, f.top}, p.origin),
                          to_buffer({f.right, f.bottom}, p.origin), to_buffer({f.left, f.bottom}, p.origin)};
  for (int i = 0; i < 4; ++i) draw_line(buffer, rows, width, clip, c[i], c[(i + 1) % 4], kFrameColour);
  // The baseline curve and its handles, when the text follows one.
  if (r->curve_mode != 0 && rows > 0) {
    const CurvePoint o = mapped(a, 0, 0), ex = mapped(a, 1, 0), ey = mapped(a, 0, 1);
    const FloatAffine to_buffer{static_cast<float>(ex.x - o.x), static_cast<float>(ex.y - o.y),
                                static_cast<float>(ey.x - o.x), static_cast<float>(ey.y - o.y),
                                static_cast<float>(o.x), static_cast<float>(o.y)};
    const IntRect whole{0, 0, width, rows};
    r->curve.Draw(whole, buffer, to_buffer);
  }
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

namespace {

// A clear layer over the rectangle in the colour, its transparency from the coverage that
// alpha writes; the layer carries the opacity and the composite method.
layer* rendered_layer(const IntRect& rect, uint32_t colour, float opacity, int16_t method,
                      const std::function<void(const TextRenderTarget&)>& alpha) {
  const ShortRect bounds{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
                         static_cast<int16_t>(rect.right)};
  layer* l = make_drawn_layer(bounds, method, [&](uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& to_layer) {
    std::fill(pixels, pixels + static_cast<ptrdiff_t>(rows) * width, (colour & 0x00FFFFFFu) | 0xFF000000u);
    alpha(TextRenderTarget{pixels, width, rows, IntRect{0, 0, width, rows}, &to_layer, CoverageTarget::kLayerPixels});
  });
  if (l) l->attributes.opacity = opacity == 1.0f ? 0xFFFF : static_cast<uint16_t>(static_cast<int32_t>(opacity * 65536.0f + 0.5f));
  return l;
}

IntRect clamp_to_short(const IntRect& r) {
  const auto c = [](int32_t v) { return std::clamp<int32_t>(v, INT16_MIN, INT16_MAX); };
  return IntRect{c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

}  // namespace

bool rasterize_text_to_layers(cruiser* item, layer** main, layer** shadow, bool* shadow_first) {
  *main = nullptr;
  *shadow = nullptr;
  auto* t = dynamic_cast<text_cruiser*>(item);
  TextRecord* r = t ? t->text_record : nullptr;
  if (!r || !r->placement) return false;
  CTextPlacement& p = *r->placement;
  const bool want_text = !p.IsEmpty() && r->opacity != 0;
  const bool want_shadow = !p.IsEmpty() && r->shadow_method != 0 && r->shadow_opacity != 0;
  *shadow_first = r->shadow_method != kShadowOverText;
  if (!want_text && !want_shadow) return true;
  p.UpdateBounds();
  const IntRect text_rect = clamp_to_short(p.GetTextBounds().RoundOut());
  IntRect shadow_rect = clamp_to_short(p.GetShadowBounds().RoundOut());
  if (r->shadow_method == kShadowOverText)
    shadow_rect = IntRect{std::min(shadow_rect.left, text_rect.left), std::min(shadow_rect.top, text_rect.top),
                          std::max(shadow_rect.right, text_rect.right), std::max(shadow_rect.bottom, text_rect.bottom)};
  // Nothing is drawn while the text itself is invisible, its shadow included.
  const bool drawn = r->opacity > kInvisible;
  if (want_text) {
    *main = rendered_layer(text_rect, r->color, r->opacity, r->composite_method, [&](const TextRenderTarget& target) {
      if (drawn) p.RenderTextAlpha(target);
    });
    if (!*main) return false;
    (*main)->name = item->name;
  }
  if (want_shadow) {
    *shadow = rendered_layer(shadow_rect, r->shadow_color, r->shadow_opacity, r->shadow_composite_method,
                             [&](const TextRenderTarget& target) {
                               if (drawn) p.RenderShadowAlpha(target);
                             });
    if (!*shadow) return false;
    std::wstring name;
    if (get_indexed_wstring(name, kShadowLayerNameList, kShadowLayerNameItem)) (*shadow)->name = plat::to_utf8(name);
  }
  return true;
}

void TextRecord::coverage_at_point(const FixedAffine& map, uint8_t* text, uint8_t* shadow, bool* over) const {
  *text = *shadow = 0;
  *over = true;
  if (!placement || (opacity <= kInvisible && shadow_opacity <= kInvisible)) return;
  const TextRenderTarget one{nullptr, 1, 1, IntRect{0, 0, 1, 1}, &map, CoverageTarget::kLayerPixels};
  placement->RenderMasks(text, shadow, one, over);
  *text = static_cast<uint8_t>(std::clamp(std::lround(*text * static_cast<double>(opacity)), 0L, 255L));
  *shadow = static_cast<uint8_t>(std::clamp(std::lround(*shadow * static_cast<double>(shadow_opacity)), 0L, 255L));
}
