/*
 * Maps a rectangle of copied pixels forward onto the quadrilateral of four handle corners, and
 * composites colours whose top byte is opacity reversed (0 opaque, 255 clear). ApplyDistort builds
 * the geometry once and walks the rows; DistortRow cuts each row into cells between two row lines
 * and two column lines, takes one source pixel for each cell, and has write_cell_pixel put it into
 * the source as preview or into dest as commit. Neighbouring cells share border pixels and may
 * write them twice, so blending is done against a fixed ground, the erased block or backup, and
 * not against what is already drawn.
 */
#include "transform/tool/transform_distort.h"

#include <algorithm>
#include <cmath>

#include "document/tree/canvas.h"
#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "transform/tool/distort_handles.h"
#include "transform/tool/distort_preview.h"

namespace {

constexpr double kEps = 1e-5;

// a * x + b * y + c is 0 on the line, and its sign tells the side. It is not normalised: for the
// line through (0, 0) and (10, 0) the point (3, 2) gives -20, its distance times the length.
struct Line {
  double a = 0, b = 0, c = 0;
  double at(double x, double y) const { return a * x + b * y + c; }
  bool degenerate() const { return std::fabs(a) < kEps && std::fabs(b) < kEps; }
};

struct Point2 {
  double x = 0, y = 0;
};

// Two equal points give all zeros, the degenerate line.
Line line_through(Point2 p, Point2 q) { return Line{q.y - p.y, p.x - q.x, p.y * q.x - p.x * q.y}; }

// The same direction through another point.
Line parallel_through(const Line& l, Point2 p) { return Line{l.a, l.b, -(l.a * p.x + l.b * p.y)}; }

// Solves the two equations by determinants. For parallel or degenerate lines d is near 0, and out
// is left untouched.
bool intersect(const Line& l1, const Line& l2, Point2* out) {
  const double d = l2.a * l1.b - l2.b * l1.a;
  if (std::fabs(d) < kEps) return false;
  out->x = (l2.b * l1.c - l2.c * l1.b) / d;
  out->y = (l2.c * l1.a - l1.c * l2.a) / d;
  return true;
}

// The parameter along one pair of opposite edges, foreshortened by their lengths.
double corr(double t, double l1, double l2) {
  // The far border of the last cell overshoots when the step does not divide the size: row 8 of 10
  // with a step of 4 gives 1.2, which becomes 1.
  t = std::min(t, 1.0);
  if (t >= 0 && t <= 1 && std::fabs(l1 - l2) >= kEps) {
    // Interpolates the reciprocals of the lengths and turns the result back into a fraction. With
    // lengths 100 and 50, t = 0.5 gives 1 / 0.015 = 66.7 and so 0.667: cells get smaller toward
    // the shorter edge, while 0 and 1 stay put.
    t = (1.0 / ((1.0 / l2 - 1.0 / l1) * t + 1.0 / l1) - l1) / (l2 - l1);
    t = std::clamp(t, 0.0, 1.0);
  }
  return t;
}

Point2 corner(const DistortGeometry& g, int i) { return Point2{g.corners[2 * i], g.corners[2 * i + 1]}; }

Point2 along(Point2 p, const double* v, double t) { return Point2{p.x + t * v[0], p.y + t * v[1]}; }

int32_t whole(double v) { return static_cast<int32_t>(v); }

// True between the two lines, whichever way they run, and on either of them. A pixel on a shared
// border therefore belongs to both cells.
bool straddles(double v0, double v1) {
  return ((v0 > kEps) != (v1 > kEps)) || std::fabs(v0) < kEps || std::fabs(v1) < kEps;
}

uint32_t with_top(uint32_t pixel, uint32_t top) { return (pixel & 0x00FFFFFFu) | (top << 24); }

// Takes canvas coordinates and drops what lies past the picture's data, before the narrowing to 16
// bits.
void put_pixel(picture* p, int32_t x, int32_t y, uint32_t value) {
  IPictureDatabase* db = p->plane_database(plane_colour);
  const int32_t col = x - p->origin_h, row = y - p->origin_v;
  if (!db || col < 0 || row < 0 || col >= p->width || row >= p->height) return;
  db->pb_put(static_cast<int16_t>(row), static_cast<int16_t>(col), 1, &value);
}

// Outside the data the answer is 0, which reads as opaque black or full coverage.
uint32_t get_pixel(picture* p, int32_t x, int32_t y) {
  IPictureDatabase* db = p->plane_database(plane_colour);
  uint32_t value = 0;
  const int32_t col = x - p->origin_h, row = y - p->origin_v;
  if (!db || col < 0 || row < 0 || col >= p->width || row >= p->height) return value;
  db->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(col), 1, &value);
  return value;
}

