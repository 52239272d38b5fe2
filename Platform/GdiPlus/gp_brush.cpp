// Brushes (solid, linear gradient, path gradient) and pens, and how each becomes a cairo
// source and stroke style.
#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "gp_internal.h"

namespace Gdiplus {

namespace {

// Channels are straight, not premultiplied, and run from 0 to 1, which is the form cairo's rgba
// calls expect.
struct Rgba {
  double r, g, b, a;
};

// Alpha sits in the top byte: 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128/255, about 0.5. The
// alpha shift has no mask, so it relies on ARGB being an unsigned 32-bit value.
Rgba to_rgba(ARGB c) {
  return Rgba{((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
              (c >> 24) / 255.0};
}

// Colours blend channel by channel without premultiplication, so a gradient from transparent
// white fades in white rather than through grey.
Rgba mix(const Rgba& a, const Rgba& b, double t) {
  // t is not clamped here; the callers in this namespace pass values from 0 to 1.
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
              a.a + (b.a - a.a) * t};
}

// Needs a non-empty colour list and a position list of the same length in rising order, which
// GdipSetPathGradientPresetBlend enforces. With positions 0, 0.25, 1 and t = 0.5 the loop stops at
// i = 2 with u = 0.25 / 0.75, a third of the way from c[1] to c[2].
Rgba preset_colour(const PathGradientImpl& pg, double t) {
  const auto& c = pg.preset_colors;
  const auto& p = pg.preset_positions;
  if (t <= p.front()) return to_rgba(c.front());
  // Repeated positions make a hard step. With 0, 0.5, 0.5, 1, t = 0.5 stops at i = 1 on exactly
  // c[1], while a t just above it starts from c[2].
  for (size_t i = 1; i < p.size(); ++i) {
    if (t <= p[i]) {
      double span = p[i] - p[i - 1];
      double u = span > 0 ? (t - p[i - 1]) / span : 1.0;
      return mix(to_rgba(c[i - 1]), to_rgba(c[i]), u);
    }
  }
  return to_rgba(c.back());
}

// A cairo pattern matrix maps user space to pattern space, the reverse of to_user, so the inverse
// is what gets installed. A singular to_user leaves the pattern with cairo's default identity
// matrix.
void set_pattern_matrix(cairo_pattern_t* pattern, const gp::Affine& to_user) {
  gp::Affine inv;
  if (!to_user.invert(&inv)) return;
  cairo_matrix_t m;
  cairo_matrix_init(&m, inv.m11, inv.m12, inv.m21, inv.m22, inv.dx, inv.dy);
  cairo_pattern_set_matrix(pattern, &m);
}

// The returned pattern carries one reference that the caller must drop. The end points are in the
// brush's own space, and to_user places them on the drawing.
cairo_pattern_t* linear_pattern(const LineGradientImpl& lg) {
  cairo_pattern_t* p = cairo_pattern_create_linear(lg.from.X, lg.from.Y, lg.to.X, lg.to.Y);
  constexpr int kStops = 16;
  Rgba a = to_rgba(lg.colors[0]), b = to_rgba(lg.colors[1]);
  // Seventeen stops at t = 0, 1/16, 2/16 and so on to 1 are computed with mix(), so cairo's own
  // interpolation only has to cover a sixteenth of the ramp at a time.
  for (int i = 0; i <= kStops; ++i) {
    double t = static_cast<double>(i) / kStops;
    Rgba c = mix(a, b, t);
    cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, c.a);
  }
  switch (lg.wrap) {
    case WrapModeTile: cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT); break;
    case WrapModeClamp: cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD); break;
    // The flip modes all land here: colour varies along one axis only, so they share a single
    // mirrored ramp.
    default: cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT); break;
  }
  set_pattern_matrix(p, lg.to_user);
  return p;
}

