// What the view shows over a text while it is edited: the caret or the selection highlight, the
// cross at the text origin, the frame around the text and the handles of the curve it follows.
// Points are mapped into the document as the text is drawn (the origin mapping, or in curve mode
// 2 each glyph about its own reference point), then through the view transform into the surface,
// whose pixel (0, 0) is the view rectangle's top left.
#include <algorithm>
#include <cmath>

#include "paint/line_drawing.h"
#include "shapes/raster/scan_bitmap.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/curve/DTCurveTransformation.h"
#include "text/curve/GlyphOffsetMapper.h"
#include "text/rendering/glyph_rasterising.h"
#include "text/rendering/glyph_spans.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr uint32_t kMarkerColour = 0x008080FF;
constexpr uint32_t kHighlightColour = 0x00FFC000;
constexpr int16_t kHighlightMethod = 11;  // the highlight darkens what it covers by its colour
constexpr uint32_t kStraightFrameColour = 0x00000000;
constexpr float kFullStrength = 65536.0f;
constexpr float kMarkerReach = 0.15f;
// A bent frame edge is split until its chords lie this close (view pixels) to the curve.
constexpr float kChordTolerance = 0.25f;
constexpr int kMaximumSplits = 12;

double view_scale(const FixedAffine& t) {
  return std::sqrt(std::fabs((static_cast<double>(t.xx) * t.yy - static_cast<double>(t.xy) * t.yx) / 65536.0 / 65536.0));
}

// The view transform with the view rectangle's corner moved to the surface's pixel (0, 0).
FloatAffine surface_map(const FixedAffine& view_transform, const IntRect& view_rect) {
  FloatAffine m;
  m.SetFromFixedAffine(view_transform);
  m.Translate(FloatPoint{static_cast<float>(-view_rect.left), static_cast<float>(-view_rect.top)});
  return m;
}

// The view rectangle in the surface's own pixels.
IntRect surface_clip(const IntRect& view_rect) {
  return IntRect{0, 0, view_rect.right - view_rect.left, view_rect.bottom - view_rect.top};
}

// Whether the document box, taken to the view, meets the view rectangle.
bool meets_view(const FloatRect& document_box, const FixedAffine& view_transform, const IntRect& view_rect) {
  if (document_box.IsEmpty()) return false;
  FloatAffine m;
  m.SetFromFixedAffine(view_transform);
  return !int_rect_disjoint(m.MapBounds(document_box).RoundOut(), view_rect);
}

void draw_view_line(ScanBitmap& surface, const IntRect& clip, FloatPoint a, FloatPoint b) {
  const LineTarget target{&clip, &surface};
  draw_line_into_bitmap(target, a.x, a.y, b.x, b.y, kFullStrength, kMarkerColour);
}

// The layout edge from a to b bent by the curve, drawn as chords.
void draw_curved_frame_edge(FloatPoint a, FloatPoint b, const GlyphOffsetMapper& mapper, const FloatAffine& to_surface,
                            ScanBitmap& surface, const IntRect& clip, int depth = 0) {
  const FloatPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
  FloatPoint A, B, M;
  mapper.MapPoint(a, &A);
  mapper.MapPoint(b, &B);
  mapper.MapPoint(m, &M);
  A = to_surface.Apply(A);
  B = to_surface.Apply(B);
  M = to_surface.Apply(M);
  if (depth < kMaximumSplits && std::hypot(M.x - (A.x + B.x) / 2, M.y - (A.y + B.y) / 2) >= kChordTolerance) {
    draw_curved_frame_edge(a, m, mapper, to_surface, surface, clip, depth + 1);
    draw_curved_frame_edge(m, b, mapper, to_surface, surface, clip, depth + 1);
    return;
  }
  draw_view_line(surface, clip, A, B);
}

}  // namespace

bool CTextPlacement::DrawEditingOverlay(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform) {
  overlay_rect = view_rect;
  DrawCaretOrSelection(surface, view_rect, view_transform);
  DrawOriginMarker(surface, view_rect, view_transform);
  DrawFrame(surface, view_rect, view_transform);
  if (curve && curve_mode() != 0) {
    FloatAffine to_view;
    to_view.SetFromFixedAffine(view_transform);
    curve->Draw(view_rect, surface, to_view);
  }
  return true;
}

