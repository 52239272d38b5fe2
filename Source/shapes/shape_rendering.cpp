#include "shapes/shape_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "composite_methods.h"
#include "windows/view/FixedAffine.h"
#include "document/tree/shape.h"
#include "rip.h"
#include "shapes/scan_converter.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"

namespace {

// Rendering flattens to a quarter pixel in the buffer, whatever the shape's own flatness.
constexpr double kRenderTolerance = 0.25;
constexpr int kRoundJoinSides = 16;

struct Mapped {
  double x, y;
};

Mapped map(const FixedAffine& a, CurvePoint p) {
  double q[2] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  a.ApplyExact(q);
  return Mapped{q[0] / 65536.0, q[1] / 65536.0};
}

// The scale of the affine, so that curves are flattened finely enough for the buffer.
double buffer_scale(const FixedAffine& a) {
  const double det = (static_cast<double>(a.xx) * a.yy - static_cast<double>(a.yx) * a.xy) / 4294967296.0;
  return std::sqrt(std::fabs(det));
}

void add_polygon(ScanConverter& sc, const std::vector<Mapped>& poly) {
  for (size_t i = 0; i < poly.size(); ++i) {
    const Mapped& a = poly[i];
    const Mapped& b = poly[(i + 1) % poly.size()];
    sc.add_edge(a.x, a.y, b.x, b.y);
  }
}

// Counter-clockwise everywhere, so that the non-zero rule unites the pieces of the stroke.
void add_oriented(ScanConverter& sc, std::vector<Mapped> poly) {
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Mapped& a = poly[i];
    const Mapped& b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(poly.begin(), poly.end());
  add_polygon(sc, poly);
}

// A stroke as the union of one quadrilateral per straight piece and a disc at every vertex
// (round joins and caps).
void add_stroke_edges(ScanConverter& sc, const std::vector<Mapped>& pts, bool closed, double half) {
  const size_t n = pts.size();
  if (n == 0 || half <= 0) return;
  const size_t pieces = closed ? n : n - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const Mapped& a = pts[i];
    const Mapped& b = pts[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len == 0) continue;
    const double nx = -dy / len * half, ny = dx / len * half;
    add_oriented(sc, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  for (const Mapped& p : pts) {
    std::vector<Mapped> disc;
    for (int k = 0; k < kRoundJoinSides; ++k) {
      const double t = 2.0 * std::numbers::pi * k / kRoundJoinSides;
      disc.push_back(Mapped{p.x + half * std::cos(t), p.y + half * std::sin(t)});
    }
    add_oriented(sc, disc);
  }
}

uint32_t blend(uint32_t under, uint32_t colour, double a) {
  uint32_t out = under & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const double u = (under >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(u + (c - u) * a)) << shift;
  }
  return out;
}

}  // namespace

void composite_coverage_span(uint32_t* pixels, int32_t x, int32_t row, int32_t count, const int32_t* coverage,
                             uint32_t colour, int32_t opacity, int16_t method) {
  if (method == kCompositeNormal || method == kCompositeNormalAlike) {
    for (int32_t i = 0; i < count; ++i) {
      const double a = (static_cast<double>(coverage[i]) / 65536.0) * (opacity / 65536.0);
      pixels[x + i] = blend(pixels[x + i], colour, a);
    }
    return;
  }
  // The tile engine's combine procedure reads each source pixel's mask byte as its transparency.
  std::vector<uint32_t> scratch(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int64_t a = (static_cast<int64_t>(coverage[i]) * opacity) >> 16;
    const uint32_t mask = a >= 0x10000 ? 0 : 255 - static_cast<uint32_t>(a >> 8);
    scratch[i] = (mask << 24) | (colour & 0x00FFFFFF);
  }
  IRIP::SetCombineCoordinates(x, row);
  IRIP::GetFloatCombineProc()(pixels + x, scratch.data(), static_cast<int16_t>(count));
}

void lay_coverage_span_in_layer(uint32_t* pixels, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
                                int32_t opacity) {
  for (int32_t i = 0; i < count; ++i) {
    const double o = std::clamp(static_cast<double>(coverage[i]) / 65536.0 * (opacity / 65536.0), 0.0, 1.0);
    if (o <= 0) continue;
    uint32_t& d = pixels[x + i];
    const double below = (255 - (d >> 24)) / 255.0;
    const double e = o + below * (1 - o);
    uint32_t out = static_cast<uint32_t>(std::lround(255 - e * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      const double c = (colour >> shift) & 0xFF, u = (d >> shift) & 0xFF;
      out |= static_cast<uint32_t>(std::clamp(std::lround((c * o + u * below * (1 - o)) / e), 0L, 255L)) << shift;
    }
    d = out;
  }
}

void render_shape_with_affine(cruiser* item, const FixedAffine& a, int16_t pass, uint32_t* buffer, int16_t rows,
                              int16_t width, CoverageTarget target) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s || !buffer || rows <= 0 || width <= 0 || !shape_points(*s)) return;
  const uint16_t raw_opacity = pass == kFillPass ? shape_fill_opacity(*s) : shape_stroke_opacity(*s);
  if (raw_opacity == 0) return;
  const int32_t opacity = raw_opacity == 0xFFFF ? 0x10000 : raw_opacity;
  const uint32_t colour = pass == kFillPass ? s->fill_colour : s->stroke_colour;
  const int shift = pass == kFillPass ? kFillCompositeShift : kStrokeCompositeShift;
  const int16_t method = static_cast<int16_t>((s->flags >> shift) & kCompositeFieldMask);
  const double scale = buffer_scale(a);
  const double tolerance = scale > 0 ? kRenderTolerance / scale * 65536.0 : 65536.0;
  const double half = static_cast<int32_t>(s->stroke_width) / 65536.0 * 0.5 * scale;
  if (pass == kStrokePass && half <= 0) return;
  ScanConverter sc(width, rows, pass == kFillPass && (s->flags & kShapeEvenOdd));
  walk_shape_contours(*s, tolerance, [&](const std::vector<CurvePoint>& contour, bool closed) {
    std::vector<Mapped> pts;
    pts.reserve(contour.size());
    for (const CurvePoint& p : contour) pts.push_back(map(a, p));
    // An open contour is filled as if closed by a straight edge back to its start.
    if (pass == kFillPass)
      add_polygon(sc, pts);
    else
      add_stroke_edges(sc, pts, closed, half);
  });
  if (target == CoverageTarget::kLayerPixels) {
    sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
      lay_coverage_span_in_layer(buffer + static_cast<ptrdiff_t>(row) * width, x, count, coverage, colour, opacity);
    });
    return;
  }
  if (method != kCompositeNormal && method != kCompositeNormalAlike) IRIP::float_combine_setup_shapes(raw_opacity, method);
  sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    composite_coverage_span(buffer + static_cast<ptrdiff_t>(row) * width, x, row, count, coverage, colour, opacity,
                            method);
  });
}
