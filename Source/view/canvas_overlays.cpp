#include "view/canvas_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/values/roundings.h"
#include "document/compositing/view_mapping.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/canvas.h"
#include "tbx_rect.h"
#include "view/composition_grids.h"
#include "view/current_grid.h"

namespace {

constexpr int32_t kFullStrength = 0x10000;

FixedPoint fixed_point(double x, double y) { return FixedPoint{fixed_from_real(x), fixed_from_real(y)}; }

// Fixed-point division of the grid code, truncating towards zero.
int32_t idiv(int64_t a, int64_t b) { return b == 0 ? 0 : static_cast<int32_t>(a / b); }

// The part of the segment inside the rectangle, by its parameters along the segment; false when
// none of it is.
bool clip_segment(const ShortRect& r, double& x0, double& y0, double& x1, double& y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  // Each edge as p * t <= q, for the points inside it.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
  x0 = ax, y0 = ay;
  return true;
}

// A perspective line, only where it can show: the floor and wall lines run to several canvas
// widths, past what a fixed-point document coordinate holds on a wide canvas.
void perspective_line(OverlayContext& c, const ShortRect& reach, double x0, double y0, double x1, double y1,
                      uint32_t colour) {
  if (!clip_segment(reach, x0, y0, x1, y1)) return;
  draw_perspective_grid_line(c, fixed_point(x0, y0), fixed_point(x1, y1), colour, kFullStrength);
}

// How far past the canvas, on every side, the horizon may reach in document pixels: half the
// widest canvas, so that even on the widest one the horizon's ends and their distances from the
// view's centre stay within what a document coordinate and a window coordinate can hold.
constexpr int16_t kHorizonMargin = kMaxCanvasSide / 2;

// The document rectangle the horizon lines run across: the content area's, which reaches beyond
// the canvas. Far zoomed out the content area stands for more document pixels than a rectangle
// can hold, so it is first cut to the canvas grown by the margin; the horizon then still runs
// well past the canvas on both sides.
ShortRect horizon_reach(const EditAreaView& area) {
  const ShortRect& b = area.doc->bounds;
  const ShortRect grown{static_cast<int16_t>(b.top - kHorizonMargin), static_cast<int16_t>(b.left - kHorizonMargin),
                        static_cast<int16_t>(b.bottom + kHorizonMargin), static_cast<int16_t>(b.right + kHorizonMargin)};
  const ShortRect shown = window_part_showing(*area.view, area.client, grown);
  return tbx_empty_rect(shown) ? ShortRect{} : window_rect_to_doc_rect(*area.view, shown);
}

}  // namespace

void draw_grid_line(OverlayContext& c, FixedPoint p0, FixedPoint p1, uint32_t colour,
                    int32_t strength) {
  const FixedAffine& a = c.area->view->toWindow;
  FixedPoint q0 = p0, q1 = p1;
  a.Apply(q0);
  a.Apply(q1);
  const int32_t dx = static_cast<int32_t>(c.band.left) << 16, dy = static_cast<int32_t>(c.band.top) << 16;
  q0.x -= dx, q0.y -= dy, q1.x -= dx, q1.y -= dy;
  if (q0.x == q1.x && q0.y == q1.y) q1.x += strength;
  draw_line_into_bitmap(c.target, static_cast<float>(q0.x / 65536.0), static_cast<float>(q0.y / 65536.0),
                        static_cast<float>(q1.x / 65536.0), static_cast<float>(q1.y / 65536.0),
                        static_cast<float>(strength), colour);
}

void draw_perspective_grid_line(OverlayContext& c, FixedPoint p0, FixedPoint p1, uint32_t colour,
                                int32_t strength) {
  const FixedAffine& a = c.area->view->toWindow;
  double q0[2] = {static_cast<double>(p0.x), static_cast<double>(p0.y)};
  double q1[2] = {static_cast<double>(p1.x), static_cast<double>(p1.y)};
  a.ApplyToDoublePoint(q0);
  a.ApplyToDoublePoint(q1);
  double x0 = q0[0], y0 = q0[1], x1 = q1[0], y1 = q1[1];
  const double dx = c.band.left * 65536.0, dy = c.band.top * 65536.0;
  x0 -= dx, y0 -= dy, x1 -= dx, y1 -= dy;
  if (x0 == x1 && y0 == y1) x1 += strength;
  draw_line_into_bitmap(c.target, static_cast<float>(x0 / 65536.0), static_cast<float>(y0 / 65536.0),
                        static_cast<float>(x1 / 65536.0), static_cast<float>(y1 / 65536.0),
                        static_cast<float>(strength), colour);
}