// The path gradient as a mesh: rings of patches from the boundary in towards the focus
// outline, each corner coloured by its blend position, then the focus area in the centre
// colour. Outside the boundary the mesh paints nothing.
cairo_pattern_t* path_pattern(const PathGradientImpl& pg) {
  cairo_pattern_t* p = cairo_pattern_create_mesh();
  const auto& outer = pg.boundary;
  size_t n = outer.size();
  // The creation calls accept two points, which enclose no area. The empty mesh is still a valid
  // pattern, so set_brush_source succeeds and the fill paints nothing.
  if (n < 3) return p;
  const PointF c = pg.center;
  std::vector<PointF> inner(n);
  for (size_t i = 0; i < n; ++i) {
    // The focus outline is the boundary shrunk about the centre, separately in x and y. With the
    // centre at (50, 50) and focus_x = 0.2, a vertex at (100, 50) moves to (60, 50); with both
    // scales at 0 every vertex falls on the centre.
    inner[i] = PointF(c.X + (outer[i].X - c.X) * pg.focus_x, c.Y + (outer[i].Y - c.Y) * pg.focus_y);
  }
  bool preset = !pg.preset_colors.empty();
  // Blend colours are sampled only at ring edges, so longer preset lists get more rings: two
  // colours use 4 rings, three use 6. A plain blend from surround to centre is linear and needs no
  // such growth.
  int rings = preset ? std::max<int>(4, 2 * static_cast<int>(pg.preset_colors.size())) : 4;
  Rgba centre = to_rgba(pg.center_color);
  // Presets depend on t alone and replace both the surround and the centre colours. Without them
  // each vertex fades from its own surround colour at t = 0 to the centre colour at t = 1.
  auto colour = [&](size_t i, double t) {
    if (preset) return preset_colour(pg, t);
    // Flattened curve vertices look up the path point they came from. Points past the end of the
    // surround list reuse its last colour: with two colours and five points, points 1 to 4 all
    // take the second. The list must not be empty, or size() - 1 would wrap.
    size_t src = i < pg.boundary_source.size() ? pg.boundary_source[i] : i;
    ARGB s = pg.surround[std::min(src, pg.surround.size() - 1)];
    return mix(to_rgba(s), centre, t);
  };
  // t = 0 lies on the boundary and t = 1 on the focus outline, the same scale that colour() uses,
  // so position and colour stay in step.
  auto at = [&](size_t i, double t) {
    return PointF(outer[i].X + (inner[i].X - outer[i].X) * static_cast<REAL>(t),
                  outer[i].Y + (inner[i].Y - outer[i].Y) * static_cast<REAL>(t));
  };
  auto corner = [&](int index, const Rgba& col) {
    cairo_mesh_pattern_set_corner_color_rgba(p, index, col.r, col.g, col.b, col.a);
  };
  for (size_t i = 0; i < n; ++i) {
    // The last vertex pairs with the first, which closes the outline.
    size_t j = (i + 1) % n;
    for (int k = 0; k < rings; ++k) {
      double t0 = static_cast<double>(k) / rings, t1 = static_cast<double>(k + 1) / rings;
      PointF a = at(i, t0), b = at(j, t0), d = at(j, t1), e = at(i, t1);
      cairo_mesh_pattern_begin_patch(p);
      cairo_mesh_pattern_move_to(p, a.X, a.Y);
      cairo_mesh_pattern_line_to(p, b.X, b.Y);
      cairo_mesh_pattern_line_to(p, d.X, d.Y);
      cairo_mesh_pattern_line_to(p, e.X, e.Y);
      // Mesh corners are numbered in the order the points were given, starting at the move_to
      // point, so these indices must follow a, b, d, e. cairo draws the fourth side itself when
      // the patch ends. Neighbouring patches compute the same colours on their shared edges, so
      // the blend runs on without a step.
      corner(0, colour(i, t0));
      corner(1, colour(j, t0));
      corner(2, colour(j, t1));
      corner(3, colour(i, t1));
      cairo_mesh_pattern_end_patch(p);
    }
  }
  // If either scale is 0 the focus outline has no area and the rings already reach all the way in,
  // so no centre patches are needed.
  if (pg.focus_x > 0 && pg.focus_y > 0) {
    Rgba fc = preset ? preset_colour(pg, 1.0) : centre;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      cairo_mesh_pattern_begin_patch(p);
      // Each patch here is a triangle from the centre to one edge of the focus outline. With three
      // sides given, cairo folds the fourth corner onto the first and reuses its colour, so three
      // corner colours are enough.
      cairo_mesh_pattern_move_to(p, c.X, c.Y);
      cairo_mesh_pattern_line_to(p, inner[i].X, inner[i].Y);
      cairo_mesh_pattern_line_to(p, inner[j].X, inner[j].Y);
      for (int k = 0; k < 3; ++k) corner(k, fc);
      cairo_mesh_pattern_end_patch(p);
    }
  }
  set_pattern_matrix(p, pg.transform);
  return p;
}

