#include "shapes/shape_rendering.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "composite_methods.h"
#include "document/layers/layer_combine.h"
#include "document/tree/shape.h"
#include "rip.h"
#include "shapes/scan_converter.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_walker.h"
#include "shapes/contours/stroke_outliner.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/curve_point.h"
#include "shapes/segment_flattening.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "windows/view/FixedAffine.h"

namespace {

constexpr double kOne = 65536.0;
// Curves are flattened to a quarter pixel of the buffer, whatever the shape's own flatness.
constexpr double kRenderTolerance = 0.25;
constexpr int32_t kFullCoverage = 0x10000;

uint32_t* span_scratch = nullptr;

bool normal_method(int16_t method) { return method == kCompositeNormal || method == kCompositeNormalAlike; }

uint32_t blend(uint32_t under, uint32_t colour, double a) {
  uint32_t out = under & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const double u = (under >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
    out |= static_cast<uint32_t>(std::lround(u + (c - u) * a)) << shift;
  }
  return out;
}

// The plain span blender of the normal methods: the mask byte under the span is kept. Where a
// stroke's rings overlap the coverage sums past full, which draws as full.
void blend_span_plain(int32_t opacity, uint32_t* pixels, uint32_t colour, const int32_t* coverage, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double a = std::clamp(static_cast<double>(coverage[i]) / kOne, 0.0, 1.0) * (opacity / kOne);
    pixels[i] = blend(pixels[i], colour, a);
  }
}

// ---- The fill outline, walked point by point --------------------------------------------------

struct FillEdges {
  ScanConverter* converter = nullptr;
  FixedAffine to_band;
  int32_t band_height = 0;
  const ShapeControlPoint* first = nullptr;
  int16_t segments = 0;
};
FillEdges* fill_edges = nullptr;

CurvePoint to_band(const int32_t p[2]) {
  double q[2] = {static_cast<double>(p[0]), static_cast<double>(p[1])};
  fill_edges->to_band.ApplyToDoublePoint(q);
  return CurvePoint{q[0] / kOne, q[1] / kOne};
}

void edge(const CurvePoint& a, const CurvePoint& b) { fill_edges->converter->add_edge(a.x, a.y, b.x, b.y); }

bool same(const int32_t a[2], const int32_t b[2]) { return a[0] == b[0] && a[1] == b[1]; }

void start_fill_contour(shape* s, ShapeControlPoint* first) {
  fill_edges->first = first;
  fill_edges->segments = (s->flags & SHAPE_OPEN) ? static_cast<int16_t>(s->point_count - 1) : s->point_count;
}

int16_t add_fill_segment(ShapeControlPoint* point, int32_t*, int32_t*, int32_t*) {
  if (point - fill_edges->first >= fill_edges->segments) return 0;
  const ShapeControlPoint& next = point[1];
  const CurvePoint p0 = to_band(point->anchor), p3 = to_band(next.anchor);
  // Straight when both controls lie on an end of the segment (judged in document units).
  const bool straight = (same(point->out_control, point->anchor) || same(point->out_control, next.anchor)) &&
                        (same(point->in_control_next, point->anchor) || same(point->in_control_next, next.anchor));
  if (straight) {
    edge(p0, p3);
    return 0;
  }
  const CurvePoint c1 = to_band(point->out_control), c2 = to_band(point->in_control_next);
  const double top = std::floor(std::min({p0.y, c1.y, c2.y, p3.y}));
  const double bottom = std::ceil(std::max({p0.y, c1.y, c2.y, p3.y}));
  const int32_t band = std::max<int32_t>(fill_edges->band_height, 0);
  // A curve wholly above or below the band is one edge: it changes no winding inside it.
  if (bottom < 0 || top >= band || !alloc_flatten_buffers()) {
    edge(p0, p3);
    return 0;
  }
  // Flattened in document units, where the points fit 16.16 at any zoom, to a tolerance that
  // the band's scale makes kRenderTolerance band pixels.
  const double scale = std::max(fill_edges->to_band.ScaleFactor(), 1) / kOne;
  const int32_t tolerance = std::max(1, static_cast<int32_t>(std::lround(kRenderTolerance * kOne / scale)));
  flatten_reset();
  flatten_segment(point->anchor, point->out_control, point->in_control_next, next.anchor, tolerance);
  const int32_t* flat = flattened_pairs();
  CurvePoint from = p0;
  for (int16_t k = 1; k < flatten_out.count; ++k) {
    const CurvePoint to = k + 1 == flatten_out.count ? p3 : to_band(flat + 2 * k);
    edge(from, to);
    from = to;
  }
  return 0;
}

