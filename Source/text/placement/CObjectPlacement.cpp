/*
 * Builds the glyph matrix from the placement parameters, maps text-space points through it and
 * then through the optional baseline curve, and grows rectangles by the reach of a blur. The
 * mapping helpers all end in MapPoint, which fixes the order: matrix first, curve second. A change
 * of the matrix or of the curve's origin calls UnplaceAll, so that glyphs are placed again with
 * the new mapping. Moving the text shifts its stored bounds by the same step, and whole-pixel
 * moves can carry the mask rectangles along.
 */
#include "text/placement/CObjectPlacement.h"

#include <cmath>

#include "shapes/coverage_blurs.h"
#include "text/TextRecord.h"
#include "text/curve/DTCurveTransformation.h"
#include "text/outlines/outline_tree.h"
#include "text/placement/text_render_target.h"
#include "windows/view/ViewTransform.h"

namespace {

constexpr float kBlurScale = 36.0f;

bool whole(float v) { return v == std::floor(v); }

void move_rect(IntRect& r, float dx, float dy) {
  const auto h = static_cast<int32_t>(dx), v = static_cast<int32_t>(dy);
  r.left += h;
  r.right += h;
  r.top += v;
  r.bottom += v;
}

int32_t to_fixed(double v) { return static_cast<int32_t>(std::nearbyint(v * 65536.0)); }

}  // namespace

// The slant leans the text's y axis along its x axis before the flips, so a vertical flip negates
// the slant's share too. Size 12, factors 1, angle 0 and slant 0.25 give a = 12, b = 0, c = 3, d =
// 12.
FloatAffine PlacementParams::ToAffine() const {
  const double C = size * std::cos(angle), S = size * std::sin(angle);
  double a = horizontal_factor * C, b = -horizontal_factor * S;
  double c = vertical_factor * (S + C * slant), d = vertical_factor * (C - S * slant);
  if (flip_horizontal) {
    a = -a;
    b = -b;
  }
  if (flip_vertical) {
    c = -c;
    d = -d;
  }
  return FloatAffine{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c),
                     static_cast<float>(d), static_cast<float>(origin_x), static_cast<float>(origin_y)};
}

CObjectPlacement::CObjectPlacement(TextRecord* owner_record, const uint32_t* colour, DTCurveTransformation* text_curve)
    : owner(owner_record), color(colour ? *colour : 0), curve(text_curve) {}

void CObjectPlacement::SetSoftBlur(float amount) { soft_blur = amount / kBlurScale; }
void CObjectPlacement::SetMotionBlur(float amount) { motion_blur = amount / kBlurScale; }
void CObjectPlacement::SetShadowSoftBlur(float amount) { shadow_soft_blur = amount / kBlurScale; }
void CObjectPlacement::SetShadowMotionBlur(float amount) { shadow_motion_blur = amount / kBlurScale; }

void CObjectPlacement::UpdateShadowFlags() {
  shadow_shown = shadow_enabled;
  inner_shadow = shadow_enabled && !shadow_single;
}

// Goes through the relative move so that the shadow mask's rectangle can follow the change.
void CObjectPlacement::SetShadowOffset(FloatPoint p) { MoveShadowOffset(FloatPoint{p.x - shadow_offset.x, p.y - shadow_offset.y}); }

void CObjectPlacement::MoveShadowOffset(FloatPoint v) {
  shadow_offset.x += v.x;
  shadow_offset.y += v.y;
  // A cached shadow mask stays usable where a whole-pixel move takes it.
  if ((shadow_soft_blur > 0 || shadow_motion_blur > 0 || inner_shadow) && whole(v.x) && whole(v.y) &&
      !shadow_mask_clipped)
    move_rect(shadow_mask_rect, v.x, v.y);
}

void CObjectPlacement::UpdateBounds() { bounds = GetGlyphBounds(); }

FloatPoint CObjectPlacement::GetCurveOrigin() const { return curve ? curve->GetOrigin() : FloatPoint{}; }

void CObjectPlacement::SetCurveOrigin(FloatPoint p) {
  if (curve) curve->MoveTo(p);
  UnplaceAll();
}

void CObjectPlacement::SetCurveOriginShort(ShortPoint p) {
  SetCurveOrigin(FloatPoint{static_cast<float>(p.h), static_cast<float>(p.v)});
}