// Rebuilds the outline and resets the centre, so a centre point chosen by the caller has to be set
// afterwards. point_count holds the number of path points, not of flattened vertices, because it
// limits how many surround colours may be set.
void set_boundary(PathGradientImpl* pg, const GpPath& path) {
  pg->boundary.clear();
  pg->boundary_source.clear();
  pg->point_count = static_cast<INT>(path.points.size());
  // Flatten the figures into one outline, remembering which path point each vertex came from
  // so that per-point surround colours land where the caller put them.
  size_t source = 0;
  for (size_t i = 0; i < path.points.size(); ++i) {
    // The mask strips the flag bits that share the byte with the point type.
    BYTE t = path.types[i] & gp::kPathTypeMask;
    // A Bezier segment takes three points, two controls and an end, and starts from the last
    // vertex already in the outline. The size checks keep the reads at i + 1 and i + 2 inside the
    // path.
    if (t == gp::kPathBezier && i + 2 < path.points.size() && !pg->boundary.empty()) {
      PointF p0 = pg->boundary.back(), p1 = path.points[i], p2 = path.points[i + 1],
             p3 = path.points[i + 2];
      constexpr int kSteps = 16;
      for (int s = 1; s <= kSteps; ++s) {
        double u = static_cast<double>(s) / kSteps, v = 1 - u;
        // Cubic Bernstein form: at u = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8. The
        // curve's start is already in the outline, so s begins at 1, and s = kSteps lands exactly
        // on p3.
        pg->boundary.emplace_back(
            static_cast<REAL>(v * v * v * p0.X + 3 * v * v * u * p1.X + 3 * v * u * u * p2.X + u * u * u * p3.X),
            static_cast<REAL>(v * v * v * p0.Y + 3 * v * v * u * p1.Y + 3 * v * u * u * p2.Y + u * u * u * p3.Y));
        // Control points never own a vertex. For a curve over path points 0 to 3, the first
        // fifteen new vertices map to point 0 and the sixteenth to point 3.
        pg->boundary_source.push_back(s == kSteps ? i + 2 : source);
      }
      source = i + 2;
      // Together with the loop's own increment this steps past both control points and the end
      // point.
      i += 2;
    } else {
      pg->boundary.push_back(path.points[i]);
      pg->boundary_source.push_back(i);
      source = i;
    }
  }
  // The centre defaults to the outline's centroid.
  double area = 0, cx = 0, cy = 0;
  size_t n = pg->boundary.size();
  // Shoelace sums: area ends up as twice the signed area, hence the divisor 3 * area below rather
  // than 6. For the unit square area = 2 and cx = 3, so the centre is 3 / 6 = 0.5. The sign
  // cancels in the division, so either winding direction gives the same point.
  for (size_t i = 0; i < n; ++i) {
    const PointF& a = pg->boundary[i];
    const PointF& b = pg->boundary[(i + 1) % n];
    double cross = static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    area += cross;
    cx += (a.X + b.X) * cross;
    cy += (a.Y + b.Y) * cross;
  }
  if (std::fabs(area) > 1e-9) {
    pg->center = PointF(static_cast<REAL>(cx / (3 * area)), static_cast<REAL>(cy / (3 * area)));
  } else if (n > 0) {
    // An outline with practically no area, such as two points or a straight line, would divide by
    // almost zero, so the plain average of its vertices is used. An empty outline leaves the
    // centre as it was.
    double sx = 0, sy = 0;
    for (const auto& p : pg->boundary) {
      sx += p.X;
      sy += p.Y;
    }
    pg->center = PointF(static_cast<REAL>(sx / n), static_cast<REAL>(sy / n));
  }
}