// An open contour is filled as if closed by a straight edge from its last anchor to its first.
int16_t close_fill_contour(shape* s) {
  if ((s->flags & SHAPE_OPEN) && s->point_count > 0)
    edge(to_band(fill_edges->first[s->point_count - 1].anchor), to_band(fill_edges->first[0].anchor));
  return 0;
}

// Every contour of the shape and of its subpaths as edges of the converter.
void add_shape_fill_edges(shape& s, const FixedAffine& to_band_affine, int32_t band_height, ScanConverter& converter) {
  FillEdges run;
  run.converter = &converter;
  run.to_band = to_band_affine;
  run.band_height = band_height;
  fill_edges = &run;
  ShapeWalker w;
  init_shape_walker(w, kWalkPoints | kWalkDocumentCoords);
  w.contour_start = start_fill_contour;
  w.per_point = add_fill_segment;
  w.contour_end = close_fill_contour;
  walk_shape(&s, w);
  fill_edges = nullptr;
}

struct Pass {
  uint32_t colour;
  int32_t opacity;  // 16.16
  uint16_t raw_opacity;
  int16_t method;
};

Pass pass_of(const shape& s, int16_t pass) {
  const uint16_t raw = pass == kFillPass ? shape_fill_opacity(s) : shape_stroke_opacity(s);
  return Pass{pass == kFillPass ? s.fill_colour : s.stroke_colour, raw == 0xFFFF ? kFullCoverage : raw, raw,
              pass == kFillPass ? fill_composite(s) : stroke_composite(s)};
}

// The render itself: the affine maps document units to buffer units; the destination clips.
void render_pass(shape& s, const FixedAffine& to_buffer, uint32_t* pixels, int16_t height, int16_t width,
                 const ShortRect& destination, int16_t pass, uint8_t write_colour, uint8_t alpha_only) {
  const Pass p = pass_of(s, pass);
  if (p.raw_opacity == 0 || !pixels || width <= 0 || !shape_points(s)) return;
  if (pass == kStrokePass && static_cast<int32_t>(s.stroke_width) <= 0) return;
  const int32_t rows = std::abs(static_cast<int32_t>(height));
  // The shape's pixel bounds, normalised, mapped into the buffer and met with the destination.
  const ShortRect& b = s.bounds;
  LongRect box;
  box.left = std::min(b.left, b.right) * 0x10000;
  box.top = std::min(b.top, b.bottom) * 0x10000;
  box.right = std::max(b.left, b.right) * 0x10000;
  box.bottom = std::max(b.top, b.bottom) * 0x10000;
  if (box.right <= box.left || box.bottom <= box.top) return;
  to_buffer.TransformRect(box);
  const int32_t left = std::max<int32_t>({box.left >> 16, destination.left, 0});
  const int32_t top = std::max<int32_t>({box.top >> 16, destination.top, 0});
  const int32_t right = std::min<int32_t>({(box.right + 0xFFFF) >> 16, destination.right, width});
  const int32_t bottom = std::min<int32_t>({(box.bottom + 0xFFFF) >> 16, destination.bottom, rows});
  if (right <= left || bottom <= top) return;
  ScanBitmap full;
  describe_pixel_buffer(full, pixels, width, rows, width * 4);
  ShapeSpanParams params;
  scan_bitmap_view(full, IntRect{0, 0, width, rows}, IntRect{left, top, right, bottom}, params.bitmap);
  params.colour = p.colour;
  params.write_colour = write_colour;
  params.alpha_only = alpha_only;
  params.opacity = p.opacity;
  params.method = p.method;
  params.scratch = shape_span_scratch();
  // A dissolve is seeded by the document position the band's pixels show (at full size), as
  // the window seeds layers and the composited rows seed the shape's rendered layers.
  params.origin_x = left - (to_buffer.tx >> 16);
  params.origin_y = top - (to_buffer.ty >> 16);
  params.opacity_in_procedure = !write_colour && !alpha_only && !normal_method(p.method);
  FixedAffine to_band = to_buffer;
  to_band.tx -= left * 0x10000;
  to_band.ty -= top * 0x10000;
  auto spans = [&params](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    shape_span_writer(params, row, x, count, coverage);
  };
  if (pass == kStrokePass) {
    // The stroke's rings overlap at its joins, so they unite by the non-zero rule whatever the
    // fill rule is; the outliner feeds the program's converter.
    // Before the text engine has made the program's converter (and in tools that never start
    // it) the pass brings one of its own.
    CScanConverterBase* converter = program_scan_converter;
    std::unique_ptr<CScanConverterBase> own;
    if (!converter) {
      own.reset(create_scan_converter());
      converter = own.get();
    }
    if (!converter || !converter->Begin(true, static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top)))
      return;
    add_stroke_edges(s, to_buffer, IntRect{left, top, right, bottom}, converter);
    if (!write_colour && !alpha_only && !normal_method(p.method)) setup_shape_combine(&s, 1);
    render_scan_spans(*converter, spans);
    return;
  }
  ScanConverter converter(right - left, bottom - top, (s.flags & SHAPE_EVEN_ODD) != 0);
  add_shape_fill_edges(s, to_band, bottom - top, converter);
  if (!write_colour && !alpha_only && !normal_method(p.method)) setup_shape_combine(&s, 0);
  converter.run(spans);
}

}  // namespace

