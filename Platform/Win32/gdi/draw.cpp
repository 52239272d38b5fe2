// Brushes, pens and shapes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi.h"
#include "gdi_objects.h"
#include "painter.h"
#include "win32_error.h"

using namespace plat;

namespace plat {

// Spans are half-open, so x1 itself is not covered. Empty or reversed ranges are dropped here,
// which lets the shape routines pass in whatever their arithmetic yields without testing it first.
void SpanSet::add(int y, int x0, int x1) {
  if (x0 >= x1) return;
  rows_[y].push_back({x0, x1});
}

void SpanSet::add_rect(int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) add(y, left, right);
}

// Sorting by start lets one pass merge spans that overlap or touch: 0..4, 2..6 and 6..8 become
// 0..8. Callers run this before painting because a raster operation such as XOR gives a different
// result when it hits a pixel twice.
void SpanSet::normalise() {
  for (auto& [y, v] : rows_) {
    std::sort(v.begin(), v.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& s : v) {
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    v.swap(merged);
  }
}

// Surface, clip and monochrome flag are taken once, at construction, and later calls work from
// them. The drawing routines below open their DrawScope before they construct a Painter, and that
// order should be kept.
Painter::Painter(DcObject& dc) : dc_(dc), surface_(dc.target()), clip_(dc.device_clip()),
                                 mono_(dc.monochrome_target()) {}

bool Painter::visible(int x, int y) const {
  return clip_.contains(x + dc_.origin.x, y + dc_.origin.y);
}

// Takes logical coordinates and shifts them by the DC origin, since the clip is held in device
// coordinates. The result is an intersection, so repeated calls can only narrow the clip.
void Painter::limit_to(const RECT& r) {
  Region limit(r);
  limit.offset(dc_.origin.x, dc_.origin.y);
  clip_ = clip_.intersect(limit);
}

// Takes logical coordinates and a half-open x range. The clip is the only bound applied before the
// row is written, so it has to lie within the surface.
void Painter::span(int y, int x0, int x1, uint32_t pixel, int rop2) {
  if (!surface_ || rop2 == R2_NOP) return;
  int dy = y + dc_.origin.y;
  int dx0 = x0 + dc_.origin.x;
  int dx1 = x1 + dc_.origin.x;
  uint32_t pen = pixel & 0xFFFFFF;
  for (const RECT& r : clip_.rects()) {
    // Stopping early relies on the clip rectangles being ordered by ascending top edge; the first
    // one starting below the row ends the search.
    if (r.top > dy) break;
    if (dy >= r.bottom) continue;
    int a = std::max<int>(dx0, r.left);
    int b = std::min<int>(dx1, r.right);
    if (a >= b) continue;
    uint32_t* row = surface_->row(dy);
    for (int x = a; x < b; ++x) {
      // The raster operation sees only the 24 colour bits, and the top byte is then forced to
      // 0xFF, so an inverting operation cannot disturb it.
      uint32_t v = rop2 == R2_COPYPEN ? (0xFF000000u | pen)
                                      : (0xFF000000u | apply_rop2(rop2, pen, row[x] & 0xFFFFFF));
      row[x] = mono_ ? to_monochrome(v) : v;
    }
  }
}

void Painter::spans(const SpanSet& set, uint32_t pixel, int rop2) {
  for (const auto& [y, v] : set.rows())
    for (const auto& s : v) span(y, s.first, s.second, pixel, rop2);
}

void Painter::blend(int x, int y, uint32_t pixel, int coverage) {
  if (!surface_ || coverage <= 0 || !visible(x, y)) return;
  uint32_t& d = surface_->row(y + dc_.origin.y)[x + dc_.origin.x];
  // A monochrome target cannot hold a mixed colour, so coverage becomes a threshold there: 128 and
  // above writes the pixel, less leaves it as it was.
  if (coverage >= 255 || mono_) {
    uint32_t v = 0xFF000000u | pixel;
    d = mono_ ? (coverage >= 128 ? to_monochrome(v) : d) : v;
    return;
  }
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    int s = (pixel >> shift) & 0xFF;
    int t = (d >> shift) & 0xFF;
    // Moves each channel from the old value towards the new one in proportion to coverage. With
    // old 0, new 200 and coverage 128 this is (25600 + 127) / 255 = 100. The result stays between
    // the two values, so no clamping is needed.
    int c = t + ((s - t) * coverage + 127) / 255;
    out |= static_cast<uint32_t>(c) << shift;
  }
  d = out;
}

}  // namespace plat

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// The region is passed by value, so the shift to device coordinates leaves the caller's region
// unchanged.
Region logical_to_device(const DcObject& dc, Region r) {
  r.offset(dc.origin.x, dc.origin.y);
  return r;
}