// Copies by concrete type and returns null for a null brush or an unknown kind. A new brush class
// has to be added here as well as in brush_type and set_brush_source.
std::unique_ptr<GpBrush> clone_brush(const GpBrush* brush) {
  if (auto s = dynamic_cast<const SolidFillImpl*>(brush)) return std::make_unique<SolidFillImpl>(*s);
  if (auto l = dynamic_cast<const LineGradientImpl*>(brush)) return std::make_unique<LineGradientImpl>(*l);
  if (auto p = dynamic_cast<const PathGradientImpl*>(brush)) return std::make_unique<PathGradientImpl>(*p);
  return nullptr;
}

}  // namespace

namespace gp {

// Anything that is not one of the two gradients is reported as solid.
BrushType brush_type(const GpBrush* brush) {
  if (dynamic_cast<const LineGradientImpl*>(brush)) return BrushTypeLinearGradient;
  if (dynamic_cast<const PathGradientImpl*>(brush)) return BrushTypePathGradient;
  return BrushTypeSolidColor;
}

// Returns false and leaves the current source alone when the brush is null or of an unknown kind.
bool set_brush_source(cairo_t* cr, const GpBrush* brush) {
  if (auto s = dynamic_cast<const SolidFillImpl*>(brush)) {
    Rgba c = to_rgba(s->color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    return true;
  }
  cairo_pattern_t* p = nullptr;
  if (auto l = dynamic_cast<const LineGradientImpl*>(brush)) p = linear_pattern(*l);
  if (auto g = dynamic_cast<const PathGradientImpl*>(brush)) p = path_pattern(*g);
  if (!p) return false;
  // cairo takes its own reference, so ours is dropped straight after. It also locks the pattern to
  // the user space in force at this call, so the transform must already be set on cr.
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  return true;
}

// Sets the source, width, cap, join and dashes for a following stroke. Call it once the drawing
// transform is on cr, because the width is worked out from that transform. If the brush fails, it
// returns before any stroke setting changes.
bool apply_pen(cairo_t* cr, const GpPen* pen) {
  if (pen->brush) {
    if (!set_brush_source(cr, pen->brush.get())) return false;
  } else {
    Rgba c = to_rgba(pen->color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
  }
  double width = pen->width;
  double ux = 1, uy = 0, vx = 0, vy = 1;
  cairo_user_to_device_distance(cr, &ux, &uy);
  cairo_user_to_device_distance(cr, &vx, &vy);
  // The square root of the determinant gives one average scale for uneven transforms: scaling by 2
  // and 8 gives sqrt(16) = 4. A pen of 2 pixels then becomes 0.5 user units, which cairo scales
  // back up when it strokes.
  double scale = std::sqrt(std::fabs(ux * vy - uy * vx));
  if (pen->unit == UnitPixel && scale > 0) width /= scale;
  // Lines never get thinner than one device pixel, as on the platform this mirrors.
  if (scale > 0 && width * scale < 1.0) width = 1.0 / scale;
  // The width is in user units by now. Under any invertible transform a zero-width pen has been
  // raised to one device pixel; at a scale of 4 that is 0.25.
  cairo_set_line_width(cr, width);
  auto cap = [](LineCap c) {
    switch (c) {
      case LineCapSquare: return CAIRO_LINE_CAP_SQUARE;
      case LineCapRound:
      // cairo has no triangle cap, so round stands in for it.
      case LineCapTriangle: return CAIRO_LINE_CAP_ROUND;
      default: return CAIRO_LINE_CAP_BUTT;
    }
  };
  // cairo has one cap for both ends; strokes whose end cap differs add it themselves.
  cairo_set_line_cap(cr, cap(pen->start_cap));
  switch (pen->join) {
    case LineJoinBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoinRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default:
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      // At a limit of 10, corners sharper than about 11.5 degrees are bevelled instead of growing
      // a long spike. The clipped miter join takes this path too.
      cairo_set_miter_limit(cr, 10.0);
      break;
  }
  std::vector<double> dashes;
  // Entries alternate on and off lengths, in multiples of the pen width. A custom style with no
  // stored entries leaves the list empty, and no dash is set.
  switch (pen->dash_style) {
    case DashStyleDash: dashes = {3, 1}; break;
    case DashStyleDot: dashes = {1, 1}; break;
    case DashStyleDashDot: dashes = {3, 1, 1, 1}; break;
    case DashStyleDashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
    case DashStyleCustom: dashes.assign(pen->dashes.begin(), pen->dashes.end()); break;
    default: break;
  }
  if (!dashes.empty()) {
    // Uses the final width, after the pixel conversion and the one-pixel minimum, so dashes keep
    // their proportions: a dash-dot pen of width 2 gives 6, 2, 2, 2.
    for (auto& d : dashes) d *= width;
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), pen->dash_offset * width);
    // cairo puts the line cap on every dash as well. On a dotted pen of width 4, round caps would
    // add 2 at each end of a dot and close the gap of 4, so a flat dash cap switches the whole
    // stroke to butt ends. A square start cap is kept.
    if (pen->dash_cap == DashCapFlat && pen->start_cap != LineCapSquare)
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  }
  return true;
}

}  // namespace gp

