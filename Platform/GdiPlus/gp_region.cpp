// Regions: a start shape and a list of combinations with rectangles, paths and other regions.
// Points are tested exactly against the shapes; pixel sets (for HRGNs and clipping) take the
// pixels whose centres lie inside, so every combination of pixel sets is exact.
#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "gp_internal.h"
#include "surface_dc.h"

namespace Gdiplus {

namespace {

// GDI coordinates stay well inside this range; it also stands in for "infinite".
constexpr double kHuge = 4194304.0;

// Bounding box used to estimate a region's extent. It works in double so that adding a float
// position and size loses as little as possible.
struct Box {
  bool empty = true;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static Box infinite() { return Box{false, -kHuge, -kHuge, kHuge, kHuge}; }
  static Box of(const RectF& r) {
    if (r.Width <= 0 || r.Height <= 0) return Box{};
    return Box{false, r.X, r.Y, static_cast<double>(r.X) + r.Width,
               static_cast<double>(r.Y) + r.Height};
  }
  Box unite(const Box& o) const {
    // An empty box has to be skipped, not merged, since its zero coordinates would pull the origin
    // into the result.
    if (empty) return o;
    if (o.empty) return *this;
    return Box{false, std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1),
               std::max(y1, o.y1)};
  }
  Box intersect(const Box& o) const {
    if (empty || o.empty) return Box{};
    Box b{false, std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Boxes that only touch share no area and become the one empty form, so later steps need only
    // test the flag.
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return Box{};
    return b;
  }
};

// Gives a box that is large enough, not always the smallest. Xor can't reach outside the union,
// and taking something away can't grow a box, so Exclude keeps a and Complement keeps b whole.
Box combine_box(const Box& a, const Box& b, CombineMode mode) {
  switch (mode) {
    case CombineModeReplace: return b;
    case CombineModeIntersect: return a.intersect(b);
    case CombineModeUnion:
    case CombineModeXor: return a.unite(b);
    case CombineModeExclude: return a;
    case CombineModeComplement: return b;
  }
  return b;
}

// The same six modes as in combine_box and combine_pixels, here for one point. The three have to
// agree, or hit tests, bounds and pixels would describe different regions.
bool combine_bool(bool a, bool b, CombineMode mode) {
  switch (mode) {
    case CombineModeReplace: return b;
    case CombineModeIntersect: return a && b;
    case CombineModeUnion: return a || b;
    case CombineModeXor: return a != b;
    case CombineModeExclude: return a && !b;
    case CombineModeComplement: return b && !a;
  }
  return b;
}

plat::Region combine_pixels(const plat::Region& a, const plat::Region& b, CombineMode mode) {
  switch (mode) {
    case CombineModeReplace: return b;
    case CombineModeIntersect: return a.intersect(b);
    case CombineModeUnion: return a.unite(b);
    case CombineModeXor: return a.exclusive_or(b);
    case CombineModeExclude: return a.subtract(b);
    // Complement is Exclude with the operands swapped: what the new shape has and the old one
    // lacks.
    case CombineModeComplement: return b.subtract(a);
  }
  return b;
}

// Relies on Replace being the lowest and Complement the highest mode value. Modes from callers are
// checked here because the combine switches treat an unknown value like Replace.
bool valid_mode(CombineMode mode) {
  return mode >= CombineModeReplace && mode <= CombineModeComplement;
}

// Pixels whose centres a rectangle covers: i + 0.5 in [x, x + w).
plat::Region rect_pixels(const RectF& r, const RECT& limit) {
  if (r.Width <= 0 || r.Height <= 0) return plat::Region();
  // Gives the first pixel whose centre is at or after v. For X 0.5 and width 2 the edges become 0
  // and 2: pixels 0 and 1 are in, and pixel 2, centred on the right edge, is out. Rectangles that
  // share an edge therefore never share a pixel.
  auto lo = [](double v) { return std::ceil(v - 0.5); };
  // Clamped to the limit while still double, because converting an out-of-range double to LONG is
  // undefined.
  double l = std::max<double>(lo(r.X), limit.left);
  double t = std::max<double>(lo(r.Y), limit.top);
  double rr = std::min<double>(lo(static_cast<double>(r.X) + r.Width), limit.right);
  double b = std::min<double>(lo(static_cast<double>(r.Y) + r.Height), limit.bottom);
  if (l >= rr || t >= b) return plat::Region();
  return plat::Region(RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(rr),
                           static_cast<LONG>(b)});
}

// Draws the path into an 8-bit mask and reads the covered runs back as rectangles. Throws
// std::bad_alloc if the mask can't be made.
plat::Region path_pixels(const GpPath& path, const RECT& limit) {
  if (path.empty()) return plat::Region();
  RectF b = path.bounds();
  // The mask covers only the part of the path's box inside the limit, which keeps it small and the
  // result within the limit.
  LONG l = static_cast<LONG>(std::max<double>(std::floor(b.X), limit.left));
  LONG t = static_cast<LONG>(std::max<double>(std::floor(b.Y), limit.top));
  // One spare column beyond the rounded edge: a right edge of 3.7 gives 4, then 5. The bottom edge
  // is treated the same way.
  LONG r = static_cast<LONG>(std::min<double>(std::ceil(static_cast<double>(b.X) + b.Width) + 1, limit.right));
  LONG bt = static_cast<LONG>(std::min<double>(std::ceil(static_cast<double>(b.Y) + b.Height) + 1, limit.bottom));
  if (l >= r || t >= bt) return plat::Region();
  int w = r - l, h = bt - t;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw std::bad_alloc();
  }
  cairo_t* cr = cairo_create(s);
  // Moves pixel (l, t) to the mask's corner. It must come before emit, since cairo applies the
  // transform as points are added.
  cairo_translate(cr, -l, -t);
  // Without antialiasing a pixel is either fully set or clear, so the test against 128 below is a
  // plain yes or no.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, path.fill_mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                             : CAIRO_FILL_RULE_EVEN_ODD);
  path.emit(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Rows with the same runs merge into one band, which keeps the rectangle list short.
  std::vector<RECT> rects;
  std::vector<std::pair<int, int>> prev_runs;
  // Index of the first rectangle in the current band; those from here on end at the row last read.
  size_t band_start = 0;
  for (int y = 0; y < h; ++y) {
    // Steps by the stride, as cairo may pad rows beyond w bytes.
    const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < w;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      int x0 = x;
      while (x < w && row[x] >= 128) ++x;
      // Runs are half open, [x0, x), matching the right edge of a RECT.
      runs.emplace_back(x0, x);
    }
    if (y > 0 && runs == prev_runs) {
      // The same runs as the row above only push the band's bottom down: three equal rows with one
      // run give one rectangle of height 3. Blank rows after a shape start an empty band, so
      // nothing is stretched over the gap.
      for (size_t i = band_start; i < rects.size(); ++i) rects[i].bottom = t + y + 1;
    } else {
      band_start = rects.size();
      for (auto [x0, x1] : runs) rects.push_back(RECT{l + x0, t + y, l + x1, t + y + 1});
      prev_runs = std::move(runs);
    }
  }
  // Destroyed only after the scan, because data points into the surface's own memory.
  cairo_surface_destroy(s);
  return plat::Region::from_rects(rects);
}