// Colours are not premultiplied, so each channel is weighted by opacity and divided by the joint
// opacity a. A channel of 200 with top 127 over an opaque 100 gives about 150.2, truncated to 150.
// Two clear pixels give clear black, which also keeps a = 0 out of the division.
template <typename Real>
void composite_over(uint32_t* top, uint32_t bottom) {
  const Real ap = Real(1) - static_cast<Real>(*top >> 24) / Real(255);
  const Real aq = Real(1) - static_cast<Real>(bottom >> 24) / Real(255);
  const Real a = ap + aq * (Real(1) - ap);
  if (a <= Real(0)) {
    *top = 0xFF000000u;
    return;
  }
  uint32_t out = static_cast<uint32_t>(static_cast<int32_t>((Real(1) - a) * Real(255))) << 24;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const Real p = static_cast<Real>((*top >> shift) & 0xFF) / Real(255);
    const Real q = static_cast<Real>((bottom >> shift) & 0xFF) / Real(255);
    const Real ch = (p * ap + q * aq * (Real(1) - ap)) * Real(255) / a;
    out |= static_cast<uint32_t>(std::clamp(static_cast<int32_t>(ch), 0, 255)) << shift;
  }
  *top = out;
}

// One destination pixel of a cell, in preview or at commit. carried is the cell's layer mask
// value for a layer that has one, otherwise negative.
void write_cell_pixel(CPreview* preview, canvas* doc, picture* dest, int16_t dx, int16_t dy, int32_t x, int32_t y,
                      uint32_t s, uint32_t m, int32_t carried, bool selection, bool opaque) {
  const uint32_t mask = m >> 24;
  // Blending against the erased block keeps a pixel that two cells write from being blended twice.
  // The offsets dx and dy play no part here.
  if (!dest) {
    // The preview: over the erased source, the canvas keeping its selection bytes.
    if (!preview->erased.holds(x, y)) return;
    const uint32_t under = preview->erased.at(x, y);
    uint32_t r = s;
    if (opaque) {
      r = s & 0x00FFFFFFu;
      if (selection) {
        r = s;
        // The ground's top byte is coverage on the canvas, so it is taken off for the blend and
        // put back below.
        CompositeOver(&r, under & 0x00FFFFFFu);
      }
      r = with_top(r, under >> 24);
    } else {
      CompositeOver(&r, under);
    }
    put_pixel(preview->source, x, y, r);
    // The mask value shows with its pixel, as the commit rule below carries it.
    if (carried >= 0 && (s >> 24) != 255 && preview->layer_mask_preview.holds(x, y))
      preview->layer_mask_preview.at(x, y) = static_cast<uint32_t>(carried);
    return;
  }
  // Nothing was lifted from an unselected pixel. A null doc counts as having no size, so nothing
  // would land.
  if (mask == 255) return;
  const int32_t dw = doc ? doc->width : 0, dh = doc ? doc->height : 0;
  if (x < 0 || y < 0 || x >= dw || y >= dh) return;
  const int32_t xd = x + dx, yd = y + dy;
  uint32_t r = s;
  if (dest == static_cast<picture*>(doc)) {
    // The ground is laid at its unselected share over the moved pixel: with mask 0 it is wholly
    // clear and only s shows. The 255 in the top byte stands until the coverage is written at the
    // end.
    if (selection && preview->backup.holds(x, y)) {
      uint32_t d = with_top(preview->backup.at(x, y), 255 - mask);
      CompositeOver(&d, s);
      r = with_top(d, 255);
    }
  } else {
    // A layer needs SaveUnder to have filled backup; outside it neither the pixel nor its coverage
    // moves.
    if (!preview->backup.holds(x, y)) return;
    CompositeOver(&r, preview->backup.at(x, y));
  }
  IPictureDatabase* db = dest->plane_database(plane_colour);
  if (db && xd >= 0 && yd >= 0 && xd < dest->width && yd < dest->height) {
    db->pb_put(static_cast<int16_t>(yd), static_cast<int16_t>(xd), 1, &r);
    // The mask value goes with any part of its pixel that lands; where a clear pixel lands the
    // pixel under it shows as before, and so does its mask.
    if (carried >= 0 && (s >> 24) != 255 && preview->layer_mask_result.holds(x, y))
      preview->layer_mask_result.at(x, y) = static_cast<uint32_t>(carried);
  }
  // Done in canvas coordinates even where dest has no data for the pixel. Only the top byte
  // changes, and doc cannot be null once the size test has passed.
  if (selection) {
    // The selection travels with the pixels it selected.
    const uint32_t here = get_pixel(doc, x, y);
    put_pixel(doc, x, y, with_top(here, mask));
  }
}

}  // namespace

