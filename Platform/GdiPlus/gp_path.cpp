// Paths: figures of lines and Béziers, arcs converted to Béziers, and the flat path calls.
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>

#include "gp_internal.h"

namespace Gdiplus {

namespace gp {

namespace {
double rad(double degrees) { return degrees * M_PI / 180.0; }

// Angles on an ellipse are true directions from its centre, as on screen; Béziers need the
// ellipse's parameter. The correction stays within a quarter turn, so whole turns survive.
double parameter_for_angle(double degrees, double rx, double ry) {
  // Only the difference between the two atan2 values is added to the angle, so the turn count in a
  // is kept. With rx 2 and ry 1, 45 degrees gives atan2(2, 1) = 63.43 degrees, a correction of
  // 18.43; 405 degrees gets the same correction and becomes 423.43, not 63.43.
  double a = rad(degrees);
  double s = std::sin(a), c = std::cos(a);
  return a + (std::atan2(rx * s, ry * c) - std::atan2(s, c));
}
}  // namespace

// Returns the start point followed by three points per Bézier segment, the 1 + 3n layout that
// add_beziers takes. A zero sweep returns the start point alone.
std::vector<PointF> arc_beziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep) {
  double rx = w / 2.0, ry = h / 2.0;
  double cx = x + rx, cy = y + ry;
  double sw = std::clamp<double>(sweep, -360.0, 360.0);
  double t0 = parameter_for_angle(start, rx, ry);
  // A full turn is added straight to t0, so the two ends stay one turn apart instead of depending
  // on two separate conversions.
  double t1 = std::fabs(sw) >= 360.0 ? t0 + rad(sw) : parameter_for_angle(start + sw, rx, ry);
  // Keep the parameter sweep on the side the angle sweep asked for.
  if (sw > 0) {
    while (t1 < t0) t1 += 2 * M_PI;
  } else if (sw < 0) {
    while (t1 > t0) t1 -= 2 * M_PI;
  }
  auto pt = [&](double t) {
    return PointF(static_cast<REAL>(cx + rx * std::cos(t)), static_cast<REAL>(cy + ry * std::sin(t)));
  };
  std::vector<PointF> out{pt(t0)};
  // Each segment spans at most a quarter turn, where one cubic follows an ellipse closely. The
  // 1e-9 stops rounding from adding a segment: a 360 degree sweep gives 4, not 5. On a circle, 100
  // degrees gives 1.11, so 2 segments of 50.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(t1 - t0) / (M_PI / 2) - 1e-9)));
  // The max above forces at least one segment, which for a zero sweep would be a curve of no
  // length.
  if (t1 == t0) segments = 0;
  double step = segments ? (t1 - t0) / segments : 0;
  for (int i = 0; i < segments; ++i) {
    double a = t0 + i * step, b = a + step;
    // Handle length along the tangent, as a fraction of the radius: for a quarter turn 4/3 *
    // tan(22.5 degrees) = 0.5523. It takes the sign of the step, so negative sweeps need no
    // separate case.
    double k = 4.0 / 3.0 * std::tan((b - a) / 4);
    // The first control point moves forward from the start along the tangent (-sin, cos); the
    // second moves back from the end.
    out.emplace_back(static_cast<REAL>(cx + rx * (std::cos(a) - k * std::sin(a))),
                     static_cast<REAL>(cy + ry * (std::sin(a) + k * std::cos(a))));
    out.emplace_back(static_cast<REAL>(cx + rx * (std::cos(b) + k * std::sin(b))),
                     static_cast<REAL>(cy + ry * (std::sin(b) - k * std::cos(b))));
    out.push_back(pt(b));
  }
  return out;
}

}  // namespace gp

// Appends to points and types together; the two lists must stay the same length, since the readers
// index both with one i. An empty list leaves a pending start_new_figure in place.
void GpPath::add_points(const PointF* pts, size_t count, BYTE type, bool first_connects) {
  if (count == 0) return;
  size_t i = 0;
  // The first point of a figure is stored as a start whatever type was asked for, and this uses up
  // the pending flag.
  if (start_new_figure || points.empty()) {
    points.push_back(pts[0]);
    types.push_back(gp::kPathStart);
    start_new_figure = false;
    i = 1;
  } else if (first_connects) {
    const PointF& last = points.back();
    // Exact comparison drops a repeated joint: lines (0,0)-(10,0) and (10,0)-(10,10) store three
    // points. If the points differ at all, a joining line is added.
    if (last.X != pts[0].X || last.Y != pts[0].Y) {
      points.push_back(pts[0]);
      types.push_back(gp::kPathLine);
    }
    i = 1;
  }
  for (; i < count; ++i) {
    points.push_back(pts[i]);
    types.push_back(type);
  }
}

