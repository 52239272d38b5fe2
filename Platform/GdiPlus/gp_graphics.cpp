// Graphics: drawing contexts over bitmaps and device contexts, their state, and the drawing
// calls, all rendered with cairo.
#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "gdi.h"
#include "gp_internal.h"
#include "surface_dc.h"

namespace Gdiplus {

namespace {

// Renders shapes and images into bitmaps or device context surfaces with cairo, and keeps the
// drawing state that belongs to a graphics object. The drawing calls build a path or an image
// pattern and pass a callback to GpGraphics::render; render_impl works out which pixels may
// change, prepares a cairo context with clip, operator and world transform, runs the callback and
// repairs the pixel format afterwards. Clips are stored after the world transform of the moment
// they were set, so a later transform does not move them. A device context borrowed through
// GdipGetDC has to go back through GdipReleaseDC before another can be lent.
bool smooth(SmoothingMode m) {
  return m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias ||
         m == SmoothingModeAntiAlias8x8;
}

// GDI+ puts pixel centres on integer coordinates unless asked for the half-pixel offset;
// cairo puts them at +0.5, so lines and fills move by half a pixel.
bool integer_centres(PixelOffsetMode m) {
  // The default mode therefore counts as integer-centred and gets the half-pixel shift in
  // render_impl.
  return m != PixelOffsetModeHalf && m != PixelOffsetModeHighQuality;
}

// Narrows cairo's many error codes to the few that callers here tell apart; the rest become
// GenericError.
Status from_cairo(cairo_status_t s) {
  switch (s) {
    case CAIRO_STATUS_SUCCESS: return Ok;
    case CAIRO_STATUS_NO_MEMORY: return OutOfMemory;
    case CAIRO_STATUS_INVALID_MATRIX: return InvalidParameter;
    default: return GenericError;
  }
}

}  // namespace

// Sets up a cairo context over the target and calls draw(cr, ctx) at most once. The callback finds
// the clip, operator, antialiasing and world transform in place and can draw in world coordinates.
// The vector flag marks lines and fills, which take the half-pixel shift for integer pixel
// centres; images, clears and region fills pass false.
Status GpGraphics::render_impl(bool vector, void (*draw)(cairo_t*, void*), void* ctx) {
  if (target == Target::None) return WrongState;  // a window graphics only converts regions
  uint8_t* pixels;
  int32_t width, height, stride;
  bool premultiplied, straight = false, opaque_format = false;
  if (target == Target::Bitmap) {
    width = bitmap->width;
    height = bitmap->height;
    pixels = bitmap->scan0;
    stride = bitmap->stride;
    // The ARGB and PARGB formats are both drawn as premultiplied, because cairo blends alpha in no
    // other form; straight then asks for the conversion copy that ARGB needs.
    premultiplied = bitmap->format != PixelFormat32bppRGB;
    straight = bitmap->format == PixelFormat32bppARGB;
    opaque_format = bitmap->format == PixelFormat32bppRGB;
  } else {
    width = surface->width();
    height = surface->height();
    pixels = reinterpret_cast<uint8_t*>(surface->pixels());
    // The surface counts its stride in pixels, while cairo and row_of below count in bytes.
    stride = surface->stride() * 4;
    premultiplied = surface->premultiplied();
  }

  // The pixels that may change: the target, the device context's clip, the graphics' clip.
  RECT whole{0, 0, width, height};
  plat::Region allowed(whole);
  // The device context's clip is already in surface pixels and needs no shift, unlike the
  // graphics' own clip below.
  if (has_dc_clip) allowed = allowed.intersect(dc_clip);
  if (!state.clip.is_infinite()) {
    // The clip region is measured from the drawing origin, so the target's rectangle is moved into
    // that system, and the resulting pixels are moved back. With the origin at (10, 20) on a 100
    // by 80 surface, the limit is (-10, -20, 90, 60), and the offset returns it to (0, 0, 100,
    // 80).
    RECT limit{whole.left - origin.x, whole.top - origin.y, whole.right - origin.x,
               whole.bottom - origin.y};
    plat::Region c = state.clip.rasterize(limit);
    c.offset(origin.x, origin.y);
    allowed = allowed.intersect(c);
  }
  // Having nothing to draw on counts as success, and the callback is not run.
  if (allowed.empty()) return Ok;
  RECT box = allowed.bounds();

  // Straight-alpha pixels (and memory cairo cannot address) are drawn in a premultiplied copy
  // of the affected box and written back where they changed.
  bool scratch = straight || stride < 0 || (reinterpret_cast<uintptr_t>(pixels) & 3) != 0;
  std::vector<uint32_t> work, before;
  int32_t bw = box.right - box.left, bh = box.bottom - box.top;
  cairo_surface_t* cs;
  POINT shift{0, 0};
  // Works for negative strides too, as the signed product then steps back through memory from the
  // first row.
  auto row_of = [&](int32_t y) {
    return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
  };
  if (scratch) {
    work.resize(static_cast<size_t>(bw) * bh);
    PixelFormat from = target == Target::Bitmap ? bitmap->format
                       : premultiplied            ? PixelFormat32bppPARGB
                                                  : PixelFormat32bppRGB;
    for (int32_t y = 0; y < bh; ++y)
      gp::convert_pixels(row_of(box.top + y) + box.left, from,
                         work.data() + static_cast<size_t>(y) * bw, PixelFormat32bppPARGB, bw);
    // A snapshot of the converted pixels, against which the result is compared when it is written
    // back.
    before = work;
    cs = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(work.data()),
                                             CAIRO_FORMAT_ARGB32, bw, bh, bw * 4);
    // The copy starts at the corner of the box, so drawing moves by the same amount: with box.left
    // at 30, surface pixel 30 lands in column 0.
    shift = POINT{-box.left, -box.top};
  } else {
    cs = cairo_image_surface_create_for_data(pixels,
                                             premultiplied ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                             width, height, stride);
  }
  if (cairo_surface_status(cs) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(cs);
    return OutOfMemory;
  }
  cairo_t* cr = cairo_create(cs);
  // The clip is left out when it would cover the whole target. Otherwise its rectangles are added
  // before the world transform is set, because they are in pixels and must not be scaled or
  // rotated.
  if (!(allowed.is_rect() && box.left == 0 && box.top == 0 && box.right == width &&
        box.bottom == height)) {
    for (const RECT& r : allowed.rects())
      cairo_rectangle(cr, r.left + shift.x, r.top + shift.y, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
  }
  // Source copy replaces the pixels, alpha included, instead of blending over them.
  cairo_set_operator(cr, state.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                          : CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, smooth(state.smoothing) ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  double half = vector && integer_centres(state.pixel_offset) ? 0.5 : 0.0;
  // The world transform acts first and the shift second, so the origin, box and half-pixel offsets
  // are in device pixels and do not grow with the scale. Swapping the two would turn half a pixel
  // into one and a half under a scale of 3.
  gp::set_cairo_matrix(cr, state.world.then(gp::Affine::translation(
                               origin.x + shift.x + half, origin.y + shift.y + half)));
  draw(cr, ctx);
  // The status has to be read while the context still exists; an error during the callback remains
  // stored in it.
  Status status = from_cairo(cairo_status(cr));
  cairo_destroy(cr);
  // Makes cairo finish pending writes before the pixels are read below.
  cairo_surface_flush(cs);
  cairo_surface_destroy(cs);

  if (scratch) {
    PixelFormat to = target == Target::Bitmap ? bitmap->format
                     : premultiplied            ? PixelFormat32bppPARGB
                                                : PixelFormat32bppRGB;
    for (int32_t y = 0; y < bh; ++y) {
      uint32_t* dst = row_of(box.top + y) + box.left;
      const uint32_t* now = work.data() + static_cast<size_t>(y) * bw;
      const uint32_t* was = before.data() + static_cast<size_t>(y) * bw;
      for (int32_t x = 0; x < bw; ++x)
        if (now[x] != was[x]) gp::convert_pixels(&now[x], PixelFormat32bppPARGB, &dst[x], to, 1);
    }
  } else if (opaque_format) {
    // cairo does not define the fourth byte of its RGB24 format, but the bitmap's opaque format
    // keeps it at 255. Only the box can have changed, so only the box is repaired.
    for (int32_t y = box.top; y < box.bottom; ++y) {
      uint32_t* p = row_of(y);
      for (int32_t x = box.left; x < box.right; ++x) p[x] |= 0xFF000000u;
    }
  }
  return status;
}

namespace {

// Adds the outward half of a line cap at `p`, the stroke arriving along unit direction `d`.
void add_cap(cairo_t* cr, LineCap cap, PointF p, double dx, double dy, double half) {
  // The direction turned by a quarter and scaled to half the line width. For a line heading along
  // (1, 0) with half = 2 this is (0, 2), so p plus and minus it are the two corners of the flat
  // line end.
  double nx = -dy * half, ny = dx * half;  // across the line
  switch (cap) {
    case LineCapRound: {
      double a = std::atan2(dy, dx);
      // Starts a fresh figure, as cairo_arc would otherwise draw a line from the previous point to
      // the start of the arc.
      cairo_new_sub_path(cr);
      // Half a circle, running from one side of the line through its direction to the other side.
      cairo_arc(cr, p.X, p.Y, half, a - M_PI / 2, a + M_PI / 2);
      cairo_close_path(cr);
      break;
    }
    // The rectangle reaches half a line width beyond the end point.
    case LineCapSquare:
      cairo_move_to(cr, p.X + nx, p.Y + ny);
      cairo_line_to(cr, p.X + nx + dx * half, p.Y + ny + dy * half);
      cairo_line_to(cr, p.X - nx + dx * half, p.Y - ny + dy * half);
      cairo_line_to(cr, p.X - nx, p.Y - ny);
      cairo_close_path(cr);
      break;
    case LineCapTriangle:
      cairo_move_to(cr, p.X + nx, p.Y + ny);
      cairo_line_to(cr, p.X + dx * half, p.Y + dy * half);
      cairo_line_to(cr, p.X - nx, p.Y - ny);
      cairo_close_path(cr);
      break;
    // A flat cap adds nothing, and neither do the kinds that have no case here.
    default: break;
  }
}

// Unit direction from a to b, false when they coincide.
bool direction(const PointF& a, const PointF& b, double* dx, double* dy) {
  double x = b.X - a.X, y = b.Y - a.Y, len = std::hypot(x, y);
  // Coinciding points have no direction; the outputs are left unset, so the caller must not use
  // them then.
  if (len == 0) return false;
  *dx = x / len;
  *dy = y / len;
  return true;
}

// Outlines a path with a pen; the line, rectangle, ellipse, arc, polygon and path calls that take
// a pen end up here. The path passes through the world transform in cairo, and so does the pen's
// width.
Status stroke(GpGraphics* g, GpPen* pen, const GpPath& path) {
  if (!g || !pen) return InvalidParameter;
  return gp::guarded([&] {
    bool ok = true;
    Status s = g->render(true, [&](cairo_t* cr) {
      path.emit(cr);
      // When the pen cannot be applied, the path is dropped and the flag carries the failure out,
      // because the callback itself returns nothing and cairo would report success.
      if (!gp::apply_pen(cr, pen)) {
        ok = false;
        cairo_new_path(cr);
        return;
      }
      // cairo gives both ends one cap; different start and end caps are added by hand at the
      // ends of every open figure, on a stroke with flat ends.
      if (pen->start_cap == pen->end_cap) {
        cairo_stroke(cr);
        return;
      }
      // Read after apply_pen, which sets the width. The caps are built in the same user space as
      // the path, so half of this value fits the edges of the stroke.
      double half = cairo_get_line_width(cr) / 2;
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_stroke(cr);
      std::vector<bool> closed;
      for (size_t i = 0; i < path.points.size(); ++i) {
        // Holds one flag per figure, in path order. The test for an empty vector makes sure there
        // is an entry for back() even if the first point is not marked as a start.
        if ((path.types[i] & gp::kPathTypeMask) == gp::kPathStart || closed.empty()) closed.push_back(false);
        if (path.types[i] & gp::kPathCloseSubpath) closed.back() = true;
      }
      // Curves are turned into line points so that the direction at either end can be taken from
      // two neighbouring points.
      auto figures = path.flatten();
      for (size_t f = 0; f < figures.size() && f < closed.size(); ++f) {
        const auto& pts = figures[f];
        // A closed figure has no ends, and a single point gives no direction.
        if (closed[f] || pts.size() < 2) continue;
        double dx, dy;
        // Both directions point out of the line: at the start from the second point to the first,
        // at the end from the last but one to the last.
        if (direction(pts[1], pts[0], &dx, &dy)) add_cap(cr, pen->start_cap, pts[0], dx, dy, half);
        if (direction(pts[pts.size() - 2], pts.back(), &dx, &dy))
          add_cap(cr, pen->end_cap, pts.back(), dx, dy, half);
      }
      // The caps of the open figures are filled together. Under the winding rule, overlapping caps
      // drawn the same way round still fill their common part, which the even-odd rule would leave
      // blank.
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
    });
    return ok ? s : InvalidParameter;
  });
}

// Fills a path with a brush, and reports a brush that cannot be set in the same way as stroke
// does: through a flag that the callback clears.
Status fill(GpGraphics* g, GpBrush* brush, const GpPath& path) {
  if (!g || !brush) return InvalidParameter;
  return gp::guarded([&] {
    bool ok = true;
    Status s = g->render(true, [&](cairo_t* cr) {
      path.emit(cr);
      // The rule comes from the path and decides whether self-overlapping parts are filled or left
      // as holes.
      cairo_set_fill_rule(cr, path.fill_mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                 : CAIRO_FILL_RULE_EVEN_ODD);
      if (!gp::set_brush_source(cr, brush)) {
        ok = false;
        cairo_new_path(cr);
        return;
      }
      cairo_fill(cr);
    });
    return ok ? s : InvalidParameter;
  });
}

GpPath rect_path(REAL x, REAL y, REAL w, REAL h) {
  GpPath p;
  p.add_closed_figure({PointF(x, y), PointF(x + w, y), PointF(x + w, y + h), PointF(x, y + h)},
                      false);
  return p;
}

GpPath ellipse_path(REAL x, REAL y, REAL w, REAL h) {
  GpPath p;
  // A full turn of 360 degrees as Bezier curves, closed into one figure so that a pen draws no
  // caps on it.
  p.add_closed_figure(gp::arc_beziers(x, y, w, h, 0, 360), true);
  return p;
}

Status combine_clip(GpGraphics* g, GpRegion::Element e, CombineMode mode) {
  // The range test relies on the combine modes being consecutive values from replace to
  // complement.
  if (!g || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion shape;
    shape.combine(std::move(e), CombineModeReplace);
    // Only the new shape goes through the world transform, since the stored clip has already been
    // through the one in force when it was set. This ties the clip to device positions: scaling
    // the world afterwards leaves it where it is.
    shape.transform(g->state.world);
    g->state.clip.combine(shape, mode);
    return Ok;
  });
}

// Draws part of a bitmap, scaled into a destination rectangle; the exported image calls end here.
// It works on a premultiplied copy of the pixels it needs, so attributes do not change the image,
// and a bitmap can be drawn onto itself.
Status draw_image(GpGraphics* g, GpImage* image, RectF dst, RectF src, Unit unit,
                  const GpImageAttributes* attributes) {
  BitmapImpl* b = as_bitmap(image);
  if (!g || !b) return InvalidParameter;
  if (unit != UnitPixel && unit != UnitWorld) return NotImplemented;
  // Empty rectangles draw nothing and succeed. A negative destination size passes and mirrors the
  // image, because the scale factors below become negative with it.
  if (dst.Width == 0 || dst.Height == 0 || src.Width <= 0 || src.Height <= 0) return Ok;
  return gp::guarded([&] {
    // The whole pixels the source rectangle touches.
    double left = std::max(0.0, std::floor(static_cast<double>(src.X)));
    double top = std::max(0.0, std::floor(static_cast<double>(src.Y)));
    double right = std::min<double>(b->width, std::ceil(static_cast<double>(src.X) + src.Width));
    double bottom = std::min<double>(b->height, std::ceil(static_cast<double>(src.Y) + src.Height));
    if (left >= right || top >= bottom) return Ok;
    Rect area(static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left),
              static_cast<INT>(bottom - top));
    // Compares the unrounded source with the bitmap, as area has already been cut to it and would
    // hide an overhang.
    bool inside = src.X >= 0 && src.Y >= 0 && src.X + src.Width <= b->width &&
                  src.Y + src.Height <= b->height;
    std::vector<uint32_t> pixels = b->premultiplied_area(area);
    if (attributes) attributes->apply(pixels.data(), pixels.size());
    // The surface borrows the vector's memory without copying it, so the vector must live until
    // the surface is destroyed after render.
    cairo_surface_t* img = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, area.Width,
        area.Height, area.Width * 4);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(img);
      return OutOfMemory;
    }
    InterpolationMode mode = g->state.interpolation;
    Status s = g->render(false, [&](cairo_t* cr) {
      cairo_pattern_t* p = cairo_pattern_create_for_surface(img);
      double sx = src.Width / dst.Width, sy = src.Height / dst.Height;
      cairo_matrix_t m;
      // The pattern matrix maps destination to source, the inverse of the usual direction. Drawing
      // 100 source pixels at x = 50 with a width of 200 gives sx = 0.5 and an offset of -25, so x
      // = 50 reads column 0 and x = 250 reads column 100. Subtracting area.X accounts for the copy
      // starting at that column.
      cairo_matrix_init(&m, sx, 0, 0, sy, src.X - area.X - dst.X * sx, src.Y - area.Y - dst.Y * sy);
      cairo_pattern_set_matrix(p, &m);
      switch (mode) {
        case InterpolationModeNearestNeighbor: cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST); break;
        case InterpolationModeHighQuality:
        case InterpolationModeHighQualityBicubic:
        case InterpolationModeHighQualityBilinear:
        case InterpolationModeBicubic: cairo_pattern_set_filter(p, CAIRO_FILTER_BEST); break;
        default: cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR); break;
      }
      // Edge pixels repeat outward so that scaled images keep clean borders; a source that
      // reaches past the image shows nothing there.
      cairo_pattern_set_extend(p, inside ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
      cairo_set_source(cr, p);
      // The context holds its own reference to the pattern, so this releases only the local one.
      cairo_pattern_destroy(p);
      // Overrides the smoothing mode, so that a destination edge between two pixels is blended
      // rather than snapped.
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
      cairo_rectangle(cr, dst.X, dst.Y, dst.Width, dst.Height);
      cairo_fill(cr);
    });
    cairo_surface_destroy(img);
    return s;
  });
}

}  // namespace