void CompositeOver(uint32_t* top, uint32_t bottom) { composite_over<float>(top, bottom); }
void CompositeOverPrecise(uint32_t* top, uint32_t bottom) { composite_over<double>(top, bottom); }

// The corners run top left, top right, bottom right, bottom left, so both side edges point down
// and both row edges point right, letting one fraction address matching points on opposite edges.
void BuildDistortGeometry(DistortGeometry* g, const CPreview* preview, const CHandles* handles) {
  const HandlePoint* p = handles->corners;
  const ShortRect& r = preview->source_copy.rect;
  g->left_edge[0] = p[3].x - p[0].x;
  g->left_edge[1] = p[3].y - p[0].y;
  g->right_edge[0] = p[2].x - p[1].x;
  g->right_edge[1] = p[2].y - p[1].y;
  g->top_edge[0] = p[1].x - p[0].x;
  g->top_edge[1] = p[1].y - p[0].y;
  g->bottom_edge[0] = p[2].x - p[3].x;
  g->bottom_edge[1] = p[2].y - p[3].y;
  for (int i = 0; i < 4; ++i) {
    g->corners[2 * i] = p[i].x;
    g->corners[2 * i + 1] = p[i].y;
  }
  g->W = r.right - r.left;
  g->H = r.bottom - r.top;
  // A rectangle starting above the canvas is numbered from 0: top -5 and bottom 20 give rows 0 to
  // 25, with H still 25.
  g->row_end = r.top < 0 ? static_cast<int16_t>(g->H) : r.bottom;
  g->column_start = r.left < 0 ? int16_t{0} : r.left;
  g->row_start = r.top < 0 ? int16_t{0} : r.top;
  g->column_end = r.left < 0 ? static_cast<int16_t>(g->W) : r.right;
  g->top_length = std::hypot(g->top_edge[0], g->top_edge[1]);
  g->bottom_length = std::hypot(g->bottom_edge[0], g->bottom_edge[1]);
  g->left_length = std::hypot(g->left_edge[0], g->left_edge[1]);
  g->right_length = std::hypot(g->right_edge[0], g->right_edge[1]);
  g->anchor[0] = p[0].x;
  g->anchor[1] = p[0].y;
  g->first_row = g->row_start;
}

