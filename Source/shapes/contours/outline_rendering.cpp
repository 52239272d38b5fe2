/*
 * Turns contour trees and ellipses into straight edges for a scan converter and lays the resulting
 * coverage into a mask or colour pixels. The two path functions share render_outline, which finds
 * the area to draw, makes a view over it, begins the converter, adds the edges and renders;
 * fill_ellipse_into_bitmap takes the same steps with edges of its own. Edges are relative to the
 * area's top-left corner, so the rows and columns given to the span procedures index the view. The
 * view must outlive Render, because the span record points at it.
 */
#include "shapes/contours/outline_rendering.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "shapes/contours/BezierFlattener.h"
#include "shapes/contours/CShape.h"
#include "shapes/contours/cshape_walk_procs.h"
#include "shapes/raster/scan_converter.h"
#include "shapes/raster/span_compositing.h"

namespace {

constexpr int32_t kCurveTolerance = 0x4000;  // a quarter pixel

int32_t to_fixed(float v) { return static_cast<int32_t>(std::nearbyint(static_cast<double>(v) * 65536.0)); }

void add_edge(CScanConverterBase& converter, const FixedPoint& a, const FixedPoint& b) {
  converter.AddFixedEdge(a.x, a.y, b.x, b.y);
}

// The pixel area that the 16.16 bounds cover within the clip; false when nothing is left.
bool clipped_area(const IntRect& bounds, const AffineTransform& transform, const IntRect& clip, IntRect& area) {
  if (int_rect_empty(bounds)) return false;
  // Mapping works on a copy in 16.16; area comes out in whole pixels, the unit of clip.
  IntRect mapped = bounds;
  transform_rect_bounds(transform, mapped);
  fixed_rect_enclosing(mapped, area);
  if (static_cast<int16_t>(area.bottom - area.top) < 1 || static_cast<int16_t>(area.right - area.left) < 1 ||
      int_rect_disjoint(area, clip))
    return false;
  int_rect_intersect(area, clip);
  return true;
}

// The target's view over the area, released on every way out.
struct AreaView {
  ScanBitmap view;
  AreaView(const ScanBitmap& target, const IntRect& area) {
    // Cleared first, so that the destructor does not depend on scan_bitmap_view having filled the
    // view in.
    clear_scan_bitmap(view);
    scan_bitmap_view(target, IntRect{0, 0, target.width, target.height}, area, view);
  }
  ~AreaView() { release_scan_bitmap(view); }
};

bool begin(CScanConverterBase& converter, bool non_zero, const IntRect& area) {
  return converter.Begin(non_zero, static_cast<int16_t>(area.right - area.left),
                         static_cast<int16_t>(area.bottom - area.top));
}

// view_slot is the target field inside record: it is filled here because the view exists only
// during this call, so record must not be used for drawing after the return. The fill rule comes
// from the outermost contour's flags alone; nested contours add edges but have no say in it.
void render_outline(CScanConverterBase& converter, CShape& outline, const AffineTransform& transform,
                    const ScanBitmap& target, const IntRect& clip, void* record, ScanSpanProc proc,
                    ScanBitmap** view_slot) {
  IntRect area;
  if (!clipped_area(outline.bounds, transform, clip, area)) return;
  AreaView v(target, area);
  *view_slot = &v.view;
  BezierFlattener* flattener = shared_bezier_flattener();
  // Flattening never runs without its buffers: without them nothing is drawn.
  if (!flattener || !begin(converter, !(outline.flags & kCShapeEvenOdd), area)) return;
  add_path_edges(converter, *flattener, outline, transform, area);
  converter.Render(record, proc);
}

}  // namespace