namespace DllExports {

// Opens a graphics on a device context's surface. The output is cleared first, so the later
// failures leave it null. Origin and clip are copied at this moment; changes made to the device
// context afterwards do not reach the graphics.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
  if (!hdc || !graphics) return InvalidParameter;
  *graphics = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  return gp::guarded([&] {
    std::shared_ptr<plat::Surface> surface = plat::dc_surface(hdc);
    if (!surface) return InvalidParameter;
    auto g = std::make_unique<GpGraphics>();
    g->target = GpGraphics::Target::Surface;
    // Shared ownership keeps the pixels alive for as long as the graphics exists.
    g->surface = surface;
    g->origin = plat::dc_origin(hdc);
    g->source_dc = hdc;
    // Drawing keeps to the device context's clip as it stands now (visible region and the
    // application's clip), already in surface pixels.
    g->has_dc_clip = true;
    // has_dc_clip stays set even if the clip cannot be read, so render_impl still limits drawing
    // to the region stored here.
    if (!plat::dc_device_clip(hdc, &g->dc_clip)) g->dc_clip = plat::Region();
    *graphics = g.release();
    return Ok;
  });
}

GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics) {
  if (!hwnd || !graphics) return InvalidParameter;
  *graphics = nullptr;
  if (!gp::started()) return GdiplusNotInitialized;
  // The object keeps its default target, for which render_impl returns WrongState, so drawing
  // calls on it fail while state calls work.
  return gp::guarded([&] {
    *graphics = new GpGraphics();  // no pixels: it serves for transforms and region conversion
    return Ok;
  });
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  BitmapImpl* b = as_bitmap(image);
  if (!b || !graphics) return InvalidParameter;
  *graphics = nullptr;
  return gp::guarded([&] {
    auto g = std::make_unique<GpGraphics>();
    g->target = GpGraphics::Target::Bitmap;
    // A plain pointer without ownership: the image has to outlive the graphics.
    g->bitmap = b;
    *graphics = g.release();
    return Ok;
  });
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  if (graphics->lent_dc) plat::release_surface_dc(graphics->lent_dc);
  delete graphics;
  return Ok;
}