void DistortRow(CPreview* preview, canvas* doc, picture* dest, int16_t dx, int16_t dy, const DistortGeometry& g,
                int32_t W, int32_t step, int32_t r, bool redo, bool selection, bool opaque) {
  if (r > g.row_end || g.H <= 0 || W <= 0) return;
  const Point2 p0 = corner(g, 0), p1 = corner(g, 1), p3 = corner(g, 3);
  // t0 and t1 are how far down the side edges the row's two borders lie, foreshortened by the top
  // and bottom lengths.
  const double t0 = corr(static_cast<double>(r - g.row_start) / g.H, g.top_length, g.bottom_length);
  const double t1 = corr(static_cast<double>(r - g.row_start + step) / g.H, g.top_length, g.bottom_length);
  Line l0 = line_through(along(p0, g.left_edge, t0), along(p1, g.right_edge, t0));
  Line l1 = line_through(along(p0, g.left_edge, t1), along(p1, g.right_edge, t1));
  if (l0.degenerate() && l1.degenerate()) return;
  // A border shrinks to a point where its ends meet, as in a triangle. It borrows the other
  // border's direction, so that the columns can still cross it.
  if (l0.degenerate()) l0 = parallel_through(l1, Point2{g.anchor[0], g.anchor[1]});
  if (l1.degenerate()) l1 = parallel_through(l0, along(p0, g.left_edge, t1));
  const bool last_row = static_cast<float>(t1) == 1.0f;

  const auto column_line = [&](double s) { return line_through(along(p0, g.top_edge, s), along(p3, g.bottom_edge, s)); };
  double s0 = corr(0.0, g.left_length, g.right_length);
  Line c0 = column_line(s0);
  // Rounded up so that a partial cell at the end is drawn: W = 10 with a step of 4 gives columns
  // at 0, 4 and 8.
  const int32_t columns = (W + step - 1) / step;
  const PixelBlock& copy = preview->source_copy;
  const PixelBlock& mask = preview->mask_copy;
  // Rows and columns count from 0 where the copy starts past the canvas's top or left edge: the
  // copy is read from its own first row and column either way, or its pixels would slide by that
  // much.
  const int32_t sy = copy.rect.top + (r - g.row_start);
  for (int32_t k = 0; k < columns; ++k) {
    const int32_t c = g.column_start + k * step;
    const double s1 = corr(static_cast<double>(c - g.column_start + step) / W, g.left_length, g.right_length);
    Line c1 = column_line(s1);
    const bool both = c0.degenerate() && c1.degenerate();
    if (!both) {
      if (c1.degenerate()) c1 = parallel_through(c0, along(p0, g.top_edge, s1));
      if (c0.degenerate()) c0 = parallel_through(c1, along(p0, g.top_edge, s0));
    }
    Point2 k0, k1, k2, k3;
    // The cell's corners in the order of the handles, from top left round to bottom left. A cell
    // whose lines do not cross is skipped, and the walk goes on.
    if (!both && intersect(l0, c0, &k0) && intersect(l0, c1, &k1) && intersect(l1, c1, &k2) && intersect(l1, c0, &k3)) {
      int32_t xmin = std::min({whole(k0.x), whole(k1.x), whole(k2.x), whole(k3.x)});
      int32_t ymin = std::min({whole(k0.y), whole(k1.y), whole(k2.y), whole(k3.y)});
      // The 0.125 lets a corner that falls just short of a pixel reach it: 19.9 counts as 20. The
      // box only limits the search; straddles decides.
      int32_t xmax = std::max({whole(k0.x), whole(k1.x + 0.125), whole(k2.x + 0.125), whole(k3.x + 0.125)});
      int32_t ymax = std::max({whole(k0.y), whole(k1.y + 0.125), whole(k2.y + 0.125), whole(k3.y + 0.125)});
      const int32_t sx = copy.rect.left + (c - g.column_start);
      if (xmin <= xmax && ymin <= ymax && copy.holds(sx, sy)) {
        // With a step above 1 the cell's first pixel stands for the whole cell.
        uint32_t s = copy.at(sx, sy);
        const uint32_t m = mask.at(sx, sy);
        const PixelBlock& layer_mask = preview->layer_mask_copy;
        const int32_t carried = layer_mask.holds(sx, sy) ? static_cast<int32_t>(layer_mask.at(sx, sy) & 0xFF) : -1;
        if (selection) {
          // Opacity times selection coverage: an opaque pixel that is half selected moves at about
          // half opacity.
          const double cover = (1.0 - (s >> 24) / 255.0) * (1.0 - (m >> 24) / 255.0);
          s = with_top(s, static_cast<uint32_t>(static_cast<int32_t>(255.0 - 255.0 * cover)));
        } else if (!dest && opaque) {
          s &= 0x00FFFFFFu;
        }
        const bool last_column = static_cast<float>(s1) == 1.0f;
        // The outer far border is left out. With corners at 0 and 10 and ten columns, column 3
        // writes x = 3 and 4 and the next cell writes 4 again, but the last has no successor and
        // stops at 9.
        const int32_t y_end = (redo || last_row) ? ymax - 1 : ymax;
        const int32_t x_end = last_column ? xmax - 1 : xmax;
        for (int32_t y = ymin; y <= y_end; ++y) {
          // The line values are linear in x, so each step to the right just adds a.
          double v_l0 = l0.at(xmin, y), v_l1 = l1.at(xmin, y), v_c0 = c0.at(xmin, y), v_c1 = c1.at(xmin, y);
          for (int32_t x = xmin; x <= x_end; ++x) {
            if (straddles(v_l0, v_l1) && straddles(v_c0, v_c1))
              write_cell_pixel(preview, doc, dest, dx, dy, x, y, s, m, carried, selection, opaque);
            v_l0 += l0.a;
            v_l1 += l1.a;
            v_c0 += c0.a;
            v_c1 += c1.a;
          }
        }
      }
    }
    // This cell's right border is the next one's left, including a direction it borrowed.
    c0 = c1;
    s0 = s1;
  }
}

// A null dest draws the preview, which needs no doc. Begin must have filled source_copy; an empty
// one draws nothing.
void ApplyDistort(CPreview* preview, const CHandles* handles, canvas* doc, picture* dest, int16_t dx, int16_t dy,
                  int32_t step, bool selection, bool opaque) {
  if (!preview || !handles || preview->source_copy.empty()) return;
  step = std::max(step, 1);
  DistortGeometry g;
  BuildDistortGeometry(&g, preview, handles);
  if (g.W <= 0 || g.H <= 0) return;
  // Rounded up, so a last partial row is drawn too; corr holds its far border at the bottom edge.
  const int32_t rows = (g.H + step - 1) / step;
  // The rows run in ascending order on this thread: the order in which shared cell borders are
  // decided is then the one the result is defined by, convex or not.
  for (int32_t i = 0; i < rows; ++i)
    DistortRow(preview, doc, dest, dx, dy, g, g.W, step, g.row_start + i * step, false, selection, opaque);
}