namespace DllExports {

namespace {
// These are the two units apply_pen handles: pixel widths are divided by the scale, world widths
// are used as they are.
bool valid_unit(Unit unit) { return unit == UnitWorld || unit == UnitPixel; }
// Relies on the four plain caps being consecutive enum values; anchor and custom caps lie above
// them and are refused.
bool valid_cap(LineCap cap) { return cap >= LineCapFlat && cap <= LineCapTriangle; }
}  // namespace

// --- Pens ---

GpStatus GdipCreatePen1(ARGB color, REAL width, Unit unit, GpPen** pen) {
  if (!pen || !valid_unit(unit) || width < 0) return InvalidParameter;
  return gp::guarded([&] {
    // The unique_ptr owns the pen until release, so an exception before that frees it, and the
    // output is written only on success. The caller then owns the pen and ends it with
    // GdipDeletePen.
    auto p = std::make_unique<GpPen>();
    p->color = color;
    p->width = width;
    p->unit = unit;
    *pen = p.release();
    return Ok;
  });
}

GpStatus GdipCreatePen2(GpBrush* brush, REAL width, Unit unit, GpPen** pen) {
  if (!pen || !brush || !valid_unit(unit) || width < 0) return InvalidParameter;
  return gp::guarded([&] {
    auto p = std::make_unique<GpPen>();
    // A solid brush is reduced to its colour, so a pen holds a brush only when it is a gradient.
    // GdipGetPenColor and apply_pen both depend on this.
    if (auto s = dynamic_cast<SolidFillImpl*>(brush)) {
      p->color = s->color;
    } else {
      // The pen keeps its own copy, so the caller may change or delete the brush afterwards.
      p->brush = clone_brush(brush);
      if (!p->brush) return InvalidParameter;
    }
    p->width = width;
    p->unit = unit;
    *pen = p.release();
    return Ok;
  });
}

GpStatus GdipClonePen(GpPen* pen, GpPen** clone) {
  if (!pen || !clone) return InvalidParameter;
  return gp::guarded([&] {
    // Fields are copied one by one and the brush is cloned, so the two pens can be changed and
    // deleted separately. A field added to GpPen must be copied here too, or clones lose it.
    auto p = std::make_unique<GpPen>();
    p->width = pen->width;
    p->unit = pen->unit;
    p->color = pen->color;
    p->brush = pen->brush ? clone_brush(pen->brush.get()) : nullptr;
    p->start_cap = pen->start_cap;
    p->end_cap = pen->end_cap;
    p->dash_cap = pen->dash_cap;
    p->join = pen->join;
    p->dash_style = pen->dash_style;
    p->dashes = pen->dashes;
    p->dash_offset = pen->dash_offset;
    p->alignment = pen->alignment;
    *clone = p.release();
    return Ok;
  });
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  if (!pen) return InvalidParameter;
  pen->color = color;
  // A brush takes precedence over the colour in apply_pen, so the new colour would not show while
  // the old brush remained.
  pen->brush.reset();
  return Ok;
}

GpStatus GdipGetPenColor(GpPen* pen, ARGB* color) {
  if (!pen || !color) return InvalidParameter;
  if (pen->brush) return WrongState;  // a gradient pen has no single colour
  *color = pen->color;
  return Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
  // Zero is allowed and is drawn as the thinnest line by apply_pen.
  if (!pen || width < 0) return InvalidParameter;
  pen->width = width;
  return Ok;
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->width;
  return Ok;
}

GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush) {
  if (!pen || !brush) return InvalidParameter;
  return gp::guarded([&] {
    if (auto s = dynamic_cast<SolidFillImpl*>(brush)) {
      pen->color = s->color;
      pen->brush.reset();
      return Ok;
    }
    // The copy is made before the pen is touched, so a brush that cannot be cloned leaves the pen
    // as it was.
    auto c = clone_brush(brush);
    if (!c) return InvalidParameter;
    pen->brush = std::move(c);
    return Ok;
  });
}