// Lends a device context for GDI drawing, one at a time; a second request before GdipReleaseDC
// returns ObjectBusy. A graphics made from a device context hands back that same one, while a
// bitmap gets a new one over its own memory.
GpStatus GdipGetDC(GpGraphics* g, HDC* hdc) {
  if (!g || !hdc) return InvalidParameter;
  *hdc = nullptr;
  if (g->lent_dc) return ObjectBusy;
  if (g->target == GpGraphics::Target::Surface) {
    g->lent_dc = g->source_dc;
    *hdc = g->source_dc;
    return Ok;
  }
  if (g->target != GpGraphics::Target::Bitmap) return WrongState;
  BitmapImpl* b = g->bitmap;
  // GDI draws straight into the bitmap's memory, which it addresses top-down only.
  if (b->stride <= 0 || b->stride % 4 != 0) return InvalidParameter;
  return gp::guarded([&] {
    // The wrapped surface shares the bitmap's memory, so GDI output appears in the bitmap without
    // a copy. Its stride is given in pixels, hence the division by 4.
    auto surface = plat::Surface::wrap(reinterpret_cast<uint32_t*>(b->scan0), b->width, b->height,
                                       b->stride / 4, b->format == PixelFormat32bppPARGB);
    HDC dc = plat::create_surface_dc(surface, POINT{0, 0}, static_cast<const plat::Region*>(nullptr));
    if (!dc) return Win32Error;
    // Both are stored only once the device context exists, so a failure leaves the graphics free
    // to lend again.
    g->lent_surface = surface;
    g->lent_dc = dc;
    *hdc = dc;
    return Ok;
  });
}