bool CTextPlacement::DrawCaretOrSelection(ScanBitmap& surface, const IntRect& view_rect,
                                          const FixedAffine& view_transform) {
  const FloatAffine to_surface = surface_map(view_transform, view_rect);
  const IntRect clip = surface_clip(view_rect);
  const int32_t mode = curve_mode();
  const float h = line_height();
  if (selection_start == selection_end) {
    if (!caret_visible) return true;
    FloatPoint reference = origin;
    if (mode == 2 && !glyphs.empty()) {
      if (selection_start < character_count()) {
        reference = glyphs[static_cast<size_t>(selection_start)].Origin();
      } else {
        reference = glyphs.back().Origin();
        reference.x += glyphs.back().Advance();
      }
    }
    const GlyphOffsetMapper mapper{this, FloatPoint{}, reference};
    FloatPoint top, bottom;
    mapper.MapPoint(FloatPoint{caret_point.x, caret_point.y - kLineAscent * h}, &top);
    mapper.MapPoint(FloatPoint{caret_point.x, caret_point.y + (1 - kLineAscent) * h}, &bottom);
    FloatRect box;
    box.Include(top.x, top.y);
    box.Include(bottom.x, bottom.y);
    const double scale = view_scale(view_transform);
    if (scale > 0) {
      const auto grow = static_cast<float>(1.0 / scale);
      box.Inset(-grow, -grow);
    }
    if (!meets_view(box, view_transform, view_rect)) return true;
    draw_view_line(surface, clip, to_surface.Apply(top), to_surface.Apply(bottom));
    return true;
  }
  const int16_t op = composite_code_for(kHighlightMethod);
  for (int32_t i = selection_start; i < selection_end && i < character_count(); ++i) {
    const PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
    if (g.code == kLineBreak) continue;
    const FloatRect cell = GlyphCell(i);
    // Straight text maps the cell's corners; on a curve its sides follow the curve.
    const GlyphOffsetMapper mapper{this, FloatPoint{}, mode == 2 ? g.Centre() : origin};
    fill_quad_mapped(cell, FloatPoint{cell.left, cell.top}, FloatPoint{cell.right, cell.top},
                     FloatPoint{cell.right, cell.bottom}, FloatPoint{cell.left, cell.bottom}, kHighlightColour, 1.0f, op,
                     mapper, to_surface, surface, clip);
  }
  return true;
}

bool CTextPlacement::DrawOriginMarker(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform) {
  const double matrix_scale = std::sqrt(std::fabs(static_cast<double>(glyph_matrix.a) * glyph_matrix.d -
                                                  static_cast<double>(glyph_matrix.b) * glyph_matrix.c));
  const double scale = view_scale(view_transform);
  if (matrix_scale <= 0 || scale <= 0) return true;
  // The cross keeps its size on screen at every zoom.
  const auto s = static_cast<float>(kMarkerReach * line_height() / (matrix_scale * scale));
  const GlyphOffsetMapper mapper{this, FloatPoint{}, origin};
  FloatPoint ends[4] = {{origin.x, origin.y - s}, {origin.x, origin.y + s}, {origin.x - s, origin.y}, {origin.x + s, origin.y}};
  FloatRect box;
  for (FloatPoint& p : ends) {
    mapper.MapPoint(p, &p);
    box.Include(p.x, p.y);
  }
  if (!meets_view(box, view_transform, view_rect)) return true;
  const FloatAffine to_surface = surface_map(view_transform, view_rect);
  for (FloatPoint& p : ends) p = to_surface.Apply(p);
  // Each stroke covers its last pixel too.
  ends[1].y += 1.0f;
  ends[3].x += 1.0f;
  const IntRect clip = surface_clip(view_rect);
  draw_view_line(surface, clip, ends[0], ends[1]);
  draw_view_line(surface, clip, ends[2], ends[3]);
  return true;
}

bool CTextPlacement::DrawFrame(ScanBitmap& surface, const IntRect& view_rect, const FixedAffine& view_transform) {
  const FloatRect f = LayoutFrame();
  const FloatAffine to_surface = surface_map(view_transform, view_rect);
  const IntRect clip = surface_clip(view_rect);
  const int32_t mode = curve_mode();
  // One screen pixel in layout units, for the width of the outline.
  float ux = 1, uy = 1;
  InverseScaleAtOrigin(&ux, &uy);
  const double scale = view_scale(view_transform);
  if (scale > 0) {
    ux = static_cast<float>(ux / scale);
    uy = static_cast<float>(uy / scale);
  }
  if (mode == 0) {
    fill_frame_mapped(f, GlyphOffsetMapper{this, FloatPoint{}, origin}, ux, uy, kStraightFrameColour, 1.0f, 0,
                      to_surface, surface, clip);
    return true;
  }
  if (mode == 2) {
    for (int32_t i = 0; i < character_count(); ++i) {
      const PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
      if (g.code == kLineBreak) continue;
      FloatRect cell = GlyphCell(i);
      cell.Inset(-ux, -uy);
      fill_frame_mapped(cell, GlyphOffsetMapper{this, FloatPoint{}, g.Centre()}, ux, uy, kStraightFrameColour, 1.0f, 0,
                        to_surface, surface, clip);
    }
    return true;
  }
  const GlyphOffsetMapper mapper{this, FloatPoint{}, origin};
  FloatRect box;
  mapper.MapRectBounds(f, &box);
  if (!meets_view(box, view_transform, view_rect)) return true;
  const FloatPoint c[4] = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom}};
  for (int e = 0; e < 4; ++e) draw_curved_frame_edge(c[e], c[(e + 1) % 4], mapper, to_surface, surface, clip);
  return true;
}