bool path_contains(const GpPath& path, REAL x, REAL y) {
  if (path.empty()) return false;
  // The surface only exists to get a cairo context. cairo_in_fill tests the geometry and ignores
  // the surface's size, so one pixel is enough and the point needs no translation.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_fill_rule(cr, path.fill_mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                             : CAIRO_FILL_RULE_EVEN_ODD);
  path.emit(cr);
  bool in = cairo_in_fill(cr, x, y) != 0;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return in;
}

// Lets a rectangle that a transform turns or flips go on as a path. It is a single convex figure,
// so either fill rule gives the same inside.
GpPath rect_path(const RectF& r) {
  GpPath p;
  p.add_closed_figure({PointF(r.X, r.Y), PointF(r.X + r.Width, r.Y),
                       PointF(r.X + r.Width, r.Y + r.Height), PointF(r.X, r.Y + r.Height)},
                      false);
  return p;
}

// Coarse result for is_infinite: nothing, everything, or something that can't be called either.
enum class Extent { Empty, Infinite, Other };

}  // namespace

// Drops the whole list of combinations and leaves a single element.
void GpRegion::set(Element::Kind kind) {
  Element e;
  e.kind = kind;
  elements.assign(1, e);
}

// Elements are evaluated in list order, starting from nothing. Replace makes the earlier ones
// irrelevant, so they are dropped and the list doesn't grow.
void GpRegion::combine(Element e, CombineMode mode) {
  e.mode = mode;
  if (mode == CombineModeReplace) {
    elements.assign(1, std::move(e));
  } else {
    elements.push_back(std::move(e));
  }
}

