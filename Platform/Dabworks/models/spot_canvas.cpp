/*
 * Gathers the marks of one dab in float buffers over a rectangle and turns them into a footprint.
 * Call begin first, then the drawing methods in any number, then finish. The marks all end in add,
 * which builds up coverage and sums colours weighted by each mark's cover. finish divides those
 * sums by the weight and rounds to integers.
 */
#include "models/spot_canvas.h"

#include <algorithm>
#include <cmath>

#include "built_dab.h"

namespace dabworks {

void SpotCanvas::begin(const Rect& rect, bool with_colours) {
  rect_ = rect;
  // An inverted rectangle becomes a zero size, so the buffers are empty and not huge.
  width_ = std::max(0, rect.right - rect.left);
  height_ = std::max(0, rect.bottom - rect.top);
  colours_ = with_colours;
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  cover_.assign(n, 0.0f);
  // Without colours these buffers keep their old size and contents, so add and finish must check
  // colours_ before touching them.
  if (colours_) {
    r_.assign(n, 0.0f);
    g_.assign(n, 0.0f);
    b_.assign(n, 0.0f);
    weight_.assign(n, 0.0f);
  }
}

// The index is not checked here; callers clip to the rectangle first.
void SpotCanvas::add(int32_t i, double c, uint32_t colour) {
  if (c <= 0.0) return;
  c = std::min(1.0, c);
  float& cov = cover_[static_cast<size_t>(i)];
  // Each mark covers a share of what is still bare: two marks of 0.5 give 0.5, then 0.75. Coverage
  // thus never passes 1, and the order of marks does not matter.
  cov += static_cast<float>(c * (1.0 - cov));
  if (!colours_) return;
  const auto k = static_cast<float>(c);
  // Plain sums, unlike the coverage: red and blue at 0.5 each average to an even purple, whichever
  // came first.
  r_[static_cast<size_t>(i)] += k * static_cast<float>((colour >> 16) & 0xFF);
  g_[static_cast<size_t>(i)] += k * static_cast<float>((colour >> 8) & 0xFF);
  b_[static_cast<size_t>(i)] += k * static_cast<float>(colour & 0xFF);
  weight_[static_cast<size_t>(i)] += k;
}

void SpotCanvas::spot(double x, double y, double radius, double strength, uint32_t colour) {
  // The negated test also turns away a NaN strength, and the finite checks protect the conversions
  // to integers below, which are undefined for NaN or infinity.
  if (empty() || !(strength > 0.0) || !std::isfinite(x) || !std::isfinite(y)) return;
  // A mark below a pixel across keeps its paint: a one-pixel mark of the smaller share.
  if (radius < 1.0) {
    // Scaled by area: radius 0.5 becomes radius 1 at a quarter of the strength. A zero or negative
    // radius leaves no strength, and add then ignores it.
    strength *= std::max(0.0, radius) * radius;
    radius = 1.0;
  }
  const int32_t x0 = std::max<int32_t>(rect_.left, static_cast<int32_t>(std::floor(x - radius)));
  const int32_t x1 = std::min<int32_t>(rect_.right, static_cast<int32_t>(std::ceil(x + radius)));
  const int32_t y0 = std::max<int32_t>(rect_.top, static_cast<int32_t>(std::floor(y - radius)));
  const int32_t y1 = std::min<int32_t>(rect_.bottom, static_cast<int32_t>(std::ceil(y + radius)));
  const double inv = 1.0 / radius;
  for (int32_t py = y0; py < y1; ++py) {
    const double dy = (py + 0.5 - y) * inv;
    for (int32_t px = x0; px < x1; ++px) {
      const double dx = (px + 0.5 - x) * inv;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d >= 1.0) continue;
      add((py - rect_.top) * width_ + (px - rect_.left), strength * profile_value(2, d), colour);
    }
  }
}

void SpotCanvas::pixel(int32_t x, int32_t y, double strength, uint32_t colour) {
  if (x < rect_.left || x >= rect_.right || y < rect_.top || y >= rect_.bottom) return;
  add((y - rect_.top) * width_ + (x - rect_.left), strength, colour);
}

void SpotCanvas::segment(double x0, double y0, double x1, double y1, double half_width, double strength,
                         uint32_t colour) {
  if (empty() || !(strength > 0.0)) return;
  // The line is at least a pixel wide; unlike a small spot, a thin one is not weakened.
  half_width = std::max(0.5, half_width);
  const double reach = half_width + 1.0;
  const int32_t left = std::max<int32_t>(rect_.left, static_cast<int32_t>(std::floor(std::min(x0, x1) - reach)));
  const int32_t right = std::min<int32_t>(rect_.right, static_cast<int32_t>(std::ceil(std::max(x0, x1) + reach)));
  const int32_t top = std::max<int32_t>(rect_.top, static_cast<int32_t>(std::floor(std::min(y0, y1) - reach)));
  const int32_t bottom = std::min<int32_t>(rect_.bottom, static_cast<int32_t>(std::ceil(std::max(y0, y1) + reach)));
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int32_t py = top; py < bottom; ++py)
    for (int32_t px = left; px < right; ++px) {
      const double qx = px + 0.5 - x0, qy = py + 0.5 - y0;
      // The nearest point on the line, held between its ends, which gives round caps. A line of
      // zero length stays at its start and draws a dot, avoiding a division by zero.
      const double t = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0, 1.0) : 0.0;
      const double d = std::hypot(qx - t * dx, qy - t * dy);
      // Whole inside the line, fading over the last pixel of its width.
      const double c = std::clamp(half_width + 0.5 - d, 0.0, 1.0);
      add((py - rect_.top) * width_ + (px - rect_.left), strength * c, colour);
    }
}

void SpotCanvas::cover(int32_t x, int32_t y, double coverage, uint32_t colour) {
  if (x < rect_.left || x >= rect_.right || y < rect_.top || y >= rect_.bottom) return;
  add((y - rect_.top) * width_ + (x - rect_.left), coverage, colour);
}

// Leaves the buffers as they are; the next begin clears them. A canvas begun without colours
// returns an empty colour array.
void SpotCanvas::finish(Footprint& out) const {
  out.rect = rect_;
  out.row_spans.clear();
  out.coverage.resize(cover_.size());
  for (size_t i = 0; i < cover_.size(); ++i)
    out.coverage[i] = static_cast<uint16_t>(std::lround(std::clamp(cover_[i], 0.0f, 1.0f) * 65535.0f));
  out.colours.clear();
  if (!colours_) return;
  out.colours.resize(cover_.size());
  for (size_t i = 0; i < cover_.size(); ++i) {
    const float w = weight_[i];
    // An untouched pixel has no weight to divide by; its colour is 0 and its coverage is 0 as
    // well.
    if (w <= 0.0f) {
      out.colours[i] = 0;
      continue;
    }
    auto byte = [&](float v) { return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(std::lround(v / w)), 0, 255)); };
    out.colours[i] = (byte(r_[i]) << 16) | (byte(g_[i]) << 8) | byte(b_[i]);
  }
}

}  // namespace dabworks
