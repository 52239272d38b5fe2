/*
 * Cuts one cell out of a nozzle picture laid out as a grid, then paints it scaled and turned into
 * a footprint. A successful read() keeps the cell's pixels in the object, and stamp() samples them
 * without changing them, so one read serves many stamps. The top byte of a pixel counts how much
 * of the item is missing: 0 is full item, 255 none.
 */
#include "dabs/nozzle_cell.h"

#include <algorithm>
#include <cmath>

#include "PicDB/picture_database.h"

namespace dabworks {

bool NozzleCell::read(IPictureDatabase* nozzle, int32_t picture_width, int32_t picture_height, int32_t cells_across,
                      int32_t cell_width, int32_t cell_height, int32_t index) {
  // Emptied before the checks, so a failed read leaves no earlier cell behind and stamp() then
  // paints nothing.
  width_ = height_ = 0;
  pixels_.clear();
  if (!nozzle || cells_across <= 0 || cell_width <= 0 || cell_height <= 0 || index < 0) return false;
  // Cells count from 0 along each row: with 3 across, each 40 by 30, index 7 is column 1 of row 2,
  // at left 40, top 60.
  const int32_t left = (index % cells_across) * cell_width, top = (index / cells_across) * cell_height;
  if (left + cell_width > picture_width || top + cell_height > picture_height) return false;
  width_ = cell_width;
  height_ = cell_height;
  pixels_.resize(static_cast<size_t>(width_) * height_);
  for (int32_t y = 0; y < height_; ++y)
    nozzle->pb_get(static_cast<int16_t>(top + y), static_cast<int16_t>(left), static_cast<int16_t>(width_),
                   pixels_.data() + static_cast<size_t>(y) * width_);
  return true;
}

void NozzleCell::stamp(double cx, double cy, double radius, double angle, const Rect& clip, Footprint& out,
                       uint32_t opacity) const {
  // Cleared first, so every early return hands back an empty footprint even when the caller reuses
  // one.
  out.rect = Rect{0, 0, 0, 0};
  out.coverage.clear();
  out.row_spans.clear();
  out.colours.clear();
  if (pixels_.empty() || !(radius > 0) || !std::isfinite(cx) || !std::isfinite(cy)) return;
  const double scale = nozzle_cell_scale(radius, width_, height_);
  // Half the cell's diagonal covers it at any angle; the extra pixel leaves room for the blended
  // edge.
  const double half = 0.5 * scale * std::hypot(width_, height_) + 1.0;
  const double left = std::max<double>(clip.left, std::floor(cx - half)), right = std::min<double>(clip.right, std::ceil(cx + half));
  const double top = std::max<double>(clip.top, std::floor(cy - half)), bottom = std::min<double>(clip.bottom, std::ceil(cy + half));
  if (right <= left || bottom <= top) return;
  out.rect = Rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
  const int32_t w = out.width(), h = out.height();
  out.coverage.assign(static_cast<size_t>(w) * h, 0);
  out.colours.assign(static_cast<size_t>(w) * h, 0);
  const double c = std::cos(angle), s = std::sin(angle), inv = 1.0 / scale;
  auto texel = [&](int32_t x, int32_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0xFF000000u;   // no item there
    return pixels_[static_cast<size_t>(y) * width_ + x];
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double dx = out.rect.left + x + 0.5 - cx, dy = out.rect.top + y + 0.5 - cy;
      // Undoes the turn and scale. The last half puts whole numbers on texel centres: width 4,
      // scale 1, angle 0, dx -1.5 gives u = 0.
      const double u = (dx * c + dy * s) * inv + width_ / 2.0 - 0.5;
      const double v = (-dx * s + dy * c) * inv + height_ / 2.0 - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const auto iu = static_cast<int32_t>(fu), iv = static_cast<int32_t>(fv);
      // -1 is kept because the neighbour at 0 still contributes, which fades the edge.
      if (iu < -1 || iv < -1 || iu >= width_ || iv >= height_) continue;
      const double tu = u - fu, tv = v - fv;
      const uint32_t q[4] = {texel(iu, iv), texel(iu + 1, iv), texel(iu, iv + 1), texel(iu + 1, iv + 1)};
      const double k[4] = {(1 - tu) * (1 - tv), tu * (1 - tv), (1 - tu) * tv, tu * tv};
      // Colours weighted by how much of the item each texel holds.
      double cover = 0, r = 0, g = 0, b = 0;
      for (int i = 0; i < 4; ++i) {
        const double a = k[i] * (255 - (q[i] >> 24)) / 255.0;
        cover += a;
        r += a * ((q[i] >> 16) & 0xFF);
        g += a * ((q[i] >> 8) & 0xFF);
        b += a * (q[i] & 0xFF);
      }
      if (cover <= 0) continue;
      const size_t at = static_cast<size_t>(y) * w + x;
      out.coverage[at] = static_cast<uint16_t>(std::lround(std::min(1.0, cover) * opacity));
      // Dividing by cover keeps empty texels from darkening the rim: red 200 at half weight beside
      // nothing sums to 100, and 100 / 0.5 is 200 again.
      auto byte = [&](double v2) { return static_cast<uint32_t>(std::clamp(std::lround(v2 / cover), 0L, 255L)); };
      out.colours[at] = (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
}

}  // namespace dabworks