void GpRegion::combine(const GpRegion& other, CombineMode mode) {
  // A single plain shape is added directly, and its own mode is overwritten with the new one. A
  // longer list must be nested to act as one operand: X minus (A or B) is not the same as X minus
  // A, then or B.
  if (other.elements.size() == 1 && other.elements[0].kind != Element::Region) {
    combine(other.elements[0], mode);
    return;
  }
  Element e;
  e.kind = Element::Region;
  // A snapshot: later changes to other don't reach this region.
  e.region = std::make_shared<const GpRegion>(other);
  combine(std::move(e), mode);
}

void GpRegion::transform(const gp::Affine& a) {
  if (a.is_identity()) return;
  for (auto& e : elements) {
    switch (e.kind) {
      case Element::Rectangle:
        // With positive scales the result is still an upright rectangle: (1,1) sized 4 by 4,
        // scaled by 2 and 3, becomes (2,3) sized 8 by 12. Turns, skews and flips go through a
        // path, since a flip would make a size negative.
        if (a.is_axis_aligned() && a.m11 > 0 && a.m22 > 0) {
          PointF p = a.apply(e.rect.X, e.rect.Y);
          e.rect = RectF(p.X, p.Y, static_cast<REAL>(e.rect.Width * a.m11),
                         static_cast<REAL>(e.rect.Height * a.m22));
        } else {
          e.path = rect_path(e.rect);
          e.path.transform(a);
          e.kind = Element::Path;
        }
        break;
      case Element::Path: e.path.transform(a); break;
      case Element::Region: {
        // The nested region may be shared with copies of this one, so it is cloned, transformed
        // and swapped in, never changed in place.
        auto copy = std::make_shared<GpRegion>(*e.region);
        copy->transform(a);
        e.region = std::move(copy);
        break;
      }
      // Empty and infinite elements stay the same under a transform.
      default: break;
    }
  }
}

// Works from the kinds of the elements alone, without looking at shapes. Everything minus a
// rectangle, united with that same rectangle, ends as Other and returns false.
bool GpRegion::is_infinite() const {
  Extent x = Extent::Empty;
  for (const auto& e : elements) {
    Extent b = e.kind == Element::Infinite ? Extent::Infinite
               : e.kind == Element::Empty  ? Extent::Empty
               : e.kind == Element::Region && e.region->is_infinite() ? Extent::Infinite
                                                                      : Extent::Other;
    switch (e.mode) {
      case CombineModeReplace: x = b; break;
      case CombineModeUnion:
        if (x == Extent::Infinite || b == Extent::Infinite) x = Extent::Infinite;
        else if (x == Extent::Empty) x = b;
        break;
      case CombineModeIntersect:
        // Everything is neutral for an intersection, so the result becomes b; nothing on either
        // side gives nothing.
        if (x == Extent::Infinite) x = b;
        else if (b == Extent::Empty) x = Extent::Empty;
        else if (b == Extent::Other) x = x == Extent::Empty ? Extent::Empty : Extent::Other;
        break;
      case CombineModeXor:
        if (b == Extent::Empty) break;
        x = x == Extent::Empty ? b : Extent::Other;
        break;
      case CombineModeExclude:
        if (b == Extent::Infinite) x = Extent::Empty;
        else if (b == Extent::Other && x != Extent::Empty) x = Extent::Other;
        break;
      case CombineModeComplement:
        // The result is b without x: nothing is left once x is everything, and all of b is left if
        // x is nothing.
        if (x == Extent::Infinite) x = Extent::Empty;
        else if (x == Extent::Empty) x = b;
        else if (b != Extent::Empty) x = Extent::Other;
        else x = Extent::Empty;
        break;
    }
  }
  return x == Extent::Infinite;
}

bool GpRegion::contains(REAL x, REAL y) const {
  // Starts outside and applies each element in order. A point in both A and B, with B combined by
  // Xor, goes to true and then back to false.
  bool in = false;
  for (const auto& e : elements) {
    bool b = false;
    switch (e.kind) {
      case Element::Empty: b = false; break;
      case Element::Infinite: b = true; break;
      case Element::Rectangle: b = e.rect.Contains(x, y) != FALSE; break;
      case Element::Path: b = path_contains(e.path, x, y); break;
      case Element::Region: b = e.region->contains(x, y); break;
    }
    in = combine_bool(in, b, e.mode);
  }
  return in;
}

