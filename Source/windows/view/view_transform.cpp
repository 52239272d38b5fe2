/*
 * Converts points, vectors and rectangles between window and document coordinates through a pair
 * of affines. Build fills both from the same centres, zoom and rotation, swapping origin and
 * translation between them; the other ViewTransform methods pick the affine for their direction
 * and leave the arithmetic to FixedAffine. Whole-pixel input is widened to 16.16, mapped, and
 * narrowed again by fixed_to_pixel where pixels are wanted. Rectangles travel as four mapped
 * corners, so under rotation their bounds are the enclosing box.
 */
#include "windows/view/ViewTransform.h"

#include <algorithm>
#include <cmath>

#include "tbx_fixed.h"

namespace {

// The processor's rounding (to nearest, ties to even), kept inside 32 bits.
int32_t nearest(double v) {
  // Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // clamp has to come before the cast, because converting a double outside the 32-bit range is
  // undefined.
  const double r = std::nearbyint(v);
  return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// The sum is taken unsigned, so an overflow wraps modulo 2^32 where a signed addition would be
// undefined.
int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// What a stored matrix entry keeps after passing through single precision.
int32_t through_single(int32_t v) {
  // A float holds 24 significant bits, so larger entries lose their low ones: 16777217 comes back
  // as 16777216. Values close to INT32_MAX round up to 2^31, which the cast could not hold; the
  // next test catches that.
  const float f = static_cast<float>(v);
  if (f >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(f);
}

// h becomes x and v becomes y. The full 16-bit range fits: -32768 * 0x10000 is exactly INT32_MIN.
FixedPoint whole(ShortPoint p) { return FixedPoint{p.h * 0x10000, p.v * 0x10000}; }

ShortPoint pixel_point(const FixedPoint& p) { return ShortPoint{fixed_to_pixel(p.y), fixed_to_pixel(p.x)}; }

// ShortPoint lists v before h, so the corners are written {top, left} and so on; entries 0 and 3
// of the result are opposite corners.
void rect_corners(const FixedAffine& a, const ShortRect& r, FixedPoint out[4]) {
  const ShortPoint corners[4] = {{r.top, r.left}, {r.top, r.right}, {r.bottom, r.left}, {r.bottom, r.right}};
  for (int i = 0; i < 4; ++i) a.Map(whole(corners[i]), out[i]);
}

}  // namespace

void FixedAffine::Set(int32_t xx_, int32_t yx_, int32_t xy_, int32_t yy_, int32_t tx_, int32_t ty_, int32_t ox_,
                       int32_t oy_) {
  xx = xx_, yx = yx_, xy = xy_, yy = yy_, tx = tx_, ty = ty_, ox = ox_, oy = oy_;
}

void FixedAffine::Get(int32_t* xx_, int32_t* yx_, int32_t* xy_, int32_t* yy_, int32_t* tx_, int32_t* ty_,
                      int32_t* ox_, int32_t* oy_) const {
  if (xx_) *xx_ = xx;
  if (yx_) *yx_ = yx;
  if (xy_) *xy_ = xy;
  if (yy_) *yy_ = yy;
  if (tx_) *tx_ = tx;
  if (ty_) *ty_ = ty;
  if (ox_) *ox_ = ox;
  if (oy_) *oy_ = oy;
}

// The offsets are taken from in before out is written, so both may be the same object; Apply
// relies on that.
void FixedAffine::Map(const FixedPoint& in, FixedPoint& out) const {
  const int32_t dx = wrap_sub(in.x, ox), dy = wrap_sub(in.y, oy);
  if (yx == 0 && xy == 0) {
    if (xx == 0x10000 && yy == 0x10000) {
      // A pure translation is exact.
      out = FixedPoint{wrap_add(dx, tx), wrap_add(dy, ty)};
      return;
    }
    // Without cross terms each axis scales alone. With xx = 0x20000 and dx = 0x8000 the product
    // over 65536 is 0x10000: half a pixel becomes one. Working in double keeps the product from
    // overflowing 32 bits.
    out = FixedPoint{wrap_add(nearest(static_cast<double>(xx) * dx / 65536.0), tx),
                     wrap_add(nearest(static_cast<double>(yy) * dy / 65536.0), ty)};
    return;
  }
  // Both terms are summed before the single rounding; rounding each by itself could shift the
  // result by one unit.
  const double x = (static_cast<double>(xx) * dx + static_cast<double>(xy) * dy) / 65536.0;
  const double y = (static_cast<double>(yy) * dy + static_cast<double>(yx) * dx) / 65536.0;
  out = FixedPoint{wrap_add(nearest(x), tx), wrap_add(nearest(y), ty)};
}

void FixedAffine::Apply(FixedPoint& p) const { Map(p, p); }

// For distances, which must not depend on where the centres are: at zoom 2 without rotation (3, 0)
// becomes (6, 0) anywhere in the view.
void FixedAffine::ApplyLinear(FixedPoint& v) const {
  if (yx == 0 && xy == 0) {
    if (xx == 0x10000 && yy == 0x10000) return;
    v = FixedPoint{nearest(static_cast<double>(xx) * v.x / 65536.0), nearest(static_cast<double>(yy) * v.y / 65536.0)};
    return;
  }
  const double x = (static_cast<double>(xx) * v.x + static_cast<double>(xy) * v.y) / 65536.0;
  const double y = (static_cast<double>(yy) * v.y + static_cast<double>(yx) * v.x) / 65536.0;
  v = FixedPoint{nearest(x), nearest(y)};
}

void FixedAffine::ApplyToDoublePoint(double p[2]) const {
  // The offsets are formed in double and do not wrap as they do in Map.
  const double dx = p[0] - ox, dy = p[1] - oy;
  const double x = (xx * dx + xy * dy) / 65536.0 + tx;
  const double y = (yy * dy + yx * dx) / 65536.0 + ty;
  p[0] = x;
  p[1] = y;
}

void FixedAffine::OffsetOrigin(const FixedPoint& v) {
  ox = wrap_add(ox, v.x);
  oy = wrap_add(oy, v.y);
}

int32_t FixedAffine::ScaleFactor() const {
  // For a rotation with uniform zoom 2 the determinant is 4 at any angle, which gives 0x20000. The
  // absolute value lets a mirrored matrix have a positive scale too.
  const double det = (xx / 65536.0) * (yy / 65536.0) - (yx / 65536.0) * (xy / 65536.0);
  return nearest(std::sqrt(std::fabs(det)) * 65536.0);
}

void FixedAffine::TransformRect(LongRect& r) const {
  if (r.right < r.left || r.bottom < r.top) return;
  // Equal edges pass the test above, so an empty rectangle is still mapped. The corners are copied
  // out first because r is overwritten with the result.
  FixedPoint c[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (FixedPoint& p : c) Apply(p);
  // The box starts at a mapped corner; starting from zeros would pull the point (0, 0) into it.
  r = LongRect{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const FixedPoint& p : c) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.top = std::min(r.top, p.y);
    r.bottom = std::max(r.bottom, p.y);
  }
}

void ViewTransform::Build(const FixedPoint& docCentre, const FixedPoint& viewCentre, int32_t zoom,
                          const int32_t rotation[4]) {
  // Set takes the matrix by columns, hence rotation[2] before rotation[1]. The document centre is
  // the origin and the view centre the translation, so the first lands exactly on the second.
  toWindow.Set(through_single(tbx_fixed_mul(rotation[0], zoom)), through_single(tbx_fixed_mul(rotation[2], zoom)),
                through_single(tbx_fixed_mul(rotation[1], zoom)), through_single(tbx_fixed_mul(rotation[3], zoom)),
                viewCentre.x, viewCentre.y, docCentre.x, docCentre.y);
  // The transpose over the zoom: the inverse of a rotation.
  toDocument.Set(through_single(tbx_fixed_div(rotation[0], zoom)), through_single(tbx_fixed_div(rotation[1], zoom)),
                  through_single(tbx_fixed_div(rotation[2], zoom)), through_single(tbx_fixed_div(rotation[3], zoom)),
                  docCentre.x, docCentre.y, viewCentre.x, viewCentre.y);
}

void ViewTransform::WindowPointToDocFixed(ShortPoint in, FixedPoint& out) const { toDocument.Map(whole(in), out); }

void ViewTransform::WindowPointToDoc(ShortPoint in, ShortPoint& out) const {
  FixedPoint d;
  WindowPointToDocFixed(in, d);
  out = pixel_point(d);
}

void ViewTransform::WindowFixedToDocFixed(const FixedPoint& in, FixedPoint& out) const { toDocument.Map(in, out); }

void ViewTransform::WindowVectorToDoc(const FixedPoint& in, FixedPoint& out) const {
  out = in;
  toDocument.ApplyLinear(out);
}

void ViewTransform::WindowRectToDocBounds(const ShortRect& in, ShortRect& out) const {
  FixedPoint c[4];
  rect_corners(toDocument, in, c);
  out = corners_to_bounds(c);
}

void ViewTransform::DocPointToWindowFixed(ShortPoint in, FixedPoint& out) const { toWindow.Map(whole(in), out); }

void ViewTransform::DocPointToWindow(ShortPoint in, ShortPoint& out) const {
  FixedPoint w;
  DocPointToWindowFixed(in, w);
  out = pixel_point(w);
}

void ViewTransform::DocFixedToWindowPoint(const FixedPoint& in, ShortPoint& out) const {
  FixedPoint w;
  toWindow.Map(in, w);
  out = pixel_point(w);
}

void ViewTransform::DocFixedToWindowFixed(const FixedPoint& in, FixedPoint& out) const { toWindow.Map(in, out); }

void ViewTransform::DocVectorToWindow(const FixedPoint& in, FixedPoint& out) const {
  out = in;
  toWindow.ApplyLinear(out);
}

void ViewTransform::DocRectToWindowCorners(const ShortRect& in, FixedPoint out[4]) const {
  rect_corners(toWindow, in, out);
}

void ViewTransform::DocRectToWindowBounds(const ShortRect& in, ShortRect& out) const {
  FixedPoint c[4];
  rect_corners(toWindow, in, c);
  out = corners_to_bounds(c);
}

// 65521 + 15 reaches 65536 and gives 1, while 65520 gives 0; -15 still gives 0 and -16 gives -1.
// The sum is made in 64 bits so that adding 15 near INT32_MAX cannot overflow.
int16_t fixed_to_pixel(int32_t v) { return static_cast<int16_t>((static_cast<int64_t>(v) + 15) >> 16); }

ShortRect corners_to_bounds(const FixedPoint corners[4]) {
  const LongBounds b = corners_to_long_bounds(corners);
  // The +1 is added after rounding, even when an edge lies on a whole pixel: 0 to 10 under the
  // identity comes out as 0 to 11.
  return ShortRect{fixed_to_pixel(b.top), fixed_to_pixel(b.left), static_cast<int16_t>(fixed_to_pixel(b.bottom) + 1),
                   static_cast<int16_t>(fixed_to_pixel(b.right) + 1)};
}

LongBounds corners_to_long_bounds(const FixedPoint corners[4]) {
  // The first corner seeds all four bounds, so the corners may come in any order.
  LongBounds b{corners[0].y, corners[0].x, corners[0].y, corners[0].x};
  for (int i = 1; i < 4; ++i) {
    b.top = std::min(b.top, corners[i].y);
    b.bottom = std::max(b.bottom, corners[i].y);
    b.left = std::min(b.left, corners[i].x);
    b.right = std::max(b.right, corners[i].x);
  }
  return b;
}