GpStatus GdipSetPenLineCap197819(GpPen* pen, LineCap start, LineCap end, DashCap dash) {
  if (!pen || !valid_cap(start) || !valid_cap(end)) return InvalidParameter;
  // Both caps are checked before either is stored, so a refused call changes nothing.
  pen->start_cap = start;
  pen->end_cap = end;
  pen->dash_cap = dash;
  return Ok;
}

GpStatus GdipSetPenStartCap(GpPen* pen, LineCap cap) {
  if (!pen || !valid_cap(cap)) return InvalidParameter;
  pen->start_cap = cap;
  return Ok;
}

GpStatus GdipSetPenEndCap(GpPen* pen, LineCap cap) {
  if (!pen || !valid_cap(cap)) return InvalidParameter;
  pen->end_cap = cap;
  return Ok;
}

GpStatus GdipSetPenLineJoin(GpPen* pen, LineJoin join) {
  if (!pen || join < LineJoinMiter || join > LineJoinMiterClipped) return InvalidParameter;
  pen->join = join;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, DashStyle style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  // Stored custom dashes survive a change of style, so returning to DashStyleCustom brings them
  // back. Choosing it before any dashes were set strokes a solid line.
  pen->dash_style = style;
  return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* pen, DashStyle* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->dash_style;
  return Ok;
}

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  // All entries are checked before the pen changes. The test is written as !(x > 0) so that NaN
  // fails it too.
  if (!pen || !dashes || count <= 0) return InvalidParameter;
  // Every entry must be positive: a zero-length pattern would never advance.
  for (INT i = 0; i < count; ++i)
    if (!(dashes[i] > 0)) return InvalidParameter;
  return gp::guarded([&] {
    pen->dashes.assign(dashes, dashes + count);
    pen->dash_style = DashStyleCustom;
    return Ok;
  });
}

GpStatus GdipGetPenDashCount(GpPen* pen, INT* count) {
  // Counts the stored custom entries only; the built-in styles do not fill this list, so a pen
  // that was only given DashStyleDash reports 0.
  if (!pen || !count) return InvalidParameter;
  *count = static_cast<INT>(pen->dashes.size());
  return Ok;
}

GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  if (!pen) return InvalidParameter;
  // Measured in pen widths, like the dash entries: an offset of 1.5 on a pen of width 4 starts 6
  // units into the pattern.
  pen->dash_offset = offset;
  return Ok;
}

GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset) {
  if (!pen || !offset) return InvalidParameter;
  *offset = pen->dash_offset;
  return Ok;
}

GpStatus GdipSetPenMode(GpPen* pen, PenAlignment alignment) {
  if (!pen || (alignment != PenAlignmentCenter && alignment != PenAlignmentInset))
    return InvalidParameter;
  pen->alignment = alignment;
  return Ok;
}

// --- Solid fills ---

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  return gp::guarded([&] {
    auto b = std::make_unique<SolidFillImpl>();
    b->color = color;
    *brush = b.release();
    return Ok;
  });
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  // dynamic_cast gives null both for a null pointer and for another kind of brush, so one test
  // refuses both. The gradient calls below rely on the same check.
  auto b = dynamic_cast<SolidFillImpl*>(brush);
  if (!b) return InvalidParameter;
  b->color = color;
  return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
  auto b = dynamic_cast<SolidFillImpl*>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->color;
  return Ok;
}

// --- Linear gradients ---