void add_path_edges(CScanConverterBase& converter, BezierFlattener& flattener, CShape& contour,
                    const AffineTransform& transform, const IntRect& clip) {
  AffineTransform moved = transform;
  translate_affine(moved, FixedPoint{-clip.left * 65536, -clip.top * 65536});
  const int32_t height_limit = int_rect_height(clip);
  const bool open = contour.flags & kCShapeOpen;
  const ContourPoint* p = contour.points;
  if (p && contour.count > 0) {
    // A closed contour of 4 points has 4 segments, and the last reads p[4], so the array must hold
    // a closing point after the counted ones. An open one of 4 has 3 segments, and the straight
    // edge added after the loop closes it for filling.
    const int16_t segments = static_cast<int16_t>(contour.count - (open ? 1 : 0));
    FixedPoint p0;
    transform_point_to(moved, p[0].anchor, p0);
    for (int16_t i = 0; i < segments; ++i) {
      const ContourPoint& cur = p[i];
      const ContourPoint& next = p[i + 1];
      FixedPoint p3;
      transform_point_to(moved, next.anchor, p3);
      const bool c1_on_end = cur.first_control == cur.anchor || cur.first_control == next.anchor;
      const bool c2_on_end = cur.second_control == cur.anchor || cur.second_control == next.anchor;
      // With both controls on an end of the segment the curve is a straight line, so one edge
      // replaces the flattening.
      if (c1_on_end && c2_on_end) {
        add_edge(converter, p0, p3);
      } else {
        FixedPoint p1, p2;
        transform_point_to(moved, cur.first_control, p1);
        transform_point_to(moved, cur.second_control, p2);
        IntRect box, pixels;
        segment_control_bounds(p0, p1, p2, p3, box);
        fixed_rect_enclosing(box, pixels);
        // A curve stays within the box of its control points, so one wholly above or below the
        // rows can be dropped. Curves to the left or right are kept, since they still affect the
        // winding of pixels inside the clip.
        if (pixels.top < height_limit && pixels.bottom >= 0) {
          flattener.Flatten(p0, p1, p2, p3, kCurveTolerance);
          const FixedPoint* out = nullptr;
          const int16_t n = flattener.GetPoints(&out);
          for (int16_t k = 1; k < n; ++k) add_edge(converter, out[k - 1], out[k]);
        }
      }
      p0 = p3;
    }
    if (open) {
      FixedPoint last = p[contour.count - 1].anchor, first = p[0].anchor;
      transform_point(moved, last);
      transform_point(moved, first);
      add_edge(converter, last, first);
    }
  }
  // The children form a ring that ends back at the contour's own list head. They get the original
  // transform, not moved, because each call subtracts the clip corner itself; passing moved would
  // shift them twice.
  for (CQueue* n = contour.children.next; n != &contour.children; n = n->next)
    add_path_edges(converter, flattener, *cshape_of(n), transform, clip);
}

void render_path_mask(CScanConverterBase& converter, CShape& outline, const AffineTransform& transform,
                      const ScanBitmap& target, const IntRect& clip) {
  const int32_t kept[2] = {outline.opacity[0], outline.opacity[1]};
  // The outline itself is altered during the rendering, so both opacities are put back afterwards;
  // the record is built after this line and so takes full opacity.
  outline.opacity[0] = outline.opacity[1] = 0x10000;
  MaskSpanRecord record{nullptr, outline.opacity[0]};
  render_outline(converter, outline, transform, target, clip, &record, accumulate_coverage_span, &record.target);
  outline.opacity[0] = kept[0];
  outline.opacity[1] = kept[1];
}

void render_path_colour(CScanConverterBase& converter, CShape& outline, int16_t blend_mode,
                        const AffineTransform& transform, const ScanBitmap& target, const IntRect& clip) {
  ColourSpanRecord record{nullptr, outline.colour, outline.opacity[0], blend_mode};
  render_outline(converter, outline, transform, target, clip, &record, composite_colour_span, &record.target);
}

// The count is 2 * pi * sqrt(2 * r) for a radius of r pixels, truncated: a width of 100 pixels
// gives r = 50 and 62.8, so 62 sides. A zero width makes the quotient infinite and n zero, which
// ends at 8. The negated comparison also sends a NaN to 300.
int16_t ellipse_polygon_sides(int32_t width) {
  const float rx1 = static_cast<float>(width >> 1) * (1.0f / 65536.0f);
  const double n = 2 * std::numbers::pi / std::sqrt(static_cast<double>(static_cast<float>(0.25 / rx1)) * 2);
  if (!(n < 300)) return 300;
  const auto sides = static_cast<int16_t>(static_cast<int32_t>(n));
  return sides < 8 ? int16_t{8} : sides;
}

