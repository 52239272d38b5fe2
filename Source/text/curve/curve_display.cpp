// The curve over the canvas while a text layer lies on it: the flattened curve as a thin line,
// every anchor as a small square and, for the selected anchor, the lines to its controls and the
// controls as smaller squares. Sizes are screen pixels, so they shrink in document units as the
// view zooms in.
#include <algorithm>
#include <cmath>

#include "paint/line_drawing.h"
#include "shapes/raster/scan_converter.h"
#include "text/interface_vector_font.h"
#include "text/curve/DTCurveTransformation.h"

namespace {

constexpr uint32_t kCurveLineColour = 0x000000FF;
constexpr uint32_t kControlLineColour = 0x000000FF;
constexpr uint32_t kAnchorColour = 0x000000FF;
constexpr uint32_t kControlColour = 0x000000FF;
constexpr float kFullStrength = 65536.0f;
// Half sides in screen pixels: an anchor's square is 4 pixels wide, a control's 2.
constexpr float kAnchorHalfSide = 2.0f;
constexpr float kControlHalfSide = 1.0f;

void include_square(FloatRect& r, FloatPoint c, float half) {
  r.Include(c.x - half, c.y - half);
  r.Include(c.x + half, c.y + half);
}

// Coverage (16.16) blends the colour into the pixel; the pixel's transparency byte stays.
void blend_pixel(uint32_t& pixel, int32_t coverage, uint32_t colour) {
  // The clamp keeps each channel between its old value and the wanted one. At 0x8000 a channel of
  // 200 going to 0 adds (-200 * 0x8000) >> 16 = -100 and ends at 100; at 0x10000 it lands exactly
  // on the wanted value.
  const int64_t c = std::clamp(coverage, 0, 0x10000);
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int64_t old = (pixel >> shift) & 0xFF, want = (colour >> shift) & 0xFF;
    out |= static_cast<uint32_t>(old + (((want - old) * c) >> 16)) << shift;
  }
  pixel = out;
}

// The square of the half-side about the point, mapped to the buffer and filled inside the area.
void fill_square(const ScanBitmap& bitmap, const FloatAffine& m, FloatPoint c, float half, uint32_t colour) {
  // The corners are mapped one by one, so a rotated or skewed view gives a tilted shape and not
  // its upright box.
  const FloatPoint q[4] = {m.Apply({c.x - half, c.y - half}), m.Apply({c.x + half, c.y - half}),
                           m.Apply({c.x + half, c.y + half}), m.Apply({c.x - half, c.y + half})};
  CScanConverterBase& sc = shared_scan_converter();
  if (!sc.Begin(true, static_cast<int16_t>(bitmap.width), static_cast<int16_t>(bitmap.height))) return;
  add_polygon_edges(sc, std::vector<FloatPoint>(q, q + 4));
  // Rows and columns are checked again here because a write outside the bitmap would land in other
  // memory. Coverage counts from the start of the span, so it is indexed by k and not by x + k.
  render_scan_spans(sc, [&](int32_t row, int32_t x, int32_t count, const int32_t* coverage) {
    if (row < 0 || row >= bitmap.height) return;
    uint32_t* line = bitmap.pixel_row(row);
    for (int32_t k = 0; k < count; ++k) {
      if (x + k >= 0 && x + k < bitmap.width) blend_pixel(line[x + k], coverage[k], colour);
    }
  });
}

}  // namespace

void DTCurveTransformation::GetDisplayBounds(FloatRect* out, float z) const {
  *out = FloatRect::Empty();
  // Written as !(z > 0) so that a zoom that is not a number also leaves the rectangle empty,
  // before anything is divided by it.
  if (curve_mode == 0 || !(z > 0)) return;
  const int32_t n = static_cast<int32_t>(path.segments.size());
  const int32_t s = selected_anchor;
  if (flattening) {
    for (const FloatPoint& q : flattening->points) out->Include(q.x, q.y);
  }
  // n segments have n + 1 anchors: anchor 0 is the path's origin and anchor k the end of segment k
  // - 1, so with 3 segments anchor 3 is the end of segment 2.
  const auto anchor = [&](int32_t k) { return k == 0 ? path.origin : path.segments[static_cast<size_t>(k - 1)].end; };
  // A selection outside 0..n brings in no controls. Anchor s is reached through control2 of the
  // segment before it and left through control1 of the one after, so the first and the last anchor
  // have at most one control.
  if (s >= 0 && s <= n) {
    if (s >= 1) {
      const FloatPoint c = path.segments[static_cast<size_t>(s - 1)].control2, a = anchor(s);
      out->Include(c.x, c.y);
      out->Include(a.x, a.y);
    }
    if (s < n) {
      const FloatPoint c = path.segments[static_cast<size_t>(s)].control1, a = anchor(s);
      out->Include(a.x, a.y);
      out->Include(c.x, c.y);
    }
  }
  // A negative inset widens the box by one screen pixel on each side, which is 0.5 units at a zoom
  // of 2. The squares are added after it because they bring their own size.
  out->Inset(-1 / z, -1 / z);
  for (int32_t k = 0; k <= n; ++k) include_square(*out, anchor(k), kAnchorHalfSide / z);
  if (s >= 0 && s < n) include_square(*out, path.segments[static_cast<size_t>(s)].control1, kControlHalfSide / z);
  if (s >= 1 && s <= n) include_square(*out, path.segments[static_cast<size_t>(s - 1)].control2, kControlHalfSide / z);
}