void GpPath::add_line(const PointF& a, const PointF& b) {
  PointF pts[2] = {a, b};
  add_points(pts, 2, gp::kPathLine, true);
}

// Expects one start point plus groups of three. The start goes through add_points, so it either
// opens a figure or is joined to the open one by a line.
void GpPath::add_beziers(const std::vector<PointF>& pts) {
  if (pts.empty()) return;
  add_points(pts.data(), 1, gp::kPathLine, true);
  // Pushing directly is enough here, because add_points has just left a figure open.
  for (size_t i = 1; i < pts.size(); ++i) {
    points.push_back(pts[i]);
    types.push_back(gp::kPathBezier);
  }
}

void GpPath::add_closed_figure(const std::vector<PointF>& pts, bool beziers) {
  if (pts.empty()) return;
  // Forces the first point to become a figure start, so an earlier open figure is left as it is
  // and not joined to this one.
  start_new_figure = true;
  add_points(pts.data(), pts.size(), beziers ? gp::kPathBezier : gp::kPathLine, false);
  close_figure();
}

void GpPath::close_figure() {
  // The close bit is or-ed into the last point's type, so that point keeps its kind and no point
  // is added. On an empty path only the flag is set.
  if (!types.empty()) types.back() |= gp::kPathCloseSubpath;
  start_new_figure = true;
}

void GpPath::transform(const gp::Affine& a) {
  // Mapping the control points maps the curves exactly, as Béziers are unchanged in form by affine
  // transforms; the types need no update.
  for (auto& p : points) p = a.apply(p.X, p.Y);
}

// Only adds to the current path of cr; filling, fill rule and transform are left to the caller, so
// path_pixels and path_contains can share it.
void GpPath::emit(cairo_t* cr) const {
  for (size_t i = 0; i < points.size(); ++i) {
    // The close bit is masked off first, or the last point of a closed figure would match none of
    // the kinds.
    BYTE t = types[i] & gp::kPathTypeMask;
    const PointF& p = points[i];
    if (t == gp::kPathStart) {
      cairo_move_to(cr, p.X, p.Y);
    } else if (t == gp::kPathBezier && i + 2 < points.size()) {
      cairo_curve_to(cr, p.X, p.Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                     points[i + 2].Y);
      // With the loop's own increment this moves past all three curve points. It also leaves i on
      // the third one, whose type carries the close bit tested below.
      i += 2;
    } else {
      cairo_line_to(cr, p.X, p.Y);
    }
    if (types[i] & gp::kPathCloseSubpath) cairo_close_path(cr);
  }
}

// Gives one polyline per figure, with each Bézier cut into 16 chords. Closing is not marked in the
// result, and no closing point is added.
std::vector<std::vector<PointF>> GpPath::flatten() const {
  std::vector<std::vector<PointF>> figures;
  constexpr int kSteps = 16;
  for (size_t i = 0; i < points.size(); ++i) {
    BYTE t = types[i] & gp::kPathTypeMask;
    if (t == gp::kPathStart || figures.empty()) figures.emplace_back();
    auto& fig = figures.back();
    if (t == gp::kPathBezier && i + 2 < points.size() && !fig.empty()) {
      // These are copies because fig grows inside the loop, which could move the storage that
      // fig.back() refers to.
      PointF p0 = fig.back(), p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
      for (int s = 1; s <= kSteps; ++s) {
        // Starts at s = 1 because p0 is already in the figure. At s = 8 the weights are 1/8, 3/8,
        // 3/8, 1/8; at s = 16 only p3 counts, so the curve ends exactly on it.
        double u = static_cast<double>(s) / kSteps, v = 1 - u;
        double a = v * v * v, b = 3 * v * v * u, c = 3 * v * u * u, d = u * u * u;
        fig.emplace_back(static_cast<REAL>(a * p0.X + b * p1.X + c * p2.X + d * p3.X),
                         static_cast<REAL>(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y));
      }
      i += 2;
    } else {
      fig.push_back(points[i]);
    }
  }
  return figures;
}

