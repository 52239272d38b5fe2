// Start-up and shut-down, matrices, pixel conversions and image attributes.
#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cmath>
#include <mutex>

#include "gp_internal.h"

namespace Gdiplus {

namespace {
// Counts start-ups and shut-downs, does the matrix arithmetic, converts pixels between the three
// 32-bit formats and recolours them through image attributes. The start-up globals below share
// this mutex, and gp::started reads the count under it. Matrices are thin handles around
// gp::Affine: the exported functions check their pointers and leave the arithmetic to that type.
// Affine uses row vectors, so a.then(b) applies a first and b second. The attribute setters only
// store settings; GpImageAttributes::apply later runs them over premultiplied pixels, and uses the
// premultiply helpers on the way in and out.
std::mutex g_startup_mutex;
// Equals the number of entries in g_tokens, since both change together under the lock.
int g_startup_count = 0;
// Counts up with each start-up and is not wound back at shut-down, so a token used before does not
// match a later start-up.
ULONG_PTR g_next_token = 0x6470;
std::vector<ULONG_PTR> g_tokens;
}  // namespace

namespace gp {

bool started() {
  std::lock_guard<std::mutex> lock(g_startup_mutex);
  return g_startup_count > 0;
}

// The product is this matrix times t, and the order matters. A shift of dx = 10 followed by a
// scale of 2 gives dx = 10 * 2 + 0 = 20, whereas the same scale followed by the shift keeps dx =
// 10.
Affine Affine::then(const Affine& t) const {
  Affine r;
  r.m11 = m11 * t.m11 + m12 * t.m21;
  r.m12 = m11 * t.m12 + m12 * t.m22;
  r.m21 = m21 * t.m11 + m22 * t.m21;
  r.m22 = m21 * t.m12 + m22 * t.m22;
  r.dx = dx * t.m11 + dy * t.m21 + t.dx;
  r.dy = dx * t.m12 + dy * t.m22 + t.dy;
  return r;
}

bool Affine::invert(Affine* out) const {
  double det = m11 * m22 - m12 * m21;
  // A zero determinant means that the matrix flattens the plane and cannot be undone; infinities
  // and NaN are refused as well. In both cases the output is left as it was.
  if (det == 0 || !std::isfinite(det)) return false;
  Affine r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  // The translation goes back through the inverted linear part. For a scale of 2 with dx = 10, m11
  // becomes 0.5 and dx becomes -5, so x = 3 maps to 16 and back to 3. The result is built in a
  // local, which lets the output be the matrix itself.
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  *out = r;
  return true;
}

// A positive angle turns the x axis towards the y axis: at 90 degrees (1, 0) becomes (0, 1), which
// looks clockwise where y grows downwards.
Affine Affine::rotation(double degrees) {
  double rad = degrees * M_PI / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  // Exact quarter turns keep axis-aligned shapes axis-aligned.
  if (std::fabs(c) < 1e-12) c = 0;
  if (std::fabs(s) < 1e-12) s = 0;
  return Affine{c, s, -s, c, 0, 0};
}

void set_cairo_matrix(cairo_t* cr, const Affine& a) {
  cairo_matrix_t m;
  // The elements go over in the same order, because cairo also expects the two x-axis terms first,
  // then the y-axis terms and the translation. The context's matrix is replaced, not multiplied.
  cairo_matrix_init(&m, a.m11, a.m12, a.m21, a.m22, a.dx, a.dy);
  cairo_set_matrix(cr, &m);
}

// Adding 127 makes the division round to nearest. Straight 0x80FF0000 becomes 0x80800000, since
// (255 * 128 + 127) / 255 = 128. At alpha 0 the colour is dropped, so it cannot be recovered
// later.
uint32_t premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  if (a == 255) return argb;
  if (a == 0) return 0;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
         mul(argb & 0xFF);
}

uint32_t unpremultiply(uint32_t pargb) {
  uint32_t a = pargb >> 24;
  if (a == 255) return pargb;
  if (a == 0) return 0;
  // Half the alpha is added for rounding. The cap at 255 matters for pixels whose colour exceeds
  // their alpha: a channel of 0x80 with alpha 0x40 would come out as 510 and spill into its
  // neighbour.
  auto div = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (div((pargb >> 16) & 0xFF) << 16) | (div((pargb >> 8) & 0xFF) << 8) |
         div(pargb & 0xFF);
}

bool is_supported_format(PixelFormat format) {
  return format == PixelFormat32bppRGB || format == PixelFormat32bppARGB ||
         format == PixelFormat32bppPARGB;
}

// Works pixel by pixel, so source and destination may be the same buffer. For an RGB source the
// fourth byte is ignored and replaced by 255, even when the destination is RGB too.
void convert_pixels(const uint32_t* src, PixelFormat from, uint32_t* dst, PixelFormat to,
                    size_t count) {
  if (from == to) {
    if (from == PixelFormat32bppRGB) {
      for (size_t i = 0; i < count; ++i) dst[i] = src[i] | 0xFF000000u;
    } else if (src != dst) {
      std::copy(src, src + count, dst);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = src[i];
    switch (to) {
      case PixelFormat32bppRGB:
        // Premultiplied colour is the colour composited on black; straight colour keeps its
        // channels. Either way the fourth byte becomes opaque.
        dst[i] = p | 0xFF000000u;
        break;
      case PixelFormat32bppARGB:
        // An RGB source is opaque, and at alpha 255 straight and premultiplied colour are the
        // same, so setting the fourth byte is the whole conversion.
        dst[i] = from == PixelFormat32bppPARGB ? unpremultiply(p) : (p | 0xFF000000u);
        break;
      default:  // PARGB
        dst[i] = from == PixelFormat32bppARGB ? premultiply(p) : (p | 0xFF000000u);
        break;
    }
  }
}

}  // namespace gp

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output) {
  if (!token || !input) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // Without the background thread the caller must receive the hooks that replace it.
  if (input->SuppressBackgroundThread && !output) return InvalidParameter;
  return gp::guarded([&] {
    std::lock_guard<std::mutex> lock(g_startup_mutex);
    ULONG_PTR t = g_next_token++;
    // The token is stored before the count goes up, so a failed allocation does not leave a
    // start-up counted without its token.
    g_tokens.push_back(t);
    ++g_startup_count;
    *token = t;
    if (output) {
      // The hooks do no work, but they have to be callable: the first reports success and hands
      // out a fixed token, and the second ignores it.
      output->NotificationHook = [](ULONG_PTR* hook_token) {
        if (!hook_token) return InvalidParameter;
        *hook_token = 1;
        return Ok;
      };
      output->NotificationUnhook = [](ULONG_PTR) {};
    }
    return Ok;
  });
}