bool alloc_span_scratch() {
  if (!span_scratch) span_scratch = reinterpret_cast<uint32_t*>(tbx_alloc_block(kSpanScratchPixels * 4));
  return span_scratch != nullptr;
}

uint32_t* shape_span_scratch() {
  alloc_span_scratch();
  return span_scratch;
}

void shape_span_writer(ShapeSpanParams& p, int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
  uint32_t* d = p.bitmap.pixel_row(row) + x;
  if (p.alpha_only) {
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t alpha = d[i] >> 24;
      const uint32_t made =
          coverage[i] >= kFullCoverage ? 0 : std::min<uint32_t>(alpha, 255 - (static_cast<uint32_t>(coverage[i]) >> 8));
      d[i] = (d[i] & 0x00FFFFFF) | (made << 24);
    }
    return;
  }
  if (p.write_colour) {
    for (int32_t i = 0; i < count; ++i)
      d[i] = coverage[i] >= kFullCoverage
                 ? p.colour
                 : (p.colour & 0x00FFFFFF) | ((255 - (static_cast<uint32_t>(coverage[i]) >> 8)) << 24);
    return;
  }
  if (normal_method(p.method)) {
    blend_span_plain(p.opacity, d, p.colour, coverage, count);
    return;
  }
  // Long spans go through the scratch row a row's length at a time.
  for (int32_t done = 0; done < count; done += kSpanScratchPixels) {
    const int32_t n = std::min(count - done, kSpanScratchPixels);
    uint32_t* s = p.scratch;
    if (!s) return;
    if (p.scratch_filled < n) {
      std::fill(s + p.scratch_filled, s + n, p.colour & 0x00FFFFFF);
      p.scratch_filled = static_cast<uint16_t>(n);
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = p.opacity_in_procedure ? coverage[done + i] : tbx_fixed_mul(coverage[done + i], p.opacity);
      const uint32_t mask = a >= kFullCoverage ? 0 : 255 - (static_cast<uint32_t>(std::max(a, 0)) >> 8);
      s[i] = (s[i] & 0x00FFFFFF) | (mask << 24);
    }
    IRIP::SetCombineCoordinates(p.origin_x + x + done, p.origin_y + row);
    IRIP::GetFloatCombineProc()(d + done, s, static_cast<int16_t>(n));
  }
}

void render_shape_to_buffer(cruiser* item, const ShortRect& document_rect, int16_t divisor, uint32_t* pixels,
                            int16_t height, int16_t width, const ShortRect& destination, int16_t pass,
                            uint8_t write_colour, uint8_t alpha_only) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s || divisor <= 0) return;
  FixedAffine a;
  a.xx = a.yy = tbx_fixed_ratio(1, divisor);
  a.tx = destination.left * 0x10000 - document_rect.left * 0x10000 / divisor;
  a.ty = destination.top * 0x10000 - document_rect.top * 0x10000 / divisor;
  render_pass(*s, a, pixels, height, width, destination, pass, write_colour, alpha_only);
}

void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, uint32_t* pixels, int16_t height,
                              int16_t width, const ShortRect& destination, int16_t pass) {
  auto* s = dynamic_cast<shape*>(item);
  if (!s) return;
  FixedAffine a = doc_to_buffer;
  a.tx += destination.left * 0x10000;
  a.ty += destination.top * 0x10000;
  render_pass(*s, a, pixels, height, width, destination, pass, 0, 0);
}

void render_shape_with_affine(cruiser* item, const FixedAffine& doc_to_buffer, int16_t pass, uint32_t* buffer,
                              int16_t rows, int16_t width) {
  render_shape_with_affine(item, doc_to_buffer, buffer, rows, width, ShortRect{0, 0, rows, width}, pass);
}

void lay_coverage_span_in_layer(uint32_t* pixels, int32_t x, int32_t count, const int32_t* coverage, uint32_t colour,
                                int32_t opacity) {
  for (int32_t i = 0; i < count; ++i) {
    const double o = std::clamp(static_cast<double>(coverage[i]) / kOne * (opacity / kOne), 0.0, 1.0);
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