// Takes the box of all stored points, Bézier control points included. A curve lies within the hull
// of its control points, so the box contains it but can be larger: (0,0), (0,10), (10,10), (10,0)
// gives height 10, while the curve reaches 7.5.
RectF GpPath::bounds() const {
  if (points.empty()) return RectF();
  // The box starts inside out so that the first point sets all four sides; the empty path has to
  // return before this.
  REAL x0 = std::numeric_limits<REAL>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const auto& p : points) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  return RectF(x0, y0, x1 - x0, y1 - y0);
}

namespace DllExports {

namespace {
// Four corners in order round the rectangle; the last side comes from the close bit that
// add_closed_figure sets.
std::vector<PointF> rect_points(REAL x, REAL y, REAL w, REAL h) {
  return {PointF(x, y), PointF(x + w, y), PointF(x + w, y + h), PointF(x, y + h)};
}
}  // namespace

GpStatus GdipCreatePath(FillMode fill_mode, GpPath** path) {
  if (!path) return InvalidParameter;
  if (fill_mode != FillModeAlternate && fill_mode != FillModeWinding) return InvalidParameter;
  return gp::guarded([&] {
    *path = new GpPath();
    (*path)->fill_mode = fill_mode;
    return Ok;
  });
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) {
  if (!path || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpPath(*path);
    return Ok;
  });
}

GpStatus GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

GpStatus GdipResetPath(GpPath* path) {
  if (!path) return InvalidParameter;
  // Saved first because the assignment below resets the whole object, and a reset keeps the fill
  // mode.
  FillMode mode = path->fill_mode;
  *path = GpPath();
  path->fill_mode = mode;
  return Ok;
}

GpStatus GdipGetPointCount(GpPath* path, INT* count) {
  if (!path || !count) return InvalidParameter;
  *count = static_cast<INT>(path->points.size());
  return Ok;
}

GpStatus GdipGetPathFillMode(GpPath* path, FillMode* fill_mode) {
  if (!path || !fill_mode) return InvalidParameter;
  *fill_mode = path->fill_mode;
  return Ok;
}

GpStatus GdipSetPathFillMode(GpPath* path, FillMode fill_mode) {
  if (!path) return InvalidParameter;
  if (fill_mode != FillModeAlternate && fill_mode != FillModeWinding) return InvalidParameter;
  path->fill_mode = fill_mode;
  return Ok;
}

// Adds no point: the flag takes effect at the next add, and the figure before it stays open,
// unlike with GdipClosePathFigure.
GpStatus GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->start_new_figure = true;
  return Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->close_figure();
  return Ok;
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  if (!path) return InvalidParameter;
  return gp::guarded([&] {
    path->add_line(PointF(x1, y1), PointF(x2, y2));
    return Ok;
  });
}

GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
  return GdipAddPathLine(path, static_cast<REAL>(x1), static_cast<REAL>(y1),
                         static_cast<REAL>(x2), static_cast<REAL>(y2));
}

// A single point is accepted: it starts a figure, or extends the open one with a line.
GpStatus GdipAddPathLine2(GpPath* path, const PointF* points, INT count) {
  if (!path || !points || count < 1) return InvalidParameter;
  return gp::guarded([&] {
    path->add_points(points, static_cast<size_t>(count), gp::kPathLine, true);
    return Ok;
  });
}

// In an open figure the arc's start is joined to the last point by a line. Sweeps beyond 360
// degrees either way are cut to one turn in arc_beziers.
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                        REAL start_angle, REAL sweep_angle) {
  if (!path || width <= 0 || height <= 0) return InvalidParameter;
  return gp::guarded([&] {
    path->add_beziers(gp::arc_beziers(x, y, width, height, start_angle, sweep_angle));
    return Ok;
  });
}

GpStatus GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL start_angle,
                         REAL sweep_angle) {
  return GdipAddPathArc(path, static_cast<REAL>(x), static_cast<REAL>(y),
                        static_cast<REAL>(width), static_cast<REAL>(height), start_angle,
                        sweep_angle);
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                           REAL x4, REAL y4) {
  if (!path) return InvalidParameter;
  return gp::guarded([&] {
    path->add_beziers({PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4)});
    return Ok;
  });
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path) return InvalidParameter;
  return gp::guarded([&] {
    // With positive sizes a full turn gives 13 points, one start and four segments of three, then
    // the close bit.
    path->add_closed_figure(gp::arc_beziers(x, y, width, height, 0, 360), true);
    return Ok;
  });
}

GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height) {
  return GdipAddPathEllipse(path, static_cast<REAL>(x), static_cast<REAL>(y),
                            static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path) return InvalidParameter;
  // An empty rectangle adds nothing, as a figure of no area would only confuse fills.
  if (width <= 0 || height <= 0) return Ok;
  return gp::guarded([&] {
    path->add_closed_figure(rect_points(x, y, width, height), false);
    return Ok;
  });
}

GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height) {
  return GdipAddPathRectangle(path, static_cast<REAL>(x), static_cast<REAL>(y),
                              static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipAddPathPolygon(GpPath* path, const PointF* points, INT count) {
  if (!path || !points || count < 3) return InvalidParameter;
  return gp::guarded([&] {
    // The close bit supplies the last side, so the caller need not repeat the first point.
    path->add_closed_figure(std::vector<PointF>(points, points + count), false);
    return Ok;
  });
}

GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height,
                        REAL start_angle, REAL sweep_angle) {
  if (!path || width <= 0 || height <= 0) return InvalidParameter;
  return gp::guarded([&] {
    // The centre must open a new figure. add_beziers then joins it to the arc's start by a line,
    // and closing draws the second straight side back to the centre.
    path->start_new_figure = true;
    PointF centre(x + width / 2, y + height / 2);
    path->add_points(&centre, 1, gp::kPathLine, false);
    path->add_beziers(gp::arc_beziers(x, y, width, height, start_angle, sweep_angle));
    path->close_figure();
    return Ok;
  });
}

GpStatus GdipAddPathPath(GpPath* path, const GpPath* other, BOOL connect) {
  if (!path || !other) return InvalidParameter;
  return gp::guarded([&] {
    for (size_t i = 0; i < other->points.size(); ++i) {
      BYTE t = other->types[i];
      if ((t & gp::kPathTypeMask) == gp::kPathStart) {
        // Only the first figure of other can be joined, and only if path has an open figure to
        // join it to; later figures start on their own.
        bool join = connect && i == 0 && !path->start_new_figure && !path->points.empty();
        if (!join) path->start_new_figure = true;
        path->add_points(&other->points[i], 1, gp::kPathLine, join);
      } else {
        // Copied as they are, without add_points, so that Bézier points stay in their groups of
        // three.
        path->points.push_back(other->points[i]);
        // The close bit is left off here because close_figure below sets it again, along with the
        // flag that ends the figure.
        path->types.push_back(t & gp::kPathTypeMask);
      }
      if (t & gp::kPathCloseSubpath) path->close_figure();
    }
    return Ok;
  });
}

// A null matrix counts as the identity and succeeds, unlike in GdipTransformRegion.
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix) {
  if (!path) return InvalidParameter;
  if (matrix) path->transform(matrix->a);
  return Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix,
                                const GpPen* pen) {
  if (!path || !bounds) return InvalidParameter;
  return gp::guarded([&] {
    // Works on a copy so the caller's path keeps its coordinates. Transforming before measuring
    // gives a tighter box than transforming a finished box would.
    GpPath copy = *path;
    if (matrix) copy.transform(matrix->a);
    RectF b = copy.bounds();
    if (pen && !copy.empty()) {
      // Half the pen width is added on each side, unscaled by the matrix: a 10 by 10 box at (0,0)
      // with a pen of width 4 becomes (-2,-2) with size 14 by 14.
      REAL half = pen->width / 2;
      b = RectF(b.X - half, b.Y - half, b.Width + pen->width, b.Height + pen->width);
    }
    *bounds = b;
    return Ok;
  });
}

GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* /*graphics*/,
                                BOOL* result) {
  // Point and path are both in world units, so a graphics' transform would cancel out.
  if (!path || !result) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion region;
    GpRegion::Element e;
    e.kind = GpRegion::Element::Path;
    e.path = *path;
    // Uses a region of one path so that the answer comes from the same test as
    // GdipIsVisibleRegionPoint.
    region.combine(std::move(e), CombineModeReplace);
    *result = region.contains(x, y) ? TRUE : FALSE;
    return Ok;
  });
}

}  // namespace DllExports
}  // namespace Gdiplus