void draw_canvas_overlays(EditAreaView& area, uint32_t* buffer, const ShortRect& band) {
  if (!area.doc || !area.view || !buffer) return;
  OverlayContext c;
  c.area = &area;
  c.buffer = buffer;
  c.band = band;
  const int32_t w = band.right - band.left, rows = band.bottom - band.top;
  describe_pixel_buffer(c.bitmap, buffer, w, rows, w * 4);
  c.clip = IntRect{0, 0, w, rows};
  c.target.clip = &c.clip;
  c.target.bitmap = &c.bitmap;
  // Far zoomed out the whole band stands for more document pixels than a rectangle can hold: only
  // the part of it that shows the canvas, where the grid paper lies, is taken into document
  // coordinates.
  const ShortRect canvas_rect{0, 0, area.doc->height, area.doc->width};
  const ShortRect shown = window_part_showing(*area.view, band, canvas_rect);
  const ShortRect clip = tbx_empty_rect(shown) ? ShortRect{}
                                               : tbx_sect_rect(window_rect_to_doc_rect(*area.view, shown), canvas_rect);
  draw_grid_paper(area, c, clip);
}

void draw_grid_paper(EditAreaView& area, OverlayContext& c, const ShortRect& r) {
  const GridSettings& g = current_grid();
  const bool shown = grid_flags().visible != 0;
  if (shown && g.perspective_mode) {
    draw_perspective_grid(area, c);
  } else if (shown && g.spacing_x > 0.0f && g.spacing_y > 0.0f) {
    const float x0 = std::floor((r.left - g.offset_x) / g.spacing_x) * g.spacing_x + g.offset_x;
    const float y0 = std::floor((r.top - g.offset_y) / g.spacing_y) * g.spacing_y + g.offset_y;
    auto line = [&](double ax, double ay, double bx, double by) {
      draw_grid_line(c, fixed_point(ax, ay), fixed_point(bx, by), g.line_colour, kFullStrength);
    };
    if (g.kind == 1 || g.kind == 3)
      for (float y = y0; y < r.bottom; y += g.spacing_y) line(r.left, y, r.right, y);
    if (g.kind == 1 || g.kind == 2)
      for (float x = x0; x < r.right; x += g.spacing_x) line(x, r.top, x, r.bottom);
    if (g.kind == 4)
      for (float y = y0; y < r.bottom; y += g.spacing_y)
        for (float x = x0; x < r.right; x += g.spacing_x) line(x, y, x, y);
  }
  if (!area.doc || !area.view || (!area.doc->layout_grid.enabled && !area.doc->divine_proportion.enabled)) return;
  // The composition grids may be shifted, sized or turned past the canvas; like the grid paper they
  // belong to the canvas, so the band is narrowed to the canvas while they draw and no line falls on
  // the surround (which the band covers when the whole content area is redrawn).
  const IntRect band_clip = c.clip;
  const ShortRect on_screen = doc_rect_to_window_rect(*area.view, ShortRect{0, 0, area.doc->height, area.doc->width});
  c.clip = IntRect{std::max(band_clip.left, on_screen.left - c.band.left), std::max(band_clip.top, on_screen.top - c.band.top),
                   std::min(band_clip.right, on_screen.right - c.band.left),
                   std::min(band_clip.bottom, on_screen.bottom - c.band.top)};
  if (c.clip.left < c.clip.right && c.clip.top < c.clip.bottom) {
    if (area.doc->layout_grid.enabled) draw_layout_grid(area, c, draw_perspective_grid_line);
    if (area.doc->divine_proportion.enabled) draw_golden_grid(area, c, draw_perspective_grid_line);
  }
  c.clip = band_clip;
}