// Wraps the raw buffer as a bitmap of the area's size, with rows of width * 4 bytes and no
// padding. The result is 1 even when there is nothing to draw.
int32_t DTCurveTransformation::Draw(const IntRect& area, uint32_t* buffer, const FloatAffine& to_buffer) const {
  if (!buffer || area.right <= area.left || area.bottom <= area.top) return 1;
  ScanBitmap bitmap;
  clear_scan_bitmap(bitmap);
  const int32_t width = area.right - area.left;
  describe_pixel_buffer(bitmap, buffer, width, area.bottom - area.top, width * 4);
  return Draw(area, bitmap, to_buffer);
}

int32_t DTCurveTransformation::Draw(const IntRect& area, ScanBitmap& bitmap, const FloatAffine& to_buffer) const {
  if (curve_mode == 0 || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0) return 1;
  const IntRect clip{0, 0, bitmap.width, bitmap.height};
  const LineTarget target{&clip, &bitmap};
  FloatAffine m = to_buffer;
  // Moves the area's top-left corner to pixel 0, 0: with area.left at 100, a point mapped to 130
  // lands in column 30.
  m.tx -= static_cast<float>(area.left);
  m.ty -= static_cast<float>(area.top);
  const auto line = [&](FloatPoint a, FloatPoint b, uint32_t colour) {
    const FloatPoint p = m.Apply(a), q = m.Apply(b);
    draw_line_into_bitmap(target, p.x, p.y, q.x, q.y, kFullStrength, colour);
  };
  const int32_t n = static_cast<int32_t>(path.segments.size());
  const int32_t s = selected_anchor;
  if (flattening) {
    for (size_t i = 1; i < flattening->points.size(); ++i)
      line(flattening->points[i - 1], flattening->points[i], kCurveLineColour);
  }
  const auto anchor = [&](int32_t k) { return k == 0 ? path.origin : path.segments[static_cast<size_t>(k - 1)].end; };
  if (s >= 1 && s <= n) line(path.segments[static_cast<size_t>(s - 1)].control2, anchor(s), kControlLineColour);
  if (s >= 0 && s < n) line(anchor(s), path.segments[static_cast<size_t>(s)].control1, kControlLineColour);
  // A mirrored view has a negative determinant: its size is that of its absolute value.
  const float z = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // A matrix that collapses the plane has no scale to divide by. The lines are already drawn by
  // then; the squares are left out.
  if (!(z > 0)) return 1;
  // Dividing by the scale cancels the mapping in fill_square: at a scale of 4, 2 / 4 = 0.5 units
  // come out as 2 pixels again.
  const float a = kAnchorHalfSide / z, c = kControlHalfSide / z;
  for (int32_t j = 0; j < n; ++j) {
    fill_square(bitmap, m, anchor(j), a, kAnchorColour);
    // Segment j touches the selected anchor either at its start (j == s) or at its end (j + 1 ==
    // s), never both.
    if (j == s) fill_square(bitmap, m, path.segments[static_cast<size_t>(j)].control1, c, kControlColour);
    else if (j + 1 == s) fill_square(bitmap, m, path.segments[static_cast<size_t>(j)].control2, c, kControlColour);
  }
  // The loop draws the anchor each segment starts from, so the end of the last one, or the lone
  // origin of a path without segments, is left for here.
  fill_square(bitmap, m, anchor(n), a, kAnchorColour);
  return 1;
}