RECT ordered(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

// The pixels of a line from a to b, the end point left out, with a square pen of width w.
void line_spans(POINT a, POINT b, int w, SpanSet* out) {
  // Integer error stepping. From (0,0) to (3,1) err starts at 2 and the pixels are (0,0), (1,0)
  // and (2,1); the loop ends on reaching (3,1). A line whose ends coincide yields nothing.
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  // Width 3 gives half 1, so the square covers x-1 to x+1. An even width cannot be centred and
  // extends further right and down: width 2 covers x and x+1.
  int half = (w - 1) / 2;
  while (x != b.x || y != b.y) {
    if (w <= 1)
      out->add(y, x, x + 1);
    else
      out->add_rect(x - half, y - half, x - half + w, y - half + w);
    // Both tests must use the same doubled error, taken before either update, so that a diagonal
    // step can move x and y together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

bool pen_draws(const DcObject& dc) { return dc.pen() && dc.pen()->style != PS_NULL; }
bool brush_draws(const DcObject& dc) { return dc.brush() && !dc.brush()->null; }

uint32_t pen_pixel(const DcObject& dc) { return pixel_from_color(dc.pen()->color); }
uint32_t brush_pixel(const BrushObject& b) { return pixel_from_color(b.current_color()); }

// Pixels whose centres lie inside the ellipse inscribed in the box, one span per row.
void ellipse_spans(const RECT& box, int inset, SpanSet* out) {
  // The inset shrinks both radii, which is how the inner edge of a pen ring is made. If either
  // radius falls to zero or below, no spans are produced.
  double a = (box.right - box.left) / 2.0 - inset;
  double b = (box.bottom - box.top) / 2.0 - inset;
  if (a <= 0 || b <= 0) return;
  double cx = (box.left + box.right) / 2.0;
  double cy = (box.top + box.bottom) / 2.0;
  for (int y = box.top + inset; y < box.bottom - inset; ++y) {
    double v = (y + 0.5 - cy) / b;
    double t = 1.0 - v * v;
    if (t < 0) continue;
    double half = a * std::sqrt(t);
    // The half-pixel shifts select pixels by their centres. For a 4 by 4 box at the origin, row 0
    // has half of about 1.32, giving x0 = 1 and x1 = 3, while row 1 gives 0 to 4.
    int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
    int x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
    out->add(y, x0, x1);
  }
}

// Even-odd fill of a polygon at pixel centres.
void polygon_spans(const POINT* pts, int n, SpanSet* out) {
  // Reads pts[0] unconditionally, so n must be at least 1; Polygon demands two points before
  // calling.
  int top = pts[0].y, bottom = pts[0].y;
  for (int i = 1; i < n; ++i) {
    top = std::min<int>(top, pts[i].y);
    bottom = std::max<int>(bottom, pts[i].y);
  }
  std::vector<double> xs;
  for (int y = top; y < bottom; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      POINT p = pts[i], q = pts[(i + 1) % n];
      // Vertices are integers and yc lies halfway between them, so no vertex falls exactly on the
      // scan line. Horizontal edges have both ends on the same side and are skipped here, which
      // also keeps the division below from having a zero divisor.
      if ((p.y <= yc) == (q.y <= yc)) continue;
      xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings pair up as entry and exit. For the triangle (0,0), (4,0), (0,4), row 0
    // crosses at 0 and 3.5 and fills 0 to 3. A centre exactly on a left edge is included and one
    // on a right edge is not, so shapes sharing an edge do not both paint it.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      out->add(y, static_cast<int>(std::ceil(xs[k] - 0.5)),
               static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
  }
}

// Region erosion: the pixels of r at least w columns and h rows inside it.
Region erode(const Region& r, int w, int h) {
  // A pixel survives only if its neighbours at every distance up to w sideways and h vertically
  // are also in r. Testing just the farthest shift would step over holes narrower than the width.
  // A 10 by 10 square with w = 2 and h = 1 keeps columns 2 to 7 and rows 1 to 8.
  Region out = r;
  for (int i = 1; i <= w; ++i) {
    Region a = r, b = r;
    a.offset(i, 0);
    b.offset(-i, 0);
    out = out.intersect(a).intersect(b);
  }
  for (int j = 1; j <= h; ++j) {
    Region a = r, b = r;
    a.offset(0, j);
    b.offset(0, -j);
    out = out.intersect(a).intersect(b);
  }
  return out;
}

// A null brush handle means the brush selected in the DC, which is how PaintRgn uses it. The mutex
// is recursive, so callers that already hold it can enter here.
BOOL fill_region_with(HDC hdc, const Region& logical, HBRUSH brush, bool use_rop2) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  std::shared_ptr<BrushObject> b;
  if (brush)
    b = find_as<BrushObject>(brush, GdiKind::Brush);
  else if (dc && dc->brush())
    b = std::static_pointer_cast<BrushObject>(dc->state.brush.shared());
  if (!dc || !b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A null brush counts as success with nothing painted, unlike a handle that cannot be resolved.
  if (b->null) return TRUE;
  DrawScope scope(*dc);
  fill_device_region(*dc, logical_to_device(*dc, logical), brush_pixel(*b),
                     use_rop2 ? dc->state.rop2 : R2_COPYPEN);
  return TRUE;
}

std::shared_ptr<RegionObject> region_of(HRGN rgn) {
  return find_as<RegionObject>(rgn, GdiKind::Region);
}

}  // namespace

// FillRect takes a brush handle or a system colour index + 1.
int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r) return FALSE;
  auto value = reinterpret_cast<uintptr_t>(brush);
  // Small handle values are colour indices offset by one, so value 1 selects index 0. Zero stays
  // free to mean no brush and is rejected below.
  if (value > 0 && value <= static_cast<uintptr_t>(kSysColorCount))
    brush = sys_color_brush(static_cast<int>(value) - 1);
  if (!brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return fill_region_with(hdc, Region(*r), brush, false);
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  if (!r || !brush) return FALSE;
  if (r->left >= r->right || r->top >= r->bottom) return TRUE;
  Region outer(*r);
  // Taking one pixel off each side leaves a frame one pixel thick: for 0,0,5,4 the inner part is
  // 1,1,4,3. The DC's pen and raster operation play no part.
  Region inner(RECT{r->left + 1, r->top + 1, r->right - 1, r->bottom - 1});
  return fill_region_with(hdc, outer.subtract(inner), brush, false);
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  if (!r) return FALSE;
  return PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* r) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (r->right - r->left < 1 || r->bottom - r->top < 1) return TRUE;
  DrawScope scope(*dc);
  Painter p(*dc);
  SpanSet dots;
  // Every other pixel along the outline, counted round it, so corners are never inverted twice.
  int phase = 0;
  // The walk runs clockwise from the top left and phase carries on across the sides. A 3 by 3
  // rectangle has 8 outline pixels and the four corners are the ones inverted.
  auto dot = [&](int x, int y) {
    if ((phase++ & 1) == 0) dots.add(y, x, x + 1);
  };
  for (int x = r->left; x < r->right; ++x) dot(x, r->top);
  for (int y = r->top + 1; y < r->bottom; ++y) dot(r->right - 1, y);
  // A rectangle one row high, or one column wide in the next test, has no separate opposite side;
  // walking back would visit the same pixels again.
  if (r->bottom - 1 > r->top)
    for (int x = r->right - 2; x >= r->left; --x) dot(x, r->bottom - 1);
  if (r->right - 1 > r->left)
    for (int y = r->bottom - 2; y > r->top; --y) dot(r->left, y);
  dots.normalise();
  // XOR with all colour bits set undoes itself, so on a colour target drawing the same rectangle
  // again removes it.
  p.spans(dots, 0xFFFFFF, R2_XORPEN);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) {
  Lock lock(gdi_mutex());
  auto r = region_of(rgn);
  if (!r || !brush) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return fill_region_with(hdc, r->region, brush, false);
}