GpStatus GdipReleaseDC(GpGraphics* g, HDC hdc) {
  // Accepts only the handle that is currently lent, which also turns away a second release.
  if (!g || !hdc || hdc != g->lent_dc) return InvalidParameter;
  // Only a bitmap's device context was created by GdipGetDC and is released here. In the other
  // case it belongs to the caller and is merely forgotten.
  if (g->target == GpGraphics::Target::Bitmap) {
    plat::release_surface_dc(hdc);
    // GDI leaves the fourth byte as it likes; an opaque format stays opaque.
    if (g->bitmap->format == PixelFormat32bppRGB) {
      for (int32_t y = 0; y < g->bitmap->height; ++y) {
        uint32_t* p = g->bitmap->row(y);
        for (int32_t x = 0; x < g->bitmap->width; ++x) p[x] |= 0xFF000000u;
      }
    }
  }
  g->lent_dc = nullptr;
  g->lent_surface.reset();
  return Ok;
}

GpStatus GdipSetSmoothingMode(GpGraphics* g, SmoothingMode mode) {
  // The range test relies on the modes being consecutive values; several of the setters below are
  // built the same way.
  if (!g || mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  g->state.smoothing = mode;
  return Ok;
}

GpStatus GdipGetSmoothingMode(GpGraphics* g, SmoothingMode* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->state.smoothing;
  return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* g, InterpolationMode mode) {
  if (!g || mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
    return InvalidParameter;
  // Generic names are replaced by the concrete mode they stand for, so the getter can return
  // something other than what was set: low quality reads back as bilinear.
  if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality)
    mode = InterpolationModeBilinear;
  else if (mode == InterpolationModeHighQuality)
    mode = InterpolationModeHighQualityBicubic;
  g->state.interpolation = mode;
  return Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics* g, InterpolationMode* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->state.interpolation;
  return Ok;
}

GpStatus GdipSetCompositingMode(GpGraphics* g, CompositingMode mode) {
  // Just two modes exist, so they are compared by name rather than as a range.
  if (!g || (mode != CompositingModeSourceOver && mode != CompositingModeSourceCopy))
    return InvalidParameter;
  g->state.compositing = mode;
  return Ok;
}

GpStatus GdipGetCompositingMode(GpGraphics* g, CompositingMode* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->state.compositing;
  return Ok;
}

GpStatus GdipSetCompositingQuality(GpGraphics* g, CompositingQuality quality) {
  if (!g || quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
    return InvalidParameter;
  g->state.compositing_quality = quality;
  return Ok;
}

GpStatus GdipGetCompositingQuality(GpGraphics* g, CompositingQuality* quality) {
  if (!g || !quality) return InvalidParameter;
  *quality = g->state.compositing_quality;
  return Ok;
}

GpStatus GdipSetPixelOffsetMode(GpGraphics* g, PixelOffsetMode mode) {
  if (!g || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return InvalidParameter;
  g->state.pixel_offset = mode;
  return Ok;
}

GpStatus GdipGetPixelOffsetMode(GpGraphics* g, PixelOffsetMode* mode) {
  if (!g || !mode) return InvalidParameter;
  *mode = g->state.pixel_offset;
  return Ok;
}

GpStatus GdipSetTextRenderingHint(GpGraphics* g, TextRenderingHint hint) {
  if (!g || hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit)
    return InvalidParameter;
  g->state.text_hint = hint;
  return Ok;
}

GpStatus GdipGetTextRenderingHint(GpGraphics* g, TextRenderingHint* hint) {
  if (!g || !hint) return InvalidParameter;
  *hint = g->state.text_hint;
  return Ok;
}

// Sets the pixels inside the current clip to one colour. With the source operator it overwrites
// instead of blending, so clearing an ARGB bitmap with colour 0 makes it transparent.
GpStatus GdipGraphicsClear(GpGraphics* g, ARGB color) {
  if (!g) return InvalidParameter;
  return gp::guarded([&] {
    return g->render(false, [&](cairo_t* cr) {
      // The world transform has no influence on a clear. The clip was fixed before the callback
      // ran and stays in force.
      cairo_identity_matrix(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      // cairo takes straight colour here and multiplies by alpha itself, so the ARGB value is
      // passed on without premultiplying.
      cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                            (color & 0xFF) / 255.0, (color >> 24) / 255.0);
      cairo_paint(cr);
    });
  });
}

GpStatus GdipSetWorldTransform(GpGraphics* g, GpMatrix* matrix) {
  if (!g || !matrix) return InvalidParameter;
  gp::Affine inv;
  // The inverse itself is not used; computing it tests whether the matrix can be undone, as
  // GdipGetClip and GdipFillRegion need. A refused matrix leaves the current transform in place.
  if (!matrix->a.invert(&inv)) return InvalidParameter;
  g->state.world = matrix->a;
  return Ok;
}

GpStatus GdipGetWorldTransform(GpGraphics* g, GpMatrix* matrix) {
  if (!g || !matrix) return InvalidParameter;
  matrix->a = g->state.world;
  return Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics* g) {
  if (!g) return InvalidParameter;
  g->state.world = gp::Affine();
  return Ok;
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* g, const GpMatrix* matrix, MatrixOrder order) {
  if (!g || !matrix) return InvalidParameter;
  // As with plain matrices, the order argument decides whether the new transform acts before or
  // after the current one; the three functions below follow the same pattern.
  g->state.world.combine(matrix->a, order);
  return Ok;
}

GpStatus GdipTranslateWorldTransform(GpGraphics* g, REAL dx, REAL dy, MatrixOrder order) {
  if (!g) return InvalidParameter;
  g->state.world.combine(gp::Affine::translation(dx, dy), order);
  return Ok;
}

GpStatus GdipScaleWorldTransform(GpGraphics* g, REAL sx, REAL sy, MatrixOrder order) {
  if (!g) return InvalidParameter;
  g->state.world.combine(gp::Affine::scaling(sx, sy), order);
  return Ok;
}

GpStatus GdipRotateWorldTransform(GpGraphics* g, REAL angle, MatrixOrder order) {
  if (!g) return InvalidParameter;
  g->state.world.combine(gp::Affine::rotation(angle), order);
  return Ok;
}

GpStatus GdipSaveGraphics(GpGraphics* g, GraphicsState* state) {
  if (!g || !state) return InvalidParameter;
  return gp::guarded([&] {
    // Pushes a copy of the whole state: modes, transform and clip. The handle is the stack depth
    // after the push, so the first save returns 1 and 0 stays free as an invalid value.
    g->saved.push_back(g->state);
    *state = static_cast<GraphicsState>(g->saved.size());
    return Ok;
  });
}

GpStatus GdipRestoreGraphics(GpGraphics* g, GraphicsState state) {
  if (!g) return InvalidParameter;
  if (state == 0 || state > g->saved.size()) return Ok;  // unknown states are ignored
  // Handles are one-based, hence the index state - 1. The restored entry and those saved after it
  // are dropped: with three saved states, restoring 2 leaves one, and handles 2 and 3 are then
  // ignored until new saves reuse the numbers.
  g->state = g->saved[state - 1];
  g->saved.resize(state - 1);
  return Ok;
}

// The rectangle is in world coordinates and is transformed by combine_clip, which also checks the
// graphics pointer and the mode.
GpStatus GdipSetClipRect(GpGraphics* g, REAL x, REAL y, REAL width, REAL height,
                         CombineMode mode) {
  GpRegion::Element e;
  e.kind = GpRegion::Element::Rectangle;
  e.rect = RectF(x, y, width, height);
  return combine_clip(g, std::move(e), mode);
}

GpStatus GdipSetClipRectI(GpGraphics* g, INT x, INT y, INT width, INT height, CombineMode mode) {
  return GdipSetClipRect(g, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                         static_cast<REAL>(height), mode);
}

GpStatus GdipSetClipPath(GpGraphics* g, GpPath* path, CombineMode mode) {
  if (!path) return InvalidParameter;
  GpRegion::Element e;
  e.kind = GpRegion::Element::Path;
  // The path is copied, so the caller may change or delete its own afterwards.
  e.path = *path;
  return combine_clip(g, std::move(e), mode);
}

GpStatus GdipSetClipRegion(GpGraphics* g, GpRegion* region, CombineMode mode) {
  if (!region) return InvalidParameter;
  GpRegion::Element e;
  e.kind = GpRegion::Element::Region;
  // A private copy of the region, so later changes to the caller's object do not alter the clip.
  e.region = std::make_shared<const GpRegion>(*region);
  return combine_clip(g, std::move(e), mode);
}

GpStatus GdipResetClip(GpGraphics* g) {
  if (!g) return InvalidParameter;
  // The world transform and the other state stay as they are.
  g->state.clip = GpRegion();
  return Ok;
}

GpStatus GdipGetClip(GpGraphics* g, GpRegion* region) {
  if (!g || !region) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion r = g->state.clip;
    gp::Affine inv;
    // The clip is stored in device positions, so the inverse transform brings it back to world
    // coordinates. Setting the returned region again under the same transform gives the same clip,
    // apart from rounding.
    if (g->state.world.invert(&inv)) r.transform(inv);
    *region = std::move(r);
    return Ok;
  });
}

GpStatus GdipDrawLine(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  // A null graphics or pen is caught in stroke, so the path is built without checking for it; the
  // other shape calls do likewise.
  GpPath p;
  p.add_line(PointF(x1, y1), PointF(x2, y2));
  return stroke(g, pen, p);
}

GpStatus GdipDrawLineI(GpGraphics* g, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(g, pen, static_cast<REAL>(x1), static_cast<REAL>(y1),
                      static_cast<REAL>(x2), static_cast<REAL>(y2));
}

GpStatus GdipDrawLines(GpGraphics* g, GpPen* pen, const PointF* points, INT count) {
  // A line needs two points; the figure stays open and so receives the pen's caps.
  if (!points || count < 2) return InvalidParameter;
  GpPath p;
  p.add_points(points, static_cast<size_t>(count), gp::kPathLine, false);
  return stroke(g, pen, p);
}

GpStatus GdipDrawRectangle(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return stroke(g, pen, rect_path(x, y, width, height));
}

GpStatus GdipDrawRectangleI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawRectangle(g, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipFillRectangle(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width,
                           REAL height) {
  return fill(g, brush, rect_path(x, y, width, height));
}

GpStatus GdipFillRectangleI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillRectangle(g, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipDrawEllipse(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  return stroke(g, pen, ellipse_path(x, y, width, height));
}

GpStatus GdipDrawEllipseI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height) {
  return GdipDrawEllipse(g, pen, static_cast<REAL>(x), static_cast<REAL>(y),
                         static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipFillEllipse(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  return fill(g, brush, ellipse_path(x, y, width, height));
}

GpStatus GdipFillEllipseI(GpGraphics* g, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillEllipse(g, brush, static_cast<REAL>(x), static_cast<REAL>(y),
                         static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipDrawArc(GpGraphics* g, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL start_angle, REAL sweep_angle) {
  // Unlike the ellipse calls, an arc refuses an empty or negative box before building anything.
  if (width <= 0 || height <= 0) return InvalidParameter;
  GpPath p;
  // The curves are added as an open figure, so no line joins the two ends of the arc.
  p.add_beziers(gp::arc_beziers(x, y, width, height, start_angle, sweep_angle));
  return stroke(g, pen, p);
}

GpStatus GdipDrawArcI(GpGraphics* g, GpPen* pen, INT x, INT y, INT width, INT height,
                      REAL start_angle, REAL sweep_angle) {
  return GdipDrawArc(g, pen, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(width),
                     static_cast<REAL>(height), start_angle, sweep_angle);
}

GpStatus GdipDrawBezier(GpGraphics* g, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                        REAL y3, REAL x4, REAL y4) {
  GpPath p;
  p.add_beziers({PointF(x1, y1), PointF(x2, y2), PointF(x3, y3), PointF(x4, y4)});
  return stroke(g, pen, p);
}

GpStatus GdipDrawPolygon(GpGraphics* g, GpPen* pen, const PointF* points, INT count) {
  // Two points are enough for an outline, which then runs there and back; the fill below asks for
  // three, as fewer enclose no area.
  if (!points || count < 2) return InvalidParameter;
  GpPath p;
  p.add_closed_figure(std::vector<PointF>(points, points + count), false);
  return stroke(g, pen, p);
}

GpStatus GdipFillPolygon(GpGraphics* g, GpBrush* brush, const PointF* points, INT count,
                         FillMode fill_mode) {
  if (!points || count < 3) return InvalidParameter;
  GpPath p;
  p.fill_mode = fill_mode;
  p.add_closed_figure(std::vector<PointF>(points, points + count), false);
  return fill(g, brush, p);
}

GpStatus GdipFillPie(GpGraphics* g, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                     REAL start_angle, REAL sweep_angle) {
  GpPath p;
  // The path function checks the box and angles, and its error is returned before anything is
  // drawn.
  GpStatus s = GdipAddPathPie(&p, x, y, width, height, start_angle, sweep_angle);
  if (s != Ok) return s;
  return fill(g, brush, p);
}

GpStatus GdipDrawPath(GpGraphics* g, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  return stroke(g, pen, *path);
}

GpStatus GdipFillPath(GpGraphics* g, GpBrush* brush, GpPath* path) {
  if (!path) return InvalidParameter;
  return fill(g, brush, *path);
}

// Fills a region by turning it into pixel rectangles first. Its edges therefore follow whole
// pixels, whatever the smoothing mode, while a pattern or gradient in the brush still follows the
// world transform.
GpStatus GdipFillRegion(GpGraphics* g, GpBrush* brush, GpRegion* region) {
  if (!g || !brush || !region) return InvalidParameter;
  return gp::guarded([&] {
    // Works on a copy, so the caller's region keeps its world coordinates.
    GpRegion device = *region;
    device.transform(g->state.world);
    RECT limit;
    if (g->target == GpGraphics::Target::Bitmap) {
      limit = RECT{0, 0, g->bitmap->width, g->bitmap->height};
    } else if (g->target == GpGraphics::Target::Surface) {
      // The target's rectangle as seen from the drawing origin, the same shift that render_impl
      // makes for the clip.
      limit = RECT{-g->origin.x, -g->origin.y, g->surface->width() - g->origin.x,
                   g->surface->height() - g->origin.y};
    } else {
      return WrongState;
    }
    // Rasterized before render is called; the rectangles are still relative to the origin, which
    // render_impl adds through the matrix.
    plat::Region pixels = device.rasterize(limit);
    bool ok = true;
    Status s = g->render(false, [&](cairo_t* cr) {
      if (!gp::set_brush_source(cr, brush)) {
        ok = false;
        return;
      }
      // The pixel rectangles are device units: undo the world transform for them while the
      // brush, already set, keeps its world placement.
      gp::Affine inv;
      if (!g->state.world.invert(&inv)) return;
      cairo_matrix_t dm;
      cairo_matrix_init(&dm, inv.m11, inv.m12, inv.m21, inv.m22, inv.dx, inv.dy);
      // The inverse acts before the world transform already in the context, and the two cancel
      // out. What remains is the shift by origin and box. cairo fixes a source to the matrix in
      // force when it is set, so the brush must come before this line.
      cairo_transform(cr, &dm);
      for (const RECT& r : pixels.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(cr);
    });
    return ok ? s : InvalidParameter;
  });
}

GpStatus GdipDrawImage(GpGraphics* g, GpImage* image, REAL x, REAL y) {
  const BitmapImpl* b = as_bitmap(image);
  if (!b) return InvalidParameter;
  // Without a given size the image is drawn with one world unit per source pixel, and the world
  // transform may still scale it.
  RectF r(x, y, static_cast<REAL>(b->width), static_cast<REAL>(b->height));
  return draw_image(g, image, r, RectF(0, 0, r.Width, r.Height), UnitPixel, nullptr);
}

GpStatus GdipDrawImageI(GpGraphics* g, GpImage* image, INT x, INT y) {
  return GdipDrawImage(g, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

GpStatus GdipDrawImageRect(GpGraphics* g, GpImage* image, REAL x, REAL y, REAL width,
                           REAL height) {
  const BitmapImpl* b = as_bitmap(image);
  // The size is read from the bitmap here, so an image that is no bitmap has to be refused before
  // draw_image would do so.
  if (!b) return InvalidParameter;
  return draw_image(g, image, RectF(x, y, width, height),
                    RectF(0, 0, static_cast<REAL>(b->width), static_cast<REAL>(b->height)),
                    UnitPixel, nullptr);
}

GpStatus GdipDrawImageRectI(GpGraphics* g, GpImage* image, INT x, INT y, INT width, INT height) {
  return GdipDrawImageRect(g, image, static_cast<REAL>(x), static_cast<REAL>(y),
                           static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipDrawImageRectRect(GpGraphics* g, GpImage* image, REAL dst_x, REAL dst_y,
                               REAL dst_width, REAL dst_height, REAL src_x, REAL src_y,
                               REAL src_width, REAL src_height, Unit src_unit,
                               const GpImageAttributes* attributes, void* /*callback*/,
                               void* /*callback_data*/) {
  // The attributes may be null, which means no recolouring. The callback and its data are ignored,
  // so a drawing cannot be cancelled midway.
  return draw_image(g, image, RectF(dst_x, dst_y, dst_width, dst_height),
                    RectF(src_x, src_y, src_width, src_height), src_unit, attributes);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* g, GpImage* image, INT dst_x, INT dst_y,
                                INT dst_width, INT dst_height, INT src_x, INT src_y,
                                INT src_width, INT src_height, Unit src_unit,
                                const GpImageAttributes* attributes, void* callback,
                                void* callback_data) {
  // The integer form converts its arguments and passes everything on, so units, attributes and
  // errors behave as in the REAL version.
  return GdipDrawImageRectRect(
      g, image, static_cast<REAL>(dst_x), static_cast<REAL>(dst_y), static_cast<REAL>(dst_width),
      static_cast<REAL>(dst_height), static_cast<REAL>(src_x), static_cast<REAL>(src_y),
      static_cast<REAL>(src_width), static_cast<REAL>(src_height), src_unit, attributes,
      callback, callback_data);
}

}  // namespace DllExports
}  // namespace Gdiplus
