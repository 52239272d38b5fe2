// The geometry of the text as a whole: glyph cells, the frame around the text, the boxes an
// edit redraws, and whether a document point lies on the text. Curve mode 0 maps the layout
// straight, mode 2 places each glyph rigidly about its centre, other modes bend the whole
// layout so that straight frame edges become curves.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QZCharset.h"
#include "QZFont.h"
#include "QZString.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "windows/view/ViewTransform.h"

namespace {

// Edges of a bent frame are split until their chords lie this close to the curve.
constexpr float kChordTolerance = 0.25f;
constexpr int kMaximumSplits = 12;
// The origin cross reaches this share of the line height each way.
constexpr float kMarkerReach = 0.15f;
constexpr float kFramePixels = 3.0f;

float distance(FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
FloatPoint midpoint(FloatPoint a, FloatPoint b) { return FloatPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// +1 or -1 when the edge from s to e crosses the ray from p toward growing x, else 0.
int edge_crossing(FloatPoint p, FloatPoint s, FloatPoint e) {
  if (s.y == e.y) return 0;
  const FloatPoint l = s.y > e.y ? s : e;  // the lower end on screen
  const FloatPoint u = s.y > e.y ? e : s;
  if (p.x > l.x && p.x > u.x) return 0;
  if (p.y < u.y || p.y > l.y || p.y == u.y) return 0;
  const bool left_of_both = p.x < l.x && p.x < u.x;
  if (!left_of_both && !((p.x - l.x) * (u.y - l.y) - (p.y - l.y) * (u.x - l.x) > 0)) return 0;
  return e.y > s.y ? 1 : -1;
}

void corners_of(const FloatRect& r, FloatPoint out[4]) {
  out[0] = {r.left, r.top};
  out[1] = {r.right, r.top};
  out[2] = {r.right, r.bottom};
  out[3] = {r.left, r.bottom};
}

// The layout edge from a to b, bent by the curve, as document chords each within the tolerance
// of the curve at its middle.
template <typename Chord>
void for_each_chord(const CTextPlacement& placement, FloatPoint a, FloatPoint b, Chord&& chord, int depth = 0) {
  FloatPoint A, B, M;
  placement.MapPoint(a, &A, placement.origin);
  placement.MapPoint(b, &B, placement.origin);
  const FloatPoint m = midpoint(a, b);
  placement.MapPoint(m, &M, placement.origin);
  if (depth < kMaximumSplits && distance(M, midpoint(A, B)) >= kChordTolerance) {
    for_each_chord(placement, a, m, chord, depth + 1);
    for_each_chord(placement, m, b, chord, depth + 1);
  } else {
    chord(A, B);
  }
}

}  // namespace

int32_t CTextPlacement::curve_mode() const { return owner ? owner->curve_mode : 0; }

FloatRect CTextPlacement::GlyphCell(int32_t index) const {
  const PlacedGlyph& g = glyphs[static_cast<size_t>(index)];
  const float h = line_height();
  float width = 0;
  if (g.code != kLineBreak) {
    width = g.Advance();
    if (index + 1 < character_count()) {
      const uint32_t next = glyphs[static_cast<size_t>(index + 1)].code;
      if (next != kLineBreak) width += tracking * kLayoutUnitsPerEm;
      width += static_cast<float>(Kerning(g.font, g.code, next)) / 65536.0f * kLayoutUnitsPerEm;
    }
  }
  return FloatRect{g.origin_x, g.origin_y - kLineAscent * h, g.origin_x + width, g.origin_y + (1 - kLineAscent) * h};
}

FloatRect CTextPlacement::LayoutFrame() const {
  const float h = line_height();
  float ux = 1, uy = 1;
  ScreenPixelSize(&ux, &uy);
  FloatRect f;
  if (!glyphs.empty()) {
    for (int32_t i = 0; i < character_count(); ++i) f.Union(GlyphCell(i));
    if (glyphs.back().code == kLineBreak) {
      const float y = glyphs.back().origin_y + h;
      f.Include(origin.x, y - kLineAscent * h);
      f.Include(origin.x, y + (1 - kLineAscent) * h);
    }
  } else {
    f = FloatRect{origin.x, origin.y - kLineAscent * h, std::max(origin.x, caret_point.x + ux),
                  line_start.y + (1 - kLineAscent) * h};
  }
  f.Inset(-kFramePixels * ux, -kFramePixels * uy);
  return f;
}

FloatRect CTextPlacement::FrameBounds() const {
  const FloatRect f = LayoutFrame();
  FloatRect out;
  const int32_t mode = curve_mode();
  if (mode == 2) {
    float ux = 1, uy = 1;
    ScreenPixelSize(&ux, &uy);
    for (int32_t i = 0; i < character_count(); ++i) {
      if (glyphs[static_cast<size_t>(i)].code == kLineBreak) continue;
      FloatRect cell = GlyphCell(i);
      cell.Inset(-ux, -uy);
      FloatRect mapped;
      MapRectBounds(cell, &mapped, glyphs[static_cast<size_t>(i)].Centre());
      out.Union(mapped);
    }
    return out;
  }
  if (mode == 0) {
    FloatPoint c[4];
    corners_of(f, c);
    for (const FloatPoint& p : c) {
      FloatPoint q;
      MapPoint(p, &q, origin);
      out.Include(q.x, q.y);
    }
    return out;
  }
  // A bent edge: its chords, each close enough to the curve.
  FloatPoint c[4];
  corners_of(f, c);
  for (int e = 0; e < 4; ++e)
    for_each_chord(*this, c[e], c[(e + 1) % 4], [&](FloatPoint A, FloatPoint B) {
      out.Include(A.x, A.y);
      out.Include(B.x, B.y);
    });
  return out;
}

FloatRect CTextPlacement::OriginMarkerBox() const {
  const double det = std::fabs(static_cast<double>(glyph_matrix.a) * glyph_matrix.d -
                               static_cast<double>(glyph_matrix.b) * glyph_matrix.c);
  const float s = det > 0 ? static_cast<float>(kMarkerReach * line_height() / std::sqrt(det)) : 0.0f;
  FloatRect out;
  for (const FloatPoint& p : {FloatPoint{origin.x, origin.y - s}, FloatPoint{origin.x, origin.y + s},
                              FloatPoint{origin.x - s, origin.y}, FloatPoint{origin.x + s, origin.y}}) {
    FloatPoint q;
    MapPoint(p, &q, origin);
    out.Include(q.x, q.y);
  }
  return out;
}

void CTextPlacement::MarkerBox(FloatRect* out) const {
  float ux = 0, uy = 0;
  ScreenPixelSize(&ux, &uy);
  *out = FloatRect::Empty();
  out->Union(glyph_matrix.MapBounds(FloatRect{-0.5f * ux, -3 * uy, 0.5f * ux, 3 * uy}));
  out->Union(glyph_matrix.MapBounds(FloatRect{-3 * ux, -0.5f * uy, 3 * ux, 0.5f * uy}));
}

FloatRect CTextPlacement::TotalBounds() const {
  FloatRect r = GetTextBounds();
  if (shadow_shown) r.Union(GetShadowBounds());
  r.Union(CaretBox());
  r.Union(OriginMarkerBox());
  if (owner && owner->view) {
    r.Union(FrameBounds());
    // The curve and its handles show while the text is edited in a view.
    if (curve) {
      FloatRect shown;
      curve->GetDisplayBounds(&shown, static_cast<float>(ViewZoom()));
      r.Union(shown);
    }
  }
  return r;
}

bool CTextPlacement::HitTest(FloatPoint p) const {
  const int32_t mode = curve_mode();
  const FloatRect f = LayoutFrame();
  if (mode == 2) {
    float ux = 1, uy = 1;
    ScreenPixelSize(&ux, &uy);
    for (int32_t i = 0; i < character_count(); ++i) {
      const PlacedGlyph& g = glyphs[static_cast<size_t>(i)];
      if (g.code == kLineBreak) continue;
      FloatRect cell = GlyphCell(i);
      cell.Inset(-ux, -uy);
      FloatPoint c[4];
      corners_of(cell, c);
      for (FloatPoint& q : c) MapPoint(q, &q, g.Centre());
      int crossings = 0;
      for (int e = 0; e < 4; ++e) crossings += std::abs(edge_crossing(p, c[e], c[(e + 1) % 4]));
      if (crossings % 2 == 1) return true;
    }
    return false;
  }
  FloatPoint c[4];
  corners_of(f, c);
  int crossings = 0;
  if (mode == 0) {
    for (FloatPoint& q : c) MapPoint(q, &q, origin);
    for (int e = 0; e < 4; ++e) crossings += std::abs(edge_crossing(p, c[e], c[(e + 1) % 4]));
    return crossings % 2 == 1;
  }
  for (int e = 0; e < 4; ++e)
    for_each_chord(*this, c[e], c[(e + 1) % 4],
                   [&](FloatPoint A, FloatPoint B) { crossings += std::abs(edge_crossing(p, A, B)); });
  return crossings % 2 == 1;
}