void add_ellipse_edges(CScanConverterBase& converter, const IntRect& rect, const AffineTransform& transform,
                       const IntRect& clip) {
  IntRect mapped = rect, pixels;
  transform_rect_bounds(transform, mapped);
  fixed_rect_enclosing(mapped, pixels);
  if (pixels.top >= clip.bottom || pixels.bottom < clip.top) return;
  int_rect_offset(mapped, -clip.left * 65536, -clip.top * 65536);
  const int32_t w = mapped.right - mapped.left;
  const int16_t n = ellipse_polygon_sides(w);
  const auto step = static_cast<float>(2 * std::numbers::pi / n);
  // The edges are summed in double because left + right can exceed 32 bits.
  const auto cx = static_cast<float>((static_cast<double>(mapped.left) + mapped.right) / 65536.0 * 0.5);
  const auto cy = static_cast<float>((static_cast<double>(mapped.top) + mapped.bottom) / 65536.0 * 0.5);
  const auto rx = static_cast<float>(w / 65536.0 * 0.5);
  const auto ry = static_cast<float>((static_cast<double>(mapped.bottom) - mapped.top) / 65536.0 * 0.5);
  float theta = 0;
  FixedPoint previous{};
  for (int16_t i = 0; i < n; ++i, theta += step) {
    const float x = cx + rx * static_cast<float>(std::cos(static_cast<double>(theta)));
    const float y = cy + ry * std::sin(theta);
    const FixedPoint here{to_fixed(x), to_fixed(y)};
    if (i > 0) add_edge(converter, previous, here);
    previous = here;
  }
  // The loop makes n - 1 edges, its first pass only setting the start point. The last edge goes to
  // the exact point for angle 0 instead of the accumulated theta, whose rounding error would leave
  // the polygon slightly open.
  add_edge(converter, previous, FixedPoint{to_fixed(cx + rx), to_fixed(cy)});
}

void fill_ellipse_into_bitmap(CScanConverterBase& converter, const IntRect& rect, uint32_t colour, int32_t opacity,
                              int16_t blend_mode, const AffineTransform& transform, const ScanBitmap& target,
                              const IntRect& clip) {
  IntRect area;
  if (!clipped_area(rect, transform, clip, area)) return;
  AreaView v(target, area);
  if (!begin(converter, true, area)) return;
  add_ellipse_edges(converter, rect, transform, area);
  ColourSpanRecord record{&v.view, colour, opacity, blend_mode};
  converter.Render(&record, composite_colour_span);
}

void accumulate_coverage_row(int32_t a, uint8_t* mask, const int32_t* coverage, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const int32_t c = coverage[i];
    int32_t m = mask[i];
    if (a == 0x10000) {
      if (c <= 0) continue;
      if (c >= 0x10000) {
        mask[i] = 255;
        continue;
      }
      // Coverage takes its share of what is left up to 255: half coverage (0x8000) over 100 adds
      // 78 and gives 178, and a second time adds 39 and gives 217.
      m += static_cast<int32_t>(((255 - m) * static_cast<int64_t>(c) + 0x8000) >> 16);
    } else {
      // Wide, so that coverage or opacity above 1.0 saturates instead of wrapping.
      const int64_t w = int64_t{a >> 1} * (c >> 1);
      if (w >= 0x40000000) {
        mask[i] = 255;
        continue;
      }
      if (w < 0x4000) continue;
      // Halving both factors makes 0x40000000 stand for 1.0, so below that k fits 15 bits. Full
      // coverage at opacity 0x8000 gives k = 0x4000 and raises an empty byte to 128.
      const auto k = static_cast<int16_t>(w >> 15);
      m += (k * (255 - m) + 0x4000) >> 15;
    }
    mask[i] = static_cast<uint8_t>(std::min(255, m));
  }
}

void accumulate_coverage_span(void* record, int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
  const auto* r = static_cast<const MaskSpanRecord*>(record);
  if (r->opacity == 0 || !r->target) return;
  accumulate_coverage_row(r->opacity, r->target->row(row) + x, coverage, static_cast<int16_t>(count));
}

void composite_colour_span(void* record, int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
  const auto* r = static_cast<const ColourSpanRecord*>(record);
  if (r->opacity == 0 || !r->target) return;
  composite_span_colour_weight(r->blend_mode, r->opacity, r->target->pixel_row(row) + x, r->colour, coverage,
                               static_cast<int16_t>(count));
}