void draw_perspective_grid(EditAreaView& area, OverlayContext& c) {
  if (!area.doc) return;
  GridSettings& g = current_grid();
  int16_t* geometry = g.perspective_geometry;
  const int32_t wc = area.doc->bounds.right - area.doc->bounds.left;
  const int32_t hc = area.doc->bounds.bottom - area.doc->bounds.top;
  if (g.perspective_state[kPerspectiveRefitByte]) {
    g.perspective_state[kPerspectiveRefitByte] = 0;
    geometry[kPerspectiveHorizon] = static_cast<int16_t>(hc / 4);
    geometry[kPerspectiveVanishingPoint] = static_cast<int16_t>(wc / 4);
    geometry[kPerspectiveGround] = static_cast<int16_t>(3 * geometry[kPerspectiveHorizon]);
    geometry[kPerspectiveWall] = static_cast<int16_t>(3 * geometry[kPerspectiveVanishingPoint]);
  }
  if (g.perspective_value == 0) g.perspective_value = 10;
  const int32_t S = g.perspective_value, Y1 = geometry[kPerspectiveHorizon],
                X1 = geometry[kPerspectiveVanishingPoint], Y2 = geometry[kPerspectiveGround],
                X2 = geometry[kPerspectiveWall];
  const bool show_horizon = g.perspective_state[kPerspectiveHorizonShownByte] != 0;
  const bool show_floor = g.show_horizontal_lines != 0, show_wall = g.show_vertical_lines != 0;
  const uint32_t horizontal_colour = g.horizontal_line_colour, vertical_colour = g.vertical_line_colour;
  const int32_t n = hc / S;
  const double e = n <= 10 ? n * 3.5 : n * 2.5;
  const int32_t M = 3 * (wc / S);
  const int32_t h = wc / 2;
  // Every line stops at the horizon's reach: beyond it nothing shows, and a window that shows
  // nothing of it has no grid to draw.
  const ShortRect content = horizon_reach(area);
  if (tbx_empty_rect(content)) return;
  auto line = [&](double x0, double y0, double x1, double y1, uint32_t colour) {
    perspective_line(c, content, x0, y0, x1, y1, colour);
  };

  if (show_horizon) {
    line(content.left, Y1, content.right, Y1, horizontal_colour);
    line(X1, Y1, X1, Y1 <= Y2 ? Y1 - 10 : Y1 + 10, vertical_colour);
  }
  if (show_floor) {
    for (int32_t k = -M; M > 0 && k < M; ++k) {
      const int32_t xl = k * S + (wc - S) / 2, xr = k * S + (wc + S) / 2;
      double first_l[2] = {0, 0}, first_r[2] = {0, 0}, last_l[2] = {0, 0}, last_r[2] = {0, 0};
      bool any = false;
      for (int32_t j = 0; j < e; ++j) {
        const int32_t d = j * S + h;
        const int32_t y = Y2 - idiv(static_cast<int64_t>(j) * S * (Y2 - Y1), d);
        const int32_t x_l = X1 - idiv(static_cast<int64_t>(X1 - xl) * h, d);
        const int32_t x_r = X1 - idiv(static_cast<int64_t>(X1 - xr) * h, d);
        line(x_l, y, x_r, y, horizontal_colour);
        if (!any) {
          first_l[0] = x_l, first_l[1] = y, first_r[0] = x_r, first_r[1] = y;
          any = true;
        }
        last_l[0] = x_l, last_l[1] = y, last_r[0] = x_r, last_r[1] = y;
      }
      if (!any) continue;
      if (k == -M) line(last_l[0], last_l[1], first_l[0], first_l[1], horizontal_colour);
      line(last_r[0], last_r[1], first_r[0], first_r[1], horizontal_colour);
    }
  } else if (show_horizon) {
    line(content.left, Y2, content.right, Y2, horizontal_colour);
  }
  if (show_wall) {
    const int32_t dir = Y1 <= Y2 ? 1 : -1;
    for (int32_t i = 0; std::abs(i) < M; i += dir) {
      double first_a[2] = {0, 0}, first_b[2] = {0, 0}, last_a[2] = {0, 0}, last_b[2] = {0, 0};
      bool any = false;
      for (int32_t j = 0; j < e; ++j) {
        const int32_t d = j * S + h;
        const int32_t x = X1 - idiv(static_cast<int64_t>(h) * (X1 - X2), d);
        const double a = Y1 - (static_cast<double>(Y1 - Y2 + S * i) * h) / d;
        const double b = Y1 - (static_cast<double>(Y1 - Y2 + S * (i + dir)) * h) / d;
        line(x, a, x, b, vertical_colour);
        if (!any) {
          first_a[0] = x, first_a[1] = a, first_b[0] = x, first_b[1] = b;
          any = true;
        }
        last_a[0] = x, last_a[1] = a, last_b[0] = x, last_b[1] = b;
      }
      if (!any) continue;
      if (i == 0) line(last_a[0], last_a[1], first_a[0], first_a[1], vertical_colour);
      line(last_b[0], last_b[1], first_b[0], first_b[1], vertical_colour);
    }
  }
}