// Infinite elements fill just the limit, so the limit must cover all the area the caller cares
// about.
plat::Region GpRegion::rasterize(const RECT& limit) const {
  plat::Region out;
  for (const auto& e : elements) {
    plat::Region b;
    switch (e.kind) {
      // b stays empty but is still combined below, since intersecting with nothing has to clear
      // the result.
      case Element::Empty: break;
      case Element::Infinite: b = plat::Region(limit); break;
      case Element::Rectangle: b = rect_pixels(e.rect, limit); break;
      case Element::Path: b = path_pixels(e.path, limit); break;
      case Element::Region: b = e.region->rasterize(limit); break;
    }
    out = combine_pixels(out, b, e.mode);
  }
  return out;
}

// An outer estimate: excluding a shape doesn't shrink it. Callers that need the real extent
// rasterize within this box and measure the pixels.
RectF GpRegion::bounds() const {
  Box box;
  for (const auto& e : elements) {
    Box b;
    switch (e.kind) {
      case Element::Empty: break;
      case Element::Infinite: b = Box::infinite(); break;
      case Element::Rectangle: b = Box::of(e.rect); break;
      case Element::Path: b = Box::of(e.path.bounds()); break;
      // An empty nested region returns a zero-size rectangle, which Box::of turns back into an
      // empty box.
      case Element::Region: b = Box::of(e.region->bounds()); break;
    }
    box = combine_box(box, b, e.mode);
  }
  if (box.empty) return RectF();
  return RectF(static_cast<REAL>(box.x0), static_cast<REAL>(box.y0),
               static_cast<REAL>(box.x1 - box.x0), static_cast<REAL>(box.y1 - box.y0));
}

namespace gp {
// Rounds outwards, so that no touched pixel is lost, and clamps so that the casts fit a LONG. X
// 0.2 with width 3 gives left 0 and right 4.
RECT pixel_limit(const RectF& b) {
  auto clampd = [](double v) { return std::clamp(v, -kHuge, kHuge); };
  return RECT{static_cast<LONG>(clampd(std::floor(b.X))), static_cast<LONG>(clampd(std::floor(b.Y))),
              static_cast<LONG>(clampd(std::ceil(static_cast<double>(b.X) + b.Width))),
              static_cast<LONG>(clampd(std::ceil(static_cast<double>(b.Y) + b.Height)))};
}
}  // namespace gp

namespace DllExports {

GpStatus GdipCreateRegion(GpRegion** region) {
  if (!region) return InvalidParameter;
  return gp::guarded([&] {
    *region = new GpRegion();
    return Ok;
  });
}

GpStatus GdipCreateRegionRect(const RectF* rect, GpRegion** region) {
  if (!rect || !region) return InvalidParameter;
  return gp::guarded([&] {
    // Held by a unique_ptr until complete, so an exception in combine frees it and the caller's
    // pointer is written only on success.
    auto r = std::make_unique<GpRegion>();
    GpRegion::Element e;
    e.kind = GpRegion::Element::Rectangle;
    e.rect = *rect;
    // Replace discards whatever the new region held from its constructor.
    r->combine(std::move(e), CombineModeReplace);
    *region = r.release();
    return Ok;
  });
}

// Only rect is checked here, as it is read before the call; a null region pointer is rejected by
// GdipCreateRegionRect.
GpStatus GdipCreateRegionRectI(const Rect* rect, GpRegion** region) {
  if (!rect) return InvalidParameter;
  RectF r(static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y),
          static_cast<REAL>(rect->Width), static_cast<REAL>(rect->Height));
  return GdipCreateRegionRect(&r, region);
}

GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
  if (!path || !region) return InvalidParameter;
  return gp::guarded([&] {
    auto r = std::make_unique<GpRegion>();
    GpRegion::Element e;
    e.kind = GpRegion::Element::Path;
    // The region keeps its own copy of the path, so the caller may change or delete the original.
    e.path = *path;
    r->combine(std::move(e), CombineModeReplace);
    *region = r.release();
    return Ok;
  });
}

GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone) {
  if (!region || !clone) return InvalidParameter;
  return gp::guarded([&] {
    *clone = new GpRegion(*region);
    return Ok;
  });
}

GpStatus GdipDeleteRegion(GpRegion* region) {
  if (!region) return InvalidParameter;
  delete region;
  return Ok;
}

GpStatus GdipSetInfinite(GpRegion* region) {
  if (!region) return InvalidParameter;
  region->set(GpRegion::Element::Infinite);
  return Ok;
}

GpStatus GdipSetEmpty(GpRegion* region) {
  if (!region) return InvalidParameter;
  region->set(GpRegion::Element::Empty);
  return Ok;
}