void GdiplusShutdown(ULONG_PTR token) {
  std::lock_guard<std::mutex> lock(g_startup_mutex);
  auto it = std::find(g_tokens.begin(), g_tokens.end(), token);
  if (it == g_tokens.end()) return;  // unknown or already used token: nothing to shut down
  // Removing the token means that a second shut-down with it changes nothing, so the count cannot
  // fall below zero.
  g_tokens.erase(it);
  --g_startup_count;
}

namespace DllExports {

// --- Matrices ---

GpStatus GdipCreateMatrix(GpMatrix** matrix) {
  if (!matrix) return InvalidParameter;
  return gp::guarded([&] {
    *matrix = new GpMatrix();
    return Ok;
  });
}

GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                           GpMatrix** matrix) {
  if (!matrix) return InvalidParameter;
  return gp::guarded([&] {
    *matrix = new GpMatrix{gp::Affine{m11, m12, m21, m22, dx, dy}};
    return Ok;
  });
}

GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone) {
  if (!matrix || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpMatrix(*matrix);
    return Ok;
  });
}

GpStatus GdipDeleteMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  delete matrix;
  return Ok;
}

GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22,
                               REAL dx, REAL dy) {
  if (!matrix) return InvalidParameter;
  // The REAL arguments are widened here; Affine calculates in double.
  matrix->a = gp::Affine{m11, m12, m21, m22, dx, dy};
  return Ok;
}

GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* e) {
  if (!matrix || !e) return InvalidParameter;
  const gp::Affine& a = matrix->a;
  // Writes six values, so the caller's array must have room for them. The values are narrowed from
  // double to REAL.
  e[0] = static_cast<REAL>(a.m11);
  e[1] = static_cast<REAL>(a.m12);
  e[2] = static_cast<REAL>(a.m21);
  e[3] = static_cast<REAL>(a.m22);
  e[4] = static_cast<REAL>(a.dx);
  e[5] = static_cast<REAL>(a.dy);
  return Ok;
}

GpStatus GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, MatrixOrder order) {
  if (!matrix || !other) return InvalidParameter;
  // The order argument decides which of the two matrices acts first. The translate, scale and
  // rotate functions below pass it on in the same way, with a matrix built from their arguments.
  matrix->a.combine(other->a, order);
  return Ok;
}

GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, MatrixOrder order) {
  if (!matrix) return InvalidParameter;
  matrix->a.combine(gp::Affine::translation(dx, dy), order);
  return Ok;
}

GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, MatrixOrder order) {
  if (!matrix) return InvalidParameter;
  matrix->a.combine(gp::Affine::scaling(sx, sy), order);
  return Ok;
}

GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, MatrixOrder order) {
  if (!matrix) return InvalidParameter;
  matrix->a.combine(gp::Affine::rotation(angle), order);
  return Ok;
}

GpStatus GdipInvertMatrix(GpMatrix* matrix) {
  if (!matrix) return InvalidParameter;
  // The inverse goes into a local first, so a matrix that cannot be inverted keeps its elements.
  gp::Affine inv;
  if (!matrix->a.invert(&inv)) return InvalidParameter;
  matrix->a = inv;
  return Ok;
}

GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, PointF* points, INT count) {
  if (!matrix || !points || count <= 0) return InvalidParameter;
  // The points are replaced in place. Both coordinates are passed before the result is stored, so
  // the new X does not feed into the new Y.
  for (INT i = 0; i < count; ++i) points[i] = matrix->a.apply(points[i].X, points[i].Y);
  return Ok;
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* matrix, BOOL* result) {
  if (!matrix || !result) return InvalidParameter;
  *result = matrix->a.is_identity() ? TRUE : FALSE;
  return Ok;
}

// --- Image attributes ---

GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes) {
  if (!attributes) return InvalidParameter;
  return gp::guarded([&] {
    *attributes = new GpImageAttributes();
    return Ok;
  });
}

GpStatus GdipCloneImageAttributes(const GpImageAttributes* attributes,
                                  GpImageAttributes** clone) {
  if (!attributes || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpImageAttributes(*attributes);
    return Ok;
  });
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes) {
  if (!attributes) return InvalidParameter;
  delete attributes;
  return Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                           BOOL enable, const ColorMatrix* color_matrix,
                                           const ColorMatrix* /*gray_matrix*/,
                                           ColorMatrixFlags flags) {
  if (!attributes) return InvalidParameter;
  // Only images are drawn through attributes here, so the bitmap and default kinds are the
  // ones that take effect.
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return InvalidParameter;
  // Flags that treat greys differently are refused, which is why the grey matrix parameter goes
  // unused.
  if (flags != ColorMatrixFlagsDefault) return NotImplemented;
  // Disabling leaves the stored matrix alone and ignores the argument, so a null matrix is
  // accepted in that case.
  if (enable) {
    if (!color_matrix) return InvalidParameter;
    attributes->matrix = *color_matrix;
  }
  attributes->matrix_enabled = enable != FALSE;
  return Ok;
}

GpStatus GdipSetImageAttributesGamma(GpImageAttributes* attributes, ColorAdjustType type,
                                     BOOL enable, REAL gamma) {
  if (!attributes) return InvalidParameter;
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return InvalidParameter;
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (enable && !(gamma > 0)) return InvalidParameter;
  attributes->gamma_enabled = enable != FALSE;
  if (enable) attributes->gamma = gamma;
  return Ok;
}

}  // namespace DllExports

// Recolours premultiplied pixels in place. Each pixel is made straight, scaled to 0..1, put
// through the matrix and then the gamma, and premultiplied again. With neither setting enabled it
// returns at once and spares the pixels the rounding of that round trip.
void GpImageAttributes::apply(uint32_t* pixels, size_t count) const {
  if (!matrix_enabled && !gamma_enabled) return;
  const auto& m = matrix.m;
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = gp::unpremultiply(pixels[i]);
    double in[4] = {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0,
                    (p >> 24) / 255.0};
    double out[4];
    if (matrix_enabled) {
      for (int c = 0; c < 4; ++c) {
        // The pixel is a row vector (R, G, B, A, 1), so row 4 of the matrix holds constant
        // offsets. To invert red, m[0][0] = -1 and m[4][0] = 1 turn 0.2 into 0.8. Values outside
        // 0..1 may appear here and are clamped later.
        out[c] = in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c] + in[3] * m[3][c] + m[4][c];
      }
    } else {
      std::copy(in, in + 4, out);
    }
    if (gamma_enabled) {
      // Clamping comes first because pow of a negative base with a fractional exponent is NaN.
      // Alpha is left out. With gamma 2, a channel of 128 becomes 64.
      for (int c = 0; c < 3; ++c) out[c] = std::pow(std::clamp(out[c], 0.0, 1.0), gamma);
    }
    auto q = [](double v) {
      return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    pixels[i] = gp::premultiply((q(out[3]) << 24) | (q(out[0]) << 16) | (q(out[1]) << 8) |
                                q(out[2]));
  }
}

}  // namespace Gdiplus