GpStatus GdipCreateLineBrush(const PointF* p1, const PointF* p2, ARGB color1, ARGB color2,
                             WrapMode wrap, GpLineGradient** brush) {
  if (!p1 || !p2 || !brush || wrap == WrapModeClamp) return InvalidParameter;
  if (p1->X == p2->X && p1->Y == p2->Y) return OutOfMemory;  // no direction to grade along
  return gp::guarded([&] {
    auto b = std::make_unique<LineGradientImpl>();
    // The end points are stored in user coordinates, so to_user keeps its default, unlike in the
    // rectangle form below.
    b->from = *p1;
    b->to = *p2;
    b->colors[0] = color1;
    b->colors[1] = color2;
    b->wrap = wrap;
    // The box around the two points, whichever order they come in: (10, 20) to (4, 20) gives x =
    // 4, y = 20, width 6 and height 0.
    b->rect = RectF(std::min(p1->X, p2->X), std::min(p1->Y, p2->Y), std::fabs(p2->X - p1->X),
                    std::fabs(p2->Y - p1->Y));
    *brush = b.release();
    return Ok;
  });
}

GpStatus GdipCreateLineBrushFromRect(const RectF* rect, ARGB color1, ARGB color2,
                                     LinearGradientMode mode, WrapMode wrap,
                                     GpLineGradient** brush) {
  if (!rect || !brush || wrap == WrapModeClamp) return InvalidParameter;
  if (mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal)
    return InvalidParameter;
  // A zero width or height would make the scaling in to_user singular, leaving set_pattern_matrix
  // nothing to invert.
  if (rect->Width <= 0 || rect->Height <= 0) return OutOfMemory;
  return gp::guarded([&] {
    auto b = std::make_unique<LineGradientImpl>();
    b->colors[0] = color1;
    b->colors[1] = color2;
    b->wrap = wrap;
    b->rect = *rect;
    // Diagonal modes grade corner to corner of the rectangle, with the other two corners on
    // the middle colour: a 45-degree gradient of the unit square stretched over the rectangle.
    b->to_user = gp::Affine::scaling(rect->Width, rect->Height)
                     .then(gp::Affine::translation(rect->X, rect->Y));
    // End points are given in the unit square. For a rectangle at (10, 20) sized 100 by 50, the
    // forward diagonal runs from (10, 20) to (110, 70), and the corner (1, 0), halfway along the
    // ramp, lands on (110, 20).
    switch (mode) {
      case LinearGradientModeHorizontal: b->from = PointF(0, 0); b->to = PointF(1, 0); break;
      case LinearGradientModeVertical: b->from = PointF(0, 0); b->to = PointF(0, 1); break;
      case LinearGradientModeForwardDiagonal: b->from = PointF(0, 0); b->to = PointF(1, 1); break;
      case LinearGradientModeBackwardDiagonal: b->from = PointF(1, 0); b->to = PointF(0, 1); break;
    }
    *brush = b.release();
    return Ok;
  });
}

GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
  auto b = dynamic_cast<LineGradientImpl*>(brush);
  if (!b) return InvalidParameter;
  b->colors[0] = color1;
  b->colors[1] = color2;
  return Ok;
}

GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
  auto b = dynamic_cast<LineGradientImpl*>(brush);
  if (!b || !colors) return InvalidParameter;
  colors[0] = b->colors[0];
  colors[1] = b->colors[1];
  return Ok;
}

GpStatus GdipSetLineWrapMode(GpLineGradient* brush, WrapMode wrap) {
  auto b = dynamic_cast<LineGradientImpl*>(brush);
  if (!b || wrap == WrapModeClamp || wrap < WrapModeTile || wrap > WrapModeClamp)
    return InvalidParameter;
  b->wrap = wrap;
  return Ok;
}

// --- Path gradients ---

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  if (!path || !brush) return InvalidParameter;
  if (path->points.size() < 2) return OutOfMemory;
  return gp::guarded([&] {
    auto b = std::make_unique<PathGradientImpl>();
    set_boundary(b.get(), *path);
    *brush = b.release();
    return Ok;
  });
}