GpStatus GdipCombineRegionRect(GpRegion* region, const RectF* rect, CombineMode mode) {
  if (!region || !rect || !valid_mode(mode)) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion::Element e;
    e.kind = GpRegion::Element::Rectangle;
    // A rectangle with no width or height is stored like any other. It covers no pixels, so
    // intersecting with it leaves none.
    e.rect = *rect;
    region->combine(std::move(e), mode);
    return Ok;
  });
}

GpStatus GdipCombineRegionRectI(GpRegion* region, const Rect* rect, CombineMode mode) {
  if (!rect) return InvalidParameter;
  RectF r(static_cast<REAL>(rect->X), static_cast<REAL>(rect->Y),
          static_cast<REAL>(rect->Width), static_cast<REAL>(rect->Height));
  return GdipCombineRegionRect(region, &r, mode);
}

GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode) {
  if (!region || !path || !valid_mode(mode)) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion::Element e;
    e.kind = GpRegion::Element::Path;
    e.path = *path;
    region->combine(std::move(e), mode);
    return Ok;
  });
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode) {
  if (!region || !other || !valid_mode(mode)) return InvalidParameter;
  return gp::guarded([&] {
    GpRegion copy = *other;  // the two may be the same object
    region->combine(copy, mode);
    return Ok;
  });
}

GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy) {
  if (!region) return InvalidParameter;
  return gp::guarded([&] {
    // A pure shift keeps rectangles as rectangles, so repeated moves don't turn them into paths.
    region->transform(gp::Affine::translation(dx, dy));
    return Ok;
  });
}

GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
  if (!region || !matrix) return InvalidParameter;
  return gp::guarded([&] {
    region->transform(matrix->a);
    return Ok;
  });
}

GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* /*graphics*/, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  return gp::guarded([&] {
    *result = region->rasterize(gp::pixel_limit(region->bounds())).empty() ? TRUE : FALSE;
    return Ok;
  });
}

GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* /*graphics*/, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  *result = region->is_infinite() ? TRUE : FALSE;
  return Ok;
}

GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* /*graphics*/,
                                  BOOL* result) {
  // Point and region are both in world units, so the graphics' transform cancels out.
  if (!region || !result) return InvalidParameter;
  return gp::guarded([&] {
    *result = region->contains(x, y) ? TRUE : FALSE;
    return Ok;
  });
}

GpStatus GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                   BOOL* result) {
  return GdipIsVisibleRegionPoint(region, static_cast<REAL>(x), static_cast<REAL>(y), graphics,
                                  result);
}

GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, RectF* bounds) {
  if (!region || !graphics || !bounds) return InvalidParameter;
  return gp::guarded([&] {
    // Answered before rasterizing, with the range that stands for infinity: from -4194304, with a
    // size of 8388608.
    if (region->is_infinite()) {
      *bounds = RectF(static_cast<REAL>(-kHuge), static_cast<REAL>(-kHuge),
                      static_cast<REAL>(2 * kHuge), static_cast<REAL>(2 * kHuge));
      return Ok;
    }
    // Measures the real pixels, so the bounds are whole numbers and follow exclusions: (0,0,10,10)
    // without (5,0,5,10) gives width 5, where the estimate alone stays at 10.
    RECT r = region->rasterize(gp::pixel_limit(region->bounds())).bounds();
    *bounds = RectF(static_cast<REAL>(r.left), static_cast<REAL>(r.top),
                    static_cast<REAL>(r.right - r.left), static_cast<REAL>(r.bottom - r.top));
    return Ok;
  });
}

GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn) {
  if (!region || !hrgn) return InvalidParameter;
  *hrgn = nullptr;
  return gp::guarded([&] {
    // A copy, because the world transform below must not change the caller's region. Without a
    // graphics the coordinates are used as they are.
    GpRegion device = *region;
    if (graphics) device.transform(graphics->state.world);
    // The infinite region has no GDI form; callers treat a null region as "everything".
    if (device.is_infinite()) return Ok;
    plat::Region pixels = device.rasterize(gp::pixel_limit(device.bounds()));
    HRGN h = plat::create_region_handle(pixels);
    // The caller's handle was set to null at the start, so it stays null on this path and the
    // status tells it apart from an infinite region.
    if (!h) return OutOfMemory;
    *hrgn = h;
    return Ok;
  });
}

}  // namespace DllExports
}  // namespace Gdiplus