void CObjectPlacement::SetOrigin(FloatPoint p) {
  // The step is narrowed to float once, and the origin, the bounds and the mask rectangles all
  // move by that same value. A step of 2.5 moves the bounds but leaves the mask rectangles, which
  // hold whole pixels.
  const auto dx = static_cast<float>(p.x - params.origin_x), dy = static_cast<float>(p.y - params.origin_y);
  params.origin_x += dx;
  params.origin_y += dy;
  RebuildGlyphMatrix();
  bounds.Offset(dx, dy);
  if ((shadow_soft_blur > 0 || shadow_motion_blur > 0 || inner_shadow) && whole(dx) && whole(dy) &&
      !shadow_mask_clipped)
    move_rect(shadow_mask_rect, dx, dy);
  if ((soft_blur != 0 || motion_blur != 0) && whole(dx) && whole(dy) && !text_mask_clipped)
    move_rect(text_mask_rect, dx, dy);
}

void CObjectPlacement::RebuildGlyphMatrix() {
  glyph_matrix = params.ToAffine();
  UnplaceAll();
}

void CObjectPlacement::MapPoint(FloatPoint p, FloatPoint* out, FloatPoint reference) const {
  // The reference passes through the matrix as well, because the curve receives both points in its
  // own straight frame.
  const FloatPoint q = glyph_matrix.Apply(p), r = glyph_matrix.Apply(reference);
  if (curve) curve->MapPoint(q, out, r);
  else *out = q;
}

void CObjectPlacement::MapSegment(const OutlineRecord& in, OutlineRecord* out, FloatPoint reference) const {
  out->kind = in.kind;
  MapPoint(in.anchor, &out->anchor, reference);
  MapPoint(in.control1, &out->control1, reference);
  MapPoint(in.control2, &out->control2, reference);
}

void CObjectPlacement::MapRectBounds(const FloatRect& r, FloatRect* out, FloatPoint reference) const {
  *out = FloatRect::Empty();
  for (int i = 0; i <= 3; ++i) {
    for (int j = 0; j <= 3; ++j) {
      // The weights run from the far edge back: left 0 and right 30 give x = 30, 20, 10, 0. The
      // inner samples count because a curve can carry them beyond the mapped corners.
      const FloatPoint p{(i * r.left + (3 - i) * r.right) / 3, (j * r.top + (3 - j) * r.bottom) / 3};
      FloatPoint q;
      MapPoint(p, &q, reference);
      out->Include(q.x, q.y);
    }
  }
}

double CObjectPlacement::ViewZoom() const {
  if (!owner || !owner->view) return 1.0;
  const FixedAffine& m = owner->view->toWindow;
  // A product of two 16.16 numbers carries 65536 twice, hence both divisions. With xx = yy =
  // 131072 (2.0) and no skew the determinant is 4 and the zoom 2; fabs admits mirrored views.
  const double det = (static_cast<double>(m.xx) * m.yy - static_cast<double>(m.xy) * m.yx) / 65536.0 / 65536.0;
  return std::sqrt(std::fabs(det));
}

void CObjectPlacement::ScreenPixelSize(float* x, float* y) const {
  InverseScaleAtOrigin(x, y);
  const double zoom = ViewZoom();
  if (zoom > 0) {
    *x = static_cast<float>(*x / zoom);
    *y = static_cast<float>(*y / zoom);
  }
}

void CObjectPlacement::AddMargin(FloatRect* r, bool shadow, bool move_shadow) const {
  float amount = shadow ? shadow_soft_blur : soft_blur;
  float angle = 0;
  bool directional = false;
  // The motion blur counts only while the soft blur is 0. An empty rectangle is not grown, yet it
  // is still moved by the shadow offset below.
  if (amount == 0) {
    amount = shadow ? shadow_motion_blur : motion_blur;
    angle = shadow ? shadow_motion_angle : motion_angle;
    directional = true;
  }
  if (!r->IsEmpty() && amount > 0) {
    const float length = amount * kBlurScale;
    int16_t h = 0, v = 0;
    if (directional) {
      motion_blur_margins(to_fixed(length), to_fixed(angle), &h, &v);
    } else {
      h = v = blur_margin(to_fixed(length));
    }
    r->Inset(-h, -v);
  }
  if (shadow && move_shadow) r->Offset(shadow_offset.x, shadow_offset.y);
}

void CObjectPlacement::AddEffectMargin(FloatRect* r, bool shadow) const { AddMargin(r, shadow, true); }

void CObjectPlacement::AddBlurMargin(FloatRect* r, bool shadow) const { AddMargin(r, shadow, false); }
