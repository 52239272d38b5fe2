/*
 * Builds the pair of 16.16 affine mappings behind a view and applies them to points, vectors and
 * rectangles. Each mapping subtracts an origin, multiplies by a 2 x 2 matrix and adds a
 * translation; vectors take the matrix alone. The products are formed in double and rounded back
 * to 16.16, and whole pixels are made by fixed_to_pixel. Rectangles go through their four corners,
 * so a turned view gives the upright bounds of the turned shape.
 */
#include "document/compositing/ViewTransform.h"

#include <algorithm>
#include <cmath>

#include "tbx_fixed.h"

namespace {

// Clamps before the cast, because converting a double outside the int32 range is undefined.
int32_t round_to_fixed(double v) {
  double r = std::round(v);
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// What a stored 16.16 value keeps after passing through single precision.
int32_t through_single(int32_t v) {
  // A float holds 24 significant bits, so larger values lose their low bits: 16777217 comes back
  // as 16777216.
  float f = static_cast<float>(v);
  // Values near INT32_MAX round up to 2^31 as a float, which no longer fits the cast below.
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(f);
}

std::array<FixedPoint, 4> rect_quad(const FixedAffine& a, const ShortRect& r) {
  auto at = [&](int16_t h, int16_t v) {
    // Multiplying instead of shifting keeps negative coordinates well defined; every int16 value
    // times 0x10000 fits in int32.
    return a.Apply({static_cast<int32_t>(h) * 0x10000, static_cast<int32_t>(v) * 0x10000});
  };
  return {at(r.left, r.top), at(r.right, r.top), at(r.left, r.bottom), at(r.right, r.bottom)};
}

}  // namespace

void FixedAffine::Set(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t tx_, int32_t ty_,
                      int32_t ox_, int32_t oy_) {
  m0 = a0, m1 = a1, m2 = a2, m3 = a3, tx = tx_, ty = ty_, ox = ox_, oy = oy_;
}

void fixed_affine_steps(const FixedAffine& a, int32_t steps[4], FixedPoint* translation,
                        FixedPoint* origin) {
  steps[0] = a.m0;
  steps[1] = a.m1;
  steps[2] = a.m2;
  steps[3] = a.m3;
  if (translation) *translation = {a.tx, a.ty};
  if (origin) *origin = {a.ox, a.oy};
}

// Moving the origin shifts the input: afterwards a point p maps to where p - offset mapped before.
void fixed_affine_pretranslate(FixedAffine& a, FixedPoint offset) {
  a.ox += offset.x;
  a.oy += offset.y;
}

void fixed_affine_apply_double(const FixedAffine& a, double& x, double& y) {
  // Both differences are taken before x and y are overwritten, since each result needs both
  // inputs.
  double dx = x - a.ox, dy = y - a.oy;
  double nx = (a.m0 * dx + a.m2 * dy) / 65536.0 + a.tx;
  double ny = (a.m3 * dy + a.m1 * dx) / 65536.0 + a.ty;
  x = nx;
  y = ny;
}

FixedPoint FixedAffine::Apply(FixedPoint p) const {
  // Subtracting in double keeps far-apart points and origins from overflowing int32.
  double dx = static_cast<double>(p.x) - ox, dy = static_cast<double>(p.y) - oy;
  return {round_to_fixed((m0 * dx + m2 * dy) / 65536.0) + tx,
          round_to_fixed((m3 * dy + m1 * dx) / 65536.0) + ty};
}

FixedPoint FixedAffine::ApplyLinear(FixedPoint v) const {
  double x = v.x, y = v.y;
  return {round_to_fixed((m0 * x + m2 * y) / 65536.0), round_to_fixed((m3 * y + m1 * x) / 65536.0)};
}

int16_t fixed_to_pixel(int32_t v) {
  // Widened to 64 bits so that adding 15 cannot overflow. 0xFFF1 becomes pixel 1, while 0xFFF0 is
  // still pixel 0.
  return static_cast<int16_t>((static_cast<int64_t>(v) + 15) >> 16);
}

void build_view_transform(ViewTransform& t, FixedPoint a, FixedPoint b, int32_t s,
                          const int32_t m[4]) {
  FixedAffine& to_window = t.doc_to_window;
  // m[1] and m[2] change places here but not in window_to_doc below. For a rotation the transpose
  // is the inverse, so the two mappings undo each other only while m is a pure rotation. With s =
  // 0x8000 and no rotation, m0 is 0x8000 here and 0x20000 there.
  to_window.m0 = through_single(tbx_fixed_mul(s, m[0]));
  to_window.m1 = through_single(tbx_fixed_mul(s, m[2]));
  to_window.m2 = through_single(tbx_fixed_mul(s, m[1]));
  to_window.m3 = through_single(tbx_fixed_mul(s, m[3]));
  to_window.tx = b.x;
  to_window.ty = b.y;
  to_window.ox = a.x;
  to_window.oy = a.y;
  FixedAffine& to_doc = t.window_to_doc;
  to_doc.m0 = through_single(tbx_fixed_div(m[0], s));
  to_doc.m1 = through_single(tbx_fixed_div(m[1], s));
  to_doc.m2 = through_single(tbx_fixed_div(m[2], s));
  to_doc.m3 = through_single(tbx_fixed_div(m[3], s));
  // Translation and origin are exchanged against doc_to_window, so b maps back exactly to a.
  to_doc.tx = a.x;
  to_doc.ty = a.y;
  to_doc.ox = b.x;
  to_doc.oy = b.y;
}

FixedPoint view_point_to_doc(const ViewTransform& t, ShortPoint p) {
  return t.window_to_doc.Apply({p.h * 0x10000, p.v * 0x10000});
}

ShortPoint view_point_to_doc_point(const ViewTransform& t, ShortPoint p) {
  FixedPoint d = view_point_to_doc(t, p);
  // ShortPoint takes the vertical value first, FixedPoint the horizontal one, hence y before x.
  return {fixed_to_pixel(d.y), fixed_to_pixel(d.x)};
}

FixedPoint view_vector_to_doc(const ViewTransform& t, FixedPoint v) {
  return t.window_to_doc.ApplyLinear(v);
}

FixedPoint view_fixed_to_doc(const ViewTransform& t, FixedPoint p) { return t.window_to_doc.Apply(p); }

std::array<FixedPoint, 4> doc_rect_to_view_quad(const ViewTransform& t, const ShortRect& r) {
  return rect_quad(t.doc_to_window, r);
}

FixedPoint doc_point_to_view_fixed(const ViewTransform& t, ShortPoint p) {
  return t.doc_to_window.Apply({p.h * 0x10000, p.v * 0x10000});
}

ShortPoint doc_point_to_view(const ViewTransform& t, ShortPoint p) {
  FixedPoint w = doc_point_to_view_fixed(t, p);
  return {fixed_to_pixel(w.y), fixed_to_pixel(w.x)};
}

ShortPoint doc_fixed_to_view(const ViewTransform& t, FixedPoint p) {
  FixedPoint w = t.doc_to_window.Apply(p);
  return {fixed_to_pixel(w.y), fixed_to_pixel(w.x)};
}

FixedPoint doc_vector_to_view(const ViewTransform& t, FixedPoint v) {
  return t.doc_to_window.ApplyLinear(v);
}

FixedPoint doc_fixed_to_view_fixed(const ViewTransform& t, FixedPoint p) {
  return t.doc_to_window.Apply(p);
}

ShortRect quad_bounds_to_rect(const std::array<FixedPoint, 4>& q) {
  int32_t min_x = q[0].x, max_x = q[0].x, min_y = q[0].y, max_y = q[0].y;
  // All four corners are compared, because under rotation any of them may be the outermost.
  for (const FixedPoint& p : q) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  ShortRect r;
  r.top = fixed_to_pixel(min_y);
  r.left = fixed_to_pixel(min_x);
  // One is added after rounding even when the edge falls on a whole pixel: a far edge at 240.0
  // gives 241.
  r.bottom = static_cast<int16_t>(fixed_to_pixel(max_y) + 1);
  r.right = static_cast<int16_t>(fixed_to_pixel(max_x) + 1);
  return r;
}

ShortRect doc_rect_to_window_rect(const ViewTransform& t, const ShortRect& r) {
  return quad_bounds_to_rect(rect_quad(t.doc_to_window, r));
}

ShortRect window_rect_to_doc_rect(const ViewTransform& t, const ShortRect& r) {
  return quad_bounds_to_rect(rect_quad(t.window_to_doc, r));
}