GpStatus GdipCreatePathGradient(const PointF* points, INT count, WrapMode wrap,
                                GpPathGradient** brush) {
  if (!points || !brush || count < 2) return InvalidParameter;
  return gp::guarded([&] {
    GpPath path;
    // A temporary path carries the points, so set_boundary works out the outline and the centre
    // just as it does for a caller's path.
    path.add_closed_figure(std::vector<PointF>(points, points + count), false);
    auto b = std::make_unique<PathGradientImpl>();
    set_boundary(b.get(), path);
    b->wrap = wrap;
    *brush = b.release();
    return Ok;
  });
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b) return InvalidParameter;
  // Shows only while no preset blend is stored, since path_pattern prefers the presets.
  b->center_color = color;
  return Ok;
}

GpStatus GdipGetPathGradientCenterColor(GpPathGradient* brush, ARGB* color) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !color) return InvalidParameter;
  *color = b->center_color;
  return Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const PointF* point) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !point) return InvalidParameter;
  // Replaces the computed centroid. The focus outline follows, because path_pattern derives it
  // from the centre each time the brush is used.
  b->center = *point;
  return Ok;
}

GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* brush, PointF* point) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !point) return InvalidParameter;
  *point = b->center;
  return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                    INT* count) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  // Fewer colours than path points are allowed, and the remaining points share the last one. More
  // are refused, and so is an empty list, which the colour lookup could not index.
  if (!b || !colors || !count || *count <= 0 || *count > b->point_count) return InvalidParameter;
  return gp::guarded([&] {
    b->surround.assign(colors, colors + *count);
    return Ok;
  });
}

GpStatus GdipGetPathGradientPointCount(GpPathGradient* brush, INT* count) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !count) return InvalidParameter;
  *count = b->point_count;
  return Ok;
}

GpStatus GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL x, REAL y) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b) return InvalidParameter;
  // Clamping keeps the focus outline between the centre and the boundary: 1.5 becomes 1 and -0.2
  // becomes 0.
  b->focus_x = std::clamp<REAL>(x, 0, 1);
  b->focus_y = std::clamp<REAL>(y, 0, 1);
  return Ok;
}

GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* brush, const ARGB* colors,
                                        const REAL* positions, INT count) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !colors || !positions || count < 2) return InvalidParameter;
  // Positions run from the boundary (0) to the centre (1) and never go back.
  if (positions[0] != 0 || positions[count - 1] != 1) return InvalidParameter;
  // Equal neighbours pass on purpose of the blend: they give a hard colour step in preset_colour.
  for (INT i = 1; i < count; ++i)
    if (positions[i] < positions[i - 1]) return InvalidParameter;
  return gp::guarded([&] {
    // Both lists are replaced with the same count because preset_colour indexes them in step.
    b->preset_colors.assign(colors, colors + count);
    b->preset_positions.assign(positions, positions + count);
    return Ok;
  });
}

GpStatus GdipSetPathGradientTransform(GpPathGradient* brush, GpMatrix* matrix) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b || !matrix) return InvalidParameter;
  // The inverse is only a test here: set_pattern_matrix needs one when the brush is used, so a
  // singular matrix is refused before it is stored.
  gp::Affine inv;
  if (!matrix->a.invert(&inv)) return InvalidParameter;
  b->transform = matrix->a;
  return Ok;
}

GpStatus GdipTranslatePathGradientTransform(GpPathGradient* brush, REAL dx, REAL dy,
                                            MatrixOrder order) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b) return InvalidParameter;
  // A translation can always be undone, so the combined transform stays invertible and needs no
  // check like the one in the setter above.
  b->transform.combine(gp::Affine::translation(dx, dy), order);
  return Ok;
}

GpStatus GdipResetPathGradientTransform(GpPathGradient* brush) {
  auto b = dynamic_cast<PathGradientImpl*>(brush);
  if (!b) return InvalidParameter;
  b->transform = gp::Affine();
  return Ok;
}

GpStatus GdipGetBrushType(GpBrush* brush, BrushType* type) {
  if (!brush || !type) return InvalidParameter;
  *type = gp::brush_type(brush);
  return Ok;
}

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
  if (!brush || !clone) return InvalidParameter;
  return gp::guarded([&] {
    auto c = clone_brush(brush);
    if (!c) return InvalidParameter;
    *clone = c.release();
    return Ok;
  });
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  // Pens hold their own clones, so a pen made from this brush keeps working after the brush is
  // gone.
  delete brush;
  return Ok;
}

}  // namespace DllExports
}  // namespace Gdiplus