BOOL PaintRgn(HDC hdc, HRGN rgn) {
  Lock lock(gdi_mutex());
  auto r = region_of(rgn);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The null brush selects the DC's own brush, and true applies the DC's raster operation, which
  // FillRgn and FrameRgn do not use.
  return fill_region_with(hdc, r->region, nullptr, true);
}

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height) {
  Lock lock(gdi_mutex());
  auto r = region_of(rgn);
  if (!r || !brush || width < 1 || height < 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The frame lies wholly inside the region: it is what erosion removes. A region too thin to
  // survive erosion is filled completely.
  return fill_region_with(hdc, r->region.subtract(erode(r->region, width, height)), brush,
                          false);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RECT box = ordered(left, top, right, bottom);
  DrawScope scope(*dc);
  int rop2 = dc->state.rop2;
  if (!pen_draws(*dc)) {
    // Without a pen the filled area is one pixel smaller to the right and bottom.
    if (brush_draws(*dc))
      fill_device_region(*dc, logical_to_device(*dc, Region(RECT{box.left, box.top,
                                                                  box.right - 1, box.bottom - 1})),
                         brush_pixel(*dc->brush()), rop2);
    return TRUE;
  }
  int w = dc->pen()->width;
  Region outer(box);
  // The pen's full width is taken from inside the box. Fill and frame do not overlap, so the
  // raster operation touches each pixel once: a 10 by 10 box with a pen of width 1 has 64 fill
  // pixels and 36 frame pixels.
  Region inner(RECT{box.left + w, box.top + w, box.right - w, box.bottom - w});
  if (brush_draws(*dc))
    fill_device_region(*dc, logical_to_device(*dc, inner), brush_pixel(*dc->brush()), rop2);
  fill_device_region(*dc, logical_to_device(*dc, outer.subtract(inner)), pen_pixel(*dc), rop2);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  RECT box = ordered(left, top, right, bottom);
  DrawScope scope(*dc);
  Painter painter(*dc);
  // With no drawing pen the width is 0, so the inner ellipse equals the outer one and the brush
  // fills the whole shape.
  int w = pen_draws(*dc) ? dc->pen()->width : 0;
  SpanSet outer, inner;
  ellipse_spans(box, 0, &outer);
  ellipse_spans(box, w, &inner);
  outer.normalise();
  inner.normalise();
  if (brush_draws(*dc)) painter.spans(inner, brush_pixel(*dc->brush()), dc->state.rop2);
  if (w > 0) {
    // The ring: each row of the outer ellipse minus the inner one.
    SpanSet ring;
    for (const auto& [y, spans] : outer.rows()) {
      auto it = inner.rows().find(y);
      for (const auto& s : spans) {
        // x marks how far the row has been handled. With outer 2..10 and inner 4..8, the ring gets
        // 2..4, x moves to 8, and the final add gives 8..10. Rows without an inner span go
        // entirely to the pen.
        int x = s.first;
        if (it != inner.rows().end()) {
          for (const auto& in : it->second) {
            if (in.first > x) ring.add(y, x, std::min(in.first, s.second));
            x = std::max(x, in.second);
          }
        }
        ring.add(y, x, s.second);
      }
    }
    ring.normalise();
    painter.spans(ring, pen_pixel(*dc), dc->state.rop2);
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The old position is optional and has to be copied out before it is overwritten.
  if (old) *old = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pos) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !pos) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *pos = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  POINT from = dc->state.position;
  // The position moves before the pen is checked, so a null pen still advances it and a following
  // LineTo starts from the right place.
  dc->state.position = POINT{x, y};
  if (!pen_draws(*dc)) return TRUE;
  DrawScope scope(*dc);
  SpanSet set;
  line_spans(from, POINT{x, y}, dc->pen()->width, &set);
  set.normalise();
  Painter(*dc).spans(set, pen_pixel(*dc), dc->state.rop2);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !points || count < 2) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!pen_draws(*dc)) return TRUE;
  DrawScope scope(*dc);
  SpanSet set;
  // All segments share one span set, so the overlap of wide pens at the joints is merged before
  // painting. Each segment omits its end point, so the last point of the whole line is not a
  // starting pixel. The DC's current position is neither read nor changed.
  for (int i = 0; i + 1 < count; ++i) line_spans(points[i], points[i + 1], dc->pen()->width, &set);
  set.normalise();
  Painter(*dc).spans(set, pen_pixel(*dc), dc->state.rop2);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc || !points || count < 2) {
    SetLastError(dc ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DrawScope scope(*dc);
  Painter painter(*dc);
  if (brush_draws(*dc)) {
    SpanSet fill;
    polygon_spans(points, count, &fill);
    fill.normalise();
    painter.spans(fill, brush_pixel(*dc->brush()), dc->state.rop2);
  }
  if (pen_draws(*dc)) {
    SpanSet outline;
    // The modulo adds the closing edge from the last point to the first. The outline is painted
    // after the fill and may cover some of the same pixels, where the raster operation then
    // applies twice.
    for (int i = 0; i < count; ++i)
      line_spans(points[i], points[(i + 1) % count], dc->pen()->width, &outline);
    outline.normalise();
    painter.spans(outline, pen_pixel(*dc), dc->state.rop2);
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  DrawScope scope(*dc);
  Painter painter(*dc);
  if (!painter.ok() || !painter.visible(x, y)) return CLR_INVALID;
  painter.span(y, x, x + 1, pixel_from_color(color), R2_COPYPEN);
  // Reads the pixel back instead of returning the argument, so on a monochrome target the caller
  // gets the converted colour.
  return color_from_pixel(painter.surface()->pixel(x + dc->origin.x, y + dc->origin.y));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  // No DrawScope is opened for a read, so the selected bitmap of a memory DC is pulled here,
  // before the target is fetched.
  if (dc->memory && dc->bitmap()) dc->bitmap()->pull();
  auto s = dc->target();
  int dx = x + dc->origin.x, dy = y + dc->origin.y;
  if (!s || !dc->device_clip().contains(dx, dy)) return CLR_INVALID;
  return color_from_pixel(s->pixel(dx, dy));
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  Lock lock(gdi_mutex());
  auto dc = find_dc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  // The source plays no part in a pattern blit: its bits must cancel out of the code.
  if (((code >> 2) & 0x33) != (code & 0x33)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A negative width or height extends the area left or up, since the corners are put in order
  // here.
  RECT r = ordered(x, y, x + w, y + h);
  // The high nibble holds the results with the pattern bit set, the low nibble those without.
  // DSTINVERT, code 0x55, has equal nibbles and so works even when no brush can draw.
  bool needs_pattern = ((code >> 4) & 0x0F) != (code & 0x0F);
  uint32_t pattern = 0;
  if (needs_pattern) {
    if (!brush_draws(*dc)) return TRUE;
    pattern = brush_pixel(*dc->brush());
  }
  DrawScope scope(*dc);
  pattern_device_region(*dc, logical_to_device(*dc, Region(r)), pattern, code);
  return TRUE;
}
